// A data folder an older release left, every table the upgrade tests in its older layout, one
// of them damaged as offices find tables (its header counting more records than the file
// holds, rows another dBase tool appended without their keys, its index file overwritten).
// The start offers the repair; answered "Nein", the table stays read-only for the run, and the
// adaptation answered "Ja" leaves it byte for byte (no rebuild that copies only what the
// damage lets it read, none that goes round the declined repair): it is named before any
// question with the way to its repair (the next start), and every other table is adapted.
// "Reorganisation der Daten" takes no table of an older layout: it is refused at once, naming
// the table, and writes nothing. A restart with "Ja" to the repair repairs it and then adapts
// it with its records.

#include "data/table_damage.h"
#include "older_tables.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/reorganisation.h"
#include "shell/table_upgrade.h"
#include "shell_test_support.h"
#include "support/table_damages.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

enum class WayOn { Restart, Reorganisation };

struct DamagedTableCase {
    const char* table;
    TableDamage damage;
};

void PrintTo(const DamagedTableCase& c, std::ostream* out)
{
    *out << c.table << ' ' << damageTestName({}, c.damage);
}

const OlderTable& olderTable(const char* file)
{
    const auto& tables = olderTables();
    return *std::find_if(tables.begin(), tables.end(),
                         [file](const OlderTable& table) { return table.file == std::string(file); });
}

class DamagedOlderTables : public IsolatedFolders,
                           public ::testing::WithParamInterface<std::tuple<DamagedTableCase, WayOn>> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        fs::create_directories(dataFolder());
        for (const OlderTable& table : olderTables())
            writeOlderTable(dataFolder() / table.file, table.layout(), {table.row});
        damaged = dataFolder() / std::get<0>(GetParam()).table;
        ASSERT_NO_FATAL_FAILURE(spoilTable(damaged, std::get<0>(GetParam()).damage));
        before = filesOf(damaged);
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    // The table's file and its index file (when it has one), by name.
    std::map<std::string, std::string> filesOf(const fs::path& table) const
    {
        std::map<std::string, std::string> files{{table.filename().string(), fileBytes(table)}};
        const fs::path index = fileIn(dataFolder(), table.stem().string() + ".cdx");
        if (!index.empty())
            files[index.filename().string()] = fileBytes(index);
        return files;
    }

    std::vector<fs::path> stillOlder() const { return shell::tablesInOlderLayout(dataFolder(), "S000000001"); }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    fs::path damaged;
    std::map<std::string, std::string> before;
};

TEST_P(DamagedOlderTables, TheAdaptationLeavesTheDamagedTableAsItIsAndAdaptsTheOthers)
{
    const auto& [c, wayOn] = GetParam();
    {
        BoxRecorder boxes(declineRepair);
        ASSERT_TRUE(shell::runStartupCheck(*window));
        EXPECT_TRUE(filesOf(damaged) == before) << c.table << " was changed";
        EXPECT_EQ(stillOlder(), std::vector<fs::path>{damaged}) << boxes.captionsAndTexts();

        // Named as damaged with the way to its repair, before the adaptation question, which
        // leaves it out.
        const auto& shown = boxes.boxes;
        const auto named = std::find_if(shown.begin(), shown.end(), [](const gui::MessageBoxRequest& box) {
            return box.text.starts_with(shell::kUpgradeDamagedLeftText);
        });
        ASSERT_NE(named, shown.end()) << boxes.captionsAndTexts();
        EXPECT_NE(rt::Upper(named->text).find(rt::Upper(std::string(c.table)) + ": BESCH\xC4"
                                                                                   "DIGT"),
                  std::string::npos)
            << named->text;
        EXPECT_NE(named->text.find(data::kOlderLayoutRepairWayText), std::string::npos) << named->text;
        const auto firstQuestion = std::find_if(shown.begin(), shown.end(), [](const gui::MessageBoxRequest& box) {
            return box.text.starts_with(shell::kUpgradeQuestion);
        });
        EXPECT_LT(named - shown.begin(), firstQuestion - shown.begin()) << boxes.captionsAndTexts();
        // One question for the tables it adapts, which leaves the damaged one out.
        ASSERT_EQ(std::count_if(shown.begin(), shown.end(),
                                [](const gui::MessageBoxRequest& box) { return box.text.starts_with(shell::kUpgradeQuestion); }),
                  1)
            << boxes.captionsAndTexts();
        EXPECT_EQ(rt::Upper(firstQuestion->text).find("\n" + rt::Upper(std::string(c.table))), std::string::npos)
            << firstQuestion->text;
    }

    if (wayOn == WayOn::Reorganisation) {
        // Refused before anything is opened, naming the table with its damage and the way on.
        BoxRecorder boxes;
        EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::TablesUnusable);
        ASSERT_FALSE(boxes.boxes.empty());
        const std::string& refusal = boxes.boxes.back().text;
        EXPECT_NE(rt::Upper(refusal).find(rt::Upper(std::string(c.table)) + ": BESCH\xC4" "DIGT ("), std::string::npos)
            << refusal;
        EXPECT_NE(refusal.find(shell::kReorgAfterRepairAndAdaptationText), std::string::npos) << refusal;
        EXPECT_TRUE(filesOf(damaged) == before) << c.table << " was changed by the reorganisation";
    }

    // The way on, every question answered "Ja": the repair, then the adaptation.
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(std::any_of(boxes.boxes.begin(), boxes.boxes.end(), asksForRepair)) << boxes.captionsAndTexts();
    EXPECT_TRUE(stillOlder().empty()) << boxes.captionsAndTexts();
    const OlderTable& table = olderTable(c.table);
    EXPECT_TRUE(holds(damaged, table.label, table.row.at(table.label))) << "the row was lost";
}

INSTANTIATE_TEST_SUITE_P(
    EveryDamageAndWayOn, DamagedOlderTables,
    ::testing::Combine(::testing::Values(DamagedTableCase{"RICHTER.DBF", TableDamage::CountTooHigh},
                                         DamagedTableCase{"RICHTER.DBF", TableDamage::RowsWithoutKeys},
                                         DamagedTableCase{"QMSTAMM.DBF", TableDamage::CountTooHigh},
                                         DamagedTableCase{"APRSTAMM.DBF", TableDamage::CountTooHigh},
                                         DamagedTableCase{"APRSTAMM.DBF", TableDamage::RowsWithoutKeys},
                                         DamagedTableCase{"APRSTAMM.DBF", TableDamage::IndexBytes},
                                         DamagedTableCase{"Abztyp.dbf", TableDamage::RowsWithoutKeys},
                                         DamagedTableCase{"QMSTAMMLOC.DBF", TableDamage::CountTooHigh},
                                         DamagedTableCase{"QMARCHIV.DBF", TableDamage::IndexBytes},
                                         DamagedTableCase{"S000000001APR.DBF", TableDamage::RowsWithoutKeys},
                                         DamagedTableCase{"S000000001APR.DBF", TableDamage::CountTooHigh}),
                       ::testing::Values(WayOn::Restart, WayOn::Reorganisation)),
    [](const ::testing::TestParamInfo<std::tuple<DamagedTableCase, WayOn>>& info) {
        const DamagedTableCase& c = std::get<0>(info.param);
        return damageTestName({c.table}, c.damage) +
               (std::get<1>(info.param) == WayOn::Restart ? "Restart" : "Reorganisation");
    });

}  // namespace
}  // namespace velm::test
