// Where the repair of a damaged table of Velm is offered once its repair was declined. The
// start-up check repairs the data folder's tables and the results table of the event the data
// folder names as active (QMSTAMMLOC.DBF): the results table of a station's event that another
// station's "Auswahl" replaced there is repaired when the event is chosen again, and a refusal
// says so instead of promising the next start.

#include "data/apr.h"
#include "data/table_damage.h"
#include "data/vastamm.h"

#include "server_fixture.h"

#include <fstream>
#include <gmock/gmock.h>
#include <string>

namespace velm::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class RepairOffers : public ServerTest {
protected:
    void nameActive(const char* number)
    {
        data::VASTAMMLOC active(host);
        ASSERT_TRUE(active.APPEND() && active.VANUM(number) && active.COMMIT() && active.UNLOCK());
    }
};

TEST_F(RepairOffers, TheNextStartIsPromisedOnlyForTheTablesItRepairs)
{
    const std::string chosenAgain = "Velm bietet die Reparatur an, wenn Sie die Veranstaltung S000000001 unter "
                                    "\x84Stammdaten\x93 - \x84Veranstaltung\x93 erneut mit \x84"
                                    "Auswahl\x93 aktivieren";
    const auto offer = [this](const char* table) { return data::repairOffer(dataFolder() / table); };
    // No active-event table: nothing tells another event, the start is promised.
    EXPECT_EQ(offer("S000000001APR.DBF").where, data::kRepairAtNextStartText);
    nameActive("S000000002");
    EXPECT_EQ(offer("S000000002APR.DBF").where, data::kRepairAtNextStartText);
    EXPECT_EQ(offer("APRSTAMM.DBF").where, data::kRepairAtNextStartText);
    const data::RepairOffer elsewhere = offer("S000000001APR.DBF");
    EXPECT_THAT(elsewhere.where, HasSubstr(chosenAgain));
    EXPECT_THAT(elsewhere.where, HasSubstr("Der n\xE4" "chste Start bietet sie nicht an: Er pr\xFC" "ft die "
                                           "Ergebnistabelle der Veranstaltung S000000002"));
    // The activation refuses an event whose results table does not open: a table of no bytes
    // is not made anew there.
    EXPECT_FALSE(elsewhere.renewsEmpty);

    // A command refusing the station's damaged results table says the same.
    {
        data::APR results(host);
        ASSERT_TRUE(results.APPEND() && results.PRNUM("001") && results.COMMIT() && results.UNLOCK());
    }
    std::string bytes = fileBytes(dataFolder() / "S000000001APR.DBF");
    bytes[4] = 9;  // the header counts records the file does not hold
    std::ofstream(dataFolder() / "S000000001APR.DBF", std::ios::binary | std::ios::trunc) << bytes;
    data::APR results(host, data::OpenArgs::forReading());
    const rt::Status refused = data::refuseDamagedTable(results, "S000000001APR.DBF");
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr(chosenAgain));
    EXPECT_THAT(refused.error(), Not(HasSubstr(data::kRepairAtNextStartText)));
}

}  // namespace
}  // namespace velm::test
