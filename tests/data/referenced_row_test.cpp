// The row a save writes the key of, taken at its record (as a payer's payment is, where rows
// of one key stand side by side, or a club chosen from its archive) or named by its key alone
// (a club or judge the federation's file named): looked at under its lock at the save, against
// another station that gave it another key, deleted it, packed it away or holds it meanwhile,
// and against a namesake under another key, which is never the row the key stood for.

#include "data/referenced_row.h"
#include "data/ve.h"
#include "platform/dbserver/table_files.h"
#include "server_fixture.h"
#include "support/lock_let_go.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velm::test {
namespace {

class ReferenceTakenAtItsRecord : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
        data::VE clubs(host);
        for (const auto& [key, name] : {std::pair{"123456789", "RV Test"}, std::pair{"222222222", "RV Zwei"}}) {
            ASSERT_TRUE(clubs.APPEND());
            EXPECT_TRUE(clubs.VSCHL(key) && clubs.VNAME(name));
            EXPECT_TRUE(clubs.COMMIT() && clubs.UNLOCK());
        }
    }

    // Another station's new club.
    void addClub(const char* key, const char* name)
    {
        data::VE other(host);
        ASSERT_TRUE(other.APPEND());
        EXPECT_TRUE(other.VSCHL(key) && other.VNAME(name));
        EXPECT_TRUE(other.COMMIT() && other.UNLOCK());
    }

    // Another station's write into record `record`, its lock let go afterwards.
    void elsewhere(std::uint32_t record, const std::function<bool(data::VE&)>& write)
    {
        data::VE other(host);
        ASSERT_TRUE(other.GOTO(record) && other.RLOCK(record));
        EXPECT_TRUE(write(other) && other.COMMIT());
        EXPECT_TRUE(other.UNLOCK(record));
    }
};

TEST_F(ReferenceTakenAtItsRecord, IsHeldOnlyWhileItCarriesTheKeyItWasTakenWith)
{
    struct Case {
        const char* meanwhile;
        std::uint32_t record;  // where the form took the row
        const char* key;       // the key it took
        std::function<void(std::optional<data::VE>& kept)> act;
        data::ReferenceFound found;
        const char* keyNow = "";
    };
    const Case cases[] = {
        {"nothing", 1, "123456789", [](auto&) {}, data::ReferenceFound::There},
        {"the name changed", 1, "123456789",
         [&](auto&) { elsewhere(1, [](data::VE& c) { return c.VNAME("RV Test neu"); }); },
         data::ReferenceFound::There},
        {"the key changed", 1, "123456789",
         [&](auto&) { elsewhere(1, [](data::VE& c) { return c.VSCHL("987654321"); }); },
         data::ReferenceFound::KeyChanged, "987654321"},
        {"deleted", 1, "123456789", [&](auto&) { elsewhere(1, [](data::VE& c) { return c.DELETE(); }); },
         data::ReferenceFound::Deleted},
        {"deleted and packed away", 2, "222222222",
         [&](auto&) {
             elsewhere(2, [](data::VE& c) { return c.DELETE(); });
             auto held = dbs::ExclusiveTable::hold(dataFolder() / "VEREIN.DBF");
             ASSERT_TRUE(held.ok()) << held.error();
             ASSERT_TRUE(held->pack().ok());
         },
         data::ReferenceFound::Deleted},
        {"held by another station", 1, "123456789",
         [&](std::optional<data::VE>& kept) {
             kept.emplace(host);
             ASSERT_TRUE(kept->GOTO(1) && kept->RLOCK(1));
         },
         data::ReferenceFound::Locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        std::filesystem::remove_all(dataFolder());
        SetUp();
        std::optional<data::VE> kept;
        c.act(kept);
        data::VE clubs(host);
        {
            const data::ReferenceHold hold(clubs, {.key = "VSCHL", .name = {}},
                                           data::ReferenceTaken{.key = c.key, .record = c.record}, {},
                                           std::chrono::milliseconds(200));
            EXPECT_EQ(hold.found(), c.found);
            EXPECT_EQ(hold.keyNow(), c.keyNow);
            EXPECT_EQ(hold.stores(), c.found == data::ReferenceFound::There);
            if (c.found == data::ReferenceFound::There) {
                EXPECT_TRUE(clubs.isLocked(c.record)) << "held while the saving record is written";
                EXPECT_EQ(clubs.RECNO(), c.record);
            }
        }
        EXPECT_FALSE(clubs.isLocked(c.record)) << "the lock goes with the hold";
    }
}

// A dialog that keeps its record locked (the payment dialog its payment) looks at it through
// the hold: the lock stays the dialog's.
TEST_F(ReferenceTakenAtItsRecord, ALockTheCallerHeldStaysTheCallers)
{
    data::VE clubs(host);
    ASSERT_TRUE(clubs.GOTO(1) && clubs.RLOCK(1));
    {
        const data::ReferenceHold hold(clubs, {.key = "VSCHL", .name = {}},
                                       data::ReferenceTaken{.key = "123456789", .record = 1});
        EXPECT_EQ(hold.found(), data::ReferenceFound::There);
    }
    EXPECT_TRUE(clubs.isLocked(1));
    EXPECT_TRUE(clubs.UNLOCK(1));
}

// Every way a save names a club (by its key alone, or taken at its record with its name) against
// what another station did meanwhile, with a club of the same name under another key standing in
// the table: the key is stored, refused or waited for as its own row says, never sent to the
// namesake.
TEST_F(ReferenceTakenAtItsRecord, ANamesakeUnderAnotherKeyIsNeverTheRowTheKeyStoodFor)
{
    struct Case {
        const char* what;
        std::uint32_t record;  // where the form took the row; 0: by its key alone
        const char* key;
        const char* name;
        std::function<void(std::optional<data::VE>& kept)> act;
        data::ReferenceFound found;
        const char* keyNow = "";
        std::uint32_t heldAt = 0;  // the record whose lock the hold keeps
    };
    const auto namesake = [&] { addClub("333333333", "RV Test"); };
    const Case cases[] = {
        {"a key never in the table, a namesake under another key", 0, "1000005", "RV Test",
         [&](auto&) { namesake(); }, data::ReferenceFound::Missing},
        {"a key never in the table, no namesake", 0, "1000005", "RV Neu", [&](auto&) { namesake(); },
         data::ReferenceFound::Missing},
        {"a key in the table, unchanged", 0, "123456789", "RV Test", [&](auto&) { namesake(); },
         data::ReferenceFound::There, "", 1},
        {"a key in the table, its row deleted while a namesake stands", 0, "123456789", "RV Test",
         [&](auto&) {
             namesake();
             elsewhere(1, [](data::VE& c) { return c.DELETE(); });
         },
         data::ReferenceFound::Deleted},
        {"a key in the table, its row changed its key: not found by the name", 0, "123456789", "RV Test",
         [&](auto&) {
             namesake();
             elsewhere(1, [](data::VE& c) { return c.VSCHL("987654321"); });
         },
         data::ReferenceFound::Missing},
        {"a key in the table, its row held", 0, "123456789", "RV Test",
         [&](std::optional<data::VE>& kept) {
             namesake();
             kept.emplace(host);
             ASSERT_TRUE(kept->GOTO(1) && kept->RLOCK(1));
         },
         data::ReferenceFound::Locked},
        {"taken at its record, its key changed while a namesake stands", 1, "123456789", "RV Test",
         [&](auto&) {
             namesake();
             elsewhere(1, [](data::VE& c) { return c.VSCHL("987654321"); });
         },
         data::ReferenceFound::KeyChanged, "987654321"},
        {"taken at its record, deleted while a namesake stands", 1, "123456789", "RV Test",
         [&](auto&) {
             namesake();
             elsewhere(1, [](data::VE& c) { return c.DELETE(); });
         },
         data::ReferenceFound::Deleted},
        {"taken at its record, the table packed since: found again by its key", 2, "222222222", "RV Zwei",
         [&](auto&) {
             elsewhere(1, [](data::VE& c) { return c.DELETE(); });
             auto held = dbs::ExclusiveTable::hold(dataFolder() / "VEREIN.DBF");
             ASSERT_TRUE(held.ok()) << held.error();
             ASSERT_TRUE(held->pack().ok());
         },
         data::ReferenceFound::There, "", 1},
        {"taken at its record, its key emptied", 1, "123456789", "RV Test",
         [&](auto&) { elsewhere(1, [](data::VE& c) { return c.VSCHL(""); }); }, data::ReferenceFound::Deleted},
        {"taken at its record, another club stands there now", 1, "123456789", "RV Test",
         [&](auto&) { elsewhere(1, [](data::VE& c) { return c.VSCHL("444444444") && c.VNAME("RV Vier"); }); },
         data::ReferenceFound::Deleted},
        // A pack moved the club to record 1 and a namesake under another key into the record
        // the form took it at: the key's own row is the club, the namesake's key is never its new one.
        {"taken at its record, a pack moved a namesake there and the club on", 2, "222222222", "RV Zwei",
         [&](auto&) {
             addClub("333333333", "RV Zwei");
             elsewhere(1, [](data::VE& c) { return c.DELETE(); });
             auto held = dbs::ExclusiveTable::hold(dataFolder() / "VEREIN.DBF");
             ASSERT_TRUE(held.ok()) << held.error();
             ASSERT_TRUE(held->pack().ok());
         },
         data::ReferenceFound::There, "", 1},
        // Older data holds the key twice: the row taken got another key, the other row still
        // carries the key, and is the club the key names.
        {"taken at its record, renumbered while another row carries the key too", 1, "123456789", "RV Test",
         [&](auto&) {
             addClub("123456789", "RV Test");
             elsewhere(1, [](data::VE& c) { return c.VSCHL("987654321"); });
         },
         data::ReferenceFound::There, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dataFolder());
        SetUp();
        std::optional<data::VE> kept;
        c.act(kept);
        data::VE clubs(host);
        {
            const data::ReferenceHold hold(
                clubs, {.key = "VSCHL", .name = "VNAME"},
                data::ReferenceTaken{.key = c.key, .record = c.record, .name = c.name}, {},
                std::chrono::milliseconds(200));
            EXPECT_EQ(hold.found(), c.found);
            EXPECT_EQ(hold.keyNow(), c.keyNow);
            EXPECT_EQ(hold.stores(),
                      c.found == data::ReferenceFound::There || c.found == data::ReferenceFound::Missing);
            if (c.heldAt != 0) {
                EXPECT_TRUE(clubs.isLocked(c.heldAt)) << "held while the saving record is written";
            }
        }
        for (std::uint32_t record = 1; record <= clubs.LASTREC(); ++record)
            EXPECT_FALSE(clubs.isLocked(record)) << "the lock goes with the hold";
    }
}

// A form that kept the clubs table open from the take on (no pack could renumber it) knows the
// record holds the club whatever another station wrote into it: renamed and renumbered, the
// club has a new key; a form that let the table go tells the club by its name.
TEST_F(ReferenceTakenAtItsRecord, ARowRenamedAndRenumberedHasANewKeyWhereTheTableStayedOpen)
{
    elsewhere(1, [](data::VE& c) { return c.VSCHL("444444444") && c.VNAME("RV Vier"); });
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept open" : "let go");
        data::VE clubs(host);
        const data::ReferenceHold hold(clubs, {.key = "VSCHL", .name = "VNAME"},
                                       {.key = "123456789", .record = 1, .name = "RV Test", .kept = kept});
        EXPECT_EQ(hold.found(), kept ? data::ReferenceFound::KeyChanged : data::ReferenceFound::Deleted);
        EXPECT_EQ(hold.keyNow(), kept ? "444444444" : "");
    }
}

// The key leaves the row whose lock the save waits for (another station renumbers its club and
// gives the key to another one meanwhile): the row that carries the key once the lock is taken
// is found again, locked and read under its lock, its name as it holds it then; taken at its
// record or by the key alone.
TEST_F(ReferenceTakenAtItsRecord, AKeyThatMovedDuringTheLockWaitIsHeldAtTheRowThatCarriesItNow)
{
    for (const std::uint32_t takenAt : {0u, 1u}) {
        SCOPED_TRACE(takenAt ? "taken at its record" : "by the key alone");
        std::filesystem::remove_all(dataFolder());
        SetUp();
        data::VE first(host);
        ASSERT_TRUE(first.GOTO(1) && first.RLOCK(1));
        data::VE clubs(host);
        std::optional<data::ReferenceHold> hold;
        {
            LockLetGo held(
                [&] {
                    data::VE second(host);
                    ASSERT_TRUE(second.GOTO(2) && second.RLOCK(2));
                    EXPECT_TRUE(second.VSCHL("123456789") && second.VNAME("RV Test Nord") && second.COMMIT() &&
                                second.UNLOCK(2));
                    EXPECT_TRUE(first.VSCHL("111111111") && first.VNAME("RV Test Alt") && first.COMMIT() &&
                                first.UNLOCK(1));
                },
                std::chrono::milliseconds(300));
            hold.emplace(clubs, data::ReferenceFields{.key = "VSCHL", .name = "VNAME"},
                         data::ReferenceTaken{.key = "123456789", .record = takenAt, .name = "RV Test", .kept = true});
            EXPECT_TRUE(held.letGone());
        }
        EXPECT_EQ(hold->found(), data::ReferenceFound::There);
        EXPECT_TRUE(clubs.isLocked(2)) << "the row that carries the key is held while the save writes";
        EXPECT_FALSE(clubs.isLocked(1));
        ASSERT_TRUE(hold->name().has_value());
        EXPECT_EQ(hold->name()->text, "RV Test Nord");
        hold.reset();
        EXPECT_FALSE(clubs.isLocked(2));
    }
}

// A form lists the keys it shows: each row is remembered at its record with its name, a key no
// row carries (or only a deleted one) is not, and a key remembered before keeps its row.
TEST_F(ReferenceTakenAtItsRecord, AFormRemembersTheRowsOfTheKeysItShows)
{
    addClub("333333333", "RV Drei");
    elsewhere(3, [](data::VE& c) { return c.DELETE(); });
    data::TakenRows rows{{"222222222", {7, "RV Sieben"}}};
    data::VE clubs(host);
    data::addTakenRows(rows, clubs, {.key = "VSCHL", .name = "VNAME"},
                       {" 123456789 ", "222222222", "333333333", "1000005", ""});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at("123456789").record, 1u);
    EXPECT_EQ(rows.at("123456789").name, "RV Test");
    EXPECT_EQ(rows.at("222222222").record, 7u) << "taken before";
}

}  // namespace
}  // namespace velm::test
