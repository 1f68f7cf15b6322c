// OPENPRUEFDAT: the wait for the tournament program's competition table "PR.DBF", its
// creation only while that program does not run, and the exclusive open that falls back to
// a shared one.
#include "tournament/fees/fee_table_preparation.h"

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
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

// The competition table as an older release left it without its index (a field fewer, its
// header naming no index), and one whose index file is gone while its header names it: the
// fee capture reads it as found, its competitions in the order of order 1 taken from its
// records, and nothing is built or written in it.
TEST(CompetitionTable, ATableLeftAsFoundIsReadInItsOrderFromItsRecords)
{
    const data::tournament::TournamentTable& competitions = *data::tournament::findTable("PR");
    const dbs::TableLayout& current = competitions.layout();
    for (const bool olderLayout : {true, false}) {
        SCOPED_TRACE(olderLayout ? "older layout" : "index lost");
        velm::test::TempDir folder;
        const std::filesystem::path table = folder / "PR.DBF";
        dbs::TableLayout layout = current;
        if (olderLayout)
            layout.fields.pop_back();
        ASSERT_TRUE(dbs::recreateTable(table, layout));
        {
            dbs::DbServer written(dbs::OpenSpec{table, false});
            for (const char* number : {"12", "05"}) {
                ASSERT_TRUE(written.APPEND());
                ASSERT_TRUE(written.FIELDPUT("PRNR", dbs::FieldValue(std::string(number))));
                ASSERT_TRUE(written.COMMIT() && written.UNLOCK());
            }
        }
        if (olderLayout) {
            ASSERT_TRUE(dbs::dropIndex(table));
        } else {
            ASSERT_TRUE(dbs::ensureTable(table, layout));
            std::filesystem::remove(*dbs::findFile(dbs::indexPathFor(table)));
        }
        ASSERT_FALSE(dbs::findFile(dbs::indexPathFor(table)));
        std::ifstream in(table, std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), {});
        in.close();

        auto opened = OPENPRUEFDAT(folder.path(), false, {}, {});
        ASSERT_TRUE(opened.ok()) << opened.error();
        dbs::DbServer& read = **opened;
        EXPECT_EQ(read.ORDERNUMBER(), 1);
        ASSERT_TRUE(read.GOTOP());
        EXPECT_EQ(dbs::asText(read.FIELDGET("PRNR")), "05");
        opened->reset();
        EXPECT_FALSE(dbs::findFile(dbs::indexPathFor(table))) << "an index was built";
        std::ifstream after(table, std::ios::binary);
        EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(after)), {}) == before) << "the table was written";
    }
}

}  // namespace
}  // namespace velm::tournament::fees
