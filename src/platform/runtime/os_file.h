#pragma once
// An open file with positioned reads and writes, open-file-description byte-range locks
// (F_OFD_SETLK) and a whole-file flock(). Each OsFile is its own open() so that two work
// areas of one process exclude each other like two PCs, and closing one never drops
// another's locks. This class and file_system.h are the program's one gateway to the
// OS for files, locks and folders; every failure carries errno's text and a kind.
//
// sync() forces to disk only what this handle wrote since its last sync: a handle that
// only read costs no sync on close or commit (on a network share each one waits on the
// server).

#include "platform/runtime/os_mapping.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace velm::rt {

enum class OpenMode { ReadOnly, ReadWrite };

// One state of a file: which file it is (device and inode), its size and the time of its
// last change. A write, a file renamed over it or a new file under its name gives another.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

class OsFile {
public:
    OsFile() = default;
    ~OsFile();
    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // Fails with NotFound when the file is missing, ReadOnly when writing is refused.
    static Result<OsFile> open(const std::filesystem::path& path, OpenMode mode);
    // Creates (truncating an existing file only when `truncate` is true).
    static Result<OsFile> create(const std::filesystem::path& path, bool truncate);
    // Creates a file that must not exist yet (InUse when it does).
    static Result<OsFile> createNew(const std::filesystem::path& path);
    // Opens a folder, for a lock on it (lockWhole).
    static Result<OsFile> openFolder(const std::filesystem::path& path);
    // Creates a file without a name in `folder` for scratch data: it is gone once closed,
    // also when the process dies. Where the file system has no such files, a named file is
    // made and its name removed at once.
    static Result<OsFile> createScratch(const std::filesystem::path& folder);

    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    bool readOnly() const { return mode_ == OpenMode::ReadOnly; }
    // Whether this handle wrote since its last sync.
    bool unsynced() const { return unsynced_; }

    // Reads up to `size` bytes at `offset`; the number read is short at end of file.
    Result<std::size_t> readAt(std::uint64_t offset, void* buffer, std::size_t size) const;
    // Reads exactly `size` bytes; a file that ends before is Damaged.
    Status readExact(std::uint64_t offset, void* buffer, std::size_t size) const;
    // Writes all bytes at `offset`.
    Status writeAt(std::uint64_t offset, const void* buffer, std::size_t size);
    Result<std::uint64_t> size() const;
    // The state of the open file now.
    Result<FileStamp> stamp() const;
    // Whether `path` still names this open file (it may have been renamed or replaced).
    bool isNamedBy(const std::filesystem::path& path) const;
    // Records that the open file now has the name `path` (after a rename of it), so that
    // later messages and isNamedBy checks of the caller use the new name.
    void movedTo(std::filesystem::path path) { path_ = std::move(path); }
    Status truncate(std::uint64_t size);
    // fdatasync, when this handle wrote since the last sync; otherwise nothing to do.
    Status sync();
    // Asks the system to forget the file's cached pages that are on the medium already, so
    // that the next reads come from the medium (a read-back after sync()). Only a hint.
    void dropCachedPages() const;
    void close();

    // Byte-range locks on this open file description. A lock held elsewhere fails with
    // Locked; `wait` blocks until it is granted.
    Status lock(std::uint64_t offset, std::uint64_t length, bool exclusive, bool wait = false);
    void unlock(std::uint64_t offset, std::uint64_t length);
    // Whether another open file description holds a conflicting lock (for diagnostics).
    Result<bool> isLockedByOther(std::uint64_t offset, std::uint64_t length, bool exclusive) const;

    // A shared mapping of `length` bytes at `offset` (which must lie within the file: a
    // file cut shorter under a mapping makes its reads fault), read-only or, on a file open
    // for writing, `writable`.
    Result<OsMapping> mapShared(std::uint64_t offset, std::size_t length, bool writable = false) const;
    // Writes all bytes at file offset `offset` through a writable mapping of this file that
    // covers them: no system call, and on a local file system every process reads them
    // from the file at once (like writeAt; sync() forces them to disk).
    Status writeMapped(OsMapping& view, std::uint64_t offset, const void* buffer, std::size_t size);
    // Whether the file lies on a local file system (one page cache for every process),
    // judged by the file system's type against a list of local types. Network shares
    // (NFS, SMB), FUSE and any type not on the list are not local; so is a failed question.
    bool onLocalFileSystem() const;

    // The whole-file flock() that other engines use for share modes. Without `wait` a
    // lock held elsewhere fails with InUse.
    Status lockWhole(bool exclusive, bool wait = false);
    void unlockWhole();

private:
    static Result<OsFile> openAs(const std::filesystem::path& path, int flags, OpenMode mode,
                                 const char* what);

    int fd_ = -1;
    OpenMode mode_ = OpenMode::ReadOnly;
    bool unsynced_ = false;
    std::filesystem::path path_;
};

}  // namespace velm::rt
