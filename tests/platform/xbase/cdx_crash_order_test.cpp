// A writer killed between two page writes of an index change: every key that was there
// before is still found by a seek and walked exactly once in both directions, and the
// structural check calls the index sound wherever the only difference is that the new
// keys are not reachable yet (or, killed before the record itself was written, names the
// one entry whose key the record does not give yet).

#include "child_process.h"
#include "table_fixture.h"

#include "platform/runtime/os_faults.h"
#include "platform/xbase/cdx_format.h"
#include "support/temp_folders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace velm::xbase::test {
namespace {

std::string nameOf(int seq)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "N%06d", seq);
    return buffer;
}

// A 100-character label that differs from its neighbours in key order within the first
// few bytes, so that leaves hold a handful of keys and interior nodes four entries: a few
// hundred records give a tree five levels deep.
std::string labelOf(int seq)
{
    std::string label = nameOf(seq * 7919 % 100000);
    unsigned state = static_cast<unsigned>(seq) * 2654435761u;
    while (label.size() < 100) {
        state = state * 1103515245u + 12345u;
        label.push_back(static_cast<char>('a' + (state >> 16) % 26));
    }
    return label;
}

// Ends the process at the n-th write to the index file, as a kill between two page
// writes would.
class KillAtIndexWrite : public rt::FaultInjector {
public:
    explicit KillAtIndexWrite(int n) : n_(n) {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op == rt::FileOp::Write && path.extension() == ".CDX" && ++writes_ == n_)
            std::_Exit(kKilled);
        return std::nullopt;
    }
    static constexpr int kKilled = 9;

private:
    int n_;
    int writes_ = 0;
};

struct KillCase {
    const char* name;
    const char* tag;  // the order whose keys the change moves
    // Changes the table opened shared with its file lock held; returns false on failure.
    std::function<bool(Table&)> change;
    // Whether the structural check must pass after every kill: the change only adds keys
    // beyond a leaf's last one or lowers a leaf's last key, and splits nothing. Otherwise
    // a kill between a split page and its parent may leave a state the check reports as
    // damaged (another engine's seek would miss the moved keys); ours still finds them.
    bool checkPasses;
    // A record whose key the change replaces: found under either key.
    std::uint32_t changedRecord = 0;
    std::string changedKey;
    // A key a later writer adds to what the kill left, where an entry may lie above its
    // child's last key; empty for none.
    std::string laterKey;
};

class IndexCrashOrderTest : public TableTest {
protected:
    // NAME keyed by a scrambled sequence; with `labels` also LABEL, a long key that makes
    // the tree deep. With `indexFirst` the tags are made before the records come, so that
    // splits leave the pages of each level all over the file rather than in key order.
    void makeTable(int records, bool labels, bool indexFirst = false)
    {
        std::vector<FieldDef> fields{{"SEQ", 'N', 6, 0}, {"NAME", 'C', 12, 0}};
        if (labels)
            fields.push_back({"LABEL", 'C', 100, 0});
        create("KILL.DBF", fields);
        auto table = open("KILL.DBF");
        ASSERT_TRUE(table);
        const auto makeOrders = [&] {
            ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
            if (labels) {
                ASSERT_TRUE(table->orderCreate(OrderSpec{"LABEL", "LABEL", "", false, false, {}}));
            }
        };
        if (indexFirst)
            makeOrders();
        std::vector<std::vector<FieldValue>> rows;
        for (int seq = 1; seq <= records; ++seq) {
            rows.push_back({double(seq), nameOf(seq * 7919 % 100000)});
            if (labels)
                rows.back().push_back(labelOf(seq));
        }
        // Committed in small parts: each part's keys go into the tags on their own.
        for (std::size_t from = 0; from < rows.size(); from += 50)
            appendRows(*table,
                       {rows.begin() + static_cast<std::ptrdiff_t>(from),
                        rows.begin() + static_cast<std::ptrdiff_t>(std::min(from + 50, rows.size()))});
        if (!indexFirst)
            makeOrders();
    }

    // Kills a writer running `change` at its 1st, 2nd, ... index write until one runs
    // through, and checks the table after every kill.
    void killAtEveryWrite(const KillCase& kill)
    {
        const std::string dbf = readFile(file("KILL.DBF"));
        const std::string cdx = readFile(file("KILL.CDX"));
        std::vector<std::uint32_t> before;
        std::vector<std::string> keys;
        {
            auto table = open("KILL.DBF", true);
            ASSERT_TRUE(table && table->setOrder(kill.tag));
            before = walk(*table);
            for (const auto recno : before) {
                ASSERT_TRUE(table->goTo(recno));
                keys.push_back(text(table->fieldGet(kill.tag)));
            }
        }
        const auto path = file("KILL.DBF");
        for (int n = 1; n < 400; ++n) {
            SCOPED_TRACE("killed at index write " + std::to_string(n));
            writeFile(file("KILL.DBF"), dbf);
            writeFile(file("KILL.CDX"), cdx);
            const pid_t child = spawn([&] {
                KillAtIndexWrite killer(n);
                rt::ScopedFaultInjector guard(killer);
                auto opened = Table::open(path, OpenOptions{});
                if (!opened || !(*opened)->flock())
                    return 2;
                if (!kill.change(**opened))
                    return 3;
                return (*opened)->flush() ? 0 : 4;
            });
            const int status = waitFor(child);
            ASSERT_TRUE(status == 0 || status == KillAtIndexWrite::kKilled) << status;
            if (status == 0)
                return;

            auto table = open("KILL.DBF", true);
            ASSERT_TRUE(table && table->setOrder(kill.tag));
            EXPECT_EQ(walk(*table), before);
            auto backwards = walkBackwards(*table);
            std::reverse(backwards.begin(), backwards.end());
            EXPECT_EQ(backwards, before);
            auto count = table->keyCount();
            ASSERT_TRUE(count) << count.error();
            EXPECT_EQ(*count, before.size());
            ASSERT_TRUE(table->goBottom());
            auto position = table->keyPosition();
            ASSERT_TRUE(position) << position.error();
            EXPECT_EQ(*position, before.size());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                auto found = table->seek(keys[i]);
                ASSERT_TRUE(found) << found.error();
                if (!*found && before[i] == kill.changedRecord)
                    found = table->seek(kill.changedKey);
                ASSERT_TRUE(found) << found.error();
                EXPECT_TRUE(*found && table->recNo() == before[i]) << keys[i];
            }
            const auto check = table->checkStructure();
            // A kill after the keys were written and before the record was leaves the
            // changed record's new key in the tag: the check names that one entry (the
            // next start offers the repair), and nothing else.
            const std::string damage = table->damage();
            const bool onlyTheChangedKey =
                check.is(rt::ErrorKind::Damaged) && damage.find('\n') == std::string::npos &&
                damage.find(std::string("Sortierung ") + kill.tag + ": 1 Eintrag") != std::string::npos;
            if (kill.checkPasses)
                EXPECT_TRUE(check || onlyTheChangedKey) << check.error();
            else
                EXPECT_TRUE(check || check.is(rt::ErrorKind::Damaged)) << check.error();
            if (!kill.laterKey.empty() && check) {
                ASSERT_TRUE(table->flock());
                ASSERT_TRUE(table->append());
                ASSERT_TRUE(table->fieldPut(kill.tag, kill.laterKey));
                table->unlock();
                ASSERT_TRUE(table->flush());
                auto found = table->seek(kill.laterKey);
                ASSERT_TRUE(found) << found.error();
                EXPECT_TRUE(*found) << kill.laterKey;
                const auto after = table->checkStructure();
                EXPECT_TRUE(after) << after.error();
            }
            if (HasFailure())
                return;
        }
        FAIL() << "the change never ran through";
    }
};

TEST_F(IndexCrashOrderTest, NewKeysAmongTheOldOnesSplitLeavesAndNodesEverywhere)
{
    makeTable(1000, false, true);
    // New keys between the old ones, all over the tag: leaves split everywhere, interior
    // nodes and the root too. (Their records are not counted yet, so they are not seen.)
    killAtEveryWrite({"scattered",
                      "NAME",
                      [](Table& table) {
                          for (int seq = 1; seq <= 600; ++seq)
                              if (!table.append() ||
                                  !table.fieldPut("NAME", nameOf(seq * 4999 % 100000) + "X"))
                                  return false;
                          return true;
                      },
                      false,
                      0,
                      {},
                      {}});
}

// A leaf split in two steps lies in the file after its right neighbour: the split page
// must still go out before the neighbour's left link moves to the new page, which a
// backward walk would otherwise follow into the old page, whose keys it has walked.
TEST_F(IndexCrashOrderTest, ASplitLeafGoesOutBeforeItsRightNeighbourWhereverItLies)
{
    makeTable(3000, false);
    const auto namesAfter = [](const char* prefix) {
        return [prefix](Table& table) {
            for (int i = 0; i < 80; ++i)
                if (!table.append() || !table.fieldPut("NAME", std::string(prefix) + std::to_string(10 + i)))
                    return false;
            return true;
        };
    };
    {
        // Two rounds into one place: the second splits a page the first one made, and its
        // last piece ends up in the file after the older neighbour it links to.
        auto table = open("KILL.DBF");
        ASSERT_TRUE(table && table->setOrder("NAME"));
        ASSERT_TRUE(namesAfter("N050000A")(*table));
        ASSERT_TRUE(table->commit());
        ASSERT_TRUE(namesAfter("N050000B")(*table));
        ASSERT_TRUE(table->commit());
    }
    killAtEveryWrite({"into the newest page", "NAME", namesAfter("N050000C"), false, 0, {}, {}});
}

// A new last key raises the entries of the last leaf's parents up to the root. The
// parents go out first: an entry above its child's last key is sound, one below is not.
TEST_F(IndexCrashOrderTest, NewLastKeysRaiseTheParentsBeforeTheLeaf)
{
    makeTable(3000, false);
    const auto sizeBefore = std::filesystem::file_size(file("KILL.CDX"));
    killAtEveryWrite({"appended after the last key",
                      "NAME",
                      [](Table& table) {
                          for (const char* name : {"Z1", "Z2", "Z3"})
                              if (!table.append() || !table.fieldPut("NAME", std::string(name)))
                                  return false;
                          return true;
                      },
                      true,
                      0,
                      {},
                      "Z0"});
    EXPECT_EQ(std::filesystem::file_size(file("KILL.CDX")), sizeBefore) << "a split; the case needs none";
}

// The last key of the tag moves down within its leaf: the entries above it are lowered
// through every level, and each must go out after the level below it. Appends beyond the
// last key first split the right edge of the tree at every level, so that its nodes lie
// in the file in no particular order of depth.
TEST_F(IndexCrashOrderTest, ALoweredLastKeyIsWrittenFromTheLeafUp)
{
    makeTable(300, true);
    std::uint32_t last = 0;
    std::string original;
    std::string lowered;
    {
        auto table = open("KILL.DBF");
        ASSERT_TRUE(table && table->setOrder("LABEL"));
        std::vector<std::vector<FieldValue>> rows;
        for (int seq = 1; seq <= 60; ++seq)
            rows.push_back({double(1000 + seq), nameOf(seq), "~" + labelOf(1000 + seq)});
        appendRows(*table, rows);
        ASSERT_TRUE(table->goBottom());
        last = table->recNo();
        original = text(table->fieldGet("LABEL"));
        lowered = original;
        lowered[99] = static_cast<char>(lowered[99] - 1);  // still above the key before it
    }
    killAtEveryWrite(
        {"last key lowered", "LABEL",
         [&](Table& table) { return table.goTo(last).ok() && table.fieldPut("LABEL", lowered).ok(); }, true,
         last, lowered, original});
}

std::string numberKey(int n)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "K%04d   ", n);
    return buffer;
}

std::vector<std::string> walkIndex(CdxIndex& index, bool backwards)
{
    std::vector<std::string> keys;
    CdxCursor cursor(index, 0);
    EXPECT_TRUE(backwards ? cursor.last() : cursor.first());
    while (!cursor.eof() && !cursor.bof()) {
        keys.emplace_back(cursor.key());
        EXPECT_TRUE(backwards ? cursor.prev() : cursor.next());
    }
    if (backwards)
        std::reverse(keys.begin(), keys.end());
    return keys;
}

// An index of one tag over the keys 0, 10, ... 5990 (record i + 1 for key 10 i): several
// leaves under one root. Gives the file's bytes.
std::string makeTensIndex(const std::filesystem::path& path)
{
    auto index = CdxIndex::create(path, CdxShare::Exclusive);
    EXPECT_TRUE(index) << index.error();
    if (!index)
        return {};
    CdxKeyBuffer keys(8, 'C');
    for (int i = 0; i < 600; ++i)
        keys.add(numberKey(i * 10), static_cast<std::uint32_t>(i + 1));
    EXPECT_TRUE((*index)->addTag(CdxTagSpec{"NUMBER", "NUMBER", "", 8, 'C', false, false}, keys));
    EXPECT_TRUE((*index)->flush());
    index->reset();
    return readFile(path);
}

// Runs `change` on the index in a child process under the index's write lock, ended at
// its n-th write to the index file; 0 when the change ran through, else the child's status.
int runKilledAt(int n, const std::filesystem::path& path, const std::function<bool(CdxIndex&)>& change)
{
    const pid_t child = spawn([&] {
        KillAtIndexWrite killer(n);
        rt::ScopedFaultInjector guard(killer);
        auto index = CdxIndex::open(path, CdxShare::Shared);
        if (!index)
            return 2;
        CdxWriteLock lock(**index);
        if (!lock.ok())
            return 3;
        return change(**index) ? 0 : 4;
    });
    return waitFor(child);
}

// Deletes the record of key 10 i (record i + 1) for each key.
bool deleteTens(CdxIndex& index, const std::vector<int>& keys)
{
    for (const int key : keys)
        if (!index.deleteKey(0, numberKey(key), static_cast<std::uint32_t>(key / 10 + 1)))
            return false;
    return true;
}

// Every kept key lies in the walk once each way, in order.
void expectKeptOnceEachWay(CdxIndex& index, const std::vector<int>& kept)
{
    for (const bool backwards : {false, true}) {
        const auto keys = walkIndex(index, backwards);
        EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) == keys.end());
        for (const int key : kept)
            EXPECT_EQ(std::count(keys.begin(), keys.end(), numberKey(key)), 1)
                << key << " backwards " << backwards;
    }
}

// The state a writer killed between a raised parent entry and its leaf leaves: the entry
// lies above the leaf's last key. It is sound, and seeks, walks and both ways of inserting
// work on it; an entry below the leaf's last key, or not below the next leaf's first,
// is damage.
TEST(IndexEntryAboveItsLeafTest, IsSoundAndKeepsEveryOperationWorking)
{
    velm::test::TempDir dir;
    const auto path = dir.path() / "NUMBERS.CDX";
    std::uint32_t header = 0;
    {
        auto index = CdxIndex::create(path, CdxShare::Exclusive);
        ASSERT_TRUE(index) << index.error();
        CdxKeyBuffer keys(8, 'C');
        for (int i = 0; i < 300; ++i)
            keys.add(numberKey(i * 10), static_cast<std::uint32_t>(i + 1));
        auto tag = (*index)->addTag(CdxTagSpec{"NUMBER", "NUMBER", "", 8, 'C', false, false}, keys);
        ASSERT_TRUE(tag) << tag.error();
        ASSERT_TRUE((*index)->flush());
        header = (*index)->tags()->front().headerOffset;
    }
    const std::string original = readFile(path);
    const auto bytes = [&](std::size_t at) {
        return reinterpret_cast<const std::uint8_t*>(original.data() + at);
    };
    const std::uint32_t root = cdx::getLe32(bytes(header));
    const cdx::NodeHeader rootHeader = cdx::readNodeHeader(bytes(root));
    ASSERT_FALSE(rootHeader.isLeaf());
    ASSERT_GE(rootHeader.count, 2);
    // The first leaf ends at "K<n>", the next one starts at "K<n+10>".
    const int last = std::stoi(original.substr(root + 13, 4));
    struct Case {
        int entry;
        bool sound;
    };
    for (const Case c : {Case{last + 5, true}, Case{last - 5, false}, Case{last + 15, false}}) {
        SCOPED_TRACE(c.entry);
        std::string patched = original;
        patched.replace(root + 12, 8, numberKey(c.entry));
        writeFile(path, patched);
        auto index = CdxIndex::open(path, CdxShare::Shared);
        ASSERT_TRUE(index) << index.error();
        CdxIndex& cdx = **index;
        const auto check = cdx.check();
        EXPECT_EQ(check.ok(), c.sound) << (check ? "" : check.error());
        if (!c.sound)
            continue;
        EXPECT_EQ(walkIndex(cdx, false).size(), 300u);
        EXPECT_EQ(walkIndex(cdx, true), walkIndex(cdx, false));
        CdxCursor cursor(cdx, 0);
        auto found = cursor.seek(numberKey(last + 5));
        ASSERT_TRUE(found);
        EXPECT_FALSE(*found);
        found = cursor.seek(numberKey(last + 5), CdxCursor::SeekMode::Soft);
        ASSERT_TRUE(found);
        EXPECT_EQ(cursor.key(), numberKey(last + 10));

        // A run first, while the entry is still above the leaf's last key, then one key.
        const std::string run[] = {numberKey(last + 1), numberKey(last + 2)};
        auto more = cdx.insertSorted(0, {{run[0], 1002}, {run[1], 1003}});
        ASSERT_TRUE(more) << more.error();
        EXPECT_EQ(*more, 2u);
        auto one = cdx.insertKey(0, numberKey(last + 3), 1001);
        ASSERT_TRUE(one) << one.error();
        ASSERT_TRUE(cdx.flush());
        const auto after = cdx.check();
        EXPECT_TRUE(after) << after.error();
        const auto keys = walkIndex(cdx, false);
        EXPECT_EQ(keys.size(), 303u);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        for (const int n : {last + 1, last + 2, last + 3}) {
            found = cursor.seek(numberKey(n));
            ASSERT_TRUE(found);
            EXPECT_TRUE(*found) << n;
        }
    }
}

// A root leaf that splits takes its new pages from the free list and stays where it is:
// the new tree appears with the one write of the root, and the free list in the file
// starts past the pages taken before they are overwritten, so no kill leaves damage.
TEST(IndexFreePagesTest, ARootSplitIntoFreedPagesLeavesASoundIndexAtEveryKill)
{
    velm::test::TempDir dir;
    const auto path = dir.path() / "FREED.CDX";
    const auto keysFrom = [](int from, int count) {
        CdxKeyBuffer keys(8, 'C');
        for (int i = 0; i < count; ++i)
            keys.add(numberKey(from + i), static_cast<std::uint32_t>(from + i + 1));
        return keys;
    };
    {
        auto index = CdxIndex::create(path, CdxShare::Exclusive);
        ASSERT_TRUE(index) << index.error();
        auto small = keysFrom(0, 20);
        auto big = keysFrom(0, 600);
        ASSERT_TRUE((*index)->addTag(CdxTagSpec{"SMALL", "NUMBER", "", 8, 'C', false, false}, small));
        ASSERT_TRUE((*index)->addTag(CdxTagSpec{"BIG", "NUMBER", "", 8, 'C', false, false}, big));
        ASSERT_TRUE((*index)->dropTag(1));
        ASSERT_TRUE((*index)->flush());
    }
    const std::string original = readFile(path);
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (int i = 0; i < 20; ++i)
        before.push_back(numberKey(i));
    for (int i = 0; i < 400; ++i)
        after.push_back(numberKey(i));
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("killed at index write " + std::to_string(n));
        writeFile(path, original);
        const pid_t child = spawn([&] {
            KillAtIndexWrite killer(n);
            rt::ScopedFaultInjector guard(killer);
            auto index = CdxIndex::open(path, CdxShare::Shared);
            if (!index)
                return 2;
            auto more = keysFrom(20, 380);
            std::vector<CdxIndex::KeyPair> pairs;
            for (std::size_t i = 0; i < more.size(); ++i)
                pairs.emplace_back(more.key(i), static_cast<std::uint32_t>(21 + i));
            if (!(*index)->insertSorted(0, pairs))
                return 3;
            return (*index)->flush() ? 0 : 4;
        });
        const int status = waitFor(child);
        ASSERT_TRUE(status == 0 || status == KillAtIndexWrite::kKilled) << status;
        auto index = CdxIndex::open(path, CdxShare::Shared);
        ASSERT_TRUE(index) << index.error();
        const auto check = (*index)->check();
        EXPECT_TRUE(check) << check.error();
        const auto keys = walkIndex(**index, false);
        EXPECT_TRUE(keys == before || keys == after) << keys.size();
        EXPECT_EQ(walkIndex(**index, true), keys);
        if (status == 0) {
            EXPECT_EQ(keys, after);
            return;
        }
        if (HasFailure())
            return;
    }
    FAIL() << "the change never ran through";
}

// One change that empties a leaf and splits another: the freed page is not handed to the
// split, whose new page a parent and a neighbour are about to point to while the file
// still leads to the freed page's old content. Whatever the kill, the keys kept are found
// and walked once each way, in order.
TEST(IndexFreePagesTest, APageFreedByAChangeIsNotReusedByTheSameChange)
{
    velm::test::TempDir dir;
    const auto path = dir.path() / "REUSE.CDX";
    const std::string original = makeTensIndex(path);
    ASSERT_FALSE(HasFailure());
    // The first leaf's keys go, new keys go between the keys of the middle of the tag.
    std::vector<int> gone;
    std::vector<int> kept;
    {
        auto index = CdxIndex::open(path, CdxShare::Shared);
        ASSERT_TRUE(index) << index.error();
        const std::uint32_t root = cdx::getLe32(reinterpret_cast<const std::uint8_t*>(original.data()) +
                                                (*index)->tags()->front().headerOffset);
        const int firstLeafLast = std::stoi(original.substr(root + 13, 4));
        for (int i = 0; i < 600; ++i)
            (i * 10 <= firstLeafLast ? gone : kept).push_back(i * 10);
    }
    ASSERT_FALSE(gone.empty());
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("killed at index write " + std::to_string(n));
        writeFile(path, original);
        const int status = runKilledAt(n, path, [&](CdxIndex& index) {
            if (!deleteTens(index, gone))
                return false;
            for (int key = 3001; key < 3400; key += 2)
                if (!index.insertKey(0, numberKey(key), static_cast<std::uint32_t>(1000 + key)))
                    return false;
            return true;
        });
        ASSERT_TRUE(status == 0 || status == KillAtIndexWrite::kKilled) << status;
        if (status == 0)
            return;
        auto index = CdxIndex::open(path, CdxShare::Shared);
        ASSERT_TRUE(index) << index.error();
        // The keys deleted by the change may still be seen, in one direction or both.
        expectKeptOnceEachWay(**index, kept);
        CdxCursor cursor(**index, 0);
        for (const int key : kept) {
            auto found = cursor.seek(numberKey(key));
            ASSERT_TRUE(found) << found.error();
            EXPECT_TRUE(*found) << key;
        }
        if (HasFailure())
            return;
    }
    FAIL() << "the change never ran through";
}

// One change empties the last leaf but one and gives the last leaf a new last key: the
// leaf before the emptied one waits for the last leaf's new left link, which waits for the
// parents' raised entries. The keys kept are walked once each way at every kill.
TEST(IndexFreePagesTest, AnUnlinkBesideARaisedLeafKeepsTheBackwardWalk)
{
    velm::test::TempDir dir;
    const auto path = dir.path() / "UNLINK.CDX";
    const std::string original = makeTensIndex(path);
    ASSERT_FALSE(HasFailure());
    std::vector<int> gone;
    std::vector<int> kept;
    {
        auto index = CdxIndex::open(path, CdxShare::Shared);
        ASSERT_TRUE(index) << index.error();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(original.data());
        const std::uint32_t root = cdx::getLe32(bytes + (*index)->tags()->front().headerOffset);
        const cdx::NodeHeader header = cdx::readNodeHeader(bytes + root);
        ASSERT_FALSE(header.isLeaf());
        ASSERT_GE(header.count, 3);
        // Entries are 8 key bytes, a record number and a child: the last leaf but one holds
        // the keys above the entry before its own.
        const auto entry = [&](int i) { return std::stoi(original.substr(root + 12 + 16 * i + 1, 4)); };
        const int low = entry(header.count - 3);
        const int high = entry(header.count - 2);
        for (int i = 0; i < 600; ++i)
            (i * 10 > low && i * 10 <= high ? gone : kept).push_back(i * 10);
    }
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("killed at index write " + std::to_string(n));
        writeFile(path, original);
        const int status = runKilledAt(n, path, [&](CdxIndex& index) {
            return deleteTens(index, gone) && index.insertKey(0, numberKey(5991), 601).ok();
        });
        ASSERT_TRUE(status == 0 || status == KillAtIndexWrite::kKilled) << status;
        if (status == 0) {
            EXPECT_EQ(readFile(path).size(), original.size()) << "a split; the case needs none";
            return;
        }
        auto index = CdxIndex::open(path, CdxShare::Shared);
        ASSERT_TRUE(index) << index.error();
        expectKeptOnceEachWay(**index, kept);
        if (HasFailure())
            return;
    }
    FAIL() << "the change never ran through";
}

}  // namespace
}  // namespace velm::xbase::test
