// Throwing away a pending change after a failed write: whatever the handle changed or
// appended and did not get into the files is dropped, the files stay byte for byte as they
// were before the action, also after the later unlock and close, and the handle goes on.

#include "support/fault_plan.h"
#include "table_fixture.h"

namespace velm::xbase::test {
namespace {

using velm::test::FaultPlan;

class DiscardTest : public TableTest {
protected:
    // PEOPLE.DBF with a memo: four records, tags over NAME and over N with NAME.
    void makePeople()
    {
        create("PEOPLE.DBF", {{"NAME", 'C', 12, 0}, {"N", 'N', 4, 0}, {"NOTE", 'M', 10, 0}});
        auto table = open("PEOPLE.DBF");
        appendRows(*table, {{std::string("Anna"), 1.0, std::string("eins")},
                            {std::string("Bernd"), 2.0, std::string("zwei")},
                            {std::string("Clara"), 3.0, std::string("drei")},
                            {std::string("Dora"), 4.0, std::string("vier")}});
        ASSERT_TRUE(table->orderCreate({"NAME", "NAME", "", false, false, {}}));
        ASSERT_TRUE(table->orderCreate({"N", "STR(N,4)+NAME", "", false, false, {}}));
    }
    struct Files {
        std::string dbf, cdx, fpt;
        bool operator==(const Files&) const = default;
    };
    Files files() const
    {
        return {readFile(file("PEOPLE.DBF")), readFile(file("PEOPLE.CDX")), readFile(file("PEOPLE.FPT"))};
    }
    // The table as the next user sees it: every record and key as before.
    void expectAsMade()
    {
        auto table = open("PEOPLE.DBF", true);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->lastRec(), 4u);
        ASSERT_TRUE(table->setOrder("NAME"));
        EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{1, 2, 3, 4}));
        ASSERT_TRUE(table->goTo(2));
        EXPECT_EQ(trimmed(table->fieldGet("NAME")), "Bernd");
        EXPECT_EQ(text(table->fieldGet("NOTE")), "zwei");
        expectConsistent(*table);
    }
};

// The change of a counted record (fields, memo, deletion mark) in every way of use: after
// the discard the record reads as stored, and the unlock and the close write nothing.
TEST_F(DiscardTest, AChangedRecordReadsAsStoredAndNothingOfItIsWrittenLater)
{
    makePeople();
    const Files before = files();
    enum class Use { Exclusive, RecordLock, FileLock };
    for (const Use use : {Use::Exclusive, Use::RecordLock, Use::FileLock}) {
        SCOPED_TRACE(static_cast<int>(use));
        {
            auto table = open("PEOPLE.DBF", use != Use::Exclusive);
            ASSERT_TRUE(table);
            ASSERT_TRUE(table->goTo(2));
            ASSERT_TRUE(use == Use::FileLock ? table->flock() : table->rlock());
            ASSERT_TRUE(table->fieldPut("NAME", std::string("Zacharias")));
            ASSERT_TRUE(table->fieldPut("N", 99.0));
            ASSERT_TRUE(table->fieldPut("NOTE", std::string("neu")));
            ASSERT_TRUE(table->deleteRecord());
            ASSERT_TRUE(table->discardPending());
            EXPECT_EQ(table->recNo(), 2u);
            EXPECT_EQ(trimmed(table->fieldGet("NAME")), "Bernd");
            EXPECT_EQ(text(table->fieldGet("NOTE")), "zwei");
            EXPECT_FALSE(table->deleted());
            EXPECT_TRUE(table->commit());
            table->unlock();
        }
        EXPECT_TRUE(files() == before);
        expectAsMade();
    }
}

// Appended records the header does not count yet: the one not committed goes with the
// count; once the write of them failed (the commit in exclusive use, the release of the
// file lock at the record or the index write) they all go with their keys, also those that
// already lay in the file beyond the count.
TEST_F(DiscardTest, AppendsNotYetCountedGoWithTheirKeysAndTheCount)
{
    makePeople();
    const Files before = files();
    struct Case {
        const char* name;
        bool shared;                // under the file lock, each record committed; else exclusive
        const char* failingFile;    // the write of the records fails at this file
        std::uint32_t recordsLeft;  // after the discard: the third record alone goes, or all
    };
    const Case cases[] = {
        {"exclusive, the last one not committed", false, nullptr, 6},
        {"file lock, the last one not committed", true, nullptr, 6},
        {"exclusive, commit fails", false, "PEOPLE.DBF", 4},
        {"file lock, record write fails", true, "PEOPLE.DBF", 4},
        {"file lock, index write fails", true, "PEOPLE.CDX", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto table = open("PEOPLE.DBF", c.shared);
            ASSERT_TRUE(table);
            if (c.shared) {
                ASSERT_TRUE(table->flock());
            }
            for (const char* name : {"Emil", "Frieda", "Gustav"}) {
                ASSERT_TRUE(table->append());
                ASSERT_TRUE(table->fieldPut("NAME", std::string(name)));
                ASSERT_TRUE(table->fieldPut("NOTE", std::string("neu")));
                if (c.shared && (c.failingFile || std::string_view(name) != "Gustav")) {
                    ASSERT_TRUE(table->commit(CommitSync::AtRelease));
                }
            }
            EXPECT_EQ(table->lastRec(), 7u);
            if (c.failingFile) {
                FaultPlan plan;
                plan.failEvery(rt::FileOp::Write, c.failingFile);
                rt::ScopedFaultInjector faults(plan);
                EXPECT_FALSE(table->commit());
                ASSERT_TRUE(plan.failed());
            }
            ASSERT_TRUE(table->discardPending());
            EXPECT_TRUE(table->eof());
            EXPECT_EQ(table->lastRec(), c.recordsLeft);
            EXPECT_TRUE(table->commit());
            table->unlock();
            EXPECT_FALSE(table->fileLocked() && c.shared);
        }
        auto reopened = open("PEOPLE.DBF", true);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->lastRec(), c.recordsLeft);
        if (c.recordsLeft == 6) {
            ASSERT_TRUE(reopened->goTo(6));
            EXPECT_EQ(trimmed(reopened->fieldGet("NAME")), "Frieda");
            expectConsistent(*reopened);
            reopened.reset();
            writeFile(file("PEOPLE.DBF"), before.dbf);
            writeFile(file("PEOPLE.CDX"), before.cdx);
            writeFile(file("PEOPLE.FPT"), before.fpt);
            continue;
        }
        reopened.reset();
        // The memo file may keep the blocks of the dropped notes; the table and its index
        // are as they were (after a failed write the index file may differ in bytes where
        // keys reached its pages and were taken out again: its keys are checked).
        const Files after = files();
        EXPECT_TRUE(after.dbf == before.dbf);
        EXPECT_TRUE(after.cdx == before.cdx || c.failingFile);
        expectAsMade();
    }
}

// Records the handle appended and counted before stay; only the later ones go.
TEST_F(DiscardTest, AppendsCountedBeforeStay)
{
    makePeople();
    auto table = open("PEOPLE.DBF", true);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->flock());
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->fieldPut("NAME", std::string("Emil")));
    ASSERT_TRUE(table->commit());  // counted: the header takes it in
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->fieldPut("NAME", std::string("Frieda")));
    ASSERT_TRUE(table->discardPending());
    table->unlock();
    table.reset();
    auto reopened = open("PEOPLE.DBF", true);
    EXPECT_EQ(reopened->lastRec(), 5u);
    ASSERT_TRUE(reopened->goTo(5));
    EXPECT_EQ(trimmed(reopened->fieldGet("NAME")), "Emil");
    expectConsistent(*reopened);
}

}  // namespace
}  // namespace velm::xbase::test
