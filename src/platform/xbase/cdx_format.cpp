/*
 * Translates between raw index-file pages and in-memory structures: node headers, tag headers,
 * interior entries and compressed leaves. On the write side a LeafBuilder takes keys one at a
 * time, works out what each shares with its predecessor and how many trailing pad bytes it has,
 * and write() then packs the result into a page. decodeLeaf reverses this, rebuilding full-length
 * keys in page order because each key may borrow its start from the one before. leafWidths sets
 * the entry layout for both the fit test and the write, so the two must keep agreeing. The
 * functions keep no shared state, and the leaf and interior writers leave the 12-byte node header
 * to writeNodeHeader.
 */
#include "platform/xbase/cdx_format.h"

#include <algorithm>
#include <bit>

namespace velm::xbase::cdx {

namespace {
// Covers the 15 bytes a block copy can overrun, and also the 8-byte load of a leaf entry: with
// one-byte entries the last can start at byte 511 and is read through byte 518.
constexpr int kCopySlack = 16;
}  // namespace

NodeHeader readNodeHeader(const std::uint8_t* page)
{
    NodeHeader h;
    h.attributes = getLe16(page);
    // The count is taken as the page states it; decodeLeaf bounds it before using it.
    h.count = getLe16(page + 2);
    h.left = getLe32(page + 4);
    h.right = getLe32(page + 8);
    return h;
}

void writeNodeHeader(std::uint8_t* page, const NodeHeader& header)
{
    putLe16(page, header.attributes);
    putLe16(page + 2, header.count);
    putLe32(page + 4, header.left);
    putLe32(page + 8, header.right);
}

// --- tag header -----------------------------------------------------------------------

namespace {

// Text of an expression at [pos, pos + len) in the pool, up to its first NUL.
bool poolText(const std::uint8_t* pool, unsigned pos, unsigned len, std::string& out)
{
    // Callers pass 16-bit values, so pos + len cannot wrap. A zero length is refused, so an empty
    // expression has to be stored as a single NUL with length 1, as writeTagHeader does.
    if (len == 0 || pos >= kExpressionPoolSize || pos + len > kExpressionPoolSize)
        return false;
    const auto* begin = pool + pos;
    // Without a NUL, find returns the end of the range and the whole length becomes the text.
    const auto* end = std::find(begin, begin + len, std::uint8_t{0});
    out.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    return true;
}

}  // namespace

rt::Status parseTagHeader(const std::uint8_t* data, std::uint64_t fileSize, TagHeader& out)
{
    // Fields are filled in as checks pass, so after a failure the output holds a partly read
    // header and must not be used.
    out = TagHeader{};
    out.root = getLe32(data + kHdrRoot);
    out.keyLength = getLe16(data + kHdrKeyLength);
    out.options = data[kHdrOptions];
    // The two size fields are compared only when the signature is present; otherwise they are
    // ignored. The message literals are split after some hex escapes because a following letter
    // such as e would be read as another hex digit.
    if (std::memcmp(data + kHdrPageSignature, "RCHB", 4) == 0 &&
        (getLe16(data + 16) != kTagHeaderSize || getLe16(data + 18) != kPageSize))
        return rt::fail(rt::ErrorKind::Damaged, "der Index hat eine andere Seitengr\xF6\xDF" "e als 512 Byte");
    if (out.keyLength < 1 || out.keyLength > kMaxKeyLength)
        return rt::fail(rt::ErrorKind::Damaged, "ung\xFCltige Schl\xFCssell\xE4nge");
    if ((out.options & kOptCompact) == 0)
        return rt::fail(rt::ErrorKind::Damaged, "die Sortierung ist nicht im kompakten Format");
    // The sum is made in 64 bits: a root of 0xFFFFFE00 is page-aligned, and adding 512 in 32 bits
    // would wrap to 0 and pass. kNoPage fails the alignment test, so a tag without a root page is
    // refused too.
    if (out.root % kPageSize != 0 || out.root < kFirstNodeOffset ||
        std::uint64_t(out.root) + kPageSize > fileSize)
        return rt::fail(rt::ErrorKind::Damaged, "die Lage der Wurzelseite liegt au\xDF" "erhalb der Datei");
    out.descending = getLe16(data + kHdrDescending) != 0;
    if (!poolText(data + kHdrPool, getLe16(data + kHdrKeyPos), getLe16(data + kHdrKeyLen), out.keyExpression))
        return rt::fail(rt::ErrorKind::Damaged, "der Schl\xFCsselausdruck liegt au\xDF" "erhalb seines Bereichs");
    if (!poolText(data + kHdrPool, getLe16(data + kHdrForPos), getLe16(data + kHdrForLen), out.forExpression))
        return rt::fail(rt::ErrorKind::Damaged, "der FOR-Ausdruck liegt au\xDF" "erhalb seines Bereichs");
    std::string collation(reinterpret_cast<const char*>(data + kHdrCollation), 8);
    // When all eight bytes are NUL, find_last_not_of returns npos, and npos + 1 is 0, so the whole
    // string is erased.
    collation.erase(collation.find_last_not_of('\0') + 1);
    out.foreignCollation = !collation.empty() && collation != "MACHINE";
    return {};
}

void writeTagHeader(std::uint8_t* data, const TagHeader& header)
{
    // Clearing first supplies the NUL after each expression and leaves the free head, counter and
    // collation zero; parseTagHeader does not count an empty collation as foreign.
    std::memset(data, 0, kTagHeaderSize);
    putLe32(data + kHdrRoot, header.root);
    putLe16(data + kHdrKeyLength, static_cast<std::uint16_t>(header.keyLength));
    data[kHdrOptions] = header.options;
    data[kHdrSignature] = 0x01;
    putLe16(data + kHdrDescending, header.descending ? 1 : 0);
    // Lengths include the NUL, and the FOR text starts right after the key text: for the key NAME,
    // keyLen is 5 and FOR begins at pool offset 5. The caller must keep each text within
    // kMaxExpressionText, since two texts of 255 bytes plus their NULs fill the 512-byte pool
    // exactly.
    const auto keyLen = static_cast<std::uint16_t>(header.keyExpression.size() + 1);
    const auto forLen = static_cast<std::uint16_t>(header.forExpression.size() + 1);
    putLe16(data + kHdrForPos, keyLen);
    putLe16(data + kHdrForLen, forLen);
    putLe16(data + kHdrKeyPos, 0);
    putLe16(data + kHdrKeyLen, keyLen);
    std::memcpy(data + kHdrPool, header.keyExpression.data(), header.keyExpression.size());
    std::memcpy(data + kHdrPool + keyLen, header.forExpression.data(), header.forExpression.size());
}

// --- interior nodes -------------------------------------------------------------------

void readInterior(const std::uint8_t* page, int keyLength, int count, InteriorEntries& out)
{
    out.keyLength = keyLength;
    out.keys.resize(static_cast<std::size_t>(count) * keyLength);
    out.recnos.resize(static_cast<std::size_t>(count));
    out.children.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto* e = interiorEntry(page, keyLength, i);
        std::memcpy(out.keys.data() + static_cast<std::size_t>(i) * keyLength, e,
                    static_cast<std::size_t>(keyLength));
        out.recnos[i] = getBe32(e + keyLength);
        out.children[i] = getBe32(e + keyLength + 4);
    }
}

// The range lets one list be spread over several pages. It may hold at most maxInteriorKeys
// entries, and the caller sets the matching count in the node header.
void writeInteriorEntries(std::uint8_t* page, const InteriorEntries& entries, std::size_t from,
                          std::size_t to)
{
    const int k = entries.keyLength;
    std::memset(page + kNodeHeaderSize, 0, kPageSize - kNodeHeaderSize);
    std::uint8_t* p = page + kNodeHeaderSize;
    for (std::size_t i = from; i < to; ++i) {
        std::memcpy(p, entries.key(i), static_cast<std::size_t>(k));
        putBe32(p + k, entries.recnos[i]);
        putBe32(p + k + 4, entries.children[i]);
        p += k + 8;
    }
}

// --- leaves ---------------------------------------------------------------------------

void LeafKeys::insert(std::size_t i, const std::uint8_t* key, std::uint32_t recno)
{
    // The position comes from the entry index, not from the end of the buffer, because decodeLeaf
    // leaves slack bytes there; an appended key thus lands before the slack. The key must not
    // point into this same buffer, which may move or shift during the insert.
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i * keyLength), key, key + keyLength);
    recnos.insert(recnos.begin() + static_cast<std::ptrdiff_t>(i), recno);
}

void LeafKeys::erase(std::size_t i)
{
    auto at = keys.begin() + static_cast<std::ptrdiff_t>(i * keyLength);
    keys.erase(at, at + keyLength);
    recnos.erase(recnos.begin() + static_cast<std::ptrdiff_t>(i));
}

rt::Status decodeLeaf(const std::uint8_t* page, int keyLength, std::uint8_t pad, LeafKeys& out)
{
    const NodeHeader h = readNodeHeader(page);
    const int count = h.count;
    const int recBits = page[20];
    const int dupBits = page[21];
    const int trailBits = page[22];
    const int kb = page[23];
    out.keyLength = keyLength;
    // A failure leaves no keys behind. The buffers are sized below without being emptied
    // first: every key and record number is written over, and what they held before need
    // not be filled with zeros again for each leaf read.
    if (count == 0) {
        out.clear();
        return {};
    }
    // The widths must fill the entry exactly. With the caps of 32, 8 and 8 bits they add up to at
    // most 48, which keeps the shifts below inside 64 bits.
    if (kb < 1 || kb > 8 || recBits + dupBits + trailBits != 8 * kb || recBits > 32 || dupBits > 8 ||
        trailBits > 8) {
        out.clear();
        return rt::fail(rt::ErrorKind::Damaged, "ung\xFCltige Bitbreiten in einer Blattseite");
    }
    if (count * kb > kLeafSpace) {
        out.clear();
        return rt::fail(rt::ErrorKind::Damaged, "zu viele Schl\xFCssel in einer Blattseite");
    }
    // The masks stored in the page are used only within the widths stated beside them, so
    // that no field reads the bits of another.
    const auto widthMask = [](int bits) { return bits >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bits) - 1; };
    const std::uint32_t recMask = getLe32(page + 14) & widthMask(recBits);
    const std::uint32_t dupMask = page[18] & widthMask(dupBits);
    const std::uint32_t trailMask = page[19] & widthMask(trailBits);
    out.recnos.resize(static_cast<std::size_t>(count));
    // Fields lie from the low bits up: record number, dup, trail. With widths 16, 4 and 4 in three
    // bytes, the shifts are 16 and 20, and the value 0x720005 means record 5, dup 2, trail 7.
    const int dupShift = 8 * kb - dupBits - trailBits;
    const int trailShift = 8 * kb - trailBits;
    const std::uint64_t entryMask = kb == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * kb)) - 1;
    // Keys are assembled with 16-byte block copies, which may run up to 15 bytes past
    // their end: the page is copied into a buffer with slack, and the key buffer has
    // slack too.
    std::uint8_t source[kPageSize + kCopySlack];
    std::memcpy(source, page, kPageSize);
    std::memset(source + kPageSize, 0, kCopySlack);
    std::uint8_t padBlock[16];
    std::memset(padBlock, pad, sizeof padBlock);
    const std::size_t needed = static_cast<std::size_t>(count) * keyLength + kCopySlack;
    out.keys.resize(needed);
    // Key bytes are stored from the page end backwards, so the first key's bytes are the last in
    // the page and pos moves down by each key's stored length.
    int pos = static_cast<int>(kPageSize);
    const int entriesEnd = kLeafHeaderSize + count * kb;
    std::uint8_t* dst = out.keys.data();
    int at = kLeafHeaderSize;
    for (int i = 0; i < count; ++i, at += kb) {
        std::uint64_t v = 0;
        std::memcpy(&v, source + at, 8);
        if constexpr (std::endian::native == std::endian::big)
            v = __builtin_bswap64(v);
        v &= entryMask;
        out.recnos[i] = static_cast<std::uint32_t>(v) & recMask;
        // The first key has no predecessor, so its dup field is ignored rather than letting the
        // copy reach before the buffer.
        const int dup = i == 0 ? 0 : static_cast<int>((v >> dupShift) & dupMask);
        const int trail = static_cast<int>((v >> trailShift) & trailMask);
        const int n = keyLength - dup - trail;
        // Rejecting a negative length also bounds dup and trail by the key length, on which the
        // block copies below rely. Zero is valid: a key equal to its predecessor stores no bytes.
        if (n < 0) {
            out.clear();
            return rt::fail(rt::ErrorKind::Damaged, "ung\xFCltige Kompressionsangaben in einer Blattseite");
        }
        pos -= n;
        if (pos < entriesEnd) {
            out.clear();
            return rt::fail(rt::ErrorKind::Damaged, "die Schl\xFCsseldaten \xFC" "berlappen die Eintr\xE4ge einer Blattseite");
        }
        // The three copies must run in this order, as each overwrites the surplus of the one
        // before; the surplus after a key is overwritten by the next key or falls into the slack.
        // memmove is needed because with keys shorter than 16 bytes the source block overlaps the
        // destination.
        for (int b = 0; b < dup; b += 16)
            std::memmove(dst + b, dst - keyLength + b, 16);
        for (int b = 0; b < n; b += 16)
            std::memcpy(dst + dup + b, source + pos + b, 16);
        for (int b = 0; b < trail; b += 16)
            std::memcpy(dst + dup + n + b, padBlock, 16);
        dst += keyLength;
    }
    return {};
}

namespace {

int significantBits(int value)
{
    int bits = 0;
    while (value > 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

}  // namespace

// Both counts can reach the full key length, so each gets the bits of keyLength and the record
// number gets the rest, up to 32. For 10-byte keys, three bytes leave 24 - 8 = 16 record bits;
// record 70000 needs 17, so the entry grows to four bytes with 24. Keys of 240 bytes reach 32
// record bits at six bytes, so the loop ends there at the latest for permitted lengths.
LeafWidths leafWidths(int keyLength, std::uint32_t maxRecno)
{
    const int countBits = significantBits(keyLength);
    int recordBits = 0;
    for (std::uint32_t v = maxRecno; v != 0; v >>= 1)
        ++recordBits;
    LeafWidths w;
    for (int kb = kMinEntryBytes;; ++kb) {
        const int available = std::min(32, 8 * kb - 2 * countBits);
        if (available >= recordBits && available > 0) {
            w.kb = kb;
            w.recBits = available;
            w.dupBits = w.trailBits = (8 * kb - available) / 2;
            return w;
        }
    }
}

int storedKeyBytes(const std::uint8_t* previous, const std::uint8_t* key, int keyLength, std::uint8_t pad)
{
    const int trail = trailingPad(key, keyLength, pad);
    int dup = 0;
    if (previous != nullptr) {
        // The shared prefix stops before the trailing padding of either key, so dup and trail
        // never overlap. With 10-byte space-padded keys, "AB" followed by "AB  C" gives a limit of
        // 2: dup is 2, trail 5, and 3 bytes are stored although four leading bytes match.
        const int limit = keyLength - std::max(trail, trailingPad(previous, keyLength, pad));
        dup = commonPrefix(key, previous, limit);
    }
    return keyLength - dup - trail;
}

LeafBuilder::LeafBuilder(int keyLength, std::uint8_t pad)
{
    reset(keyLength, pad);
}

void LeafBuilder::reset()
{
    keys_.clear();
    recnos_.clear();
    dups_.clear();
    trails_.clear();
    storedBytes_ = 0;
    maxRecno_ = 0;
    // Reads the table, so the two-argument reset fills it before calling this one.
    kb_ = entryBytes_[0];
}

void LeafBuilder::reset(int keyLength, std::uint8_t pad)
{
    keyLength_ = keyLength;
    pad_ = pad;
    // Tabulates the entry size per bit length of the largest record number, so that tryAdd needs a
    // lookup instead of the search in leafWidths. Zero bits is handled apart because shifting a
    // 32-bit value by 32 is undefined.
    for (std::size_t bits = 0; bits < entryBytes_.size(); ++bits)
        entryBytes_[bits] = static_cast<std::uint8_t>(
            leafWidths(keyLength, bits == 0 ? 0 : std::uint32_t{0xFFFFFFFFu} >> (32 - bits)).kb);
    reset();
}

bool LeafBuilder::tryAdd(const std::uint8_t* key, std::uint32_t recno)
{
    const int trail = trailingPad(key, keyLength_, pad_);
    int dup = 0;
    if (!keys_.empty()) {
        const int limit = keyLength_ - std::max(trail, static_cast<int>(trails_.back()));
        dup = commonPrefix(key, keys_.back(), limit);
    }
    const int stored = keyLength_ - dup - trail;
    const std::uint32_t maxRecno = std::max(maxRecno_, recno);
    // A larger record number can widen every entry already added, not just the new one. With
    // 10-byte keys and 100 entries, adding record 70000 raises the entries from 303 bytes to 404,
    // so the fit test multiplies the new width by the full count.
    const int kb = recno > maxRecno_ ? entryBytes_[static_cast<std::size_t>(std::bit_width(maxRecno))] : kb_;
    if (!keys_.empty()) {
        const auto needed = static_cast<std::size_t>(kb) * (recnos_.size() + 1) +
                            static_cast<std::size_t>(storedBytes_ + stored);
        if (needed > static_cast<std::size_t>(kLeafSpace))
            return false;
    }
    // State changes only from here on, so a refused pair leaves the builder ready to write the
    // leaf as it stands.
    keys_.push_back(key);
    recnos_.push_back(recno);
    dups_.push_back(static_cast<std::uint8_t>(dup));
    trails_.push_back(static_cast<std::uint8_t>(trail));
    storedBytes_ += stored;
    maxRecno_ = maxRecno;
    kb_ = kb;
    return true;
}

void writeLeafHeader(std::uint8_t* page, const LeafWidths& w, int freeSpace)
{
    // A shift by 32 is undefined on a 32-bit value, so the full mask is given directly.
    const std::uint32_t recMask = w.recBits >= 32 ? 0xFFFFFFFFu : ((std::uint32_t{1} << w.recBits) - 1);
    putLe16(page + 12, static_cast<std::uint16_t>(freeSpace));
    putLe32(page + 14, recMask);
    page[18] = static_cast<std::uint8_t>((1u << w.dupBits) - 1);
    page[19] = static_cast<std::uint8_t>((1u << w.trailBits) - 1);
    page[20] = static_cast<std::uint8_t>(w.recBits);
    page[21] = static_cast<std::uint8_t>(w.dupBits);
    page[22] = static_cast<std::uint8_t>(w.trailBits);
    page[23] = static_cast<std::uint8_t>(w.kb);
}

void LeafBuilder::write(std::uint8_t* page) const
{
    // Must yield the same entry size as the one tryAdd tested with, or entries and key data could
    // meet; both follow from the key length and the largest record number.
    const LeafWidths w = leafWidths(keyLength_, maxRecno_);
    const int count = static_cast<int>(recnos_.size());
    const int entriesEnd = kLeafHeaderSize + count * w.kb;
    const int dataStart = static_cast<int>(kPageSize) - storedBytes_;
    writeLeafHeader(page, w, dataStart - entriesEnd);
    std::uint8_t* entry = page + kLeafHeaderSize;
    int pos = static_cast<int>(kPageSize);
    for (int i = 0; i < count; ++i, entry += w.kb) {
        const std::uint64_t v = std::uint64_t(recnos_[i]) | (std::uint64_t(dups_[i]) << w.recBits) |
                                (std::uint64_t(trails_[i]) << (w.recBits + w.dupBits));
        // Writing byte by byte gives little-endian entries on any host and touches exactly kb
        // bytes, so the last entry cannot spill into the key data.
        for (int b = 0; b < w.kb; ++b)
            entry[b] = static_cast<std::uint8_t>(v >> (8 * b));
        const int n = keyLength_ - dups_[i] - trails_[i];
        pos -= n;
        std::memcpy(page + pos, keys_[i] + dups_[i], static_cast<std::size_t>(n));
    }
    // Clears the gap so that no bytes of the page's former content remain between the entries and
    // the key data. For an empty builder this is everything after the leaf header.
    std::memset(page + entriesEnd, 0, static_cast<std::size_t>(dataStart - entriesEnd));
}

}  // namespace velm::xbase::cdx
