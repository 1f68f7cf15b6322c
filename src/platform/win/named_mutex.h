#pragma once
// Named single-instance guard in the manner of a Windows named mutex created initially
// owned: the first process that creates a name owns it; a later create of the same name by
// the same user reports "already exists" while the owner lives. The guard is an
// open-file-description write lock on a file named after the mutex in a private per-user
// folder, so the kernel releases it when the owning process ends in any way (also when it
// is killed), and a stale file never blocks the next start.

#include "platform/runtime/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm::win {

// The name of the program's own guard.
inline constexpr std::string_view kVelmMutexName = "ZUVADOR";

// The private per-user folder of the guard files: /tmp/velm-<uid>/guard. No environment
// variable moves it (TMPDIR, XDG_RUNTIME_DIR), so that every program of the user started
// from anywhere (the program, its restarter) finds the one guard.
std::filesystem::path defaultMutexFolder();
// The default folder, created (mode 0700) when missing. A folder that belongs to another
// user or that others may enter is refused.
rt::Result<std::filesystem::path> mutexFolder();
// The same checks for a folder the caller chose in place of the default one.
rt::Result<std::filesystem::path> mutexFolder(const std::filesystem::path& folder);

class NamedMutex {
public:
    // Creates the named guard and owns it, or reports that another process owns it. An error
    // means the guard could not be checked at all (for example an unsafe folder).
    static rt::Result<NamedMutex> createOwned(std::string_view name);
    static rt::Result<NamedMutex> createOwned(std::string_view name, const std::filesystem::path& folder);

    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    ~NamedMutex();  // releases the guard when this object owns it

    // True when another process owned the name already (ERROR_ALREADY_EXISTS).
    bool alreadyExists() const { return fd_ < 0; }
    bool owned() const { return fd_ >= 0; }

private:
    explicit NamedMutex(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace velm::win
