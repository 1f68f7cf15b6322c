#include "events/event_deletion.h"

#include "data/apr.h"
#include "data/event_presence.h"
#include "event_test_support.h"
#include "exams/exam_numbering.h"
#include "platform/dbserver/table_files.h"
#include "support/fault_plan.h"

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class Deletion : public EventTest {
public:
    void SetUp() override
    {
        EventTest::SetUp();
        addEvent({{"VANUM", "S000000001"}, {"VABEZ", "Aktiv"}});
        record = addEvent(
            {{"VANUM", "S000000042"}, {"VABEZ", "Sommer"}, {"BEGINN", "2026-05-11"}, {"ENDE", "2026-05-12"}});
        addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}});
        examRecords = {addExam({{"VANUM", "S000000042"}, {"PRNUM", "001"}}),
                       addExam({{"VANUM", "S000000042"}, {"PRNUM", "002"}})};
        ASSERT_TRUE(dbs::recreateTable(dataFolder() / "S000000042APR.DBF", data::APR::LAYOUT()).ok());
        data::VASTAMMLOC(host->dataHost()).CLOSE();  // as the start-up check leaves it
    }

    std::map<std::string, std::string> snapshot()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dataFolder()))
            files[entry.path().filename().string()] = fileBytes(entry.path());
        return files;
    }

    bool examShown(std::uint32_t exam)
    {
        data::PRSTAMM exams(host->dataHost());
        exams.GOTO(exam);
        return !exams.deleted();
    }

    std::uint32_t record = 0;
    std::vector<std::uint32_t> examRecords;
};

TEST_F(Deletion, RemovesTheResultsTableAndMarksExamsAndEventDeleted)
{
    BoxRecorder boxes;
    EXPECT_EQ(events::deleteEvent(*host, {record}), events::DeletionOutcome::Deleted);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].caption, "ACHTUNG !");
    EXPECT_EQ(boxes.boxes[0].text,
              "Soll die Veranstaltung Nr.:S000000042 - Sommer [11.05.2026 - 12.05.2026] gel\xF6scht "
              "werden ?\r\nALLE Daten dieser Veranstaltung werden unwiderbringlich entfernt !");
    EXPECT_EQ(boxes.boxes[1].caption, "Sind Sie sicher ?");
    EXPECT_FALSE(fs::exists(dataFolder() / "S000000042APR.DBF"));
    EXPECT_FALSE(fs::exists(dataFolder() / "S000000042APR.CDX"));
    for (std::uint32_t exam : examRecords)
        EXPECT_FALSE(examShown(exam));
    EXPECT_TRUE(examShown(1));
    data::VASTAMM events(host->dataHost());
    events.GOTO(record);
    EXPECT_TRUE(events.deleted());
}

// Days another program stored as texts that are no date are asked about as stored, not as
// blank days.
TEST_F(Deletion, TheQuestionShowsDaysStoredAsNoDateAsTheyAreStored)
{
    const std::uint32_t other = addEvent(
        {{"VANUM", "S000000043"}, {"VABEZ", "Herbst"}, {"BEGINN", "03.09.2026"}, {"ENDE", "2026-09-04"}});
    BoxRecorder boxes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
    EXPECT_EQ(events::deleteEvent(*host, {other}), events::DeletionOutcome::Cancelled);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Soll die Veranstaltung Nr.:S000000043 - Herbst [03.09.2026 - 04.09.2026] gel\xF6scht "
              "werden ?\r\nALLE Daten dieser Veranstaltung werden unwiderbringlich entfernt !");
}

TEST_F(Deletion, EveryRefusalLeavesTheFilesByteIdentical)
{
    struct Case {
        const char* what;
        std::function<std::function<void()>(Deletion&)> hold;  // returns the release
        std::string message;
        events::DeletionOutcome outcome;
        bool asked;  // the two questions came before the refusal
    };
    const std::vector<Case> cases{
        {"the event is held",
         [](Deletion& t) {
             auto other = std::make_shared<data::VASTAMM>(t.host->dataHost());
             other->GOTO(t.record);
             EXPECT_TRUE(other->RLOCK());
             return std::function<void()>([other] { other->CLOSE(); });
         },
         std::string(events::kDeleteLockedText), events::DeletionOutcome::Refused, true},
        {"an exam is held",
         [](Deletion& t) {
             auto other = std::make_shared<data::PRSTAMM>(t.host->dataHost());
             other->GOTO(t.examRecords[1]);
             EXPECT_TRUE(other->RLOCK());
             return std::function<void()>([other] { other->CLOSE(); });
         },
         std::string(events::kDeleteExamsLockedText), events::DeletionOutcome::Refused, true},
        // Another station has a result window of the event open: said at once, naming the
        // table as its file is named and what to close there first, before any question.
        {"the results table is open",
         [](Deletion& t) {
             auto other = std::make_shared<dbs::DbServer>(
                 dbs::OpenSpec{t.host->dataHost().CDATAPATH() / "S000000042APR.DBF"});
             EXPECT_TRUE(other->isOpen());
             return std::function<void()>([other] { other->CLOSE(); });
         },
         std::string(events::kDeleteFileInUseText) + "\r\n\r\nDie Ergebnistabelle " +
             (dataFolder() / "S000000042APR.DBF").string() +
             " ist an einem anderen Arbeitsplatz ge\xF6"
             "ffnet: Dort ist das Erfassungsfenster einer Pr\xFC"
             "fung der "
             "Veranstaltung S000000042 offen. Schlie\xDF"
             "en Sie es dort zuerst mit \x84"
             "Daten\x93 - \x84"
             "Erfassung schliessen\x93 (oder der Schaltfl\xE4"
             "che \x84"
             "Bearbeitung schliessen\x93), oder beenden "
             "Sie Velm dort; dann l\xE4sst sich die Veranstaltung hier l\xF6schen.",
         events::DeletionOutcome::Refused, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto release = testCase.hold(*this);
        const auto before = snapshot();
        BoxRecorder boxes;
        EXPECT_EQ(events::deleteEvent(*host, {record}), testCase.outcome);
        EXPECT_EQ(boxes.boxes.back().text, testCase.message);
        EXPECT_EQ(boxes.boxes.size(), testCase.asked ? 3u : 1u) << boxes.captionsAndTexts();
        release();
        EXPECT_TRUE(snapshot() == before);
    }
}

// The event's results table as an older release left it (without FELD12) and without the index
// file its header names: the deletion is refused before any question, naming the damage, the
// older layout and the way (its activation asks for the repair and the adaptation); every
// file stays as it was.
TEST_F(Deletion, AnOlderResultsTableWithoutItsIndexIsRefusedWithTheWayOn)
{
    const fs::path table = dataFolder() / "S000000042APR.DBF";
    dbs::TableLayout older = data::APR::LAYOUT();
    std::erase_if(older.fields, [](const dbs::FieldDef& field) { return field.name == "FELD12"; });
    std::erase_if(older.tags, [](const dbs::TagDef& tag) { return tag.key.find("FELD12") != std::string::npos; });
    ASSERT_TRUE(dbs::recreateTable(table, older).ok());
    ASSERT_TRUE(dbs::ensureTable(table, older).ok());
    const auto index = dbs::findFile(dbs::indexPathFor(table));
    ASSERT_TRUE(index.has_value());
    fs::remove(*index);
    const auto before = snapshot();
    BoxRecorder boxes;
    EXPECT_EQ(events::deleteEvent(*host, {record}), events::DeletionOutcome::Refused);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    const std::string& text = boxes.boxes[0].text;
    EXPECT_NE(text.find("besch\xE4" "digt"), std::string::npos) << text;
    EXPECT_NE(text.find("\xE4lterer Aufbau, noch nicht angepasst (das Feld FELD12 fehlt)"), std::string::npos) << text;
    EXPECT_NE(text.find("W\xE4hlen Sie die Veranstaltung S000000042 unter"), std::string::npos) << text;
    EXPECT_NE(text.find("nach der Reparatur und nach der Datenanpassung"), std::string::npos) << text;
    EXPECT_TRUE(snapshot() == before);
}

// The event's own record cannot be written: the exams deleted before it are put back, the
// results table stays, and the message says so; nothing claims the event is gone.
TEST_F(Deletion, AFailedWriteOfTheEventRecordPutsItsExamsBackAndKeepsTheResults)
{
    FaultPlan faults;
    faults.failEvery(rt::FileOp::Write, "QMSTAMM.DBF");
    BoxRecorder boxes;
    {
        rt::ScopedFaultInjector guard(faults);
        EXPECT_EQ(events::deleteEvent(*host, {record}), events::DeletionOutcome::Failed);
    }
    ASSERT_TRUE(faults.failed());
    ASSERT_EQ(boxes.boxes.size(), 3u);
    const std::string& text = boxes.boxes[2].text;
    EXPECT_NE(text.find("Die Tabelle QMSTAMM.DBF"), std::string::npos) << text;
    EXPECT_NE(text.find(events::kDeleteFailedText), std::string::npos) << text;
    EXPECT_EQ(text.find("sind gel\xF6scht"), std::string::npos) << "every exam is back: " << text;
    for (std::uint32_t exam : examRecords)
        EXPECT_TRUE(examShown(exam));
    EXPECT_TRUE(fs::exists(dataFolder() / "S000000042APR.DBF"));
    data::VASTAMM events(host->dataHost());
    events.GOTO(record);
    EXPECT_FALSE(events.deleted());
}

// The results table cannot be removed once the records are deleted: the event is gone, and
// the message names the table that stayed.
TEST_F(Deletion, AResultsTableThatCannotBeRemovedIsNamedAfterTheEventIsDeleted)
{
    FaultPlan faults;
    faults.failEvery(rt::FileOp::Remove, "APR.DBF");
    BoxRecorder boxes;
    {
        rt::ScopedFaultInjector guard(faults);
        EXPECT_EQ(events::deleteEvent(*host, {record}), events::DeletionOutcome::Deleted);
    }
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_NE(boxes.boxes[2].text.find("wurde gel\xF6scht, ihre Ergebnistabelle aber nicht entfernt"),
              std::string::npos)
        << boxes.boxes[2].text;
    EXPECT_TRUE(fs::exists(dataFolder() / "S000000042APR.DBF"));
    for (std::uint32_t exam : examRecords)
        EXPECT_FALSE(examShown(exam));
}

// A new event under the number of a deleted event whose results table stayed does not take
// that table over: it is put aside (kept, under another name) when the event is made; when
// it cannot be, no event is made, and when the event's record is refused, it goes back.
TEST_F(Deletion, ANewEventUnderTheNumberPutsTheResultsTableLeftBehindAside)
{
    {
        FaultPlan faults;
        faults.failEvery(rt::FileOp::Remove, "APR.DBF");
        BoxRecorder boxes;
        rt::ScopedFaultInjector guard(faults);
        ASSERT_EQ(events::deleteEvent(*host, {record}), events::DeletionOutcome::Deleted);
    }
    const std::string left = fileBytes(dataFolder() / "S000000042APR.DBF");
    const auto keptAside = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dataFolder()))
            if (entry.path().filename().string().starts_with("S000000042APR.alt"))
                found.push_back(entry.path());
        return found;
    };

    {
        FaultPlan faults;
        faults.failEvery(rt::FileOp::Rename, "");
        rt::ScopedFaultInjector guard(faults);
        data::VASTAMM events(host->dataHost());
        const auto refused = events::appendEventRecord(events, "S000000042");
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().find("S000000042APR.DBF"), std::string::npos) << refused.error();
        EXPECT_FALSE(events.fileLocked());
    }
    EXPECT_FALSE(*events::eventNumberExists(host->dataHost(), "S000000042"));
    EXPECT_EQ(fileBytes(dataFolder() / "S000000042APR.DBF"), left);
    EXPECT_TRUE(keptAside().empty());

    // Put aside, but the event's record is refused: the table goes back to its name.
    {
        data::VASTAMM events(host->dataHost());
        BoxRecorder boxes;
        bool refused = false;
        EXPECT_TRUE(failingWrites("QMSTAMM.DBF", [&] {
            refused = !events::appendEventRecord(events, "S000000042").ok();
        }));
        EXPECT_TRUE(refused);
    }
    EXPECT_FALSE(*events::eventNumberExists(host->dataHost(), "S000000042"));
    EXPECT_EQ(fileBytes(dataFolder() / "S000000042APR.DBF"), left);
    EXPECT_TRUE(keptAside().empty());

    data::VASTAMM events(host->dataHost());
    const auto made = events::appendEventRecord(events, "S000000042");
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_FALSE(fs::exists(dataFolder() / "S000000042APR.DBF"));
    EXPECT_FALSE(fs::exists(dataFolder() / "S000000042APR.CDX"));
    const auto aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fileBytes(aside.front()), left);
}

TEST_F(Deletion, TheActiveEventIsRefusedAlsoWhenOnlyTheDataFolderNamesIt)
{
    {
        data::VASTAMMLOC active(host->dataHost());
        ASSERT_TRUE(active.APPEND());
        EXPECT_TRUE(active.VANUM("S000000042"));
        EXPECT_TRUE(active.COMMIT());
        EXPECT_TRUE(active.UNLOCK());
    }
    const auto before = snapshot();
    BoxRecorder boxes;
    EXPECT_EQ(events::deleteEvent(*host, {record}), events::DeletionOutcome::ActiveEvent);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Active here it is not: the box says where it is active and how to make it deletable.
    EXPECT_EQ(boxes.boxes[0].text, events::activeElsewhereText("S000000042"));
    EXPECT_NE(boxes.boxes[0].text.find("anderer Arbeitsplatz sie zuletzt aktiviert hat"), std::string::npos);
    EXPECT_NE(boxes.boxes[0].text.find("\"Auswahl\""), std::string::npos);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Deletion, NoToEitherQuestionDeletesNothing)
{
    for (int no = 0; no < 2; ++no) {
        int asked = 0;
        BoxRecorder boxes([&](const gui::MessageBoxRequest&) {
            return asked++ == no ? gui::MsgAnswer::No : gui::MsgAnswer::Yes;
        });
        const auto before = snapshot();
        EXPECT_EQ(events::deleteEvent(*host, {record}), events::DeletionOutcome::Cancelled);
        EXPECT_TRUE(snapshot() == before);
    }
}

// Station B still has an event active that station A deletes, and adds an exam to it while
// the deletion runs. The event has no exams, so the deletion holds no lock B's append waits
// for. Whichever step of the one comes between the steps of the other, no exam of the
// deleted event stays: it is deleted with the event, or B's append takes it back and says
// that the event is gone, or the deletion is undone whole.
class ExamAddedDuringDeletion : public Deletion {
public:
    // Station B: a main window that has `number` active and asks the event table whether it
    // is still there before every write into it.
    class StationB : public data::FixedDataHost {
    public:
        using FixedDataHost::FixedDataHost;
        std::optional<rt::Error> activeEventRefusal() const override
        {
            return data::eventGoneRefusal(*this, CVANUMMER());
        }
    };

    // Runs `step` once, on the operating-system call that follows a given one: the first
    // `op` on a file whose name starts with `file`, after a call on `after` (when given).
    class BetweenSteps : public rt::FaultInjector {
    public:
        BetweenSteps(std::string after, rt::FileOp op, std::string file, std::function<void()> step)
            : after_(std::move(after)), op_(op), file_(std::move(file)), step_(std::move(step))
        {}
        std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
        {
            const std::string name = path.filename().string();
            if (!armed_ && !after_.empty() && name.starts_with(after_))
                armed_ = true;
            if (!ran_ && (armed_ || after_.empty()) && op == op_ && name.starts_with(file_)) {
                ran_ = true;  // B's or A's own calls inside the step pass
                step_();
            }
            return std::nullopt;
        }
        bool ran() const { return ran_; }

    private:
        std::string after_;
        rt::FileOp op_;
        std::string file_;
        std::function<void()> step_;
        bool armed_ = false;
        bool ran_ = false;
    };

    // Adds event `number` without exams, with its results table; its record.
    std::uint32_t eventWithoutExams(const std::string& number)
    {
        const std::uint32_t added = addEvent({{"VANUM", number}, {"VABEZ", "Herbst"}});
        EXPECT_TRUE(dbs::recreateTable(dataFolder() / (number + "APR.DBF"), data::APR::LAYOUT()).ok());
        return added;
    }

    // The exams of event `number` not marked deleted.
    int liveExams(const std::string& number)
    {
        data::PRSTAMM exams(host->dataHost());
        int live = 0;
        for (std::uint32_t row = 1; row <= exams.LASTREC(); ++row)
            if (exams.GOTO(row) && !exams.deleted() && rt::AllTrim(exams.VANUM()) == number)
                ++live;
        return live;
    }

    bool eventDeleted(std::uint32_t event)
    {
        data::VASTAMM events(host->dataHost());
        return events.GOTO(event) && events.deleted();
    }
};

TEST_F(ExamAddedDuringDeletion, NoExamOfTheDeletedEventStays)
{
    enum class First { Deletion, Append };
    struct Case {
        const char* what;
        First first;          // whose steps the other's run between
        bool bKeepsTheLock;   // B's exam dialog still writes while the deletion walks again
        events::DeletionOutcome outcome;
        bool eventDeleted;
        int liveExams;        // of the event afterwards
        bool bRefused;        // B's append answered that the event is gone
    };
    const std::vector<Case> cases{
        {"B saves an exam after the deletion's walk over the exams", First::Deletion, false,
         events::DeletionOutcome::Deleted, true, 0, false},
        {"B's exam is still being written when the deletion walks again", First::Deletion, true,
         events::DeletionOutcome::Failed, false, 1, false},
        {"the deletion runs between B's question and B's exam reaching the file", First::Append, false,
         events::DeletionOutcome::Deleted, true, 0, true},
    };
    int next = 43;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const std::string number = "S0000000" + std::to_string(next++);
        const std::uint32_t event = eventWithoutExams(number);
        StationB stationB(dataFolder(), number);
        data::PRSTAMM examsB(stationB);
        rt::Result<std::uint32_t> added = rt::fail("not added");
        std::optional<events::DeletionOutcome> outcome;
        BoxRecorder boxes;
        const auto append = [&] {
            added = exams::appendNewExam(examsB, stationB, {"0000000101", "A"});
            if (added && !testCase.bKeepsTheLock) {
                EXPECT_TRUE(examsB.COMMIT() && examsB.UNLOCK());
            }
        };
        const auto deletion = [&] { outcome = events::deleteEvent(*host, {event}); };
        {
            // A's walk opens the exam table and reads it; the results table is taken next.
            BetweenSteps steps = testCase.first == First::Deletion
                                     ? BetweenSteps("APRSTAMM.DBF", rt::FileOp::Open, number + "APR.DBF", append)
                                     : BetweenSteps("", rt::FileOp::Write, "APRSTAMM.", deletion);
            rt::ScopedFaultInjector hook(steps);
            if (testCase.first == First::Deletion)
                deletion();
            else
                append();
            ASSERT_TRUE(steps.ran());
        }
        if (testCase.bKeepsTheLock) {
            EXPECT_TRUE(examsB.COMMIT() && examsB.UNLOCK());
        }
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(*outcome, testCase.outcome) << boxes.captionsAndTexts();
        EXPECT_EQ(eventDeleted(event), testCase.eventDeleted);
        EXPECT_EQ(liveExams(number), testCase.liveExams);
        if (testCase.bRefused) {
            ASSERT_FALSE(added);
            EXPECT_TRUE(data::isEventGoneRefusal(added.failure())) << added.error();
            EXPECT_NE(added.error().find(number + " - Herbst"), std::string::npos) << added.error();
        } else {
            EXPECT_TRUE(added) << added.error();
        }
        if (testCase.outcome == events::DeletionOutcome::Failed) {
            const std::string& said = boxes.boxes.back().text;
            EXPECT_NE(said.find(events::kDeleteExamBeingAddedText), std::string::npos) << said;
            EXPECT_NE(said.find(events::kDeleteFailedText), std::string::npos) << said;
            EXPECT_TRUE(fs::exists(dataFolder() / (number + "APR.DBF")));
        }
        examsB.CLOSE();
    }
}

}  // namespace
}  // namespace velm::test
