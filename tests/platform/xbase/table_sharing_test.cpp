// Shared use with real processes: record locks, appends of several writers, exclusive
// opens, and a writer killed in the middle of its appends.

#include "child_process.h"
#include "table_fixture.h"
#include "support/fault_plan.h"

#include "platform/xbase/cdx_index.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <iterator>
#include <optional>
#include <set>
#include <thread>

namespace velm::xbase::test {
namespace {

class TableSharingTest : public TableTest {
protected:
    void makeCounterTable()
    {
        create("SHARED.DBF",
               {{"WRITER", 'N', 3, 0}, {"SEQ", 'N', 6, 0}, {"NAME", 'C', 12, 0}, {"COUNTER", 'N', 10, 0}});
        auto table = open("SHARED.DBF");
        appendRows(*table, {{0.0, 0.0, std::string("counter"), 0.0}});
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"WSEQ", "STR(WRITER,3)+STR(SEQ,6)", "", false, false, {}}));
    }
};

TEST_F(TableSharingTest, TwoHandlesOfOneProcessExcludeEachOther)
{
    makeCounterTable();
    auto first = open("SHARED.DBF", true);
    auto second = open("SHARED.DBF", true);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->rlock(1));
    EXPECT_FALSE(second->rlock(1));
    EXPECT_FALSE(second->flock());
    {
        auto third = open("SHARED.DBF", true);  // closing another handle drops no lock
    }
    EXPECT_FALSE(second->rlock(1));
    first->unlock(1);
    EXPECT_TRUE(second->rlock(1));

    // Several record locks at once; RLock without a list releases the others.
    ASSERT_TRUE(first->append(false));
    ASSERT_TRUE(first->append(false));
    second->unlock();
    EXPECT_TRUE(first->rlock(1, false));
    EXPECT_EQ(first->lockList(), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(first->rlock(2, true));
    EXPECT_EQ(first->lockList(), (std::vector<std::uint32_t>{2}));
    // An append releases this handle's other locks and locks the new record.
    ASSERT_TRUE(first->append());
    EXPECT_EQ(first->lockList(), (std::vector<std::uint32_t>{4}));

    // A handle re-reads a record after locking it.
    first->unlock();
    ASSERT_TRUE(second->goTo(1));
    EXPECT_DOUBLE_EQ(number(second->fieldGet("COUNTER")), 0.0);
    ASSERT_TRUE(first->goTo(1));
    ASSERT_TRUE(first->rlock());
    ASSERT_TRUE(first->fieldPut("COUNTER", 5.0));
    first->unlock();
    ASSERT_TRUE(second->rlock());
    EXPECT_DOUBLE_EQ(number(second->fieldGet("COUNTER")), 5.0);
    // Records appended by another handle are seen.
    EXPECT_EQ(second->lastRec(), 4u);
}

// A reader that copies the table takes a lock that a handle opened read-only may take:
// while it holds it, no writer gets a record lock, appends or takes the file lock, and other
// readers take it too; it is not granted while a writer holds a record lock, and a writer
// gets its locks again once it is released.
TEST_F(TableSharingTest, AReadersLockKeepsEveryWriterOutAndLetsReadersIn)
{
    makeCounterTable();
    auto reader = open("SHARED.DBF", true, true);
    auto otherReader = open("SHARED.DBF", true, true);
    auto writer = open("SHARED.DBF", true);
    ASSERT_TRUE(reader && otherReader && writer);

    ASSERT_TRUE(writer->rlock(1));
    EXPECT_FALSE(reader->lockOutWriters());
    writer->unlock();

    ASSERT_TRUE(reader->lockOutWriters());
    EXPECT_TRUE(otherReader->lockOutWriters());
    EXPECT_FALSE(writer->rlock(1));
    EXPECT_FALSE(writer->append());
    EXPECT_FALSE(writer->flock());
    EXPECT_EQ(writer->lastRec(), 1u);

    reader->unlock();
    EXPECT_FALSE(writer->rlock(1)) << "the other reader still holds it";
    otherReader->unlock();
    EXPECT_TRUE(writer->rlock(1));
    writer->unlock();
    EXPECT_TRUE(writer->append());
    EXPECT_EQ(writer->lastRec(), 2u);
}

// A handle that holds the record it is about to write and asks for the file lock keeps the
// record while it asks: refused (another handle holds a record), the record is still its own;
// granted, the record is inside the file lock, and narrowing the file lock to it keeps it
// without a moment between. No other handle gets the record at any step.
TEST_F(TableSharingTest, ARecordHeldForItsWriteStaysHeldWhileTheFileLockIsAskedFor)
{
    makeCounterTable();
    auto editing = open("SHARED.DBF", true);
    auto other = open("SHARED.DBF", true);
    auto third = open("SHARED.DBF", true);
    ASSERT_TRUE(editing && other && third);
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(editing->append(false));
    editing->unlock();
    const auto othersGet = [&](std::uint32_t record) {
        const bool got = third->rlock(record);
        if (got)
            third->unlock(record);
        return got;
    };
    ASSERT_TRUE(editing->rlock(2));
    ASSERT_TRUE(other->rlock(4));
    EXPECT_FALSE(editing->flock()) << "another handle holds a record";
    EXPECT_TRUE(editing->isLocked(2));
    EXPECT_EQ(editing->lockList(), (std::vector<std::uint32_t>{2}));
    EXPECT_FALSE(othersGet(2)) << "the refused file lock left the record held";
    other->unlock();
    ASSERT_TRUE(editing->flock());
    EXPECT_FALSE(othersGet(2));
    EXPECT_FALSE(othersGet(3)) << "the file lock covers every record";
    ASSERT_TRUE(editing->narrowFileLockTo(2));
    EXPECT_FALSE(othersGet(2)) << "the record stays held past the file lock";
    EXPECT_TRUE(othersGet(3));
    EXPECT_FALSE(other->flock()) << "the narrowed lock still holds its record";
    editing->unlock();
    EXPECT_TRUE(othersGet(2));
    EXPECT_TRUE(other->flock());
    other->unlock();
}

// Under its own file lock a handle reads the index without locking it, trusting what it
// read since the lock was taken; what another handle wrote before the lock, and after it
// went, is still seen.
TEST_F(TableSharingTest, UnderItsFileLockAHandleSeesItsOwnKeysAndOthersBeforeAndAfter)
{
    makeCounterTable();
    auto mine = open("SHARED.DBF", true);
    auto other = open("SHARED.DBF", true);
    ASSERT_TRUE(mine && other);
    ASSERT_TRUE(mine->setOrder("NAME"));
    ASSERT_TRUE(other->setOrder("NAME"));
    const auto put = [](Table& table, const std::string& name) {
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.fieldPut("NAME", name));
        ASSERT_TRUE(table.commit());
        table.unlock(table.recNo());
    };
    const auto finds = [](Table& table, const std::string& name) {
        auto found = table.seek(name);
        return found && *found && trimmed(table.fieldGet("NAME")) == name;
    };
    EXPECT_TRUE(finds(*mine, "counter"));  // pages cached before the file lock
    put(*other, "before");
    other->unlock();

    ASSERT_TRUE(mine->flock());
    EXPECT_TRUE(finds(*mine, "before"));
    for (int i = 0; i < 300; ++i)
        put(*mine, "mine" + std::to_string(1000 + i));
    for (int i = 0; i < 300; i += 37)
        EXPECT_TRUE(finds(*mine, "mine" + std::to_string(1000 + i))) << i;
    ASSERT_TRUE(finds(*mine, "before"));
    ASSERT_TRUE(mine->rlock());
    ASSERT_TRUE(mine->fieldPut("NAME", std::string("renamed")));
    ASSERT_TRUE(mine->commit());
    EXPECT_FALSE(finds(*mine, "before"));
    EXPECT_TRUE(finds(*mine, "renamed"));
    mine->unlock();

    EXPECT_TRUE(finds(*other, "mine1299"));
    EXPECT_TRUE(finds(*other, "renamed"));
    put(*other, "after");
    other->unlock();
    EXPECT_TRUE(finds(*mine, "after"));
    ASSERT_TRUE(mine->flock());
    EXPECT_TRUE(finds(*mine, "after"));
    mine->unlock();
    expectConsistent(*mine);
}

TEST_F(TableSharingTest, ExclusiveOpenFailsWhileAnotherProcessHasTheTableOpen)
{
    makeCounterTable();
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const auto path = file("SHARED.DBF");
    const pid_t child = spawn([&] {
        OpenOptions options;
        auto table = Table::open(path, options);
        const char ready = table ? 'y' : 'n';
        (void)!::write(toParent[1], &ready, 1);
        char done;
        (void)!::read(toChild[0], &done, 1);
        return table ? 0 : 1;
    });
    char ready = 0;
    ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'y');

    OpenOptions exclusive;
    exclusive.shared = false;
    auto refused = Table::open(path, exclusive);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("in Benutzung"), std::string::npos);
    // Creating the table anew (replacing the file) is refused as well.
    EXPECT_FALSE(Table::create(path, {{"X", 'C', 1, 0}}, true));

    const char done = 'x';
    ASSERT_EQ(::write(toChild[1], &done, 1), 1);
    EXPECT_EQ(waitFor(child), 0);
    auto granted = Table::open(path, exclusive);
    ASSERT_TRUE(granted) << granted.error();
    // And while it is open exclusively, nobody can open it shared.
    EXPECT_FALSE(Table::open(path, OpenOptions{}));
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

// Engines that emulate share modes with flock() never lock the "in use" byte; their
// whole-file lock excludes ours all the same, and ours excludes theirs.
TEST_F(TableSharingTest, WholeFileLocksOfOtherEnginesAreHonoured)
{
    makeCounterTable();
    const auto path = file("SHARED.DBF");
    OpenOptions exclusive;
    exclusive.shared = false;
    const int foreign = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(foreign, 0);
    ASSERT_EQ(::flock(foreign, LOCK_SH | LOCK_NB), 0);
    EXPECT_TRUE(Table::open(path, exclusive).is(rt::ErrorKind::InUse));
    EXPECT_TRUE(Table::open(path, OpenOptions{}));
    ASSERT_EQ(::flock(foreign, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(Table::open(path, OpenOptions{}).is(rt::ErrorKind::InUse));
    ASSERT_EQ(::flock(foreign, LOCK_UN), 0);
    {
        auto shared = Table::open(path, OpenOptions{});
        ASSERT_TRUE(shared);
        EXPECT_NE(::flock(foreign, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(::flock(foreign, LOCK_SH | LOCK_NB), 0);
        ASSERT_EQ(::flock(foreign, LOCK_UN), 0);
    }
    {
        auto alone = Table::open(path, exclusive);
        ASSERT_TRUE(alone);
        EXPECT_NE(::flock(foreign, LOCK_SH | LOCK_NB), 0);
    }
    ::close(foreign);
}

TEST_F(TableSharingTest, OpensBesideASharedAppenderWriteNothingAndLoseNoKey)
{
    makeCounterTable();
    const auto path = file("SHARED.DBF");
    Signal started;
    const pid_t child = spawn([&] {
        auto opened = Table::open(path, OpenOptions{});
        if (!opened)
            return 2;
        Table& table = **opened;
        started.send();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (int seq = 1; std::chrono::steady_clock::now() < end; ++seq) {
            if (!table.append() || !table.fieldPut("WRITER", 1.0) || !table.fieldPut("SEQ", double(seq)) ||
                !table.fieldPut("NAME", std::string("n") + std::to_string(seq % 97)))
                return 3;
            table.unlock();
        }
        return table.commit() ? 0 : 4;
    });
    ASSERT_TRUE(started.wait());
    int opens = 0;
    bool anyDamaged = false;
    // Every write, truncation, sync, rename or removal of this process goes through the OS
    // gateway and is counted here (the child appends in a process of its own). The process's
    // own write count (/proc/self/io) is no measure: the sanitizers write to a pipe of their own.
    velm::test::FaultPlan changes;
    std::optional<rt::ScopedFaultInjector> watching(std::in_place, changes);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        auto table = Table::open(path, OpenOptions{});
        if (!table)
            continue;  // kept out for a moment (a lock held too long): no harm
        anyDamaged = anyDamaged || (*table)->damaged();
        ++opens;
    }
    watching.reset();
    EXPECT_EQ(waitFor(child), 0);
    EXPECT_GT(opens, 10);
    EXPECT_FALSE(anyDamaged);
    EXPECT_EQ(changes.changes(), 0);

    auto table = open("SHARED.DBF", false);
    ASSERT_TRUE(table);
    EXPECT_GT(table->lastRec(), 100u);
    EXPECT_TRUE(table->checkStructure()) << table->damage();
    expectConsistent(*table);
}

TEST_F(TableSharingTest, ConcurrentWritersLoseNoUpdateAndKeepTheIndexConsistent)
{
    makeCounterTable();
    constexpr int kWriters = 4;
    constexpr int kRecordsEach = 60;
    const auto path = file("SHARED.DBF");
    std::vector<pid_t> children;
    for (int writer = 1; writer <= kWriters; ++writer) {
        children.push_back(spawn([&, writer] {
            auto opened = Table::open(path, OpenOptions{});
            if (!opened)
                return 2;
            Table& table = **opened;
            for (int seq = 1; seq <= kRecordsEach; ++seq) {
                if (auto status = table.append(); !status) {
                    std::fprintf(stderr, "append: %s\n", status.error().c_str());
                    return 3;
                }
                if (!table.fieldPut("WRITER", double(writer)) || !table.fieldPut("SEQ", double(seq)) ||
                    !table.fieldPut("NAME", std::string("w") + std::to_string(writer)))
                    return 3;
                table.unlock();
                // Increment the shared counter under its record lock.
                if (!table.goTo(1))
                    return 4;
                while (!table.rlock(1))
                    std::this_thread::yield();
                const double value = std::get<double>(table.fieldGet("COUNTER"));
                if (!table.fieldPut("COUNTER", value + 1))
                    return 5;
                table.unlock();
            }
            return table.commit() ? 0 : 6;
        }));
    }
    for (pid_t child : children)
        EXPECT_EQ(waitFor(child), 0);

    auto table = open("SHARED.DBF", true);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->lastRec(), 1u + kWriters * kRecordsEach);
    ASSERT_TRUE(table->goTo(1));
    EXPECT_DOUBLE_EQ(number(table->fieldGet("COUNTER")), kWriters * kRecordsEach);
    // Every writer's records are all there, each once, and the keys find them.
    ASSERT_TRUE(table->setOrder("WSEQ"));
    for (int writer = 1; writer <= kWriters; ++writer)
        for (int seq = 1; seq <= kRecordsEach; seq += 7) {
            char key[16];
            std::snprintf(key, sizeof key, "%3d%6d", writer, seq);
            auto found = table->seek(std::string(key));
            ASSERT_TRUE(found);
            EXPECT_TRUE(*found) << key;
            EXPECT_DOUBLE_EQ(number(table->fieldGet("SEQ")), seq);
        }
    expectConsistent(*table);
}

// A process appending record after record keeps the header lock from one append to the
// next, but lets it go every few appends and waits there for a station that waits for it:
// another station's append, which polls for the lock for ten seconds, gets in while the
// loop runs, also on a busy machine where its tries would seldom meet the moment the lock
// is free.
TEST_F(TableSharingTest, AnAppendLoopLetsAWaitingAppenderIn)
{
    makeCounterTable();
    const auto path = file("SHARED.DBF");
    Signal started;
    Signal stop;
    const pid_t child = spawn([&] {
        auto opened = Table::open(path, OpenOptions{});
        if (!opened)
            return 2;
        Table& table = **opened;
        // The loop runs until the other station got in; 5 when it ran out of patience first.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(velm::test::kPatienceMs);
        for (int seq = 1;; ++seq) {
            if (!table.append() || !table.fieldPut("WRITER", 1.0) || !table.fieldPut("SEQ", double(seq)) ||
                !table.fieldPut("NAME", std::string("loop")))
                return 3;
            if (seq == 100)
                started.send();
            if (seq % 32 == 0 && stop.wait(0))
                break;
            if (seq % 32 == 0 && std::chrono::steady_clock::now() > end)
                return 5;
        }
        return table.commit() ? 0 : 4;
    });
    ASSERT_TRUE(started.wait());
    auto table = open("SHARED.DBF", true);
    ASSERT_TRUE(table);
    // Got in within its own patience while the loop still ran (the loop ends only on `stop`).
    const auto appended = table->append();
    stop.send();
    ASSERT_TRUE(appended) << appended.error();
    const std::uint32_t recno = table->recNo();
    ASSERT_TRUE(table->fieldPut("WRITER", 2.0));
    ASSERT_TRUE(table->fieldPut("NAME", std::string("waiting")));
    ASSERT_TRUE(table->commit());
    table->unlock();
    EXPECT_EQ(waitFor(child), 0);

    ASSERT_TRUE(table->setOrder("NAME"));
    auto found = table->seek(std::string("waiting"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(table->recNo(), recno);
    EXPECT_GT(table->lastRec(), 100u);
    table.reset();
    auto exclusive = open("SHARED.DBF", false);
    ASSERT_TRUE(exclusive);
    EXPECT_TRUE(exclusive->checkStructure()) << exclusive->damage();
    expectConsistent(*exclusive);
}

TEST_F(TableSharingTest, WriterKilledDuringAppendsLeavesAConsistentTable)
{
    makeCounterTable();
    const auto path = file("SHARED.DBF");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = spawn([&] {
            auto opened = Table::open(path, OpenOptions{});
            if (!opened)
                return 2;
            for (int seq = 1;; ++seq) {
                (void)(*opened)->append();
                (void)(*opened)->fieldPut("SEQ", double(seq));
                (void)(*opened)->fieldPut("NAME", std::string("n") + std::to_string(seq % 50));
            }
        });
        // Let it append for a moment, then kill it wherever it is.
        const auto start = std::chrono::steady_clock::now();
        std::uintmax_t size = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            size = std::filesystem::file_size(path);
            if (size > 4000u + 3000u * static_cast<unsigned>(round))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300 * (round + 1)));
        ::kill(child, SIGKILL);
        waitFor(child);

        // Opening writes nothing; a record the writer had not counted yet stays invisible,
        // and the next append writes over it after taking out its keys.
        {
            const std::string before = readFile(path);
            auto shared = open("SHARED.DBF", true);
            ASSERT_TRUE(shared);
            EXPECT_FALSE(shared->damaged()) << shared->damage();
            EXPECT_GT(shared->lastRec(), 1u);
            EXPECT_EQ(readFile(path), before);
            ASSERT_TRUE(shared->append());
            ASSERT_TRUE(shared->fieldPut("NAME", std::string("after")));
            ASSERT_TRUE(shared->commit());
        }
        // A kill inside a key change (the old key removed, the new one not yet in) leaves a
        // tag one key short; no order of writes prevents that in this format. The check
        // must name it, and the repair mends it; what must never happen is an index that
        // disagrees with its records unnoticed.
        auto exclusive = open("SHARED.DBF", false);
        ASSERT_TRUE(exclusive);
        if (auto check = exclusive->checkStructure(); !check) {
            EXPECT_TRUE(check.is(rt::ErrorKind::Damaged)) << check.error();
            exclusive.reset();
            auto repaired = Table::repair(path);
            ASSERT_TRUE(repaired) << repaired.error();
            exclusive = open("SHARED.DBF", false);
            ASSERT_TRUE(exclusive);
        }
        expectConsistent(*exclusive);
    }
}

}  // namespace
}  // namespace velm::xbase::test
