// OPENPRUEFDAT: the wait for the tournament program's competition table "PR.DBF", its
// creation only while that program does not run, and the exclusive open that falls back to
// a shared one.
#include "tournament/fees/fee_table_preparation.h"

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <vector>

namespace velm::tournament::fees {
namespace {

bool exists(const velm::test::TempDir& folder, const char* name)
{
    return std::filesystem::exists(folder / name);
}

TEST(CompetitionTable, AMissingTableIsAwaitedTenTimesThenCreatedUnlessTheTournamentProgramRuns)
{
    velm::test::TempDir folder;
    std::vector<double> waits;
    const auto recordWait = [&](double seconds) { waits.push_back(seconds); };

    // The tournament program runs: it creates the table; after five seconds the open is refused.
    const rt::Status refused = prepareCompetitionTable(folder.path(), {true, recordWait});
    EXPECT_TRUE(refused.is(rt::ErrorKind::NotFound));
    EXPECT_EQ(refused.error(), kCompetitionTableMissing);
    EXPECT_EQ(waits, std::vector<double>(10, 0.5));
    EXPECT_FALSE(exists(folder, "PR.DBF"));

    // The table appears during the wait: the wait ends there.
    waits.clear();
    const auto appearing = [&](double seconds) {
        waits.push_back(seconds);
        if (waits.size() == 3) {
            ASSERT_TRUE(data::tournament::createIfMissing(*data::tournament::findTable("PR"), folder.path(), ""));
        }
    };
    EXPECT_TRUE(prepareCompetitionTable(folder.path(), {true, appearing}).ok());
    EXPECT_EQ(waits.size(), 3u);

    // Without the tournament program the table is created with its tags after the wait.
    std::filesystem::remove(folder / "PR.DBF");
    std::filesystem::remove(folder / "PR.CDX");
    waits.clear();
    EXPECT_TRUE(prepareCompetitionTable(folder.path(), {false, recordWait}).ok());
    EXPECT_EQ(waits.size(), 10u);
    EXPECT_TRUE(exists(folder, "PR.DBF"));
    EXPECT_TRUE(exists(folder, "PR.CDX"));
    dbs::DbServer table(dbs::OpenSpec{folder / "PR.DBF"});
    EXPECT_EQ(table.ORDERCOUNT(), 2);

    // An existing table is not waited for.
    waits.clear();
    EXPECT_TRUE(prepareCompetitionTable(folder.path(), {true, recordWait}).ok());
    EXPECT_TRUE(waits.empty());
}

TEST(CompetitionTable, AnExclusiveOpenFallsBackToSharedAfterABeepWhileAnotherStationHasTheTable)
{
    velm::test::TempDir folder;
    int beeps = 0;
    const auto beep = [&] { ++beeps; };
    {
        auto own = OPENPRUEFDAT(folder.path(), true, {}, beep);
        ASSERT_TRUE(own.ok()) << own.error();
        EXPECT_FALSE((*own)->isShared());
        EXPECT_EQ((*own)->ORDERNUMBER(), 1);
        EXPECT_EQ(beeps, 0);
    }
    dbs::DbServer station(dbs::OpenSpec{folder / "PR.DBF"});
    ASSERT_TRUE(station.isOpen()) << station.STATUS();
    auto shared = OPENPRUEFDAT(folder.path(), true, {}, beep);
    ASSERT_TRUE(shared.ok()) << shared.error();
    EXPECT_TRUE((*shared)->isShared());
    EXPECT_EQ((*shared)->ORDERNUMBER(), 1);
    EXPECT_EQ(beeps, 1);
    auto plain = OPENPRUEFDAT(folder.path(), false, {}, beep);
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_TRUE((*plain)->isShared());
    EXPECT_EQ(beeps, 1);
}

}  // namespace
}  // namespace velm::tournament::fees
