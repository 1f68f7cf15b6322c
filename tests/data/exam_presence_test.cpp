/*
 * Checks how a station finds out whether an exam or participant it refers to by record is still
 * there, and how it keeps an exam from being deleted meanwhile. Helpers write rows through servers
 * of their own and return the record numbers; the tests then open further servers on the same
 * tables and ask. Present, Gone and Unreadable must stay distinct, because a row that cannot be
 * read is no proof of a deletion. The last test cuts the table files short to show that.
 */
#include "data/exam_presence.h"
#include "data/table_damage.h"

#include "server_fixture.h"

#include <string>

namespace velm::test {
namespace {

class ExamPresence : public ServerTest {
protected:
    // Commits and unlocks before returning, so the row is on file and free for the servers a test
    // opens next. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::uint32_t addExam(const char* event, const char* number, bool deleted = false)
    {
        data::PRSTAMM exams(host);
        EXPECT_TRUE(exams.APPEND());
        EXPECT_TRUE(exams.VANUM(event) && exams.PRNUM(number));
        // The mark is set while the server still stands on the new row and holds it; the row keeps
        // its number and contents.
        if (deleted) {
            EXPECT_TRUE(exams.DELETE());
        }
        const std::uint32_t record = exams.RECNO();
        EXPECT_TRUE(exams.COMMIT() && exams.UNLOCK());
        return record;
    }
    // Takes the exam's number, not its record. The row goes into the participant table of the
    // host's event, S000000001APR.DBF in these tests.
    std::uint32_t addParticipant(const char* exam, bool deleted = false)
    {
        data::APR results(host);
        EXPECT_TRUE(results.APPEND());
        EXPECT_TRUE(results.PRNUM(exam) && results.NNAME("Meier"));
        if (deleted) {
            EXPECT_TRUE(results.DELETE());
        }
        const std::uint32_t record = results.RECNO();
        EXPECT_TRUE(results.COMMIT() && results.UNLOCK());
        return record;
    }
};

TEST_F(ExamPresence, AnExamIsThereWhileItsRecordIsNotDeletedAndStillHoldsIt)
{
    const std::uint32_t kept = addExam("S000000001", "001");
    const std::uint32_t deleted = addExam("S000000001", "002", true);
    const std::uint32_t otherEvent = addExam("S000000002", "003");
    data::PRSTAMM exams(host);
    // A record number alone proves nothing: record, event and exam number must all agree. The exam
    // in otherEvent has the right number but belongs to S000000002, 0 is no record, and 99 lies
    // beyond the three rows.
    const struct {
        std::uint32_t record;
        const char* number;
        data::Presence presence;
    } cases[] = {
        {kept, "001", data::Presence::Present},
        {kept, "002", data::Presence::Gone},  // the record holds another exam
        {deleted, "002", data::Presence::Gone},
        {otherEvent, "003", data::Presence::Gone},
        {0, "001", data::Presence::Gone},
        {99, "001", data::Presence::Gone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::examPresence(exams, c.record, "S000000001", c.number), c.presence)
            << c.record << " " << c.number;
    exams.CLOSE();
    // The same question was answered Present above; with the table closed the answer is
    // Unreadable, not Gone.
    EXPECT_EQ(data::examPresence(exams, kept, "S000000001", "001"), data::Presence::Unreadable);
}

TEST_F(ExamPresence, AParticipantIsThereWhileNotDeletedAndOfTheExam)
{
    const std::uint32_t kept = addParticipant("001");
    const std::uint32_t deleted = addParticipant("001", true);
    data::APR results(host);
    // participantPresence takes no record number and judges the row the server stands on, so the
    // GOTO has to come first.
    ASSERT_TRUE(results.GOTO(kept));
    EXPECT_EQ(data::participantPresence(results, "001"), data::Presence::Present);
    EXPECT_EQ(data::participantPresence(results, "002"), data::Presence::Gone);
    ASSERT_TRUE(results.GOTO(deleted));
    EXPECT_EQ(data::participantPresence(results, "001"), data::Presence::Gone);
}

TEST_F(ExamPresence, AHoldKeepsTheExamLockedUntilItEndsAndRefusesAGoneOrBusyExam)
{
    const std::uint32_t exam = addExam("S000000001", "001");
    const std::uint32_t deleted = addExam("S000000001", "002", true);
    // Two servers on one table stand for two stations: a lock held through one refuses the other.
    data::PRSTAMM mine(host);
    data::PRSTAMM other(host);
    {
        data::ExamHold hold(mine, exam, "S000000001", "001");
        EXPECT_TRUE(hold.held());
        EXPECT_TRUE(hold.refusal().empty());
        // Another station cannot take the exam's lock, which deleting it needs first.
        EXPECT_FALSE(other.RLOCK(exam));
    }
    // The hold ended with the block above and released the lock, otherwise this would fail.
    ASSERT_TRUE(other.RLOCK(exam));
    {
        data::ExamHold busy(mine, exam, "S000000001", "001", {}, std::chrono::milliseconds(50));
        // Busy is neither held nor gone, so a caller can tell an exam in use from a deleted one.
        EXPECT_FALSE(busy.held());
        EXPECT_FALSE(busy.gone());
        EXPECT_EQ(busy.refusal(), data::kExamInUseText);
    }
    ASSERT_TRUE(other.UNLOCK());
    data::ExamHold gone(mine, deleted, "S000000001", "002");
    EXPECT_FALSE(gone.held());
    EXPECT_TRUE(gone.gone());
    EXPECT_EQ(gone.refusal(), std::string(data::kExamGoneText) + "\r\n" + std::string(data::kNothingSavedText));
}

// A table cut short (a record torn, the header counting more records than the file holds)
// whose repair was declined: a record beyond what the file gives is not called deleted at
// another station. It may be among those the cut lost; the damage is named with its repair.
TEST_F(ExamPresence, ARecordACutTableCannotGiveIsNotCalledGone)
{
    // The order matters: the rows added last stand at the end of the files, where the cut falls.
    const std::uint32_t whole = addExam("S000000001", "001");
    const std::uint32_t torn = addExam("S000000001", "002");
    addParticipant("001");
    const std::uint32_t tornParticipant = addParticipant("002");
    for (const char* name : {"APRSTAMM.DBF", "S000000001APR.DBF"}) {
        const auto file = dataFolder() / name;
        std::string bytes = fileBytes(file);
        // size() is unsigned, so taking 20 from a shorter file would wrap to a huge length.
        ASSERT_GT(bytes.size(), 20u) << name;
        // The last row loses its tail, while the header at the front of the file still counts it.
        bytes.resize(bytes.size() - 20);
        // The stream is a temporary and closes at the end of this statement, so the cut file is
        // complete before a server opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    data::PRSTAMM exams(host);
    ASSERT_TRUE(exams.isOpen()) << exams.STATUS();
    EXPECT_EQ(data::examPresence(exams, whole, "S000000001", "001"), data::Presence::Present);
    EXPECT_EQ(data::examPresence(exams, torn, "S000000001", "002"), data::Presence::Unreadable);
    data::ExamHold hold(exams, torn, "S000000001", "002");
    EXPECT_FALSE(hold.held());
    EXPECT_FALSE(hold.gone()) << hold.refusal();
    // rfind with position 0 tests for a prefix. The literal is split after \xE4 because the d that
    // follows would be read as another hex digit.
    EXPECT_EQ(hold.refusal().rfind("Die Tabelle APRSTAMM.DBF ist besch\xE4" "digt:", 0), 0u) << hold.refusal();
    EXPECT_NE(hold.refusal().find(data::kRepairAtNextStartText), std::string::npos) << hold.refusal();
    data::APR results(host);
    ASSERT_TRUE(results.isOpen()) << results.STATUS();
    (void)results.GOTO(tornParticipant);
    // The result of the GOTO is ignored on purpose: whether or not it reaches the torn row, the
    // answer must be Unreadable.
    EXPECT_EQ(data::participantPresence(results, "002"), data::Presence::Unreadable);
    EXPECT_NE(data::unreadableText(results, results.CNAME()).find(data::kRepairAtNextStartText), std::string::npos);
}

}  // namespace
}  // namespace velm::test
