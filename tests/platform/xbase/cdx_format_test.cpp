// Leaf page codec: encode then decode gives back every key shape, with the bit widths and
// compression counts other engines expect.

#include "platform/xbase/cdx_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velm::xbase::cdx {
namespace {

struct Pairs {
    int keyLength;
    std::vector<std::string> keys;
    std::vector<std::uint32_t> recnos;
};

// Encodes as many pairs as fit in one leaf; returns how many.
std::size_t encode(const Pairs& in, std::uint8_t pad, std::uint8_t* page)
{
    LeafBuilder builder(in.keyLength, pad);
    std::size_t n = 0;
    while (n < in.keys.size() &&
           builder.tryAdd(reinterpret_cast<const std::uint8_t*>(in.keys[n].data()), in.recnos[n]))
        ++n;
    std::memset(page, 0, kPageSize);
    writeNodeHeader(page, NodeHeader{kAttrLeaf | kAttrRoot, static_cast<std::uint16_t>(n), kNoPage, kNoPage});
    builder.write(page);
    return n;
}

void expectRoundTrip(const Pairs& in, std::uint8_t pad)
{
    std::uint8_t page[kPageSize];
    std::size_t done = 0;
    while (done < in.keys.size()) {
        Pairs rest{in.keyLength,
                   {in.keys.begin() + done, in.keys.end()},
                   {in.recnos.begin() + done, in.recnos.end()}};
        const std::size_t n = encode(rest, pad, page);
        ASSERT_GT(n, 0u);
        LeafKeys out;
        ASSERT_TRUE(decodeLeaf(page, in.keyLength, pad, out).ok());
        ASSERT_EQ(out.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.key(i)), in.keyLength), rest.keys[i])
                << "entry " << done + i;
            EXPECT_EQ(out.recnos[i], rest.recnos[i]) << "entry " << done + i;
        }
        // The free-space field agrees with the layout.
        const int kb = page[23];
        int stored = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t v = 0;
            for (int b = kb - 1; b >= 0; --b)
                v = (v << 8) | page[24 + i * kb + b];
            const int dup = i == 0 ? 0 : int((v >> page[20]) & page[18]);
            const int trail = int((v >> (page[20] + page[21])) & page[19]);
            stored += in.keyLength - dup - trail;
        }
        EXPECT_EQ(getLe16(page + 12), kLeafSpace - int(n) * kb - stored);
        done += n;
    }
}

Pairs sorted(int keyLength, std::vector<std::string> keys, std::vector<std::uint32_t> recnos)
{
    return {keyLength, std::move(keys), std::move(recnos)};
}

TEST(CdxLeafCodec, RoundTripsKeyShapes)
{
    std::vector<std::uint32_t> small;
    for (std::uint32_t i = 1; i <= 400; ++i)
        small.push_back(i);
    auto repeat = [](std::string key, std::size_t n) { return std::vector<std::string>(n, key); };

    // All-blank character keys: dup 0, trail = K.
    expectRoundTrip(sorted(10, repeat(std::string(10, ' '), 200), small), 0x20);
    // Identical keys without padding: everything shared.
    expectRoundTrip(sorted(10, repeat("ABCDEFGHIJ", 200), small), 0x20);
    // Zero-padded binary keys (numeric encoding) with a zero pad byte.
    expectRoundTrip(sorted(8, repeat(std::string("\x80\0\0\0\0\0\0\0", 8), 200), small), 0x00);

    // Long common prefixes and keys that differ only in the last byte or in the padding.
    std::vector<std::string> prefixed;
    for (int i = 0; i < 300; ++i) {
        std::string key = std::string(30, 'P') + std::to_string(1000 + i);
        key.resize(40, ' ');
        prefixed.push_back(key);
    }
    std::vector<std::uint32_t> rec300(small.begin(), small.begin() + 300);
    expectRoundTrip(sorted(40, prefixed, rec300), 0x20);

    // A key that equals its predecessor up to a shorter padded tail ("AB  " after "AB C").
    expectRoundTrip(sorted(4, {"AB  ", "AB C", "ABC ", "ABCD", "B   "}, {1, 2, 3, 4, 5}), 0x20);
    // Key bytes equal to the pad byte inside the key are kept.
    expectRoundTrip(sorted(6, {"A A   ", "A A  B", "A B   "}, {7, 8, 9}), 0x20);
}

TEST(CdxLeafCodec, RoundTripsExtremeKeyLengths)
{
    std::mt19937 rng(7);
    std::vector<std::string> one;
    std::vector<std::uint32_t> recs;
    for (int c = 0; c < 256; ++c) {
        one.push_back(std::string(1, static_cast<char>(c)));
        recs.push_back(static_cast<std::uint32_t>(c + 1));
    }
    expectRoundTrip(sorted(1, one, recs), 0x20);

    std::vector<std::string> big;
    for (int i = 0; i < 12; ++i) {
        std::string key(240, ' ');
        for (int b = 0; b < 200; ++b)
            key[b] = static_cast<char>('A' + rng() % 26);
        big.push_back(key);
    }
    std::sort(big.begin(), big.end());
    expectRoundTrip(sorted(240, big, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 70000}), 0x20);
}

TEST(CdxLeafCodec, WidensEntriesWhenRecordNumbersGrow)
{
    struct Case {
        int keyLength;
        std::uint32_t maxRecno;
        int kb, recBits, dupBits;
    };
    const Case cases[] = {
        {10, 0, 3, 16, 4},        {10, 0xFFFF, 3, 16, 4},    {10, 0x10000, 4, 24, 4},
        {10, 0xFFFFFF, 4, 24, 4}, {10, 0x1000000, 5, 32, 4}, {10, 0xFFFFFFFF, 5, 32, 4},
        {1, 1, 3, 22, 1},         {1, 0x400000, 4, 30, 1},   {1, 0xFFFFFFFF, 5, 32, 4},
        {40, 4000, 3, 12, 6},     {240, 255, 3, 8, 8},       {240, 0xFFFFFFFF, 6, 32, 8},
    };
    for (const Case& c : cases) {
        const LeafWidths w = leafWidths(c.keyLength, c.maxRecno);
        EXPECT_EQ(w.kb, c.kb) << c.keyLength << "/" << c.maxRecno;
        EXPECT_EQ(w.recBits, c.recBits) << c.keyLength << "/" << c.maxRecno;
        EXPECT_EQ(w.dupBits, c.dupBits) << c.keyLength << "/" << c.maxRecno;
        EXPECT_EQ(w.recBits + w.dupBits + w.trailBits, 8 * w.kb);
    }
    // Record numbers right at and across each mask boundary survive a round trip.
    std::vector<std::string> keys;
    std::vector<std::uint32_t> recs;
    for (std::uint32_t r : {1u, 0xFFFFu, 0x10000u, 0xFFFFFFu, 0x1000000u, 0xFFFFFFFFu}) {
        keys.push_back("K" + std::to_string(keys.size()) + "        ");
        keys.back().resize(10, ' ');
        recs.push_back(r);
    }
    expectRoundTrip(sorted(10, keys, recs), 0x20);
    expectRoundTrip(sorted(1, {"A", "B", "C"}, {1, 0x3FFFFF, 0xFFFFFFFF}), 0x20);
}

TEST(CdxLeafCodec, MatchesTheKnownDirectoryEntry)
{
    // One directory entry "NAME" for the tag header at 0x600 (10-byte keys, space padded).
    std::uint8_t page[kPageSize];
    ASSERT_EQ(encode(sorted(10, {"NAME      "}, {0x600}), 0x20, page), 1u);
    const std::uint8_t expected[] = {0xE1, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F,
                                     0x10, 0x04, 0x04, 0x03, 0x00, 0x06, 0x60};
    EXPECT_EQ(0, std::memcmp(page + 12, expected, sizeof expected));
    EXPECT_EQ(0, std::memcmp(page + 508, "NAME", 4));
}

TEST(CdxLeafCodec, RejectsInconsistentPages)
{
    std::uint8_t page[kPageSize];
    encode(sorted(10, {"ALPHA     ", "BETA      "}, {1, 2}), 0x20, page);
    LeafKeys out;
    struct Damage {
        const char* what;
        int offset;
        std::uint8_t value;
    };
    const Damage damages[] = {
        {"widths do not add up", 20, 9},
        {"zero entry size", 23, 0},
        {"huge key count", 2, 0xFF},
        {"trail count above key length", 26, 0xF0},
    };
    for (const Damage& d : damages) {
        std::uint8_t copy[kPageSize];
        std::memcpy(copy, page, kPageSize);
        copy[d.offset] = d.value;
        if (d.offset == 2)
            copy[3] = 0xFF;
        EXPECT_FALSE(decodeLeaf(copy, 10, 0x20, out).ok()) << d.what;
    }
}

}  // namespace
}  // namespace velm::xbase::cdx
