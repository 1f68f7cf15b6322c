// Every program that starts from "Velm.ini" (Velm and VelmTurnier) takes one path through
// the file's check: for each way the file can be saved, both give the same answer, and none
// makes or writes anything in place of the office's data folder the file names.
#include "platform/runtime/codepage.h"
#include "platform/win/profile.h"
#include "shell/check_tables.h"
#include "shell/shell_test_support.h"
#include "start/app.h"
#include "support/fault_plan.h"
#include "turnier/turnier_start.h"
#include "turnier/turnier_window.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <vector>
#include <iterator>
#include <optional>
#include <random>
#include <set>

namespace velm::turnier {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The kinds of line end a file holds ("\r\n", "\n", "\r").
std::set<std::string> lineEndsOf(std::string_view bytes)
{
    std::set<std::string> ends;
    for (std::size_t at = bytes.find_first_of("\r\n"); at != std::string_view::npos;
         at = bytes.find_first_of("\r\n", at)) {
        const bool crLf = bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
        ends.insert(std::string(bytes.substr(at, crLf ? 2 : 1)));
        at += crLf ? 2 : 1;
    }
    return ends;
}

std::string utf16Le(std::string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : text)
        bytes += std::string(1, c) + '\0';
    return bytes;
}

// What one program's start came to.
struct Started {
    bool started = false;
    std::string dataFolder;              // the folder it works on, when it started
    std::vector<std::string> boxes;      // the texts of the boxes it showed
};

class VelmIniStarts : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        fs::remove_all(dataFolder());  // the default folder, which no start may make here
        fs::create_directories(office);
        fs::create_directories(guard);
        fs::permissions(guard, fs::perms::owner_all, fs::perm_options::replace);
    }

    Started startVelm()
    {
        test::ScopedServices services;
        shell::installStartupServices(*services);
        test::BoxRecorder boxes;
        Started result;
        {
            start::App app;
            app.setGuardFolder(guard);
            result.started = app.startUp();
            if (result.started) {
                result.dataFolder = app.mainWindow()->CDATAPATH;
                app.mainWindow()->FILEEXIT();
            }
            app.shutDown();
        }
        for (const auto& box : boxes.boxes)
            result.boxes.push_back(box.text);
        return result;
    }

    // Every program that reads "Velm.ini", by name, with its start.
    std::vector<std::pair<const char*, std::function<Started()>>> everyProgram()
    {
        return {{"Velm", [this] { return startVelm(); }}, {"VelmTurnier", [this] { return startVelmTurnier(); }}};
    }

    Started startVelmTurnier()
    {
        test::BoxRecorder boxes;
        Started result;
        {
            VELMTURNIERWINDOW window;
            result.started = startTurnier(window);
            if (result.started)
                result.dataFolder = window.state().CDATAPATH;
        }
        for (const auto& box : boxes.boxes)
            result.boxes.push_back(box.text);
        return result;
    }

    // The office's folder, with a letter that tells the file's encodings apart.
    const fs::path office = root() / "B\xC3\xBCro" / "DATA";
    const std::string officeText = rt::fromUtf8(office.string());  // as Velm.ini names it in ANSI
    const fs::path guard = root() / "guard";
};

TEST_F(VelmIniStarts, EveryProgramGivesTheSameAnswerForEachWayTheFileIsSaved)
{
    const fs::path ini = programFolder() / "Velm.ini";
    const std::string entry = "DataFiles=" + officeText;
    std::string random(512, '\0');
    std::mt19937 generator(134);
    for (char& byte : random)
        byte = static_cast<char>(generator() & 0xFF);
    struct Case {
        const char* what;
        std::string content;
        const char* refusal;  // what the stop box says is wrong; none when the start goes on
        const char* lineEnd = nullptr;  // the file's own line end, which a start keeps
        int refusedRead = 0;            // the error the system answers a read of the file with
    };
    const std::string ansi = "[Sytem]\r\nLastLog=01.12.2026\r\n[Datei]\r\n" + entry + "\r\n";
    const Case cases[] = {
        {"random bytes", random, "Bytes, die in keinem Text stehen"},
        {"UTF-16", utf16Le("[Datei]\r\n" + entry + "\r\n"), "Unicode-Text (UTF-16)"},
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF[Datei]\r\nDataFiles=" + office.string() + "\r\n", nullptr,
         "\r\n"},
        {"CR line ends", "[Sytem]\rLastLog=01.12.2026\r[Datei]\r" + entry + "\r", nullptr, "\r"},
        {"LF line ends", "[Sytem]\nLastLog=01.12.2026\n[Datei]\n" + entry + "\n", nullptr, "\n"},
        {"CR LF line ends", ansi, nullptr, "\r\n"},
        {"a file the system does not let be read", ansi,
         "das Betriebssystem meldet \x84keine Berechtigung (Zugriff verweigert)\x93.", nullptr, EACCES},
    };
    const auto programs = everyProgram();
    for (const Case& c : cases) {
        for (const auto& [program, start] : programs) {
            SCOPED_TRACE(std::string(c.what) + ", " + program);
            {
                std::ofstream out(ini, std::ios::binary | std::ios::trunc);
                out.write(c.content.data(), static_cast<std::streamsize>(c.content.size()));
            }
            // A read the system refuses (a file without rights; a root user would read it):
            // the gateway answers as the system does.
            test::FaultPlan refusing;
            refusing.failEvery(rt::FileOp::Open, "Velm.ini", c.refusedRead);
            std::optional<rt::ScopedFaultInjector> refused;
            if (c.refusedRead != 0)
                refused.emplace(refusing);
            const Started started = start();
            refused.reset();
            EXPECT_FALSE(fs::exists(dataFolder())) << "a data folder made in place of the office's";
            if (c.refusal) {
                EXPECT_FALSE(started.started);
                ASSERT_EQ(started.boxes.size(), 1u);
                const std::string& text = started.boxes[0];
                EXPECT_NE(text.find("\"" + ini.string() + "\" kann nicht gelesen werden: "), std::string::npos)
                    << text;
                EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
                EXPECT_TRUE(text.ends_with("\n" + std::string(program) + " wird beendet.")) << text;
                if (c.refusedRead != 0) {
                    EXPECT_NE(text.find("das Recht geben, die Datei zu lesen"), std::string::npos) << text;
                }
                EXPECT_TRUE(bytesOf(ini) == c.content) << "the file was written";
                continue;
            }
            EXPECT_TRUE(started.started);
            EXPECT_EQ(started.dataFolder, officeText);
            for (const std::string& text : started.boxes)
                EXPECT_EQ(text.find("Velm.ini"), std::string::npos) << text;
            EXPECT_EQ(win::readProfileValue("Datei", "DataFiles", ini), officeText);
            const auto sections = win::getPrivateProfileSections(ini);
            EXPECT_EQ(std::count(sections.begin(), sections.end(), "Datei"), 1) << bytesOf(ini);
            // The file keeps its encoding and line ends, and a start that changes no value (the
            // same day's second) leaves it byte for byte.
            const std::string written = bytesOf(ini);
            EXPECT_EQ(lineEndsOf(written), std::set<std::string>{c.lineEnd}) << written;
            EXPECT_EQ(written.starts_with("\xEF\xBB\xBF"), c.content.starts_with("\xEF\xBB\xBF")) << written;
            EXPECT_TRUE(start().started);
            EXPECT_TRUE(bytesOf(ini) == written) << "a start that changed no value wrote the file";
        }
    }
}

// A start that refuses to go on (the data folder the file names is not there, the scrambler
// key is malformed) leaves "Velm.ini" byte for byte as it was: no line end turned into CR LF,
// no default added; and makes no folder.
TEST_F(VelmIniStarts, ARefusedStartWritesNothing)
{
    const fs::path ini = programFolder() / "Velm.ini";
    const fs::path missing = root() / "Unmounted" / "DATA";
    struct Case {
        const char* what;
        std::string content;
        const char* refusal;
    };
    const Case cases[] = {
        {"a missing data folder", "[Datei]\nDataFiles=" + missing.string() + "\n", "ist nicht erreichbar"},
        {"a malformed scrambler key", "[Datei]\nDataFiles=" + officeText + "\nScramblerKey=12345\n",
         "[Datei] ScramblerKey"},
    };
    const auto programs = everyProgram();
    for (const Case& c : cases) {
        for (const auto& [program, start] : programs) {
            SCOPED_TRACE(std::string(c.what) + ", " + program);
            {
                std::ofstream out(ini, std::ios::binary | std::ios::trunc);
                out << c.content;
            }
            const Started started = start();
            EXPECT_FALSE(started.started);
            ASSERT_EQ(started.boxes.size(), 1u);
            EXPECT_NE(started.boxes[0].find(c.refusal), std::string::npos) << started.boxes[0];
            EXPECT_TRUE(started.boxes[0].ends_with(std::string(program) + " wird beendet.")) << started.boxes[0];
            EXPECT_EQ(bytesOf(ini), c.content);
            EXPECT_FALSE(fs::exists(missing));
            EXPECT_FALSE(fs::exists(dataFolder()));
            EXPECT_TRUE(fs::is_empty(office));
        }
    }
}

// Velm's start ends on the start-up check as well: a data folder that takes no new files and a
// table the system lets only read. The check's stop is the start's last refusal, and
// "Velm.ini" is still as it was (no LastLog stamped, no default added, no line end changed).
TEST_F(VelmIniStarts, AStartTheCheckStopsWritesNothing)
{
    const fs::path ini = programFolder() / "Velm.ini";
    const std::string content = "[Datei]\nDataFiles=" + officeText + "\n";
    {
        std::ofstream out(ini, std::ios::binary | std::ios::trunc);
        out << content;
    }
    test::FaultPlan plan;
    plan.failEvery(rt::FileOp::Open, "acdfd.xxx", EACCES);
    plan.failEvery(rt::FileOp::OpenForWrite, "QMARCHIV.DBF", EACCES);
    Started started;
    {
        rt::ScopedFaultInjector refusing(plan);
        started = startVelm();
    }
    EXPECT_FALSE(started.started);
    ASSERT_FALSE(started.boxes.empty());
    EXPECT_TRUE(started.boxes.back().ends_with("Velm wird beendet.")) << started.boxes.back();
    EXPECT_EQ(bytesOf(ini), content);
}

}  // namespace
}  // namespace velm::turnier
