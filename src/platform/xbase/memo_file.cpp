/*
 * Turns the block numbers kept in table records into texts of any length, and back. Block offsets
 * depend on the block size, so creating or opening the file settles that first. A read checks a
 * memo's head against the file size before it fetches the data. A write takes the allocation lock,
 * learns the next free block, chooses between the old place and the end, writes the data and only
 * then moves the next free number. The number it returns replaces the old one in the caller's
 * record.
 */
#include "platform/xbase/memo_file.h"

#include "platform/runtime/byte_order.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace velm::xbase {
namespace {

// The allocation lock on byte 0, held for one allocation in shared use.
class AllocationLock {
public:
    // Makes up to 5000 tries with a 1 ms sleep after each failure, so it gives up after five
    // seconds or more. The caller has to ask ok() before it allocates. When not active it takes no
    // lock and ok() is true.
    AllocationLock(rt::OsFile& file, bool active) : file_(file), active_(active)
    {
        if (!active_)
            return;
        for (int attempt = 0; attempt < 5000; ++attempt) {
            if (file_.lock(0, 1, true).ok()) {
                held_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~AllocationLock()
    {
        // Runs on each return path of the allocation, failures included, so no early return leaves
        // byte 0 locked.
        if (held_)
            file_.unlock(0, 1);
    }
    bool ok() const { return !active_ || held_; }

private:
    rt::OsFile& file_;
    bool active_;
    bool held_ = false;
};

}  // namespace

rt::Result<MemoFile> MemoFile::create(const std::filesystem::path& path, std::uint32_t blockSize)
{
    auto file = rt::OsFile::create(path, true);
    if (!file)
        return file.failure();
    MemoFile memo;
    memo.file_ = std::move(file.value());
    memo.blockSize_ = blockSize;
    if (auto status = memo.zap(); !status)
        return status.failure();
    return memo;
}

rt::Result<MemoFile> MemoFile::open(const std::filesystem::path& path, rt::OpenMode mode, bool shared)
{
    auto file = rt::OsFile::open(path, mode);
    if (!file)
        return file.failure();
    MemoFile memo;
    memo.file_ = std::move(file.value());
    memo.shared_ = shared;
    unsigned char header[8];
    if (auto read = memo.file_.readExact(0, header, 8); !read)
        return rt::failAs(read.failure(), "Memodatei \"" + path.string() + "\" ist zu kurz");
    std::uint32_t blockSize = rt::getBe16(header + 6);
    if (blockSize == 0) {
        // Some writers store the size as a u32 at offset 4.
        blockSize = rt::getBe32(header + 4) & 0xFFFF;
    }
    if (blockSize == 0)
        return rt::fail(rt::ErrorKind::Damaged, "Memodatei \"" + path.string() + "\" hat die Blockgr\xF6\xDF" "e 0");
    memo.blockSize_ = blockSize;
    // Counts only in exclusive use; with other writers it can be out of date at once, and
    // readNextFree() goes to the file instead.
    memo.nextFree_ = rt::getBe32(header);
    return memo;
}

// Needs blockSize_ set. With 64-byte blocks the header fills blocks 0 to 7, so next free is 8 and
// the file becomes 512 bytes; with 1000-byte blocks next free is 1 and the file is extended to
// 1000 bytes.
rt::Status MemoFile::zap()
{
    std::vector<unsigned char> header(kHeaderSize, 0);
    nextFree_ = firstDataBlock();
    rt::putBe32(header.data(), nextFree_);
    rt::putBe16(header.data() + 6, static_cast<std::uint16_t>(blockSize_));
    if (auto status = file_.writeAt(0, header.data(), header.size()); !status)
        return status;
    return file_.truncate(static_cast<std::uint64_t>(nextFree_) * blockSize_);
}

// In shared use the answer holds only while the caller has the allocation lock.
rt::Result<std::uint32_t> MemoFile::readNextFree() const
{
    if (!shared_)
        return nextFree_;
    unsigned char bytes[4];
    if (auto read = file_.readExact(0, bytes, 4); !read)
        return rt::failAs(read.failure(), "Memodatei \"" + path().string() + "\": der Kopf kann nicht gelesen werden");
    return rt::getBe32(bytes);
}

rt::Status MemoFile::writeNextFree(std::uint32_t nextFree)
{
    unsigned char bytes[4];
    rt::putBe32(bytes, nextFree);
    nextFree_ = nextFree;
    return file_.writeAt(0, bytes, 4);
}

// Reads the 8 bytes before a memo's data and proves that head and data lie inside the file. The
// sums are 64-bit, so a damaged block number or length cannot wrap around and pass.
rt::Result<MemoFile::BlockHead> MemoFile::readHead(std::uint32_t block) const
{
    const std::string where = "Memodatei \"" + path().string() + "\": ";
    if (block < firstDataBlock())
        return rt::fail(rt::ErrorKind::Damaged, where + "ein Memo liegt im Kopf der Datei");
    const std::uint64_t offset = static_cast<std::uint64_t>(block) * blockSize_;
    const auto size = file_.size();
    if (!size)
        return size.failure();
    const std::uint64_t fileSize = *size;
    unsigned char bytes[8];
    if (offset + 8 > fileSize || !file_.readExact(offset, bytes, 8))
        return rt::fail(rt::ErrorKind::Damaged, where + "ein Memo liegt hinter dem Ende der Datei");
    BlockHead head{rt::getBe32(bytes), rt::getBe32(bytes + 4)};
    // Bounds the length before read() allocates a string of that size.
    if (offset + 8 + head.length > fileSize)
        return rt::fail(rt::ErrorKind::Damaged, where + "ein Memo ist l\xE4nger als die Datei");
    return head;
}

rt::Result<std::string> MemoFile::read(std::uint32_t block) const
{
    if (block == 0)
        return std::string();
    auto head = readHead(block);
    if (!head)
        return head.failure();
    std::string data(head->length, '\0');
    const std::uint64_t offset = static_cast<std::uint64_t>(block) * blockSize_ + 8;
    if (auto read = file_.readExact(offset, data.data(), data.size()); !read)
        return rt::failAs(read.failure(), "Memodatei \"" + path().string() + "\": Lesefehler");
    return data;
}

// Writes whole blocks, the rest filled with zeros: 100 bytes plus the 8-byte head need two 64-byte
// blocks, leaving 20 zero bytes. The file therefore reaches to the end of the last block, which
// the next free check in write() relies on.
rt::Status MemoFile::writeBlock(std::uint32_t block, std::uint32_t type, std::string_view data)
{
    const std::uint32_t blocks = blocksFor(data.size());
    std::vector<unsigned char> bytes(static_cast<std::size_t>(blocks) * blockSize_, 0);
    rt::putBe32(bytes.data(), type);
    rt::putBe32(bytes.data() + 4, static_cast<std::uint32_t>(data.size()));
    std::memcpy(bytes.data() + 8, data.data(), data.size());
    return file_.writeAt(static_cast<std::uint64_t>(block) * blockSize_, bytes.data(), bytes.size());
}

rt::Result<std::uint32_t> MemoFile::write(std::uint32_t oldBlock, std::string_view data, std::uint32_t type)
{
    // Keeps the data and its 8-byte head below 2 GB, so the length fits its 32-bit field.
    if (data.size() > 0x7FFFFFF0u)
        return rt::fail("Der Memotext ist zu lang");
    AllocationLock lock(file_, shared_);
    if (!lock.ok())
        return rt::fail(rt::ErrorKind::Locked,
                        "Memodatei \"" + path().string() + "\" ist von einem anderen Benutzer gesperrt");
    auto nextFreeRead = readNextFree();
    if (!nextFreeRead)
        return nextFreeRead.failure();
    const std::uint32_t nextFree = *nextFreeRead;
    // New memos go to "next free", which lies at the end of the used blocks: beyond the
    // end of the file it is damage (writing there would grow the file by as much).
    const auto fileSize = file_.size();
    if (!fileSize)
        return fileSize.failure();
    // Rounded up, so that a file whose last block is cut short still counts that block: 1000 bytes
    // at 64 per block give 16.
    const std::uint64_t fileBlocks = (std::uint64_t{*fileSize} + blockSize_ - 1) / blockSize_;
    if (nextFree > fileBlocks)
        return rt::fail(rt::ErrorKind::Damaged,
                        "Memodatei \"" + path().string() +
                            "\" ist besch\xE4" "digt: ihr n\xE4" "chster freier Block liegt hinter dem Ende der Datei");

    // The blocks of the old value, when it is readable; a damaged pointer is just dropped.
    std::uint32_t oldBlocks = 0;
    if (oldBlock != 0) {
        if (auto head = readHead(oldBlock))
            oldBlocks = blocksFor(head->length);
        else
            oldBlock = 0;
    }
    // First block after the old memo. If it lies past next free, a later memo could be placed over
    // this one, so the write stops before it changes anything.
    const std::uint64_t oldEnd = std::uint64_t{oldBlock} + oldBlocks;
    if (oldBlock != 0 && oldEnd > nextFree)
        return rt::fail(rt::ErrorKind::Damaged,
                        "Memodatei \"" + path().string() +
                            "\" ist besch\xE4" "digt: ein Memo reicht \xFC" "ber ihren n\xE4" "chsten freien Block");
    const bool oldAtTail = oldBlock != 0 && oldEnd == nextFree;

    if (data.empty()) {
        // Only blocks at the tail can be given back; elsewhere the old blocks stay unused, as
        // there is no list of free ones.
        if (oldAtTail) {
            if (auto status = writeNextFree(oldBlock); !status)
                return status.failure();
            (void)file_.truncate(static_cast<std::uint64_t>(oldBlock) * blockSize_);
        }
        return std::uint32_t{0};
    }

    const std::uint32_t newBlocks = blocksFor(data.size());
    std::uint32_t target;
    // Example with 64-byte blocks: an old memo of 100 bytes at block 8 has two blocks, and the new
    // text of 200 bytes needs four. With next free at 10 the memo is at the tail, stays at 8 and
    // next free becomes 12. With next free at 20 it moves to 20 and next free becomes 24.
    if (oldBlock != 0 && (newBlocks <= oldBlocks || oldAtTail)) {
        target = oldBlock;  // in place; at the tail it may also grow or shrink
    } else {
        // A next free number that points into the header must not let a memo overwrite it.
        target = std::max(nextFree, firstDataBlock());
    }
    if (std::uint64_t{target} + newBlocks > 0xFFFFFFFFu)
        return rt::fail(rt::ErrorKind::Invalid, "Memodatei \"" + path().string() + "\" ist voll");
    // The data goes out before the header counts its blocks; if this fails, next free still has
    // its old value.
    if (auto status = writeBlock(target, type, data); !status)
        return status.failure();
    const std::uint32_t end = target + newBlocks;
    if (target == oldBlock && oldAtTail) {
        if (end != nextFree) {
            if (auto status = writeNextFree(end); !status)
                return status.failure();
            // The header is already lowered, so a failed truncation leaves only surplus bytes
            // behind next free and is ignored.
            if (end < nextFree)
                (void)file_.truncate(static_cast<std::uint64_t>(end) * blockSize_);
        }
    } else if (target != oldBlock) {
        // A memo rewritten in place away from the tail needs no header change; one put at the end
        // does.
        if (auto status = writeNextFree(end); !status)
            return status.failure();
    }
    return target;
}

}  // namespace velm::xbase
