// Writes under the server's own file lock in shared use wait for the disk once, when the
// lock is released: COMMIT and UNLOCK of a record there write without syncing, the release
// syncs and reports a failed sync, a crash before the release leaves the old table intact,
// and another process sees every record once the lock is gone. Outside a file lock every
// COMMIT stays durable.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/table.h"
#include "support/child_process.h"
#include "support/fault_plan.h"
#include "support/temp_folders.h"

#include <memory>
#include <string>
#include <vector>

namespace velm::test {
namespace {

using dbs::DbServer;

const dbs::TableLayout& rideLayout()
{
    static const dbs::TableLayout layout{
        "RIDES.DBF",
        {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}},
        {{"NAME", "NAME"}},
    };
    return layout;
}

// Counts the syncs of the OS gateway (files and folders) besides the plan's faults.
class SyncCounter : public FaultPlan {
public:
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op == rt::FileOp::Sync)
            ++syncs;
        return FaultPlan::before(op, path);
    }
    int syncs = 0;
};

class FileLockSyncTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        makeTable();
    }

    // RIDES.DBF made anew with ANNA and BERT, its memo and its index.
    void makeTable()
    {
        for (const char* extension : {".DBF", ".FPT", ".CDX"})
            std::filesystem::remove(dataFolder() / (std::string("RIDES") + extension));
        ASSERT_TRUE(dbs::ensureTable(table(), rideLayout()));
        DbServer rides(spec());
        for (const char* name : {"ANNA", "BERT"})
            add(rides, name);
    }

    std::filesystem::path table() const { return dataFolder() / "RIDES.DBF"; }
    dbs::OpenSpec spec(bool shared = true) const { return {table(), shared, false}; }

    static void add(DbServer& server, const std::string& name)
    {
        ASSERT_TRUE(server.APPEND()) << server.STATUS();
        ASSERT_TRUE(server.FIELDPUT("NAME", name)) << server.STATUS();
        ASSERT_TRUE(server.FIELDPUT("NOTE", "note of " + name)) << server.STATUS();
        ASSERT_TRUE(server.COMMIT()) << server.STATUS();
        ASSERT_TRUE(server.UNLOCK(server.RECNO())) << server.STATUS();
    }

    // Under the file lock: CARL appended, ANNA renamed ANJA (record 1), each committed and
    // its record released as a writer of single records does.
    static void writeUnderFileLock(DbServer& rides)
    {
        ASSERT_TRUE(rides.FLOCK()) << rides.STATUS();
        add(rides, "CARL");
        ASSERT_TRUE(rides.GOTO(1));
        ASSERT_TRUE(rides.RLOCK());
        ASSERT_TRUE(rides.FIELDPUT("NAME", std::string("ANJA")));
        ASSERT_TRUE(rides.FIELDPUT("NOTE", std::string("a longer note than the one before")));
        ASSERT_TRUE(rides.COMMIT()) << rides.STATUS();
        ASSERT_TRUE(rides.UNLOCK(1)) << rides.STATUS();
    }

    // The names in NAME order, each found by a seek of its own key, after the full
    // structural check of the table and its index passed.
    std::vector<std::string> namesInOrder()
    {
        {
            auto checked = xbase::Table::open(table());
            EXPECT_TRUE(checked) << checked.error();
            if (checked) {
                EXPECT_TRUE((*checked)->checkStructure()) << (*checked)->damage();
            }
        }
        DbServer rides(spec());
        EXPECT_TRUE(rides.SETORDER("NAME")) << rides.STATUS();
        std::vector<std::string> names;
        for (rides.GOTOP(); !rides.eof(); rides.SKIP())
            names.push_back(rt::AllTrim(dbs::asText(rides.FIELDGET("NAME"))));
        for (const auto& name : names)
            EXPECT_TRUE(rides.SEEK(name)) << "seek " << name;
        return names;
    }
};

TEST_F(FileLockSyncTest, WritesUnderTheFileLockSyncOnceAtTheRelease)
{
    DbServer rides(spec());
    SyncCounter counter;
    rt::ScopedFaultInjector guard(counter);
    writeUnderFileLock(rides);
    EXPECT_EQ(counter.syncs, 0) << "COMMIT and UNLOCK of a record under the file lock waited for the disk";
    ASSERT_TRUE(rides.UNLOCK()) << rides.STATUS();
    EXPECT_GE(counter.syncs, 3) << "the release syncs the table, its memo and its index";

    // Without the file lock every COMMIT waits for the disk again.
    counter.syncs = 0;
    ASSERT_TRUE(rides.GOTO(2));
    ASSERT_TRUE(rides.RLOCK());
    ASSERT_TRUE(rides.FIELDPUT("NAME", std::string("BENT")));
    ASSERT_TRUE(rides.COMMIT()) << rides.STATUS();
    EXPECT_GE(counter.syncs, 2);
}

TEST_F(FileLockSyncTest, ExclusiveUseStaysDurableAtEveryCommit)
{
    DbServer rides(spec(false));
    ASSERT_TRUE(rides.fileLocked());
    SyncCounter counter;
    rt::ScopedFaultInjector guard(counter);
    ASSERT_TRUE(rides.APPEND());
    ASSERT_TRUE(rides.FIELDPUT("NAME", std::string("CARL")));
    ASSERT_TRUE(rides.COMMIT()) << rides.STATUS();
    EXPECT_GE(counter.syncs, 2);
}

TEST_F(FileLockSyncTest, AFailedSyncAtTheReleaseReachesTheCaller)
{
    struct Release {
        const char* name;
        bool (*release)(DbServer&);
    };
    const Release releases[] = {
        {"UNLOCK", [](DbServer& server) { return server.UNLOCK(); }},
        {"CLOSE", [](DbServer& server) { return server.CLOSE(); }},
    };
    for (const Release& release : releases)
        for (const char* suffix : {".DBF", ".FPT", ".CDX"}) {
            SCOPED_TRACE(std::string(release.name) + " " + suffix);
            DbServer rides(spec());
            writeUnderFileLock(rides);
            FaultPlan plan;
            rt::ScopedFaultInjector guard(plan);
            plan.failEvery(rt::FileOp::Sync, suffix);
            EXPECT_FALSE(release.release(rides)) << "a failed sync was reported as success";
            EXPECT_TRUE(plan.failed());
            EXPECT_EQ(rides.statusKind(), rt::ErrorKind::IO) << rides.STATUS();
        }
}

TEST_F(FileLockSyncTest, ACrashBeforeTheReleaseLeavesTheOldTableAndAfterItTheNewOne)
{
    for (bool released : {false, true}) {
        SCOPED_TRACE(released ? "crash after the release" : "crash before the release");
        if (released)
            makeTable();
        // The writer runs in a process that stops dead once the machine "crashed": what
        // did not reach the disk is put back, and nothing is written after that.
        const pid_t writer = spawn([&] {
            FaultPlan plan;
            rt::ScopedFaultInjector guard(plan);
            auto rides = std::make_unique<DbServer>(spec());
            writeUnderFileLock(*rides);
            if (::testing::Test::HasFailure() || (released && !rides->UNLOCK()))
                ::_exit(2);
            plan.dropUnsyncedData();
            ::_exit(0);
            return 0;
        });
        ASSERT_EQ(waitFor(writer), 0);
        const auto expected = released ? std::vector<std::string>{"ANJA", "BERT", "CARL"}
                                       : std::vector<std::string>{"ANNA", "BERT"};
        EXPECT_EQ(namesInOrder(), expected);
    }
}

TEST_F(FileLockSyncTest, AnotherProcessSeesEveryRecordOnceTheFileLockIsReleased)
{
    constexpr int kAdded = 300;
    Signal written, checked;
    const pid_t child = spawn([&] {
        DbServer rides(spec());
        if (!rides.isOpen() || !rides.FLOCK())
            return 2;
        for (int n = 0; n < kAdded; ++n) {
            if (!rides.APPEND() || !rides.FIELDPUT("NAME", "R" + std::to_string(1000 + n)) ||
                !rides.COMMIT() || !rides.UNLOCK(rides.RECNO()))
                return 3;
        }
        if (!rides.UNLOCK())
            return 4;
        written.send();
        return checked.wait() ? 0 : 5;  // stays open: the release alone must publish the records
    });
    ASSERT_TRUE(written.wait());
    {
        DbServer rides(spec());
        ASSERT_TRUE(rides.SETORDER("NAME"));
        EXPECT_EQ(rides.LASTREC(), 2u + kAdded);
        for (int n = 0; n < kAdded; ++n)
            EXPECT_TRUE(rides.SEEK("R" + std::to_string(1000 + n))) << n;
    }
    checked.send();
    EXPECT_EQ(waitFor(child), 0);
    EXPECT_EQ(namesInOrder().size(), 2u + kAdded);
}

}  // namespace
}  // namespace velm::test
