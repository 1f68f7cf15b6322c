// The data-folder change with the real programs: Velm changes its folder and ends, the real
// VelmRun waits for it and starts Velm again, and the new instance comes up on the new
// folder. Every process runs in a process group of its own that the test kills and reaps
// at its end, whatever happened; the test process adopts the orphans of that group
// (VelmRun outlives the Velm that started it, the new Velm outlives VelmRun).

#include "data/abzeichentyp.h"
#include "data/data_host.h"
#include "platform/runtime/codepage.h"
#include "platform/win/named_mutex.h"
#include "platform/win/profile.h"
#include "shell/check_tables.h"
#include "shell/data_folder_change.h"
#include "support/child_process.h"
#include "support/temp_folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace velm::start {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using velm::test::kPatience;

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int occurrences(const std::string& text, std::string_view part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The processes of one test: the first is started as the leader of a new process group,
// which everything it starts joins. The destructor kills the whole group and reaps it.
class ProcessGroup {
public:
    ProcessGroup() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~ProcessGroup()
    {
        // A group with members left is still this test's: its number cannot be reused.
        if (!finished()) {
            ::kill(-group_, SIGKILL);
            const auto deadline = Clock::now() + kPatience;
            while (!finished() && Clock::now() < deadline) {
                reapEnded();
                std::this_thread::sleep_for(1ms);
            }
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    ProcessGroup(const ProcessGroup&) = delete;
    ProcessGroup& operator=(const ProcessGroup&) = delete;

    // Starts the leader with these environment entries added to (or replacing) the test's
    // own; its standard output and error go to `output`.
    pid_t start(const fs::path& program, const std::map<std::string, std::string>& settings,
                const fs::path& output)
    {
        std::vector<std::string> entries;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (!settings.count(text.substr(0, text.find('='))))
                entries.push_back(text);
        }
        for (const auto& [name, value] : settings)
            entries.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};

        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        ::posix_spawnattr_setpgroup(&attributes, 0);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int error = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp.data());
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
        if (error != 0)
            return -1;
        group_ = pid;
        return pid;
    }

    // Waits until the process has ended without reaping it: while it is not reaped it
    // still counts as running for VelmRun, which waits for it.
    bool waitUntilEnded(pid_t pid, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid)
                return true;
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(2ms);
        }
    }

    // The exit code of a member (128 + signal when a signal ended it), reaping every member
    // that ends meanwhile; nothing when it still runs at the timeout.
    std::optional<int> exitCode(pid_t pid, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            reapEnded();
            if (auto found = exitCodes_.find(pid); found != exitCodes_.end())
                return found->second;
            if (Clock::now() >= deadline)
                return std::nullopt;
            std::this_thread::sleep_for(2ms);
        }
    }

    struct Member {
        pid_t pid;
        fs::path program;  // empty once it has ended
    };
    // The running members and the programs they run.
    std::vector<Member> members() const
    {
        std::vector<Member> found;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string stat = fileText(entry.path() / "stat");
            const auto end = stat.rfind(')');
            if (end == std::string::npos)
                continue;
            std::istringstream fields(stat.substr(end + 1));
            std::string state;
            pid_t parent = 0, group = 0;
            fields >> state >> parent >> group;
            if (group != group_)
                continue;
            std::error_code ignored;
            found.push_back({std::stoi(name), fs::read_symlink(entry.path() / "exe", ignored)});
        }
        return found;
    }

    // Waits for a member that runs `program`; its id, or nothing at the timeout.
    std::optional<pid_t> waitForMember(const fs::path& program, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            for (const Member& member : members())
                if (member.program == program)
                    return member.pid;
            if (Clock::now() >= deadline)
                return std::nullopt;
            reapEnded();
            std::this_thread::sleep_for(2ms);
        }
    }

    // True when no member is left, not even one that has ended and is not reaped.
    bool finished() const { return group_ <= 0 || (::kill(-group_, 0) != 0 && errno == ESRCH); }

    // Reaps the members that have ended; then waits a moment for the group to empty.
    bool finishes(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            reapEnded();
            if (finished())
                return true;
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(2ms);
        }
    }

private:
    void reapEnded()
    {
        for (;;) {
            int status = 0;
            const pid_t pid = ::waitpid(-group_, &status, WNOHANG);
            if (pid <= 0)
                return;
            exitCodes_[pid] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }

    pid_t group_ = -1;
    std::map<pid_t, int> exitCodes_;
};

// The names, sizes, times and contents of the files of a folder.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto time = entry.last_write_time().time_since_epoch().count();
        files[entry.path().filename().string()] = std::to_string(time) + "|" + fileText(entry.path());
    }
    return files;
}

std::set<std::string> upperCaseNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        names.insert(name);
    }
    return names;
}

// Makes a folder refuse new files while the object lives: its permission bits, and for
// the super-user, whom they do not stop, the file system's immutable flag.
class UnwritableFolder {
public:
    explicit UnwritableFolder(fs::path folder) : folder_(std::move(folder))
    {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        if (!refusesFiles())
            immutable_ = setImmutable(true);
    }
    ~UnwritableFolder()
    {
        if (immutable_)
            setImmutable(false);
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool refusesFiles() const
    {
        const fs::path probe = folder_ / "probe";
        const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (descriptor < 0)
            return true;
        ::close(descriptor);
        ::unlink(probe.c_str());
        return false;
    }

private:
    bool setImmutable(bool on)
    {
        const int descriptor = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(descriptor);
        return done;
    }

    fs::path folder_;
    bool immutable_ = false;
};

// A program folder with (links to) the test builds of Velm and VelmRun, the default data folder
// beside it, a second data folder that holds only the badge-type table, and private
// scratch, guard and home folders.
class DataFolderRestart : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        const char* bin = std::getenv("VELM_TEST_PROGRAMS");
        if (!bin || !*bin)
            GTEST_SKIP() << "VELM_TEST_PROGRAMS is not set";
        for (const char* name : {"Velm", "VelmRun"}) {
            const fs::path built = fs::path(bin) / name;
            ASSERT_TRUE(fs::exists(built)) << built;
            std::error_code linkError;
            fs::create_hard_link(built, programFolder() / name, linkError);
            if (linkError)
                fs::copy_file(built, programFolder() / name);
        }
        for (const fs::path& folder : {guardFolder(), root() / "tmp", root() / "home", newFolder()})
            fs::create_directories(folder);
        fs::permissions(guardFolder(), fs::perms::owner_all, fs::perm_options::replace);

        // The badge-type table marks a folder as one of the program's data folders.
        data::FixedDataHost host(newFolder());
        data::ABZEICHENTYP badgeTypes(host);
        ASSERT_TRUE(badgeTypes.isOpen());
        badgeTypes.CLOSE();
    }

    // A name that must reach the settings file and the next start whole: blanks, quotes, "&",
    // ";", an umlaut and a leading "-".
    fs::path newFolder() const { return root() / "-Neu; Fr \"1\" & (x) M\xC3\xBCller"; }
    // The same folder as the program's text (Windows-1252).
    std::string newFolderText() const { return rt::fromUtf8(newFolder().string()); }
    fs::path guardFolder() const { return root() / "guard"; }
    fs::path boxLog() const { return root() / "boxes.txt"; }
    fs::path output() const { return root() / "output.txt"; }
    fs::path velm() const { return programFolder() / "Velm"; }
    fs::path restarter() const { return programFolder() / "VelmRun"; }

    std::string dataFilesEntry() const
    {
        return win::readProfileValue("Datei", "DataFiles", programFolder() / "Velm.ini").value_or("");
    }

    // Starts Velm with the change to `folder` driven by the test switch; it closes itself
    // when the change does not end it.
    pid_t startChange(ProcessGroup& processes, const fs::path& folder)
    {
        return processes.start(velm(),
                               {{"QT_QPA_PLATFORM", "offscreen"},
                                {"HOME", (root() / "home").string()},
                                {"TMPDIR", (root() / "tmp").string()},
                                {"VELM_GUARD_DIR", guardFolder().string()},
                                {"VELM_TEST_PROGRAM_FOLDER", programFolder().string()},
                                {"VELM_TEST_BOX_LOG", boxLog().string()},
                                {"VELM_TEST_CLOSE_AFTER_START", "1"},
                                {"VELM_TEST_CHANGE_DATA_FOLDER", rt::fromUtf8(folder.string())}},
                               output());
    }

    bool guardFree() const
    {
        auto guard = win::NamedMutex::createOwned(win::kVelmMutexName, guardFolder());
        return guard.ok() && guard->owned();
    }

    std::string diagnostics() const
    {
        return "\nboxes:\n" + fileText(boxLog()) + "\noutput:\n" + fileText(output());
    }
};

TEST_F(DataFolderRestart, VelmEndsAndVelmRunStartsItAgainOnTheNewFolder)
{
    ProcessGroup processes;
    const pid_t first = startChange(processes, newFolder());
    ASSERT_GT(first, 0);

    // The change ends the first instance after it has started VelmRun.
    ASSERT_TRUE(processes.waitUntilEnded(first, kPatience)) << "Velm did not end" << diagnostics();
    const auto restarterProcess = processes.waitForMember(restarter(), 0ms);
    ASSERT_TRUE(restarterProcess.has_value()) << "VelmRun is not running" << diagnostics();
    EXPECT_TRUE(guardFree());
    EXPECT_EQ(dataFilesEntry(), newFolderText());
    const auto oldFolder = snapshot(dataFolder());
    EXPECT_TRUE(oldFolder.count("S000000001APR.DBF")) << "the first start made the old folder ready";
    EXPECT_EQ(processes.exitCode(first, 0ms), 0);

    // VelmRun starts the Velm of its own folder, which comes up on the new folder and closes.
    const auto second = processes.waitForMember(velm(), kPatience);
    ASSERT_TRUE(second.has_value()) << "VelmRun started no Velm" << diagnostics();
    EXPECT_EQ(processes.exitCode(*second, kPatience), 0) << diagnostics();
    EXPECT_EQ(processes.exitCode(*restarterProcess, kPatience), 0) << diagnostics();
    EXPECT_TRUE(processes.finishes(kPatience)) << "a process is left running";

    EXPECT_EQ(dataFilesEntry(), newFolderText());
    EXPECT_EQ(upperCaseNames(newFolder()), upperCaseNames(dataFolder()));
    EXPECT_EQ(snapshot(dataFolder()), oldFolder);
    const std::string boxes = fileText(boxLog());
    EXPECT_EQ(occurrences(boxes, std::string(shell::kChangedText) + newFolderText()), 1) << boxes;
    EXPECT_EQ(occurrences(boxes, shell::kRestartText), 1) << boxes;
    EXPECT_EQ(occurrences(boxes, shell::kSampleEventText), 2) << "one sample event in each folder\n" << boxes;
}

TEST_F(DataFolderRestart, VelmRunWithoutVelmReportsAndEnds)
{
    ProcessGroup processes;
    const pid_t first = startChange(processes, newFolder());
    ASSERT_GT(first, 0);
    ASSERT_TRUE(processes.waitUntilEnded(first, kPatience)) << "Velm did not end" << diagnostics();
    const auto restarterProcess = processes.waitForMember(restarter(), 0ms);
    ASSERT_TRUE(restarterProcess.has_value()) << "VelmRun is not running" << diagnostics();

    // The program disappears before VelmRun gets to start it.
    fs::remove(velm());
    EXPECT_EQ(processes.exitCode(first, 0ms), 0);
    EXPECT_EQ(processes.exitCode(*restarterProcess, kPatience), 3) << diagnostics();
    EXPECT_TRUE(processes.finishes(1s)) << "something was started after all";

    const std::string output = fileText(this->output());
    EXPECT_EQ(occurrences(output, "VelmRun: "), 1) << output;
    // In German, as UTF-8 on the console.
    EXPECT_NE(output.find(velm().string() + "\" ist nicht vorhanden oder kann nicht ausgef\xC3\xBChrt werden"),
              std::string::npos)
        << output;
    // The entry stays changed: the stop box told the user to start Velm by hand.
    EXPECT_EQ(dataFilesEntry(), newFolderText());
    EXPECT_EQ(upperCaseNames(newFolder()), (std::set<std::string>{"ABZTYP.CDX", "ABZTYP.DBF"}));
}

TEST_F(DataFolderRestart, AFolderVelmCannotWriteToIsRefused)
{
    UnwritableFolder locked(newFolder());
    if (!locked.refusesFiles())
        GTEST_SKIP() << "this system lets the test write to any folder";
    ProcessGroup processes;
    const pid_t first = startChange(processes, newFolder());
    ASSERT_GT(first, 0);

    // Refused, the program goes on (and then closes, as the test asks) without VelmRun.
    ASSERT_TRUE(processes.waitUntilEnded(first, kPatience)) << "Velm did not end" << diagnostics();
    EXPECT_EQ(processes.members().size(), 1u) << "VelmRun was started";
    EXPECT_EQ(processes.exitCode(first, 0ms), 0) << diagnostics();
    const std::string boxes = fileText(boxLog());
    EXPECT_EQ(occurrences(boxes, shell::kFolderNotWritableText), 1) << boxes;
    EXPECT_EQ(occurrences(boxes, shell::kChangeQuestionCaption), 0) << boxes;
    EXPECT_EQ(occurrences(boxes, shell::kChangedText), 0) << boxes;
    EXPECT_EQ(dataFilesEntry(), dataFolder().string());
}

}  // namespace
}  // namespace velm::start
