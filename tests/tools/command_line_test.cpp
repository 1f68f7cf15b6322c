// Every command-line mode of the sibling programs runs on a machine without a display (no
// DISPLAY, no WAYLAND_DISPLAY, no Qt platform chosen): each gives the exit code its usage
// says and its message on standard error, and a mode that writes a file writes it.

#include "platform/dbserver/table_files.h"
#include "platform/win/process.h"

#include "support/temp_folders.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace velm {
namespace {

namespace fs = std::filesystem;

// The folder of the shipped programs.
fs::path programFolder()
{
    if (const char* bin = std::getenv("VELM_TEST_BIN"); bin != nullptr && *bin)
        return bin;
    return win::executableFolder().parent_path() / "bin";
}

struct ModeCase {
    const char* program;
    std::vector<std::string> args;  // "{dir}" stands for the test's folder, "{pid}" for its process
    int exitCode;
    const char* inStandardError;  // a part of what it writes there; "" when nothing is asked for
    const char* madeFile;         // a file of the test's folder it writes; "" when none
};

// In this order: the schema file is written over a table made by the test, the tables tool
// checks the folder its sample made.
const ModeCase kModes[] = {
    {"VelmXmlConvert", {"--xsd", "{dir}/ONE.XSD", "{dir}/ONE.DBF"}, 0, "", "ONE.XSD"},
    {"VelmXmlConvert", {"--xsd", "{dir}/GONE.XSD", "{dir}/NONE.DBF"}, 1, "NONE.DBF", ""},
    {"VelmXmlConvert", {"--xsd", "{dir}/gone/ONE.XSD", "{dir}/ONE.DBF"}, 1, "for the schema file does not exist", ""},
    {"VelmXmlConvert", {"--xsd", "{dir}/ONE.XSD"}, 2, "Usage: VelmXmlConvert", ""},
    {"VelmXmlConvert", {"--schema"}, 2, "Usage: VelmXmlConvert", ""},
    {"VelmXmlConvert", {}, 2, "VelmXmlConvert: the converter's window needs a display", ""},
    {"VelmTables", {"sample", "{dir}/turnier"}, 0, "", "turnier/VA.DBF"},
    {"VelmTables", {"list", "{dir}/turnier"}, 0, "", ""},
    {"VelmTables", {"check", "{dir}/turnier"}, 0, "", ""},
    {"VelmTables", {"create", "{dir}/turnier"}, 0, "", ""},
    {"VelmTables", {"repair", "{dir}/turnier"}, 0, "", ""},
    {"VelmTables", {"check", "{dir}/missing"}, 2, "ist nicht vorhanden", ""},
    {"VelmTables", {}, 2, "Aufruf: VelmTables", ""},
    {"VelmZip", {}, 2, "Aufruf mit dem Pfad der Auftragsdatei", ""},
    {"VelmZip", {"{dir}/zip.out"}, 1, "VelmZip: ", ""},
    // A command file that cannot be read is named with the system's reason.
    {"VelmZip", {"{dir}/zip.out"}, 1, "zip.out kann nicht gelesen werden: ", ""},
    // Its messages reach the terminal in the terminal's character set (here UTF-8).
    {"VelmZip", {"{dir}/two.lines"}, 1, "VelmZip: Die Auftragsdatei", ""},
    {"VelmZip", {"{dir}/two.lines"}, 1, "enth\xC3\xA4lt mehr als eine Zeile.\n", ""},
    {"VelmRun", {"--later"}, 2, "usage: VelmRun", ""},
    // Without a display VelmRun says so at once, before it waits for a running Velm.
    {"VelmRun", {"--timeout", "0", "--wait-pid", "{pid}"}, 4, "VelmRun: Velm braucht eine Anzeige", ""},
    {"VelmRun", {}, 4, "VelmRun: Velm braucht eine Anzeige", ""},
};

QString expanded(const std::string& arg, const fs::path& dir)
{
    std::string text = arg;
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{dir}", dir.string()},
                                      std::pair<std::string, std::string>{"{pid}", std::to_string(::getpid())}})
        if (const auto at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), value);
    return QString::fromStdString(text);
}

TEST(CommandLineModes, RunWithoutADisplayAndGiveTheirExitCodes)
{
    test::TempDir dir;
    const dbs::TableLayout layout{"ONE.DBF", {{"A", 'C', 3, 0}, {"B", 'N', 6, 2}}, {}};
    ASSERT_TRUE(dbs::recreateTable(dir / "ONE.DBF", layout));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert("HOME", QString::fromStdString(dir.path().string()));
    environment.insert("LC_ALL", "C.UTF-8");
    std::ofstream(dir / "two.lines") << "/tmp/a.zip\n/tmp/b.zip\n";

    for (const ModeCase& mode : kModes) {
        QStringList args;
        std::string shown = mode.program;
        for (const std::string& arg : mode.args) {
            args << expanded(arg, dir.path());
            shown += " " + arg;
        }
        SCOPED_TRACE(shown);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QString::fromStdString(dir.path().string()));
        program.start(QString::fromStdString((programFolder() / mode.program).string()), args);
        ASSERT_TRUE(program.waitForFinished(120000));
        const std::string err = program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(program.exitCode(), mode.exitCode) << err;
        EXPECT_NE(err.find(mode.inStandardError), std::string::npos) << err;
        if (*mode.madeFile) {
            EXPECT_TRUE(fs::exists(dir / mode.madeFile)) << mode.madeFile;
        }
    }
    EXPECT_FALSE(fs::exists(dir / "GONE.XSD"));
}

}  // namespace
}  // namespace velm
