#include "exams/exam_numbering.h"

#include "exam_test_support.h"
#include "support/locks_taken_after_sync.h"
#include "data/table_damage.h"
#include "support/rows_without_keys.h"

#include <set>

namespace velm::test {
namespace {

class ExamNumbering : public ExamTest {};

TEST_F(ExamNumbering, TwoStationsAddingAtOnceGetTwoNumbers)
{
    addExam({{"VANUM", "S000000002"}, {"PRNUM", "004"}});
    const data::FixedDataHost& fixed = host->fixedHost();
    Signal ready;
    Signal go;
    // Each station opens the table, waits for the common start and adds one exam.
    auto station = [&](const char* badgeType) {
        return spawn([&, badgeType] {
            data::PRSTAMM exams(fixed);
            ready.send();
            if (!go.wait())
                return 2;
            auto added = exams::appendNewExam(exams, fixed, {badgeType, "A"});
            exams.CLOSE();
            return added ? 0 : 1;
        });
    };
    const pid_t first = station("0000000101");
    const pid_t second = station("0000000102");
    ASSERT_TRUE(ready.wait());
    ASSERT_TRUE(ready.wait());
    go.send();
    go.send();
    EXPECT_EQ(waitFor(first), 0);
    EXPECT_EQ(waitFor(second), 0);

    std::multiset<std::string> numbers;
    data::PRSTAMM exams(fixed);
    for (exams.GOTOP(); !exams.eof(); exams.SKIP())
        if (exams.VANUM() == "S000000001")
            numbers.insert(exams.PRNUM());
    EXPECT_EQ(numbers, (std::multiset<std::string>{"001", "002"}));
}

// The exam is written and counted before its record is locked again for the caller; a
// station that takes the table at that moment holds it only for its own append.
TEST_F(ExamNumbering, ARecordLockRefusedForAMomentAfterTheCommitIsTriedAgain)
{
    data::PRSTAMM exams(dataHost());
    LocksTakenAfterSync busy("APRSTAMM.DBF", 2);
    rt::ScopedFaultInjector faults(busy);
    auto added = exams::appendNewExam(exams, dataHost(), {"0000000101", "A"});
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(busy.left(), 0) << "the record lock was refused";
    EXPECT_EQ(exams.RECNO(), *added);
    EXPECT_EQ(exams.PRNUM(), "001");
}

// Another station opens the new exam the moment the table is let go and keeps it (its exam
// dialog stays open): the exam is stored and said to be, its record not locked for the
// caller, so that the dialog ends with it instead of appending it again.
TEST_F(ExamNumbering, AnExamAnotherStationOpensAtOnceIsStoredAndSaidToBe)
{
    data::PRSTAMM exams(dataHost());
    LocksTakenAfterSync held("APRSTAMM.DBF", 1000000);
    rt::ScopedFaultInjector faults(held);
    auto added = exams::appendNewExam(exams, dataHost(), {"0000000101", "A"}, {}, std::chrono::milliseconds(50));
    ASSERT_TRUE(added) << added.error();
    EXPECT_FALSE(exams.isLocked(*added));
    EXPECT_EQ(exams.RECNO(), *added);
    EXPECT_EQ(exams.PRNUM(), "001");
    EXPECT_EQ(exams.LASTREC(), 1u);
}

TEST_F(ExamNumbering, ATableLockedElsewhereFailsAsLockedAfterThePatienceRunsOut)
{
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}});
    data::PRSTAMM holder(dataHost());
    ASSERT_TRUE(holder.FLOCK());
    data::PRSTAMM exams(dataHost());
    auto added = exams::appendNewExam(exams, dataHost(), {"0000000101", "A"}, {}, std::chrono::milliseconds(50));
    ASSERT_FALSE(added);
    EXPECT_TRUE(added.is(rt::ErrorKind::Locked));
    EXPECT_EQ(exams.LASTREC(), 1u);
}

TEST_F(ExamNumbering, ANewExamTakesNoNumberUnderWhichParticipantsAreLeft)
{
    // Exam 001 was deleted while another station still added a participant under it; its
    // deleted participants and exam 002's deleted ones do not count.
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}}, true);
    addResult({{"PRNUM", "001"}, {"NNAME", "Waise"}});
    addResult({{"PRNUM", "002"}, {"NNAME", "Entfernt"}}, true);
    data::PRSTAMM exams(dataHost());
    auto added = exams::appendNewExam(exams, dataHost(), {"0000000101", "BASIS"});
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(exams.PRNUM(), "002");
    ASSERT_TRUE(exams.UNLOCK());

    // With no participant left behind the numbers follow the exams alone.
    data::PRSTAMM more(dataHost());
    ASSERT_TRUE(exams::appendNewExam(more, dataHost(), {"0000000101", "BASIS"}));
    EXPECT_EQ(more.PRNUM(), "003");
}

// Another program added a row without its index keys after the start looked at the tables:
// the index's last entry no longer carries the highest number, so a number drawn from it
// could be one an exam already has, or one participants are filed under. The draw is
// refused, naming the table and the repair, and nothing is appended.
struct RowAddedWithoutKeys {
    const char* name;
    bool examsTable;  // the row is an exam; else a participant of the results table
};

class ExamNumberingBehindRowsWithoutKeys : public ExamNumbering,
                                           public ::testing::WithParamInterface<RowAddedWithoutKeys> {};

TEST_P(ExamNumberingBehindRowsWithoutKeys, TheDrawIsRefusedNamingTheTableAndNothingIsAdded)
{
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}});
    addResult({{"PRNUM", "001"}, {"NNAME", "Schulz"}});
    std::filesystem::path table;
    if (GetParam().examsTable) {
        table = data::PRSTAMM(dataHost()).filePath();
        appendWithoutKeys(table, 1, "PRNUM", [](int) { return std::string("002"); });
        storeInPlace(table, 2, "VANUM", "S000000001");
    } else {
        table = data::APR(dataHost()).filePath();
        appendWithoutKeys(table, 1, "PRNUM", [](int) { return std::string("002"); });
    }
    const std::string before = bytesOfTable(data::PRSTAMM(dataHost()).filePath());

    data::PRSTAMM exams(dataHost());
    auto added = exams::appendNewExam(exams, dataHost(), {"0000000101", "A"});
    ASSERT_FALSE(added) << "the new exam took number " << exams.PRNUM();
    EXPECT_TRUE(added.is(rt::ErrorKind::Damaged)) << added.error();
    EXPECT_NE(added.error().find(table.filename().string()), std::string::npos) << added.error();
    EXPECT_NE(added.error().find(std::string(data::kRepairAtNextStartText)), std::string::npos) << added.error();
    exams.CLOSE();
    EXPECT_EQ(bytesOfTable(data::PRSTAMM(dataHost()).filePath()), before);
}

INSTANTIATE_TEST_SUITE_P(Tables, ExamNumberingBehindRowsWithoutKeys,
                         ::testing::Values(RowAddedWithoutKeys{"ExamsTable", true},
                                           RowAddedWithoutKeys{"ResultsTable", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velm::test
