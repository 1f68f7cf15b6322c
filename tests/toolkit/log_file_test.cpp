/*
 * Checks where the log file is placed, when an old log becomes a backup, how error records are
 * laid out line by line, and which version a module reports. The fixture points the program folder
 * and the registry at temporary folders, so each test knows the expected paths. Constructing the
 * log object already picks the name and opens the file; the tests then write messages and read the
 * file back as bytes while the object may still be open.
 */
#include "toolkit/log_file.h"

#include "toolkit/registry.h"

#include "support/temp_folders.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>

namespace velm::toolkit {
namespace {

namespace fs = std::filesystem;

std::string readLogFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits at CR LF and drops the line ends: "a\r\nb\r\n" gives a and b, with start ending at 6, the
// size of the text. A last line without CR LF would leave start short of the end and fail the
// check. Empty text gives no lines and passes.
std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

// The log tests run with the program folder and the registry in temporary folders; the
// program file is this test program's name in the program folder.
class LogFileTest : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        // The base class comes first, because the next line already uses root().
        IsolatedFolders::SetUp();
        setRegistryFolder(root() / "registry");
    }
    void TearDown() override
    {
        // The registry folder is set through a free function and would outlast the fixture, so it
        // is reset before the base class tears down.
        setRegistryFolder({});
        IsolatedFolders::TearDown();
    }
    std::string programFile() const { return EXEPATH(true); }
    // EXEPATH(true) includes the folder and EXEPATH(false) is the bare program name, so the folder
    // is added here.
    std::string programLog() const { return (programFolder() / (EXEPATH(false) + ".log")).string(); }
};

TEST_F(LogFileTest, NamesTheLogAfterTheProgramOrTheGivenFile)
{
    EXPECT_EQ(fs::path(programFile()).parent_path(), programFolder());
    EXPECT_EQ(FILEFOLDER(programFile()), programFolder().string() + "/");

    const fs::path logs = root() / "logs";
    fs::create_directory(logs);
    // Only the last extension is replaced, so run.old.txt becomes run.old.log, and a name without
    // one gets .log added. A name without a folder lands in the program folder.
    struct Case {
        std::string given;
        std::string expected;
    } cases[] = {
        {"", programLog()},                                                  // the program has no extension
        {"trace.txt", (programFolder() / "trace.log").string()},             // beside the program
        {(logs / "run.old.txt").string(), (logs / "run.old.log").string()},  // path kept
        {(logs / "plain").string(), (logs / "plain.log").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        LOGFILE log(c.given);
        EXPECT_EQ(log.FNAME(), c.expected);
        EXPECT_TRUE(log.LOG2FILE());
        // No message has been written yet, so the constructor alone creates the file.
        EXPECT_TRUE(fs::exists(c.expected));
        // This stays the program folder even when the log itself lies in another one.
        EXPECT_EQ(log.SERVERPATH(), programFolder().string() + "/");
    }

    LOGFILE unreachable("C:\\Prog\\trace.txt");  // a Windows folder that does not exist here
    EXPECT_EQ(unreachable.FNAME(), "C:\\Prog\\trace.log");
    // The folder is split off at the backslash, although the host system treats that as an
    // ordinary character in a file name.
    EXPECT_EQ(unreachable.LOGPATH(), "C:\\Prog");
    EXPECT_FALSE(unreachable.LOG2FILE());
    EXPECT_FALSE(unreachable.DEBUGMSG(""));  // nothing for the debugger output
    // With no log file open, a message that is not empty still counts as delivered, because it
    // goes to the debugger output.
    EXPECT_TRUE(unreachable.DEBUGMSG("an das Debug-Fenster"));
}

TEST_F(LogFileTest, NewLogKeepsTheOldOneAsBackup)
{
    {
        LOGFILE log;
        ASSERT_TRUE(log.DEBUGMSG("first run"));
        EXPECT_TRUE(log.DEBUGMSG("second line"));
        // The log is still open here, so each message must reach the file at once and not only
        // when the object is destroyed.
        EXPECT_EQ(readLogFile(programLog()), "first run\r\nsecond line\r\n");
    }
    const fs::path backup = programFolder() / (EXEPATH(false) + ".bak");
    {
        // The false as third argument starts a new log: the old content moves to the .bak file and
        // the log is empty. The default, used above and at the end of this test, appends.
        LOGFILE log({}, false, false);
        EXPECT_EQ(log.BACKUPNAME(), backup.string());
        EXPECT_EQ(readLogFile(backup), "first run\r\nsecond line\r\n");
        EXPECT_EQ(readLogFile(programLog()), "");
        log.DEBUGMSG("third run");
    }
    LOGFILE again({}, false, false);  // a second new start overwrites the backup
    EXPECT_EQ(readLogFile(backup), "third run\r\n");
    LOGFILE appended;
    appended.DEBUGMSG("appended");
    // The new start before it left the log empty, so the appended line stands alone.
    EXPECT_EQ(readLogFile(programLog()), "appended\r\n");
}

TEST_F(LogFileTest, WebServerLogFolderFromTheMachineRegistry)
{
    // True as second argument asks for the web server's log folder. The registry holds no entry
    // yet, so the log falls back to the program folder.
    LOGFILE withoutServer({}, true);
    EXPECT_EQ(withoutServer.FNAME(), programLog());  // beside the program, not in the root folder

    const fs::path systemRoot = root() / "WINDOWS";
    fs::create_directories(systemRoot / "LogFiles");
    fs::create_directories(root() / "registry");
    std::ofstream(root() / "registry" / "HKEY_LOCAL_MACHINE.reg")
        << "VELM-REGISTRY 1\nK\tSYSTEM\\\\CurrentControlSet\\\\Services\\\\W3SVC\\\\Parameters\n"
           "S\tLogFileDirectory\t%systemroot%\\\\LogFiles\n";
    const char* saved = std::getenv("SystemRoot");
    ::setenv("SystemRoot", systemRoot.c_str(), 1);
    // The variable is found although the registry text writes it in lower case, and the doubled
    // backslash in the registry file stands for a single one.
    EXPECT_EQ(WEBLOGFOLDER(), systemRoot.string() + "\\LogFiles");
    // Built while SystemRoot still points into the temporary folder, since the folder is worked
    // out in the constructor.
    LOGFILE log("trace.txt", true);
    if (saved)
        ::setenv("SystemRoot", saved, 1);
    else
        ::unsetenv("SystemRoot");

    // The name keeps the backslash from the registry, yet the file must appear in the real
    // LogFiles folder, so opening it has to translate the separator.
    EXPECT_EQ(log.FNAME(), systemRoot.string() + "\\LogFiles/trace.log");
    EXPECT_TRUE(log.LOG2FILE());
    EXPECT_TRUE(fs::exists(systemRoot / "LogFiles" / "trace.log"));
}

TEST_F(LogFileTest, DumpsErrorRecords)
{
    LOGFILE log;
    ErrorRecord error;
    error.SubSystem = "DBFCDX";
    error.SubCode = 1012;
    error.GenCode = 21;
    error.ArgType = 3;
    error.ArgNum = 2;
    error.Severity = 2;
    error.CanRetry = true;
    error.Description = "Open error";
    error.FileName = "C:\\DATA\\APRSTAMM.DBF";
    // Three calls separated by CR LF, which the dump must spread over three lines of its own.
    error.Stack = "APP:START (12)\r\nCHECKTABLES (40)\r\nOPEN (7)";
    log.DUMPERROR(error);

    // The same record is used again, so every field not changed here keeps its value from the
    // first dump.
    error.Stack.reset();
    error.SubCode = 5333;
    error.OsCode = 0xC0000005;
    error.FuncPtr = 0x1A2B;
    log.DUMPERROR(error);

    const auto lines = crlfLines(readLogFile(programLog()));
    ASSERT_EQ(lines.size(), 63u);
    EXPECT_EQ(lines[0], "***********************ERROR********************************");
    EXPECT_EQ(lines[3], " ");
    EXPECT_EQ(lines[6], "SubSystem       :DBFCDX");
    EXPECT_EQ(lines[7], "SubCode         :1012");
    EXPECT_EQ(lines[9], "Stack           :'APP:START (12)'");
    // Further stack lines carry 16 blanks in place of the label, so their colons stand under the
    // first one.
    EXPECT_EQ(lines[10], "                :'CHECKTABLES (40)'");
    EXPECT_EQ(lines[11], "                :'OPEN (7)'");
    EXPECT_EQ(lines[12], "OsCode          :0");
    // The type code 3 is written as a word, not as a number.
    EXPECT_EQ(lines[13], "ArgType         :STRING");
    EXPECT_EQ(lines[15], "ArgNum          :2");
    EXPECT_EQ(lines[17], "Severity        :2");
    EXPECT_EQ(lines[19], "CanRetry        :.T.");
    EXPECT_EQ(lines[22], "Description     :Open error");
    EXPECT_EQ(lines[32], "--------------------");

    // The second record: no stack line, the exception lines in hexadecimal.
    EXPECT_EQ(lines[33], lines[0]);
    EXPECT_EQ(lines[42], "ExceptionCode   :C0000005");
    // The 3 is the value ArgType still holds from the first record, here as eight hexadecimal
    // digits.
    EXPECT_EQ(lines[43], "ExceptionFlags  :00000003");
    EXPECT_EQ(lines[44], "ExceptionAddress:00001A2B");
    EXPECT_EQ(lines[45], "ParamNumber     :2");
    EXPECT_EQ(lines[46], "ExceptionInfo   :00000000");
}

TEST_F(LogFileTest, ModuleVersions)
{
    WINDLLVERSION missing("NOSUCH.DLL");
    EXPECT_EQ(missing.DLL(), "NOSUCH.DLL");
    EXPECT_FALSE(missing.ISWINNT());
    // A module that cannot be found keeps its name but reports version zero, without an error.
    EXPECT_EQ(missing.MAJORVERSION, 0u);

    WINDLLVERSION own(EXEPATH(false));
    EXPECT_TRUE(own.ISWINNT());
    EXPECT_EQ(own.MAJORVERSION, 2u);
    EXPECT_EQ(own.MINORVERSION, 253u);

    // The language module answers only while it is loaded.
    WINDLLVERSION language("LANGDUNAP.DLL");
    EXPECT_EQ(language.MAJORVERSION, 0u);
    // Without this variable, or without the module in its folder, the loaded case is skipped and
    // the test still passes.
    const char* bin = std::getenv("VELM_TEST_BIN");
    const fs::path module = fs::path(bin ? bin : "") / "LangDunap.so";
    if (bin != nullptr && fs::exists(module)) {
        void* handle = ::dlopen(module.c_str(), RTLD_NOW);
        ASSERT_NE(handle, nullptr);
        // The version is looked up when the name is given, so it must be given again after
        // loading. The .DLL name in capitals also has to match the loaded LangDunap.so.
        language.DLL("LANGDUNAP.DLL");
        EXPECT_EQ(language.MINORVERSION, 253u);
        ::dlclose(handle);
    }
}

}  // namespace
}  // namespace velm::toolkit
