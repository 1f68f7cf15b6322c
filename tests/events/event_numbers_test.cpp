#include "events/event_numbers.h"

#include "event_test_support.h"
#include "support/fault_plan.h"
#include "support/locks_taken_after_sync.h"

#include <sys/wait.h>
#include <unistd.h>

namespace velm::test {
namespace {

class EventNumbers : public EventTest {};

TEST_F(EventNumbers, DuplicateTestIgnoresCaseAndDeletedRecords)
{
    addEvent({{"VANUM", "S000000042"}});
    addEvent({{"VANUM", "S000000043"}}, true);
    EXPECT_TRUE(*events::eventNumberExists(host->dataHost(), "s000000042"));
    EXPECT_FALSE(*events::eventNumberExists(host->dataHost(), "S000000043"));
    EXPECT_FALSE(*events::eventNumberExists(host->dataHost(), "S000000044"));
}

TEST_F(EventNumbers, AppendRefusesAPresentOrInvalidNumberAndKeepsTheNewRecordLocked)
{
    addEvent({{"VANUM", "S000000042"}});
    data::VASTAMM events(host->dataHost());
    EXPECT_TRUE(events::appendEventRecord(events, "S000000042").is(rt::ErrorKind::InUse));
    EXPECT_TRUE(events::appendEventRecord(events, "S\\..\\..\\xx").is(rt::ErrorKind::Invalid));
    EXPECT_TRUE(events::appendEventRecord(events, "s12").is(rt::ErrorKind::Invalid));
    EXPECT_EQ(events.LASTREC(), 1u);

    auto appended = events::appendEventRecord(events, "S000000043");
    ASSERT_TRUE(appended.ok()) << appended.error();
    EXPECT_EQ(*appended, 2u);
    EXPECT_TRUE(events.isLocked(2));
    data::VASTAMM otherStation(host->dataHost());
    otherStation.GOTO(2);
    EXPECT_FALSE(otherStation.RLOCK());
    EXPECT_EQ(otherStation.VANUM(), "S000000043");
}

// The record's lock outlasts the table lock's release, which writes the event: a station
// that takes every lock of the table from that moment on (here: every lock asked for after
// the write reached the disk is refused) keeps neither the caller from the record nor the
// event from being made whole.
TEST_F(EventNumbers, TheNewRecordStaysLockedThroughTheReleaseOfTheTableLock)
{
    rt::Result<std::uint32_t> appended = 0u;
    {
        data::VASTAMM events(host->dataHost());
        LocksTakenAfterSync busy("QMSTAMM.DBF", 1000000);
        rt::ScopedFaultInjector faults(busy);
        appended = events::appendEventRecord(events, "S000000043");
        ASSERT_TRUE(appended.ok()) << appended.error();
        EXPECT_EQ(events.RECNO(), *appended);
        EXPECT_TRUE(events.isLocked(*appended));
        EXPECT_FALSE(events.fileLocked());
        ASSERT_TRUE(events.OORT("M\xFCnster"));
        EXPECT_TRUE(events.UNLOCK()) << events.STATUS();
    }
    data::VASTAMM otherStation(host->dataHost());
    otherStation.GOTO(*appended);
    EXPECT_EQ(otherStation.VANUM(), "S000000043");
    EXPECT_EQ(rt::RTrim(otherStation.OORT()), "M\xFCnster");
}

// The disk refuses the new record at the release of the table lock: the failure names the
// table, and no event is left, not even once the disk writes again and the table closes.
TEST_F(EventNumbers, ANewRecordTheDiskRefusesLeavesNoEvent)
{
    addEvent({{"VANUM", "S000000042"}});
    {
        data::VASTAMM events(host->dataHost());
        rt::Result<std::uint32_t> appended = 0u;
        EXPECT_TRUE(failingWrites("QMSTAMM.DBF",
                                  [&] { appended = events::appendEventRecord(events, "S000000043"); }));
        ASSERT_FALSE(appended.ok());
        EXPECT_NE(appended.error().find("QMSTAMM.DBF"), std::string::npos) << appended.error();
        EXPECT_FALSE(events.fileLocked());
        EXPECT_TRUE(events.CLOSE()) << events.STATUS();
    }
    data::VASTAMM events(host->dataHost());
    EXPECT_EQ(events.LASTREC(), 1u);
    EXPECT_FALSE(*events::eventNumberExists(host->dataHost(), "S000000043"));
}

// Two processes create the same number at the same moment: one succeeds, one is refused.
TEST_F(EventNumbers, TwoProcessesCreatingOneNumberAtOnceGiveOneEvent)
{
    addEvent({{"VANUM", "S000000001"}});
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char go = 0;
            (void)::read(start[0], &go, 1);
            data::VASTAMM events(host->dataHost());
            auto appended = events::appendEventRecord(events, "S000000077");
            events.CLOSE();
            ::_exit(appended ? 0 : 1);
        }
        children.push_back(pid);
    }
    const char go[2] = {1, 1};
    ASSERT_EQ(::write(start[1], go, 2), 2);
    int successes = 0;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        successes += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ::close(start[0]);
    ::close(start[1]);
    EXPECT_EQ(successes, 1);
    data::VASTAMM events(host->dataHost());
    int held = 0;
    for (events.GOTOP(); !events.eof(); events.SKIP())
        held += events.VANUM() == "S000000077";
    EXPECT_EQ(held, 1);
}

}  // namespace
}  // namespace velm::test
