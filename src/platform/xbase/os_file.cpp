/*
 * Wraps one POSIX file descriptor, which a single object owns from open() or create() until
 * close() or destruction. Reads and writes carry their own offset and use no shared file position.
 * They loop until the whole range is done, since the system may transfer less than asked. Failures
 * become an rt::Error built from errno, or -1 or false where the return type has no room for one.
 * Locks belong to the open file description and end with it.
 */
#include "platform/xbase/os_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velm::xbase {
namespace {

// The error of a failed call, its kind taken from errno: a missing file is NotFound, a
// refused permission or a read-only file system ReadOnly, anything else IO.
rt::Error describe(const std::filesystem::path& path, const char* what)
{
    // Taken first, because building the message can change errno.
    const int code = errno;
    rt::ErrorKind kind = rt::ErrorKind::IO;
    if (code == ENOENT || code == ENOTDIR)
        kind = rt::ErrorKind::NotFound;
    else if (code == EACCES || code == EPERM || code == EROFS)
        kind = rt::ErrorKind::ReadOnly;
    return rt::fail(kind, std::string(what) + " \"" + path.string() + "\": " + std::strerror(code));
}

// Sets or clears one byte-range lock and retries when a signal interrupts the call, which matters
// mostly for a waiting lock. False covers both a conflicting lock and any other error. A length of
// 0 would reach to the end of the file, however far it grows.
bool setLock(int fd, int command, short type, std::uint64_t offset, std::uint64_t length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    // The kernel refuses open-file-description locks with EINVAL unless this is 0.
    fl.l_pid = 0;
    for (;;) {
        if (::fcntl(fd, command, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

}  // namespace

OsFile::~OsFile() { close(); }

OsFile::OsFile(OsFile&& other) noexcept
    : fd_(other.fd_), mode_(other.mode_), path_(std::move(other.path_))
{
    // The source gives up the descriptor, so its destructor does not close the file now owned
    // here.
    other.fd_ = -1;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept
{
    if (this != &other) {
        // The file held so far is closed first, which also ends its locks; the self-check above
        // keeps a self-move from closing its own file.
        close();
        fd_ = other.fd_;
        mode_ = other.mode_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

rt::Result<OsFile> OsFile::open(const std::filesystem::path& path, OpenMode mode)
{
    // O_CLOEXEC keeps a started program from inheriting the descriptor, which would keep the file
    // and its locks alive after close().
    const int flags = (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return describe(path, "Cannot open");
    OsFile file;
    file.fd_ = fd;
    file.mode_ = mode;
    file.path_ = path;
    return file;
}

rt::Result<OsFile> OsFile::create(const std::filesystem::path& path, bool truncate)
{
    // O_TRUNC empties the file before any lock can be taken. A caller that must first know the
    // file is free passes false, locks it and truncates afterwards.
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return describe(path, "Cannot create");
    OsFile file;
    file.fd_ = fd;
    file.mode_ = OpenMode::ReadWrite;
    file.path_ = path;
    return file;
}

std::int64_t OsFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) const
{
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // An error drops the count of bytes read so far, so the buffer may be partly filled.
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

rt::Status OsFile::writeAt(std::uint64_t offset, const void* buffer, std::size_t size)
{
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes written before the error stay in the file.
            return describe(path_, "Cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::int64_t OsFile::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

// A size beyond the current end extends the file with zero bytes.
rt::Status OsFile::truncate(std::uint64_t size)
{
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        return describe(path_, "Cannot truncate");
    return {};
}

rt::Status OsFile::sync()
{
    if (::fdatasync(fd_) != 0)
        return describe(path_, "Cannot flush");
    return {};
}

void OsFile::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second close() do nothing, such as the destructor's after an explicit one.
        fd_ = -1;
    }
}

bool OsFile::lock(std::uint64_t offset, std::uint64_t length, bool exclusive, bool wait)
{
    // An exclusive lock needs a descriptor open for writing, so on a ReadOnly file it fails and
    // gives false.
    return setLock(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, exclusive ? F_WRLCK : F_RDLCK, offset,
                   length);
}

void OsFile::unlock(std::uint64_t offset, std::uint64_t length)
{
    setLock(fd_, F_OFD_SETLK, F_UNLCK, offset, length);
}

bool OsFile::isLockedByOther(std::uint64_t offset, std::uint64_t length, bool exclusive) const
{
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0)
        return false;
    // The kernel overwrites the request with a conflicting lock, or sets only the type to F_UNLCK
    // when there is none. Locks of this same description do not conflict.
    return fl.l_type != F_UNLCK;
}

}  // namespace velm::xbase
