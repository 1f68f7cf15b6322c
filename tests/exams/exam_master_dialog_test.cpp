#include "exams/exam_master_dialog.h"

#include "data/exam_presence.h"
#include "data/table_damage.h"
#include "data/table_messages.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "exam_test_support.h"
#include "persons/date_picker.h"
#include "persons/participant_dialog.h"
#include "platform/gui/date_field.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/keyboard.h"
#include "platform/gui/leaving.h"
#include "platform/gui/text.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/time_conversions.h"
#include "support/box_recorder.h"
#include "support/fault_plan.h"
#include "support/lock_let_go.h"
#include "support/lock_wait_shown.h"
#include "support/locks_taken_after_sync.h"
#include "support/rows_without_keys.h"
#include "support/focus_waits.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <QTimeEdit>

namespace velm::test {
namespace {

class ExamMasterData : public ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        installBadgeTypes();
    }
    // Saves a new exam of the badge type with the date given; the dialog's result.
    int saveNew(std::string_view badgeType, const rt::Date& date)
    {
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATA(badgeTypeRecord(badgeType), true);
        persons::setPickerDate(dialog.datePicker(), date);
        dialog.SPEICHERN();
        return dialog.dialogResult();
    }
    std::vector<std::string> examNumbers()
    {
        std::vector<std::string> numbers;
        data::PRSTAMM exams(dataHost());
        for (exams.GOTOP(); !exams.eof(); exams.SKIP())
            numbers.push_back(exams.VANUM() + "/" + exams.PRNUM());
        return numbers;
    }
    void setDate(std::uint32_t exam, const rt::Date& date)
    {
        data::PRSTAMM exams(dataHost());
        ASSERT_TRUE(exams.RLOCK(exam));
        exams.GOTO(exam);
        EXPECT_TRUE(exams.DATUM(date));
        EXPECT_TRUE(exams.COMMIT());
        EXPECT_TRUE(exams.UNLOCK());
    }
    const rt::Date day1 = *rt::Date::fromYmd(2026, 5, 11);
    const rt::Date day2 = *rt::Date::fromYmd(2026, 5, 12);
};

TEST(PositionLabel, TrimsAndRemovesEveryNoteCaseSensitively)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  Dressur  ", "Dressur"},   {"Note Dressur", " Dressur"}, {"Note", ""},
        {"Gesamtnote", "Gesamtnote"}, {"NoteNote Sitz", " Sitz"},   {"", ""},
    };
    for (const auto& [text, label] : cases)
        EXPECT_EQ(data::positionLabel(text), label) << text;
}

TEST_F(ExamMasterData, NewExamShowsTheSequencesLabelsAndIsSavedUnderTheNextNumber)
{
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "004"}});
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "007"}}, true);
    addExam({{"VANUM", "S000000002"}, {"PRNUM", "009"}});
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000102"), true);
    EXPECT_EQ(dialog.controlText("KURZ"), "RA A");
    EXPECT_EQ(dialog.controlText("BEZEICH"), "Beispiel - Reitabzeichen nach Folge A");
    EXPECT_EQ(persons::pickerDate(dialog.datePicker()), day1);
    const std::vector<std::string> labels{"Dressur", "Springen", "Gel\xE4nde", "Theorie", "Durchschnitt"};
    for (int position = 1; position <= 12; ++position)
        EXPECT_EQ(dialog.labelText(position), position <= 5 ? labels[position - 1] : "") << position;
    dialog.timePicker()->setTime(QTime(9, 5, 0));
    persons::setPickerDate(dialog.datePicker(), day2);
    dialog.SPEICHERN();
    EXPECT_EQ(dialog.dialogResult(), 1);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(exams::kNoLkQuestion)}));

    data::PRSTAMM exams(dataHost());
    exams.GOTO(exams.LASTREC());
    EXPECT_EQ(exams.VANUM(), "S000000001");
    EXPECT_EQ(exams.PRNUM(), "005");
    EXPECT_EQ(exams.ID(), "0000000102");
    EXPECT_EQ(rt::AllTrim(exams.NOFOL()), "A");
    EXPECT_EQ(rt::AllTrim(exams.FELD3()), "Gel\xE4nde");
    EXPECT_EQ(rt::AllTrim(exams.FELD5()), "Durchschnitt");
    EXPECT_EQ(rt::AllTrim(exams.FELD6()), "");
    EXPECT_EQ(exams.DATUM(), day2);
    EXPECT_EQ(exams.DATISO(), "2026-05-12");
    EXPECT_EQ(exams.ZEIT(), "09:05:00");
    EXPECT_FALSE(exams.isLocked(exams.RECNO()));
}

// A badge type whose name another program stored with a letter of the table's code page that
// Windows-1252 lacks (the dotless i) is shown as the table holds it, for a new exam and an
// edited one.
TEST_F(ExamMasterData, TheBadgeTypeIsShownAsItsTableHoldsIt)
{
    const std::uint32_t type = badgeTypeRecord("0000000102");
    {
        data::ABZEICHENTYP types(dataHost());
        ASSERT_EQ(types.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(types.GOTO(type) && types.RLOCK());
        for (const auto& [field, oem] : {std::pair{"BEZEICH", "Re\xD5tabzeichen"}, std::pair{"KURZ", "RA \xD5"}})
            ASSERT_TRUE(types.putCopiedField(types.FIELDPOS(field),  // another program
                                             dbs::FieldValue(rt::convert(oem, rt::CodePage::Oem850, rt::CodePage::Windows1252))));
        ASSERT_TRUE(types.COMMIT() && types.UNLOCK());
    }
    const std::uint32_t exam = addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000102"}});
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "new");
        exams::PRSTAMMDAT dialog(nullptr, *host);
        ASSERT_TRUE(edited ? dialog.SETDATAEDIT(exam) : dialog.SETDATA(type, true));
        EXPECT_EQ(dialog.findChild<QLabel*>("BEZEICH")->text().toStdString(), "Re\xC4\xB1tabzeichen");
        EXPECT_EQ(dialog.findChild<QLabel*>("KURZ")->text().toStdString(), "RA \xC4\xB1");
        dialog.ABBRUCH();
    }
}

TEST_F(ExamMasterData, TheExamDateIsTypedFromTheKeyboardAndAnImpossibleOneIsRefused)
{
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000102"), true);
    dialog.show();
    dialog.activateWindow();
    gui::processPendingEvents();
    dialog.datePicker()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::focusComesTo(dialog.datePicker()));
    typeIntoFocus("30.02.2026\t");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{gui::kInvalidDateText});
    EXPECT_TRUE(test::focusComesTo(dialog.datePicker()));
    typeIntoFocus("12.5.26\t");
    EXPECT_NE(QApplication::focusWidget(), dialog.datePicker());
    dialog.SPEICHERN();
    EXPECT_EQ(dialog.dialogResult(), 1);
    data::PRSTAMM exams(dataHost());
    exams.GOTO(exams.LASTREC());
    EXPECT_EQ(exams.DATUM(), day2);
    EXPECT_EQ(exams.DATISO(), "2026-05-12");
}

TEST_F(ExamMasterData, EverySaveIsRefusedWithTheMessageWhileAnImpossibleDateIsShown)
{
    const std::uint32_t exam = addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    setDate(exam, day2);
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATAEDIT(exam);
    dialog.show();
    dialog.activateWindow();
    gui::processPendingEvents();
    dialog.datePicker()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::focusComesInto(dialog.datePicker()));
    typeIntoFocus("31.02.2010");
    auto* save = dialog.control("SPEICHERN");
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        QTest::mouseClick(save, Qt::LeftButton);
        gui::processPendingEvents();
        EXPECT_EQ(boxTexts(), std::vector<std::string>(click, gui::kInvalidDateText));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.dialogResult(), 0);
        EXPECT_TRUE(test::focusComesTo(dialog.datePicker()));
    }
    const auto storedDate = [&] {
        data::PRSTAMM exams(dataHost());
        exams.GOTO(exam);
        return exams.DATUM();
    };
    EXPECT_EQ(storedDate(), day2);
    typeIntoFocus("11.5.26");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(dialog.dialogResult(), 1);
    EXPECT_EQ(storedDate(), day1);
    EXPECT_EQ(read<data::PRSTAMM>(exam, "DATISO"), "2026-05-11");
}

// One attempt, one message: "Speichern" clicked or pressed with its Alt+letter while an
// impossible date is typed shows the date's message once, as Tab out of the field does. The
// box is shown for real, so that its own event loop runs as it does for the user.
TEST_F(ExamMasterData, OneSaveAttemptShowsTheDateMessageOnce)
{
    const std::uint32_t exam = addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    setDate(exam, day2);
    for (const Leaving way : {Leaving::Click, Leaving::Mnemonic}) {
        SCOPED_TRACE(leavingName(way));
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATAEDIT(exam);
        typeIntoShownField(dialog, *dialog.datePicker(), "31.02.2010");
        test::ShownBoxes boxes;
        leaveDialog(dialog, *dialog.control<QPushButton>("SPEICHERN"), way);
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.dialogResult(), 0);
        test::typeIntoFocus("\t");
        gui::processPendingEvents();
        EXPECT_EQ(boxes.boxes.size(), 2u) << "Tab out of the field is an attempt of its own";
    }
}

// "Abbruch" (clicked or by its Alt+letter), the close box and Escape leave the dialog at
// once while an impossible exam date is typed, without the date's message; the exam keeps
// its date.
TEST_F(ExamMasterData, AbbruchLeavesTheDialogWhileAnImpossibleDateIsShown)
{
    const std::uint32_t exam = addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    setDate(exam, day2);
    for (const Leaving way : kEveryLeaving) {
        SCOPED_TRACE(leavingName(way));
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATAEDIT(exam);
        typeIntoShownField(dialog, *dialog.datePicker(), "31.02.2010");
        leaveDialog(dialog, *dialog.control<QPushButton>("ABBRUCH"), way);
        EXPECT_TRUE(boxTexts().empty());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.dialogResult(), 0);
    }
    data::PRSTAMM exams(dataHost());
    exams.GOTO(exam);
    EXPECT_EQ(exams.DATUM(), day2);
}

// The control of the dialog that holds the focus (a date or time field's own edit counts
// as the field).
std::string focusedControl(const QWidget* dialog)
{
    for (const QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (widget->parentWidget() == dialog)
            return widget->objectName().toStdString();
    return {};
}

TEST_F(ExamMasterData, TabGoesDownTheFormAndOnlyTheFocusedFieldShowsASelection)
{
    const std::uint32_t exam = addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATAEDIT(exam);
    dialog.show();
    dialog.activateWindow();
    gui::processPendingEvents();
    dialog.datePicker()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::focusComesInto(dialog.datePicker()));
    // Row by row: "Entf." stands left of the third judge.
    const std::vector<std::string> order{"DATUM",   "ZEIT",     "RICHTER1", "AUSWAHL1",  "RICHTER2", "AUSWAHL2",
                                         "RDELETE", "RICHTER3", "AUSWAHL3", "SPEICHERN", "ABBRUCH",  "DATUM"};
    std::vector<std::string> forward{focusedControl(&dialog)};
    EXPECT_FALSE(dialog.timePicker()->findChild<QLineEdit*>()->hasSelectedText()) << "at the start";
    for (std::size_t step = 1; step < order.size(); ++step) {
        pressKey(QApplication::focusWidget(), Qt::Key_Tab);
        gui::processPendingEvents();
        forward.push_back(focusedControl(&dialog));
        const auto* timeEdit = dialog.timePicker()->findChild<QLineEdit*>();
        if (forward.back() != "ZEIT") {
            EXPECT_FALSE(timeEdit->hasSelectedText()) << "with the focus in " << forward.back();
        }
        const auto* dateEdit = dialog.datePicker()->findChild<QLineEdit*>();
        if (forward.back() != "DATUM") {
            EXPECT_FALSE(dateEdit->hasSelectedText()) << "with the focus in " << forward.back();
        }
    }
    EXPECT_EQ(forward, order);
    std::vector<std::string> backward{focusedControl(&dialog)};
    for (std::size_t step = 1; step < order.size(); ++step) {
        pressKey(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        gui::processPendingEvents();
        backward.push_back(focusedControl(&dialog));
    }
    EXPECT_EQ(backward, std::vector<std::string>(order.rbegin(), order.rend()));
}

TEST_F(ExamMasterData, FirstExamIsNumbered001AndABadgeTypeWithoutSequenceGetsOneLabel)
{
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000106"), true);
    EXPECT_EQ(dialog.labelText(1), exams::kWithoutSequenceLabel);
    for (int position = 2; position <= 12; ++position)
        EXPECT_EQ(dialog.labelText(position), "");
    dialog.SPEICHERN();
    EXPECT_EQ(examNumbers(), (std::vector<std::string>{"S000000001/001"}));
    data::PRSTAMM exams(dataHost());
    EXPECT_EQ(rt::AllTrim(exams.FELD1()), exams::kWithoutSequenceLabel);
    EXPECT_EQ(rt::AllTrim(exams.NOFOL()), "");
}

TEST_F(ExamMasterData, ADateOutsideTheEventIsRefusedAndNothingIsAppended)
{
    struct Case {
        rt::Date date;
        bool saved;
    };
    const Case cases[] = {{*rt::Date::fromYmd(2026, 5, 10), false},
                          {day1, true},
                          {day2, true},
                          {*rt::Date::fromYmd(2026, 5, 13), false}};
    std::size_t expected = 0;
    for (const Case& c : cases) {
        boxes.boxes.clear();
        EXPECT_EQ(saveNew("0000000101", c.date), c.saved ? 1 : 0) << c.date.toText();
        expected += c.saved ? 1 : 0;
        EXPECT_EQ(examNumbers().size(), expected);
        if (!c.saved) {
            EXPECT_EQ(boxes.boxes.back().text,
                      "Das Datum der Abzeichenpr\xFC"
                      "fung liegt ausserhalb des Veranstaltungsteitraums\r\n"
                      "Va-Beginn: 11.05.2026\r\nVa-Ende:   12.05.2026");
        }
    }
}

// The active event's days stored by another program as texts that are no date leave the
// event without a begin or an end: a refusal that rests on them names the stored text and
// where the days are entered instead of showing blank days, and nothing is appended.
TEST_F(ExamMasterData, AnEventDayStoredAsNoDateIsNamedInTheRefusalWithTheWayOn)
{
    struct Case {
        const char* storedFirst;
        const char* storedLast;
        rt::Date date;
        bool saved;
        std::string head;  // the refusal's first line
        std::string days;  // its two day lines
    };
    const std::string outside =
        "Das Datum der Abzeichenpr\xFC"
        "fung liegt ausserhalb des Veranstaltungsteitraums";
    const std::string unchecked =
        "Velm kann nicht pr\xFC"
        "fen, ob das Datum der Abzeichenpr\xFC"
        "fung im Veranstaltungszeitraum liegt: Das Ende der aktiven Veranstaltung ist kein "
        "Datum.";
    const std::string noDate = " (gespeichert, kein Datum, das Velm lesen kann)";
    const Case cases[] = {
        {"2026-05-11", "12.05.2026", day1, false, unchecked,
         "Va-Beginn: 11.05.2026\r\nVa-Ende:   \x84"
         "12.05.2026\x93" +
             noDate},
        {"11.05.2026", "12.05.2026", day1, false, unchecked,
         "Va-Beginn: \x84"
         "11.05.2026\x93" +
             noDate +
             "\r\nVa-Ende:   \x84"
             "12.05.2026\x93" +
             noDate},
        {"11.05.2026", "2026-05-12", *rt::Date::fromYmd(2026, 5, 13), false, outside,
         "Va-Beginn: \x84"
         "11.05.2026\x93" +
             noDate + "\r\nVa-Ende:   12.05.2026"},
        // A begin that is no date does not stop a date up to the end (as before).
        {"11.05.2026", "2026-05-12", day2, true, "", ""},
    };
    std::size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.storedFirst) + " - " + c.storedLast);
        host->storedFirstDay = c.storedFirst;
        host->storedLastDay = c.storedLast;
        host->firstDay = data::TEXTZUDATUM(c.storedFirst);
        host->lastDay = data::TEXTZUDATUM(c.storedLast);
        boxes.boxes.clear();
        EXPECT_EQ(saveNew("0000000101", c.date), c.saved ? 1 : 0);
        expected += c.saved ? 1 : 0;
        EXPECT_EQ(examNumbers().size(), expected);
        if (c.saved)
            continue;
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().text,
                  c.head + "\r\n" + c.days + "\r\n\r\n" + std::string(data::kEnterEventDaysText));
    }
}

TEST_F(ExamMasterData, AnsweringNoToTheLkQuestionKeepsTheDialogUnsaved)
{
    BoxRecorder no([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000101"), true);
    dialog.SPEICHERN();
    EXPECT_EQ(no.boxes.size(), 1u);
    EXPECT_TRUE(examNumbers().empty());
    EXPECT_TRUE(dialog.OSRV);
    dialog.ABBRUCH();
    EXPECT_EQ(dialog.dialogResult(), 0);
    EXPECT_TRUE(examNumbers().empty());
}

TEST_F(ExamMasterData, EditingShowsOnlyTheExamsOwnPositionsAndKeepsALabelWithoutSequence)
{
    const std::uint32_t withSequence = addExam({{"VANUM", "S000000001"},
                                                {"PRNUM", "001"},
                                                {"ID", "0000000101"},
                                                {"FELD1", "alt"},
                                                {"FELD2", "alt"},
                                                {"FELD3", "alt"},
                                                {"ZEIT", "14:30:00"}});
    setDate(withSequence, day2);
    {
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATAEDIT(withSequence);
        EXPECT_EQ(dialog.labelText(1), "Dressur");
        EXPECT_EQ(dialog.labelText(3), "Theorie");
        EXPECT_EQ(dialog.labelText(4), "");  // the sequence has "Durchschnitt" here
        EXPECT_EQ(dialog.timePicker()->time(), QTime(14, 30, 0));
        EXPECT_EQ(persons::pickerDate(dialog.datePicker()), day2);
        dialog.SPEICHERN();
        EXPECT_EQ(dialog.dialogResult(), 1);
    }
    EXPECT_EQ(read<data::PRSTAMM>(withSequence, "FELD1"), "Dressur");
    EXPECT_EQ(read<data::PRSTAMM>(withSequence, "FELD4"), "");
    EXPECT_EQ(read<data::PRSTAMM>(withSequence, "PRNUM"), "001");

    const std::uint32_t withoutSequence = addExam(
        {{"VANUM", "S000000001"}, {"PRNUM", "002"}, {"ID", "0000000226"}, {"FELD1", "Best./n.Bestanden"}});
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATAEDIT(withoutSequence);
    persons::setPickerDate(dialog.datePicker(), day1);
    dialog.SPEICHERN();
    EXPECT_EQ(read<data::PRSTAMM>(withoutSequence, "FELD1"), "Best./n.Bestanden");
}

// What another program stored in ZEIT (written into the file's bytes, as python-dbf writes
// it): this program's form "hh:mm:ss" is shown as its time; any other text is shown as stored,
// named as the dialog opens, and saved unchanged until a time is entered; a blank stays blank.
// Never the time of day the dialog was opened at.
TEST_F(ExamMasterData, AStoredTimeIsShownAndSavedAsStoredUntilATimeIsEntered)
{
    enum class Edit { None, TypeTime, StepUp, OtherField };
    struct Case {
        const char* stored;
        Edit edit;
        const char* shown;
        bool named;
        const char* saved;
    };
    const Case cases[] = {
        {"10:00:00", Edit::None, "10:00:00", false, "10:00:00"},
        {"00:00:00", Edit::None, "00:00:00", false, "00:00:00"},
        {"10:00", Edit::None, "10:00", true, "10:00"},
        {"1000", Edit::None, "1000", true, "1000"},
        {"10.00", Edit::None, "10.00", true, "10.00"},
        {" 9:00:00", Edit::None, "9:00:00", true, " 9:00:00"},
        {"24:00:00", Edit::None, "24:00:00", true, "24:00:00"},
        {"vormittg", Edit::None, "vormittg", true, "vormittg"},
        {"", Edit::None, " ", false, ""},
        {"10:00", Edit::OtherField, "10:00", true, "10:00"},
        {"10:00", Edit::TypeTime, "10:00", true, "11:30:00"},
        {"", Edit::TypeTime, " ", false, "11:30:00"},
        {"10:00:00", Edit::TypeTime, "10:00:00", false, "11:30:00"},
        {"10:00", Edit::StepUp, "10:00", true, "00:00:00"},
    };
    const auto table = dataFolder() / "APRSTAMM.DBF";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stored + "\" edit " + std::to_string(static_cast<int>(c.edit)));
        boxes.boxes.clear();
        const std::uint32_t exam = addExam({{"VANUM", "S000000001"},
                                            {"PRNUM", rt::RUNDSTRZERO(&c - cases + 1, 3)},
                                            {"ID", "0000000101"},
                                            {"FELD1", "alt"}});
        setDate(exam, day2);
        storeInPlace(table, exam, "ZEIT", c.stored);
        exams::PRSTAMMDAT dialog(nullptr, *host);
        ASSERT_TRUE(dialog.SETDATAEDIT(exam));
        EXPECT_EQ(gui::fromQt(dialog.timePicker()->text()), c.shown);
        if (c.named)
            EXPECT_EQ(boxTexts(), std::vector<std::string>{
                                      std::string("Uhrzeit: gespeichert ist \x84") + rt::AllTrim(c.stored) +
                                      "\x93, keine Uhrzeit, die Velm lesen kann (Velm speichert eine Uhrzeit als "
                                      "hh:mm:ss).\r\n\r\nDas Feld zeigt den gespeicherten Text, und Velm speichert "
                                      "ihn unver\xE4ndert, solange Sie dort keine Uhrzeit eingeben."});
        else
            EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        if (c.edit == Edit::TypeTime || c.edit == Edit::StepUp) {
            dialog.show();
            dialog.activateWindow();
            gui::processPendingEvents();
            dialog.timePicker()->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(test::focusComesInto(dialog.timePicker()));
        }
        switch (c.edit) {
        case Edit::None: break;
        case Edit::TypeTime: typeIntoFocus("113000"); break;
        case Edit::StepUp: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); break;
        case Edit::OtherField: persons::setPickerDate(dialog.datePicker(), day1); break;
        }
        dialog.SPEICHERN();
        EXPECT_EQ(dialog.dialogResult(), 1) << boxes.captionsAndTexts();
        EXPECT_EQ(read<data::PRSTAMM>(exam, "ZEIT"), c.saved);
    }
}

// What another station holds, as a refused lock names it: the exam's record by its number, or
// the whole exams table.
const std::string kExamHeldText = "Der Datensatz der Tabelle \"APRSTAMM.DBF\" (Pr\xFC"
                                  "fung 001) wird gerade von einer anderen Station bearbeitet.";
const std::string kExamsTableHeldText = "Die Tabelle \"APRSTAMM.DBF\" ist gerade an einer anderen Station als Ganzes "
                                        "gesperrt (eine Speicherung vieler Zeilen oder eine Sicherung).";

TEST_F(ExamMasterData, AnExamLockedByAnotherStationCanOnlyBeLeftAndCancellingReleasesTheLock)
{
    const std::uint32_t exam =
        addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}, {"FELD1", "alt"}});
    {
        LockingStation station(dataFolder() / "APRSTAMM.DBF", exam);
        ASSERT_TRUE(station.locked());
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATAEDIT(exam);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // The refusal names what the other station holds and says how the dialog opens.
        EXPECT_EQ(boxes.boxes[0].text, std::string(exams::kExamLockedForEditText) + "\r\n" + kExamHeldText + "\r\n" +
                                           std::string(exams::kExamShownReadOnlyText));
        EXPECT_EQ(boxes.boxes[0].caption, exams::kExamLockedForEditCaption);
        EXPECT_TRUE(dialog.control("SPEICHERN")->isHidden());
        dialog.SPEICHERN();
        EXPECT_EQ(dialog.dialogResult(), 0);
    }
    EXPECT_EQ(read<data::PRSTAMM>(exam, "FELD1"), "alt");

    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATAEDIT(exam);
    data::PRSTAMM elsewhere(dataHost());
    EXPECT_FALSE(elsewhere.RLOCK(exam));
    dialog.ABBRUCH();
    EXPECT_TRUE(elsewhere.RLOCK(exam));
}

// An exam another station holds for a moment as its dialog opens (its own save, a backup that
// keeps every writer out of the exams table): the dialog waits for it and then takes the exam
// for the change (held for its save); held past the patience, it opens as one locked
// elsewhere, without "Speichern".
TEST_F(ExamMasterData, AnExamHeldElsewhereAsItsDialogOpensIsWaitedFor)
{
    const std::uint32_t exam =
        addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}, {"FELD1", "alt"}});
    for (const bool wholeTable : {false, true}) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(wholeTable ? "the whole table" : "the exam") + (letGo ? ", let go" : ", kept"));
            boxes.boxes.clear();
            data::PRSTAMM elsewhere(dataHost());
            ASSERT_TRUE(wholeTable ? elsewhere.lockOutWriters() : elsewhere.RLOCK(exam));
            exams::PRSTAMMDAT dialog(nullptr, *host);
            {
                LockLetGo held([&elsewhere] { EXPECT_TRUE(elsewhere.UNLOCK()); },
                               letGo ? std::optional(std::chrono::milliseconds(1000)) : std::nullopt);
                dialog.SETDATAEDIT(exam);
                EXPECT_TRUE(held.waited());
            }
            if (letGo) {
                EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
                EXPECT_FALSE(dialog.control("SPEICHERN")->isHidden());
                data::PRSTAMM probe(dataHost());
                EXPECT_FALSE(probe.RLOCK(exam)) << "the dialog holds the exam for its save";
                dialog.ABBRUCH();
            } else {
                ASSERT_EQ(boxes.boxes.size(), 1u);
                EXPECT_EQ(boxes.boxes[0].text, std::string(exams::kExamLockedForEditText) + "\r\n" +
                                                   (wholeTable ? kExamsTableHeldText : kExamHeldText) + "\r\n" +
                                                   std::string(exams::kExamShownReadOnlyText));
                EXPECT_TRUE(dialog.control("SPEICHERN")->isHidden());
                EXPECT_TRUE(elsewhere.UNLOCK());
            }
        }
    }
}

// Another station opens the new exam the moment it is stored and keeps its dialog open: the
// exam is stored, so the dialog ends with it and says nothing of a record in use; no second
// "Speichern" can append it again under the next number.
TEST_F(ExamMasterData, ANewExamAnotherStationOpensAtOnceIsStoredOnceAndEndsTheDialog)
{
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000102"), true);
    persons::setPickerDate(dialog.datePicker(), day2);
    {
        LocksTakenAfterSync held("APRSTAMM.DBF", 1000000);
        rt::ScopedFaultInjector faults(held);
        dialog.SPEICHERN();
    }
    EXPECT_EQ(dialog.dialogResult(), 1);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(exams::kNoLkQuestion)}));
    EXPECT_EQ(examNumbers(), (std::vector<std::string>{"S000000001/001"}));
}

TEST_F(ExamMasterData, ASaveTheDiskRefusesSaysSoAndLeavesNoExamOrTheStoredOne)
{
    // A new exam: the failure is reported, no success follows, and the record that waited
    // in memory when the release of the table lock failed is gone (also after the close).
    {
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATA(badgeTypeRecord("0000000101"), true);
        FaultPlan plan;
        plan.failEvery(rt::FileOp::Write, "APRSTAMM.DBF");
        rt::ScopedFaultInjector faults(plan);
        dialog.SPEICHERN();
        EXPECT_EQ(dialog.dialogResult(), 0);
        EXPECT_TRUE(plan.failed());
    }
    // The question for the LK judge, then the failure.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(boxes.boxes[1].text.starts_with("APRSTAMM.DBF: ")) << boxes.boxes[1].text;
    EXPECT_TRUE(examNumbers().empty()) << examNumbers().front();
    {
        data::PRSTAMM exams(dataHost());
        EXPECT_EQ(exams.LASTREC(), 0u);
    }

    // An exam being edited keeps what it stored, also when the dialog is left afterwards.
    const std::uint32_t exam =
        addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}, {"ZEIT", "14:30:00"}});
    setDate(exam, day2);
    boxes.boxes.clear();
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATAEDIT(exam);
    dialog.timePicker()->setTime(QTime(9, 0, 0));
    {
        FaultPlan plan;
        plan.failEvery(rt::FileOp::Write, "APRSTAMM.DBF");
        rt::ScopedFaultInjector faults(plan);
        dialog.SPEICHERN();
    }
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(boxes.boxes[1].text.starts_with(std::string(exams::kExamSaveFailedText) + "\r\n"))
        << boxes.boxes[1].text;
    EXPECT_EQ(dialog.dialogResult(), 0);
    EXPECT_EQ(read<data::PRSTAMM>(exam, "ZEIT"), "14:30:00");
    dialog.ABBRUCH();
    EXPECT_EQ(read<data::PRSTAMM>(exam, "ZEIT"), "14:30:00");
}

// An exams table of an older release (no FELD12) that no start-up check has taken for reading
// only (copied into the folder while Velm runs): a new exam is refused with the table and the
// missing field, and nothing is appended that would stay behind as a deleted record.
TEST_F(ExamMasterData, ANewExamIntoAnOlderExamsTableIsRefusedBeforeAnythingIsAppended)
{
    const std::filesystem::path table = dataFolder() / "APRSTAMM.DBF";
    dbs::TableLayout older = data::PRSTAMM::LAYOUT();
    std::erase_if(older.fields, [](const dbs::FieldDef& field) { return field.name == "FELD12"; });
    ASSERT_TRUE(dbs::deleteIndexFile(table));
    ASSERT_TRUE(dbs::recreateTable(table, older));
    ASSERT_TRUE(dbs::ensureTable(table, older));
    {
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATA(badgeTypeRecord("0000000101"), true);
        boxes.boxes.clear();
        dialog.SPEICHERN();
        EXPECT_EQ(dialog.dialogResult(), 0);
    }
    // The refusal alone, before the question for the LK judge.
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text, "APRSTAMM.DBF: " + dbs::missingFieldText("FELD12") + ": " +
                                       std::string(data::kOlderLayoutReason));
    dbs::DbServer exams(dbs::OpenSpec{table});
    EXPECT_EQ(exams.LASTREC(), 0u);
}

// Another program added rows without their index keys to the exams table, or to the active
// event's results table, after the exam list looked at them: "Speichern" of a new exam names
// the damaged table with its repair at once, before it asks for the LK judge, and appends
// nothing.
TEST_F(ExamMasterData, ANewExamOnATableDamagedMeanwhileIsRefusedBeforeAnyQuestion)
{
    for (const char* table : {"APRSTAMM.DBF", "S000000001APR.DBF"}) {
        SCOPED_TRACE(table);
        const std::filesystem::path path = dataFolder() / table;
        addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
        addResult({{"PRNUM", "001"}, {"NNAME", "Meier"}});
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATA(badgeTypeRecord("0000000101"), true);
        appendWithoutKeys(path, 1, "PRNUM", [](int) { return std::string("002"); });
        const std::string before = bytesOfTable(dataFolder() / "APRSTAMM.DBF");
        BoxRecorder answered([](const gui::MessageBoxRequest& box) {
            return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
        });
        dialog.SPEICHERN();
        EXPECT_EQ(dialog.dialogResult(), 0);
        ASSERT_EQ(answered.boxes.size(), 1u) << answered.captionsAndTexts();
        const std::string& text = answered.boxes[0].text;
        EXPECT_EQ(text.rfind("Die Tabelle " + std::string(table) + " ist besch\xE4" "digt:", 0), 0u) << text;
        EXPECT_NE(text.find(std::string(data::kRepairAtNextStartText)), std::string::npos) << text;
        EXPECT_EQ(bytesOfTable(dataFolder() / "APRSTAMM.DBF"), before) << "no exam appended";
        dialog.ABBRUCH();
        for (const char* file : {"APRSTAMM.DBF", "APRSTAMM.CDX", "S000000001APR.DBF", "S000000001APR.CDX"})
            std::filesystem::remove(dataFolder() / file);
    }
}

// The active event's stored number is not of Velm's form (another program wrote it into the
// active-event table): "Speichern" of a new exam names it with the way on before it asks for
// the LK judge, and appends nothing.
TEST_F(ExamMasterData, ANewExamOfAnActiveEventWithAStoredNumberOfAnotherFormIsRefusedFirst)
{
    host->fixedHost().setEventNumber("s000000042");
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000101"), true);
    BoxRecorder answered([](const gui::MessageBoxRequest& box) {
        return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    dialog.SPEICHERN();
    EXPECT_EQ(dialog.dialogResult(), 0);
    ASSERT_EQ(answered.boxes.size(), 1u) << answered.captionsAndTexts();
    EXPECT_EQ(answered.boxes[0].text, data::activeEventNumberText("s000000042"));
    EXPECT_TRUE(examNumbers().empty());
}

// The saves that wait for a lock another station holds in the exam table: a new participant
// waits for its exam's record (no station may delete the exam under it), a new exam for the
// table. While the save waits, a small dialog says which table it waits for and the windows
// stay painted (a timer fires in the wait); when the wait ends the dialog is gone, and a
// refusal is one box standing alone. A lock let go during the wait lets the save go on.
TEST_F(ExamMasterData, ASaveWaitingForAnotherStationsLockInTheExamsShowsSoAndEndsBeforeItsBox)
{
    const std::uint32_t exam = addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    const auto saveParticipant = [&] {
        persons::VAREITER dialog(nullptr, dataHost());
        dialog.CPRNUMMER = "001";
        dialog.CID = "0000000101";
        dialog.SETUP(0);
        dialog.setControlText("VNAME", "Anna");
        dialog.setControlText("NNAME", "Meier");
        dialog.setControlText("PLZ", "12345");
        dialog.setControlText("ORT", "Lindenhof");
        persons::setPickerDate(dialog.birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog.noClubBox()->setChecked(true);
        dialog.SPEICHERN();
        return dialog.dialogResult() > 0;
    };
    const auto saveExam = [&] { return saveNew("0000000101", day1) == 1; };
    const std::vector<std::string> waitLines{"Warte auf", "APRSTAMM.DBF", "gesperrt von", "anderem Arbeitsplatz"};
    struct Case {
        const char* name;
        bool letGoDuringWait;
        std::function<bool()> save;  // whether the save reached its end
        std::string refusal;         // the box of a refused save
    };
    const std::vector<Case> cases{
        {"new participant, the exam held throughout", false, saveParticipant, std::string(data::kExamInUseText)},
        {"new participant, the exam let go during the wait", true, saveParticipant, ""},
        {"new exam, the table held throughout", false, saveExam, "Datens\xE4tze werden gerade bearbeitet"},
        {"new exam, the table let go during the wait", true, saveExam, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldElsewhere station(dataFolder() / "APRSTAMM.DBF", exam);
        WaitWatch watch(station, c.letGoDuringWait);
        const bool saved = c.save();
        const auto& whileWaiting = watch.whileWaiting;
        const BoxRecorder& boxes = watch.boxes;

        EXPECT_EQ(saved, c.letGoDuringWait) << boxes.captionsAndTexts();
        ASSERT_FALSE(whileWaiting.empty()) << "no timer fired while the save waited";
        ASSERT_EQ(whileWaiting.front().size(), 1u) << "one waiting dialog stands while the save waits";
        EXPECT_EQ(whileWaiting.front().front().lines, waitLines);
        for (const auto& beside : watch.besideTheBoxes)
            EXPECT_TRUE(beside.empty()) << "a box beside the waiting dialog";
        const bool refused = !boxes.boxes.empty() && !c.refusal.empty() &&
                             boxes.boxes.back().text.find(c.refusal) != std::string::npos;
        EXPECT_EQ(refused, !c.refusal.empty()) << boxes.captionsAndTexts();
        EXPECT_TRUE(shownProgress().empty()) << "no waiting dialog stays after the save";
    }
}

// Deleted at another station since the exam list was filled: the dialog finds no exam and
// shows nothing (the list says the exam is gone and fills itself anew).
TEST_F(ExamMasterData, AnExamDeletedAtAnotherStationIsNotTaken)
{
    const std::uint32_t exam =
        addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}, {"FELD1", "alt"}}, true);
    exams::PRSTAMMDAT dialog(nullptr, *host);
    EXPECT_FALSE(dialog.SETDATAEDIT(exam));
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(read<data::PRSTAMM>(exam, "FELD1"), "alt");
}

}  // namespace
}  // namespace velm::test
