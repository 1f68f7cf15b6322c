#include "start/app.h"

#include "data/scrambler.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/text.h"
#include "platform/runtime/date.h"
#include "platform/runtime/settings.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "shell/check_tables.h"
#include "shell/logo_dialogs.h"
#include "shell/msg_wnd.h"
#include "shell/shell_test_support.h"
#include "shell/velm_shell_window.h"
#include "support/child_process.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QMenuBar>
#include <QThread>
#include <QToolBar>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace velm::start {
namespace {

namespace fs = std::filesystem;

// Points the single-instance guard at a private folder of the test: apps started in this
// process are told so, the test builds of the program find it in their test switch.
class GuardedStart : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        guardFolder_ = root() / "guard";
        fs::create_directories(guardFolder_);
        fs::permissions(guardFolder_, fs::perms::owner_all, fs::perm_options::replace);
        setenv("VELM_GUARD_DIR", guardFolder_.c_str(), 1);
        fs::create_directories(programFolder());
    }
    void TearDown() override
    {
        unsetenv("VELM_GUARD_DIR");
        IsolatedFolders::TearDown();
    }

    const fs::path& guardFolder() const { return guardFolder_; }

    std::optional<std::string> entry(std::string_view section, std::string_view key) const
    {
        return win::readProfileValue(section, key, programFolder() / "Velm.ini");
    }

private:
    fs::path guardFolder_;
};

// Saves the main window with the logo in it, for a look by eye.
void saveScreenshot(shell::VELMSHELLWINDOW& window, const char* file)
{
    window.grab().save(QString::fromLocal8Bit(file));
    if (shell::OMSGWND)
        shell::OMSGWND->grab().save(QString::fromLocal8Bit(file) + QStringLiteral("-status.png"));
    shell::HELPABOUT about(&window, window);
    about.grab().save(QString::fromLocal8Bit(file) + QStringLiteral("-about.png"));
}

TEST_F(GuardedStart, FirstStartShowsTheMainWindowAndWritesVelmIni)
{
    test::shellApplication();
    test::ScopedServices services;
    // What the start-up check finds when it runs.
    struct Seen {
        bool ran = false;
        bool mainWindowSet = false, shellRefSet = false, appRefSet = true, parserHostSet = true;
        std::string dataPath, startDataPath;
        double version = 0;
    } seen;
    services->startupCheck = [&seen](shell::VELMSHELLWINDOW& window) {
        seen.ran = true;
        seen.mainWindowSet = shell::OMAINWINDOW == &window;
        seen.shellRefSet = shell::OSHELLREF == &window;
        seen.appRefSet = shell::OAPPSHELLREF != nullptr;
        seen.parserHostSet = shell::OXMLPARSERHOST != nullptr;
        seen.dataPath = window.CDATAPATH;
        seen.startDataPath = window._CDATAPATH;
        seen.version = window.NVERSION;
        return events::TablesCheck{};
    };

    App app;
    app.setGuardFolder(guardFolder());
    ASSERT_TRUE(app.startUp());
    EXPECT_TRUE(seen.ran);
    EXPECT_TRUE(seen.mainWindowSet);
    EXPECT_TRUE(seen.shellRefSet);
    EXPECT_FALSE(seen.appRefSet);
    EXPECT_FALSE(seen.parserHostSet);
    EXPECT_FALSE(seen.dataPath.empty());
    EXPECT_EQ(seen.startDataPath, seen.dataPath);
    EXPECT_EQ(seen.version, 2.253);
    shell::VELMSHELLWINDOW* window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->caption(), "VELM - Abzeichenbearbeitung");
    EXPECT_EQ(window->menuBar()->actions().size(), 5);
    ASSERT_NE(window->mainToolBar(), nullptr);
    EXPECT_TRUE(window->mainToolBar()->isVisible());
    EXPECT_FALSE(window->LHIDELOGO);
    ASSERT_NE(window->OLOGO, nullptr);
    EXPECT_TRUE(window->OLOGO->isVisible());
    ASSERT_NE(app.statusWindow(), nullptr);
    EXPECT_EQ(app.statusWindow()->shownText(), kStartingText);
    EXPECT_EQ(app.statusWindow()->countdownMilliseconds(), 1000);

    const std::string base = root().string() + "/";
    EXPECT_EQ(window->_CAPPLPATH, programFolder().string() + "/");
    EXPECT_EQ(window->CDATAPATH, base + "DATA");
    EXPECT_EQ(entry("Datei", "DataFiles"), base + "DATA");
    EXPECT_EQ(entry("Datei", "Bitmap"), base + "Bitmap");
    EXPECT_EQ(entry("Report", "Berichte"), base + "AppsLocal/Report/Velm");
    EXPECT_EQ(entry("Sytem", "LastLog"), rt::DToC(rt::Today()));
    EXPECT_EQ(rt::settings().dateFormat, "DD.MM.YYYY");
    EXPECT_TRUE(rt::settings().deletedHidden);
    EXPECT_EQ(rt::settings().epoch, 1930);
    EXPECT_EQ(shell::OAPPSHELLREF, window);
    EXPECT_EQ(shell::OXMLPARSERHOST, window);
    EXPECT_EQ(OGLOBINIFILE != nullptr, true);

    if (const char* file = std::getenv("VELM_SHELL_SCREENSHOT"))
        saveScreenshot(*window, file);

    {
        // A second start while this one runs shows only its box.
        test::BoxRecorder boxes;
        App second;
        second.setGuardFolder(guardFolder());
        EXPECT_FALSE(second.startUp());
        EXPECT_EQ(second.mainWindow(), nullptr);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Information");
        EXPECT_EQ(boxes.boxes[0].text, kAlreadyRunningText);
        EXPECT_EQ(shell::OMAINWINDOW, window);
    }

    window->FILEEXIT();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->OLOGO, nullptr);
    app.shutDown();
    EXPECT_EQ(shell::OAPPSHELLREF, nullptr);
    EXPECT_EQ(shell::OSHELLREF, nullptr);
    EXPECT_EQ(shell::OXMLPARSERHOST, nullptr);
    EXPECT_EQ(shell::OMAINWINDOW, nullptr);
    EXPECT_EQ(OGLOBINIFILE, nullptr);
}

// A station whose "Velm.ini" names a data folder that cannot be used (on a share that is not
// mounted, a file in the folder's place, an empty entry): the start names the folder, what is
// wrong with it, the entry of "Velm.ini" it comes from and how to change that, and ends;
// nothing is made in the folder's place. A first start (nothing named yet) makes its default
// folder.
TEST_F(GuardedStart, NamedDataFolderThatCannotBeUsedEndsTheStartNamingTheIniEntry)
{
    test::shellApplication();
    test::ScopedServices services;
    shell::installStartupServices(*services);
    const fs::path mountPoint = root() / "share";
    fs::create_directories(mountPoint);
    const fs::path aFile = root() / "QMSTAMM.DBF";
    std::ofstream(aFile) << "x";
    struct Case {
        std::string entry;
        shell::DataFolderProblem problem;
        const char* wrong;  // what the box says is wrong with the path
    };
    const Case cases[] = {
        {(mountPoint / "VELM" / "DATA").string(), shell::DataFolderProblem::Missing, "gibt es nicht"},
        {aFile.string(), shell::DataFolderProblem::File, "liegt eine Datei, kein Ordner"},
        {"", shell::DataFolderProblem::Empty, "nennt keinen Ordner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrong);
        {
            std::ofstream ini(programFolder() / "Velm.ini");
            ini << "[Datei]\nDataFiles=" << c.entry << "\n";
        }
        test::BoxRecorder boxes;
        App app;
        app.setGuardFolder(guardFolder());
        EXPECT_FALSE(app.startUp());
        app.shutDown();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const std::string& text = boxes.boxes[0].text;
        EXPECT_EQ(text.rfind("Der Datenordner " + c.entry + " ist nicht erreichbar: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.wrong), std::string::npos) << text;
        // The entry and its file, and how to change it.
        EXPECT_NE(text.find("\"DataFiles\" im Abschnitt [Datei] der Datei "), std::string::npos) << text;
        EXPECT_NE(text.find((programFolder() / "Velm.ini").string()), std::string::npos) << text;
        EXPECT_NE(text.find("hinter \"DataFiles=\" den Ordner ein"), std::string::npos) << text;
        EXPECT_NE(text.find("starten Sie Velm dann neu"), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(shell::kProgramEndsText)) << text;
        EXPECT_EQ(text, shell::dataFolderUnreachableText(c.entry, c.problem, (programFolder() / "Velm.ini").string()));
    }
    EXPECT_TRUE(fs::is_empty(mountPoint));
    EXPECT_TRUE(fs::is_regular_file(aFile));
}

TEST_F(GuardedStart, FirstStartMakesTheDefaultDataFolder)
{
    test::shellApplication();
    test::ScopedServices services;
    shell::installStartupServices(*services);
    fs::remove_all(root() / "DATA");
    test::BoxRecorder boxes;
    App app;
    app.setGuardFolder(guardFolder());
    ASSERT_TRUE(app.startUp());
    EXPECT_TRUE(fs::is_directory(root() / "DATA"));
    EXPECT_TRUE(dbs::findFile(root() / "DATA" / "QMSTAMM.DBF").has_value());
    app.mainWindow()->FILEEXIT();
    app.shutDown();
}

// The scrambler key comes from "Velm.ini" when it names one; a malformed key ends the start
// with a message naming the entry, before any table is touched.
TEST_F(GuardedStart, ScramblerKeyIsReadFromVelmIniAndAMalformedOneEndsTheStart)
{
    test::shellApplication();
    test::ScopedServices services;
    shell::installStartupServices(*services);
    const std::string key(64, '3');
    struct Case {
        std::string entry;
        bool starts;
        std::string keyInUse;
    };
    const Case cases[] = {
        {"", true, std::string(data::kDefaultScramblerKey)},
        {"ScramblerKey=" + key, true, key},
        {"ScramblerKey=12345", false, std::string(data::kDefaultScramblerKey)},
        {"ScramblerKey=" + std::string(63, '3') + "x", false, std::string(data::kDefaultScramblerKey)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(data::setScramblerKey(data::kDefaultScramblerKey));
        fs::remove_all(dataFolder());
        {
            std::ofstream ini(programFolder() / "Velm.ini");
            ini << "[Datei]\n" << c.entry << "\n";
        }
        test::BoxRecorder boxes;
        App app;
        app.setGuardFolder(guardFolder());
        EXPECT_EQ(app.startUp(), c.starts);
        EXPECT_EQ(data::scramblerKey(), c.keyInUse);
        if (!c.starts) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_NE(boxes.boxes[0].text.find("[Datei] ScramblerKey"), std::string::npos)
                << boxes.boxes[0].text;
            EXPECT_FALSE(fs::exists(dataFolder()));
        } else {
            app.mainWindow()->FILEEXIT();
        }
        app.shutDown();
    }
    ASSERT_TRUE(data::setScramblerKey(data::kDefaultScramblerKey));
}

// A "Velm.ini" whose bytes are no text (random bytes, a binary copied over it) is named at
// the start with the way on: no data folder is made in place of the one it names, and the
// file keeps its bytes. One with Windows-1252 letters and a Ctrl-Z at its end is text.
TEST_F(GuardedStart, AVelmIniOfUnreadableBytesIsNamedAndNothingIsMadeOrAppended)
{
    test::shellApplication();
    test::ScopedServices services;
    shell::installStartupServices(*services);
    std::string random(4096, '\0');
    std::mt19937 generator(126);
    for (char& byte : random)
        byte = static_cast<char>(generator() & 0xFF);
    struct Case {
        const char* what;
        std::string content;
        bool starts;
    };
    const Case cases[] = {
        {"random bytes", random, false},
        {"a NUL inside a section", std::string("[Datei]\r\nBitmap=C:\\Bit\0map\r\n", 28), false},
        {"text with umlauts and Ctrl-Z", "[Report]\r\nBerichte=C:\\Pr\xFC" "fung\r\n\x1A", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root() / "DATA");
        {
            std::ofstream ini(programFolder() / "Velm.ini", std::ios::binary);
            ini.write(c.content.data(), static_cast<std::streamsize>(c.content.size()));
        }
        test::BoxRecorder boxes;
        App app;
        app.setGuardFolder(guardFolder());
        EXPECT_EQ(app.startUp(), c.starts);
        if (!c.starts) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            const std::string& text = boxes.boxes[0].text;
            EXPECT_NE(text.find("Velm.ini\" kann nicht gelesen werden: sie enth\xE4lt Bytes"), std::string::npos)
                << text;
            EXPECT_NE(text.find("Ersetzen Sie die Datei"), std::string::npos) << text;
            EXPECT_FALSE(fs::exists(root() / "DATA"));
            std::ifstream ini(programFolder() / "Velm.ini", std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(ini)), {}), c.content) << "appended to";
        } else {
            EXPECT_TRUE(fs::is_directory(root() / "DATA"));
            app.mainWindow()->FILEEXIT();
        }
        app.shutDown();
    }
}

// ---- The real program in separate processes -------------------------------------------

class ProgramProcesses : public GuardedStart {
protected:
    void SetUp() override
    {
        GuardedStart::SetUp();
        const char* bin = std::getenv("VELM_TEST_PROGRAMS");
        if (!bin)
            GTEST_SKIP() << "VELM_TEST_PROGRAMS is not set";
        program_ = fs::path(bin) / "Velm";
        if (!fs::exists(program_))
            GTEST_SKIP() << "no program at " << program_;
        boxLog_ = root() / "boxes.txt";
        fs::create_directories(root() / "tmp");
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("TMPDIR", (root() / "tmp").c_str(), 1);
        setenv("VELM_TEST_BOX_LOG", boxLog_.c_str(), 1);
    }
    void TearDown() override
    {
        for (const char* name : {"TMPDIR", "VELM_TEST_BOX_LOG", "VELM_TEST_PROGRAM_FOLDER",
                                 "VELM_TEST_CLOSE_AFTER_START", "VELM_TEST_WINDOW_REPORT"})
            unsetenv(name);
        GuardedStart::TearDown();
    }

    // Starts Velm; with a report file it writes its windows there once its event loop runs
    // (the test program's VELM_TEST_WINDOW_REPORT).
    win::ProcessId start(const fs::path& folder, bool closeAfterStart, const fs::path& report = {})
    {
        setenv("VELM_TEST_PROGRAM_FOLDER", folder.c_str(), 1);
        if (closeAfterStart)
            setenv("VELM_TEST_CLOSE_AFTER_START", "1", 1);
        else
            unsetenv("VELM_TEST_CLOSE_AFTER_START");
        if (report.empty())
            unsetenv("VELM_TEST_WINDOW_REPORT");
        else
            setenv("VELM_TEST_WINDOW_REPORT", report.c_str(), 1);
        auto started = win::startProgram(program_);
        EXPECT_TRUE(started.ok());
        return started ? *started : -1;
    }

    // Waits until the started program's event loop runs (its report names the screens), or
    // until it ends or the patience is over (false).
    static bool waitUntilRunning(win::ProcessId program, const fs::path& report)
    {
        const auto giveUp = std::chrono::steady_clock::now() + test::kPatience;
        while (std::chrono::steady_clock::now() < giveUp) {
            if (fileText(report).find("screen\t") != std::string::npos)
                return true;
            if (win::waitForProgram(program, std::chrono::milliseconds(20)).has_value())
                return false;
        }
        return false;
    }

    // How many times a start showed the "already started" box; the first start's own
    // boxes (the sample event of a new data folder) may stand in the log as well.
    int alreadyRunningBoxes() const
    {
        const std::string line = "Information\t" + std::string(kAlreadyRunningText);
        std::istringstream log(boxLog());
        int count = 0;
        for (std::string entry; std::getline(log, entry);)
            count += entry == line ? 1 : 0;
        return count;
    }

    std::string boxLog() const
    {
        std::ifstream in(boxLog_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string fileText(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path program_;
    fs::path boxLog_;
};

TEST_F(ProgramProcesses, SecondStartIsRefusedAndAStartAfterAKillWorks)
{
    const fs::path ini = programFolder() / "Velm.ini";
    const fs::path report = root() / "first-start.txt";
    const win::ProcessId first = start(programFolder(), false, report);
    ASSERT_GT(first, 0);
    // The first start has written its settings and holds the guard once its event loop runs.
    ASSERT_TRUE(waitUntilRunning(first, report)) << "the first start did not come up";
    ASSERT_TRUE(fs::exists(ini));
    const std::string iniBefore = fileText(ini);
    const auto iniTime = fs::last_write_time(ini);

    // A second start, even from another program folder, only shows its box.
    const fs::path other = root() / "Other";
    fs::create_directories(other);
    const win::ProcessId second = start(other, false);
    const auto secondEnd = win::waitForProgram(second, std::chrono::seconds(60));
    ASSERT_TRUE(secondEnd.has_value()) << "the second start kept running";
    EXPECT_EQ(*secondEnd, 0);
    EXPECT_EQ(alreadyRunningBoxes(), 1);
    EXPECT_FALSE(fs::exists(other / "Velm.ini"));
    EXPECT_EQ(fileText(ini), iniBefore);
    EXPECT_EQ(fs::last_write_time(ini), iniTime);
    EXPECT_FALSE(win::waitForProgram(first, std::chrono::milliseconds(0)).has_value())
        << "the first start ended";

    // Killed, the first start leaves no guard behind: the next start runs and ends normally.
    ::kill(first, SIGKILL);
    win::waitForProgram(first, std::chrono::seconds(10));
    fs::remove(ini);
    const win::ProcessId third = start(programFolder(), true);
    const auto thirdEnd = win::waitForProgram(third, std::chrono::seconds(60));
    ASSERT_TRUE(thirdEnd.has_value()) << "the start after the kill did not end";
    EXPECT_EQ(*thirdEnd, 0);
    EXPECT_TRUE(fs::exists(ini));
    EXPECT_EQ(alreadyRunningBoxes(), 1);
}

// A start stopped by a fatal message ends the process with a code that says so, for the
// script or service that started it.
TEST_F(ProgramProcesses, AStartStoppedByAFatalMessageExitsNonZero)
{
    const fs::path unmounted = root() / "share" / "VELM" / "DATA";
    {
        std::ofstream ini(programFolder() / "Velm.ini");
        ini << "[Datei]\nDataFiles=" << unmounted.string() << "\n";
    }
    const win::ProcessId process = start(programFolder(), true);
    const auto end = win::waitForProgram(process, std::chrono::seconds(60));
    ASSERT_TRUE(end.has_value()) << "the start did not end";
    EXPECT_NE(*end, 0);
    EXPECT_NE(boxLog().find("Velm wird beendet."), std::string::npos) << boxLog();
}

// Runs the test build of Velm as an ordinary user (root's rights dropped in the child when
// the tests run as root, so that file modes apply); its exit code.
std::optional<int> runUnprivileged(const fs::path& program)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(101);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(102);
    }
    return win::waitForProgram(pid, std::chrono::seconds(60));
}

// A data folder whose files and folder are all read-only: the start names every table that
// did not open, the installation's lists and the active event's results among them, says
// plainly that the folder cannot be written, and ends with a code that says so.
TEST_F(ProgramProcesses, ADataFolderThatCannotBeWrittenIsNamedWithEveryTableAndEndsTheStart)
{
    // A fresh data folder, made by the program itself.
    const auto made = win::waitForProgram(start(programFolder(), true), std::chrono::seconds(60));
    ASSERT_TRUE(made.has_value());
    ASSERT_EQ(*made, 0) << boxLog();
    ASSERT_TRUE(dbs::findFile(dataFolder() / "S000000001APR.DBF").has_value());
    fs::remove(boxLog_);

    using fs::perms;
    for (const auto& entry : fs::recursive_directory_iterator(root()))
        fs::permissions(entry.path(), entry.is_directory() ? perms::all : perms::owner_read | perms::owner_write |
                                                                               perms::group_read | perms::group_write |
                                                                               perms::others_read | perms::others_write);
    fs::permissions(root(), perms::all);
    fs::permissions(root() / "tmp", perms::all | perms::sticky_bit);
    for (const auto& entry : fs::directory_iterator(dataFolder()))
        fs::permissions(entry.path(), perms::owner_read | perms::group_read | perms::others_read);
    fs::permissions(dataFolder(), perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                                      perms::others_read | perms::others_exec);
    std::ofstream(boxLog_).flush();
    fs::permissions(boxLog_, perms::all & ~(perms::owner_exec | perms::group_exec | perms::others_exec));

    setenv("VELM_TEST_PROGRAM_FOLDER", programFolder().c_str(), 1);
    setenv("VELM_TEST_CLOSE_AFTER_START", "1", 1);
    const auto end = runUnprivileged(program_);
    fs::permissions(dataFolder(), perms::owner_all);
    ASSERT_TRUE(end.has_value()) << "the start did not end";
    EXPECT_NE(*end, 0);
    const std::string log = boxLog();
    EXPECT_NE(log.find("In den Datenordner "), std::string::npos) << log;
    EXPECT_NE(log.find(" kann nicht geschrieben werden: keine Berechtigung"), std::string::npos) << log;
    for (const char* table : {"QMARCHIV.DBF", "Abztyp.dbf", "NOTENFOLGE.DBF", "RICHTER.DBF", "VEREIN.DBF",
                              "APRSTAMM.DBF", "LAND.DBF", "Lvbnum.dbf", "QMSTAMM.DBF", "QMSTAMMLOC.DBF",
                              "S000000001APR.DBF"})
        EXPECT_NE(log.find(std::string("\n") + table + ": keine Berechtigung"), std::string::npos) << table;
    EXPECT_NE(log.find("Velm wird beendet."), std::string::npos) << log;
}

}  // namespace
}  // namespace velm::start
