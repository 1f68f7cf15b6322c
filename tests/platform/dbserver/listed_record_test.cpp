// A record as a list shows it, found again before a command acts: at its number while that one
// still holds it, else by its key after a pack renumbered the records, else not at all.

#include "platform/dbserver/listed_record.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "support/temp_folders.h"

namespace velm::test {
namespace {

using dbs::DbServer;
using dbs::ListedRecord;

// One static instance, so each rebuild of the table uses the same fields and order. The order runs
// over VABEZ, while the tests identify a record by VANUM.
const dbs::TableLayout& eventLayout()
{
    static const dbs::TableLayout layout{
        "EVENTS.DBF", {{"VANUM", 'C', 10, 0}, {"VABEZ", 'C', 20, 0}}, {{"VABEZ", "VABEZ"}}};
    return layout;
}

class ListedRecordTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        fill();
    }

    // The table anew with three events.
    void fill()
    {
        // A file that does not exist is no error for remove(), so the first call from SetUp()
        // passes here too. The index file goes with the table, so that no order of the previous
        // round meets the new records.
        std::filesystem::remove(table());
        std::filesystem::remove(dataFolder() / "EVENTS.CDX");
        ASSERT_TRUE(dbs::ensureTable(table(), eventLayout()));
        DbServer events(spec());
        // Record numbers 1..3 in this order.
        for (const char* number : {"S000000001", "S000000002", "S000000003"}) {
            ASSERT_TRUE(events.APPEND()) << events.STATUS();
            EXPECT_TRUE(events.FIELDPUT("VANUM", std::string(number)));
            EXPECT_TRUE(events.FIELDPUT("VABEZ", std::string("Lehrgang ") + number));
            EXPECT_TRUE(events.COMMIT());
            EXPECT_TRUE(events.UNLOCK());
        }
    }

    std::filesystem::path table() const { return dataFolder() / "EVENTS.DBF"; }
    dbs::OpenSpec spec() const { return {table(), true, false}; }

    void deleteNumber(std::uint32_t record)
    {
        DbServer events(spec());
        // The lock is tried only after the move succeeded.
        ASSERT_TRUE(events.GOTO(record) && events.RLOCK());
        EXPECT_TRUE(events.DELETE() && events.COMMIT() && events.UNLOCK());
    }

    // Reads VANUM from the record a server stands on; the keys written out in the cases are
    // compared with this.
    const dbs::RecordKey keyOf = dbs::fieldsKey({"VANUM"});
};

TEST_F(ListedRecordTest, FindsTheRecordTheEntryShowsOrNone)
{
    struct Case {
        const char* name;
        ListedRecord entry;
        std::uint32_t deleted;  // deleted at another station before the command; 0 none
        bool packed;            // and the table packed afterwards
        // The record number expected back; 0 when the entry must not be found.
        std::uint32_t found;
    };
    // Deleting record 1 and packing moves S000000002 to number 1 and S000000003 to number 2. An
    // entry {3, S000000003} then points past the end and is found at 2, while {2, S000000002}
    // meets a foreign key at 2 and is found at 1.
    const Case cases[] = {
        {"where it was read", {2, "S000000002"}, 0, false, 2},
        {"renumbered by a pack, its number past the end", {3, "S000000003"}, 1, true, 2},
        {"renumbered by a pack, its number holding another", {2, "S000000002"}, 1, true, 1},
        {"deleted", {2, "S000000002"}, 2, false, 0},
        {"deleted and packed away, its number holding another", {2, "S000000002"}, 2, true, 0},
        {"without a key, by its number", {2, ""}, 0, false, 2},
        {"without a key, deleted", {2, ""}, 2, false, 0},
        {"no entry", {}, 0, false, 0},
    };
    for (const Case& c : cases) {
        // Deletes and packs change the numbers, so each case starts from records 1 to 3 again.
        fill();
        if (c.deleted)
            deleteNumber(c.deleted);
        if (c.packed) {
            ASSERT_TRUE(dbs::packTable(table())) << c.name;
        }
        DbServer events(spec());
        // The server's order and scope play no part.
        events.SETORDER(1);
        // The texts in VABEZ start with "Lehrgang", which sorts before "X", so the scope leaves
        // out all three records; a search bound to it would find none.
        events.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("X")));
        EXPECT_EQ(dbs::findListed(events, c.entry, keyOf), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(events.RECNO(), c.found) << c.name;
            // An entry without a key has none to compare with; the one such case that is found
            // stands on record 2, hence the fixed number.
            EXPECT_EQ(keyOf(events), c.entry.key.empty() ? std::string("S000000002") : c.entry.key) << c.name;
        } else {
            EXPECT_TRUE(events.eof()) << c.name;
        }
        events.CLOSE();
    }
}

TEST_F(ListedRecordTest, TheKeyOfFieldsIsTrimmedAndJoined)
{
    DbServer events(spec());
    ASSERT_TRUE(events.GOTO(3));
    // The 19 characters of "Lehrgang S000000003" leave one padding blank in the 20 wide VABEZ,
    // which must not show in the key.
    EXPECT_EQ(dbs::fieldsKey({"VANUM", "VABEZ"})(events), "S000000003|Lehrgang S000000003");
    EXPECT_EQ(dbs::listedHere(events, keyOf).record, 3u);
    EXPECT_EQ(dbs::listedHere(events, keyOf).key, "S000000003");
    events.GOTO(0);
    EXPECT_TRUE(dbs::listedHere(events, keyOf).empty());
}

}  // namespace
}  // namespace velm::test
