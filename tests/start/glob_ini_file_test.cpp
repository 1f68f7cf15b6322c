/*
 * Runs GLOBINIFILE against a Velm.ini in a temporary program folder and checks both results of a
 * start: the folder paths put into the ShellState and the entries left in the file. A test first
 * sets up what the start will find (a fixed date, a prepared ini file, a folder without write
 * permission), then calls SETSTART and reads the file back through entry(). Constructing the
 * object already fills the program and backup paths, but the file is first written by SETSTART.
 */
#include "start/glob_ini_file.h"

#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "platform/win/profile.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <chrono>
#include <fstream>

namespace velm::start {
namespace {

class GlobIniFile : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        // An ofstream creates a file but no folder, so tests that prepare Velm.ini need this one
        // to exist.
        std::filesystem::create_directories(programFolder());
    }
    void TearDown() override
    {
        // The clock outlives the fixture; left in place, a date from setToday would reach the next
        // test in the same process.
        rt::setClock({});
        IsolatedFolders::TearDown();
    }

    std::filesystem::path iniFile() const { return programFolder() / "Velm.ini"; }
    // The optional keeps a missing entry apart from an empty one: only an entry that is present
    // compares equal to "".
    std::optional<std::string> entry(std::string_view section, std::string_view key) const
    {
        return win::readProfileValue(section, key, iniFile());
    }
    std::string base() const { return root().string() + "/"; }

    static void setToday(int year, int month, int day)
    {
        const auto date = std::chrono::sys_days(std::chrono::year(year) / month / day);
        // Noon UTC lies on the same calendar day at offsets from -12 to just under +12 hours;
        // midnight would already be the day before west of UTC.
        rt::setClock([date] { return std::chrono::system_clock::time_point(date) + std::chrono::hours(12); });
    }
};

TEST_F(GlobIniFile, FirstStartGivesTheDefaultFoldersAndWritesThemBack)
{
    setToday(2026, 12, 13);
    shell::ShellState main;
    GLOBINIFILE settings(main);
    EXPECT_EQ(settings.CAPPLPATH, programFolder().string() + "/");
    EXPECT_EQ(main._CAPPLPATH, programFolder().string() + "/");
    EXPECT_EQ(main._CBACKUPPATH, programFolder().string() + "/BCKData");
    EXPECT_FALSE(std::filesystem::exists(iniFile()));

    settings.SETSTART();
    EXPECT_EQ(main.CDATAPATH, base() + "DATA");
    EXPECT_EQ(main.CBITMAPPATH, base() + "Bitmap");
    // The report folder is written in the base folder's own separators, not half in each.
    EXPECT_EQ(main.CREPORTPATH, base() + "AppsLocal/Report/Velm");
    EXPECT_EQ(entry("Datei", "DataFiles"), base() + "DATA");
    EXPECT_EQ(entry("Datei", "Bitmap"), base() + "Bitmap");
    EXPECT_EQ(entry("Report", "Berichte"), base() + "AppsLocal/Report/Velm");
    // Day 13 cannot be a month, so this also fixes the order day, month, year.
    EXPECT_EQ(entry("Sytem", "LastLog"), "13.12.2026");
    // The data folder is the program folder's sibling, where the tables are expected.
    EXPECT_EQ(rt::toNativePath(main.CDATAPATH), dataFolder());
}

TEST_F(GlobIniFile, StoredValuesWinAndAnEmptyValueStaysEmpty)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // SETSTART reads it. "Bitmap=" is present but empty, while [Report] is absent and gets its
    // default.
    std::ofstream(iniFile()) << "[Datei]\r\nDataFiles=\\\\server\\velm\\DATA\r\nBitmap=\r\n"
                                "[User-Page1]\r\nVABEZ=Vorlage\r\n";
    shell::ShellState main;
    GLOBINIFILE(main).SETSTART();
    EXPECT_EQ(main.CDATAPATH, "\\\\server\\velm\\DATA");
    EXPECT_EQ(main.CBITMAPPATH, "");
    EXPECT_EQ(main.CREPORTPATH, base() + "AppsLocal/Report/Velm");
    EXPECT_EQ(entry("User-Page1", "VABEZ"), "Vorlage");  // the event template is left alone
    EXPECT_EQ(entry("Datei", "Bitmap"), "");
}

// A report folder the file already names is read in either style, or in the mixed one older
// starts wrote, and is kept as it stands; the report folder is found through it.
TEST_F(GlobIniFile, AStoredReportFolderIsReadInEitherStyleAndKept)
{
    const std::string mixed = base() + "AppsLocal\\Report\\Velm";
    for (const std::string& stored : {base() + "AppsLocal/Report/Velm", mixed, std::string("C:\\Velm\\Report")}) {
        SCOPED_TRACE(stored);
        // Truncating drops what the previous turn's SETSTART left, so each turn starts with the
        // report entry alone.
        std::ofstream(iniFile(), std::ios::trunc) << "[Report]\r\nBerichte=" << stored << "\r\n";
        shell::ShellState main;
        GLOBINIFILE(main).SETSTART();
        EXPECT_EQ(main.CREPORTPATH, stored);
        EXPECT_EQ(entry("Report", "Berichte"), stored);
    }
    EXPECT_EQ(rt::toNativePath(mixed), root() / "AppsLocal" / "Report" / "Velm");
}

TEST_F(GlobIniFile, LastLogChangesOnlyWithTheDay)
{
    shell::ShellState main;
    setToday(2026, 12, 13);
    GLOBINIFILE(main).SETSTART();
    GLOBINIFILE(main).SETSTART();
    EXPECT_EQ(entry("Sytem", "LastLog"), "13.12.2026");
    setToday(2026, 12, 14);
    GLOBINIFILE(main).SETSTART();
    EXPECT_EQ(entry("Sytem", "LastLog"), "14.12.2026");
}

TEST_F(GlobIniFile, ChangeServerResetsTheFileButNotTheRunningFolders)
{
    std::ofstream(iniFile()) << "[Datei]\r\nDataFiles=/mnt/share/DATA\r\n";
    shell::ShellState main;
    GLOBINIFILE settings(main);
    settings.SETSTART();
    settings.CHANGESERVER();
    // The reset reaches only the file: the running instance keeps the share it started with.
    EXPECT_EQ(main.CDATAPATH, "/mnt/share/DATA");
    EXPECT_EQ(entry("Datei", "DataFiles"), base() + "DATA");
    EXPECT_EQ(entry("Report", "Berichte"), base() + "AppsLocal/Report/Velm");

    settings.DESTROY();
    EXPECT_TRUE(settings.destroyed());
    EXPECT_EQ(settings.CAPPLPATH, programFolder().string() + "/");
    // The file now names the default DATA folder, so a SETSTART that still read it would replace
    // /mnt/share/DATA.
    settings.SETSTART();  // after DESTROY nothing is read or written
    EXPECT_EQ(main.CDATAPATH, "/mnt/share/DATA");
}

TEST_F(GlobIniFile, AReadOnlyProgramFolderStillGivesTheDefaults)
{
    std::filesystem::permissions(programFolder(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    shell::ShellState main;
    GLOBINIFILE(main).SETSTART();
    // Write permission comes back before the check, so that the temporary folders can be removed
    // whatever the result.
    std::filesystem::permissions(programFolder(), std::filesystem::perms::owner_all);
    EXPECT_EQ(main.CDATAPATH, base() + "DATA");
}

}  // namespace
}  // namespace velm::start
