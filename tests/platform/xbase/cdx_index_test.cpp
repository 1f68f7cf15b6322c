// Compound index files: the exact bytes of a minimal file, building, inserting and
// deleting against a model, seeking, scopes, counts, positions and descending order.

#include "platform/xbase/cdx_index.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>

namespace velm::xbase {
namespace {

using Pair = std::pair<std::string, std::uint32_t>;

// Reads in binary mode so that no byte is translated on the way. A file that cannot be opened
// gives an empty vector, which then shows up as a mismatch in the caller's comparison.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// resize() works in both directions: a shorter key is filled with the pad, a longer one is cut to
// the length. Keys of type 'C' are filled with blanks, the binary keys of the model tests with
// zero bytes.
std::string padded(std::string key, int length, char pad = ' ')
{
    key.resize(static_cast<std::size_t>(length), pad);
    return key;
}

// Every pair of a tag in traversal order, walked with a cursor.
std::vector<Pair> walk(CdxIndex& index, int tag, const CdxScope& scope = {})
{
    std::vector<Pair> out;
    CdxCursor cursor(index, tag);
    // The scope is set before first(), which has to land on the first pair inside it; eof() then
    // ends the walk at the far bound as well as at the end of the tag.
    cursor.setScope(scope);
    // EXPECT and not ASSERT, here and in the other helpers that return a value: the fatal gtest
    // macros need a function returning void.
    EXPECT_TRUE(cursor.first().ok());
    while (!cursor.eof()) {
        out.emplace_back(std::string(cursor.key()), cursor.recno());
        EXPECT_TRUE(cursor.next().ok());
    }
    return out;
}

// The counterpart of walk(), without a scope. Pairs come out in reverse traversal order, so
// callers reverse the result before comparing it.
std::vector<Pair> walkBackwards(CdxIndex& index, int tag)
{
    std::vector<Pair> out;
    CdxCursor cursor(index, tag);
    EXPECT_TRUE(cursor.last().ok());
    // Both ends are tested. An empty tag sets eof and bof together, and a step back past the start
    // sets bof while the cursor still stands on the first entry. Testing eof alone would add that
    // entry again.
    while (!cursor.eof() && !cursor.bof()) {
        out.emplace_back(std::string(cursor.key()), cursor.recno());
        EXPECT_TRUE(cursor.prev().ok());
    }
    return out;
}

// The key expression is only stored text for these tests: they hand finished keys to the index
// themselves. The key type keeps the default of CdxTagSpec unless a test sets it.
CdxTagSpec spec(std::string name, int keyLength, bool unique = false, bool descending = false)
{
    CdxTagSpec s;
    s.name = std::move(name);
    s.keyExpression = "UPPER(FIELD)";
    s.keyLength = keyLength;
    s.unique = unique;
    s.descending = descending;
    return s;
}

// Shared fixture: one file path per test, with helpers that create it, open it again and add tags.
// Tests own the index object and decide when it is closed.
class CdxIndexTest : public ::testing::Test {
protected:
    std::unique_ptr<CdxIndex> createIndex(CdxShare share = CdxShare::Exclusive)
    {
        auto index = CdxIndex::create(path_, share);
        EXPECT_TRUE(index.ok()) << (index ? "" : index.error());
        return std::move(*index);
    }
    // In "index = reopen()" the new object is opened before the assignment destroys the old one.
    // Such tests flush first, because the new object sees only what has reached the file.
    std::unique_ptr<CdxIndex> reopen(CdxShare share = CdxShare::Exclusive)
    {
        auto index = CdxIndex::open(path_, share);
        EXPECT_TRUE(index.ok()) << (index ? "" : index.error());
        return index ? std::move(*index) : nullptr;
    }
    // Takes the bulk path: the pairs are collected in a key buffer, in whatever order they come,
    // and the tag is built from it in one go. Returns the number of the tag, counted from 0 in
    // creation order, or -1 after a failed expectation.
    int addTag(CdxIndex& index, const CdxTagSpec& s, const std::vector<Pair>& pairs)
    {
        CdxKeyBuffer keys(s.keyLength, s.keyType);
        for (const auto& [key, recno] : pairs)
            keys.add(key, recno);
        auto tag = index.addTag(s, keys);
        EXPECT_TRUE(tag.ok()) << (tag ? "" : tag.error());
        return tag ? *tag : -1;
    }

    // Must stay declared before path_, which is built from it: members are initialised in the
    // order of their declaration.
    velm::test::TempDir dir_;
    std::filesystem::path path_ = dir_ / "PEOPLE.CDX";
};

// The smallest file: one tag NAME on a C(10) field of an empty table, then the same file
// after record 1 "Zed" was added.
TEST_F(CdxIndexTest, MinimalFileHasTheKnownBytes)
{
    auto index = createIndex();
    CdxTagSpec s = spec("name", 10);
    s.keyExpression = "NAME";
    addTag(*index, s, {});
    ASSERT_TRUE(index->flush().ok());

    // 3072 bytes is 0xC00, the end of the last page written below. Everything not put explicitly
    // is expected to be zero, and comparing whole vectors checks the file size as well.
    std::vector<std::uint8_t> expected(3072, 0);
    // Writes consecutive bytes from the given offset. The list holds ints so that characters and
    // values such as 0xFF can be mixed without narrowing errors.
    auto put = [&](std::size_t at, std::initializer_list<int> bytes) {
        for (int b : bytes)
            expected[at++] = static_cast<std::uint8_t>(b);
    };
    put(0x000, {0x00, 0x04, 0x00, 0x00});
    put(0x00C, {0x0A, 0x00, 0xE0, 0x01});
    put(0x1F8, {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00});
    put(0x400, {0x03, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE1, 0x01,
                0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04, 0x04, 0x03, 0x00, 0x06, 0x60});
    put(0x5FC, {'N', 'A', 'M', 'E'});
    put(0x600, {0x00, 0x0A, 0x00, 0x00});
    put(0x60C, {0x0A, 0x00, 0x60, 0x01});
    put(0x7F6, {0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00});
    put(0x800, {'N', 'A', 'M', 'E', 0x00, 0x00});
    put(0xA00, {0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                0xE8, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04, 0x04, 0x03});
    EXPECT_EQ(fileBytes(path_), expected);

    // ok() says the call worked, the value says whether a pair was added. A unique tag that
    // already has the key answers with success and false.
    auto inserted = index->insertKey(0, "Zed", 1);
    ASSERT_TRUE(inserted.ok() && *inserted);
    ASSERT_TRUE(index->flush().ok());
    // These lines patch the earlier expectation instead of building a new one, so the second
    // comparison also proves that the insert changed no other byte and did not grow the file.
    put(0xA02, {0x01, 0x00});
    put(0xA0C, {0xE2, 0x01});
    put(0xA18, {0x01, 0x00, 0x70});
    // The key text is stored without its seven padding blanks and ends flush with the page: 0xBFD
    // + 3 = 0xC00.
    put(0xBFD, {'Z', 'e', 'd'});
    EXPECT_EQ(fileBytes(path_), expected);
}

// The names are chosen so that creation order (ZETA, ALPHA, MIDDLE) differs from alphabetical
// order. The definitions are read back through new objects in both share modes, so they must come
// from the file and not from memory.
TEST_F(CdxIndexTest, TagsKeepCreationOrderAndDefinitions)
{
    auto index = createIndex();
    CdxTagSpec zeta = spec("ZETA", 10);
    zeta.forExpression = "!DELETED()";
    CdxTagSpec alpha = spec("alpha", 8, true, true);
    alpha.keyType = 'N';
    alpha.keyExpression = "NUMBER";
    addTag(*index, zeta, {{"B", 1}});
    addTag(*index, alpha, {});
    addTag(*index, spec("MIDDLE", 240), {});
    ASSERT_TRUE(index->flush().ok());
    // Closes the exclusive index before the file is opened again, the second time in shared mode.
    index.reset();

    for (CdxShare share : {CdxShare::Exclusive, CdxShare::Shared}) {
        auto again = reopen(share);
        ASSERT_TRUE(again);
        auto tags = again->tags();
        ASSERT_TRUE(tags.ok());
        ASSERT_EQ(tags->size(), 3u);
        EXPECT_EQ((*tags)[0].name, "ZETA");
        EXPECT_EQ((*tags)[0].forExpression, "!DELETED()");
        EXPECT_EQ((*tags)[0].options, 0x68);
        // The tag was created as "alpha": names are stored in upper case.
        EXPECT_EQ((*tags)[1].name, "ALPHA");
        EXPECT_EQ((*tags)[1].keyExpression, "NUMBER");
        EXPECT_EQ((*tags)[1].keyLength, 8);
        EXPECT_TRUE((*tags)[1].unique);
        EXPECT_TRUE((*tags)[1].descending);
        EXPECT_EQ((*tags)[1].forExpression, "");
        EXPECT_EQ((*tags)[2].keyLength, 240);
        // The lookup ignores case and trailing blanks, and an unknown name gives -1 as a
        // successful result, not an error.
        EXPECT_EQ(*again->findTag("middle "), 2);
        EXPECT_EQ(*again->findTag("NONE"), -1);
        EXPECT_TRUE(again->check().ok());
    }

    auto again = reopen();
    CdxKeyBuffer none(10, 'C');
    // "Zeta" collides with ZETA because names are compared without regard to case. The calls after
    // it break one rule each: a name of 11 characters, a hyphen in the name, and a key length of
    // 241, one more than the 240 that MIDDLE was accepted with.
    EXPECT_FALSE(again->addTag(spec("Zeta", 10), none).ok()) << "name taken";
    EXPECT_FALSE(again->addTag(spec("TOOLONGNAME", 10), none).ok());
    EXPECT_FALSE(again->addTag(spec("BAD-NAME", 10), none).ok());
    EXPECT_FALSE(again->addTag(spec("HUGE", 241), none).ok());
    ASSERT_TRUE(again->dropAllTags().ok());
    EXPECT_TRUE(again->tags()->empty());
    // 1536 is 0x600, the offset where the first tag begins in the minimal file above. Dropping all
    // tags cuts the file back to the part before it, without a call to flush().
    EXPECT_EQ(std::filesystem::file_size(path_), 1536u);
}

// Bulk build of many keys: sorted, unique keeps the lowest record number, the same in a
// fresh object.
TEST_F(CdxIndexTest, BuildsLargeTagsInOrder)
{
    // A fixed seed makes each run use the same keys, so a failure can be repeated.
    std::mt19937 rng(42);
    std::vector<Pair> pairs;
    // 30000 records share at most 9000 key values, about 3.3 records per key, so runs of equal
    // keys are common and their order by record number is tested too.
    for (std::uint32_t r = 1; r <= 30000; ++r)
        pairs.emplace_back(padded("K" + std::to_string(rng() % 9000), 10), r);
    std::shuffle(pairs.begin(), pairs.end(), rng);

    auto index = createIndex();
    const int all = addTag(*index, spec("ALL", 10), pairs);
    const int once = addTag(*index, spec("ONCE", 10, true), pairs);
    ASSERT_TRUE(index->flush().ok());
    index = reopen();

    std::vector<Pair> sorted = pairs;
    // Pairs compare by key, then by record number, which is the order the index must deliver.
    // std::string compares its characters as unsigned bytes, so bytes outside the printable range
    // sort as they do in the index.
    std::sort(sorted.begin(), sorted.end());
    std::vector<Pair> firsts;
    // After sorting, the first pair of each key has its lowest record number: of {"K5", 12} and
    // {"K5", 40} only the first is kept.
    for (const Pair& p : sorted)
        if (firsts.empty() || firsts.back().first != p.first)
            firsts.push_back(p);

    EXPECT_EQ(walk(*index, all), sorted);
    EXPECT_EQ(walk(*index, once), firsts);
    EXPECT_EQ(*index->keyCount(all), sorted.size());
    EXPECT_EQ(*index->keyCount(once), firsts.size());
    // The argument is the number of records in the table. The tag ALL holds record 30000, so one
    // record fewer must make the check fail.
    EXPECT_TRUE(index->check(30000).ok());
    EXPECT_FALSE(index->check(29999).ok()) << "record 30000 lies beyond 29999 records";
}

// Wide keys that tie in their first 16 bytes and differ only later, some of them ending
// inside those 16 bytes (the rest padding), one of them with a byte below the pad.
TEST_F(CdxIndexTest, BuildsWideKeysThatDifferAfterTheirStart)
{
    // One way of making keys. The generators capture nothing, which lets the lambdas convert to a
    // plain function pointer.
    struct Shape {
        const char* name;
        std::string (*make)(std::mt19937&);
    };
    const Shape shapes[] = {
        {"shared 17-byte start",
         [](std::mt19937& rng) { return "SAME-START-OF-17-" + std::to_string(rng() % 700); }},
        {"short and long keys on one start",
         [](std::mt19937& rng) {
             // The start has 15 letters and one digit, exactly 16 bytes, so keys with an empty
             // tail are pure padding from there on. The tail "\x01" sorts below the blank: such a
             // key comes before the one with the empty tail, although it is longer before padding.
             static const char* tails[] = {"", "a", "\x01", "a b", " z"};
             return std::string("ABCDEFGHIJKLMNO") + std::to_string(rng() % 3) + tails[rng() % 5];
         }},
        {"keys all within the start", [](std::mt19937& rng) { return "K" + std::to_string(rng() % 5000); }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::mt19937 rng(7);
        std::vector<Pair> pairs;
        for (std::uint32_t r = 1; r <= 6000; ++r)
            pairs.emplace_back(padded(shape.make(rng), 40), r);
        std::shuffle(pairs.begin(), pairs.end(), rng);

        // Each shape starts without a file. The index of the previous shape was closed at the end
        // of its loop pass.
        std::filesystem::remove(path_);
        auto index = createIndex();
        const int all = addTag(*index, spec("ALL", 40), pairs);
        const int once = addTag(*index, spec("ONCE", 40, true), pairs);
        ASSERT_TRUE(index->flush().ok());
        index = reopen();

        std::vector<Pair> sorted = pairs;
        std::sort(sorted.begin(), sorted.end());
        std::vector<Pair> firsts;
        for (const Pair& p : sorted)
            if (firsts.empty() || firsts.back().first != p.first)
                firsts.push_back(p);
        EXPECT_EQ(walk(*index, all), sorted);
        EXPECT_EQ(walk(*index, once), firsts);
        EXPECT_TRUE(index->check(6000).ok());
    }
}

// One shape of tag for the model tests. The name becomes part of the gtest test name, so it may
// hold only letters, digits and underscores and must differ between cases.
struct ModelCase {
    const char* name;
    int keyLength;
    // Also selects the padding of the generated keys: a blank for 'C', a zero byte for anything
    // else.
    char keyType;
    bool unique;
    int alphabet;  // distinct first characters: small means many duplicates
    // Used in two ways: the total of single inserts and deletes in the random test, done in
    // batches of 250, and the length of the first run in the sorted test.
    int operations;
};

class CdxModelTest : public CdxIndexTest, public ::testing::WithParamInterface<ModelCase> {
protected:
    // Keys of the case's shape: a first character from the case's alphabet, a few more
    // from a small one (many shared prefixes), padded to the key length.
    static auto randomKeys(const ModelCase& c, std::mt19937& rng)
    {
        const char pad = c.keyType == 'C' ? ' ' : '\0';
        // The generator holds references to the case and the random engine, so both must outlive
        // it. Sharing the engine keeps keys and all other random choices in one repeatable
        // sequence.
        return [&c, &rng, pad] {
            std::string key(1, static_cast<char>('A' + rng() % c.alphabet));
            // The loop starts at 1, so extra is the final length of the key, except that 0 still
            // leaves the first character. With length 10, extra is at most 9 and padded() never
            // cuts anything; with length 1, extra is 0 and the key is its first letter.
            const int extra = static_cast<int>(rng() % std::min(c.keyLength, 12));
            for (int i = 1; i < extra; ++i)
                key += static_cast<char>('a' + rng() % 3);
            return padded(key, c.keyLength, pad);
        };
    }
};

// Random inserts and deletes compared with a model after every batch, with the
// structural check, a forward and a backward walk and a reopen at the end.
TEST_P(CdxModelTest, RandomChangesMatchTheModel)
{
    const ModelCase c = GetParam();
    std::mt19937 rng(1234);
    auto randomKey = randomKeys(c, rng);
    // A set of pairs iterates in the order an ascending tag must have, so it can be compared
    // directly with a walk.
    std::set<Pair> model;
    // For a unique tag: each key present and the record number that holds it.
    std::map<std::string, std::uint32_t> uniqueModel;

    auto index = createIndex();
    CdxTagSpec s = spec("T", c.keyLength, c.unique);
    s.keyType = c.keyType;
    std::vector<Pair> start;
    for (std::uint32_t r = 1; r <= 200; ++r)
        start.emplace_back(randomKey(), r);
    const int tag = addTag(*index, s, start);
    for (const Pair& p : start) {
        model.insert(p);
        auto it = uniqueModel.find(p.first);
        // The bulk build keeps the lowest record number of a key, so the model does too. Single
        // inserts further down follow another rule: the pair already present stays, whatever its
        // number.
        if (it == uniqueModel.end() || it->second > p.second)
            uniqueModel[p.first] = p.second;
    }
    if (c.unique) {
        model.clear();
        for (const auto& [k, r] : uniqueModel)
            model.insert({k, r});
    }

    std::uint32_t nextRecno = 201;
    for (int batch = 0; batch < c.operations / 250; ++batch) {
        for (int i = 0; i < 250; ++i) {
            // 45 deletes to 55 insert attempts: pages are emptied and merged as well as split,
            // while a tag without the unique option still grows over the run. An empty model
            // always inserts, as there is nothing to delete.
            const bool remove = !model.empty() && rng() % 100 < 45;
            if (remove) {
                auto it = model.begin();
                std::advance(it, rng() % model.size());
                // A copy, because the key is needed again after erase(it) has destroyed the
                // element.
                const Pair victim = *it;
                auto done = index->deleteKey(tag, victim.first, victim.second);
                ASSERT_TRUE(done.ok()) << done.error();
                model.erase(it);
                if (c.unique)
                    uniqueModel.erase(victim.first);
            } else {
                // Record numbers grow across the leaf width boundaries now and then.
                const std::uint32_t recno = rng() % 50 == 0 ? 70000 + nextRecno * 300 : nextRecno;
                ++nextRecno;
                const std::string key = randomKey();
                auto done = index->insertKey(tag, key, recno);
                ASSERT_TRUE(done.ok()) << done.error();
                // In a unique tag a second record with a present key is refused without an error.
                // Once the key is deleted it may be inserted again; a pair refused earlier does
                // not come back by itself.
                const bool expected = !c.unique || !uniqueModel.count(key);
                EXPECT_EQ(*done, expected);
                if (expected) {
                    model.insert({key, recno});
                    if (c.unique)
                        uniqueModel[key] = recno;
                }
            }
        }
        auto checked = index->check();
        ASSERT_TRUE(checked.ok()) << "batch " << batch << ": " << checked.error();
        const std::vector<Pair> expected(model.begin(), model.end());
        ASSERT_EQ(walk(*index, tag), expected) << "batch " << batch;
        ASSERT_EQ(*index->keyCount(tag), model.size());
    }
    // A missing pair means the index does not match its table: reported as damage.
    auto missing = index->deleteKey(tag, "nothing", 1);
    EXPECT_TRUE(missing.is(rt::ErrorKind::Damaged)) << (missing.ok() ? "deleted" : missing.error());

    ASSERT_TRUE(index->flush().ok());
    index = reopen();
    // Set before the first read of the reopened index: the walk must return keys with the same
    // padding as the model, which is zero bytes for a type other than 'C'.
    ASSERT_TRUE(index->setKeyType(tag, c.keyType).ok());
    const std::vector<Pair> expected(model.begin(), model.end());
    EXPECT_EQ(walk(*index, tag), expected);
    std::vector<Pair> backwards = walkBackwards(*index, tag);
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, expected);
    EXPECT_TRUE(index->check().ok());

    // Deleting everything leaves an empty root leaf and all pages on the free list.
    for (const Pair& p : expected)
        ASSERT_TRUE(index->deleteKey(tag, p.first, p.second).ok());
    EXPECT_EQ(*index->keyCount(tag), 0u);
    EXPECT_TRUE(index->check().ok());
    CdxCursor cursor(*index, tag);
    ASSERT_TRUE(cursor.first().ok());
    EXPECT_TRUE(cursor.eof());
    EXPECT_TRUE(cursor.bof());
    // Freed pages are reused before the file grows, once they are written (until then a
    // parent in the file may still lead to them).
    ASSERT_TRUE(index->flush().ok());
    // Measured after the flush, which makes the freed pages available. A third of the former
    // number of keys fits into them, so the size must stay exactly the same.
    const auto before = std::filesystem::file_size(path_);
    // Only ok() is tested: a unique tag may refuse a random key that repeats, which is a valid
    // answer.
    for (std::uint32_t r = 1; r <= expected.size() / 3; ++r)
        ASSERT_TRUE(index->insertKey(tag, randomKey(), r).ok());
    ASSERT_TRUE(index->flush().ok());
    EXPECT_EQ(std::filesystem::file_size(path_), before);
    EXPECT_TRUE(index->check().ok());
}

// Sorted runs of inserts (as a table inserts the keys of a batch of appends) between
// random single deletes: a first large run into an empty tag, then runs of every size,
// with repeats of present pairs and, for a unique tag, keys repeated within the run.
TEST_P(CdxModelTest, SortedRunsMatchTheModel)
{
    const ModelCase c = GetParam();
    std::mt19937 rng(99);
    auto randomKey = randomKeys(c, rng);
    std::set<Pair> model;
    auto index = createIndex();
    CdxTagSpec s = spec("T", c.keyLength, c.unique);
    s.keyType = c.keyType;
    const int tag = addTag(*index, s, {});
    const auto keyPresent = [&](const std::string& key) {
        // Record numbers start at 1, so {key, 0} sorts before every pair with that key. The first
        // pair not below it either has the key or proves that it is absent.
        auto it = model.lower_bound({key, 0});
        return it != model.end() && it->first == key;
    };

    std::uint32_t nextRecno = 1;
    for (int batch = 0; batch < 12; ++batch) {
        // Later runs have 0 to 399 pairs, so an empty run can occur and must succeed with a count
        // of 0.
        const std::size_t runLength = batch == 0 ? std::size_t(c.operations) : rng() % 400;
        std::vector<Pair> run;
        for (std::size_t i = 0; i < runLength; ++i) {
            // About one pair in ten repeats a present one. The model does not change while a run
            // is being collected, so the same pair may also be picked twice within a run.
            if (!model.empty() && rng() % 10 == 0) {  // a pair already present
                auto it = model.begin();
                std::advance(it, rng() % model.size());
                run.push_back(*it);
            } else {
                const std::uint32_t recno = rng() % 50 == 0 ? 70000 + nextRecno * 300 : nextRecno;
                ++nextRecno;
                run.emplace_back(randomKey(), recno);
            }
        }
        // insertSorted() requires this order. In a unique tag it also decides the winner of a
        // repeated key: of {"A", 5} and {"A", 9} in one run, record 5 is inserted and 9 refused.
        std::sort(run.begin(), run.end());
        std::size_t expectedInserted = 0;
        for (const Pair& p : run) {
            // The model is updated pair by pair, so repeats are found both against the tag and
            // within the run. A unique tag refuses by key alone, any other tag only an identical
            // pair.
            const bool refused = c.unique ? keyPresent(p.first) : model.count(p) > 0;
            if (!refused) {
                model.insert(p);
                ++expectedInserted;
            }
        }
        // Built from run, which stays alive and unchanged until insertSorted() has returned.
        std::vector<CdxIndex::KeyPair> pairs;
        for (const Pair& p : run)
            pairs.emplace_back(p.first, p.second);
        auto inserted = index->insertSorted(tag, pairs);
        ASSERT_TRUE(inserted.ok()) << inserted.error();
        EXPECT_EQ(*inserted, expectedInserted) << "batch " << batch;

        // Up to 60 single deletes follow each run, so the next run meets leaves with gaps and not
        // just freshly filled ones.
        for (int i = 0; i < 60 && !model.empty(); ++i) {
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            auto done = index->deleteKey(tag, it->first, it->second);
            ASSERT_TRUE(done.ok()) << done.error();
            model.erase(it);
        }
        auto checked = index->check();
        ASSERT_TRUE(checked.ok()) << "batch " << batch << ": " << checked.error();
        const std::vector<Pair> expected(model.begin(), model.end());
        ASSERT_EQ(walk(*index, tag), expected) << "batch " << batch;
    }
    // A run out of order or with short keys is refused and changes nothing.
    const char pad = c.keyType == 'C' ? ' ' : '\0';
    // Named against their order: a sorts after b, so the run {a, b} goes backwards.
    const std::string a = padded("B", c.keyLength, pad), b = padded("A", c.keyLength, pad);
    EXPECT_FALSE(index->insertSorted(tag, {{a, 1}, {b, 2}}).ok());
    // insertSorted() wants keys of the full length, while insertKey() accepts a short key such as
    // "Zed" and pads it. A key of length 1 has no shorter form except the empty one, so that case
    // is left out.
    if (c.keyLength > 1) {
        EXPECT_FALSE(index->insertSorted(tag, {{std::string_view(a).substr(1), 1}}).ok());
    }
    ASSERT_TRUE(index->flush().ok());
    index = reopen();
    ASSERT_TRUE(index->setKeyType(tag, c.keyType).ok());
    // This last comparison also shows that the two refused runs left nothing behind.
    EXPECT_EQ(walk(*index, tag), std::vector<Pair>(model.begin(), model.end()));
    EXPECT_TRUE(index->check().ok());
}

// Both model tests run once per case. Char1 has only 26 possible keys, so nearly all its pairs
// differ in the record number alone, while Char240 uses the longest key length a tag accepts.
INSTANTIATE_TEST_SUITE_P(Shapes, CdxModelTest,
                         ::testing::Values(ModelCase{"Char10", 10, 'C', false, 6, 10000},
                                           ModelCase{"Char40Duplicates", 40, 'C', false, 2, 2000},
                                           ModelCase{"Binary8", 8, 'N', false, 20, 2000},
                                           ModelCase{"Unique10", 10, 'C', true, 8, 2000},
                                           ModelCase{"Char240", 240, 'C', false, 26, 1000},
                                           ModelCase{"Char1", 1, 'C', false, 26, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// In exclusive use inserted keys may stay in memory until the index is read, flushed or
// closed. Long runs of inserts with no read in between, keys that differ only in their
// trailing blanks and record numbers that widen the leaf entries must all reach the file.
TEST_F(CdxIndexTest, InsertsWithoutReadsReachTheFile)
{
    for (const int keyLength : {10, 40}) {
        SCOPED_TRACE(keyLength);
        std::filesystem::remove(path_);
        std::mt19937 rng(99);
        auto randomKey = [&] {
            std::string key = "AB";
            // Lengths run from 2 to keyLength - 1, for example 2 to 9 with length 10, so each key
            // ends in at least one padding blank.
            const int length = 2 + static_cast<int>(rng() % (keyLength - 2));
            while (static_cast<int>(key.size()) < length)
                key += static_cast<char>('a' + rng() % 3);
            if (rng() % 4 == 0)
                key.back() = ' ';  // an inner blank before the trailing ones
            return padded(key, keyLength);
        };
        std::set<Pair> model;
        auto index = createIndex();
        const int tag = addTag(*index, spec("T", keyLength), {});
        std::uint32_t recno = 0;
        auto insertSome = [&](int count) {
            for (int i = 0; i < count; ++i) {
                // Grows with every insert and jumps by 40000 about once in a hundred, so two jumps
                // already pass 65535. As no number repeats, no pair repeats and each insert must
                // report true.
                recno += rng() % 100 == 0 ? 40000 : 1;
                const std::string key = randomKey();
                auto done = index->insertKey(tag, key, recno);
                // A fatal assertion leaves only this lambda, not the test. The comparisons after
                // it still run and report their own differences.
                ASSERT_TRUE(done.ok()) << done.error();
                ASSERT_TRUE(*done);
                model.insert({key, recno});
            }
        };
        insertSome(3000);
        ASSERT_TRUE(index->flush().ok());
        insertSome(1500);
        // A read in the middle sees the keys inserted so far, and inserting goes on after it.
        const Pair probe = *std::next(model.begin(), static_cast<std::ptrdiff_t>(model.size() / 2));
        {
            CdxCursor cursor(*index, tag);
            auto found = cursor.seekPair(probe.first, probe.second);
            ASSERT_TRUE(found.ok() && *found);
            EXPECT_EQ(*index->keyCount(tag), model.size());
        }
        insertSome(1500);
        index.reset();  // closing writes what is still held in memory

        index = reopen();
        ASSERT_TRUE(index);
        ASSERT_TRUE(index->setKeyType(tag, 'C').ok());
        auto checked = index->check();
        EXPECT_TRUE(checked.ok()) << checked.error();
        EXPECT_EQ(walk(*index, tag), std::vector<Pair>(model.begin(), model.end()));
    }
}

// Seek tests share two tags over the same six pairs. UP runs APPLE 4, APRICOT 2, BANANA 3, BANANA
// 7, CHERRY 1, DATE 6, and DOWN is the exact reverse, including the two BANANA records.
class CdxSeekTest : public CdxIndexTest {
protected:
    void SetUp() override
    {
        index_ = createIndex();
        const std::vector<Pair> pairs = {
            {"APPLE", 4}, {"APRICOT", 2}, {"BANANA", 7}, {"BANANA", 3}, {"CHERRY", 1}, {"DATE", 6},
        };
        up_ = addTag(*index_, spec("UP", 10), pairs);
        down_ = addTag(*index_, spec("DOWN", 10, false, true), pairs);
    }

    struct Hit {
        bool found;
        bool eof;
        std::string key;
        std::uint32_t recno;
    };
    // Uses a new cursor for each call, so no case depends on where an earlier one ended. The
    // result is copied out before the cursor goes away.
    Hit seek(int tag, std::string key, CdxCursor::SeekMode mode, bool last = false,
             const CdxScope& scope = {})
    {
        CdxCursor cursor(*index_, tag);
        cursor.setScope(scope);
        auto found = cursor.seek(key, mode, last);
        EXPECT_TRUE(found.ok());
        std::string k(cursor.key());
        // Strips the padding so that cases can name plain keys. With nothing but blanks, or no key
        // at EOF, the search gives npos, npos + 1 is 0, and the whole string is erased.
        k.erase(k.find_last_not_of(' ') + 1);
        return {found.ok() && *found, cursor.eof(), k, cursor.recno()};
    }

    std::unique_ptr<CdxIndex> index_;
    int up_ = -1;
    int down_ = -1;
};

TEST_F(CdxSeekTest, ExactPrefixAndSoftSeek)
{
    using M = CdxCursor::SeekMode;
    struct Case {
        const char* what;
        bool descending;
        std::string key;
        M mode;
        bool last;
        bool found;
        bool eof;
        // The key the cursor must stand on, without padding. At EOF the key is empty and the
        // record number 0.
        const char* at;
        std::uint32_t recno;
    };
    const std::string banana = padded("BANANA", 10);
    // First, last and the soft position all refer to traversal order. "BZ" lies between BANANA and
    // CHERRY: going up the next entry is CHERRY 1, going down it is BANANA 7. In the same way "0"
    // gives the first entry of UP but the end of DOWN.
    const Case cases[] = {
        {"full key, first of equals", false, banana, M::Exact, false, true, false, "BANANA", 3},
        {"full key, last of equals", false, banana, M::Exact, true, true, false, "BANANA", 7},
        {"prefix", false, "AP", M::Exact, false, true, false, "APPLE", 4},
        {"prefix, last", false, "AP", M::Exact, true, true, false, "APRICOT", 2},
        {"missing, exact", false, "BZ", M::Exact, false, false, true, "", 0},
        {"missing, soft", false, "BZ", M::Soft, false, false, false, "CHERRY", 1},
        {"missing beyond all, soft", false, "ZZ", M::Soft, false, false, true, "", 0},
        {"before all, soft", false, "0", M::Soft, false, false, false, "APPLE", 4},
        {"empty key finds the first", false, "", M::Exact, false, true, false, "APPLE", 4},
        {"descending, first of equals", true, "BANANA", M::Exact, false, true, false, "BANANA", 7},
        {"descending, last of equals", true, "BANANA", M::Exact, true, true, false, "BANANA", 3},
        {"descending prefix", true, "AP", M::Exact, false, true, false, "APRICOT", 2},
        {"descending soft goes to the next smaller", true, "BZ", M::Soft, false, false, false, "BANANA", 7},
        {"descending soft below all", true, "0", M::Soft, false, false, true, "", 0},
    };
    for (const Case& c : cases) {
        const Hit hit = seek(c.descending ? down_ : up_, c.key, c.mode, c.last);
        EXPECT_EQ(hit.found, c.found) << c.what;
        EXPECT_EQ(hit.eof, c.eof) << c.what;
        EXPECT_EQ(hit.key, c.at) << c.what;
        EXPECT_EQ(hit.recno, c.recno) << c.what;
    }
}

TEST_F(CdxSeekTest, SeekPairAndSkipAround)
{
    CdxCursor cursor(*index_, up_);
    EXPECT_TRUE(*cursor.seekPair("BANANA", 7));
    EXPECT_EQ(cursor.recno(), 7u);
    // Record 5 would stand between BANANA 3 and BANANA 7. The search fails, but the cursor is
    // placed on the next pair and not at EOF, so the skips below start from 7: over 1 to 6.
    EXPECT_FALSE(*cursor.seekPair("BANANA", 5));
    EXPECT_EQ(cursor.recno(), 7u) << "stands on the next pair";
    ASSERT_TRUE(cursor.skip(2).ok());
    EXPECT_EQ(cursor.recno(), 6u);
    ASSERT_TRUE(cursor.skip(1).ok());
    EXPECT_TRUE(cursor.eof());
    ASSERT_TRUE(cursor.skip(-1).ok());
    EXPECT_EQ(cursor.recno(), 6u) << "back from EOF reaches the last entry";
    ASSERT_TRUE(cursor.skip(-10).ok());
    EXPECT_TRUE(cursor.bof());
    EXPECT_EQ(cursor.recno(), 4u) << "BOF stands on the first entry";
    EXPECT_EQ(*cursor.position(), 1u);
}

TEST_F(CdxSeekTest, DescendingTagsWalkInReverse)
{
    std::vector<Pair> up = walk(*index_, up_);
    std::vector<Pair> down = walk(*index_, down_);
    std::reverse(up.begin(), up.end());
    // Equal keys are reversed too: DOWN shows BANANA 7 before BANANA 3, because the whole pair is
    // turned round and not only the key.
    EXPECT_EQ(down, up);
    EXPECT_EQ(down.front().second, 6u);
}

TEST_F(CdxSeekTest, ScopesCountsAndPositions)
{
    struct Case {
        const char* what;
        bool descending;
        CdxScope scope;
        std::vector<std::uint32_t> recnos;  // in traversal order
    };
    // The first bound is where traversal starts and the second where it ends, so descending scopes
    // name the larger key first. Both bounds are inclusive prefixes: "B" as the end still takes in
    // BANANA 3 and 7. Bounds in the wrong order select nothing and are not an error.
    const Case cases[] = {
        {"no scope", false, {}, {4, 2, 3, 7, 1, 6}},
        {"prefix range", false, {"AP", "BANANA"}, {4, 2, 3, 7}},
        {"single prefix", false, {"B", "B"}, {3, 7}},
        {"open top", false, {std::nullopt, "B"}, {4, 2, 3, 7}},
        {"open bottom", false, {"C", std::nullopt}, {1, 6}},
        {"empty range", false, {"BB", "BC"}, {}},
        {"inverted range", false, {"D", "A"}, {}},
        {"descending range", true, {"CHERRY", "APRICOT"}, {1, 7, 3, 2}},
        {"descending open bottom", true, {"B", std::nullopt}, {7, 3, 2, 4}},
    };
    for (const Case& c : cases) {
        const int tag = c.descending ? down_ : up_;
        std::vector<std::uint32_t> seen;
        for (const Pair& p : walk(*index_, tag, c.scope))
            seen.push_back(p.second);
        EXPECT_EQ(seen, c.recnos) << c.what;
        EXPECT_EQ(*index_->keyCount(tag, c.scope), c.recnos.size()) << c.what;

        // Positions count from 1 within the scope, in traversal order; the whole-tag
        // position agrees with the unscoped walk.
        const std::vector<Pair> all = walk(*index_, tag);
        CdxCursor cursor(*index_, tag);
        cursor.setScope(c.scope);
        ASSERT_TRUE(cursor.first().ok());
        for (std::size_t i = 0; i < c.recnos.size(); ++i) {
            // For the scope from "C" upwards, CHERRY has position 1 within the scope and 5 in the
            // whole tag, so all[4] must be record 1.
            EXPECT_EQ(*cursor.position(true), i + 1) << c.what;
            const auto whole = *cursor.position(false);
            // Fatal, because a position of 0 would make whole - 1 wrap round and index far outside
            // the vector.
            ASSERT_GE(whole, 1u);
            EXPECT_EQ(all[whole - 1].second, cursor.recno()) << c.what;
            ASSERT_TRUE(cursor.next().ok());
        }
        EXPECT_TRUE(cursor.eof()) << c.what;
        // 0 means that the cursor stands on no entry, which is why real positions start at 1.
        EXPECT_EQ(*cursor.position(true), 0u);
        // Backwards within the scope.
        ASSERT_TRUE(cursor.last().ok());
        std::vector<std::uint32_t> back;
        while (!cursor.eof() && !cursor.bof()) {
            back.push_back(cursor.recno());
            ASSERT_TRUE(cursor.prev().ok());
        }
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, c.recnos) << c.what;
    }
}

TEST_F(CdxSeekTest, CursorFollowsChangesMadeThroughTheIndex)
{
    CdxCursor cursor(*index_, up_);
    ASSERT_TRUE(*cursor.seekPair("BANANA", 3));
    // The current pair disappears: the next step lands on its successor.
    ASSERT_TRUE(index_->deleteKey(up_, "BANANA", 3).ok());
    // AVOCADO sorts between APRICOT and BANANA, so the order is now 4, 2, 9, 7, 1, 6. Moving on
    // from the deleted BANANA 3 gives 7, and one step back gives the new 9, not the old neighbour
    // 2.
    ASSERT_TRUE(*index_->insertKey(up_, "AVOCADO", 9));
    ASSERT_TRUE(cursor.next().ok());
    EXPECT_EQ(cursor.recno(), 7u);
    ASSERT_TRUE(cursor.prev().ok());
    EXPECT_EQ(cursor.recno(), 9u);
    ASSERT_TRUE(*cursor.seekPair("BANANA", 7));
    // The same in the other direction: the pair under the cursor is gone, and prev() must find its
    // predecessor from where the pair used to be.
    ASSERT_TRUE(index_->deleteKey(up_, "BANANA", 7).ok());
    ASSERT_TRUE(cursor.prev().ok());
    EXPECT_EQ(cursor.recno(), 9u);
}

TEST_F(CdxIndexTest, ReadOnlyIndexRefusesChanges)
{
    {
        // The inner block closes the writing index, which also brings the tag to the file, before
        // the read-only open.
        auto index = createIndex();
        addTag(*index, spec("T", 10), {{"A", 1}});
    }
    auto index = CdxIndex::open(path_, CdxShare::Shared, true);
    ASSERT_TRUE(index.ok()) << index.error();
    EXPECT_FALSE((*index)->insertKey(0, "B", 2).ok());
    EXPECT_FALSE((*index)->dropAllTags().ok());
    EXPECT_EQ(walk(**index, 0).size(), 1u);
}

}  // namespace
}  // namespace velm::xbase

namespace velm::xbase {
namespace {

TEST_F(CdxIndexTest, DroppedTagGivesItsPagesBack)
{
    std::vector<Pair> pairs;
    // 3001 is prime and 7919 is no multiple of it, so r from 1 to 3000 gives each number from 1 to
    // 3000 once, in scrambled order: r = 1 gives 7919 - 2 * 3001 = 1917.
    for (std::uint32_t r = 1; r <= 3000; ++r)
        pairs.emplace_back("K" + std::to_string(r * 7919 % 3001), r);
    auto index = createIndex();
    addTag(*index, spec("FIRST", 10), pairs);
    std::vector<Pair> wide;  // hardly compressible: many pages to give back
    // At most 5 + 30 + 4 = 39 characters, which fits the key length of 40 without cutting.
    for (const auto& [key, recno] : pairs)
        wide.emplace_back(key + std::string(30, 'Z') + std::to_string(recno), recno);
    addTag(*index, spec("SECOND", 40), wide);
    addTag(*index, spec("THIRD", 10), {{"A", 1}});
    // Tags are addressed by position, so removing SECOND moves THIRD from 2 to 1. The inserts
    // below use 1 for that reason.
    ASSERT_TRUE(index->dropTag(1).ok());
    auto tags = index->tags();
    ASSERT_EQ(tags->size(), 2u);
    EXPECT_EQ((*tags)[0].name, "FIRST");
    EXPECT_EQ((*tags)[1].name, "THIRD");
    EXPECT_TRUE(index->check().ok()) << "freed pages are on the free list and nowhere else";

    // Inserting into the remaining tags reuses the freed pages before growing the file.
    ASSERT_TRUE(index->flush().ok());
    const auto size = std::filesystem::file_size(path_);
    for (std::uint32_t r = 1; r <= 3000; ++r)
        ASSERT_TRUE(*index->insertKey(1, "N" + std::to_string(r), r));
    ASSERT_TRUE(index->flush().ok());
    EXPECT_EQ(std::filesystem::file_size(path_), size);
    EXPECT_TRUE(index->check().ok());

    index.reset();
    auto again = reopen(CdxShare::Shared);
    // The index is now open in shared mode, where dropping a tag is refused.
    EXPECT_FALSE(again->dropTag(0).ok()) << "only in exclusive use";
}

// A tag whose keys use a collation table of another engine can be read, not changed.
TEST_F(CdxIndexTest, ForeignCollationTagIsReadOnly)
{
    {
        auto index = createIndex();
        addTag(*index, spec("NAME", 10), {{"B", 2}, {"A", 1}});
    }
    // Opened for reading and writing together, because opening with out alone would empty the
    // file.
    std::fstream file(path_, std::ios::binary | std::ios::in | std::ios::out);
    // The first tag starts at 0x600, as in the minimal file. 494 bytes further is 0x7EE, and the
    // seven characters end at 0x7F4, just before the values at 0x7F6.
    file.seekp(0x600 + 494);
    file.write("GENERAL", 7);
    // Closed before the index is opened, since the text may still sit in the stream's buffer.
    file.close();

    auto index = reopen();
    EXPECT_TRUE(index->tags()->at(0).foreignCollation);
    EXPECT_EQ(walk(*index, 0).size(), 2u);
    auto refused = index->insertKey(0, "C", 3);
    ASSERT_FALSE(refused.ok());
    // Looks for the German word for sort order in the message, so that a refusal for some
    // unrelated reason does not pass the test.
    EXPECT_NE(refused.error().find("Sortierfolge"), std::string::npos);
}

}  // namespace
}  // namespace velm::xbase

namespace velm::xbase {
namespace {

// Enough tags for the directory to need more than one leaf: the tag order stays the
// creation order, not the name order of the directory.
TEST_F(CdxIndexTest, ManyTagsKeepCreationOrder)
{
    auto index = createIndex();
    std::vector<std::string> names;
    // Counts down, so names are created from TAG_6513 to TAG_1000. All numbers have four digits,
    // which makes creation order the exact opposite of name order.
    for (int i = 149; i >= 0; --i) {
        names.push_back("TAG_" + std::to_string(1000 + i * 37));
        addTag(*index, spec(names.back(), 10), {{names.back(), static_cast<std::uint32_t>(i + 1)}});
    }
    ASSERT_TRUE(index->flush().ok());
    const std::vector<std::uint8_t> bytes = fileBytes(path_);
    // The offset of the directory's root page is stored with the low byte first. In the minimal
    // file 00 04 00 gives 0x400.
    const std::size_t root = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    // This bit marks a leaf: the single leaf of the minimal directory starts with 0x03, which has
    // it set. Without this check the test could pass on a directory too small to split.
    EXPECT_EQ(bytes[root] & 0x02, 0) << "the directory root is an interior page";
    index = reopen();
    auto tags = index->tags();
    ASSERT_TRUE(tags.ok());
    ASSERT_EQ(tags->size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ((*tags)[i].name, names[i]);
    // TAG_1037 belongs to i = 1, and tag i was created at position 149 - i.
    EXPECT_EQ(*index->findTag("tag_1037"), 148);
    EXPECT_TRUE(index->check().ok());
    ASSERT_TRUE(index->dropTag(5).ok());
    EXPECT_EQ(*index->findTag(names[5]), -1);
    // Later tags move down by one after a drop, while their order among each other stays.
    EXPECT_EQ(*index->findTag(names[6]), 5);
    EXPECT_TRUE(index->check().ok());
}

}  // namespace
}  // namespace velm::xbase
