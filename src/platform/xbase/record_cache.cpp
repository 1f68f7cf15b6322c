/*
 * Keeps runs of neighbouring records in a fixed set of slots, with the slot computed from the
 * record number. configure() sets the geometry first; callers then try find() and, on a miss,
 * load(), which replaces whatever the slot held. Each lookup goes through holding(), which decides
 * whether the slot has the record.
 */
#include "platform/xbase/record_cache.h"

#include <algorithm>
#include <cstring>

namespace velm::xbase {

void RecordCache::configure(std::uint64_t dataStart, std::size_t recordLength)
{
    clear();
    dataStart_ = dataStart;
    recordLength_ = std::max<std::size_t>(recordLength, 1);
    // At least 1, so a record longer than a block still gets one to itself; 100-byte records give
    // 163.
    perBlock_ = static_cast<std::uint32_t>(std::max<std::size_t>(kBlockBytes / recordLength_, 1));
}

const RecordCache::Block* RecordCache::holding(std::uint32_t recno) const
{
    if (empty_ || recno == 0)
        return nullptr;
    const std::uint32_t number = (recno - 1) / perBlock_;
    const Block& block = blocks_[number % kBlocks];
    // Blocks 3 and 67 share slot 3, so the range decides. The order matters: the unsigned
    // subtraction would wrap for a smaller recno.
    if (block.first == 0 || recno < block.first || recno - block.first >= block.count)
        return nullptr;
    return &block;
}

bool RecordCache::find(std::uint32_t recno, char* out) const
{
    const Block* block = holding(recno);
    if (!block)
        return false;
    std::memcpy(out, block->bytes.data() + std::size_t(recno - block->first) * recordLength_, recordLength_);
    return true;
}

rt::Status RecordCache::load(const rt::OsFile& file, std::uint32_t recno, std::uint32_t limit, char* out)
{
    if (recno == 0 || recno > limit)
        return rt::fail(rt::ErrorKind::Invalid, "Datensatz " + std::to_string(recno) + " ist nicht in der Tabelle");
    const std::uint32_t number = (recno - 1) / perBlock_;
    const std::uint32_t first = number * perBlock_ + 1;
    // The last block may be short: with 163 per block and limit 500, record 500 lies in the block
    // starting at 490, which gets 11 records.
    const std::uint32_t count = std::min(perBlock_, limit - first + 1);
    Block& block = blocks_[number % kBlocks];
    // Marked empty before its bytes change, so a failed read leaves no half-filled block to be
    // found.
    block.first = 0;
    block.bytes.resize(std::size_t(count) * recordLength_);
    const std::uint64_t offset = dataStart_ + std::uint64_t(first - 1) * recordLength_;
    if (auto read = file.readExact(offset, block.bytes.data(), block.bytes.size()); !read)
        return read;
    block.first = first;
    block.count = count;
    empty_ = false;
    return find(recno, out) ? rt::Status{} : rt::fail("der Satzblock enth\xE4lt seinen Datensatz nicht");
}

void RecordCache::update(std::uint32_t recno, const char* data)
{
    const Block* held = holding(recno);
    if (!held)
        return;
    Block& block = blocks_[((recno - 1) / perBlock_) % kBlocks];
    std::memcpy(block.bytes.data() + std::size_t(recno - block.first) * recordLength_, data, recordLength_);
}

void RecordCache::clear()
{
    // While empty_ is true no slot holds a block, so repeated calls cost nothing.
    if (empty_)
        return;
    for (auto& block : blocks_)
        block.first = 0;
    empty_ = true;
}

}  // namespace velm::xbase
