#pragma once
// Byte layout of a compound index file (.cdx, compact format): limits and constants in one
// place, the tag header, node headers, interior entries and the compressed leaf codec.
// Everything here works on raw 512-byte pages and never reads outside them.

#include "platform/runtime/byte_order.h"
#include "platform/runtime/result.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velm::xbase::cdx {

// --- limits and constants -------------------------------------------------------------
inline constexpr std::uint32_t kPageSize = 512;
inline constexpr std::uint32_t kTagHeaderSize = 1024;     // two pages; expressions at +512
inline constexpr std::uint32_t kNoPage = 0xFFFFFFFFu;     // "none" in sibling/free pointers
inline constexpr std::uint32_t kDirectoryRoot = 0x400;    // root leaf of a new directory
inline constexpr std::uint32_t kFirstNodeOffset = 0x400;  // nothing but header below this
inline constexpr int kMaxKeyLength = 240;                 // keeps >= 2 entries per interior node
inline constexpr int kTagNameLength = 10;                 // directory key length
inline constexpr int kNodeHeaderSize = 12;
inline constexpr int kLeafHeaderSize = 24;
inline constexpr int kLeafSpace = 488;    // kPageSize - kLeafHeaderSize
inline constexpr int kMinEntryBytes = 3;  // smallest kb this writer uses
inline constexpr std::size_t kExpressionPoolSize = 512;
inline constexpr std::size_t kMaxExpressionText = 255;    // key or FOR text, without NUL
inline constexpr int kMaxTreeDepth = 32;                  // deeper means a damaged file
inline constexpr std::uint64_t kLockOffset = 0x7FFFFFFE;  // index lock byte (length 1)
// A writer that finds the index lock taken holds this byte (shared) while it waits, so that
// a reader keeping the read lock over a run of steps sees it and lets it in.
inline constexpr std::uint64_t kWriteIntentOffset = 0x7FFFFFFD;
inline constexpr int kLockTimeoutMs = 10000;

// Tag header field offsets.
inline constexpr int kHdrRoot = 0;
inline constexpr int kHdrFreeHead = 4;
inline constexpr int kHdrCounter = 8;
inline constexpr int kHdrKeyLength = 12;
inline constexpr int kHdrOptions = 14;
inline constexpr int kHdrSignature = 15;
inline constexpr int kHdrPageSignature = 20;  // "RCHB" announces non-512-byte pages
inline constexpr int kHdrCollation = 494;
inline constexpr int kHdrDescending = 502;
inline constexpr int kHdrForPos = 504;
inline constexpr int kHdrForLen = 506;
inline constexpr int kHdrKeyPos = 508;
inline constexpr int kHdrKeyLen = 510;
inline constexpr int kHdrPool = 512;

// Options byte.
inline constexpr std::uint8_t kOptUnique = 0x01;
inline constexpr std::uint8_t kOptNullable = 0x02;
inline constexpr std::uint8_t kOptCandidate = 0x04;
inline constexpr std::uint8_t kOptFor = 0x08;
inline constexpr std::uint8_t kOptCompact = 0x20;
inline constexpr std::uint8_t kOptCompound = 0x40;
inline constexpr std::uint8_t kOptDirectory = 0x80;

// Node attribute bits.
inline constexpr std::uint16_t kAttrRoot = 0x01;
inline constexpr std::uint16_t kAttrLeaf = 0x02;

inline constexpr std::uint8_t padByteFor(char keyType)
{
    return keyType == 'C' ? 0x20 : 0x00;
}
inline constexpr int maxInteriorKeys(int keyLength)
{
    return (static_cast<int>(kPageSize) - kNodeHeaderSize) / (keyLength + 8);
}

// --- byte order ----------------------------------------------------------------------
// CDX pages are little-endian, except the interior entries (record number, child page)
// and the change counter, which are big-endian.
using rt::getBe32;
using rt::getLe16;
using rt::getLe32;
using rt::putBe32;
using rt::putLe16;
using rt::putLe32;

// --- node header ----------------------------------------------------------------------
struct NodeHeader {
    std::uint16_t attributes = 0;
    std::uint16_t count = 0;
    std::uint32_t left = kNoPage;
    std::uint32_t right = kNoPage;

    bool isLeaf() const { return (attributes & kAttrLeaf) != 0; }
    bool isRoot() const { return (attributes & kAttrRoot) != 0; }
};
NodeHeader readNodeHeader(const std::uint8_t* page);
void writeNodeHeader(std::uint8_t* page, const NodeHeader& header);

// --- tag header -----------------------------------------------------------------------
struct TagHeader {
    std::uint32_t root = kNoPage;
    int keyLength = 0;
    std::uint8_t options = kOptCompact | kOptCompound;
    bool descending = false;
    std::string keyExpression;
    std::string forExpression;
    bool foreignCollation = false;  // a non-machine collation name is stored
};
// Parses and validates a 1024-byte tag header; `fileSize` bounds the root offset.
rt::Status parseTagHeader(const std::uint8_t* data, std::uint64_t fileSize, TagHeader& out);
// Writes a 1024-byte tag header (free head and counter zero).
void writeTagHeader(std::uint8_t* data, const TagHeader& header);

// --- interior nodes -------------------------------------------------------------------
inline const std::uint8_t* interiorEntry(const std::uint8_t* page, int keyLength, int i)
{
    return page + kNodeHeaderSize + i * (keyLength + 8);
}
inline std::uint32_t interiorRecno(const std::uint8_t* page, int keyLength, int i)
{
    return getBe32(interiorEntry(page, keyLength, i) + keyLength);
}
inline std::uint32_t interiorChild(const std::uint8_t* page, int keyLength, int i)
{
    return getBe32(interiorEntry(page, keyLength, i) + keyLength + 4);
}

// Entries of an interior node held in memory: key bytes, recno, child.
struct InteriorEntries {
    int keyLength = 0;
    std::vector<std::uint8_t> keys;
    std::vector<std::uint32_t> recnos;
    std::vector<std::uint32_t> children;

    std::size_t size() const { return recnos.size(); }
    const std::uint8_t* key(std::size_t i) const { return keys.data() + i * keyLength; }
};
void readInterior(const std::uint8_t* page, int keyLength, int count, InteriorEntries& out);
// Writes entries [from, to) after the node header and zeroes the rest of the page.
void writeInteriorEntries(std::uint8_t* page, const InteriorEntries& entries, std::size_t from,
                          std::size_t to);

// --- leaves ---------------------------------------------------------------------------
// Decoded keys of a leaf: full-length keys in one flat buffer and their record numbers.
// The buffer may hold a few unused bytes after the last key.
struct LeafKeys {
    int keyLength = 0;
    std::vector<std::uint8_t> keys;
    std::vector<std::uint32_t> recnos;

    std::size_t size() const { return recnos.size(); }
    const std::uint8_t* key(std::size_t i) const { return keys.data() + i * keyLength; }
    void clear()
    {
        keys.clear();
        recnos.clear();
    }
    void insert(std::size_t i, const std::uint8_t* key, std::uint32_t recno);
    void erase(std::size_t i);
};

// Decodes the leaf at `page` (which must be a leaf) into `out`, appending nothing:
// `out` is replaced. Fails with a message on any inconsistency.
rt::Status decodeLeaf(const std::uint8_t* page, int keyLength, std::uint8_t pad, LeafKeys& out);

// Bit widths for a leaf holding record numbers up to `maxRecno` (smallest kb >= 3).
struct LeafWidths {
    int recBits = 0;
    int dupBits = 0;
    int trailBits = 0;
    int kb = 0;
};
LeafWidths leafWidths(int keyLength, std::uint32_t maxRecno);
// Writes bytes 12..23 of a leaf page: its free space and entry widths.
void writeLeafHeader(std::uint8_t* page, const LeafWidths& widths, int freeSpace);

// Key bytes a leaf stores for `key` when it follows `previous` (nullptr: first in the
// leaf), compressed exactly as LeafBuilder does.
int storedKeyBytes(const std::uint8_t* previous, const std::uint8_t* key, int keyLength, std::uint8_t pad);

// Collects sorted (key, recno) pairs for one leaf and tells whether the next one fits.
// Keys are referenced, not copied: they must stay valid until write().
class LeafBuilder {
public:
    LeafBuilder(int keyLength, std::uint8_t pad);
    void reset();
    void reset(int keyLength, std::uint8_t pad);  // for another tree, keeping the buffers
    // Adds the pair when it fits in one leaf together with those already added (an empty
    // builder always accepts). Returns false (and adds nothing) otherwise.
    bool tryAdd(const std::uint8_t* key, std::uint32_t recno);
    std::size_t size() const { return recnos_.size(); }
    bool empty() const { return recnos_.empty(); }
    const std::uint8_t* lastKey() const { return keys_.back(); }
    std::uint32_t lastRecno() const { return recnos_.back(); }
    // Writes bytes 12..511 of a leaf page (widths, entries, key data, free space).
    void write(std::uint8_t* page) const;

private:
    int keyLength_;
    std::uint8_t pad_;
    std::vector<const std::uint8_t*> keys_;
    std::vector<std::uint32_t> recnos_;
    std::vector<std::uint8_t> dups_;
    std::vector<std::uint8_t> trails_;
    int storedBytes_ = 0;
    std::uint32_t maxRecno_ = 0;
    int kb_ = 0;
    std::array<std::uint8_t, 33> entryBytes_{};  // entry width by the bits of the largest record number
};

// Number of pad bytes at the end of a key, compared eight bytes at a time.
inline int trailingPad(const std::uint8_t* key, int keyLength, std::uint8_t pad)
{
    const std::uint64_t padWord = 0x0101010101010101ull * pad;
    int n = keyLength;
    std::uint64_t word;
    while (n >= 8 && (std::memcpy(&word, key + n - 8, 8), word == padWord))
        n -= 8;
    while (n > 0 && key[n - 1] == pad)
        --n;
    return keyLength - n;
}

// Length of the common prefix of two keys, at most `limit`.
inline int commonPrefix(const std::uint8_t* a, const std::uint8_t* b, int limit)
{
    int i = 0;
    while (i + 8 <= limit) {
        std::uint64_t wa;
        std::uint64_t wb;
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        if (const std::uint64_t diff = wa ^ wb; diff != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return i + std::countr_zero(diff) / 8;
            break;
        }
        i += 8;
    }
    while (i < limit && a[i] == b[i])
        ++i;
    return i;
}

// Compares (keyA, recA) with (keyB, recB) in index order.
inline int comparePairs(const std::uint8_t* a, std::uint32_t ra, const std::uint8_t* b, std::uint32_t rb,
                        int keyLength)
{
    int c = std::memcmp(a, b, static_cast<std::size_t>(keyLength));
    if (c != 0)
        return c;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

}  // namespace velm::xbase::cdx
