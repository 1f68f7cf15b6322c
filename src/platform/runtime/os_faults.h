#pragma once
// The test hook of the OS gateway (os_file.h, file_system.h): a test installs a
// FaultInjector for a scope and may make any file, lock or folder operation fail, or
// watch writes and syncs to undo what a crash would lose. The program never installs
// one; without an injector every call goes straight to the OS. There is no switch from
// outside: only code can install an injector.

#include "platform/runtime/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace velm::rt {

enum class FileOp {
    Open,  // open or create a file
    // open a file for writing, asked after Open (a read-only file or share refuses this
    // one alone)
    OpenForWrite,
    Read,
    Write,
    Truncate,
    Sync,  // fdatasync of a file that was written
    Lock,  // byte-range lock or flock()
    Rename,
    Remove,
    MakeFolder,
    SyncFolder,       // fsync of a folder after a rename
    Map,              // a shared mapping of a file range
    QueryFileSystem,  // the type of a file's file system (an error: not local)
};

class FaultInjector {
public:
    virtual ~FaultInjector() = default;
    // Called before the operation; an error returned makes it fail with that error,
    // without touching the file.
    virtual std::optional<Error> before(FileOp op, const std::filesystem::path& path) = 0;
    // Called after a write or truncate succeeded, and after a sync succeeded.
    virtual void written(const std::filesystem::path&) {}
    virtual void synced(const std::filesystem::path&) {}
};

// Installs an injector for the lifetime of the guard (one at a time, not nested).
class ScopedFaultInjector {
public:
    explicit ScopedFaultInjector(FaultInjector& injector);
    ~ScopedFaultInjector();
    ScopedFaultInjector(const ScopedFaultInjector&) = delete;
    ScopedFaultInjector& operator=(const ScopedFaultInjector&) = delete;
};

namespace faults {
// The installed injector, or null (the gateway's files only).
FaultInjector* current();
// The injected error for `op` on `path`, if any.
std::optional<Error> check(FileOp op, const std::filesystem::path& path);
void noteWritten(const std::filesystem::path& path);
void noteSynced(const std::filesystem::path& path);
}  // namespace faults

}  // namespace velm::rt
