// Damaged index files: truncated, overwritten with random bytes in the header, the tag
// directory and the tree pages, or belonging to another table. Opening or checking them
// gives an error; nothing crashes or reads outside the file (these tests also run under
// AddressSanitizer).

#include "platform/xbase/cdx_impl.h"
#include "platform/xbase/cdx_index.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace velm::xbase {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes are taken unformatted through stream buffer iterators, so nothing is skipped or
// translated. A file that can't be opened gives an empty vector and no error.
Bytes readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters because the tests write shorter content over a longer file; without it the
// old tail would stay. The stream closes on return, so the bytes are out before the caller opens
// the index.
void writeAll(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A sound index of `records` records with a character and a numeric tag, deep enough to
// have interior levels.
Bytes soundIndex(const std::filesystem::path& path, std::uint32_t records)
{
    {
        // The inner scope ends the index's life before the file is read back below, so the
        // returned bytes are those of a closed file.
        auto index = CdxIndex::create(path, CdxShare::Exclusive);
        EXPECT_TRUE(index.ok());
        CdxTagSpec name{"NAME", "UPPER(NAME)", "", 20, 'C', false, false};
        CdxKeyBuffer names(20, 'C');
        CdxTagSpec number{"NUMBER", "NUMBER", "NUMBER > 0", 8, 'N', true, true};
        CdxKeyBuffer numbers(8, 'N');
        // Record numbers start at 1. With 3000 records each name occurs three or four times (3000
        // = 3 * 997 + 9), so the NAME tag holds runs of equal keys that differ only in the record
        // number. Names arrive in record order, not key order: "PERSON 10" follows "PERSON 9" but
        // sorts before it.
        for (std::uint32_t r = 1; r <= records; ++r) {
            names.add("PERSON " + std::to_string(r % 997), r);
            std::string key(8, '\0');
            key[0] = static_cast<char>(0x80);
            // The record number goes big-endian into bytes 4 to 7, so comparing bytes gives
            // numeric order. Record 3000 (0x0BB8) becomes 80 00 00 00 00 00 0B B8.
            for (int b = 0; b < 4; ++b)
                key[4 + b] = static_cast<char>(r >> (24 - 8 * b));
            numbers.add(key, r);
        }
        EXPECT_TRUE((*index)->addTag(name, names).ok());
        EXPECT_TRUE((*index)->addTag(number, numbers).ok());
        EXPECT_TRUE((*index)->flush().ok());
    }
    return readAll(path);
}

// Opens the file and uses every operation on every tag. Returns the faults reported by
// open, check, or any operation.
std::vector<std::string> exercise(const std::filesystem::path& path, std::uint32_t records = 0)
{
    // Faults are gathered rather than asserted, because callers differ: the sound file must give
    // none, a damaged one at least one, and random damage may give either.
    std::vector<std::string> faults;
    auto note = [&](const char* what, const rt::Status& s) {
        if (!s.ok())
            faults.push_back(std::string(what) + ": " + s.error());
    };
    auto opened = CdxIndex::open(path, CdxShare::Shared);
    if (!opened) {
        faults.push_back("open: " + opened.error());
        return faults;
    }
    CdxIndex& index = **opened;
    // The tag list comes from the possibly damaged directory, so names, lengths and the number of
    // tags need not match what soundIndex wrote.
    auto tags = index.tags();
    if (!tags)
        return {"tags: " + tags.error()};
    // The type is told from the key length alone: soundIndex uses 8 for its numeric tag and 20 for
    // its character tag. A damaged length can make a numeric tag count as character, which is
    // acceptable here, so the result is ignored.
    for (int tag = 0; tag < static_cast<int>(tags->size()); ++tag)
        (void)index.setKeyType(tag, (*tags)[tag].keyLength == 8 ? 'N' : 'C');
    // A failed check does not end the run. The operations below must meet the damaged pages
    // themselves.
    note("check", index.check(records));
    for (int tag = 0; tag < static_cast<int>(tags->size()); ++tag) {
        CdxCursor cursor(index, tag);
        note("first", cursor.first());
        // The cap lets the loop end even if damaged links lead in a circle; the 3000 keys of a
        // sound tag stay well below it. Reaching the cap is not recorded as a fault, so walkToEnd
        // does the test for endless walks.
        for (int steps = 0; steps < 20000 && !cursor.eof(); ++steps) {
            auto s = cursor.next();
            note("next", s);
            if (!s.ok())
                break;
        }
        note("last", cursor.last());
        note("prev", cursor.prev());
        // The same text is used on both tags. It is 8 bytes long, just the key length of the
        // numeric tag, and shorter than the 20 bytes of the character tag.
        auto found = cursor.seek("PERSON 5", CdxCursor::SeekMode::Soft);
        if (!found)
            faults.push_back("seek: " + found.error());
        auto position = cursor.position(true);
        if (!position)
            faults.push_back("position: " + position.error());
        auto count = index.keyCount(tag, CdxScope{"A", "Z"});
        if (!count)
            faults.push_back("count: " + count.error());
        // Record 5 is stored under "PERSON 5", so this pair is new to a sound index and the delete
        // below takes out just what was added. Because these calls change the index, callers write
        // the file afresh before each case.
        auto inserted = index.insertKey(tag, "PERSON 77", 5);
        if (!inserted)
            faults.push_back("insert: " + inserted.error());
        auto deleted = index.deleteKey(tag, "PERSON 77", 5);
        if (!deleted)
            faults.push_back("delete: " + deleted.error());
    }
    return faults;
}

class DamagedInputCdx : public ::testing::Test {
protected:
    // dir_ must stay declared before path_, whose initializer uses it; members are initialized in
    // order of declaration. Each test gets its own fixture object and so its own folder.
    velm::test::TempDir dir_;
    std::filesystem::path path_ = dir_ / "PEOPLE.CDX";
};

TEST_F(DamagedInputCdx, SoundFileHasNoFault)
{
    soundIndex(path_, 3000);
    const auto faults = exercise(path_, 3000);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(DamagedInputCdx, TruncatedFilesAreReported)
{
    const Bytes sound = soundIndex(path_, 3000);
    // The cuts fall at different structures: nothing at all, within the file header, right after
    // it, one byte short of the directory page's end (1536), within the first tag header (0x600 to
    // 0xA00), halfway, and then one page or one byte off the end.
    for (std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{1024}, std::size_t{1535},
                             std::size_t{2048}, sound.size() / 2, sound.size() - 512, sound.size() - 1}) {
        writeAll(path_, Bytes(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(exercise(path_).empty()) << "truncated to " << size;
    }
}

TEST_F(DamagedInputCdx, BadHeaderFieldsAreReported)
{
    const Bytes sound = soundIndex(path_, 3000);
    struct Case {
        const char* what;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    // Multi-byte values are little-endian: {0x2C, 0x01} is 300, {0x10, 0x04, 0, 0} is 0x410, which
    // is no multiple of 512. The directory leaf starts at 0x400, so 0x402 is its key count, 0x414
    // its record number width and 0x418 its first entry. The first tag header starts at 0x600.
    // These offsets depend on the layout soundIndex produces and must be adapted if its tags
    // change.
    const Case cases[] = {
        {"directory root beyond the file", 0, {0x00, 0x00, 0x00, 0x7F}},
        {"directory root inside the header", 0, {0x00, 0x02, 0x00, 0x00}},
        {"directory root not on a page", 0, {0x10, 0x04, 0x00, 0x00}},
        {"directory key length 0", 12, {0x00, 0x00}},
        {"directory key length 300", 12, {0x2C, 0x01}},
        {"not compact", 14, {0x00}},
        {"key expression outside the pool", 508, {0xFF, 0x01, 0x10, 0x00}},
        {"free list into the header", 4, {0x00, 0x02, 0x00, 0x00}},
        {"directory leaf with a huge count", 0x402, {0xFF, 0xFF}},
        {"directory leaf widths", 0x414, {0x30}},
        {"directory entry points into the header", 0x418, {0x00, 0x02}},
        {"tag header key length 0", 0x60C, {0x00, 0x00}},
        {"tag root beyond the file", 0x600, {0x00, 0x00, 0x00, 0x40}},
        {"page size signature", 20, {'R', 'C', 'H', 'B'}},
    };
    for (const Case& c : cases) {
        // Each case starts from the sound bytes, so a fault can't be hidden or caused by an
        // earlier one.
        Bytes damaged = sound;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<std::ptrdiff_t>(c.offset));
        writeAll(path_, damaged);
        EXPECT_FALSE(exercise(path_).empty()) << c.what;
    }
}

// Random bytes anywhere: no crash, no hang; whether a change is harmless depends on
// where it lands, so only the absence of crashes is asserted, plus that damage to the
// tree pages is found by the check in most cases.
TEST_F(DamagedInputCdx, RandomBytesNeverCrash)
{
    const Bytes sound = soundIndex(path_, 3000);
    // The fixed seed gives the same draws on every run, so a failing round can be repeated.
    std::mt19937 rng(99);
    struct Region {
        const char* what;
        std::size_t from, to;
    };
    // The ranges are half-open. The directory is one 512-byte page, followed by two tag headers of
    // 1024 bytes each; a third tag in soundIndex would move the start of the tree pages.
    const Region regions[] = {
        {"file header", 0, 1024},
        {"tag directory", 0x400, 0x600},
        {"tag headers", 0x600, 0xE00},
        {"tree pages", 0xE00, sound.size()},
    };
    int reportedInTrees = 0;
    const int rounds = 40;
    for (const Region& region : regions) {
        for (int round = 0; round < rounds; ++round) {
            Bytes damaged = sound;
            // Between 1 and 24 bytes are overwritten. A position can be drawn twice and a new
            // value can equal the old one, so a round may change less than that, or nothing.
            const int count = 1 + static_cast<int>(rng() % 24);
            for (int i = 0; i < count; ++i)
                damaged[region.from + rng() % (region.to - region.from)] = static_cast<std::uint8_t>(rng());
            writeAll(path_, damaged);
            // For the first three regions, getting back from this call is the whole test; the
            // result counts only for the tree pages.
            const bool reported = !exercise(path_).empty();
            if (std::string(region.what) == "tree pages" && reported)
                ++reportedInTrees;
        }
    }
    // More than 20 of the 40 tree page rounds must be reported.
    EXPECT_GT(reportedInTrees, rounds / 2);
}

TEST_F(DamagedInputCdx, IndexOfAnotherTableIsReported)
{
    // Built for a table of 3000 records, used with a table of 1200.
    soundIndex(path_, 3000);
    auto index = CdxIndex::open(path_, CdxShare::Exclusive);
    ASSERT_TRUE(index.ok());
    // The file itself is sound. Only the record count passed in makes the entries for records 1201
    // to 3000 wrong.
    auto fault = (*index)->check(1200);
    ASSERT_FALSE(fault.ok());
    // The message holds the sharp s as the single byte 0xDF. The literal is split because the
    // following "e" is a hex digit and would otherwise be read as part of the escape.
    EXPECT_NE(fault.error().find("au\xDF" "erhalb der Tabelle"), std::string::npos) << fault.error();
}

TEST_F(DamagedInputCdx, NotAnIndexAtAll)
{
    // The last buffer is 1536 bytes, just a file header and one page, so it is not refused merely
    // for being shorter than the smallest layout.
    for (const Bytes& bytes : {Bytes(4096, 0x00), Bytes(4096, 0xFF), Bytes(1536, 0x20)}) {
        writeAll(path_, bytes);
        EXPECT_FALSE(exercise(path_).empty());
    }
    EXPECT_FALSE(CdxIndex::open(dir_ / "MISSING.CDX", CdxShare::Shared).ok());
}

// --- damage met while walking and changing a tag (no check run first) ---------------

// Offsets of the leaves of a tag, left to right, and of its root.
struct TagPages {
    std::uint32_t header = 0;
    std::uint32_t root = 0;
    std::vector<std::uint32_t> leaves;
};

// Call this only while the file is sound. Results are dereferenced unchecked and the leaf loop has
// no step limit, so a circular right link would keep it running for good. The tests therefore take
// the offsets first and write the damage afterwards.
TagPages pagesOf(const std::filesystem::path& path, int tag)
{
    TagPages pages;
    auto index = CdxIndex::open(path, CdxShare::Exclusive);
    EXPECT_TRUE(index.ok());
    auto& m = (*index)->impl();
    auto tree = m.tree(tag);
    EXPECT_TRUE(tree.ok());
    pages.header = tree->header;
    pages.root = *m.rootOf(*tree);
    // The leaves are collected along their right links, from the first leaf until a page has no
    // right neighbour.
    for (std::uint32_t leaf = m.firstLeaf(*tree)->leaf; leaf != cdx::kNoPage;
         leaf = cdx::readNodeHeader(*m.nodePage(leaf)).right)
        pages.leaves.push_back(leaf);
    return pages;
}

// Walks tag 0 forwards (or backwards) to its end; returns the first error, or an empty
// text when the walk ended normally. Gives up (a hang) after far more steps than keys.
std::string walkToEnd(const std::filesystem::path& path, CdxShare share, bool forwards)
{
    auto index = CdxIndex::open(path, share);
    if (!index)
        return index.error();
    CdxCursor cursor(**index, 0);
    rt::Status step = forwards ? cursor.first() : cursor.last();
    // Both ends are tested, so one loop serves either direction. An error in the first positioning
    // skips the loop and is reported like any later one.
    for (int steps = 0; step.ok() && !cursor.eof() && !cursor.bof(); ++steps) {
        // The tag has 3000 keys, so a walk this long must be going round in a circle.
        if (steps > 100000)
            return "endless walk";
        step = forwards ? cursor.next() : cursor.prev();
    }
    if (step.ok())
        return {};
    // An error met while walking must be of the Damaged kind; an error from opening is returned
    // above without this test.
    EXPECT_TRUE(step.is(rt::ErrorKind::Damaged)) << step.error();
    return step.error();
}

void putLe32At(Bytes& bytes, std::uint32_t offset, std::uint32_t value)
{
    // There is no bounds check: offset plus four bytes must lie within the buffer.
    cdx::putLe32(bytes.data() + offset, value);
}

TEST_F(DamagedInputCdx, SiblingLinksLeadingBackEndTheWalkWithDamage)
{
    const Bytes sound = soundIndex(path_, 3000);
    const TagPages pages = pagesOf(path_, 0);
    // Four leaves keep the first two and the last two distinct, so that each case damages the page
    // it names.
    ASSERT_GE(pages.leaves.size(), 4u);
    const std::uint32_t first = pages.leaves[0];
    const std::uint32_t second = pages.leaves[1];
    const std::uint32_t last = pages.leaves.back();
    const std::uint32_t beforeLast = pages.leaves[pages.leaves.size() - 2];
    struct Case {
        const char* what;
        std::uint32_t page;
        int link;  // byte offset of the link in the page: 4 left, 8 right
        std::uint32_t target;
        bool forwards;
    };
    // Every case closes a circle in the direction walked. With the second leaf's right link set to
    // the first, for example, the walk would go first, second, first, second without end.
    const Case cases[] = {
        {"first leaf right of itself", first, 8, first, true},
        {"second leaf right of the first", second, 8, first, true},
        {"last leaf left of itself", last, 4, last, false},
        {"leaf before the last left of the last", beforeLast, 4, last, false},
    };
    for (const Case& c : cases) {
        Bytes damaged = sound;
        putLe32At(damaged, c.page + c.link, c.target);
        writeAll(path_, damaged);
        for (CdxShare share : {CdxShare::Exclusive, CdxShare::Shared}) {
            const std::string fault = walkToEnd(path_, share, c.forwards);
            EXPECT_NE(fault, "endless walk") << c.what;
            // This also fails for an empty result, so a walk that seems to end normally is not
            // accepted; the error must name the file.
            EXPECT_NE(fault.find("PEOPLE.CDX"), std::string::npos) << c.what << ": " << fault;
        }
    }
}

// The check finds sibling links that disagree with the tree, on every level, and names the
// fault without the page's place in the file (a damaged file's offsets mean nothing to the
// user).
TEST_F(DamagedInputCdx, TheCheckFindsWrongSiblingLinksOnEveryLevel)
{
    const Bytes sound = soundIndex(path_, 3000);
    const TagPages pages = pagesOf(path_, 0);
    const auto& leaf = pages.leaves;
    // The cases use leaves up to index 9 and need leaf 9 to have a right neighbour, or cutting its
    // right link would be no fault.
    ASSERT_GE(leaf.size(), 12u);
    std::vector<std::uint32_t> nodes;  // the level below the root, above the leaves
    {
        auto index = CdxIndex::open(path_, CdxShare::Exclusive);
        ASSERT_TRUE(index.ok());
        // The page pointer is used only while the index is open. The 20 passed to interiorChild
        // below is the key length of the NAME tag.
        const std::uint8_t* root = *(*index)->impl().nodePage(pages.root);
        for (int i = 0; i < cdx::readNodeHeader(root).count; ++i)
            nodes.push_back(cdx::interiorChild(root, 20, i));
    }
    // With two nodes, the first has a right neighbour, so clearing that link in the last case is a
    // real fault.
    ASSERT_GE(nodes.size(), 2u);
    ASSERT_EQ(std::count(leaf.begin(), leaf.end(), nodes[0]), 0) << "the tag needs a level between root and leaves";
    struct Link {
        std::uint32_t page;
        int at;  // 4 left, 8 right
        std::uint32_t target;
    };
    struct Case {
        const char* what;
        std::vector<Link> links;
    };
    // In "a right link that skips a leaf", leaf 5 points at leaf 7 although leaf 6 comes next in
    // the tree. Such a walk would meet no error and just lose keys, so only a comparison with the
    // tree shows it.
    const Case cases[] = {
        {"first leaf with a left neighbour", {{leaf[0], 4, leaf[1]}}},
        {"a right link that skips a leaf", {{leaf[5], 8, leaf[7]}}},
        {"a left link that skips a leaf", {{leaf[5], 4, leaf[3]}}},
        {"last leaf with a right neighbour", {{leaf.back(), 8, leaf[0]}}},
        {"two faults on one level", {{leaf[9], 8, cdx::kNoPage}, {leaf[4], 4, leaf[2]}}},
        {"faults on two levels", {{leaf[1], 4, leaf[3]}, {nodes[0], 8, cdx::kNoPage}}},
    };
    for (const Case& c : cases) {
        Bytes damaged = sound;
        for (const Link& link : c.links)
            putLe32At(damaged, link.page + link.at, link.target);
        writeAll(path_, damaged);
        auto index = CdxIndex::open(path_, CdxShare::Exclusive);
        ASSERT_TRUE(index.ok()) << c.what;
        const rt::Status check = (*index)->check(3000);
        ASSERT_FALSE(check.ok()) << c.what;
        // The whole text is compared, so several faults must still give this one message, without
        // any page offset.
        EXPECT_EQ(check.error(), "Sortierung NAME: zerrissene Verkettung der Nachbarseiten") << c.what;
    }
}

TEST_F(DamagedInputCdx, LeafEntryWithoutRecordIsDamage)
{
    Bytes damaged = soundIndex(path_, 3000);
    const std::uint32_t leaf = pagesOf(path_, 0).leaves[1];
    // Byte 23 of a leaf holds the size of an entry in bytes, byte 20 the number of low bits that
    // carry the record number. Both are read from the page, as they depend on key length and
    // record numbers.
    const int kb = damaged[leaf + 23];
    const int recBits = damaged[leaf + 20];
    const std::uint32_t at = leaf + cdx::kLeafHeaderSize + static_cast<std::uint32_t>(kb);  // second entry
    std::uint64_t entry = 0;
    for (int b = 0; b < kb; ++b)
        entry |= std::uint64_t(damaged[at + b]) << (8 * b);
    // Only the record number bits are cleared; with a width of 14 the mask would be 0x3FFF. The
    // shared-prefix and trailing-pad counts above them stay, so the key still decodes and record
    // number 0 is the sole fault.
    entry &= ~((std::uint64_t{1} << recBits) - 1);
    for (int b = 0; b < kb; ++b)
        damaged[at + b] = static_cast<std::uint8_t>(entry >> (8 * b));
    writeAll(path_, damaged);
    EXPECT_NE(walkToEnd(path_, CdxShare::Exclusive, true).find("Satznummer 0"), std::string::npos);
}

TEST_F(DamagedInputCdx, FreeListHeadAtAPageInUseIsNotHandedOut)
{
    Bytes damaged = soundIndex(path_, 3000);
    const TagPages pages = pagesOf(path_, 0);
    putLe32At(damaged, cdx::kHdrFreeHead, pages.leaves[0]);
    writeAll(path_, damaged);
    auto index = CdxIndex::open(path_, CdxShare::Exclusive);
    ASSERT_TRUE(index.ok()) << index.error();
    rt::Status refused;
    // The record numbers rise, so every pair is new, and the seven keys fall close together. Their
    // leaves fill up until a split needs a new page, and only then is the free list used. The loop
    // ends at the first refusal.
    for (int i = 0; i < 5000 && refused.ok(); ++i) {
        auto inserted = (*index)->insertKey(0, "PERSON " + std::to_string(i % 7), 4000 + i);
        if (!inserted)
            refused = rt::Status(inserted.failure());
    }
    ASSERT_TRUE(refused.is(rt::ErrorKind::Damaged))
        << (refused.ok() ? "every insert taken" : refused.error());
    EXPECT_NE(refused.error().find("Liste der freien Seiten"), std::string::npos) << refused.error();
    // The page in use kept its keys.
    EXPECT_TRUE((*index)->checkTag(0).ok());
}

TEST_F(DamagedInputCdx, SortedRunIntoALeafItsParentMisdescribesEndsWithDamage)
{
    Bytes damaged = soundIndex(path_, 3000);
    const TagPages pages = pagesOf(path_, 0);
    // The damage below is meant for an interior entry. In a root that is itself a leaf, the same
    // bytes would be leaf data.
    ASSERT_EQ(cdx::readNodeHeader(damaged.data() + pages.root).isLeaf(), false);
    // The first root entry claims keys up to 0xFF...: keys beyond its subtree that the
    // binary search compares with it alone go there, to a leaf that cannot take them.
    std::fill_n(damaged.begin() + pages.root + cdx::kNodeHeaderSize, 20, 0xFF);
    writeAll(path_, damaged);
    auto index = CdxIndex::open(path_, CdxShare::Exclusive);
    ASSERT_TRUE(index.ok()) << index.error();
    // The key is padded with blanks to the tag's full 20 bytes.
    const std::string key = "PERSON 9            ";
    // Both entries have the same key and rising record numbers, which keeps the run in order.
    auto run = (*index)->insertSorted(0, {{key, 5000}, {key, 5001}});

    ASSERT_FALSE(run.ok());
    EXPECT_TRUE(run.is(rt::ErrorKind::Damaged)) << run.error();
}

}  // namespace
}  // namespace velm::xbase
