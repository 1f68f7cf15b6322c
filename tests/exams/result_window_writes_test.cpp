// The result window's writes as an office on a shared data folder meets them: a rename
// re-sorts the list and the grades still go to the participant shown; an entry that is no
// grade is refused; another handle on the same folder (a second station) deletes the
// participant or the exam, or saves grades the window's screen does not show; and a write
// that fails on the disk.

#include "data/ve.h"
#include "exams/exam_deletion.h"
#include "exams/model/stored_grades.h"
#include "persons/date_picker.h"
#include "persons/participant_dialog.h"
#include "platform/runtime/os_faults.h"
#include "result_window_fixture.h"
#include "support/fault_plan.h"
#include "support/lock_waits_recorded.h"

#include <QPointer>
#include <QTimer>

namespace velm::test {
namespace {

class ResultWindowWrites : public ResultWindow {
protected:
    void SetUp() override
    {
        ResultWindow::SetUp();
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
        exam = addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    }

    // Another station's write of one field of a participant, under its record lock.
    void writeElsewhere(std::uint32_t record, const char* field, const char* value)
    {
        data::APR other(dataHost());
        ASSERT_TRUE(other.GOTO(record));
        ASSERT_TRUE(other.RLOCK());
        ASSERT_TRUE(other.FIELDPUT(field, dbs::FieldValue(std::string(value))));
        ASSERT_TRUE(other.COMMIT());
        ASSERT_TRUE(other.UNLOCK());
    }
    void deleteElsewhere(std::uint32_t record)
    {
        data::APR other(dataHost());
        ASSERT_TRUE(other.GOTO(record));
        ASSERT_TRUE(other.RLOCK());
        ASSERT_TRUE(other.DELETE());
        ASSERT_TRUE(other.COMMIT());
        ASSERT_TRUE(other.UNLOCK());
    }

    // The participant dialog filled and saved as the user does it.
    static void fillAndSave(persons::VAREITER& dialog, const char* first, const char* last)
    {
        dialog.setControlText("VNAME", first);
        dialog.setControlText("NNAME", last);
        dialog.setControlText("PLZ", "12345");
        dialog.setControlText("ORT", "Lindenhof");
        persons::setPickerDate(dialog.birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog.noClubBox()->setChecked(true);
        dialog.SPEICHERN();
    }

    // Closes a participant dialog should one open now; whether one did.
    static std::shared_ptr<bool> cancelAnyDialog()
    {
        auto shown = std::make_shared<bool>(false);
        QTimer::singleShot(0, [shown] {
            if (auto* dialog = qobject_cast<persons::VAREITER*>(QApplication::activeModalWidget())) {
                *shown = true;
                dialog->ABBRUCH();
            }
        });
        return shown;
    }

    std::vector<std::string> reportNames()
    {
        std::vector<std::string> names;
        dbs::DbServer table(dbs::OpenSpec{scratchFolder() / "TMPAPR.DBF"});
        for (table.GOTOP(); !table.eof(); table.SKIP(1))
            names.push_back(rt::AllTrim(dbs::asText(table.FIELDGET("NNAME"))));
        return names;
    }

    std::uint32_t exam = 0;
};

const std::string kParticipantGoneSave =
    std::string(data::kParticipantGoneText) + "\r\n" + std::string(data::kNothingSavedText);

TEST_F(ResultWindowWrites, AfterARenameTheEditedParticipantStaysShownAndTheCertificateAndTheSaveTakeIt)
{
    const std::uint32_t adler =
        addParticipant("001", "Adler", "Anna", {{"FELD1", "5"}, {"FELD4", "5.0"}, {"PLZ", "12345"}, {"ORT", "Lindenhof"}});
    const std::uint32_t meier = addParticipant("001", "Meier", "Max", {{"FELD1", "9"}, {"FELD4", "9.0"}});
    addParticipant("001", "Schulz", "Sina");
    auto window = open("001");
    ASSERT_EQ(window->controlText("VORNACHNAME"), "Anna Adler");
    whenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<persons::VAREITER*>(modal);
        ASSERT_TRUE(dialog);
        dialog->setControlText("NNAME", "Zander");
        dialog->noClubBox()->setChecked(true);
        dialog->SPEICHERN();
    });
    window->TLNEDIT();
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Meier,Max", "Schulz,Sina", "Zander,Anna"}));
    EXPECT_EQ(window->nameBox()->currentRow(), 2);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Anna Zander");
    EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "5");

    // The single certificate is filled for the participant shown.
    fake->printChoice = exams::PrintChoice::SelectedCertificate;
    window->DRUCK();
    EXPECT_EQ(reportNames(), (std::vector<std::string>{"Zander"}));

    boxes.boxes.clear();
    enterGrade(*window, 1, "7");
    enterGrade(*window, 2, "8");
    enterGrade(*window, 3, "6");
    window->SPEICHERN();
    EXPECT_TRUE(boxes.boxes.empty()) << boxTexts().front();
    EXPECT_EQ(read<data::APR>(adler, "FELD1"), "7");
    EXPECT_EQ(read<data::APR>(adler, "FELD4"), "7.0");
    EXPECT_EQ(read<data::APR>(meier, "FELD1"), "9");
    EXPECT_EQ(read<data::APR>(meier, "FELD2"), "");
}

// A grade edit holding an entry that is no grade: what is typed, whether it is left with
// Enter before "Speichern", and the refusal that names the position.
struct InvalidGrade {
    const char* name;
    const char* badgeType;
    const char* sequence;
    std::vector<std::string> labels;
    int position;
    const char* typed;
    bool enter;
    const char* message;
};

class InvalidGrades : public ResultWindow, public ::testing::WithParamInterface<InvalidGrade> {};

TEST_P(InvalidGrades, RefuseTheSaveNamingThePositionAndStoreNothing)
{
    const InvalidGrade& c = GetParam();
    addExamOf("001", c.badgeType, c.sequence, c.labels);
    const std::uint32_t record = addParticipant("001", "Meier", "Anna", {{"FELD1", "4"}, {"FELD2", "4"}});
    auto window = open("001");
    if (c.enter) {
        enterGrade(*window, c.position, c.typed);
    } else {
        window->gradeEdit(c.position)->setFocus();
        window->gradeEdit(c.position)->setTEXTVALUE(c.typed);
    }
    boxes.boxes.clear();
    window->SPEICHERN();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{c.message}));
    EXPECT_EQ(read<data::APR>(record, "FELD1"), "4");
    EXPECT_EQ(read<data::APR>(record, "FELD2"), "4");
    EXPECT_TRUE(fake->statusTexts.empty());
    EXPECT_EQ(window->focusWidget(), window->gradeEdit(c.position));
    EXPECT_EQ(window->shownRecord(), record);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidGrades,
    ::testing::Values(
        InvalidGrade{"AboveTenLeftWithEnter", "0000000101", "BASIS", kBasisLabels, 2, "12", true,
                     "Die Eingabe bei Position 2 (Springen) ist keine g\xFCltige Note: erlaubt sind Noten bis "
                     "10.\r\nBitte korrigieren Sie die Eingabe. Es wurde nichts gespeichert."},
        InvalidGrade{"AboveTenStillInTheEdit", "0000000101", "BASIS", kBasisLabels, 1, "10,5", false,
                     "Die Eingabe bei Position 1 (Dressur) ist keine g\xFCltige Note: erlaubt sind Noten bis "
                     "10.\r\nBitte korrigieren Sie die Eingabe. Es wurde nichts gespeichert."},
        InvalidGrade{"AboveTheBand", "0000000194", "BAND", {"Theorie", "Praxis", "Pferdepflege"}, 3, "7", true,
                     "Die Eingabe bei Position 3 (Pferdepflege) ist keine g\xFCltige Note: erlaubt sind Noten bis "
                     "6.\r\nBitte korrigieren Sie die Eingabe. Es wurde nichts gespeichert."},
        // A digit typed after the marker the field shows ("12", Tab, a click, End, "7").
        InvalidGrade{"MarkerWithADigitTyped", "0000000101", "BASIS", kBasisLabels, 1, "!!XRW!!7", false,
                     "Die Eingabe bei Position 1 (Dressur) ist keine g\xFCltige Note: erlaubt sind Noten bis "
                     "10.\r\nBitte korrigieren Sie die Eingabe. Es wurde nichts gespeichert."},
        InvalidGrade{"MarkerWithADigitLeftWithEnter", "0000000101", "BASIS", kBasisLabels, 2, "!!XRW!!7", true,
                     "Die Eingabe bei Position 2 (Springen) ist keine g\xFCltige Note: erlaubt sind Noten bis "
                     "10.\r\nBitte korrigieren Sie die Eingabe. Es wurde nichts gespeichert."},
        InvalidGrade{"BandMarkerWithADigit", "0000000194", "BAND", {"Theorie", "Praxis", "Pferdepflege"}, 1, "!XTV7",
                     false,
                     "Die Eingabe bei Position 1 (Theorie) ist keine g\xFCltige Note: erlaubt sind Noten bis "
                     "6.\r\nBitte korrigieren Sie die Eingabe. Es wurde nichts gespeichert."},
        // A text of another kind, as another program may store it.
        InvalidGrade{"AWordInAGrade", "0000000101", "BASIS", kBasisLabels, 3, "gut", false,
                     "Im Feld \"Position 3 (Theorie)\" steht \"gut\": das ist keine Zahl, die dieses Feld aufnimmt. "
                     "Erlaubt sind Ziffern mit einem \",\" oder \".\" vor den Nachkommastellen (z.B. 7,5).\r\n"
                     "Es wurde nichts gespeichert."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultWindowWrites, AParticipantRemovedAtAnotherStationIsNeitherSavedNorEdited)
{
    const std::uint32_t abel = addParticipant("001", "Abel", "Anna");
    const std::uint32_t brand = addParticipant("001", "Brand", "Bea");
    auto window = open("001");
    deleteElsewhere(abel);
    window->gradeEdit(1)->setTEXTVALUE("7");
    window->SPEICHERN();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{kParticipantGoneSave}));
    EXPECT_EQ(read<data::APR>(abel, "FELD1"), "");
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Brand,Bea"}));
    EXPECT_EQ(window->nameBox()->currentRow(), -1);
    EXPECT_EQ(window->shownRecord(), 0u);
    EXPECT_TRUE(fake->statusTexts.empty());

    // Editing a participant removed meanwhile opens no dialog.
    choose(*window, 0);
    deleteElsewhere(brand);
    boxes.boxes.clear();
    const auto dialogShown = cancelAnyDialog();
    window->TLNEDIT();
    gui::processPendingEvents();
    EXPECT_FALSE(*dialogShown);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(data::kParticipantGoneText)}));
    EXPECT_TRUE(entries(*window).empty());
}

// Removing a participant removed at another station asks nothing: he is said to be gone.
TEST_F(ResultWindowWrites, RemovingAParticipantRemovedElsewhereSaysHeIsGoneWithoutAsking)
{
    const std::uint32_t abel = addParticipant("001", "Abel", "Anna");
    addParticipant("001", "Brand", "Bea");
    auto window = open("001");
    choose(*window, 0);
    deleteElsewhere(abel);
    boxes.boxes.clear();
    window->TLNDELETE();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(data::kParticipantGoneText)}));
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Brand,Bea"}));
    EXPECT_EQ(window->shownRecord(), 0u);
}

TEST_F(ResultWindowWrites, ChoosingAParticipantRemovedAtAnotherStationRefreshesTheList)
{
    const std::uint32_t abel = addParticipant("001", "Abel", "Anna");
    const std::uint32_t brand = addParticipant("001", "Brand", "Bea");
    auto window = open("001");
    deleteElsewhere(brand);
    choose(*window, 1);
    gui::processPendingEvents();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(data::kParticipantGoneText)}));
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Abel,Anna"}));
    // The form shows the entry chosen in the list, or nothing when none is chosen.
    EXPECT_EQ(window->shownRecord(), window->chosenEntry() == 0 ? 0u : abel);
}

// Another station's reorganisation cannot pack the results table while a result window
// shows its participants (the window keeps the table open), so the record numbers its list
// keeps hold: the save goes to the participant chosen. Once the window is closed the pack
// runs and renumbers the records behind a removed one.
TEST_F(ResultWindowWrites, AnotherStationsPackWaitsForTheWindowSoTheChosenParticipantIsSaved)
{
    const std::uint32_t abel = addParticipant("001", "Abel", "Anna");
    addParticipant("001", "Brand", "Bea");
    const std::uint32_t claasen = addParticipant("001", "Claasen", "Dirk");
    const auto results = dataFolder() / "S000000001APR.DBF";
    const auto packElsewhere = [&results] {
        return waitFor(spawn([&results] {
            const rt::Status packed = dbs::packTable(results);
            return packed ? 0 : packed.is(rt::ErrorKind::InUse) ? 2 : 1;
        }));
    };
    auto window = open("001");
    deleteElsewhere(abel);
    EXPECT_EQ(packElsewhere(), 2) << "refused while the window has the table open";
    choose(*window, 2);
    ASSERT_EQ(window->controlText("VORNACHNAME"), "Dirk Claasen");
    enterGrade(*window, 1, "8");
    window->SPEICHERN();
    EXPECT_EQ(read<data::APR>(claasen, "NNAME"), "Claasen");
    EXPECT_EQ(read<data::APR>(claasen, "FELD1"), "8");

    window->FILECLOSE();
    window.reset();
    EXPECT_EQ(packElsewhere(), 0);
    EXPECT_EQ(read<data::APR>(claasen - 1, "NNAME"), "Claasen") << "the pack renumbered the records";
}

// Each entry keeps its participant's record number and key. Another program may still move
// the records while the window is open (the window's open table keeps a real pack out, see
// above): shiftUpElsewhere leaves them as a pack that removes the first one does, every other
// record one further up. Every command finds the participant the entry shows by his key.
class ResultWindowMovedRecords : public ResultWindowWrites {
protected:
    void SetUp() override
    {
        ResultWindowWrites::SetUp();
        addParticipant("001", "Abel", "Anna", {{"TID", "2026050900000000001"}});
        addParticipant("001", "Brand", "Bea", {{"TID", "2026050900000000002"}, {"FELD1", "5"}, {"FELD4", "5.0"}});
        addParticipant("001", "Claasen", "Dirk", {{"TID", "2026050900000000003"}, {"FELD1", "6"}, {"FELD4", "6.0"}});
    }

    void shiftUpElsewhere()
    {
        data::APR other(dataHost());
        const std::uint32_t last = other.LASTREC();
        for (std::uint32_t record = 1; record < last; ++record) {
            ASSERT_TRUE(other.GOTO(record + 1));
            std::vector<dbs::FieldValue> next;
            for (int field = 1; field <= other.FCOUNT(); ++field)
                next.push_back(other.FIELDGET(other.FIELDNAME(field)));
            ASSERT_TRUE(other.GOTO(record) && other.RLOCK());
            for (int field = 1; field <= other.FCOUNT(); ++field)
                ASSERT_TRUE(other.FIELDPUT(other.FIELDNAME(field), next[field - 1]));
            ASSERT_TRUE(other.COMMIT() && other.UNLOCK());
        }
        ASSERT_TRUE(other.GOTO(last) && other.RLOCK() && other.DELETE() && other.COMMIT() && other.UNLOCK());
    }
};

TEST_F(ResultWindowMovedRecords, ChoosingAndSavingTakeTheParticipantTheEntryShows)
{
    auto window = open("001");
    shiftUpElsewhere();
    choose(*window, 1);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Bea Brand");
    enterGrade(*window, 1, "8");
    window->SPEICHERN();
    EXPECT_EQ(read<data::APR>(1, "NNAME"), "Brand");
    EXPECT_EQ(read<data::APR>(1, "FELD1"), "8");
    EXPECT_EQ(read<data::APR>(2, "FELD1"), "6");
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Brand,Bea", "Claasen,Dirk"}));
}

// Claasen chosen and shown before the records moved: the certificate, the participant dialog
// and the removal all take Claasen, now in record 2; Brand, now in record 1, keeps his grade.
TEST_F(ResultWindowMovedRecords, PrintEditAndRemoveTakeTheParticipantShown)
{
    auto window = open("001");
    choose(*window, 2);
    ASSERT_EQ(window->controlText("VORNACHNAME"), "Dirk Claasen");
    shiftUpElsewhere();

    fake->printChoice = exams::PrintChoice::SelectedCertificate;
    window->DRUCK();
    EXPECT_EQ(reportNames(), (std::vector<std::string>{"Claasen"}));

    std::string edited;
    whenModal([&edited](QWidget* modal) {
        auto* dialog = qobject_cast<persons::VAREITER*>(modal);
        ASSERT_TRUE(dialog);
        edited = dialog->controlText("NNAME");
        dialog->ABBRUCH();
    });
    window->TLNEDIT();
    EXPECT_EQ(edited, "Claasen");

    // Claasen stays chosen and shown, wherever the list now has him.
    ASSERT_EQ(window->controlText("VORNACHNAME"), "Dirk Claasen");
    ASSERT_EQ(gui::listItemText(window->nameBox(), window->chosenEntry() - 1), "Claasen,Dirk");
    boxes.boxes.clear();
    window->TLNDELETE();
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Brand,Bea"}));
    EXPECT_EQ(read<data::APR>(1, "NNAME"), "Brand");
    EXPECT_EQ(read<data::APR>(1, "FELD1"), "5");
    data::APR results(dataHost());
    EXPECT_TRUE(results.GOTO(1) && !results.deleted());
    EXPECT_TRUE(results.GOTO(2) && results.deleted());
}

// The participant shown removed at another station before "Drucken": said to be gone, the
// list filled anew, nothing printed.
TEST_F(ResultWindowWrites, PrintingAParticipantRemovedAtAnotherStationSaysHeIsGone)
{
    addParticipant("001", "Abel", "Anna");
    const std::uint32_t brand = addParticipant("001", "Brand", "Bea");
    auto window = open("001");
    choose(*window, 1);
    deleteElsewhere(brand);
    boxes.boxes.clear();
    fake->printChoice = exams::PrintChoice::SelectedCertificate;
    window->DRUCK();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(data::kParticipantGoneText)}));
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Abel,Anna"}));
    EXPECT_EQ(window->shownRecord(), 0u);
    EXPECT_FALSE(std::filesystem::exists(scratchFolder() / "TMPAPR.DBF"));
}

// A new participant not saved: the participant chosen before is chosen and shown again,
// wherever the list now has him (another station added one in front of him meanwhile).
TEST_F(ResultWindowWrites, ACancelledNewParticipantLeavesTheParticipantChosenBeforeChosenAndShown)
{
    addParticipant("001", "Brand", "Bea");
    addParticipant("001", "Claasen", "Dirk");
    auto window = open("001");
    choose(*window, 1);
    ASSERT_EQ(window->controlText("VORNACHNAME"), "Dirk Claasen");
    whenModal([this](QWidget* modal) {
        addParticipant("001", "Abel", "Anna");  // at another station, while the dialog is open
        auto* dialog = qobject_cast<persons::VAREITER*>(modal);
        ASSERT_TRUE(dialog);
        dialog->ABBRUCH();
    });
    window->TLNNEU();
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Abel,Anna", "Brand,Bea", "Claasen,Dirk"}));
    EXPECT_EQ(window->chosenEntry(), 3);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Dirk Claasen");
}

TEST_F(ResultWindowWrites, AnExamDeletedAtAnotherStationTakesNoGradesAndItsWindowCloses)
{
    const std::uint32_t abel = addParticipant("001", "Abel", "Anna");
    auto window = open("001");
    std::string failure;
    ASSERT_EQ(exams::deleteExam(dataHost(), {exam}, failure), exams::ExamDeletion::Deleted) << failure;
    window->gradeEdit(1)->setTEXTVALUE("7");
    window->SPEICHERN();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(data::kExamGoneText) + "\r\n" +
                                                    std::string(data::kNothingSavedText) + "\r\n" +
                                                    std::string(exams::kExamWindowClosesText)}));
    EXPECT_EQ(read<data::APR>(abel, "FELD1"), "");
    EXPECT_TRUE(fake->statusTexts.empty());
    EXPECT_TRUE(closesItself(std::move(window)));
}

TEST_F(ResultWindowWrites, NoParticipantIsAddedToAnExamDeletedWhileTheDialogIsOpen)
{
    addParticipant("001", "Abel", "Anna");
    auto window = open("001");
    whenModal([this](QWidget* modal) {
        auto* dialog = qobject_cast<persons::VAREITER*>(modal);
        ASSERT_TRUE(dialog);
        std::string failure;
        ASSERT_EQ(exams::deleteExam(dataHost(), {exam}, failure), exams::ExamDeletion::Deleted) << failure;
        fillAndSave(*dialog, "Carl", "Neu");
    });
    window->TLNNEU();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(data::kExamGoneText) + "\r\n" +
                                                    std::string(data::kNothingSavedText)}));
    data::APR results(dataHost());
    for (results.GOTOP(); !results.eof(); results.SKIP())
        EXPECT_NE(rt::AllTrim(results.NNAME()), "Neu");
    EXPECT_TRUE(closesItself(std::move(window)));
}

// A command of a window whose exam another station has deleted: what the user does, and
// whether the exam had participants (a save in an empty list is the case where no
// participant is chosen).
struct CommandOnDeletedExam {
    const char* name;
    bool withParticipants;
    std::function<void(exams::ERGDAT&)> command;
    bool save;
};

void PrintTo(const CommandOnDeletedExam& command, std::ostream* out)
{
    *out << command.name;
}

class DeletedExamCommands : public ResultWindowWrites, public ::testing::WithParamInterface<CommandOnDeletedExam> {};

// Every command that works on the exam says once that the exam is gone and closes the
// window, without opening a dialog, asking a question or printing.
TEST_P(DeletedExamCommands, SayTheExamIsGoneAndCloseTheWindow)
{
    const CommandOnDeletedExam& c = GetParam();
    if (c.withParticipants) {
        addParticipant("001", "Abel", "Anna");
        addParticipant("001", "Brand", "Bea");
    }
    auto window = open("001");
    std::string failure;
    ASSERT_EQ(exams::deleteExam(dataHost(), {exam}, failure), exams::ExamDeletion::Deleted) << failure;
    fake->printChoice = exams::PrintChoice::ParticipantList;
    const auto dialogShown = cancelAnyDialog();
    c.command(*window);
    EXPECT_TRUE(closesItself(std::move(window)));
    EXPECT_FALSE(*dialogShown);
    const std::string gone = std::string(data::kExamGoneText) + "\r\n" +
                             (c.save ? std::string(data::kNothingSavedText) + "\r\n" : std::string()) +
                             std::string(exams::kExamWindowClosesText);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{gone}));
    EXPECT_TRUE(fake->printed.empty());
    EXPECT_TRUE(fake->statusTexts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeletedExamCommands,
    ::testing::Values(
        CommandOnDeletedExam{"ChooseParticipant", true, [](exams::ERGDAT& w) { w.nameBox()->setCurrentRow(1); },
                             false},
        CommandOnDeletedExam{"SaveShownParticipant", true,
                             [](exams::ERGDAT& w) {
                                 w.gradeEdit(1)->setTEXTVALUE("7");
                                 w.SPEICHERN();
                             },
                             true},
        CommandOnDeletedExam{"SaveWithoutParticipant", false, [](exams::ERGDAT& w) { w.SPEICHERN(); }, true},
        CommandOnDeletedExam{"NewParticipant", false, [](exams::ERGDAT& w) { w.TLNNEU(); }, false},
        CommandOnDeletedExam{"EditParticipant", true, [](exams::ERGDAT& w) { w.TLNEDIT(); }, false},
        CommandOnDeletedExam{"RemoveParticipant", true, [](exams::ERGDAT& w) { w.TLNDELETE(); }, false},
        CommandOnDeletedExam{"Print", true, [](exams::ERGDAT& w) { w.DRUCK(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultWindowWrites, GradesAnotherStationSavedAreShownAndKeptUnlessTheUserKeepsTheEntries)
{
    const std::uint32_t meier = addParticipant("001", "Meier", "Anna", {{"FELD1", "6.0"}});
    auto window = open("001");
    // Station A saves Springen; this window has shown Meier since before.
    writeElsewhere(meier, "FELD2", "6.0");
    enterGrade(*window, 1, "5,5");
    {
        BoxRecorder keepStored([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        window->SPEICHERN();
        ASSERT_EQ(keepStored.boxes.size(), 1u);
        const std::string& question = keepStored.boxes[0].text;
        EXPECT_NE(question.find("Anna Meier"), std::string::npos) << question;
        EXPECT_NE(question.find("Dressur: 6.0\r\nSpringen: 6.0\r\nTheorie: (leer)"), std::string::npos) << question;
        EXPECT_EQ(keepStored.boxes[0].buttons, gui::MsgButtons::YesNo);
    }
    EXPECT_EQ(read<data::APR>(meier, "FELD1"), "6.0");
    EXPECT_EQ(read<data::APR>(meier, "FELD2"), "6.0");
    EXPECT_TRUE(fake->statusTexts.empty());
    // The stored values are shown now.
    EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "6.0");
    EXPECT_EQ(window->gradeEdit(2)->TEXTVALUE(), "6.0");

    // A saves Dressur 9.0; this window, unaware, enters Theorie and keeps its entries.
    writeElsewhere(meier, "FELD1", "9.0");
    enterGrade(*window, 3, "7");
    boxes.boxes.clear();
    window->SPEICHERN();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Dressur: 9.0"), std::string::npos);
    EXPECT_EQ(read<data::APR>(meier, "FELD1"), "6.0");
    EXPECT_EQ(read<data::APR>(meier, "FELD3"), "7");
    EXPECT_EQ(fake->statusTexts.size(), 1u);

    // Nothing asked when the other station changed no grade.
    writeElsewhere(meier, "PFERD", "Blitz");
    boxes.boxes.clear();
    enterGrade(*window, 3, "8");
    window->SPEICHERN();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(read<data::APR>(meier, "FELD3"), "8");
}

TEST_F(ResultWindowWrites, AFailedWriteSaysSoKeepsTheEntriesAndLeavesTheRecordAsStored)
{
    const std::uint32_t meier = addParticipant("001", "Meier", "Anna", {{"FELD1", "4"}});
    addParticipant("001", "Schulz", "Sina");
    auto window = open("001");
    enterGrade(*window, 1, "7");
    {
        FaultPlan plan;
        plan.failEvery(rt::FileOp::Write, "APR.DBF");
        rt::ScopedFaultInjector faults(plan);
        window->SPEICHERN();
        EXPECT_TRUE(plan.failed());
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxTexts()[0].starts_with(std::string(exams::kSaveFailedText) + "\r\n")) << boxTexts()[0];
    EXPECT_TRUE(fake->statusTexts.empty());
    EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "7");
    EXPECT_EQ(window->nameBox()->currentRow(), 0);
    EXPECT_EQ(read<data::APR>(meier, "FELD1"), "4");
    // Moving on writes nothing of the failed save either.
    choose(*window, 1);
    EXPECT_EQ(read<data::APR>(meier, "FELD1"), "4");

    // Once the disk takes writes again the same save goes through.
    choose(*window, 0);
    enterGrade(*window, 1, "7");
    window->SPEICHERN();
    EXPECT_EQ(read<data::APR>(meier, "FELD1"), "7");
    EXPECT_EQ(fake->statusTexts.size(), 1u);
}

// Another station keeps every writer out of the results table for a while (its backup copies
// it): "Speichern" waits for it, shows the wait, and stores the grade once the table is free;
// a table that stays held is refused after the wait, with nothing stored.
TEST_F(ResultWindowWrites, ASaveWaitsForAWholeFileLockAndStoresOnceItGoes)
{
    const std::uint32_t meier = addParticipant("001", "Meier", "Anna", {{"FELD1", "4"}});
    // The first save stores 7 once the table is free; the second one's 8 is refused.
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "the backup ends during the wait" : "the backup goes on");
        boxes.boxes.clear();
        auto window = open("001");
        enterGrade(*window, 1, letGo ? "7" : "8");
        data::APR backup(dataHost());
        ASSERT_TRUE(backup.lockOutWriters());
        ShownWaits shown;
        int pauses = 0;
        rt::setLockWaitDisplay([&](rt::LockWaitPlace place) {
            rt::LockWait wait = shown.display()(place);
            wait.pauses = [&, notePause = wait.pauses] {
                notePause();
                if (letGo && ++pauses == 5) {
                    EXPECT_TRUE(backup.UNLOCK());
                }
            };
            return wait;
        });
        window->SPEICHERN();
        rt::setLockWaitDisplay({});
        ASSERT_FALSE(shown.calls.empty()) << "the save did not wait";
        EXPECT_TRUE(shown.calls.front().starts_with("begins ")) << shown.calls.front();
        EXPECT_NE(shown.calls.front().find("APR.DBF"), std::string::npos) << shown.calls.front();
        EXPECT_EQ(shown.calls.back(), "ends");
        if (letGo) {
            EXPECT_TRUE(boxes.boxes.empty()) << boxTexts()[0];
            EXPECT_EQ(read<data::APR>(meier, "FELD1"), "7");
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(read<data::APR>(meier, "FELD1"), "7");  // as the first save stored it
            ASSERT_TRUE(backup.UNLOCK());
        }
    }
}

// What a save stores is what the window showed and judged: opened again, the window shows
// the stored pass flag, item and average. Each participant was stored as passed before. An
// item is judged by its tick, which is what is stored; the reset clears the tick with its
// text; a hidden position inside the exam's positions (a label of "Note" alone) is not
// judged; grades cleared by hand leave no average of them behind.
TEST_F(ResultWindow, TheStoredRowIsWhatTheWindowShowedAndJudged)
{
    const auto storedPass = [this](std::uint32_t record) {
        data::APR results(dataHost());
        results.GOTO(record);
        return dbs::asLogical(results.FIELDGET("BESTANDEN"));
    };
    const struct {
        const char* name;
        const char* badgeType;
        const char* sequence;
        std::vector<std::string> labels;
        Fields stored;
        std::function<void(exams::ERGDAT&)> entries;
        Fields saved;  // the fields the save stores
        bool passed;
    } cases[] = {
        {"reset, grades entered again",
         "0000000104",
         "B19",
         {"Reiten", "Longieren", "Theorie"},
         {{"FELD1", "8"}, {"FELD2", "true"}, {"FELD3", "7"}},
         [](exams::ERGDAT& w) {
             w.DELETE();
             EXPECT_FALSE(w.itemBox(2)->isChecked());
             enterGrade(w, 1, "8");
             enterGrade(w, 3, "7");
         },
         {{"FELD1", "8"}, {"FELD2", "false"}, {"FELD3", "7"}},
         false},
        {"item stored as \"0\" by another program, not ticked",
         "0000000104",
         "B19",
         {"Reiten", "Longieren", "Theorie"},
         {{"FELD1", "8"}, {"FELD2", "0"}, {"FELD3", "7"}},
         [](exams::ERGDAT& w) { enterGrade(w, 3, "7.5"); },
         {{"FELD1", "8"}, {"FELD2", "0"}, {"FELD3", "7.5"}},
         false},
        {"item never ticked",
         "0000000101",
         "ITEM",
         {"Dressur", "Bodenarbeit", "Theorie"},
         {{"FELD1", "8"}, {"FELD3", "7"}},
         [](exams::ERGDAT& w) { enterGrade(w, 1, "8"); },
         {{"FELD1", "8"}, {"FELD2", "false"}, {"FELD3", "7"}},
         false},
        {"hidden position, its stored grade kept",
         "0000000101",
         "BASIS",
         {"Dressur", "", "Theorie", "Durchschnitt"},
         {{"FELD2", "5"}},
         [](exams::ERGDAT& w) {
             enterGrade(w, 1, "9");
             enterGrade(w, 3, "9");
         },
         {{"FELD1", "9"}, {"FELD2", "5"}, {"FELD3", "9"}, {"FELD4", "9.0"}},
         true},
        {"grades cleared by hand",
         "0000000101",
         "BASIS",
         kBasisLabels,
         {{"FELD1", "7"}, {"FELD2", "8"}, {"FELD3", "6"}, {"FELD4", "7.0"}},
         [](exams::ERGDAT& w) {
             for (int p = 1; p <= 3; ++p)
                 w.gradeEdit(p)->setTEXTVALUE("");
         },
         {{"FELD1", ""}, {"FELD2", ""}, {"FELD3", ""}, {"FELD4", ""}},
         false},
    };
    // A mark sequence whose item is judged by no rule of its own.
    add<data::NOTFOL>({{"ID", "ITEM"}, {"XML2", "NSY"}});
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string exam = rt::StrZero(++number, 3, 0);
        addExamOf(exam.c_str(), c.badgeType, c.sequence, c.labels);
        Fields stored = c.stored;
        stored["ID"] = c.badgeType;
        const std::uint32_t record = addParticipant(exam.c_str(), "Meier", "Anna", stored);
        {
            data::APR results(dataHost());
            ASSERT_TRUE(results.GOTO(record) && results.RLOCK());
            ASSERT_TRUE(results.BESTANDEN(true) && results.COMMIT() && results.UNLOCK());
        }
        {
            auto window = open(exam.c_str());
            c.entries(*window);
            window->SPEICHERN();
        }
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        for (const auto& [field, value] : c.saved)
            EXPECT_EQ(read<data::APR>(record, field), value) << field;
        EXPECT_EQ(storedPass(record), c.passed);
        // Opened again, the window judges the stored row as it was saved.
        auto again = open(exam.c_str());
        EXPECT_EQ(again->passBox()->isChecked(), c.passed);
        if (again->model().NSP() >= 2) {
            EXPECT_EQ(again->itemBox(2)->isChecked(), read<data::APR>(record, "FELD2") == "true");
        }
        if (again->model().NNDU() > 2) {
            EXPECT_EQ(gui::fromQt(again->computedText(4)->text()), read<data::APR>(record, "FELD4"));
        }
    }
}

// A participant stored with another decision than his stored grades give (the reorganisation
// rewrote his average, another program changed a grade): the window shows the decision by the
// grades and says what is stored; the form counts as changed, so that leaving it asks, and a
// save stores the decision shown. Where the grades decide, a click on the pass box cannot
// make the box say otherwise, and the window says why.
TEST_F(ResultWindow, AStoredDecisionTheGradesDoNotGiveIsSaidAndCountsAsAChange)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    const std::uint32_t meier =
        addParticipant("001", "Meier", "Anna", {{"FELD1", "7"}, {"FELD2", "7"}, {"FELD3", "7"}, {"FELD4", "7.0"}});
    addParticipant("001", "Otto", "Olga", {{"FELD1", "4"}, {"FELD4", "4"}});
    const std::uint32_t zander =
        addParticipant("001", "Zander", "Zoe", {{"FELD1", "7"}, {"FELD2", "7"}, {"FELD3", "7"}, {"FELD4", "9.0"}});
    {
        data::APR results(dataHost());
        ASSERT_TRUE(results.GOTO(zander) && results.RLOCK());
        ASSERT_TRUE(results.BESTANDEN(true) && results.COMMIT() && results.UNLOCK());
    }
    const auto storedPass = [this](std::uint32_t record) {
        data::APR results(dataHost());
        results.GOTO(record);
        return dbs::asLogical(results.FIELDGET("BESTANDEN"));
    };
    auto window = open("001");
    ASSERT_EQ(window->controlText("VORNACHNAME"), "Anna Meier");
    EXPECT_TRUE(window->passBox()->isChecked());
    EXPECT_TRUE(window->controlShown("GESPEICHERT"));
    EXPECT_EQ(window->controlText("GESPEICHERT"),
              "Gespeichert ist \x84nicht bestanden\x93; nach den gespeicherten Noten \x84" "bestanden\x93. "
              "Speichern \xFC" "bernimmt die Werte nach den Noten.");

    {
        BoxRecorder answers([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        choose(*window, 1);
        gui::processPendingEvents();
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].text, exams::unsavedInputQuestion("Anna Meier"));
    }
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Olga Otto");
    EXPECT_FALSE(window->controlShown("GESPEICHERT")) << "stored as her grades give";
    EXPECT_FALSE(storedPass(meier));

    choose(*window, 0);
    gui::processPendingEvents();
    ASSERT_EQ(window->controlText("VORNACHNAME"), "Anna Meier");
    {
        BoxRecorder answers;
        window->passBox()->click();
        EXPECT_TRUE(window->passBox()->isChecked()) << "the grades decide";
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].text, exams::kPassDecidedByGradesText);
        window->SPEICHERN();
        EXPECT_EQ(answers.boxes.size(), 1u);
    }
    EXPECT_TRUE(storedPass(meier));
    auto again = open("001");
    EXPECT_TRUE(again->passBox()->isChecked());
    EXPECT_FALSE(again->controlShown("GESPEICHERT"));

    // An average the stored grades do not give is said too, and saved as the window shows it.
    choose(*again, 2);
    gui::processPendingEvents();
    ASSERT_EQ(again->controlText("VORNACHNAME"), "Zoe Zander");
    EXPECT_EQ(again->controlText("GESPEICHERT"),
              "Gespeichert ist Durchschnitt 9.0; nach den gespeicherten Noten Durchschnitt 7.0. "
              "Speichern \xFC" "bernimmt die Werte nach den Noten.");
    again->SPEICHERN();
    EXPECT_EQ(read<data::APR>(zander, "FELD4"), "7.0");
    EXPECT_TRUE(storedPass(zander));
}

}  // namespace
}  // namespace velm::test
