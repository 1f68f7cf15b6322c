#pragma once
// Real processes for the sharing tests: a child running a function, and one-way signals
// between parent and child over pipes.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <functional>

namespace velm::test {

// How long a test waits for another process's event (a signal, a lock it sees) before it
// fails. A passing test never waits this long: the waits end at the event, and the
// patience only bounds a failing test on a machine as loaded as a test run makes it.
inline constexpr int kPatienceMs = 120000;
inline constexpr std::chrono::milliseconds kPatience{kPatienceMs};

// Runs `body` in a child process; the child's exit code is its result (0 = fine).
inline pid_t spawn(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        code = body();
        ::_exit(code);
    }
    return pid;
}

// The child's exit code, or 128 + the signal that ended it.
inline int waitFor(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A pipe used as a one-way signal; made before fork, so both processes share it.
class Signal {
public:
    Signal() { (void)::pipe(fds_); }
    ~Signal()
    {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void send() const
    {
        const char byte = 1;
        (void)::write(fds_[1], &byte, 1);
    }
    // Waits for one send(); false after `timeoutMs` without one.
    bool wait(int timeoutMs = kPatienceMs) const
    {
        pollfd fd{fds_[0], POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) != 1)
            return false;
        char byte = 0;
        return ::read(fds_[0], &byte, 1) == 1;
    }

private:
    int fds_[2] = {-1, -1};
};

}  // namespace velm::test
