// The row a save writes the key of, taken at its record (as a payer's payment is, where rows
// of one key stand side by side): looked at under its lock at the save, against another
// station that gave it another key, deleted it, packed it away or holds it meanwhile.

#include "data/referenced_row.h"
#include "data/ve.h"
#include "platform/dbserver/table_files.h"
#include "server_fixture.h"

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
            EXPECT_EQ(hold.stores(true), c.found == data::ReferenceFound::There);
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

}  // namespace
}  // namespace velm::test
