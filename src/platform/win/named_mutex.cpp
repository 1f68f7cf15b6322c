/*
 * A named mutex is a write lock on a file in a private folder, and the lock lasts as long as the
 * descriptor held by NamedMutex stays open. createOwned does not wait: it gives an owning object,
 * an object without a descriptor when the lock is held elsewhere, or an error.
 */
#include "platform/win/named_mutex.h"

#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

namespace velm::win {
namespace {

namespace fs = std::filesystem;

// Separators are replaced so that the name stays a single file in the folder, "a\b" giving
// "a_b.lock"; a zero byte would cut the path short in open().
std::string lockFileName(std::string_view name)
{
    std::string file(name);
    for (char& c : file) {
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    }
    return file + ".lock";
}

}  // namespace

rt::Result<fs::path> mutexFolder(const fs::path& folder)
{
    if (auto status = rt::ensurePrivateFolder(folder); !status)
        return status.failure();
    return folder;
}

fs::path defaultMutexFolder()
{
    return fs::path("/tmp") / ("velm-" + std::to_string(::geteuid())) / "guard";
}

rt::Result<fs::path> mutexFolder()
{
    const fs::path folder = defaultMutexFolder();
    // The parent is ensured first, so both levels are checked as private folders and not just the
    // inner one.
    if (auto status = rt::ensurePrivateFolder(folder.parent_path()); !status)
        return status.failure();
    if (auto status = rt::ensurePrivateFolder(folder); !status)
        return status.failure();
    return folder;
}

rt::Result<NamedMutex> NamedMutex::createOwned(std::string_view name)
{
    auto folder = mutexFolder();
    if (!folder)
        return folder.failure();
    return createOwned(name, *folder);
}

rt::Result<NamedMutex> NamedMutex::createOwned(std::string_view name, const fs::path& folder)
{
    if (name.empty())
        return rt::fail(rt::ErrorKind::Invalid, "Eine benannte Sperre braucht einen Namen");
    const fs::path file = folder / lockFileName(name);
    // O_CLOEXEC keeps started programs from inheriting the descriptor and with it the lock;
    // O_NOFOLLOW refuses a symbolic link in place of the file.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return rt::osError("\xD6" "ffnen der Sperrdatei", file, errno);
    // The empty braces also zero l_pid, which F_OFD_SETLK requires.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // the whole file
    int result;
    // The lock belongs to this open file description, so a second createOwned in the same process
    // conflicts too. Only an interrupted call is repeated.
    while ((result = ::fcntl(fd, F_OFD_SETLK, &fl)) != 0 && errno == EINTR) {}
    if (result == 0)
        return NamedMutex(fd);
    // Saved first because close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    // A lock held elsewhere is a successful result without ownership, so callers must look at the
    // object as well as the result.
    if (error == EAGAIN || error == EACCES)
        return NamedMutex(-1);
    return rt::osError("Sperren der Sperrdatei", file, error);
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept : fd_(other.fd_)
{
    // With the descriptor left in both objects, the first destructor would release the lock and
    // the second would close a number that may already be reused.
    other.fd_ = -1;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept
{
    // Moving onto itself would otherwise close the descriptor and lose the lock.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

NamedMutex::~NamedMutex()
{
    // Closing releases the lock; the file stays on disk for the next owner.
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace velm::win
