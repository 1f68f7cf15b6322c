#pragma once
// Blocks of a table's records read at once for walks: a walk through an order or the
// records reads one block of neighbouring records instead of one record per step. The
// table decides when a block may be used (walking, nothing written or locked since it
// was read) and drops the blocks when it may not; this class only holds them.

#include "platform/runtime/os_file.h"
#include "platform/runtime/result.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velm::xbase {

class RecordCache {
public:
    // Records start at `dataStart` in the file, `recordLength` bytes each.
    void configure(std::uint64_t dataStart, std::size_t recordLength);

    // Copies record `recno` into `out` when a held block has it.
    bool find(std::uint32_t recno, char* out) const;
    // Reads the block that holds record `recno` (records 1..`limit` only) and copies the
    // record into `out`.
    rt::Status load(const rt::OsFile& file, std::uint32_t recno, std::uint32_t limit, char* out);
    // This handle wrote record `recno`: a held copy takes the new bytes.
    void update(std::uint32_t recno, const char* data);
    // Forgets every block (another writer may have changed the records since).
    void clear();

    static constexpr std::size_t kBlockBytes = 16 * 1024;
    static constexpr std::size_t kBlocks = 64;  // block n lives in slot n % kBlocks (1 MB at most)

private:
    struct Block {
        std::uint32_t first = 0;  // first record; 0 = empty
        std::uint32_t count = 0;
        std::vector<char> bytes;
    };
    const Block* holding(std::uint32_t recno) const;

    std::uint64_t dataStart_ = 0;
    std::size_t recordLength_ = 1;
    std::uint32_t perBlock_ = 1;
    bool empty_ = true;
    std::array<Block, kBlocks> blocks_;
};

}  // namespace velm::xbase
