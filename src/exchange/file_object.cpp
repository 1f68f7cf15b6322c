/*
 * Reads and writes one file at a position the object keeps itself: each transfer passes position_
 * to the gateway and moves it by the bytes that went through, so a failed one leaves it in place.
 * Gateway calls that are recorded start with errno cleared, and UPDATEERR turns their outcome into
 * code_ and error_. The line methods build on READSTR and WRITE. Reads, writes and seeks without
 * an open file record EBADF.
 */
#include "exchange/file_object.h"

#include <cerrno>
#include <system_error>

namespace velm::exchange {
namespace {

// The operating-system number behind a failure of the file gateway. The gateway leaves it
// in errno; a failure that carries none (a refusal of the gateway itself) gets the number
// that stands for its kind.
std::uint32_t osCodeOf(const rt::Status& outcome, int savedErrno)
{
    // Checked first, since errno may hold a leftover number even after a success.
    if (outcome.ok())
        return 0;
    if (savedErrno != 0)
        return static_cast<std::uint32_t>(savedErrno);
    switch (outcome.kind()) {
    case rt::ErrorKind::NotFound: return ENOENT;
    case rt::ErrorKind::ReadOnly: return EACCES;
    case rt::ErrorKind::Locked:
    case rt::ErrorKind::InUse: return EAGAIN;
    default: return EIO;
    }
}

rt::Status statusOf(const rt::Error* error)
{
    return error ? rt::Status(*error) : rt::Status::success();
}

}  // namespace

FILEOBJECT::FILEOBJECT(std::string_view fullName) : rt::FileSpec(fullName) {}

FILEOBJECT::FILEOBJECT(const std::filesystem::path& nativePath) : rt::FileSpec(nativePath) {}

std::uint32_t FILEOBJECT::UPDATEERR(const rt::Status& outcome)
{
    const int saved = errno;
    code_ = osCodeOf(outcome, saved);
    error_ = code_ != 0;
    return code_;
}

rt::Status FILEOBJECT::notOpen() const
{
    // Makes UPDATEERR record EBADF; it would otherwise take a leftover errno or EIO.
    errno = EBADF;
    return rt::fail(rt::ErrorKind::IO, "no open file: " + fullPath());
}

FILEOBJECT::Handle FILEOBJECT::open(unsigned mode)
{
    // A file still open is given up first, so a failed reopen leaves none open.
    file_.close();
    position_ = 0;
    // A number left by an earlier call would otherwise be recorded as this failure's cause.
    errno = 0;
    const std::filesystem::path path = mode == kCreateMode ? rt::resolveForWrite(nativePath()) : nativePath();
    auto opened = mode == kCreateMode ? rt::OsFile::create(path, true)
                  : mode == kReadMode ? rt::OsFile::open(path, rt::OpenMode::ReadOnly)
                                      : rt::OsFile::open(path, rt::OpenMode::ReadWrite);
    UPDATEERR(statusOf(opened ? nullptr : &opened.failure()));
    if (!opened) {
        handle_ = Handle::Invalid;
        return handle_;
    }
    file_ = std::move(*opened);
    handle_ = Handle::Open;
    return handle_;
}

FILEOBJECT::Handle FILEOBJECT::CREATE()
{
    return open(kCreateMode);
}

FILEOBJECT::Handle FILEOBJECT::OPEN(unsigned mode)
{
    return open(mode);
}

std::uint32_t FILEOBJECT::CLOSE()
{
    if (!file_.isOpen())
        return UPDATEERR(notOpen());
    errno = 0;
    // Unsynced writes are flushed first so that their failure still reaches the caller; the file
    // is closed either way.
    const rt::Status synced = file_.unsynced() ? file_.sync() : rt::Status::success();
    const std::uint32_t code = UPDATEERR(synced);
    file_.close();
    return code;
}

std::uint32_t FILEOBJECT::COMMIT()
{
    if (!file_.isOpen())
        return UPDATEERR(notOpen());
    errno = 0;
    return UPDATEERR(file_.sync());
}

std::size_t FILEOBJECT::READ(std::string& buffer, std::optional<std::size_t> count)
{
    // Never more than the buffer holds. Only the front is overwritten: 4 bytes read into a 10-byte
    // buffer leave its last 6 as they were.
    const std::size_t wanted = std::min(count.value_or(buffer.size()), buffer.size());
    const std::string read = READSTR(wanted);
    buffer.replace(0, read.size(), read);
    return read.size();
}

std::string FILEOBJECT::READSTR(std::size_t count)
{
    if (!file_.isOpen()) {
        UPDATEERR(notOpen());
        return {};
    }
    std::string bytes(count, '\0');
    errno = 0;
    auto read = file_.readAt(position_, bytes.data(), count);
    UPDATEERR(statusOf(read ? nullptr : &read.failure()));
    if (!read)
        return {};
    bytes.resize(*read);
    position_ += *read;
    return bytes;
}

// Reads ahead in chunks of up to 4096 bytes, then sets the position back behind the line feed. A
// line longer than the maximum comes in pieces over several calls. An empty result can be an empty
// line, the end or a failed read; eof() and ERROR() help tell them apart.
std::string FILEOBJECT::GETS(std::size_t maximum)
{
    std::string line;
    constexpr std::size_t kChunk = 4096;
    while (line.size() < maximum) {
        const std::uint64_t start = position_;
        std::string chunk = READSTR(std::min(kChunk, maximum - line.size()));
        if (chunk.empty())
            break;
        const std::size_t end = chunk.find('\n');
        if (end != std::string::npos) {
            line.append(chunk, 0, end);
            // READSTR has already moved past the whole chunk: with start 100 and the line feed at
            // index 10, the next line begins at 111.
            position_ = start + end + 1;
            break;
        }
        line += chunk;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::size_t FILEOBJECT::WRITE(std::string_view text, std::optional<std::size_t> count)
{
    const std::string_view bytes = text.substr(0, std::min(count.value_or(text.size()), text.size()));
    if (!file_.isOpen()) {
        UPDATEERR(notOpen());
        return 0;
    }
    errno = 0;
    if (UPDATEERR(file_.writeAt(position_, bytes.data(), bytes.size())) != 0)
        return 0;
    position_ += bytes.size();
    return bytes.size();
}

std::size_t FILEOBJECT::WRITELINE(std::string_view text, std::optional<std::size_t> count)
{
    std::string line(text.substr(0, std::min(count.value_or(text.size()), text.size())));
    line += "\r\n";
    return WRITE(line);
}

std::uint64_t FILEOBJECT::SEEK(std::int64_t offset, int origin)
{
    if (!file_.isOpen()) {
        UPDATEERR(notOpen());
        return position_;
    }
    std::int64_t base = 0;
    if (origin == 1) {
        base = static_cast<std::int64_t>(position_);
    } else if (origin == 2) {
        errno = 0;
        auto size = file_.size();
        if (UPDATEERR(statusOf(size ? nullptr : &size.failure())) != 0)
            return position_;
        base = static_cast<std::int64_t>(*size);
    }
    // From position 10 an offset of -12 would give -2: refused, position unchanged. A target
    // beyond the end is accepted, and eof() is then true.
    if (base + offset < 0) {
        errno = EINVAL;
        UPDATEERR(rt::fail(rt::ErrorKind::Invalid, "seek before the start"));
        return position_;
    }
    UPDATEERR(rt::Status::success());
    position_ = static_cast<std::uint64_t>(base + offset);
    return position_;
}

bool FILEOBJECT::eof() const
{
    if (!file_.isOpen())
        return true;
    // A size that cannot be read counts as the end, so loops on eof() stop.
    auto size = file_.size();
    return !size || position_ >= *size;
}

std::string FILEOBJECT::ERRSTRING() const
{
    if (code_ == kDiskFull)
        return "Disk Full";
    if (code_ == kReadPastEnd)
        return "EOF was already reached when a read was tried";
    return std::system_category().message(static_cast<int>(code_));
}

std::size_t FILEOBJECT::LINECOUNT()
{
    if (handle_ != Handle::Open || !file_.isOpen())
        return 0;
    GOTOP();
    std::size_t lines = 0;
    while (!eof()) {
        (void)GETS();
        ++lines;
        // A failed read does not move the position, so eof() might never turn true.
        if (ERROR())
            break;
    }
    return lines;
}

}  // namespace velm::exchange
