/*
 * Starts small shell scripts through startProgram and checks what reaches them and what comes
 * back: arguments, exit code, open descriptors, error output and process group. The scripts report
 * by writing into files of the fixture's folder, which the test reads once waitForProgram has
 * returned, or polls for while the program still runs. Refused starts are checked by error kind
 * and message. The last tests cover a wait that times out and the stopping of a whole process
 * group.
 */
#include "platform/win/process.h"

#include "support/child_process.h"
#include "support/temp_folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <string>

namespace velm::win {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, which the group test below
// uses to poll for a file not yet written.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProcessTest : public ::testing::Test {
protected:
    test::TempDir dir;

    fs::path script(const std::string& name, const std::string& body, bool executable = true)
    {
        const fs::path path = dir / name;
        // The stream is a temporary, closed at the end of this statement. Were it still open for
        // writing, starting the script could fail with "text file busy".
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }
};

TEST_F(ProcessTest, PassesArgumentsVerbatimWithoutAShell)
{
    const fs::path program = script(
        "echoargs", "out=$1; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out\"\nexit 7\n");
    const fs::path out = dir / "args.txt";
    // Each argument after the output path is one a shell would alter if it were unquoted: split at
    // the blank, run as a command, expanded to file names or, for the empty one, dropped.
    const std::vector<std::string> args = {
        out.string(), "two words", "$(touch " + (dir / "pwned").string() + ")", "; rm -rf /", "*", ""};
    auto pid = startProgram(program, args);
    ASSERT_TRUE(pid.ok()) << pid.error();
    EXPECT_EQ(waitForProgram(*pid, test::kPatience), 7);
    // The script ends each argument with a line feed, so the empty last argument shows as the
    // second of the two closing line feeds.
    EXPECT_EQ(readFile(out), "two words\n$(touch " + (dir / "pwned").string() + ")\n; rm -rf /\n*\n\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

// The refusal names the program and says why, in German.
TEST_F(ProcessTest, RefusesWhatCannotBeStarted)
{
    const fs::path plain = script("plain", "exit 0\n", false);
    const fs::path runnable = script("runnable", "exit 0\n");
    // The message is searched for anywhere in the error, so a case may give just a fragment and
    // leave open the system's own reason that follows it.
    struct Case {
        const char* what;
        fs::path program;
        fs::path errorFile;
        rt::ErrorKind kind;
        std::string message;
    } cases[] = {
        {"relative path", fs::path("VelmRun"), {}, rt::ErrorKind::Invalid,
         "Das Programm \"VelmRun\" ist nicht mit seinem vollen Pfad angegeben"},
        {"missing file", dir / "missing", {}, rt::ErrorKind::NotFound,
         "Das Programm \"" + (dir / "missing").string() +
             "\" ist nicht vorhanden oder kann nicht ausgef\xFChrt werden"},
        {"not executable", plain, {}, rt::ErrorKind::NotFound, "kann nicht ausgef\xFChrt werden"},
        {"a folder", dir.path(), {}, rt::ErrorKind::NotFound, "kann nicht ausgef\xFChrt werden"},
        {"an error file in a folder that is not there", runnable, dir / "gone" / "program.err",
         rt::ErrorKind::IO, "Das Programm \"" + runnable.string() + "\" kann nicht gestartet werden: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pid = startProgram(c.program, {}, ProcessGroup::Caller, c.errorFile);
        ASSERT_FALSE(pid.ok());
        EXPECT_TRUE(pid.is(c.kind)) << pid.error();
        EXPECT_NE(pid.error().find(c.message), std::string::npos) << pid.error();
    }
}

TEST_F(ProcessTest, StartedProgramInheritsNoOpenFiles)
{
    // A descriptor opened without close-on-exec, as a table file might be: its locks must
    // not live on in the started program.
    const int fd = ::open((dir / "table.dbf").c_str(), O_RDWR | O_CREAT, 0644);
    // Descriptors 0 to 2 are the standard streams, which a started program has anyway; a lower
    // number would make the script report a leak.
    ASSERT_GE(fd, 3);
    const fs::path out = dir / "fd.txt";
    const fs::path program = script("checkfd", "if [ -e /proc/$$/fd/" + std::to_string(fd) +
                                                   " ]; then echo leaked; else echo clean; fi > \"$1\"\n");
    // The descriptor stays open in this process until the start is done; closed any earlier, it
    // could not leak and the test would prove nothing.
    auto pid = startProgram(program, {out.string()});
    ::close(fd);
    ASSERT_TRUE(pid.ok()) << pid.error();
    EXPECT_EQ(waitForProgram(*pid, test::kPatience), 0);
    EXPECT_EQ(readFile(out), "clean\n");
}

// The error output goes into the file given, made anew; the standard output does not.
TEST_F(ProcessTest, ErrorOutputGoesIntoTheFileGiven)
{
    const fs::path errors = dir / "program.err";
    // The old text is longer than the new, so appending to the file or overwriting it without
    // truncation would leave a visible rest.
    std::ofstream(errors) << "left from an earlier run, longer than what follows\n";
    const fs::path program = script("complains", "echo written >&1\necho \"VelmZip: kaputt\" >&2\nexit 1\n");
    auto pid = startProgram(program, {}, ProcessGroup::Own, errors);
    ASSERT_TRUE(pid.ok()) << pid.error();
    EXPECT_EQ(waitForProgram(*pid, test::kPatience), 1);
    EXPECT_EQ(readFile(errors), "VelmZip: kaputt\n");
}

TEST_F(ProcessTest, WaitGivesUpAfterItsTimeout)
{
    // exec: the sleep is the started process itself, so killing it leaves no child behind
    // holding the test runner's output pipe.
    auto pid = startProgram(script("sleeper", "exec sleep 5\n"));
    ASSERT_TRUE(pid.ok());
    EXPECT_FALSE(waitForProgram(*pid, std::chrono::milliseconds(50)).has_value());
    ::kill(*pid, SIGKILL);
    // The wait that timed out must have left the program uncollected, or this one could not fetch
    // its status: 128 + 9 = 137.
    EXPECT_EQ(waitForProgram(*pid, test::kPatience), 128 + SIGKILL);
}

// A program started in a group of its own (the packer) is stopped together with what it
// started itself; otherwise its children would live on holding its files and pipes.
TEST_F(ProcessTest, StoppingAProgramInItsOwnGroupEndsWhatItStarted)
{
    const fs::path childFile = dir / "child.pid";
    // The script writes the number of its background sleep into the file, then waits, so both
    // processes are alive when the group is stopped.
    auto pid = startProgram(script("starter", "sleep 30 &\necho $! > \"$1\"\nwait\n"), {childFile.string()},
                            ProcessGroup::Own);
    ASSERT_TRUE(pid.ok()) << pid.error();
    // A process group bears the number of its leader, so equality shows that the program leads its
    // own group.
    EXPECT_EQ(::getpgid(*pid), *pid);
    // Waits up to 1000 times 5 ms, about five seconds, for the script to write the number.
    for (int i = 0; i < 1000 && readFile(childFile).empty(); ++i)
        ::usleep(5000);
    const pid_t child = std::stoi(readFile(childFile));

    stopProgram(*pid);
    bool childGone = false;
    for (int i = 0; i < 400 && !childGone; ++i) {
        // Signal 0 delivers nothing and only tests whether the process exists. A killed process
        // still counts until its new parent has collected it, hence up to 400 tries 5 ms apart,
        // about two seconds.
        childGone = ::kill(child, 0) != 0;
        if (!childGone)
            ::usleep(5000);
    }
    EXPECT_TRUE(childGone);
}

}  // namespace
}  // namespace velm::win
