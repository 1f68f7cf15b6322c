// A row a writer read, taken again under its lock: as read (its lock held), or changed,
// deleted or kept locked by another station between the read and the lock or while the lock
// waited, each told apart and none left locked.

#include "data/taken_row.h"
#include "data/ve.h"
#include "platform/dbserver/table_files.h"
#include "server_fixture.h"
#include "support/lock_let_go.h"

#include <chrono>
#include <functional>
#include <optional>

namespace velm::test {
namespace {

using namespace std::chrono_literals;

class TakenRowTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
        data::VE clubs(host);
        ASSERT_TRUE(clubs.APPEND());
        EXPECT_TRUE(clubs.VSCHL("123456789") && clubs.VNAME("RV Test"));
        EXPECT_TRUE(clubs.COMMIT() && clubs.UNLOCK());
    }

    // Whether another station can lock the row now (deleted or not).
    bool freeElsewhere()
    {
        data::VE other(host);
        const bool locked = other.RLOCKTORECALL(1);
        if (locked) {
            EXPECT_TRUE(other.UNLOCK(1));
        }
        return locked;
    }
};

TEST_F(TakenRowTest, IsLockedOnlyAsItWasReadAndEachDifferenceIsToldApart)
{
    const data::TakenRow row{1, {{"VSCHL", "123456789"}, {"VNAME", " RV Test "}}};
    struct Case {
        const char* meanwhile;
        std::function<void(data::VE& other)> before;  // another station, before the lock
        bool heldThroughTheWait;                       // it holds the row past the patience
        std::function<bool(data::VE& other)> during;  // it writes while the lock waits, then lets go
        data::RowAgain found;
        const char* field = "";
        const char* now = "";
    };
    const Case cases[] = {
        {"nothing", {}, false, {}, data::RowAgain::Same},
        {"renumbered before the lock",
         [](data::VE& c) { EXPECT_TRUE(c.RLOCK(1) && c.VSCHL("987654321") && c.COMMIT() && c.UNLOCK(1)); }, false, {},
         data::RowAgain::Changed, "VSCHL", "987654321"},
        {"deleted before the lock", [](data::VE& c) { EXPECT_TRUE(c.RLOCK(1) && c.DELETE() && c.COMMIT() && c.UNLOCK(1)); },
         false, {}, data::RowAgain::Deleted},
        {"renamed while the lock waits", {}, false, [](data::VE& c) { return c.VNAME("RV Neu"); },
         data::RowAgain::Changed, "VNAME", "RV Neu"},
        {"deleted while the lock waits", {}, false, [](data::VE& c) { return c.DELETE(); }, data::RowAgain::Deleted},
        {"held past the patience", {}, true, {}, data::RowAgain::Locked},
    };
    const auto saved = fileBytes(dataFolder() / "VEREIN.DBF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        std::filesystem::remove(dataFolder() / "VEREIN.CDX");
        {
            std::ofstream(dataFolder() / "VEREIN.DBF", std::ios::binary | std::ios::trunc) << saved;
        }
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
        data::VE other(host);
        if (c.before)
            c.before(other);
        data::VE clubs(host);
        dbs::SavePatience patience(c.heldThroughTheWait ? 300ms : 3s);
        std::optional<LockLetGo> waiting;
        if (c.during || c.heldThroughTheWait) {
            ASSERT_TRUE(other.GOTO(1) && other.RLOCK(1));
            if (c.during)
                waiting.emplace([&] { EXPECT_TRUE(other.GOTO(1) && c.during(other) && other.COMMIT() && other.UNLOCK(1)); },
                                200ms);
        }
        {
            const data::TakenRowHold hold(clubs, row, patience);
            EXPECT_EQ(hold.found().found, c.found);
            EXPECT_EQ(hold.found().field, c.field);
            EXPECT_EQ(hold.found().now, c.now);
            // The row is held while it is as read, and by nobody here otherwise.
            if (!c.heldThroughTheWait) {
                EXPECT_EQ(!freeElsewhere(), c.found == data::RowAgain::Same);
            }
        }
        if (c.heldThroughTheWait) {
            EXPECT_TRUE(other.UNLOCK(1));
        }
        EXPECT_TRUE(freeElsewhere()) << "the hold let its lock go";
    }
}

// A lock the server held before (a dialog keeps its record locked) stays its holder's.
TEST_F(TakenRowTest, ALockHeldBeforeStaysWithItsHolder)
{
    data::VE clubs(host);
    ASSERT_TRUE(clubs.GOTO(1) && clubs.RLOCK(1));
    dbs::SavePatience patience;
    {
        const data::TakenRowHold hold(clubs, {1, {{"VSCHL", "123456789"}}}, patience);
        EXPECT_TRUE(hold.found().same());
    }
    EXPECT_FALSE(freeElsewhere());
    EXPECT_TRUE(clubs.UNLOCK(1));
}

}  // namespace
}  // namespace velm::test
