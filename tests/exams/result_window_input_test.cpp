// What the result window does with what the user typed and chose: the form shows the
// participant chosen in the list or none, a save goes to no participant the list does not
// show as chosen, entries not yet saved are not given up without a question, and the list
// sorts names as a German reader expects.

#include "data/ve.h"
#include "persons/participant_dialog.h"
#include "result_window_fixture.h"
#include "support/focus_waits.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace velm::test {
namespace {

// Every message box shown for real and answered from the keyboard, with the letter of the
// button the test wants ("n" for Nein; a line feed for Enter), as the user answers it.
class KeyedBoxes {
public:
    explicit KeyedBoxes(std::function<char(const gui::MessageBoxRequest&)> letter)
        : hook_([this, letter](const gui::MessageBoxRequest& request) {
              boxes.push_back(request);
              pressWhenOpen(letter(request));
              return gui::runMessageBox(request);
          })
    {}
    std::vector<gui::MessageBoxRequest> boxes;

private:
    static void pressWhenOpen(char letter)
    {
        QTimer::singleShot(5, [letter] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible() && letter == '\n')
                QTest::keyClick(box, Qt::Key_Return);
            else if (box && box->isVisible())
                QTest::keyClick(box, letter);
            else
                pressWhenOpen(letter);
        });
    }
    gui::ScopedMessageBoxHook hook_;
};

// Cancels the participant dialog as soon as it is open (a question may come first), for as
// long as `watching` holds; `opened` says whether it opened.
void cancelParticipantDialog(std::shared_ptr<bool> watching, std::shared_ptr<bool> opened)
{
    QTimer::singleShot(0, [watching, opened] {
        if (!*watching)
            return;
        if (auto* dialog = qobject_cast<persons::VAREITER*>(QApplication::activeModalWidget())) {
            *opened = true;
            dialog->ABBRUCH();
            return;
        }
        cancelParticipantDialog(watching, opened);
    });
}

class ResultWindowInput : public ResultWindow {
protected:
    void SetUp() override
    {
        ResultWindow::SetUp();
        addExamOf("001", "0000000101", "BASIS", kBasisLabels);
        albers = addParticipant("001", "Albers", "Ben", {{"FELD1", "6.0"}, {"FELD4", "6.0"}});
        claasen = addParticipant("001", "Claasen", "Dirk");
        meier = addParticipant("001", "Meier", "Mia");
    }
    // The window shown and active, as the user has it in front of him.
    std::unique_ptr<exams::ERGDAT> openActive()
    {
        auto window = open("001");
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(test::becomesActive(window.get()));
        return window;
    }
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        gui::processPendingEvents();
    }
    static void type(const char* text)
    {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    }

    std::uint32_t albers = 0;
    std::uint32_t claasen = 0;
    std::uint32_t meier = 0;
};

// "Teilnehmer entfernen" answered "Nein" leaves an empty record and nothing chosen. The list
// takes the keyboard back as a menu or box hands it back, which puts Qt's caret on its first
// entry (Albers) without choosing it: grades typed and "Speichern" pressed from the keyboard
// then go to no participant.
TEST_F(ResultWindowInput, RemovingAnsweredNoLeavesNothingChosenAndASaveFromTheKeyboardWritesNoOne)
{
    auto window = openActive();
    window->nameBox()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    ASSERT_EQ(window->controlText("VORNACHNAME"), "Dirk Claasen");
    window->gradeEdit(1)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::focusComesTo(window->gradeEdit(1)));
    {
        KeyedBoxes no([](const gui::MessageBoxRequest&) { return 'n'; });
        window->TLNDELETE();
        EXPECT_EQ(no.boxes.size(), 1u);
    }
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Albers,Ben", "Claasen,Dirk", "Meier,Mia"}));
    EXPECT_EQ(window->chosenEntry(), 0);
    EXPECT_EQ(window->shownRecord(), 0u);

    // The window has the keyboard back, in the list (not in a field of the emptied form);
    // Tab leads to the first grade.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    gui::processPendingEvents();
    ASSERT_TRUE(test::focusComesTo(window->nameBox()));
    EXPECT_EQ(window->chosenEntry(), 0);
    EXPECT_NE(window->controlText("VORNACHNAME"), "Ben Albers");
    key(Qt::Key_Tab);
    ASSERT_TRUE(test::focusComesTo(window->gradeEdit(1)));
    for (const char* grade : {"9", "9", "9"}) {
        type(grade);
        key(Qt::Key_Return);
    }
    key(Qt::Key_Return);  // from "Prüfung bestanden" on to "Speichern"
    ASSERT_TRUE(test::focusComesTo(window->findChild<QWidget*>("SPEICHERN")));
    BoxRecorder refused;
    key(Qt::Key_Space);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    EXPECT_EQ(refused.boxes.size(), 1u);
    if (!refused.boxes.empty()) {
        EXPECT_EQ(refused.boxes[0].text, exams::kNoParticipantText);
    }
    EXPECT_EQ(read<data::APR>(albers, "FELD1"), "6.0");
    EXPECT_EQ(read<data::APR>(claasen, "FELD1"), "");
    EXPECT_TRUE(fake->statusTexts.empty());

    // Down chooses the first entry and shows it.
    window->nameBox()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    EXPECT_EQ(window->chosenEntry(), 1);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Ben Albers");
}

// Enter goes where Tab goes: from grade to grade and over every tick box, the position's
// pass/fail item and then "Prüfung bestanden", to "Speichern"; the Space bar ticks the box
// Enter led to. A participant of RA A19 graded by the keys alone as the handbook gives them
// is stored with the item ticked and as passed.
TEST_F(ResultWindowInput, EnterLeadsOverEveryTickBoxToSpeichernAndSpaceTicksThem)
{
    addExamOf("002", "0000000103", "A19", {"Dressur", "Springen", "Theorie", "Bodenarbeit", "Durchschnitt"});
    const std::uint32_t lena = addParticipant("002", "Schulz", "Lena");
    auto window = open("002");
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    gui::processPendingEvents();
    window->gradeEdit(1)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::focusComesTo(window->gradeEdit(1)));
    for (const char* grade : {"7", "7", "4"}) {
        type(grade);
        key(Qt::Key_Return);
    }
    ASSERT_TRUE(test::focusComesTo(window->itemBox(4)));
    key(Qt::Key_Space);
    EXPECT_TRUE(window->itemBox(4)->isChecked());
    key(Qt::Key_Return);
    ASSERT_TRUE(test::focusComesTo(window->passBox()));
    key(Qt::Key_Return);
    ASSERT_TRUE(test::focusComesTo(window->findChild<QWidget*>("SPEICHERN")));
    // Tab takes the same road back and forth.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(test::focusComesTo(window->passBox()));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(test::focusComesTo(window->itemBox(4)));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_TRUE(test::focusComesTo(window->findChild<QWidget*>("SPEICHERN")));
    key(Qt::Key_Return);
    EXPECT_EQ(read<data::APR>(lena, "FELD4"), "true");
    EXPECT_EQ(read<data::APR>(lena, "FELD3"), "4");
    data::APR results(dataHost());
    ASSERT_TRUE(results.GOTO(lena));
    EXPECT_TRUE(results.BESTANDEN());
}

// Grades typed and not saved are not dropped without a question when another participant is
// chosen, a new one is to be entered, the participant is edited or kept after "Teilnehmer
// entfernen", or the window closes: "Ja" saves them and goes on, "Nein" drops them and goes
// on, "Abbrechen" stays on the participant with what was typed.
TEST_F(ResultWindowInput, TypedGradesAreSavedDroppedOrKeptAsTheUserAnswers)
{
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
    // "Druck" asks as the commands that leave the form do: the lists and certificates are
    // printed from the stored records, so the print comes after the save, or with the form
    // showing the stored values again.
    enum class Leave { ChooseAnother, NewParticipant, Edit, RemoveDeclined, Close, Print };
    struct Case {
        Leave leave;
        char answer;  // the letter pressed in the question
        bool saved;   // the typed grade went into the participant's record
        bool left;    // the command went on (another participant, the dialog, an empty form, closing)
    };
    const Case cases[] = {
        {Leave::ChooseAnother, 'j', true, true},  {Leave::ChooseAnother, 'n', false, true},
        {Leave::ChooseAnother, 'a', false, false}, {Leave::NewParticipant, 'j', true, true},
        {Leave::NewParticipant, 'n', false, true}, {Leave::NewParticipant, 'a', false, false},
        {Leave::Edit, 'j', true, true},            {Leave::Edit, 'n', false, true},
        {Leave::Edit, 'a', false, false},          {Leave::RemoveDeclined, 'j', true, true},
        {Leave::RemoveDeclined, 'n', false, true}, {Leave::RemoveDeclined, 'a', false, false},
        {Leave::Close, 'j', true, true},           {Leave::Close, 'n', false, true},
        {Leave::Close, 'a', false, false},         {Leave::Print, 'j', true, true},
        {Leave::Print, 'n', false, true},          {Leave::Print, 'a', false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.leave) << " " << c.answer);
        {
            data::APR reset(dataHost());
            ASSERT_TRUE(reset.GOTO(albers) && reset.RLOCK());
            ASSERT_TRUE(reset.FELD1("6.0") && reset.FELD4("6.0") && reset.COMMIT() && reset.UNLOCK());
        }
        auto window = openActive();
        ASSERT_EQ(window->controlText("VORNACHNAME"), "Ben Albers");
        toolkit::DWWNSLENUMERICVELM* dressage = window->gradeEdit(1);
        dressage->setFocus(Qt::TabFocusReason);
        dressage->selectAll();
        type("9");
        key(Qt::Key_Return);

        // The removal's question is answered "Nein"; the one about the entries as the case says.
        KeyedBoxes answers([&c](const gui::MessageBoxRequest& box) {
            return box.buttons == gui::MsgButtons::YesNoCancel ? c.answer : 'n';
        });
        auto dialogOpened = std::make_shared<bool>(false);
        switch (c.leave) {
        case Leave::ChooseAnother:
            window->nameBox()->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Down);
            gui::processPendingEvents();
            break;
        case Leave::NewParticipant:
        case Leave::Edit: {
            auto watching = std::make_shared<bool>(true);
            cancelParticipantDialog(watching, dialogOpened);
            if (c.leave == Leave::Edit)
                window->TLNEDIT();
            else
                window->TLNNEU();
            *watching = false;
            break;
        }
        case Leave::RemoveDeclined: window->TLNDELETE(); break;
        case Leave::Close: window->FILECLOSE(); break;
        case Leave::Print:
            fake->printChoice = exams::PrintChoice::ResultList;
            fake->printed.clear();
            window->DRUCK();
            break;
        }
        ASSERT_EQ(answers.boxes.size(), c.leave == Leave::RemoveDeclined ? 2u : 1u);
        EXPECT_EQ(answers.boxes.back().text, exams::unsavedInputQuestion("Ben Albers"));
        EXPECT_EQ(answers.boxes.back().buttons, gui::MsgButtons::YesNoCancel);
        EXPECT_EQ(read<data::APR>(albers, "FELD1"), c.saved ? "9" : "6.0");
        switch (c.leave) {
        case Leave::ChooseAnother:
            EXPECT_EQ(window->controlText("VORNACHNAME"), c.left ? "Dirk Claasen" : "Ben Albers");
            EXPECT_EQ(window->chosenEntry(), c.left ? 2 : 1);
            break;
        case Leave::NewParticipant:
        case Leave::Edit: EXPECT_EQ(*dialogOpened, c.left); break;
        case Leave::RemoveDeclined:
            EXPECT_EQ(window->shownRecord(), c.left ? 0u : albers);
            EXPECT_EQ(window->chosenEntry(), c.left ? 0 : 1);
            break;
        case Leave::Close: EXPECT_EQ(fake->removals > 0, c.left); break;
        case Leave::Print:
            EXPECT_EQ(fake->printed.size(), c.left ? 1u : 0u);
            if (c.left) {
                EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), c.saved ? "9" : "6.0") << "the form shows what is printed";
            }
            break;
        }
        if (!c.left) {
            EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "9") << "what was typed stays";
        }
        fake->removals = 0;
    }
}

// A participant whose name another program stored with a letter of the results table's code
// page that Windows-1252 lacks (the dotless i of "Yıldız") is named by the question about his
// unsaved entries as the table holds him, not with the stand-in "˜" nor with "?" read back
// from the label.
TEST_F(ResultWindowInput, TheQuestionAboutUnsavedEntriesNamesTheParticipantAsTheTableHoldsHim)
{
    const std::uint32_t yildiz = addParticipant("001", "Yildiz", "Ali");
    {
        data::APR results(dataHost());
        ASSERT_EQ(results.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(results.GOTO(yildiz) && results.RLOCK());
        const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(results.putCopiedField(results.FIELDPOS("NNAME"), dbs::FieldValue(held)));  // another program
        ASSERT_TRUE(results.COMMIT() && results.UNLOCK());
    }
    auto window = openActive();
    window->nameBox()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_End);
    ASSERT_EQ(window->shownRecord(), yildiz);
    toolkit::DWWNSLENUMERICVELM* dressage = window->gradeEdit(1);
    dressage->setFocus(Qt::TabFocusReason);
    dressage->selectAll();
    type("9");
    key(Qt::Key_Return);

    std::vector<std::string> asked;
    gui::ScopedMessageBoxHook answers([&asked](const gui::MessageBoxRequest& request) {
        asked.push_back(request.shownText());
        return gui::MsgAnswer::Cancel;
    });
    window->FILECLOSE();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Ali Y\xC4\xB1ld\xC4\xB1z"), std::string::npos) << asked[0];
}

// A question only where something was typed; a save that does not take place keeps the
// window as it is.
TEST_F(ResultWindowInput, NothingTypedAsksNothingAndARefusedSaveKeepsTheEntries)
{
    auto window = openActive();
    window->nameBox()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Dirk Claasen");
    EXPECT_TRUE(boxes.boxes.empty());

    window->gradeEdit(1)->setFocus(Qt::TabFocusReason);
    type("8");
    key(Qt::Key_Return);
    {
        LockingStation station(dataFolder() / "S000000001APR.DBF", claasen);
        ASSERT_TRUE(station.locked());
        KeyedBoxes answers([](const gui::MessageBoxRequest& box) {
            return box.buttons == gui::MsgButtons::YesNoCancel ? 'j' : '\n';
        });
        window->nameBox()->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Down);
        gui::processPendingEvents();
        ASSERT_EQ(answers.boxes.size(), 2u);
        EXPECT_TRUE(answers.boxes[1].text.starts_with(exams::kSaveLockedText)) << answers.boxes[1].text;
    }
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Dirk Claasen");
    EXPECT_EQ(window->chosenEntry(), 2);
    EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "8");
    EXPECT_EQ(read<data::APR>(claasen, "FELD1"), "");
}

// A click on an entry shows the participant clicked, whether another one was shown or none;
// with grades typed, the question comes first and "Ja" saves them into the one they were typed
// for.
TEST_F(ResultWindowInput, AClickOnAnEntryShowsTheParticipantClicked)
{
    auto window = openActive();
    QListWidget* list = window->nameBox();
    const auto click = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        gui::processPendingEvents();
    };
    ASSERT_EQ(window->controlText("VORNACHNAME"), "Ben Albers");
    click(1);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Dirk Claasen");
    EXPECT_EQ(window->shownRecord(), claasen);
    EXPECT_EQ(window->chosenEntry(), 2);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 5));
    gui::processPendingEvents();
    ASSERT_EQ(window->shownRecord(), 0u);
    click(0);
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Ben Albers");
    EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "6.0");

    window->gradeEdit(1)->setFocus(Qt::TabFocusReason);
    key(Qt::Key_A, Qt::ControlModifier);
    type("9");
    {
        KeyedBoxes yes([](const gui::MessageBoxRequest&) { return 'j'; });
        click(2);
        EXPECT_EQ(yes.boxes.size(), 1u);
    }
    EXPECT_EQ(read<data::APR>(albers, "FELD1"), "9");
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Mia Meier");
    EXPECT_EQ(window->shownRecord(), meier);
}

// The driving-licence box keeps its tick while grades are entered, and the save stores it.
TEST_F(ResultWindowInput, TheLicenceTickStaysWhileGradesAreEnteredAndIsSaved)
{
    addExamOf("002", "0000000225", "B", {"Theorie", "Fahren"});
    const std::uint32_t driver = addParticipant("002", "Kutscher", "Karl");
    auto window = open("002");
    window->licenceBox()->click();
    enterGrade(*window, 1, "7");
    enterGrade(*window, 2, "8");
    EXPECT_TRUE(window->licenceBox()->isChecked());
    window->SPEICHERN();
    EXPECT_EQ(read<data::APR>(driver, "KFSA"), "1");
}

// The list sorts names as a German reader expects and as the archive does: umlauts with their
// base letters, not after Z.
TEST_F(ResultWindow, ParticipantsWithUmlautsAreListedUnderTheirBaseLetters)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    for (const auto& [last, first] : std::vector<std::pair<const char*, const char*>>{
             {"Wedekind", "Wilma"},
             {"\xD6zt\xFCrk-Beck", "Ayse"},
             {"Albers", "Ben"},
             {"\xC4rmelkanal", "\xD6zlem"},
             {"Oberst", "Olaf"},
             {"Stra\xDF" "er", "Sina"},
             {"Strasser", "Sina"},
         })
        addParticipant("001", last, first);
    auto window = open("001");
    EXPECT_EQ(entries(*window),
              (std::vector<std::string>{"Albers,Ben", "\xC4rmelkanal,\xD6zlem", "Oberst,Olaf",
                                        "\xD6zt\xFCrk-Beck,Ayse", "Strasser,Sina", "Stra\xDF" "er,Sina",
                                        "Wedekind,Wilma"}));
    EXPECT_EQ(window->controlText("VORNACHNAME"), "Ben Albers");
}

}  // namespace
}  // namespace velm::test
