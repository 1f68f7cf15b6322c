/*
 * Wraps Linux file calls in a move-only handle that owns one descriptor. The functions that open
 * or create a file meet in openAs, which gets the descriptor from openDescriptor and fills the
 * handle. Opening, reading, writing, resizing, mapping and taking a lock first ask faults::check
 * and return its failure before the system is called. writeAt, writeMapped and truncate set
 * unsynced_ once they succeed, and sync clears it after a successful fdatasync. Locks come in two
 * kinds, byte ranges through fcntl and the whole file through flock, and both belong to the open
 * file description rather than to the process.
 */
#include "platform/runtime/os_file.h"

#include "platform/runtime/os_error.h"
#include "platform/runtime/os_faults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>

namespace velm::rt {
namespace {

// A `length` of 0 means from `offset` to the end of the file, however far it grows later. The type
// is written `struct flock` because flock() is also a function.
struct flock lockRange(short type, std::uint64_t offset, std::uint64_t length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    // The F_OFD_ commands refuse a record with EINVAL unless l_pid is 0.
    fl.l_pid = 0;
    return fl;
}

// fcntl with a lock record, repeated when a signal interrupts it; errno on failure.
int setLock(int fd, int command, short type, std::uint64_t offset, std::uint64_t length)
{
    struct flock fl = lockRange(type, offset, length);
    for (;;) {
        if (::fcntl(fd, command, &fl) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// POSIX lets fcntl report a lock held elsewhere as EAGAIN or as EACCES, so both count as a
// conflict.
bool isConflict(int error)
{
    return error == EAGAIN || error == EACCES || error == EWOULDBLOCK;
}

// File system types (statfs f_type) whose files all processes of this machine see through
// one page cache. Network and user-space file systems are left out on purpose: their
// clients may serve a cached page another machine has since changed.
constexpr unsigned long kLocalFileSystems[] = {
    0xEF53,      // ext2, ext3, ext4
    0x58465342,  // xfs
    0x9123683E,  // btrfs
    0x01021994,  // tmpfs
    0x858458F6,  // ramfs
    0xF2F52010,  // f2fs
    0x794C7630,  // overlayfs
    0x2FC12FC1,  // zfs
    0x3153464A,  // jfs
    0x52654973,  // reiserfs
};

Result<int> openDescriptor(const std::filesystem::path& path, int flags, const char* what)
{
    if (auto injected = faults::check(FileOp::Open, path))
        return *injected;
    // O_RDONLY is 0, not a bit that can be tested, so the access mode is masked out and compared.
    // Opens that can write pass two fault checks, read-only ones and folders just the first.
    if ((flags & O_ACCMODE) != O_RDONLY)
        if (auto injected = faults::check(FileOp::OpenForWrite, path))
            return *injected;
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, and with it
    // locks that would then outlive close(). The umask narrows 0666.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return osError(what, path, errno);
    return fd;
}

}  // namespace

OsFile::~OsFile()
{
    close();
}

OsFile::OsFile(OsFile&& other) noexcept
    : fd_(other.fd_), mode_(other.mode_), unsynced_(other.unsynced_), path_(std::move(other.path_))
{
    // With fd_ at -1 the destructor of the moved-from handle closes nothing. Two owners would
    // close the same number twice, the second time perhaps after it was given to another file.
    other.fd_ = -1;
    other.unsynced_ = false;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept
{
    if (this != &other) {
        // The file held so far is closed first, which gives up its locks too. Without the
        // self-check this would close the very descriptor being moved.
        close();
        fd_ = other.fd_;
        mode_ = other.mode_;
        unsynced_ = other.unsynced_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.unsynced_ = false;
    }
    return *this;
}

Result<OsFile> OsFile::openAs(const std::filesystem::path& path, int flags, OpenMode mode, const char* what)
{
    auto fd = openDescriptor(path, flags, what);
    if (!fd)
        return fd.failure();
    OsFile file;
    file.fd_ = *fd;
    file.mode_ = mode;
    // A created file is not on disk until synced.
    file.unsynced_ = (flags & O_CREAT) != 0;
    file.path_ = path;
    return file;
}

Result<OsFile> OsFile::open(const std::filesystem::path& path, OpenMode mode)
{
    // The literal is split because the escape \xD6 would otherwise swallow the following "ff" as
    // further hex digits.
    return openAs(path, mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR, mode, "\xD6""ffnen");
}

Result<OsFile> OsFile::create(const std::filesystem::path& path, bool truncate)
{
    return openAs(path, O_RDWR | O_CREAT | (truncate ? O_TRUNC : 0), OpenMode::ReadWrite, "Anlegen");
}

Result<OsFile> OsFile::createNew(const std::filesystem::path& path)
{
    return openAs(path, O_RDWR | O_CREAT | O_EXCL, OpenMode::ReadWrite, "Anlegen");
}

Result<OsFile> OsFile::openFolder(const std::filesystem::path& path)
{
    return openAs(path, O_RDONLY | O_DIRECTORY, OpenMode::ReadOnly, "\xD6""ffnen des Ordners");
}

Result<OsFile> OsFile::createScratch(const std::filesystem::path& folder)
{
    // O_TMPFILE is given the folder, so path_ of an unnamed file is that folder and messages name
    // it. O_EXCL here means the file cannot be linked to a name later. Any failure, not just a
    // missing feature, leads to the named attempt below, whose result is then the one returned.
    if (auto unnamed = openAs(folder, O_RDWR | O_TMPFILE | O_EXCL, OpenMode::ReadWrite, "Anlegen einer Datei in"))
        return unnamed;
    // No unnamed files on this file system: a named one whose name goes at once.
    static std::atomic<unsigned> scratchNumber{0};
    for (int attempt = 0;; ++attempt) {
        // The process id keeps processes apart and the shared counter the threads of this one:
        // process 4711 starts with velm-4711-0.tmp.
        const auto path = folder / ("velm-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(scratchNumber.fetch_add(1)) + ".tmp");
        auto named = createNew(path);
        // A name left by an earlier process with the same id gives InUse, and the next number is
        // tried. After 100 repeats the failure is returned.
        if (!named && named.is(ErrorKind::InUse) && attempt < 100)
            continue;
        // The data stays usable through the descriptor after the unlink; the system frees it when
        // the file is closed.
        if (named && ::unlink(path.c_str()) != 0)
            return osError("L\xF6schen der Hilfsdatei", path, errno);
        return named;
    }
}

bool OsFile::isNamedBy(const std::filesystem::path& path) const
{
    struct stat opened {};
    struct stat named {};
    if (fd_ < 0 || ::fstat(fd_, &opened) != 0 || ::stat(path.c_str(), &named) != 0)
        return false;
    // Inode numbers are unique only within one file system, so the device must match as well.
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

Result<std::size_t> OsFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) const
{
    if (auto injected = faults::check(FileOp::Read, path_))
        return *injected;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // pread may deliver fewer bytes than asked for before the end of the file, so only 0 ends
        // the loop early. It leaves the descriptor's file position alone.
        const ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return osError("Lesen", path_, errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

Status OsFile::readExact(std::uint64_t offset, void* buffer, std::size_t size) const
{
    auto read = readAt(offset, buffer, size);
    if (!read)
        return read.failure();
    // Reading 512 bytes at 4096 from a file of 4200 bytes yields 104: the message says that it
    // ends at byte 4200, before byte 4608.
    if (*read != size)
        return fail(ErrorKind::Damaged, "Lesen von \"" + path_.string() + "\" nicht m\xF6glich: die Datei endet bei Byte " +
                                            std::to_string(offset + *read) + ", vor Byte " +
                                            std::to_string(offset + size));
    return {};
}

Status OsFile::writeAt(std::uint64_t offset, const void* buffer, std::size_t size)
{
    if (auto injected = faults::check(FileOp::Write, path_))
        return *injected;
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // A short write is no error: if 4096 of 8192 bytes are taken, the next turn continues at
        // `offset` + 4096.
        const ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return osError("Schreiben", path_, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    unsynced_ = true;
    faults::noteWritten(path_);
    return {};
}

Result<std::uint64_t> OsFile::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return osError("Lesen der Gr\xF6\xDF""e", path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

Result<FileStamp> OsFile::stamp() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return osError("Lesen der Dateiangaben", path_, errno);
    // The time becomes one number of nanoseconds: 2 s and 5 ns give 2000000005.
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

Status OsFile::truncate(std::uint64_t size)
{
    if (auto injected = faults::check(FileOp::Truncate, path_))
        return *injected;
    // A `size` beyond the present end lengthens the file, and the added bytes read as zeros.
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        return osError("K\xFCrzen", path_, errno);
    unsynced_ = true;
    faults::noteWritten(path_);
    return {};
}

Status OsFile::sync()
{
    if (!unsynced_)
        return {};
    if (auto injected = faults::check(FileOp::Sync, path_))
        return *injected;
    // fdatasync also writes a changed file size, without which appended data could not be read
    // back. On failure unsynced_ stays set, so a later sync() asks the system again.
    if (::fdatasync(fd_) != 0)
        return osError("Sichern auf den Datentr\xE4ger", path_, errno);
    unsynced_ = false;
    faults::noteSynced(path_);
    return {};
}

void OsFile::dropCachedPages() const
{
    if (fd_ >= 0)
        (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
}

void OsFile::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    unsynced_ = false;
}

// An exclusive lock needs a descriptor open for writing; otherwise fcntl gives EBADF, reported as
// an OS error and not as Locked. Locking a range this handle already holds changes the lock's kind
// instead of conflicting.
Status OsFile::lock(std::uint64_t offset, std::uint64_t length, bool exclusive, bool wait)
{
    if (auto injected = faults::check(FileOp::Lock, path_))
        return *injected;
    const int error =
        setLock(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, exclusive ? F_WRLCK : F_RDLCK, offset, length);
    if (error == 0)
        return {};
    if (isConflict(error))
        return fail(ErrorKind::Locked, "\"" + path_.string() + "\" ist von einem anderen Benutzer gesperrt");
    return osError("Sperren", path_, error);
}

void OsFile::unlock(std::uint64_t offset, std::uint64_t length)
{
    (void)setLock(fd_, F_OFD_SETLK, F_UNLCK, offset, length);
}

Result<bool> OsFile::isLockedByOther(std::uint64_t offset, std::uint64_t length, bool exclusive) const
{
    // The system overwrites this record with a lock that stands in the way, or sets just its type
    // to F_UNLCK when there is none. Asking for a shared lock therefore finds only exclusive ones.
    struct flock fl = lockRange(exclusive ? F_WRLCK : F_RDLCK, offset, length);
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0)
        return osError("Pr\xFC""fen der Sperren", path_, errno);
    return fl.l_type != F_UNLCK;
}

Result<OsMapping> OsFile::mapShared(std::uint64_t offset, std::size_t length, bool writable) const
{
    if (auto injected = faults::check(FileOp::Map, path_))
        return *injected;
    if (writable && mode_ == OpenMode::ReadOnly)
        return fail(ErrorKind::ReadOnly, "\"" + path_.string() + "\" ist nur zum Lesen ge\xF6""ffnet");
    const auto pageSize = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // mmap accepts only page-aligned file offsets. With pages of 4096, offset 5000 and length 100
    // map 1004 bytes from 4096, and the caller's range begins 904 bytes into them.
    const std::uint64_t start = offset / pageSize * pageSize;
    const std::size_t baseLength = static_cast<std::size_t>(offset - start) + length;
    // The SIGBUS handler must stand before a mapping exists whose pages could fault.
    OsMapping::prepareProcess();
    void* base = ::mmap(nullptr, baseLength, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_,
                        static_cast<off_t>(start));
    if (base == MAP_FAILED)
        return osError("Einblenden", path_, errno);
    return OsMapping(base, baseLength, static_cast<std::uint8_t*>(base) + (offset - start), length, offset,
                     writable);
}

Status OsFile::writeMapped(OsMapping& view, std::uint64_t offset, const void* buffer, std::size_t size)
{
    if (auto injected = faults::check(FileOp::Write, path_))
        return *injected;
    // The test against fileOffset() comes before the subtraction, which would wrap around for a
    // smaller offset. In a view of 100 bytes from 5000, a write at 5090 may have 10 bytes (90 + 10
    // = 100) but not 11.
    if (!view.writable() || offset < view.fileOffset() || offset - view.fileOffset() + size > view.size())
        return fail(ErrorKind::Invalid, "\"" + path_.string() + "\": der Schreibvorgang liegt au\xDF" "erhalb des abgebildeten Bereichs");
    if (!view.store(static_cast<std::size_t>(offset - view.fileOffset()), buffer, size))
        return fail(ErrorKind::IO, "Schreiben von \"" + path_.string() + "\" nicht m\xF6glich: die Datei wurde gek\xFCrzt");
    unsynced_ = true;
    faults::noteWritten(path_);
    return {};
}

bool OsFile::onLocalFileSystem() const
{
    if (faults::check(FileOp::QueryFileSystem, path_))
        return false;
    struct statfs info {};
    if (::fstatfs(fd_, &info) != 0)
        return false;
    // Where f_type is a signed 32-bit value, a type such as 0x9123683E is widened with its sign;
    // keeping the low 32 bits makes it match the list.
    const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
    return std::find(std::begin(kLocalFileSystems), std::end(kLocalFileSystems), type) !=
           std::end(kLocalFileSystems);
}

Status OsFile::lockWhole(bool exclusive, bool wait)
{
    if (auto injected = faults::check(FileOp::Lock, path_))
        return *injected;
    for (;;) {
        // Calling this again on the same handle converts its lock. flock does not do that in one
        // step, so another holder can get in between.
        if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB)) == 0)
            return {};
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return fail(ErrorKind::InUse, "\"" + path_.string() + "\" wird von einem anderen Programm benutzt");
        return osError("Sperren", path_, errno);
    }
}

void OsFile::unlockWhole()
{
    while (::flock(fd_, LOCK_UN) != 0 && errno == EINTR) {}
}

}  // namespace velm::rt
