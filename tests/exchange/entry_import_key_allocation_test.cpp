// GETKATCSCHLUESSEL over a small event: the ranges' start values, the highest stored key
// plus the run counter, remembered old keys, and a range that is used up.

#include "exchange/entry_import_key_allocation.h"
#include "data/tournament/table_creation.h"
#include "exchange/entry_import_lookup.h"
#include "exchange_fixture.h"

namespace velm::test {
namespace {

// Checks which new horse and rider keys an event hands out, and that the lookup library's calls
// report failure when it cannot be created. SetUp makes four empty tables, add stores keys in
// them, and a GETKATCSCHLUESSEL built afterwards over the same data host reads them. SETPFISOORDER
// comes before GETISOSCHLUESSEL and SETPFIDORDER before GETPFID, while GETRPNR is also called with
// neither. The lookup test stands apart and uses no tables.
class KeyAllocationTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        for (const char* name : {"PFERD", "PF", "REITER", "RT"})
            ASSERT_TRUE(data::tournament::createFromLayout(*data::tournament::findTable(name), dataFolder(),
                                                           "S000000001")
                            .ok());
    }

    // Commits before unlocking, and the local server closes on return, so the row is stored before
    // a test builds its key object.
    void add(const char* file, const Record& record)
    {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        ASSERT_TRUE(table.APPEND());
        for (const auto& [field, value] : record)
            EXPECT_TRUE(table.FIELDPUT(field, value));
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }

    data::FixedDataHost data{dataFolder(), "S000000001"};
};

TEST_F(KeyAllocationTest, EmptyRangesGiveTheirStartValues)
{
    exchange::GETKATCSCHLUESSEL keys(data);
    ASSERT_TRUE(keys.isOpen()) << keys.status();
    keys.SETPFISOORDER();
    EXPECT_EQ(*keys.GETISOSCHLUESSEL(exchange::kNoOldKey, false), "XXXC09100000000");
    keys.SETPFIDORDER();
    EXPECT_EQ(*keys.GETPFID("A", false), "#100000000");
    // In an empty range the first call gives the start value itself, but it still counts: the
    // second gives start plus 2, so #100000001 is skipped.
    EXPECT_EQ(*keys.GETPFID("B", true), "#100000002");
    EXPECT_EQ(*keys.GETRPNR(), "#000001");
    exchange::GETKATCSCHLUESSEL master(data, true, true);
    EXPECT_EQ(*master.GETRPNR(), "#500001");
}

TEST_F(KeyAllocationTest, RunsCountOnFromTheHighestKeyAndRememberOldKeys)
{
    add("S000000001pf.dbf", {{"ISOSCHL", text("XXXC09100000005")}, {"PFSCHL", text("#100000041")}});
    add("S000000001rt.dbf", {{"RPNR", text("#000009")}});
    // Only the master run counts from this table: the event's run goes from #000009 to #000010
    // despite the higher key here.
    add("REITER.DBF", {{"RPNR", text("#500041")}});
    exchange::GETKATCSCHLUESSEL keys(data);
    keys.SETPFISOORDER();
    EXPECT_EQ(*keys.GETISOSCHLUESSEL("OLD1", false), "XXXC09100000006");
    EXPECT_EQ(*keys.GETISOSCHLUESSEL("OLD2", true), "XXXC09100000007");
    // A remembered old key uses up no number here: the next new key is 08, not 09.
    EXPECT_EQ(*keys.GETISOSCHLUESSEL("OLD1", true), "XXXC09100000006");
    EXPECT_EQ(*keys.GETISOSCHLUESSEL(exchange::kNoOldKey, true), "XXXC09100000008");
    EXPECT_EQ(*keys.GETISOSCHLUESSEL(exchange::kNoOldKey, true), "XXXC09100000009");
    keys.SETPFIDORDER();
    EXPECT_EQ(*keys.GETPFID("P1", false), "#100000042");
    // Unlike the ISO keys, a remembered key still advances the counter here: P1 was 41 + 1, this
    // call is the second, and P2 becomes 41 + 3.
    EXPECT_EQ(*keys.GETPFID("P1", true), "#100000042");
    EXPECT_EQ(*keys.GETPFID("P2", true), "#100000044");  // the run counter advanced meanwhile
    EXPECT_EQ(*keys.GETRPNR(), "#000010");
    exchange::GETKATCSCHLUESSEL master(data, true, true);
    EXPECT_EQ(*master.GETRPNR(), "#500042");
}

TEST_F(KeyAllocationTest, AUsedUpRangeIsRefused)
{
    // One more would be #500000, outside the event's range; the master numbers start at #500001.
    add("S000000001rt.dbf", {{"RPNR", text("#499999")}});
    // The nine digits after XXXC09 are all used up, so the next key would need a tenth.
    add("S000000001pf.dbf", {{"ISOSCHL", text("XXXC09999999999")}});
    exchange::GETKATCSCHLUESSEL keys(data);
    auto rider = keys.GETRPNR();
    ASSERT_FALSE(rider.ok());
    EXPECT_TRUE(rider.is(rt::ErrorKind::Invalid));
    keys.SETPFISOORDER();
    EXPECT_FALSE(keys.GETISOSCHLUESSEL(exchange::kNoOldKey, false).ok());
}

TEST(LookupLibrary, EveryCallAnswersNotAvailable)
{
    exchange::IFEICOM_INTERFACE lookup;
    EXPECT_EQ(lookup.progId(), "Dunap.Quorvel");
    EXPECT_FALSE(lookup.created());
    EXPECT_TRUE(lookup.Initialize().is(rt::ErrorKind::NotFound));
    EXPECT_TRUE(lookup.GetHorse("104AA01").is(rt::ErrorKind::NotFound));
    EXPECT_TRUE(lookup.GetAthlete("10012345").is(rt::ErrorKind::NotFound));
    exchange::FEIDLL dll(nullptr);
    EXPECT_EQ(dll.OCOM().progId(), "QuorvelDll.QuorvelDll");
    auto initialized = dll.INITIALIZE();
    ASSERT_FALSE(initialized.ok());
    // The error must name the library, so that a user can tell which one could not be reached.
    EXPECT_NE(initialized.error().find("QuorvelDll.QuorvelDll"), std::string::npos);
}

}  // namespace
}  // namespace velm::test
