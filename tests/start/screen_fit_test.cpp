// The whole program on a 1280x1024 screen at 144 dpi (853x683 device-independent pixels):
// the test build of Velm starts on the offscreen platform with that screen, reports every
// window it shows (when shown, and what is still open once its event loop runs), and closes. The main window
// with its frame and its status bar, the status window and the logo must lie within the screen's available
// area, also when the only screen left sits right of where the desktop began (a screen
// that was left of it is gone).

#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velm::start {
namespace {

namespace fs = std::filesystem;

// One line of the program's window report.
struct Shown {
    std::string kind;  // "screen", "window" or "statusbar"
    std::string name;
    QRect frame;
    QRect area;
};

QRect rectOf(std::istream& in)
{
    int x = 0, y = 0, width = 0, height = 0;
    in >> x >> y >> width >> height;
    return QRect(x, y, width, height);
}

std::vector<Shown> readReport(const fs::path& file)
{
    std::vector<Shown> shown;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Shown entry;
        std::getline(fields, entry.kind, '\t');
        std::getline(fields, entry.name, '\t');
        entry.frame = rectOf(fields);
        entry.area = rectOf(fields);
        shown.push_back(entry);
    }
    return shown;
}

std::string text(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) +
           "x" + std::to_string(rect.height());
}

class ScreenFit : public test::IsolatedFolders {
protected:
    // Starts the test build of Velm on one offscreen screen and returns what it showed.
    std::vector<Shown> startOn(const std::string& screenJson)
    {
        const char* programs = std::getenv("VELM_TEST_PROGRAMS");
        if (programs == nullptr)
            return {};
        fs::create_directories(programFolder());
        fs::create_directories(root() / "guard");
        fs::permissions(root() / "guard", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(root() / "home");
        const fs::path screens = root() / "screens.json";
        std::ofstream(screens) << screenJson;
        const fs::path report = root() / "windows.txt";
        fs::remove(report);

        QProcess velm;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const std::map<std::string, std::string> settings{
            {"QT_QPA_PLATFORM", "offscreen:configfile=" + screens.string()},
            {"HOME", (root() / "home").string()},
            {"VELM_GUARD_DIR", (root() / "guard").string()},
            {"VELM_TEST_PROGRAM_FOLDER", programFolder().string()},
            {"VELM_TEST_BOX_LOG", (root() / "boxes.txt").string()},
            {"VELM_TEST_CLOSE_AFTER_START", "1"},
            {"VELM_TEST_WINDOW_REPORT", report.string()}};
        for (const auto& [name, value] : settings)
            environment.insert(QString::fromStdString(name), QString::fromStdString(value));
        velm.setProcessEnvironment(environment);
        velm.setProcessChannelMode(QProcess::MergedChannels);
        velm.start(QString::fromStdString((fs::path(programs) / "Velm").string()), {});
        EXPECT_TRUE(velm.waitForFinished(120000));
        EXPECT_EQ(velm.exitStatus(), QProcess::NormalExit) << velm.readAll().toStdString();
        return readReport(report);
    }
};

TEST_F(ScreenFit, AStartAt144DpiFitsEveryWindowOnTheScreen)
{
    if (std::getenv("VELM_TEST_PROGRAMS") == nullptr)
        GTEST_SKIP() << "VELM_TEST_PROGRAMS is not set";
    const struct {
        const char* what;
        int x;
    } desktops[] = {{"the screen at the desktop's origin", 0}, {"the left screen gone", 1280}};
    for (const auto& desktop : desktops) {
        SCOPED_TRACE(desktop.what);
        const std::string json = "{\"screens\":[{\"name\":\"s\",\"x\":" + std::to_string(desktop.x) +
                                 ",\"y\":0,\"width\":1280,\"height\":1024,\"logicalDpi\":144,"
                                 "\"logicalBaseDpi\":96,\"dpr\":1}]}";
        const std::vector<Shown> shown = startOn(json);
        // The screen is the one asked for: 1280x1024 at 144 dpi is 853x683 at 96 dpi.
        const auto screen = std::find_if(shown.begin(), shown.end(),
                                         [](const Shown& entry) { return entry.kind == "screen"; });
        ASSERT_NE(screen, shown.end());
        const QRect area = screen->area;
        EXPECT_EQ(area.size(), QSize(853, 683)) << text(area);
        EXPECT_EQ(area.left(), desktop.x);

        std::set<std::string> seen;
        for (const Shown& entry : shown) {
            if (entry.kind == "screen")
                continue;
            seen.insert(entry.kind + " " + entry.name);
            EXPECT_EQ(entry.area, area) << entry.name;
            EXPECT_TRUE(area.contains(entry.frame)) << entry.kind << " " << entry.name << " at "
                                                    << text(entry.frame) << " outside " << text(area);
        }
        for (const char* expected :
             {"window velm::shell::VELMSHELLWINDOW", "statusbar velm::shell::VELMSHELLWINDOW",
              "window MsgWnd"})
            EXPECT_EQ(seen.count(expected), 1u) << expected;
        // The logo lies in the main window's client area, not in a window of its own.
        EXPECT_EQ(seen.count("window LOGODLG"), 0u);
    }
}

}  // namespace
}  // namespace velm::start
