// Batches in shared use: a read batch over a run of moves and seeks, and appends under the
// file lock written in batches, with real processes beside them.

#include "child_process.h"
#include "table_fixture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace velm::xbase::test {
namespace {

std::string batchNameOf(int seq)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "N%06d", seq);
    return buffer;
}

class TableBatchTest : public TableTest {
protected:
    // SEQ keyed in descending insertion order by NAME, so appends land all over the tag.
    void makeTable(int records)
    {
        create("BATCH.DBF", {{"SEQ", 'N', 6, 0}, {"NAME", 'C', 12, 0}});
        auto table = open("BATCH.DBF");
        std::vector<std::vector<FieldValue>> rows;
        for (int seq = 1; seq <= records; ++seq)
            rows.push_back({double(seq), batchNameOf(seq * 7919 % 100000)});
        appendRows(*table, rows);
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"SEQ", "STR(SEQ,6)", "", false, false, {}}));
    }

    void checkOwnReadsAndChanges(bool shared);

    static bool seekName(Table& table, const std::string& name)
    {
        auto found = table.seek(name);
        return found && *found;
    }
};

TEST_F(TableBatchTest, ReadBatchWalksLikeSingleStepsAndTakesOwnChanges)
{
    makeTable(300);
    auto reference = open("BATCH.DBF", true);
    ASSERT_TRUE(reference && reference->setOrder("NAME"));
    const auto expected = walk(*reference);
    reference.reset();

    auto table = open("BATCH.DBF", true);
    ASSERT_TRUE(table && table->setOrder("NAME"));
    {
        Table::ReadBatch batch(*table);
        EXPECT_EQ(walk(*table), expected);
        EXPECT_EQ(walkBackwards(*table).size(), expected.size());
        EXPECT_TRUE(seekName(*table, batchNameOf(7919 % 100000)));
        // Changes inside the batch (record locks, key fields, appends) set the index lock
        // aside and take it again; none of them fails on it. (Walked in SEQ order, which
        // the renaming does not move.)
        ASSERT_TRUE(table->setOrder("SEQ"));
        ASSERT_TRUE(table->goTop());
        int changed = 0;
        while (!table->eof() && changed < 50) {
            ASSERT_TRUE(table->rlock());
            ASSERT_TRUE(table->fieldPut("NAME", "Z" + batchNameOf(changed)));
            ++changed;
            ASSERT_TRUE(table->skip(1));
        }
        EXPECT_EQ(changed, 50);
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->fieldPut("NAME", std::string("A-FIRST")));
        ASSERT_TRUE(table->setOrder("NAME"));
        ASSERT_TRUE(table->goTop());
        EXPECT_EQ(trimmed(table->fieldGet("NAME")), "A-FIRST");
        EXPECT_TRUE(seekName(*table, "Z" + batchNameOf(49)));
        table->unlock();
    }
    expectConsistent(*table);
}

TEST_F(TableBatchTest, ReadBatchSeesAnotherProcessBetweenItsLockSessions)
{
    makeTable(50);
    const auto path = file("BATCH.DBF");
    auto table = open("BATCH.DBF", true);
    ASSERT_TRUE(table && table->setOrder("NAME"));
    Table::ReadBatch batch(*table);
    ASSERT_TRUE(table->goTop());  // takes the index read lock

    // The child's append waits for the index lock the batch holds; the batch sees the
    // waiting writer and lets it in while the parent keeps reading.
    Signal started;
    const pid_t child = spawn([&] {
        auto opened = Table::open(path, OpenOptions{});
        if (!opened)
            return 2;
        started.send();
        if (!(*opened)->append() || !(*opened)->fieldPut("NAME", std::string("CHILD")))
            return 3;
        return (*opened)->commit() ? 0 : 4;
    });
    ASSERT_TRUE(started.wait());
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(velm::test::kPatienceMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!table->skip(1) || table->eof()) {
            ASSERT_TRUE(table->goTop());
        }
        int raw = 0;
        if (::waitpid(child, &raw, WNOHANG) == child) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
    }
    if (status < 0)
        status = waitFor(child);
    EXPECT_EQ(status, 0);
    // The next lock session notices the change: the new key and record are found.
    EXPECT_TRUE(seekName(*table, "CHILD"));
    EXPECT_EQ(table->lastRec(), 51u);
}

TEST_F(TableBatchTest, AppendsUnderTheFileLockReachOthersWhenUnlocked)
{
    makeTable(20);
    const auto path = file("BATCH.DBF");
    constexpr int kAppended = 700;
    Signal pending, checked, written, done;
    const pid_t child = spawn([&] {
        auto opened = Table::open(path, OpenOptions{});
        if (!opened)
            return 2;
        Table& table = **opened;
        if (!table.flock())
            return 3;
        for (int seq = 1; seq <= kAppended; ++seq)
            if (!table.append() || !table.fieldPut("SEQ", double(1000 + seq)) ||
                !table.fieldPut("NAME", "C" + batchNameOf(seq * 37 % 1000)))
                return 4;
        pending.send();
        if (!checked.wait())
            return 5;
        table.unlock();
        written.send();
        return done.wait() ? 0 : 6;  // stays open: the parent's handle is not alone
    });

    auto table = open("BATCH.DBF", true);
    ASSERT_TRUE(table);
    ASSERT_TRUE(pending.wait());
    // While the batch is pending the table is as it was, and sound.
    EXPECT_EQ(table->lastRec(), 20u);
    expectConsistent(*table);
    checked.send();
    ASSERT_TRUE(written.wait());
    // After the unlock every record is counted and every key is there.
    EXPECT_EQ(table->lastRec(), 20u + kAppended);
    ASSERT_TRUE(table->setOrder("SEQ"));
    for (int seq = 1; seq <= kAppended; ++seq) {
        char key[8];
        std::snprintf(key, sizeof key, "%6d", 1000 + seq);
        auto found = table->seek(std::string(key));
        ASSERT_TRUE(found && *found) << key;
        ASSERT_EQ(trimmed(table->fieldGet("NAME")), "C" + batchNameOf(seq * 37 % 1000));
    }
    expectConsistent(*table);
    done.send();
    EXPECT_EQ(waitFor(child), 0);
}

// Appends are batched in exclusive use and under the file lock in shared use; the handle
// itself sees its batch in every read and change.
TEST_F(TableBatchTest, OwnReadsAndChangesInsideAnAppendBatch)
{
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        checkOwnReadsAndChanges(shared);
        if (HasFatalFailure())
            return;
    }
}

void TableBatchTest::checkOwnReadsAndChanges(bool shared)
{
    makeTable(10);
    auto table = open("BATCH.DBF", shared);
    ASSERT_TRUE(table && table->flock());
    ASSERT_TRUE(table->setOrder("NAME"));
    for (int seq = 1; seq <= 30; ++seq) {
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->fieldPut("SEQ", double(100 + seq)));
        ASSERT_TRUE(table->fieldPut("NAME", "B" + batchNameOf(seq)));
    }
    EXPECT_EQ(table->lastRec(), 40u);
    // A seek writes the batch out first and finds the new keys.
    EXPECT_TRUE(seekName(*table, "B" + batchNameOf(17)));
    EXPECT_EQ(table->recNo(), 27u);
    // More appends, then a change to a record of the batch and to an older one.
    for (int seq = 31; seq <= 40; ++seq) {
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->fieldPut("NAME", "B" + batchNameOf(seq)));
    }
    ASSERT_TRUE(table->goTo(45));
    ASSERT_TRUE(table->fieldPut("NAME", std::string("RENAMED45")));
    ASSERT_TRUE(table->goTo(3));
    ASSERT_TRUE(table->fieldPut("NAME", std::string("RENAMED3")));
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->fieldPut("NAME", std::string("LAST")));
    EXPECT_TRUE(seekName(*table, "RENAMED45"));
    EXPECT_EQ(table->recNo(), 45u);
    EXPECT_FALSE(seekName(*table, "B" + batchNameOf(35)));
    EXPECT_TRUE(seekName(*table, "LAST"));
    table->unlock();
    ASSERT_TRUE(table->flush());  // exclusive use keeps appended records in memory till now
    expectConsistent(*table);
    table.reset();

    auto reopened = open("BATCH.DBF", false);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->lastRec(), 51u);
    EXPECT_TRUE(reopened->openWarning().empty()) << reopened->openWarning();
    expectConsistent(*reopened);
}

// A writer killed after inserting the keys of its batch but before counting its records
// leaves keys of records beyond the header's count. Those records do not exist for anyone:
// no walk, seek or count may show them. An append (shared, under the file lock or
// exclusive) writes over them and never counts them, taking their keys out first; only the
// start-up check's step takes them in, each with its keys once.
TEST_F(TableBatchTest, RecordsBeyondTheCountAreWrittenOverByAnAppendAndTakenInOnlyOnRequest)
{
    makeTable(10);
    std::string dbf = readFile(file("BATCH.DBF"));
    dbf[4] = 7;  // the header counts 7 of the 10 records
    const std::string cdx = readFile(file("BATCH.CDX"));
    const std::string eighth = batchNameOf(8 * 7919 % 100000);
    const std::string ninth = batchNameOf(9 * 7919 % 100000);
    enum class Use { Shared, FileLock, Exclusive };
    for (const Use use : {Use::Shared, Use::FileLock, Use::Exclusive}) {
        SCOPED_TRACE(static_cast<int>(use));
        const bool shared = use != Use::Exclusive;
        writeFile(file("BATCH.DBF"), dbf);
        writeFile(file("BATCH.CDX"), cdx);
        auto table = open("BATCH.DBF", shared);
        ASSERT_TRUE(table);
        EXPECT_FALSE(table->damaged()) << table->damage();
        EXPECT_EQ(table->lastRec(), 7u);
        for (const char* tag : {"NAME", "SEQ"}) {
            SCOPED_TRACE(tag);
            ASSERT_TRUE(table->setOrder(tag));
            auto keys = table->keyCount();
            ASSERT_TRUE(keys) << keys.error();
            EXPECT_EQ(*keys, 7u);
            const auto forwards = walk(*table);
            EXPECT_EQ(forwards.size(), 7u);
            EXPECT_EQ(walkBackwards(*table).size(), 7u);
            for (const auto recno : forwards)
                EXPECT_LE(recno, 7u);
            ASSERT_TRUE(table->goBottom());
            auto position = table->keyPosition();
            ASSERT_TRUE(position) << position.error();
            EXPECT_EQ(*position, 7u);
        }
        ASSERT_TRUE(table->setOrder("NAME"));
        EXPECT_FALSE(seekName(*table, ninth));
        EXPECT_TRUE(table->eof());
        auto soft = table->seek(ninth, true);
        ASSERT_TRUE(soft);
        EXPECT_TRUE(table->eof() || table->recNo() <= 7u) << table->recNo();

        // The next append takes the place of record 8; none of the three comes back.
        if (use == Use::FileLock) {
            ASSERT_TRUE(table->flock());
        }
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->fieldPut("NAME", std::string("NEW")));
        ASSERT_TRUE(table->commit());
        table->unlock();
        ASSERT_TRUE(table->flush());
        EXPECT_EQ(table->lastRec(), 8u);
        EXPECT_FALSE(seekName(*table, eighth));
        EXPECT_FALSE(seekName(*table, ninth));
        EXPECT_TRUE(seekName(*table, "NEW"));
        EXPECT_EQ(table->recNo(), 8u);
        expectConsistent(*table);  // the file ends after the counted records again
        table.reset();

        // Taken in on request: 8 to 10 are counted, each found once by its key.
        writeFile(file("BATCH.DBF"), dbf);
        writeFile(file("BATCH.CDX"), cdx);
        table = open("BATCH.DBF", shared);
        ASSERT_TRUE(table);
        auto taken = table->takeInUncounted();
        ASSERT_TRUE(taken) << taken.error();
        EXPECT_EQ(*taken, (std::vector<std::uint32_t>{8, 9, 10}));
        EXPECT_EQ(table->lastRec(), 10u);
        EXPECT_EQ(static_cast<unsigned char>(readFile(file("BATCH.DBF"))[4]), 10u);
        ASSERT_TRUE(table->setOrder("NAME"));
        EXPECT_TRUE(seekName(*table, ninth));
        EXPECT_EQ(table->recNo(), 9u);
        expectConsistent(*table);
        auto again = table->takeInUncounted();
        ASSERT_TRUE(again) << again.error();
        EXPECT_TRUE(again->empty());
    }
}

// The records taken in on request are a run from the count on: a blank record, one marked
// deleted, or one whose lock another station holds (its file lock) ends it, and what lies
// from there on stays beyond the count.
TEST_F(TableBatchTest, TakingInStopsAtARecordThatIsBlankDeletedOrLockedElsewhere)
{
    makeTable(10);
    std::uint32_t headerLength = 0;
    std::uint32_t recordLength = 0;
    {
        auto table = open("BATCH.DBF", false);
        ASSERT_TRUE(table);
        headerLength = table->headerLength();
        recordLength = table->recordLength();
    }
    const std::string made = readFile(file("BATCH.DBF"));
    const std::string cdx = readFile(file("BATCH.CDX"));
    struct Case {
        const char* name;
        char flag;         // the ninth record's deletion flag
        bool blank;        // the ninth record's fields blank
        bool lockedElsewhere;
        std::vector<std::uint32_t> takenIn;
    };
    const Case cases[] = {
        {"blank", ' ', true, false, {8}},
        {"deleted", '*', false, false, {8}},
        {"file lock elsewhere", ' ', false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dbf = made;
        dbf[4] = 7;
        const std::size_t ninth = headerLength + 8u * recordLength;
        dbf[ninth] = c.flag;
        if (c.blank)
            dbf.replace(ninth + 1, recordLength - 1, recordLength - 1, ' ');
        writeFile(file("BATCH.DBF"), dbf);
        writeFile(file("BATCH.CDX"), cdx);
        auto other = open("BATCH.DBF", true);
        ASSERT_TRUE(other);
        if (c.lockedElsewhere) {
            ASSERT_TRUE(other->flock());
        }
        auto table = open("BATCH.DBF", true);
        ASSERT_TRUE(table);
        auto taken = table->takeInUncounted();
        ASSERT_TRUE(taken) << taken.error();
        EXPECT_EQ(*taken, c.takenIn);
        EXPECT_EQ(table->lastRec(), 7u + c.takenIn.size());
        other.reset();
        expectConsistent(*table, true);
    }
}

TEST_F(TableBatchTest, WriterKilledInAnAppendBatchLeavesAConsistentTable)
{
    makeTable(5);
    const auto path = file("BATCH.DBF");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = spawn([&] {
            auto opened = Table::open(path, OpenOptions{});
            if (!opened || !(*opened)->flock())
                return 2;
            for (int seq = 1;; ++seq) {
                (void)(*opened)->append();
                (void)(*opened)->fieldPut("SEQ", double(seq % 100000));
                (void)(*opened)->fieldPut("NAME", "K" + batchNameOf(seq * 7 % 5000));
                // Batches go out at different points: commits, and unlock with a new lock.
                if (seq % 97 == 0)
                    (void)(*opened)->commit();
                if (seq % 251 == 0) {
                    (*opened)->unlock();
                    while (!(*opened)->flock())
                        std::this_thread::yield();
                }
            }
        });
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            if (std::filesystem::file_size(path) > 6000u + 9000u * static_cast<unsigned>(round))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(700 * (round + 1)));
        ::kill(child, SIGKILL);
        waitFor(child);

        {
            auto shared = open("BATCH.DBF", true);
            ASSERT_TRUE(shared);
            if (auto check = shared->checkStructure(); !check) {
                // A kill between the page writes of one index change (a leaf written, its
                // parent not yet) leaves the tag's tree inconsistent: the check must name
                // it, and the repair mends it. Never may the index disagree unnoticed.
                EXPECT_TRUE(check.is(rt::ErrorKind::Damaged)) << check.error();
                shared.reset();
                auto repaired = Table::repair(path);
                ASSERT_TRUE(repaired) << repaired.error();
                shared = open("BATCH.DBF", true);
                ASSERT_TRUE(shared);
            }
            EXPECT_GT(shared->lastRec(), 5u);
            expectConsistent(*shared, true);
            ASSERT_TRUE(shared->flock());
            ASSERT_TRUE(shared->append());
            ASSERT_TRUE(shared->fieldPut("NAME", std::string("after")));
            shared->unlock();
            ASSERT_TRUE(shared->setOrder("NAME"));
            EXPECT_TRUE(seekName(*shared, "after"));
        }
        auto exclusive = open("BATCH.DBF", false);
        ASSERT_TRUE(exclusive);
        expectConsistent(*exclusive);
    }
}

}  // namespace
}  // namespace velm::xbase::test
