#pragma once
// FILEOBJECT: one byte file behind a FileSpec, with the error state of its last
// operation. No operation throws or shows a message: every recording operation leaves its
// own outcome in ERROR / ERRORCODE (the operating system's error number, 0 for success),
// so the caller reads them right after the operation it cares about.
//
// The file is opened through the run time's file gateway; the object keeps its own file
// position. It does not close the file by itself before it ends; CLOSE ends the use, and
// later operations fail and record that.

#include "platform/runtime/file_location.h"
#include "platform/runtime/os_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm::exchange {

class FILEOBJECT : public rt::FileSpec {
public:
    // Open modes in use: read an existing file; create it afresh for writing.
    static constexpr unsigned kReadMode = 0;
    static constexpr unsigned kReadWriteMode = 2;
    static constexpr unsigned kCreateMode = 4096;
    // Codes of the file service beside the operating system's numbers.
    static constexpr std::uint32_t kDiskFull = 256;
    static constexpr std::uint32_t kReadPastEnd = 257;

    enum class Handle { None, Invalid, Open };

    explicit FILEOBJECT(std::string_view fullName);
    explicit FILEOBJECT(const std::filesystem::path& nativePath);

    // Creates the file (emptying one that exists), open for reading and writing.
    Handle CREATE();
    Handle OPEN(unsigned mode = kReadMode);
    std::uint32_t CLOSE();
    std::uint32_t COMMIT();

    // Reads up to `count` bytes (the buffer's length when not given) into the buffer,
    // which keeps its length; returns the number read.
    std::size_t READ(std::string& buffer, std::optional<std::size_t> count = std::nullopt);
    std::string READSTR(std::size_t count);
    std::size_t READTEXT(std::string& buffer, std::size_t count) { return READ(buffer, count); }
    // One line up to the next line feed, without it and without a carriage return before
    // it; at most `maximum` bytes.
    std::string GETS(std::size_t maximum = kDefaultLineLength);
    std::size_t PUTS(std::string_view text) { return WRITELINE(text); }
    std::size_t WRITE(std::string_view text, std::optional<std::size_t> count = std::nullopt);
    std::size_t WRITELINE(std::string_view text, std::optional<std::size_t> count = std::nullopt);
    std::size_t WRITETEXT(std::string_view text, std::optional<std::size_t> count = std::nullopt)
    {
        return WRITE(text, count);
    }

    // Origin 0 from the start, 1 from the current position, 2 from the end.
    std::uint64_t SEEK(std::int64_t offset, int origin);
    std::uint64_t TELL() const { return position_; }
    std::uint64_t POSITION() const { return position_; }
    void REWIND() { SEEK(0, 0); }
    std::uint64_t GOTOP() { return SEEK(0, 0); }
    std::uint64_t GOBOTTOM() { return SEEK(0, 2); }

    bool eof() const;
    bool ERROR() const { return error_; }
    std::uint32_t ERRORCODE() const { return code_; }
    std::string ERRSTRING() const;
    bool EXISTS() const { return exists(); }
    Handle FILEHANDLE() const { return handle_; }
    rt::FileSpec& FILESPEC() { return *this; }
    // Lines from the start to the end (a last line without line end counts); the
    // position is left at the end. 0 without an open file.
    std::size_t LINECOUNT();

    static constexpr std::size_t kDefaultLineLength = 65536;

private:
    Handle open(unsigned mode);
    // Records the outcome of the operation just done: 0 or the OS error behind `failure`.
    std::uint32_t UPDATEERR(const rt::Status& outcome);
    rt::Status notOpen() const;

    rt::OsFile file_;
    Handle handle_ = Handle::None;
    std::uint64_t position_ = 0;
    std::uint32_t code_ = 0;
    bool error_ = false;
};

}  // namespace velm::exchange
