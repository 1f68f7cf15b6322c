#pragma once
// An open file with positioned reads and writes and open-file-description byte-range
// locks (F_OFD_SETLK). Each OsFile is its own open() so that two work areas of one process
// exclude each other like two PCs, and closing one never drops another's locks.

#include "platform/runtime/result.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace velm::xbase {

enum class OpenMode { ReadOnly, ReadWrite };

class OsFile {
public:
    OsFile() = default;
    ~OsFile();
    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    static rt::Result<OsFile> open(const std::filesystem::path& path, OpenMode mode);
    // Creates (truncating an existing file only when `truncate` is true).
    static rt::Result<OsFile> create(const std::filesystem::path& path, bool truncate);

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    bool readOnly() const { return mode_ == OpenMode::ReadOnly; }

    // Reads up to `size` bytes at `offset`; returns the number read (short at end of file)
    // or -1 on an error.
    std::int64_t readAt(std::uint64_t offset, void* buffer, std::size_t size) const;
    // Writes all bytes at `offset`.
    rt::Status writeAt(std::uint64_t offset, const void* buffer, std::size_t size);
    std::int64_t size() const;  // -1 on error
    rt::Status truncate(std::uint64_t size);
    rt::Status sync();          // fdatasync
    void close();

    // Byte-range locks on this open file description. `wait` blocks until granted.
    bool lock(std::uint64_t offset, std::uint64_t length, bool exclusive, bool wait = false);
    void unlock(std::uint64_t offset, std::uint64_t length);
    // Whether another open file description holds a conflicting lock (for diagnostics).
    bool isLockedByOther(std::uint64_t offset, std::uint64_t length, bool exclusive) const;

private:
    int fd_ = -1;
    OpenMode mode_ = OpenMode::ReadOnly;
    std::filesystem::path path_;
};

}  // namespace velm::xbase
