#pragma once
// A read-only shared mapping of a small range of an open file (OsFile::mapShared): its
// bytes follow what any process writes to the file, without a system call per read. On a
// local file system every process sees one page cache, so a load from the mapping sees
// the latest write; over a network share it may not (OsFile::onLocalFileSystem).

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velm::rt {

class OsMapping {
public:
    OsMapping() = default;
    ~OsMapping();
    OsMapping(OsMapping&& other) noexcept;
    OsMapping& operator=(OsMapping&& other) noexcept;
    OsMapping(const OsMapping&) = delete;
    OsMapping& operator=(const OsMapping&) = delete;

    bool valid() const { return bytes_ != nullptr; }
    std::size_t size() const { return size_; }
    // The four bytes at `offset` (a multiple of 4 within the range) in one load, as they
    // lie in the file: another process's write of them is seen whole or not at all.
    // Nothing when the file no longer reaches that page (another program cut it short):
    // the load would otherwise end the process with SIGBUS.
    std::optional<std::uint32_t> loadWord(std::size_t offset) const;

private:
    friend class OsFile;
    OsMapping(void* base, std::size_t baseLength, const std::uint8_t* bytes, std::size_t size)
        : base_(base), baseLength_(baseLength), bytes_(bytes), size_(size)
    {}
    void unmap();
    // Installs the handler that lets loadWord survive a truncated file (once a process).
    static void prepareProcess();

    void* base_ = nullptr;  // as mmap returned it (page-aligned)
    std::size_t baseLength_ = 0;
    const std::uint8_t* bytes_ = nullptr;  // the range asked for, within the base
    std::size_t size_ = 0;
};

}  // namespace velm::rt
