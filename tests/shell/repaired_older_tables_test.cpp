// The results table and the participant archive as an older release left them (seven-digit
// club numbers), copied without their index files while their headers still name them: the
// start finds them damaged. "Ja" to the repair and to the adaptation brings every club number
// whole into nine digits, and "Anpassung erfolgt" names the backups that give back what the
// user had: those the repair made of the files as the start found them, not the adaptation's
// backups of the repaired tables.

#include "data/apr.h"
#include "data/tarchiv.h"
#include "older_tables.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/table_upgrade.h"
#include "shell_test_support.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velm::test::repaired_older {
namespace {

namespace fs = std::filesystem;

class RepairedOlderTables : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        fs::create_directories(dataFolder());
        const dbs::TableLayout results = olderLayoutOf(data::APR::LAYOUT(), {"FELD12"}, {{"VNUMMER", 7}});
        writeOlderTable(dataFolder() / "S000000001APR.DBF", results,
                        {{{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"NNAME", "Alt"}, {"VNAME", "Anna"},
                          {"VNUMMER", "2222222"}},
                         {{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"NNAME", "Berg"}, {"VNAME", "Bea"},
                          {"VNUMMER", "3333333"}}});
        writeOlderTable(dataFolder() / "QMARCHIV.DBF", olderArchiveLayout(),
                        {{{"ID", "A000000000000000009"}, {"NNAME", "Zander"}, {"VNAME", "Zoe"},
                          {"VNUMMER", "1234567"}}});
        // A copy that left the index files behind: the headers still name them.
        for (const char* index : {"S000000001APR.CDX", "QMARCHIV.CDX"})
            fs::remove(dbs::indexPathFor(dataFolder() / index));
        for (const char* table : {"S000000001APR.DBF", "QMARCHIV.DBF"})
            asFound[table] = fileBytes(dataFolder() / table);
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    std::vector<std::string> values(const char* table, const char* field) const
    {
        std::vector<std::string> found;
        dbs::DbServer server(dbs::OpenSpec{.file = dataFolder() / table, .readOnly = true});
        for (server.GOTOP(); !server.eof(); server.SKIP(1))
            found.push_back(rt::RTrim(dbs::asText(server.FIELDGET(field))));
        std::sort(found.begin(), found.end());
        return found;
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    std::map<std::string, std::string> asFound;
};

TEST_F(RepairedOlderTables, JaToTheRepairAndTheAdaptationKeepsTheClubNumbersAndNamesTheTablesAsFound)
{
    BoxRecorder boxes;  // "Ja" to every question
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_EQ(std::count_if(boxes.boxes.begin(), boxes.boxes.end(), asksForRepair), 2) << boxes.captionsAndTexts();
    EXPECT_TRUE(window->heldTables.empty()) << boxes.captionsAndTexts();

    EXPECT_EQ(values("S000000001APR.DBF", "VNUMMER"), (std::vector<std::string>{"222221022", "333331033"}));
    EXPECT_EQ(values("QMARCHIV.DBF", "VNUMMER"), (std::vector<std::string>{"123451067", "222221022", "333331033"}));

    const auto done = std::find_if(boxes.boxes.begin(), boxes.boxes.end(), [](const gui::MessageBoxRequest& box) {
        return box.text.starts_with(shell::kUpgradeDoneText);
    });
    ASSERT_NE(done, boxes.boxes.end()) << boxes.captionsAndTexts();
    for (const auto& [table, bytes] : asFound) {
        EXPECT_NE(done->text.find(table + ": " + table + ".1.bak"), std::string::npos) << done->text;
        EXPECT_TRUE(fileBytes(dataFolder() / (table + ".1.bak")) == bytes) << table << ".1.bak is not the table as found";
    }
    EXPECT_EQ(done->text.find(".2.bak"), std::string::npos) << done->text;
}

}  // namespace
}  // namespace velm::test::repaired_older
