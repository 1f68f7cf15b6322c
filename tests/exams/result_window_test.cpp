/*
 * Exercises an exam's result-entry window end to end against table files in a test folder, with
 * the main window replaced by `fake` and message boxes caught by a recorder. A test first stores
 * an exam and its participants, then opens the window, and acts on it by real key and mouse events
 * or by calling its handlers directly. Results are checked in three places: the controls and
 * colours on screen, the tables read again from the folder, and what reached the main window. Rows
 * meant to be on screen from the start have to be stored before `open`, and locks, recorders and
 * rival stations live in inner blocks so that they end before the next step.
 */
#include "data/typed_number.h"
#include "data/ve.h"
#include "persons/date_picker.h"
#include "persons/participant_dialog.h"
#include "result_window_fixture.h"
#include "support/focus_waits.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

namespace velm::test {
namespace {

// The exam leaves labels 3 and 4 blank and Zander is stored before Meier, so that gaps and sorting
// are both visible. Abel belongs to exam "002" and must not appear in the list.
TEST_F(ResultWindow, ShowsTheLabelledPositionsTheSortedParticipantsAndTheFirstOfThem)
{
    addExamOf("001", "0000000104", "B19", {"Reiten", "Longieren", "", "", "Theorie"});
    addParticipant("001", "Zander", "Zoe", {{"PFERD", "Blitz"}});
    addParticipant("001", "Meier", "Anna", {{"ANREDE", "Frau"}, {"PFERD", "Donner "}});
    addParticipant("002", "Abel", "Anton");
    auto window = open("001", "Reitabzeichen RA B19");
    EXPECT_EQ(window->controlText("INFO"), "Abzeichenverwaltung - Reitabzeichen RA B19");
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Meier,Anna", "Zander,Zoe"}));
    EXPECT_EQ(window->nameBox()->currentRow(), 0);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Frau Anna Meier");
    // Stored with a trailing blank as "Donner ", the horse's name must come back trimmed.
    EXPECT_EQ(window->controlText("PFERD"), "Donner");
    // This is the highest labelled position, not the number of labels: three labels are filled,
    // but the last of them stands at 5.
    EXPECT_EQ(window->model().NLASTRESULT(), 5u);
    // The loop goes past the last label up to 12, so that leftover controls of unused positions
    // are caught too. Position 2 shows its label but no grade field, because the sequence "B19"
    // makes it an item to tick.
    for (int p = 1; p <= 12; ++p) {
        const bool shown = p == 1 || p == 2 || p == 5;
        EXPECT_EQ(window->controlShown("FELD" + std::to_string(p)), shown) << p;
        EXPECT_EQ(window->controlShown("NOTE" + std::to_string(p)), shown && p != 2) << p;
    }
    EXPECT_TRUE(window->itemBox(2)->isVisibleTo(window.get()));  // "NSY" at 2
    EXPECT_EQ(window->controlText("FELD5"), "Theorie");
    EXPECT_FALSE(window->controlShown("FUEHRERSCHEINYES"));
    EXPECT_FALSE(window->controlShown("VOLTIBOX"));
    // A control that is no grade field maps to 0, while a grade field maps to its own position, so
    // 0 can never be mistaken for a position.
    EXPECT_EQ(window->GETSLEOBJECT(window->nameBox()), 0);
    EXPECT_EQ(window->GETSLEOBJECT(window->gradeEdit(5)), 5);
}

TEST_F(ResultWindow, TheBadgeTypeDecidesTheLicenceAndVaultingBoxesAndAnExamWithoutSequenceShowsNoEdit)
{
    addExamOf("001", "0000000225", "B", {"Theorie", "Fahren"});
    addExamOf("002", "0000000105", "E", {"Pflicht 1", "Pflicht 2", "K\xFCr", "Durchschnitt"});
    // A vaulting sequence the installation does not know has no second minimum, and so no
    // compulsory average.
    addExamOf("004", "0000000105", " E19 ", {"Pflicht 1"});
    addExamOf("003", "0000000226", "", {"Best./n.Bestanden"});
    auto licence = open("001");
    EXPECT_TRUE(licence->controlShown("FUEHRERSCHEINYES"));
    // No participant was stored for this exam: the window still opens, with an empty list and no
    // name in the form.
    EXPECT_TRUE(licence->nameBox()->count() == 0 && licence->controlText("VORNACHNAME").empty());
    auto vaulting = open("002");
    EXPECT_TRUE(vaulting->controlShown("VOLTIBOX"));
    EXPECT_TRUE(vaulting->controlShown("PFLICHTAV"));
    auto uncomputed = open("004");
    EXPECT_FALSE(uncomputed->controlShown("VOLTIBOX"));
    EXPECT_FALSE(uncomputed->controlShown("PFLICHTAV"));
    // Without a mark sequence nothing is graded: no frame stands empty under its label.
    auto plain = open("003");
    EXPECT_FALSE(plain->controlShown("FELD1"));
    EXPECT_FALSE(plain->controlShown("BOX1"));
    EXPECT_FALSE(plain->controlShown("NOTE1"));
    EXPECT_TRUE(plain->controlShown("PRUEFUNGOK"));
    EXPECT_FALSE(plain->controlShown("FUEHRERSCHEINYES"));
}

// "VOLTI E" with its free style hidden: the compulsory grades before it still show and are
// checked against the single-grade minimum, and their average is computed and shown.
TEST_F(ResultWindow, AHiddenSecondMinimumStillEndsTheCompulsoryGrades)
{
    // Position 3, the free style, has no label here, while the average keeps its place at position
    // 4.
    addExamOf("001", "0000000105", "E", {"Pflicht 1", "Pflicht 2", "", "Durchschnitt"});
    addParticipant("001", "Meier", "Anna");
    auto window = open("001");
    for (const char* minimum : {"MIN1", "MIN2"}) {
        EXPECT_TRUE(window->controlShown(minimum)) << minimum;
        EXPECT_EQ(window->controlText(minimum), "Mind. 5.00") << minimum;
    }
    EXPECT_FALSE(window->controlShown("MIN3"));
    EXPECT_FALSE(window->controlShown("NOTE3"));
    // The compulsory average is (7 + 6) / 2 = 6.5, which reaches the second minimum of 6.00, and
    // both grades reach the single minimum of 5.00, so the pass box is ticked.
    enterGrade(*window, 1, "7");
    enterGrade(*window, 2, "6");
    EXPECT_TRUE(window->controlShown("PFLICHTAV"));
    EXPECT_EQ(window->controlText("PFLICHTAV"), "6.5 von 6.00");
    EXPECT_TRUE(window->passBox()->isChecked());
    // Now both rules fail at once: (7 + 4) / 2 = 5.5 stays below 6.00, and the 4 itself is below
    // 5.00. The tick set before has to be taken away again.
    enterGrade(*window, 2, "4");
    EXPECT_EQ(window->controlText("PFLICHTAV"), "5.5 von 6.00");
    EXPECT_FALSE(window->passBox()->isChecked());
}

TEST_F(ResultWindow, GradesEnteredWithEnterShowTheAverageAndTickThePassBox)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Meier", "Anna");
    auto window = open("001");
    // One grade is typed with a comma and the next with a point, and both have to count as
    // decimals.
    enterGrade(*window, 1, "8,1");
    enterGrade(*window, 2, "8.2");
    EXPECT_FALSE(window->passBox()->isChecked());  // position 3 still empty
    enterGrade(*window, 3, "7");
    // (8.1 + 8.2 + 7) / 3 = 7.766..., rounded to one decimal place.
    EXPECT_EQ(gui::fromQt(window->computedText(4)->text()), "7.8");
    EXPECT_TRUE(window->passBox()->isChecked());
    EXPECT_TRUE(window->controlShown("BESTANDEN"));
    EXPECT_FALSE(window->controlShown("NBESTANDEN"));
    // Just above the highest grade of 10, this tests the limit itself: the entry is replaced by
    // the marker instead of being rounded down to 10.
    enterGrade(*window, 2, "10.01");
    EXPECT_EQ(window->gradeEdit(2)->TEXTVALUE(), "!!XRW!!");
    // The pass rule can also be run as a command. It returns true and finds the tick no longer
    // justified, since position 2 holds no grade; a command number the window does not know
    // returns false.
    EXPECT_TRUE(window->DISPATCH(273, exams::kPassRuleCommand));
    EXPECT_FALSE(window->passBox()->isChecked());
    EXPECT_FALSE(window->DISPATCH(273, 1174));
}

// 12 typed into "Dressur" and left with Tab, Enter or Shift+Tab: the marker takes its place,
// the cursor stays in the field with the marker selected, so that the next key types over it,
// and the average counts no invalid grade.
TEST_F(ResultWindow, AGradeAboveTenKeepsTheCursorInItsFieldAndCountsInNoAverage)
{
    auto window = openBasisForKeys();
    toolkit::DWWNSLENUMERICVELM* dressage = window->gradeEdit(1);
    // All three keys share one window, so each round has to leave the grades empty for the next
    // one.
    for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Backtab}) {
        SCOPED_TRACE(leave == Qt::Key_Tab ? "Tab" : leave == Qt::Key_Return ? "Enter" : "Shift+Tab");
        dressage->setFocus(Qt::TabFocusReason);
        gui::processPendingEvents();
        QTest::keyClicks(dressage, QStringLiteral("12"));
        QTest::keyClick(dressage, leave);
        // Pending events are run before the checks, so that focus changes and repaints queued by
        // the key press have taken place.
        gui::processPendingEvents();
        EXPECT_EQ(dressage->TEXTVALUE(), "!!XRW!!");
        EXPECT_TRUE(test::focusComesTo(dressage));
        EXPECT_EQ(window->model().position(1).editColour, exams::Colour::Red);
        // The other grades are empty, so with the marker in position 1 there is nothing to
        // average: the text is blank rather than 0.0, and its colour is red.
        EXPECT_EQ(gui::fromQt(window->computedText(4)->text()), "");
        EXPECT_EQ(window->model().position(4).computedColour, exams::Colour::Red);
        EXPECT_FALSE(window->passBox()->isChecked());
        // The next key lands in the field and replaces the marker.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        EXPECT_EQ(dressage->TEXTVALUE(), "7");
        QTest::keyClick(dressage, Qt::Key_Tab);
        gui::processPendingEvents();
        EXPECT_TRUE(test::focusComesTo(window->gradeEdit(2)));
        // Only grades that are present are divided by: one 7 gives 7 / 1 = 7.0, not 7 / 3. The
        // colour then turns from red to brown, as the average is still incomplete.
        EXPECT_EQ(gui::fromQt(window->computedText(4)->text()), "7.0");
        EXPECT_EQ(window->model().position(4).computedColour, exams::Colour::Brown);
        window->DELETE();  // "Noteneintäge zurücksetzen" for the next round
    }
}

// "Dressur" typed and left in every way the user leaves a field: the grade is evaluated and
// the average counts it, as after Tab and Enter (9.0 with 6 and 7 gives 7.3, not the 6.5 of
// the two others).
TEST_F(ResultWindow, EveryWayOfLeavingAGradeEvaluatesIt)
{
    auto window = openBasisForKeys();
    toolkit::DWWNSLENUMERICVELM* dressage = window->gradeEdit(1);
    // The target pointer is captured by value, because the parameter is gone by the time the
    // returned function is called.
    const auto clickOn = [](QWidget* target) { return [target] { QTest::mouseClick(target, Qt::LeftButton); }; };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Shift+Tab", [&] { QTest::keyClick(dressage, Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"Up", [&] { QTest::keyClick(dressage, Qt::Key_Up); }},
        {"Down", [&] { QTest::keyClick(dressage, Qt::Key_Down); }},
        {"a click into another grade", clickOn(window->gradeEdit(3))},
        {"a click into the list of participants", [&] {
             QListWidget* list = window->nameBox();
             // The click goes to the viewport, as a Qt item view receives its mouse events there
             // and `visualItemRect` gives viewport coordinates. Clicking the first row must not
             // throw away the grades typed so far.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
         }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        // Grades of the round before are cleared first; otherwise position 1 would still hold 9.0
        // and the check for 6.5 would fail.
        window->DELETE();
        enterGrade(*window, 2, "6");
        enterGrade(*window, 3, "7");
        // (6 + 7) / 2 = 6.5 is a precondition of the round: the later 7.3 proves that leaving the
        // field did the evaluation only if the average did not contain the 9 before.
        ASSERT_EQ(gui::fromQt(window->computedText(4)->text()), "6.5");
        dressage->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::focusComesTo(dressage));
        QTest::keyClicks(dressage, QStringLiteral("9,0"));
        leave();
        gui::processPendingEvents();
        // Focus has to be gone for good, unlike after an invalid grade, where the window brings
        // the cursor back.
        EXPECT_NE(QApplication::focusWidget(), dressage);
        EXPECT_EQ(dressage->TEXTVALUE(), "9.0");
        EXPECT_EQ(gui::fromQt(window->computedText(4)->text()), "7.3");
        EXPECT_EQ(window->model().position(1).editColour, exams::Colour::Green);
        EXPECT_TRUE(window->passBox()->isChecked());
    }
}

// One save: the exam, what the user enters, the answers to the boxes and what is stored.
struct SaveCase {
    // Becomes the suffix of the test's name, so it has to be unique in the list and may hold only
    // characters GoogleTest accepts there: no spaces or hyphens.
    const char* name;
    const char* badgeType;
    const char* sequence;
    std::vector<std::string> labels{};
    std::vector<std::string> grades{};  // typed into positions 1.. ("" leaves one empty)
    bool tick = false;                  // the pass box, ticked by hand before saving
    bool licence = false;
    // Given only to boxes with Yes and No buttons; other boxes are answered with Ok, so a refusal
    // never uses up this answer.
    gui::MsgAnswer answer = gui::MsgAnswer::Yes;
    // The texts of the boxes the save has to show, in order. Left empty, it requires that no box
    // appears at all.
    std::vector<std::string> boxTexts{};
    // Whether the save reports success: true expects exactly one status text in the main window,
    // false expects none.
    bool written = true;
    std::vector<std::string> fields{};  // FELD1.. as stored
    bool passed = false;
    // The stored licence flag after trimming: "1" when the licence was marked, empty otherwise.
    const char* kfsa = "";
};

class SaveCases : public ResultWindow, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveCases, SavingWritesTheGradesThePassFlagAndTheLicenceFlag)
{
    const SaveCase& c = GetParam();
    addExamOf("001", c.badgeType, c.sequence, c.labels);
    // FELD6 is filled beforehand although no case labels a sixth position, which shows whether a
    // save overwrites fields outside the exam.
    const std::uint32_t record = addParticipant("001", "Meier", "Anna", {{"FELD6", "alt"}});
    auto window = open("001");
    for (std::size_t k = 0; k < c.grades.size(); ++k)
        window->gradeEdit(static_cast<int>(k) + 1)->setTEXTVALUE(c.grades[k]);
    if (c.tick) {
        // In Qt `setChecked` does not emit `clicked`, so the window's click handler is called by
        // hand to make this count as the user's own tick.
        window->passBox()->setChecked(true);
        window->BUTTONCLICK(window->passBox());
    }
    window->licenceBox()->setChecked(c.licence);
    // The recorder has to exist before the save starts, since the boxes are answered from inside
    // `SPEICHERN`.
    BoxRecorder answered([&c](const gui::MessageBoxRequest& box) {
        return box.buttons == gui::MsgButtons::YesNo ? c.answer : gui::MsgAnswer::Ok;
    });
    window->SPEICHERN();

    std::vector<std::string> shown;
    for (const auto& box : answered.boxes)
        shown.push_back(box.text);
    EXPECT_EQ(shown, c.boxTexts);
    // The table is opened a second time for the checks, so that they read what was stored and not
    // what the window still holds.
    data::APR results(dataHost());
    results.GOTO(record);
    for (std::size_t k = 0; k < c.fields.size(); ++k)
        EXPECT_EQ(rt::RTrim(dbs::asText(results.FIELDGET("FELD" + std::to_string(k + 1)))), c.fields[k])
            << k + 1;
    // A position the exam does not show keeps what is stored there.
    EXPECT_EQ(rt::RTrim(results.FELD6()), "alt");
    EXPECT_EQ(results.BESTANDEN(), c.passed);
    EXPECT_EQ(rt::RTrim(results.KFSA()), c.kfsa);
    EXPECT_EQ(fake->statusTexts.size(), c.written ? 1u : 0u);
}

const std::string kNotPassedQuestion(exams::kAskNotPassedText);
const std::string kTickRefused(exams::kTickRefusedText);
// The full refusal names the position, its label, the entry as typed and the expected format, then
// says that nothing was saved. Labels count from 0 and positions from 1, hence index 0 for
// "Position 1".
const std::string kSecondPointRefused =
    data::notANumberText("Position 1 (" + kBasisLabels[0] + ")", "7.5.1", data::kGradeFormat) +
    "\r\nEs wurde nichts gespeichert.";

// The first case stores (7.5 + 8 + 6) / 3 = 7.166... as "7.2" in FELD4, the average's position.
// "ASecondPointIsNoGrade" expects empty fields even for the valid 4 and 6, because one bad entry
// stops the whole save. With "B19" an unticked item is stored as "false", not as an empty text.
// "TwoFivesRefuseTheTick" still writes its grades: only the tick is refused, not the save. Without
// a sequence a clear pass box leads to a question, and No leaves the record unwritten.
INSTANTIATE_TEST_SUITE_P(Cases, SaveCases,
                         ::testing::Values(SaveCase{.name = "PassedWithAverage",
                                                    .badgeType = "0000000101",
                                                    .sequence = "BASIS",
                                                    .labels = kBasisLabels,
                                                    .grades = {"7,5", "8", "6"},
                                                    .fields = {"7.5", "8", "6", "7.2"},
                                                    .passed = true},
                                           // "7.5.1" shows no grade: named, not read as 7.51.
                                           SaveCase{.name = "ASecondPointIsNoGrade",
                                                    .badgeType = "0000000101",
                                                    .sequence = "BASIS",
                                                    .labels = kBasisLabels,
                                                    .grades = {"7.5.1", "4", "6"},
                                                    .boxTexts = {kSecondPointRefused},
                                                    .written = false,
                                                    .fields = {"", "", ""}},
                                           SaveCase{.name = "ItemStoredFromItsBox",
                                                    .badgeType = "0000000104",
                                                    .sequence = "B19",
                                                    .labels = {"Reiten", "Longieren", "Theorie"},
                                                    .grades = {"7", "", "7"},
                                                    .fields = {"7", "false", "7"}},
                                           SaveCase{.name = "NoSequenceClearBoxAskedYes",
                                                    .badgeType = "0000000226",
                                                    .sequence = "",
                                                    .labels = {"Best./n.Bestanden"},
                                                    .boxTexts = {kNotPassedQuestion},
                                                    .fields = {""}},
                                           SaveCase{.name = "NoSequenceClearBoxAskedNo",
                                                    .badgeType = "0000000226",
                                                    .sequence = "",
                                                    .labels = {"Best./n.Bestanden"},
                                                    .answer = gui::MsgAnswer::No,
                                                    .boxTexts = {kNotPassedQuestion},
                                                    .written = false},
                                           SaveCase{.name = "NoSequenceTicked",
                                                    .badgeType = "0000000226",
                                                    .sequence = "",
                                                    .labels = {"Best./n.Bestanden"},
                                                    .tick = true,
                                                    .fields = {""},
                                                    .passed = true},
                                           SaveCase{.name = "TwoFivesRefuseTheTick",
                                                    .badgeType = "0000000194",
                                                    .sequence = "BAND",
                                                    .labels = {"Theorie", "Praxis", "Pferdepflege"},
                                                    .grades = {"5", "5", "3"},
                                                    .tick = true,
                                                    .boxTexts = {kTickRefused},
                                                    .fields = {"5", "5", "3"}},
                                           SaveCase{.name = "LicenceMarked",
                                                    .badgeType = "0000000225",
                                                    .sequence = "B",
                                                    .labels = {"Theorie", "Fahren"},
                                                    .grades = {"7", "7"},
                                                    .licence = true,
                                                    .fields = {"7", "7"},
                                                    .passed = true,
                                                    .kfsa = "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry that is no grade stops the save before the pass rule reads it (as 7.51, which
// would pass): the pass box stays clear, and the cursor goes to the entry.
TEST_F(ResultWindow, AnEntryThatIsNoGradeStopsTheSaveBeforeThePassRuleReadsIt)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Meier", "Anna");
    auto window = open("001");
    // Qt gives keyboard focus only inside an active window, so the focus check at the end would be
    // meaningless without this.
    window->activateWindow();
    ASSERT_TRUE(test::becomesActive(window.get()));
    // Positions 2 and 3 hold valid grades, so the box can only come from "7.5.1". Read as 7.51 it
    // would average 7.17 with them.
    for (const auto& [position, grade] : {std::pair{1, "7.5.1"}, std::pair{2, "8"}, std::pair{3, "6"}})
        window->gradeEdit(position)->setTEXTVALUE(grade);
    BoxRecorder boxes;
    window->SPEICHERN();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kSecondPointRefused);
    EXPECT_FALSE(window->passBox()->isChecked());
    EXPECT_TRUE(test::focusComesTo(window->gradeEdit(1)));
}

// A grade above ten left standing (typed, and saved without leaving the field): the save
// puts the marker in and refuses; the marker is red and selected, so that the next digit
// typed replaces it instead of being appended ("!!XRW!!7"), also after a grade that showed
// green before.
TEST_F(ResultWindow, AGradeAboveTenRefusedAtTheSaveIsRedAndSelected)
{
    auto window = openBasisForKeys();
    ASSERT_TRUE(test::becomesActive(window.get()));
    toolkit::DWWNSLENUMERICVELM* dressage = window->gradeEdit(1);
    // The field is made green first, so that red at the end shows a new colouring and not one that
    // was there from the start.
    enterGrade(*window, 1, "8");
    ASSERT_EQ(window->model().position(1).editColour, exams::Colour::Green);
    window->gradeEdit(2)->setTEXTVALUE("7");
    window->gradeEdit(3)->setTEXTVALUE("6");
    dressage->setFocus();
    // Setting the text while the field has focus causes no leaving of the field: the raw 12 is
    // still there when the save begins, and the save has to find it itself.
    dressage->setTEXTVALUE("12");
    BoxRecorder refused;
    window->SPEICHERN();
    ASSERT_EQ(refused.boxes.size(), 1u);
    EXPECT_EQ(dressage->TEXTVALUE(), "!!XRW!!");
    EXPECT_TRUE(test::focusComesTo(dressage));
    // The whole marker has to be selected, as a typed key replaces only selected text.
    EXPECT_EQ(dressage->selectedText(), QStringLiteral("!!XRW!!"));
    EXPECT_EQ(window->model().position(1).editColour, exams::Colour::Red);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_EQ(dressage->TEXTVALUE(), "7");
}

TEST_F(ResultWindow, ASaveWithoutAChoiceOrUnderAnotherStationsLockWritesNothing)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    const std::uint32_t record = addParticipant("001", "Meier", "Anna");
    auto window = open("001");
    window->gradeEdit(1)->setTEXTVALUE("7");
    // The refusal names what the other station holds, the participant's record or the whole
    // results table, and the way on.
    const std::string wayOn =
        "Die Eingaben stehen weiter im Fenster: Speichern Sie erneut, sobald die andere Station fertig ist.";
    {
        // The lock covers this one participant's record and ends with the block, so the next part
        // starts with the record free.
        LockingStation station(dataFolder() / "S000000001APR.DBF", record);
        // Without the lock really held the save would simply succeed, and the checks below would
        // fail for a misleading reason.
        ASSERT_TRUE(station.locked());
        window->SPEICHERN();
    }
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{std::string(exams::kSaveLockedText) +
                                        "\r\nDer Datensatz der Tabelle \"S000000001APR.DBF\" (Teilnehmer Anna Meier) "
                                        "wird gerade von einer anderen Station bearbeitet.\r\n" + wayOn}));
    EXPECT_EQ(read<data::APR>(record, "FELD1"), "");
    // The refused grade stays in the field, which is what the box promises when it tells the user
    // to save again.
    EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "7");
    boxes.boxes.clear();
    {
        dbs::DbServer backup(dbs::OpenSpec{dataFolder() / "S000000001APR.DBF"});
        // This time the whole table is locked instead of one record, and the box has to say so,
        // because the wait has another cause.
        ASSERT_TRUE(backup.lockOutWriters());
        window->SPEICHERN();
    }
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{std::string(exams::kSaveLockedText) +
                                        "\r\nDie Tabelle \"S000000001APR.DBF\" ist gerade an einer anderen Station "
                                        "als Ganzes gesperrt (eine Speicherung vieler Zeilen oder eine Sicherung).\r\n" +
                                        wayOn}));
    EXPECT_EQ(read<data::APR>(record, "FELD1"), "");
    EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "7");

    boxes.boxes.clear();
    // With no row selected the table still stands on some record; the save must refuse instead of
    // writing the form into it.
    window->nameBox()->setCurrentRow(-1);
    window->SPEICHERN();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(exams::kNoParticipantText)}));
    EXPECT_EQ(read<data::APR>(record, "FELD1"), "");
}

TEST_F(ResultWindow, SavingMovesToTheNextParticipantAndWritesOnlyTheSelectedOnesRecord)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    const std::uint32_t abel = addParticipant("001", "Abel", "Anna");
    // Brand already has a 9, so a grade written into the wrong record would show up as a 6 here.
    const std::uint32_t brand = addParticipant("001", "Brand", "Bea", {{"FELD1", "9"}, {"FELD4", "9.0"}});
    auto window = open("001");
    // Something moved the results table away from the participant shown.
    window->OSERVER->GOTO(brand);
    window->gradeEdit(1)->setTEXTVALUE("6");
    window->SPEICHERN();
    // The selected list entry decides which record is written, not the place where the table
    // happens to stand: the 6 goes to Abel, and Brand keeps the 9.
    EXPECT_EQ(read<data::APR>(abel, "FELD1"), "6");
    EXPECT_EQ(read<data::APR>(brand, "FELD1"), "9");
    EXPECT_EQ(window->nameBox()->currentRow(), 1);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Bea Brand");
    // After the move the form shows Brand's stored grade, not the 6 just typed for Abel.
    EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "9");
    EXPECT_EQ(fake->statusTexts, (std::vector<std::pair<std::string, int>>{{"Speichern OK", 1}}));

    // The last participant stays selected and is shown again with what was saved.
    window->gradeEdit(1)->setTEXTVALUE("8");
    window->SPEICHERN();
    EXPECT_EQ(window->nameBox()->currentRow(), 1);
    EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "8");
}

TEST_F(ResultWindow, RemovingAParticipantAsksTwiceAndRespectsAnotherStationsLock)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    const std::uint32_t abel = addParticipant("001", "Abel", "Anna");
    addParticipant("001", "Brand", "Bea");
    auto window = open("001");
    {
        // Only the second question is answered with No, so the removal gets past the first one and
        // is stopped at the last moment. While this recorder lives, it takes the boxes instead of
        // the fixture's own.
        BoxRecorder no([](const gui::MessageBoxRequest& box) {
            return box.text == exams::kSureQuestion ? gui::MsgAnswer::No : gui::MsgAnswer::Yes;
        });
        window->TLNDELETE();
        EXPECT_EQ(no.boxes.size(), 2u);
    }
    EXPECT_EQ(entries(*window).size(), 2u);
    // Breaking off leaves no row selected, so the next removal has no participant to work on and
    // only asks for a choice.
    EXPECT_EQ(window->nameBox()->currentRow(), -1);
    window->TLNDELETE();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(exams::kChooseParticipantText)}));

    boxes.boxes.clear();
    choose(*window, 0);
    {
        LockingStation station(dataFolder() / "S000000001APR.DBF", abel);
        ASSERT_TRUE(station.locked());
        window->TLNDELETE();
    }
    // Only the last box is compared, since it is the refusal; boxes that came before it in the
    // same removal are passed over.
    EXPECT_EQ(boxTexts().back(), std::string(exams::kParticipantInUseText) +
                                     "\r\nDer Datensatz der Tabelle \"S000000001APR.DBF\" (Teilnehmer Anna Abel) "
                                     "wird gerade von einer anderen Station bearbeitet.\r\nL\xF6schen Sie den "
                                     "Teilnehmer erneut, sobald "
                                     "die andere Station fertig ist.");
    EXPECT_EQ(entries(*window).size(), 2u);
    // Removed from the form's first grade field: the keyboard goes to the list, not into a
    // field of the emptied form.
    choose(*window, 0);
    window->gradeEdit(1)->setFocus();
    window->TLNDELETE();
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Brand,Bea"}));
    // The window's own `focusWidget` is asked, not the application's, so the check holds even when
    // the window is not active.
    EXPECT_EQ(window->focusWidget(), window->nameBox());
}

TEST_F(ResultWindow, ANewParticipantIsSelectedAndShownWithItsExamNumberRewritten)
{
    // The club table has to exist before the participant dialog is opened; it may be empty, as the
    // dialog is told below that there is no club.
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Zander", "Zoe");
    auto window = open("001");
    // The callback is set up before `TLNNEU`, because the modal dialog keeps that call from
    // returning until someone closes it. A failed assertion inside leaves only the callback, not
    // the test.
    whenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<persons::VAREITER*>(modal);
        ASSERT_TRUE(dialog);
        dialog->setControlText("VNAME", "Anna");
        dialog->setControlText("NNAME", "Abel");
        dialog->setControlText("PLZ", "12345");
        dialog->setControlText("ORT", "Lindenhof");
        persons::setPickerDate(dialog->birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog->noClubBox()->setChecked(true);
        dialog->SPEICHERN();
    });
    window->TLNNEU();
    // Abel was added last but sorts before Zander, so the selection has to follow the new record
    // to row 0 instead of staying with the row number.
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Abel,Anna", "Zander,Zoe"}));
    EXPECT_EQ(window->nameBox()->currentRow(), 0);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Anna Abel");
    EXPECT_EQ(window->OSERVER->PRNUM(), "001");
    // A record lock left behind would keep other stations from working on the new participant.
    EXPECT_FALSE(window->OSERVER->isLocked(window->OSERVER->RECNO()));
}

TEST_F(ResultWindow, EditingAParticipantKeepsItSelectedAndWithoutAChoiceOnlyInforms)
{
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Abel", "Anna");
    const std::uint32_t brand = addParticipant("001", "Brand", "Bea");
    auto window = open("001");
    choose(*window, 1);
    window->OSERVER->GOTO(1);  // the table stands elsewhere; the selected entry counts
    // Captured by reference and filled while the dialog is open, so it can be read as soon as
    // `TLNEDIT` returns.
    std::string edited;
    whenModal([&edited](QWidget* modal) {
        auto* dialog = qobject_cast<persons::VAREITER*>(modal);
        ASSERT_TRUE(dialog);
        edited = rt::AllTrim(dialog->OSRV->NNAME());
        // Breaking off is enough here: the test asks which participant the dialog opened, not what
        // it saves.
        dialog->ABBRUCH();
    });
    window->TLNEDIT();
    EXPECT_EQ(edited, "Brand");
    EXPECT_EQ(window->nameBox()->currentRow(), 1);
    // Record 1 was current before the call; afterwards the table stands on the selected
    // participant again, in step with the list.
    EXPECT_EQ(window->OSERVER->RECNO(), brand);

    window->nameBox()->setCurrentRow(-1);
    window->TLNEDIT();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(exams::kChooseParticipantText)}));
}

TEST_F(ResultWindow, ThePrintChoiceGoesToTheMainWindowsPrint)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Abel", "Anna");
    auto window = open("001");
    // No print choice has been set yet, so nothing may reach the main window's print.
    window->DRUCK();
    EXPECT_TRUE(fake->printed.empty());
    fake->printChoice = exams::PrintChoice::ParticipantList;
    window->DRUCK();
    EXPECT_FALSE(fake->licenceChoicesOffered);
    ASSERT_EQ(fake->printed.size(), 1u);
    EXPECT_TRUE(fake->printed[0].report.ends_with("teilnehmer.rpt")) << fake->printed[0].report;
    EXPECT_TRUE(fake->printed[0].preview);
}

// The judges and the certificate headings printed are those the exam holds when "Druck" is
// pressed: another station's change after the window opened is in every list and form.
TEST_F(ResultWindow, APrintNamesTheJudgesAndHeadingsTheExamHoldsWhenItIsPrinted)
{
    const std::uint32_t exam = addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Abel", "Anna");
    {
        data::PRSTAMM exams(dataHost());
        // Record access goes in a fixed order: go to the record, lock it, write, commit, and only
        // then unlock. The block closes this table again before the window opens.
        ASSERT_TRUE(exams.GOTO(exam) && exams.RLOCK());
        ASSERT_TRUE(exams.FIELDPUT("RICHTER1", dbs::FieldValue("Alt Richter")));
        ASSERT_TRUE(exams.COMMIT() && exams.UNLOCK());
    }
    auto window = open("001");
    {
        // Another station changes the exam's first judge and a heading.
        data::PRSTAMM exams(dataHost());
        ASSERT_TRUE(exams.GOTO(exam) && exams.RLOCK());
        ASSERT_TRUE(exams.FIELDPUT("RICHTER1", dbs::FieldValue("Neu Richterin")));
        ASSERT_TRUE(exams.FIELDPUT("FELD1", dbs::FieldValue("Dressurreiten")));
        ASSERT_TRUE(exams.COMMIT() && exams.UNLOCK());
    }
    // The scratch table is opened afresh at each call, so the row comes from the latest print and
    // not from a copy read earlier.
    const auto printedRow = [this] {
        dbs::DbServer table(dbs::OpenSpec{scratchFolder() / "TMPAPR.DBF"});
        table.GOTOP();
        return std::pair{rt::AllTrim(dbs::asText(table.FIELDGET("RICHTER1"))),
                         rt::AllTrim(dbs::asText(table.FIELDGET("HEAD1")))};
    };
    for (const auto choice : {exams::PrintChoice::ParticipantList, exams::PrintChoice::BlankForms}) {
        fake->printChoice = choice;
        window->DRUCK();
        EXPECT_EQ(printedRow().first, "Neu Richterin") << static_cast<int>(choice);
    }
    // The loop ended with the blank forms, so the heading is checked on their row; the judge was
    // checked for both kinds of print.
    EXPECT_EQ(printedRow().second, "Dressurreiten");
    EXPECT_EQ(fake->printed.size(), 2u);
}

// The exam's name as the exam list showed it goes into the list print with the letters of the
// table it was read from: another program's dotless i of a code-page-850 badge types table is
// printed as that letter (the scratch table holds it as 0xD5), a name read as Windows-1252 as
// its letters.
TEST_F(ResultWindow, AListPrintsTheExamNameWithTheLettersOfItsTable)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Abel", "Anna");
    // The same letter has different bytes in the two code pages: ü is 0xFC in Windows-1252 and
    // 0x81 in code page 850. The literals are split before "fung" because a hex escape swallows
    // every hex digit that follows, and "f" is one.
    const struct {
        const char* what;
        std::string name;  // program text, as the list read it
        // Handed to the window together with the name, as the text alone does not tell which
        // table's letters it stands for.
        rt::TextPage page;
        std::string printed;  // the bytes the scratch table holds
    } cases[] = {
        {"read from code page 850", rt::convert("Reitabzeichen Y\xD5ld\xD5z", rt::CodePage::Oem850,
                                                rt::CodePage::Windows1252),
         rt::CodePage::Oem850, "Reitabzeichen Y\xD5ld\xD5z"},
        {"read as Windows-1252", "Pr\xFC" "fung", rt::CodePage::Windows1252, "Pr\x81" "fung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = open("001", c.name.c_str(), c.page);
        fake->printChoice = exams::PrintChoice::ParticipantList;
        window->DRUCK();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        EXPECT_EQ(fake->printed.size(), 1u);
        // The file is read as raw bytes rather than through the table class, whose text conversion
        // could hide which code page was written.
        std::ifstream in(scratchFolder() / "TMPAPR.DBF", std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The blank after the name ties the match to the end of the text, so a name followed by
        // stray letters would not be accepted.
        EXPECT_NE(file.find(c.printed + " "), std::string::npos);
        window->FILECLOSE();
    }
}

TEST_F(ResultWindow, ClosingReleasesTheTablesAndLeavesTheMainWindowsList)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    auto window = open("001");
    window->FILECLOSE();
    // The main window must be told exactly once to drop the window from its list.
    EXPECT_EQ(fake->removals, 1);
    // The window object outlives `FILECLOSE`, so it has to give up both tables itself rather than
    // leave that to its destructor.
    EXPECT_FALSE(window->OSERVER);
    EXPECT_FALSE(window->OPR);
}

}  // namespace
}  // namespace velm::test
