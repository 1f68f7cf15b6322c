/*
 * Drives the dialog that creates and changes an event, on real tables in isolated folders. A test
 * opens the events table, locks the record itself when it is to be changed, and hands the server
 * to the dialog; the dialog fills its five pages, checks them at a save and writes through that
 * same server. The caller commits, unlocks and closes afterwards, and the stored record is then
 * read through another server. Templates travel through Velm.ini instead. The last tests open the
 * dialog through the event list's own function, with locks held elsewhere or writes refused by the
 * disk.
 */
#include "events/stammtab.h"

#include "data/landdb.h"
#include "data/lvb1.h"
#include "event_test_support.h"
#include "events/load_vastamm.h"
#include "events/stammtab_fields.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/date_field.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/keyboard.h"
#include "platform/gui/leaving.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "support/fault_plan.h"
#include "support/lock_let_go.h"
#include "support/stored_by_other_program.h"
#include "support/focus_waits.h"
#include "toolkit/field_fit.h"
#include "toolkit/ini_file.h"
#include "toolkit/stored_dates.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <cerrno>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// Gives the dialog the two lists it offers, countries and federations, and helpers to open it,
// fill it and count the events stored.
class Stammtab : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        data::LANDDB countries(host->dataHost());
        // The texts are Windows-1252, so \xD6 is the capital umlaut. The code is what an event
        // stores, while the dialog's list shows the name.
        for (auto [name, code] : {std::pair{"Deutschland", "D-"}, std::pair{"\xD6sterreich", "A-"}}) {
            EXPECT_TRUE(countries.APPEND());
            EXPECT_TRUE(countries.LAND(name));
            EXPECT_TRUE(countries.KURZ(code));
            EXPECT_TRUE(countries.COMMIT());
            EXPECT_TRUE(countries.UNLOCK());
        }
        data::LVB1 federations(host->dataHost());
        EXPECT_TRUE(federations.APPEND());
        // The short key and the name appear together in the dialog as "[27]-Hannover"; the long
        // key 2700000 is what the event keeps in LVBNUM and what the name is looked up by.
        EXPECT_TRUE(federations.KVSCHL("27"));
        EXPECT_TRUE(federations.VSCHL("2700000"));
        EXPECT_TRUE(federations.VBNAME("Hannover"));
        EXPECT_TRUE(federations.COMMIT());
        EXPECT_TRUE(federations.UNLOCK());
    }

    fs::path ini() const { return programFolder() / "Velm.ini"; }

    // The dialog works on the caller's server through a pointer, so the server has to live longer;
    // the tests declare it first. The flag locked reports a lock that the caller took or failed to
    // take. A new event gets its number before SETUP(), a stored one brings its number in the
    // record.
    std::unique_ptr<events::STAMMTAB> dialogFor(data::VASTAMM& server, bool locked, bool isNew,
                                                std::string_view number = "S000000042")
    {
        auto dialog = std::make_unique<events::STAMMTAB>(nullptr, host->dataHost(), ini());
        if (isNew)
            dialog->SETVANUM(number);
        dialog->SETUP(&server, locked, isNew);
        return dialog;
    }

    // A new event that passes every check.
    static void fillValid(events::STAMMTAB& dialog)
    {
        // Enough for a save: a name, a member number of five digits, a federation and its key. The
        // days stay as a new event shows them, both today, so the begin is not after the end. A
        // test changes one thing afterwards to see that alone refused.
        events::EventPage* first = dialog.page(1);
        first->setText("ODCVABEZ", "Sommerlehrgang");
        first->setText("ODCBTRNUM", "12345");
        first->combo("ODCLVBOX")->setCurrentIndex(0);
        first->setText("ODCLVBNUM", "2700000");
    }

    // Counts through a server of its own, so what the dialog's server merely holds in its fields
    // does not add an event.
    int recordCount()
    {
        data::VASTAMM events(host->dataHost());
        int count = 0;
        for (events.GOTOP(); !events.eof(); events.SKIP())
            ++count;
        return count;
    }
};

TEST_F(Stammtab, ANewEventShowsItsDefaults)
{
    data::VASTAMM server(host->dataHost());
    auto dialog = dialogFor(server, false, true);
    events::EventPage* first = dialog->page(1);
    EXPECT_EQ(first->text("ODCVANUM"), "S000000042");
    EXPECT_FALSE(first->edit("ODCVANUM")->isEnabled());
    EXPECT_EQ(first->text("ODCLVBNUM"), "---");
    EXPECT_EQ(rt::RTrim(first->selectedText("ODCOLAND")), "Deutschland");
    EXPECT_EQ(rt::RTrim(dialog->page(3)->selectedText("ODCRLAND")), "Deutschland");
    EXPECT_EQ(rt::RTrim(dialog->page(4)->selectedText("ODCSEX")), "Dame");
    EXPECT_EQ(rt::RTrim(dialog->page(5)->selectedText("ODCSEX")), "Dame");
    EXPECT_EQ(first->datePicker("ODCBEGINN")->date(), QDate::currentDate());
    EXPECT_FALSE(dialog->control("READVORLAGE")->isHidden());
    // "Trainerlizenz" shows "Unbekannt", as a new event stores it, and the arrow keys choose.
    QRadioButton* unknown = dialog->page(5)->radio("OCCTRAINER0");
    EXPECT_TRUE(unknown->isChecked());
    // Arrow keys move among radio buttons only where the focus is, so the dialog is shown, made
    // active and given the focus before the key is sent.
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    gui::focusControl(unknown);
    gui::processPendingEvents();
    QTest::keyClick(unknown, Qt::Key_Down);
    EXPECT_TRUE(dialog->page(5)->radio("OCCTRAINERA")->isChecked());
}

// The checks of a save, in their order; each refuses without writing and leaves the focus on
// the field it names, on its page ("Speichern" pressed by Enter from the fifth page).
TEST_F(Stammtab, SaveChecksComeInTheirOrderAndRefuseWithoutWriting)
{
    struct Case {
        const char* what;
        std::function<void(events::STAMMTAB&)> spoil;
        std::string_view message;
        // A null pointer skips the checks of page and focus, as the event number cannot be typed
        // on the page.
        const char* field;  // the page-1 control that gets the focus; none for a number not typed
    };
    static const std::string memberNumberRefusal = events::shortMemberNumberRefusal();
    const std::vector<Case> cases{
        {"nine-character number", [](events::STAMMTAB& d) { d.SETVANUM("S00000004"); },
         events::kWrongNumberText, nullptr},
        {"begin after end",
         [](events::STAMMTAB& d) {
             // This case has two faults at once, the days in the wrong order and no federation.
             // The message about the days is expected, which settles which of the two checks comes
             // first.
             d.page(1)->datePicker("ODCBEGINN")->setDate(QDate(2026, 5, 12));
             d.page(1)->datePicker("ODCENDE")->setDate(QDate(2026, 5, 11));
             d.page(1)->setText("ODCLVBNUM", "---");
         },
         events::kDateOrderText, "ODCBEGINN"},
        {"no federation", [](events::STAMMTAB& d) { d.page(1)->setText("ODCLVBNUM", "---"); },
         events::kNoFederationText, "ODCLVBOX"},
        {"zero federation", [](events::STAMMTAB& d) { d.page(1)->setText("ODCLVBNUM", "0000000"); },
         events::kNoFederationText, "ODCLVBOX"},
        {"short member number", [](events::STAMMTAB& d) { d.page(1)->setText("ODCBTRNUM", " 1234 "); },
         memberNumberRefusal, "ODCBTRNUM"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        data::VASTAMM server(host->dataHost());
        auto dialog = dialogFor(server, false, true);
        fillValid(*dialog);
        testCase.spoil(*dialog);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(test::becomesActive(dialog.get()));
        auto* pages = dialog->control<QTabWidget>("TABCONTROL1");
        // Starting from the fifth page makes the change to the first one visible; on page one
        // already, the index would prove nothing.
        pages->setCurrentIndex(4);
        auto* save = dialog->control<QPushButton>("SPEICHERN");
        save->setFocus(Qt::TabFocusReason);
        BoxRecorder boxes;
        QTest::keyClick(save, Qt::Key_Return);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, testCase.message);
        // The member number's refusal names the field by the label its page shows.
        if (testCase.field && std::string_view(testCase.field) == "ODCBTRNUM") {
            EXPECT_NE(boxes.boxes[0].text.find("\x84Mitgl.-Nr\x93"), std::string::npos) << boxes.boxes[0].text;
        }
        EXPECT_EQ(recordCount(), 0);
        // The dialog still takes the event for a new one, so a save after the correction appends
        // it.
        EXPECT_TRUE(dialog->LNEU);
        EXPECT_TRUE(dialog->isVisible());
        if (testCase.field) {
            EXPECT_EQ(pages->currentIndex(), 0);
            QWidget* field = dialog->page(1)->control(testCase.field);
            // A picker or an editable box can hand the focus to an editor inside it, so a child of
            // the named control counts as well.
            EXPECT_TRUE(QApplication::focusWidget() == field ||
                        field->isAncestorOf(QApplication::focusWidget()))
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                : "");
        }
    }
}

TEST_F(Stammtab, ANewEventIsAppendedOnceAndCarriesItsEntries)
{
    data::VASTAMM server(host->dataHost());
    auto dialog = dialogFor(server, false, true);
    fillValid(*dialog);
    // The blank in front is left out when the length is checked but is stored as typed, as the
    // comparison below shows. " 1234 " was refused in the test above: it has four characters
    // without its blanks.
    dialog->page(1)->setText("ODCBTRNUM", " 12345");
    dialog->page(5)->radio("OCCTRAINERB")->setChecked(true);
    dialog->page(4)->combo("ODCSEX")->setCurrentIndex(dialog->page(4)->combo("ODCSEX")->findText("Herr"));
    BoxRecorder boxes;
    ASSERT_TRUE(dialog->SPEICHERNDATA());
    ASSERT_TRUE(dialog->SPEICHERNDATA());  // template then save: the same record again
    // The second save wrote to the record that the first one had appended; otherwise the table
    // would hold two events.
    EXPECT_EQ(dialog->NRECNO, 1u);
    server.CLOSE();
    EXPECT_EQ(recordCount(), 1);
    EXPECT_EQ(eventField(1, "VANUM"), "S000000042");
    EXPECT_EQ(rt::RTrim(eventField(1, "BTRNUM")), " 12345");
    EXPECT_EQ(rt::RTrim(eventField(1, "LVBNAME")), "[27]-Hannover");
    EXPECT_EQ(eventField(1, "TRAINER"), "B");
    // The applicant's page was switched to "Herr" and stores M, while the fifth page kept its
    // default "Dame" and stores W. The country is stored by its code, filled up to the three
    // places of its field.
    EXPECT_EQ(eventField(1, "ASEX"), "M");
    EXPECT_EQ(eventField(1, "LSEX"), "W");
    EXPECT_EQ(eventField(1, "OLAND"), "D- ");
    EXPECT_EQ(eventField(1, "BEGINN"), data::DATUMZUTEXT(rt::today()));
    EXPECT_TRUE(boxes.boxes.empty());
}

// A federation another station deleted while the dialog showed it is named as its table holds
// it, a letter of the table's code page that Windows-1252 lacks among its letters.
TEST_F(Stammtab, AFederationDeletedMeanwhileIsNamedAsItsTableHoldsIt)
{
    {
        data::LVB1 federations(host->dataHost());
        // The name is put into the record as bytes of code page 850, past the conversion the
        // program's own field access would make, so the table holds a letter that Windows-1252
        // does not have.
        storeAsOtherProgram(federations, 1, "VBNAME", kYildizOem850);
    }
    data::VASTAMM server(host->dataHost());
    auto dialog = dialogFor(server, false, true);
    fillValid(*dialog);
    {
        // Deleted through a second server after the dialog has filled its list: the box still
        // offers the federation, and it is the save that has to notice.
        data::LVB1 elsewhere(host->dataHost());
        ASSERT_TRUE(elsewhere.GOTO(1) && elsewhere.RLOCK() && elsewhere.DELETE() && elsewhere.COMMIT() &&
                    elsewhere.UNLOCK());
    }
    BoxRecorder boxes;
    EXPECT_FALSE(dialog->SPEICHERNDATA());
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    // The text is compared in UTF-8, since the letter in question cannot be written in
    // Windows-1252. E2 80 9E and E2 80 9C are the German quotation marks around the name.
    const std::string shown = boxes.boxes[0].shownText();
    EXPECT_NE(shown.find("Den Landesverband \xE2\x80\x9E[27]-" + std::string(kYildizUtf8) + "\xE2\x80\x9C"),
              std::string::npos)
        << shown;
}

// A course leader the event table cannot keep as typed is refused at "Speichern", never
// stored with "?" or another character in its place: a letter Windows-1252 lacks is named with
// its field and page before anything is written, the cursor on it, and so is a "\x80", which
// the table's code page lacks; without them the event is saved.
TEST_F(Stammtab, ACourseLeaderWithACharacterTheTableCannotKeepIsRefusedNamingIt)
{
    data::VASTAMM server(host->dataHost());
    auto dialog = dialogFor(server, false, true);
    fillValid(*dialog);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QLineEdit* first = dialog->page(5)->edit("ODCLVNAME");
    QLineEdit* last = dialog->page(5)->edit("ODCLNAME");
    // Both names hold a letter that Windows-1252 lacks, so the first refusal also shows the order:
    // the first name is named before the last name. The last name has a euro sign too, which comes
    // to light only after its other letter is corrected.
    first->setText(QStringLiteral("\u0141ukasz"));
    last->setText(QStringLiteral("Dvo\u0159\u00E1k \u20AC"));
    {
        BoxRecorder boxes;
        dialog->control<QPushButton>("SPEICHERN")->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        for (const char* part : {"\x84Vorname:\x93 (Seite \x84Lehrgangsleiter\x93)", "U+0141"})
            EXPECT_NE(boxes.boxes[0].text.find(part), std::string::npos) << part << " in " << boxes.boxes[0].text;
        EXPECT_TRUE(test::focusComesTo(first));
        // The one offending letter is selected, so typing replaces it at once.
        EXPECT_EQ(first->selectedText(), QStringLiteral("\u0141"));
        EXPECT_EQ(recordCount(), 0);
    }
    first->setText(QStringLiteral("Lukasz"));
    {
        BoxRecorder boxes;
        dialog->control<QPushButton>("SPEICHERN")->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("\x84Name:\x93"), std::string::npos) << boxes.boxes[0].text;
        EXPECT_NE(boxes.boxes[0].text.find("U+0159"), std::string::npos) << boxes.boxes[0].text;
    }
    // The euro sign is in Windows-1252 but not in code page 850, the one of the table. "Dvorak"
    // and the blank are seven characters, which makes the sign the eighth that the message names.
    last->setText(QStringLiteral("Dvorak \u20AC"));
    {
        BoxRecorder boxes;
        dialog->control<QPushButton>("SPEICHERN")->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // The field shows the events table's text and takes the letters of its page, which
        // lacks the euro sign: refused as typed, before anything is written.
        for (const char* part : {"\x84Name:\x93 (Seite \x84Lehrgangsleiter\x93)", "8. Zeichen", "U+20AC", "850"})
            EXPECT_NE(boxes.boxes[0].text.find(part), std::string::npos) << part << " in " << boxes.boxes[0].text;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(test::focusComesTo(last));
        EXPECT_EQ(recordCount(), 0);
        // The answer is an optional, empty when the table could not be asked; here it has to be
        // there and say no.
        EXPECT_FALSE(*events::eventNumberExists(host->dataHost(), "S000000042"));
    }
    last->setText(QStringLiteral("Dvorak EUR"));
    {
        BoxRecorder boxes;
        dialog->control<QPushButton>("SPEICHERN")->click();
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    }
    // The next save makes the event anew, once.
    const std::uint32_t made = dialog->NRECNO;
    server.CLOSE();
    EXPECT_EQ(recordCount(), 1);
    EXPECT_EQ(rt::RTrim(eventField(made, "VANUM")), "S000000042");
    EXPECT_EQ(rt::RTrim(eventField(made, "LVNAME")), "Lukasz");
    EXPECT_EQ(rt::RTrim(eventField(made, "LNAME")), "Dvorak EUR");

    // The stored event edited, refused, and left by "Abbruch": the event list commits its
    // record as it releases the lock, and nothing of the refused save is in it.
    data::VASTAMM stored(host->dataHost());
    ASSERT_TRUE(stored.GOTO(made) && stored.RLOCK());
    auto edit = dialogFor(stored, true, false);
    edit->show();
    // A good value in the field before the refused one. Were the fields written one by one up to
    // the refusal, "Anna" would be waiting in the record and the commit after "Abbruch" would
    // store it.
    edit->page(5)->edit("ODCLVNAME")->setText(QStringLiteral("Anna"));
    edit->page(5)->edit("ODCLNAME")->setText(QStringLiteral("Abel \u20AC"));
    {
        BoxRecorder boxes;
        edit->control<QPushButton>("SPEICHERN")->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.find("QMSTAMM.DBF: "), std::string::npos) << boxes.boxes[0].text;
    }
    edit->control<QPushButton>("ABBRUCH")->click();
    // The same commit and unlock that the event list makes; they must find nothing changed to
    // write.
    ASSERT_TRUE(stored.COMMIT() && stored.UNLOCK());
    stored.CLOSE();
    EXPECT_EQ(rt::RTrim(eventField(made, "LVNAME")), "Lukasz");
    EXPECT_EQ(rt::RTrim(eventField(made, "LNAME")), "Dvorak EUR");
}

// A new event whose save the disk refuses at any one write in turn, the append's or the
// record's: the save says so and no event of the number stays in the table, as "Abbruch"
// promises; once the disk writes again, the next save makes the event once.
TEST_F(Stammtab, ANewEventRefusedAtAnyWriteLeavesNoEventBehind)
{
    // Round n refuses the n-th write to the table. The number grows until a save needs fewer
    // writes than that: it then goes through with no fault used, and the loop ends. The bound of
    // 40 stops a save that never succeeds.
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        ASSERT_LT(failing, 40) << "the save never went through";
        data::VASTAMM server(host->dataHost());
        auto dialog = dialogFor(server, false, true);
        fillValid(*dialog);
        BoxRecorder boxes;
        FaultPlan plan;
        plan.failWriteNumber("QMSTAMM.DBF", failing);
        bool saved = false;
        {
            rt::ScopedFaultInjector faults(plan);
            saved = dialog->SPEICHERNDATA();
        }
        if (saved) {
            EXPECT_FALSE(plan.failed());
            server.CLOSE();
            // All rounds share one table, so the count of one also shows that none of the refused
            // rounds left an event.
            EXPECT_EQ(recordCount(), 1);
            break;
        }
        ASSERT_TRUE(plan.failed());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("QMSTAMM.DBF"), std::string::npos) << boxes.boxes[0].text;
        dialog->ABBRUCH();
        // Committing after the cancel would bring a change still held by the server into the file,
        // so the count below is taken after it.
        EXPECT_TRUE(server.COMMIT() && server.UNLOCK());
        server.CLOSE();
        EXPECT_EQ(recordCount(), 0);
        EXPECT_FALSE(*events::eventNumberExists(host->dataHost(), "S000000042"));
    }
}

TEST_F(Stammtab, TheEventsDaysAreTypedFromTheKeyboard)
{
    data::VASTAMM server(host->dataHost());
    auto dialog = dialogFor(server, false, true);
    fillValid(*dialog);
    dialog->show();
    dialog->activateWindow();
    gui::processPendingEvents();
    BoxRecorder boxes;
    // Two ways of typing a day: with points, where 11.5.26 becomes 2026-05-11, and as eight
    // digits, where 12052026 becomes 2026-05-12. The tab at the end leaves the field, which is
    // when the day has to be accepted.
    for (const auto& [picker, typed] :
         {std::pair{"ODCBEGINN", "11.5.26\t"}, std::pair{"ODCENDE", "12052026\t"}}) {
        QDateEdit* field = dialog->page(1)->datePicker(picker);
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(test::focusComesTo(field));
        typeIntoFocus(typed);
        EXPECT_NE(QApplication::focusWidget(), field) << picker;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_TRUE(dialog->SPEICHERNDATA());
    server.CLOSE();
    EXPECT_EQ(eventField(1, "BEGINN"), "2026-05-11");
    EXPECT_EQ(eventField(1, "ENDE"), "2026-05-12");
}

TEST_F(Stammtab, ASaveWritesTheShownFieldsAndKeepsTheHiddenOnes)
{
    const std::string longName(80, 'R');
    // Several values here are ones the dialog does not offer: a name of 80 characters against a
    // typing limit of 60, trainer "a" in lower case, sex "X" and country "ZZ". The federation's
    // name is out of date, while its key is good. One field alone is edited, so whatever else
    // differs after the save was changed by the save itself.
    const std::uint32_t record = addEvent({{"VANUM", "S000000042"},
                                           {"VABEZ", "  Alt  "},
                                           {"BTRNUM", "12345"},
                                           {"LVBNUM", "2700000"},
                                           {"LVBNAME", "[27]-Alt"},
                                           {"BEGINN", "2026-05-11"},
                                           {"ENDE", "2026-05-12"},
                                           {"RNAME", longName},
                                           {"APID", "1234567"},
                                           {"ALAND", "D-"},
                                           {"LLID", "7654321"},
                                           {"LLAND", "A-"},
                                           {"WEB", "www.lehrgang.de"},
                                           {"TRAINER", "a"},
                                           {"ASEX", "X"},
                                           {"OLAND", "ZZ"}});
    data::VASTAMM server(host->dataHost());
    server.GOTO(record);
    ASSERT_TRUE(server.RLOCK());
    auto dialog = dialogFor(server, true, false);
    EXPECT_TRUE(dialog->control("READVORLAGE")->isHidden());
    EXPECT_EQ(dialog->page(1)->text("ODCVABEZ"), "Alt");
    EXPECT_EQ(dialog->page(3)->text("ODCRNAME"), longName);  // shown whole beyond the limit of 60
    // The stored "a" matches none of the buttons, so "Unbekannt" is shown. The save then writes
    // what is shown, a blank, unlike the sex and the country, whose odd values survive.
    EXPECT_TRUE(dialog->page(5)->radio("OCCTRAINER0")->isChecked());
    // A sex the box does not list, and a blank, show as they are stored.
    EXPECT_EQ(dialog->page(4)->combo("ODCSEX")->currentText(), QStringLiteral("X"));
    EXPECT_EQ(dialog->page(5)->combo("ODCSEX")->currentText(), QString());
    // A country code the list lacks shows as stored, and the federation of the stored key
    // shows as the federation list names it.
    EXPECT_EQ(dialog->page(1)->combo("ODCOLAND")->placeholderText(), QStringLiteral("ZZ"));
    EXPECT_EQ(rt::RTrim(dialog->page(1)->selectedText("ODCLVBOX")), "[27]-Hannover");

    dialog->page(1)->setText("ODCVABEZ", "Neu");
    BoxRecorder boxes;
    ASSERT_TRUE(dialog->SPEICHERNDATA());
    EXPECT_TRUE(server.COMMIT());
    EXPECT_TRUE(server.UNLOCK());
    server.CLOSE();
    EXPECT_EQ(rt::RTrim(eventField(record, "VABEZ")), "Neu");
    EXPECT_EQ(eventField(record, "RNAME"), longName);
    // The name follows from the key 2700000, so the save replaces "[27]-Alt" by the name in the
    // federation table.
    EXPECT_EQ(rt::RTrim(eventField(record, "LVBNAME")), "[27]-Hannover");  // as the box showed it
    EXPECT_EQ(eventField(record, "OLAND"), "ZZ ");
    EXPECT_EQ(eventField(record, "ENDE"), "2026-05-12");
    EXPECT_EQ(eventField(record, "TRAINER"), " ");
    // The codes and numbers here come back as they were stored, filled up to the width of their
    // fields where shorter.
    for (auto [field, value] : {std::pair{"ASEX", "X"}, std::pair{"LSEX", " "}, std::pair{"APID", "1234567"}, std::pair{"ALAND", "D- "},
                                std::pair{"LLID", "7654321"}, std::pair{"LLAND", "A- "}})
        EXPECT_EQ(eventField(record, field), value) << field;
    EXPECT_EQ(rt::RTrim(eventField(record, "WEB")), "www.lehrgang.de");
}

// The event's days as another program wrote them. A text that reads as a date (the program's
// own form, or its eight digits) shows that date and a blank one today; any other text is shown
// as stored, named once as the dialog opens, and saved unchanged, also by "Va-Ende wie
// Beginn"; a date typed over it replaces it.
TEST_F(Stammtab, AStoredDayItCannotShowIsNamedAndKeptUntilADateIsEntered)
{
    const std::string today = rt::today().toText();
    const auto named = [](const char* label, const char* text) {
        return std::string(label) + ": gespeichert ist \x84" + text +
               "\x93, kein Datum, das Velm lesen kann (Velm speichert ein Datum als JJJJ-MM-TT).";
    };
    // What is done between opening and saving: nothing, a click on the button that copies the
    // begin to the end, or a begin typed by hand.
    enum class Edit { None, EndLikeBegin, TypeBegin };
    struct Case {
        const char* begin;
        const char* end;
        Edit edit;
        std::string shownBegin;
        std::string shownEnd;
        std::vector<std::string> lines;  // the notice as the dialog opens
        const char* savedBegin;
        const char* savedEnd;
    };
    // "15.05.2027" looks the same in the field as a date that was read, but it is not in the
    // stored form, so it is named and kept. With EndLikeBegin the end takes over the begin's
    // stored text, not the date in the usual form: both are saved as 15.05.2027. With TypeBegin
    // the typed day replaces the text and is saved as 2027-05-14. A null pointer as the saved day
    // stands for today.
    const Case cases[] = {
        {"2027-05-15", "2027-05-16", Edit::None, "15.05.2027", "16.05.2027", {}, "2027-05-15", "2027-05-16"},
        {"20270515", "2027-05-16", Edit::None, "15.05.2027", "16.05.2027", {}, "2027-05-15", "2027-05-16"},
        {"", "", Edit::None, today, today, {}, nullptr, nullptr},
        {"15.05.2027", "16.05.2027", Edit::None, "15.05.2027", "16.05.2027",
         {named("VA-Beginn", "15.05.2027"), named("VA-Ende", "16.05.2027")}, "15.05.2027", "16.05.2027"},
        {"2027-05-15", "2027-5-16", Edit::None, "15.05.2027", "2027-5-16", {named("VA-Ende", "2027-5-16")},
         "2027-05-15", "2027-5-16"},
        {"15.05.2027", "2027-05-16", Edit::EndLikeBegin, "15.05.2027", "16.05.2027",
         {named("VA-Beginn", "15.05.2027")}, "15.05.2027", "15.05.2027"},
        {"15.05.2027", "2027-05-16", Edit::TypeBegin, "15.05.2027", "16.05.2027",
         {named("VA-Beginn", "15.05.2027")}, "2027-05-14", "2027-05-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " / " + c.end + " edit " + std::to_string(static_cast<int>(c.edit)));
        // Every case adds another event with the same number to the same table; they are told
        // apart by the record number.
        const std::uint32_t record = addEvent({{"VANUM", "S000000042"},
                                               {"BTRNUM", "12345"},
                                               {"LVBNUM", "2700000"},
                                               {"BEGINN", c.begin},
                                               {"ENDE", c.end}});
        data::VASTAMM server(host->dataHost());
        server.GOTO(record);
        ASSERT_TRUE(server.RLOCK());
        // Set up before the dialog, as the notice about unreadable days comes while SETUP() runs.
        BoxRecorder boxes;
        auto dialog = dialogFor(server, true, false);
        events::EventPage* first = dialog->page(1);
        EXPECT_EQ(gui::fromQt(first->datePicker("ODCBEGINN")->text()), c.shownBegin);
        EXPECT_EQ(gui::fromQt(first->datePicker("ODCENDE")->text()), c.shownEnd);
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text);
        // However many days are named, they come in one box: two lines make one text, none makes
        // no box.
        EXPECT_EQ(texts, c.lines.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{toolkit::keptDatesText(c.lines)});
        switch (c.edit) {
        case Edit::None: break;
        case Edit::EndLikeBegin:
            QTest::mouseClick(first->control("OCCSETVAENDE"), Qt::LeftButton);
            gui::processPendingEvents();
            EXPECT_EQ(gui::fromQt(first->datePicker("ODCENDE")->text()), "15.05.2027");
            break;
        case Edit::TypeBegin: typeIntoShownField(*dialog, *first->datePicker("ODCBEGINN"), "14.05.2027\t"); break;
        }
        boxes.boxes.clear();
        ASSERT_TRUE(dialog->SPEICHERNDATA()) << boxes.captionsAndTexts();
        EXPECT_TRUE(server.COMMIT());
        EXPECT_TRUE(server.UNLOCK());
        server.CLOSE();
        EXPECT_EQ(rt::RTrim(eventField(record, "BEGINN")), c.savedBegin ? c.savedBegin : data::DATUMZUTEXT(rt::today()));
        EXPECT_EQ(rt::RTrim(eventField(record, "ENDE")), c.savedEnd ? c.savedEnd : data::DATUMZUTEXT(rt::today()));
    }
}

TEST_F(Stammtab, AnUnlockedEventOffersNoSave)
{
    const std::uint32_t record = addEvent({{"VANUM", "S000000042"}});
    data::VASTAMM server(host->dataHost());
    server.GOTO(record);
    BoxRecorder boxes;
    // Neither locked nor new: the dialog tells this while it opens and hides the button, so there
    // is nothing to press that would be refused later.
    auto dialog = dialogFor(server, false, false);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, events::kNotLockedText);
    EXPECT_TRUE(dialog->control("SPEICHERN")->isHidden());
}

// An event open at two stations is the one station's that holds its lock: the other is told
// at the open, and its save, before or after the first one's, writes nothing over it; the
// first one's save stores its form whole.
TEST_F(Stammtab, AnEventOpenAtTwoStationsIsStoredWholeFromTheStationHoldingIt)
{
    const std::uint32_t record = addEvent({{"VANUM", "S000000042"}});
    // The second station tries once while the first still holds the lock and once after it was
    // given back. In the latter case the record is free, yet the save is refused, because the form
    // was filled without holding the lock and could be out of date.
    for (const bool secondSavesFirst : {true, false}) {
        SCOPED_TRACE(secondSavesFirst ? "second saves first" : "first saves first");
        // Makes the values of the two rounds differ, so that the second round cannot pass on what
        // the first one stored.
        const std::string tag = secondSavesFirst ? "1" : "2";
        data::VASTAMM atFirst(host->dataHost());
        atFirst.GOTO(record);
        ASSERT_TRUE(atFirst.RLOCK());
        auto first = dialogFor(atFirst, true, false);
        data::VASTAMM atSecond(host->dataHost());
        atSecond.GOTO(record);
        // Both servers run in one process, and the lock of the first still keeps the second out,
        // as it would between two stations.
        ASSERT_FALSE(atSecond.RLOCK());
        BoxRecorder boxes;
        auto second = dialogFor(atSecond, false, false);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        for (auto* dialog : {first.get(), second.get()})
            fillValid(*dialog);
        first->page(1)->setText("ODCVABEZ", "Erster " + tag);
        first->page(1)->setText("ODCBTRNUM", "1111" + tag);
        second->page(1)->setText("ODCVABEZ", "Zweiter " + tag);
        second->page(1)->setText("ODCBTRNUM", "2222" + tag);
        // The boxes are cleared first, as the notice from opening the dialog has the same text and
        // would be counted too.
        const auto saveSecond = [&] {
            boxes.boxes.clear();
            EXPECT_FALSE(second->SPEICHERNDATA());
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, events::kNotLockedText);
        };
        if (secondSavesFirst)
            saveSecond();
        EXPECT_TRUE(first->SPEICHERNDATA()) << boxes.captionsAndTexts();
        ASSERT_TRUE(atFirst.UNLOCK());
        if (!secondSavesFirst)
            saveSecond();
        data::VASTAMM stored(host->dataHost());
        stored.GOTO(record);
        EXPECT_EQ(rt::AllTrim(stored.VABEZ()), "Erster " + tag);
        EXPECT_EQ(rt::AllTrim(stored.BTRNUM()), "1111" + tag);
    }
}

TEST_F(Stammtab, TheFiftyFourTemplateKeysComeBackIntoTheirControls)
{
    data::VASTAMM server(host->dataHost());
    auto source = dialogFor(server, false, true);
    fillValid(*source);
    // Numbers the text controls in the order of templateKeys(). The second loop starts again from
    // zero and goes the same way, so a value that came back into the wrong control shows a wrong
    // number. The two blanks at the end are expected to be gone after the way through the file.
    int counter = 0;
    for (const events::TemplateKey& key : events::templateKeys()) {
        if (key.kind == events::FieldControl::Text)
            source->page(key.page)->setText(key.control, "Wert " + std::to_string(++counter) + "  ");
    }
    source->page(1)
        ->combo("ODCOLAND")
        ->setCurrentIndex(
            source->page(1)->combo("ODCOLAND")->findText(gui::toQt("\xD6sterreich"), Qt::MatchStartsWith));
    source->page(5)->combo("ODCSEX")->setCurrentIndex(source->page(5)->combo("ODCSEX")->findText("Herr"));
    source->page(5)->radio("OCCTRAINER0")->setChecked(true);
    {
        // VORLAGE() asks before it writes; the recorder answers in place of the user.
        BoxRecorder boxes;
        source->VORLAGE();
        EXPECT_EQ(boxes.boxes.front().text, events::kTemplateQuestion);
    }
    toolkit::FABINIFILEDUNAP file(ini().string());
    EXPECT_EQ(file.GETENTRIES("User-Page4"),
              (std::vector<std::string>{"AVName", "AName", "AStrasse", "APlz", "AOrt", "ATel1", "ATel2",
                                        "ATel3", "AFax1", "AEMail", "SEX", "AWeb"}));
    // "Unbekannt" is written as an empty value. The default "x" would come back if the key were
    // missing, so an empty text proves that it is there.
    EXPECT_EQ(file.GETSTRING("User-Page5", "LTrainer", "x"), "");

    data::VASTAMM second(host->dataHost());
    // Another number on purpose: a template must not carry the number of the event it was made
    // from, and the last check finds S000000043 still in place.
    auto target = dialogFor(second, false, true, "S000000043");
    target->READVORLAGE();
    counter = 0;
    for (const events::TemplateKey& key : events::templateKeys()) {
        if (key.kind == events::FieldControl::Text) {
            EXPECT_EQ(target->page(key.page)->text(key.control), "Wert " + std::to_string(++counter))
                << key.key;
        }
    }
    EXPECT_EQ(target->page(1)->text("ODCLVBNUM"), "2700000");
    EXPECT_EQ(rt::RTrim(target->page(1)->selectedText("ODCLVBOX")), "[27]-Hannover");
    EXPECT_EQ(rt::RTrim(target->page(1)->selectedText("ODCOLAND")), "\xD6sterreich");
    EXPECT_EQ(rt::RTrim(target->page(5)->selectedText("ODCSEX")), "Herr");
    EXPECT_TRUE(target->page(5)->radio("OCCTRAINER0")->isChecked());
    EXPECT_EQ(target->page(1)->text("ODCVANUM"), "S000000043");
}

TEST_F(Stammtab, ATemplateTheSettingsFileRefusesIsNamedNotLeftSilent)
{
    data::VASTAMM server(host->dataHost());
    auto source = dialogFor(server, false, true);
    fillValid(*source);
    FaultPlan refused;
    // The settings file is put in place by a rename, so refusing that is enough to keep the
    // template from being saved. The first box is the question, the second tells of the failure.
    refused.failEvery(rt::FileOp::Rename, "Velm.ini", EACCES);
    rt::ScopedFaultInjector faults(refused);
    BoxRecorder boxes;
    source->VORLAGE();
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[1].text, events::templateNotSavedText(ini().string()));
    EXPECT_EQ(boxes.boxes[1].icon, gui::MsgIcon::Stop);
}

TEST_F(Stammtab, WithoutATemplateTheKeysAreCreatedEmpty)
{
    data::VASTAMM server(host->dataHost());
    auto dialog = dialogFor(server, false, true);
    // Typed beforehand to show that reading a template which is not there empties the field
    // instead of leaving it. The country goes back to its default, and the federation to no choice
    // at all.
    dialog->page(1)->setText("ODCVABEZ", "getippt");
    dialog->READVORLAGE();
    EXPECT_EQ(dialog->page(1)->text("ODCVABEZ"), "");
    EXPECT_EQ(rt::RTrim(dialog->page(1)->selectedText("ODCOLAND")), "Deutschland");
    EXPECT_EQ(dialog->page(1)->combo("ODCLVBOX")->currentIndex(), -1);
    EXPECT_TRUE(dialog->page(5)->radio("OCCTRAINER0")->isChecked());
    toolkit::FABINIFILEDUNAP file(ini().string());
    // Reading created the keys as well: they are counted over the five sections of the file, which
    // a new event had not written before.
    std::size_t keys = 0;
    for (int page = 1; page <= 5; ++page)
        keys += file.GETENTRIES("User-Page" + std::to_string(page)).size();
    EXPECT_EQ(keys, 54u);
}

TEST_F(Stammtab, TypingStopsAtTheLimitButAStoredLongerValueStaysWhole)
{
    data::VASTAMM server(host->dataHost());
    auto dialog = dialogFor(server, false, true);
    QLineEdit* plz = dialog->page(1)->edit("ODCOPLZ");
    plz->setFocus();
    // Seventeen digits are typed and ten stay. Setting the text from the program is not held to
    // that limit, so the field can show fourteen, and a backspace then takes one of them away
    // rather than cutting the rest down to ten.
    for (const char c : std::string_view("12345678901234567"))
        pressKey(plz, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar::fromLatin1(c)));
    EXPECT_EQ(plz->text(), QStringLiteral("1234567890"));
    plz->setText(QString(14, u'9'));
    pressKey(plz, Qt::Key_Backspace);
    EXPECT_EQ(plz->text().size(), 13);
}

TEST_F(Stammtab, ATextLongerThanItsFieldIsRefusedWithAMessageAndNotCut)
{
    data::VASTAMM server(host->dataHost());
    auto dialog = dialogFor(server, false, true);
    fillValid(*dialog);
    dialog->show();
    // A template may hold more than the field stores.
    dialog->page(3)->setText("ODCRPLZ", "12345678901234567");
    BoxRecorder boxes;
    EXPECT_FALSE(dialog->SPEICHERNDATA());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, toolkit::tooLongForFieldText("12345678901234567", 10));
    EXPECT_EQ(recordCount(), 0);
    // The page with the long text is brought to the front with the text still whole, so the user
    // can shorten it.
    EXPECT_EQ(dialog->control<QTabWidget>("TABCONTROL1")->currentWidget(), dialog->page(3));
    EXPECT_EQ(dialog->page(3)->text("ODCRPLZ"), "12345678901234567");
    // Exactly ten characters, the width of the field, are accepted.
    dialog->page(3)->setText("ODCRPLZ", "1234567890");
    EXPECT_TRUE(dialog->SPEICHERNDATA());
}

TEST_F(Stammtab, EverySaveIsRefusedWithTheMessageWhileAnImpossibleBeginIsShown)
{
    const std::uint32_t record = addEvent({{"VANUM", "S000000042"},
                                           {"BTRNUM", "12345"},
                                           {"LVBNUM", "2700000"},
                                           {"BEGINN", "2027-05-15"},
                                           {"ENDE", "2027-05-16"}});
    data::VASTAMM server(host->dataHost());
    server.GOTO(record);
    ASSERT_TRUE(server.RLOCK());
    auto dialog = dialogFor(server, true, false);
    QDateEdit* begin = dialog->page(1)->datePicker("ODCBEGINN");
    // February has no 31st, so the field shows a text that is not a date while the record still
    // holds 2027-05-15.
    typeIntoShownField(*dialog, *begin, "31.02.2010");
    BoxRecorder boxes;
    // Three attempts in a row: each has to bring one further message and put the focus back into
    // the date field. A check made once and then taken as done would let the second click through.
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        QTest::mouseClick(dialog->control("SPEICHERN"), Qt::LeftButton);
        gui::processPendingEvents();
        ASSERT_EQ(boxes.boxes.size(), static_cast<std::size_t>(click));
        EXPECT_EQ(boxes.boxes.back().text, gui::kInvalidDateText);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(test::focusComesTo(begin));
    }
    // The page's own button acts on the begin date too, and is held back the same way.
    QTest::mouseClick(dialog->page(1)->control("OCCSETVAENDE"), Qt::LeftButton);
    gui::processPendingEvents();
    EXPECT_EQ(boxes.boxes.size(), 4u);
    // The end keeps its day, so the button did not copy an impossible begin.
    EXPECT_EQ(dialog->page(1)->datePicker("ODCENDE")->date(), QDate(2027, 5, 16));
    EXPECT_TRUE(server.UNLOCK());
    server.CLOSE();
    EXPECT_EQ(eventField(record, "BEGINN"), "2027-05-15");
}

// One attempt, one message: "Speichern" clicked or pressed with its Alt+letter while an
// impossible begin date is typed shows the date's message once, as Tab out of the field does.
// The box is shown for real, so that its own event loop runs as it does for the user.
TEST_F(Stammtab, OneSaveAttemptShowsTheDateMessageOnce)
{
    const std::uint32_t record = addEvent({{"VANUM", "S000000042"},
                                           {"BTRNUM", "12345"},
                                           {"LVBNUM", "2700000"},
                                           {"BEGINN", "2027-05-15"},
                                           {"ENDE", "2027-05-16"}});
    for (const Leaving way : {Leaving::Click, Leaving::Mnemonic}) {
        SCOPED_TRACE(leavingName(way));
        data::VASTAMM server(host->dataHost());
        server.GOTO(record);
        ASSERT_TRUE(server.RLOCK());
        auto dialog = dialogFor(server, true, false);
        typeIntoShownField(*dialog, *dialog->page(1)->datePicker("ODCBEGINN"), "31.02.2010");
        // These boxes are really shown, not just recorded: a box takes the focus away from the
        // field, which could make the field check itself a second time.
        test::ShownBoxes boxes;
        leaveDialog(*dialog, *dialog->control<QPushButton>("SPEICHERN"), way);
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(dialog->isVisible());
        test::typeIntoFocus("\t");
        gui::processPendingEvents();
        EXPECT_EQ(boxes.boxes.size(), 2u) << "Tab out of the field is an attempt of its own";
        // The dialog works on the server, so it goes before the record is unlocked and the server
        // closed.
        dialog.reset();
        EXPECT_TRUE(server.UNLOCK());
        server.CLOSE();
    }
    EXPECT_EQ(eventField(record, "BEGINN"), "2027-05-15");
}

// "Veranstaltung ändern" with an impossible begin date typed: "Abbruch" (clicked or by its
// Alt+letter), the close box and Escape leave the dialog at once, without the date's
// message, and store nothing.
TEST_F(Stammtab, AbbruchLeavesTheDialogWhileAnImpossibleBeginIsShown)
{
    const std::uint32_t record = addEvent({{"VANUM", "S000000042"},
                                           {"BTRNUM", "12345"},
                                           {"LVBNUM", "2700000"},
                                           {"BEGINN", "2027-05-15"},
                                           {"ENDE", "2027-05-16"}});
    for (const Leaving way : kEveryLeaving) {
        SCOPED_TRACE(leavingName(way));
        data::VASTAMM server(host->dataHost());
        server.GOTO(record);
        ASSERT_TRUE(server.RLOCK());
        auto dialog = dialogFor(server, true, false);
        BoxRecorder boxes;
        typeIntoShownField(*dialog, *dialog->page(1)->datePicker("ODCBEGINN"), "31.02.2010");
        // The button is passed for every way of leaving; those that close the window or press
        // Escape are expected to end the same, with result 0 and no box. The message about the
        // date would keep the user in a dialog whose entries are being thrown away.
        leaveDialog(*dialog, *dialog->control<QPushButton>("ABBRUCH"), way);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->dialogResult(), 0);
        EXPECT_TRUE(server.UNLOCK());
        server.CLOSE();
        EXPECT_EQ(eventField(record, "BEGINN"), "2027-05-15");
    }
}

TEST(FederationKey, ReadsItsLeadingDigits)
{
    EXPECT_EQ(events::federationKeyValue("2700000"), 2700000);
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 27x" gives 27. With no digit at all the value is 0, which the save treats like "---": no
    // federation chosen.
    EXPECT_EQ(events::federationKeyValue("  27x"), 27);
    EXPECT_EQ(events::federationKeyValue("---"), 0);
    EXPECT_EQ(events::federationKeyValue(""), 0);
}

// The event list opens an event for a change that another station holds (its own save, a
// backup that keeps every writer out of the events table): the dialog waits for it, then
// takes the change; held past the patience, the dialog shows the event without "Speichern"
// and nothing is stored.
TEST_F(Stammtab, AnEventHeldElsewhereAsItsDialogOpensIsWaitedForThenChangedOrShownOnly)
{
    const std::uint32_t record = addEvent({{"VANUM", "S000000041"},
                                           {"VABEZ", "Alt"},
                                           {"BTRNUM", "12345"},
                                           {"LVBNUM", "2700000"},
                                           {"LVBNAME", "[27]-Hannover"},
                                           {"BEGINN", "2026-05-11"},
                                           {"ENDE", "2026-05-12"}});
    // Four runs: a lock on the one record or on all writers of the table, each either given back
    // after a while or kept.
    for (const bool wholeTable : {false, true}) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(wholeTable ? "the whole table" : "the event") + (letGo ? ", let go" : ", kept"));
            BoxRecorder boxes;
            data::VASTAMM elsewhere(host->dataHost());
            ASSERT_TRUE(wholeTable ? elsewhere.lockOutWriters() : elsewhere.RLOCK(record));
            bool saveShown = false;
            // Registered before the dialog exists, since LOADVASTAMM() returns only when the
            // dialog has closed. The visible button decides whether a save is tried. "Falsch"
            // could be stored only if saving were offered although the lock was kept, and the
            // check of the name would then find it.
            whenModal([&](QWidget* modal) {
                auto* dialog = static_cast<events::STAMMTAB*>(modal);
                saveShown = !dialog->control("SPEICHERN")->isHidden();
                if (saveShown) {
                    dialog->page(1)->setText("ODCVABEZ", letGo ? "Neu" : "Falsch");
                    dialog->SPEICHERN();
                }
                // A save that went through has closed the dialog already; otherwise it is
                // cancelled here, or the call below would not return.
                if (dialog->isVisible())
                    dialog->ABBRUCH();
            });
            {
                // Gives the lock back after a second, or with no time set keeps it until the test
                // releases it itself. waited() then confirms that the opening met the lock at all.
                LockLetGo held([&elsewhere] { EXPECT_TRUE(elsewhere.UNLOCK()); },
                               letGo ? std::optional(std::chrono::milliseconds(1000)) : std::nullopt);
                (void)events::LOADVASTAMM(*host, record, false, nullptr, "S000000042");
                EXPECT_TRUE(held.waited());
            }
            EXPECT_EQ(saveShown, letGo);
            EXPECT_EQ(rt::RTrim(eventField(record, "VABEZ")), letGo ? "Neu" : "Alt");
            if (!letGo) {
                EXPECT_FALSE(boxes.boxes.empty());
                EXPECT_TRUE(elsewhere.UNLOCK());
            }
            // Puts the name back to "Alt", so that the next run starts from the same record and a
            // stored "Neu" is its own.
            data::VASTAMM reset(host->dataHost());
            ASSERT_TRUE(reset.GOTO(record) && reset.RLOCK());
            ASSERT_TRUE(reset.FIELDPUT("VABEZ", dbs::FieldValue(std::string("Alt"))) && reset.COMMIT() && reset.UNLOCK());
        }
    }
}

// The event list opens the dialog through LOADVASTAMM. When the disk refuses the event's
// writes at the save, the stop message names the table, the dialog stays open with what
// was typed, and once it is cancelled nothing counts as stored and the table's files are as
// they were: also when the disk writes again by the time of the cancel, so that no
// refused change reaches the file afterwards.
TEST_F(Stammtab, ASaveTheDiskRefusesFromTheEventListStoresNothing)
{
    const std::uint32_t existing = addEvent({{"VANUM", "S000000041"},
                                             {"VABEZ", "Alt"},
                                             {"BTRNUM", "12345"},
                                             {"LVBNUM", "2700000"},
                                             {"LVBNAME", "[27]-Hannover"},
                                             {"BEGINN", "2026-05-11"},
                                             {"ENDE", "2026-05-12"}});
    // The index is compared along with the table: an append taken back in the table alone would
    // still leave a key behind.
    const auto tableFiles = [this] {
        return std::pair{fileBytes(dataFolder() / "QMSTAMM.DBF"), fileBytes(dataFolder() / "QMSTAMM.CDX")};
    };
    struct Case {
        const char* what;
        std::uint32_t record;
        bool isNew;
        // Decides where the faults are placed: around the save alone, so that the cancel runs on a
        // working disk, or around the whole call of LOADVASTAMM(), so that the cancel has to
        // manage without writing.
        bool diskBackAtCancel;  // the writes fail during the save only
    };
    const std::vector<Case> cases{
        {"new event", 0, true, false},
        {"new event, disk back at the cancel", 0, true, true},
        {"changed event", existing, false, false},
        {"changed event, disk back at the cancel", existing, false, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto before = tableFiles();
        ASSERT_FALSE(before.first.empty());
        BoxRecorder boxes;
        bool refused = false;
        bool stillOpen = false;
        whenModal([&](QWidget* modal) {
            auto* dialog = static_cast<events::STAMMTAB*>(modal);
            if (testCase.isNew)
                fillValid(*dialog);
            else
                dialog->page(1)->setText("ODCVABEZ", "Neu");
            const auto save = [dialog] { dialog->SPEICHERN(); };
            if (testCase.diskBackAtCancel)
                refused = failingWrites("QMSTAMM.DBF", save);
            else
                save();
            stillOpen = dialog->isVisible();
            dialog->ABBRUCH();
        });
        // A start value that the call has to overwrite: nothing stored is reported as 0, and 99
        // left standing would mean that it never returned a result.
        std::uint32_t stored = 99;
        const auto load = [&] {
            stored = events::LOADVASTAMM(*host, testCase.record, testCase.isNew, nullptr, "S000000042");
        };
        if (testCase.diskBackAtCancel)
            load();
        else
            refused = failingWrites("QMSTAMM.DBF", load);
        EXPECT_TRUE(refused);
        EXPECT_EQ(stored, 0u);
        EXPECT_TRUE(stillOpen);
        ASSERT_FALSE(boxes.boxes.empty());
        // More than one box is allowed, as the cancel may run into the failing disk again, but
        // each has to be a stop message that names the table.
        for (const gui::MessageBoxRequest& box : boxes.boxes) {
            EXPECT_EQ(box.icon, gui::MsgIcon::Stop) << box.text;
            EXPECT_NE(box.text.find("QMSTAMM.DBF"), std::string::npos) << box.text;
        }
        // Compared inside EXPECT_TRUE, so a difference does not print both files into the test's
        // output.
        EXPECT_TRUE(tableFiles() == before);
        EXPECT_EQ(recordCount(), 1);
        EXPECT_EQ(rt::RTrim(eventField(existing, "VABEZ")), "Alt");
        EXPECT_FALSE(*events::eventNumberExists(host->dataHost(), "S000000042"));
    }
}

}  // namespace
}  // namespace velm::test
