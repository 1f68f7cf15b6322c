/*
 * Starts other programs with posix_spawn, waits for them by polling and ends them with signals;
 * two small helpers answer where the executable lies and whether a display is named. A start
 * builds the signal, group and descriptor settings in two short-lived wrapper objects and hands
 * back only a process id. That id is the sole link between the calls: nothing is stored here, and
 * the kernel keeps the exit status until a wait collects it. Stopping a program relies on the same
 * wait, so a program already collected has no status left to give.
 */
#include "platform/win/process.h"

#include <QtGlobal>

#include "platform/runtime/os_error.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace velm::win {

bool displayAvailable()
{
    // A variable that is set but empty counts as missing, as in DISPLAY="".
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    return false;
}
namespace {

// posix_spawn attributes that give the child default signal handling and an empty mask.
class SpawnAttributes {
public:
    // Blocked and ignored signals survive an exec, so without this a program could inherit a
    // blocked SIGTERM and never react to stopProgram's first request.
    explicit SpawnAttributes(ProcessGroup group)
    {
        ::posix_spawnattr_init(&attr_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attr_, &none);
        ::posix_spawnattr_setsigdefault(&attr_, &all);
        // The setters only store values; posix_spawn applies just those named in these flags.
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (group == ProcessGroup::Own) {
            ::posix_spawnattr_setpgroup(&attr_, 0);  // the child leads a new group
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        ::posix_spawnattr_setflags(&attr_, flags);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

// Collects what the child does with its descriptors before the program runs, in the order added:
// standard error is opened as descriptor 2 first, so closing everything from 3 upwards leaves it
// open.
class SpawnFileActions {
public:
    explicit SpawnFileActions(const std::filesystem::path& errorFile)
    {
        ::posix_spawn_file_actions_init(&actions_);
        if (!errorFile.empty())
            keep(::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, errorFile.c_str(),
                                                    O_WRONLY | O_CREAT | O_TRUNC, 0600));
        // Files opened without close-on-exec (and their locks) must not live on in the child.
        keep(::posix_spawn_file_actions_addclosefrom_np(&actions_, 3));
    }
    // The first action that could not be set up (an error number), 0 when all are: the
    // program must not start without them.
    ~SpawnFileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    const posix_spawn_file_actions_t* get() const { return &actions_; }
    int error() const { return error_; }

private:
    // Keeps the first failure; a later success, which passes 0, does not wipe it out.
    void keep(int error)
    {
        if (error_ == 0)
            error_ = error;
    }

    posix_spawn_file_actions_t actions_;
    int error_ = 0;
};

}  // namespace

rt::Result<ProcessId> startProgram(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments, ProcessGroup group,
                                   const std::filesystem::path& errorFile)
{
    if (!program.is_absolute())
        return rt::fail(rt::ErrorKind::Invalid,
                        "Das Programm \"" + program.string() + "\" ist nicht mit seinem vollen Pfad angegeben");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec) || ::access(program.c_str(), X_OK) != 0)
        return rt::fail(rt::ErrorKind::NotFound, "Das Programm \"" + program.string() +
                                                     "\" ist nicht vorhanden oder kann nicht ausgef\xFChrt werden");

    // argv points into these strings, so args must be complete before the first pointer is taken
    // and must outlive the spawn. Arguments {"a", "b"} give program, "a", "b", nullptr.
    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(program.string());
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    SpawnAttributes attributes(group);
    SpawnFileActions actions(errorFile);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, so both sources of failure
    // fit one variable.
    const int error = actions.error() != 0 ? actions.error()
                                           : ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(),
                                                           argv.data(), environ);
    if (error != 0)
        return rt::fail(rt::ErrorKind::IO, "Das Programm \"" + program.string() +
                                               "\" kann nicht gestartet werden: " + rt::systemErrorText(error));
    return static_cast<ProcessId>(pid);
}

// A collected status is gone: a second call for the same process returns nothing, just as a
// timeout does. An end by SIGKILL (9) gives 137.
std::optional<int> waitForProgram(ProcessId process, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(process, &status, WNOHANG);
        if (result == process) {
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            if (WIFSIGNALED(status))
                return 128 + WTERMSIG(status);
        } else if (result < 0 && errno != EINTR) {
            return std::nullopt;  // not our child, or already waited for
        }
        // Checked after waitpid, so a timeout of 0 still looks once. An interrupted call also
        // lands here and is retried.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void stopProgram(ProcessId process)
{
    // To kill, 0 means the caller's own group and negative numbers mean groups, or for -1 every
    // process it may signal.
    if (process <= 0)
        return;
    // A program that leads its own group is signalled with its whole group, so that what
    // it started ends with it instead of holding its files and pipes.
    const pid_t target = ::getpgid(process) == process ? -process : process;
    ::kill(target, SIGTERM);
    // Tests for the presence of a code, so exit code 0 counts as ended. The target had to be
    // chosen earlier, because getpgid finds no process once it is collected.
    if (waitForProgram(process, std::chrono::seconds(2))) {
        if (target < 0)
            ::kill(target, SIGKILL);  // members that ignored the request
        return;
    }
    ::kill(target, SIGKILL);
    (void)waitForProgram(process, std::chrono::seconds(2));
}

std::filesystem::path executableFolder()
{
    std::error_code ec;
    // If the link cannot be read, the current folder stands in.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : self.parent_path();
}

}  // namespace velm::win
