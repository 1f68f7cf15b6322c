#pragma once
// A shared mapping of a small range of an open file (OsFile::mapShared): its bytes follow
// what any process writes to the file, without a system call per read. On a local file
// system every process sees one page cache, so a load from the mapping sees the latest
// write, and a store through a writable mapping is at once what every process reads from
// the file; over a network share neither holds (OsFile::onLocalFileSystem).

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
    bool writable() const { return writable_; }
    // The file range's offset of the mapping's first byte.
    std::uint64_t fileOffset() const { return fileOffset_; }

private:
    friend class OsFile;
    // Stores `size` bytes at `offset` (within the range) of a writable mapping; a four-byte
    // word at a multiple of 4 in one store, so that a reader sees it whole. False when the
    // file no longer reaches that page. Writes go through OsFile::writeMapped.
    bool store(std::size_t offset, const void* bytes, std::size_t size);

    OsMapping(void* base, std::size_t baseLength, std::uint8_t* bytes, std::size_t size, std::uint64_t fileOffset,
              bool writable)
        : base_(base), baseLength_(baseLength), bytes_(bytes), size_(size), fileOffset_(fileOffset),
          writable_(writable)
    {}
    void unmap();
    // Installs the handler that lets loadWord survive a truncated file (once a process).
    static void prepareProcess();

    void* base_ = nullptr;  // as mmap returned it (page-aligned)
    std::size_t baseLength_ = 0;
    std::uint8_t* bytes_ = nullptr;  // the range asked for, within the base
    std::size_t size_ = 0;
    std::uint64_t fileOffset_ = 0;
    bool writable_ = false;
};

}  // namespace velm::rt
