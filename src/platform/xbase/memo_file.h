#pragma once
// FoxPro FPT memo file: a 512-byte header with the next free block (big-endian) and the
// block size, then memo blocks of [type][length][data] padded to whole blocks. Text is
// kept in the table's code page; the table converts it.
//
// Allocation: a value that still fits its old blocks is rewritten in place; otherwise it
// goes to the end of the file. Blocks at the end of the file that a value no longer needs
// are given back by lowering "next free". In shared use the allocation runs under an
// exclusive lock on byte 0 and re-reads "next free" first.

#include "platform/runtime/os_file.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velm::xbase {

class MemoFile {
public:
    static constexpr std::uint32_t kDefaultBlockSize = 64;
    static constexpr std::uint32_t kHeaderSize = 512;
    static constexpr std::uint32_t kTextType = 1;

    MemoFile() = default;
    static rt::Result<MemoFile> create(const std::filesystem::path& path,
                                       std::uint32_t blockSize = kDefaultBlockSize);
    static rt::Result<MemoFile> open(const std::filesystem::path& path, rt::OpenMode mode, bool shared);

    bool isOpen() const { return file_.isOpen(); }
    std::uint32_t blockSize() const { return blockSize_; }
    const std::filesystem::path& path() const { return file_.path(); }
    // The open file was renamed to `path` (see rt::OsFile::movedTo).
    void movedTo(std::filesystem::path path) { file_.movedTo(std::move(path)); }

    // The bytes of the memo at `block` (0 = empty memo). Fails on a block outside the file
    // or a length beyond its end.
    rt::Result<std::string> read(std::uint32_t block) const;

    // Stores `data` as a memo that replaces the one at `oldBlock` (0 = none); returns the
    // block to store in the record (0 for empty data).
    rt::Result<std::uint32_t> write(std::uint32_t oldBlock, std::string_view data,
                                    std::uint32_t type = kTextType);

    // Empties the file: header only, next free right after it.
    rt::Status zap();

    // Flushes to disk.
    rt::Status sync() { return file_.sync(); }

private:
    struct BlockHead {
        std::uint32_t type = 0;
        std::uint32_t length = 0;
    };
    std::uint32_t firstDataBlock() const { return (kHeaderSize + blockSize_ - 1) / blockSize_; }
    std::uint32_t blocksFor(std::uint64_t length) const
    {
        return static_cast<std::uint32_t>((8 + length + blockSize_ - 1) / blockSize_);
    }
    rt::Result<BlockHead> readHead(std::uint32_t block) const;
    rt::Result<std::uint32_t> readNextFree() const;
    rt::Status writeNextFree(std::uint32_t nextFree);
    rt::Status writeBlock(std::uint32_t block, std::uint32_t type, std::string_view data);

    rt::OsFile file_;
    std::uint32_t blockSize_ = kDefaultBlockSize;
    std::uint32_t nextFree_ = 0;  // cached in exclusive use
    bool shared_ = false;
};

}  // namespace velm::xbase
