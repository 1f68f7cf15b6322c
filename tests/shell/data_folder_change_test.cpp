/*
 * Drives the change of the data folder through hooks that take the place of the folder dialog, the
 * restart and the end of the program, so that a test sets the user's choice and counts what
 * follows. Each test fills `chosen` or leaves it empty, calls changeDataFolder, and then checks
 * its result, the boxes shown, the entry in Velm.ini and the two counters. A folder is taken only
 * if it holds the badge-type table and the question is answered with Yes. The restart comes after
 * the entry is written, so a failed write must leave both counters at zero.
 */
#include "shell/data_folder_change.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/temp_folders.h"
#include "toolkit/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class DataFolderChange : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        shellApplication();
        window = std::make_unique<shell::VELMSHELLWINDOW>();
        window->_CAPPLPATH = programFolder().string() + "/";
        window->_CDATAPATH = dataFolder().string();
        // The lambda reads `chosen` when it is called, so a test can set it after SetUp; left
        // empty, it acts as a cancelled dialog.
        hooks.chooseFolder = [this](QWidget*, std::string_view caption, std::string_view start) {
            askedCaption = std::string(caption);
            askedStart = std::string(start);
            return chosen;
        };
        hooks.startRestarter = [this] {
            ++restarts;
            return true;
        };
        hooks.exitProgram = [this](shell::VELMSHELLWINDOW&) { ++exits; };
        hooks.waitSeconds = 0;
        newFolder = root() / "NEU";
        fs::create_directories(newFolder);
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }
    void touch(const fs::path& file) { std::ofstream(file) << "x"; }
    std::string iniEntry() const
    {
        // Opened anew at each call and from the program folder, whatever path the window holds; a
        // missing entry comes back as the empty default.
        toolkit::FABINIFILEDUNAP ini((programFolder() / "Velm.ini").string());
        return ini.GETSTRING("Datei", "DataFiles", "");
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    shell::DataFolderChangeHooks hooks;
    std::string chosen, askedCaption, askedStart;
    fs::path newFolder;
    int restarts = 0;
    int exits = 0;
};

TEST_F(DataFolderChange, CancelledDialogDoesNothing)
{
    BoxRecorder boxes;
    EXPECT_FALSE(shell::changeDataFolder(*window, hooks));
    EXPECT_EQ(askedCaption, shell::kChooseDataFolderCaption);
    EXPECT_EQ(askedStart, dataFolder().string());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(fs::exists(programFolder() / "Velm.ini"));
    // Neither counter ever goes down, so a sum of zero proves that both are zero.
    EXPECT_EQ(restarts + exits, 0);
}

// A folder with other tables, and an empty one: the box names the table that is missing and
// how a new data folder is begun.
TEST_F(DataFolderChange, FolderWithoutTheBadgeTypeTableIsRefusedNamingItAndTheWayToANewDataFolder)
{
    touch(newFolder / "QMSTAMM.DBF");
    const fs::path empty = root() / "Leer";
    fs::create_directories(empty);
    for (const fs::path& folder : {newFolder, empty}) {
        chosen = folder.string();
        // A recorder for each pass, so that the count of one box holds for each folder by itself.
        BoxRecorder boxes;
        EXPECT_FALSE(shell::changeDataFolder(*window, hooks));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, std::string(shell::kNoDatabaseText) + "\r\n" +
                                           shell::noDatabaseWayText(chosen, dataFolder().string()));
        // The comparison above builds its expected text with the program's own function; these
        // literal words also pin down what that function has to say.
        for (const char* named : {"\"Abztyp.dbf\"", "fehlt sie", "NOTENFOLGE.DBF", "neuen Datenordner"})
            EXPECT_NE(boxes.boxes[0].text.find(named), std::string::npos) << named;
        EXPECT_NE(boxes.boxes[0].text.find(folder.string()), std::string::npos);
        EXPECT_NE(boxes.boxes[0].text.find(dataFolder().string()), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(programFolder() / "Velm.ini"));
    EXPECT_EQ(restarts + exits, 0);
}

TEST_F(DataFolderChange, NoLeavesTheIniFileAlone)
{
    touch(newFolder / "ABZTYP.DBF");  // found whatever its case
    chosen = newFolder.string();
    BoxRecorder boxes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
    EXPECT_FALSE(shell::changeDataFolder(*window, hooks));
    // The single box is the question and not the refusal, which shows that the table was found.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, shell::kChangeQuestionCaption);
    EXPECT_EQ(iniEntry(), "");
    EXPECT_EQ(restarts + exits, 0);
}

TEST_F(DataFolderChange, YesWritesTheFolderAndRestarts)
{
    touch(newFolder / "abztyp.dbf");
    chosen = newFolder.string();
    BoxRecorder boxes;
    EXPECT_TRUE(shell::changeDataFolder(*window, hooks));
    EXPECT_EQ(iniEntry(), newFolder.string());
    // The question comes first, then the new folder, then the notice of the restart.
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[1].text, std::string(shell::kChangedText) + newFolder.string());
    EXPECT_EQ(boxes.boxes[2].text, shell::kRestartText);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(DataFolderChange, UnwritableIniFileStopsBeforeTheRestart)
{
    touch(newFolder / "abztyp.dbf");
    chosen = newFolder.string();
    // This folder is never created, so the entry cannot be written although the chosen folder is
    // valid and the question is agreed to.
    window->_CAPPLPATH = (root() / "fehlt").string() + "/";
    BoxRecorder boxes;
    EXPECT_FALSE(shell::changeDataFolder(*window, hooks));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(boxes.boxes[1].text.find("Velm.ini"), std::string::npos);
    EXPECT_EQ(restarts + exits, 0);
}

}  // namespace
}  // namespace velm::test
