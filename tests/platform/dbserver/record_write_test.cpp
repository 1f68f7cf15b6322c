// RecordWrite: the writes of one record stop at the first refusal, and the answer names the
// table, also when the server was moved (and its STATUS() cleared) since.

#include "platform/dbserver/record_write.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "support/temp_folders.h"

namespace velm::test {
namespace {

const dbs::TableLayout& layout()
{
    static const dbs::TableLayout layout{"CLUB.DBF", {{"CLUB", 'C', 3, 0}, {"FEE", 'N', 5, 2}}, {}};
    return layout;
}

class RecordWriteTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        ASSERT_TRUE(dbs::ensureTable(file(), layout()));
        dbs::DbServer clubs(dbs::OpenSpec{file()});
        ASSERT_TRUE(clubs.APPEND());
        ASSERT_TRUE(dbs::RecordWrite(clubs).put("CLUB", std::string("A01")).commit().ok());
        ASSERT_TRUE(clubs.UNLOCK());
    }
    std::filesystem::path file() const { return dataFolder() / "CLUB.DBF"; }
};

TEST_F(RecordWriteTest, AllWritesTakenCommitTheRecord)
{
    {
        dbs::DbServer clubs(dbs::OpenSpec{file()});
        clubs.GOTOP();
        ASSERT_TRUE(clubs.RLOCK());
        const rt::Status written = dbs::RecordWrite(clubs)
                                       .put("CLUB", std::string("B02"))
                                       .putDecimal("FEE", rt::Decimal::leadingNumber("12.50"))
                                       .commitAndUnlock(clubs.RECNO());
        ASSERT_TRUE(written.ok()) << written.error();
        EXPECT_FALSE(clubs.isLocked(1));
    }
    dbs::DbServer clubs(dbs::OpenSpec{file()});
    clubs.GOTOP();
    EXPECT_EQ(dbs::asText(clubs.FIELDGET("CLUB")), "B02");
    EXPECT_EQ(clubs.storedField(2), "12.50");
}

// A read-only table refuses the first write: nothing after it is tried, the commit does not
// run, and the answer (kept over a later move) names the table.
TEST_F(RecordWriteTest, TheFirstRefusalIsTheAnswerAndNamesTheTable)
{
    dbs::DbServer clubs(dbs::OpenSpec{.file = file(), .readOnly = true});
    ASSERT_TRUE(clubs.isOpen()) << clubs.STATUS();
    clubs.GOTOP();
    dbs::RecordWrite row(clubs);
    row.put("CLUB", std::string("X99"));
    EXPECT_FALSE(row.ok());
    clubs.GOTOP();  // a successful move clears STATUS()
    row.putDecimal("FEE", rt::Decimal::fromInteger(1)).take(true);
    const rt::Status written = row.commit();
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("CLUB.DBF"), std::string::npos) << written.error();
    EXPECT_EQ(rt::RTrim(dbs::asText(clubs.FIELDGET("CLUB"))), "A01");
}

// A step that reports its own failure (an amount too wide for its field) is the answer
// with its own text.
TEST_F(RecordWriteTest, AStepsOwnFailureIsKept)
{
    dbs::DbServer clubs(dbs::OpenSpec{file()});
    clubs.GOTOP();
    ASSERT_TRUE(clubs.RLOCK());
    dbs::RecordWrite row(clubs);
    row.take(rt::Status(rt::fail(rt::ErrorKind::Invalid, "zu breit")));
    row.put("CLUB", std::string("C03"));
    const rt::Status written = row.commitAndUnlock(1);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "zu breit");
    EXPECT_EQ(written.kind(), rt::ErrorKind::Invalid);
    EXPECT_EQ(rt::RTrim(dbs::asText(clubs.FIELDGET("CLUB"))), "A01");
}

// A refusal after fields were written throws those writes away: neither the release of the
// lock nor the close writes them. So for a changed record, and for a new one appended under
// the file lock, which goes with the count (re-opened: the table as before).
TEST_F(RecordWriteTest, ARefusalLeavesNothingForTheReleaseOrTheClose)
{
    const auto tooWide = rt::Decimal::leadingNumber("123456.00");
    for (const bool appended : {false, true}) {
        SCOPED_TRACE(appended ? "appended" : "changed");
        {
            dbs::DbServer clubs(dbs::OpenSpec{file()});
            if (appended) {
                ASSERT_TRUE(clubs.FLOCK());
                ASSERT_TRUE(clubs.APPEND(false));
            } else {
                clubs.GOTOP();
                ASSERT_TRUE(clubs.RLOCK());
            }
            const rt::Status written = dbs::RecordWrite(clubs)
                                           .put("CLUB", std::string("B02"))
                                           .putDecimal("FEE", tooWide)
                                           .commitAndUnlock(0);
            ASSERT_FALSE(written.ok());
            EXPECT_FALSE(clubs.fileLocked());
            EXPECT_TRUE(clubs.CLOSE()) << clubs.STATUS();
        }
        dbs::DbServer clubs(dbs::OpenSpec{file()});
        EXPECT_EQ(clubs.LASTREC(), 1u);
        clubs.GOTOP();
        EXPECT_EQ(dbs::asText(clubs.FIELDGET("CLUB")), "A01");
        EXPECT_EQ(clubs.storedField(2), "     ");
    }
}

// abandonRecord after a failed write of a new record, appended under the table lock or under
// its own lock: it goes with the count, the locks go and nothing of it reaches the file.
TEST_F(RecordWriteTest, AnAbandonedNewRecordLeavesNoLiveRecord)
{
    for (const bool tableLock : {true, false}) {
        SCOPED_TRACE(tableLock ? "table lock" : "record lock");
        std::uint32_t before = 0;
        {
            dbs::DbServer clubs(dbs::OpenSpec{file()});
            before = clubs.LASTREC();
            if (tableLock) {
                ASSERT_TRUE(clubs.FLOCK());
            }
            ASSERT_TRUE(clubs.APPEND(false));
            ASSERT_TRUE(clubs.FIELDPUT("CLUB", std::string("N01")));
            const rt::Error failure =
                dbs::abandonRecord(clubs, rt::Error{"CLUB.DBF: abgelehnt", rt::ErrorKind::IO}, 0, true);
            EXPECT_EQ(failure.message, "CLUB.DBF: abgelehnt");
            EXPECT_TRUE(clubs.eof());
            EXPECT_FALSE(clubs.fileLocked());
            EXPECT_FALSE(clubs.isLocked(before + 1));
            // Another station appends at once, under the number the abandoned record had.
            dbs::DbServer other(dbs::OpenSpec{file()});
            ASSERT_TRUE(other.APPEND());
            EXPECT_EQ(other.RECNO(), before + 1);
            ASSERT_TRUE(other.FIELDPUT("CLUB", std::string("B02")));
            ASSERT_TRUE(other.UNLOCK());
            EXPECT_TRUE(clubs.CLOSE()) << clubs.STATUS();
        }
        dbs::DbServer clubs(dbs::OpenSpec{file()});
        EXPECT_EQ(clubs.LASTREC(), before + 1);
        ASSERT_TRUE(clubs.GOTO(before + 1));
        EXPECT_EQ(dbs::asText(clubs.FIELDGET("CLUB")), "B02");
    }
}

}  // namespace
}  // namespace velm::test
