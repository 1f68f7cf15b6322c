// The participant dialog driven in the result window's calling order: construct, exam
// number and badge type, SETUP, then the buttons' methods as the user presses them.

#include "persons/participant_dialog.h"

#include "data/prstamm.h"
#include "data/table_access.h"
#include "data/text_helpers.h"
#include "persons/club_archive.h"
#include "persons/date_picker.h"
#include "persons/participant_archive.h"
#include "persons_fixture.h"
#include "platform/gui/date_field.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/keyboard.h"
#include "platform/gui/leaving.h"
#include "platform/gui/text.h"
#include "support/child_process.h"
#include "support/fault_plan.h"
#include "support/lock_let_go.h"
#include "support/refused_open.h"
#include "support/focus_waits.h"
#include "toolkit/field_fit.h"
#include "toolkit/stored_dates.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace velm::test {
namespace {

using persons::VAREITER;

class ParticipantDialog : public PersonsTest {
protected:
    void SetUp() override
    {
        PersonsTest::SetUp();
        addCountries();
        // The exams the participants belong to: the dialog adds none to a missing exam.
        for (const char* exam : {"001", "002"})
            add<data::PRSTAMM>({{"VANUM", "S000000001"}, {"PRNUM", exam}, {"ID", "0000000042"}});
    }

    std::unique_ptr<VAREITER> open(std::uint32_t record = 0, const char* exam = "001")
    {
        auto dialog = std::make_unique<VAREITER>(nullptr, host);
        dialog->CPRNUMMER = exam;
        dialog->CID = "0000000042";
        dialog->SETUP(record);
        return dialog;
    }

    // A form that passes every check: names, postcode, place, an adult's birth date and the
    // tick for "no club".
    static void fillValid(VAREITER& dialog, const char* first = "Anna", const char* last = "M\xFCller")
    {
        dialog.setControlText("VNAME", first);
        dialog.setControlText("NNAME", last);
        dialog.setControlText("PLZ", "12345");
        dialog.setControlText("ORT", "Lindenhof");
        persons::setPickerDate(dialog.birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog.noClubBox()->setChecked(true);
    }

    // A stored participant of exam 001 with every field the form requires.
    std::uint32_t addStored()
    {
        return add<data::APR>({{"PRNUM", "001"},
                               {"VNAME", "Anna"},
                               {"NNAME", "Meier"},
                               {"PLZ", "1"},
                               {"ORT", "X"},
                               {"VEREIN", "Keine Vereinsmitgliedschaft"}});
    }

    // A stored participant of exam 001 with every field the form requires, living at `street`,
    // a member of the club `club` stored under `key`.
    std::uint32_t addMember(const char* first, const char* last, const char* street, const char* club,
                            const char* key)
    {
        return add<data::APR>({{"PRNUM", "001"},
                               {"VNAME", first},
                               {"NNAME", last},
                               {"PLZ", "12345"},
                               {"ORT", "Lindenhof"},
                               {"GEBURT", "1990-05-17"},
                               {"STRASSE", street},
                               {"VEREIN", club},
                               {"VNUMMER", key}});
    }

    // The dialog shown and active, as the keyboard finds it.
    static bool showActive(VAREITER& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        return static_cast<bool>(test::becomesActive(&dialog));
    }

    // Anna Berg in exam 001 with her archive person, open at station A with `typeAtA` typed there,
    // while another station saves `changedElsewhere` into her archive person (defined below,
    // beside her rows).
    struct BergAtA {
        std::uint32_t row = 0;
        std::uint32_t person = 0;
        std::unique_ptr<VAREITER> stationA;
    };
    BergAtA bergTypedWhileChangedElsewhere(const std::function<void(VAREITER&)>& typeAtA, const Fields& changedElsewhere);

    std::uint32_t saveNew(const char* first, const char* last, const char* exam = "001")
    {
        auto dialog = open(0, exam);
        fillValid(*dialog, first, last);
        dialog->SPEICHERN();
        return static_cast<std::uint32_t>(dialog->dialogResult());
    }
};

// The countries cannot be read: the dialog says so when it opens, and a save keeps the
// participant's stored country instead of putting the home country in its place.
TEST_F(ParticipantDialog, AStoredCountryIsKeptWhenTheCountriesCannotBeRead)
{
    const std::uint32_t record = add<data::APR>({{"PRNUM", "001"},
                                                 {"VNAME", "Anna"},
                                                 {"NNAME", "Meier"},
                                                 {"PLZ", "1"},
                                                 {"ORT", "X"},
                                                 {"LAND", "A"},
                                                 {"VEREIN", "Keine Vereinsmitgliedschaft"}});
    RefusedOpen unreadable("LAND.DBF", rt::FileOp::Open);
    rt::ScopedFaultInjector faults(unreadable);
    auto dialog = open(record);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text,
              data::tableUnreadableText(std::string("LAND.DBF: keine Berechtigung (Zugriff verweigert)") + "\r\n" + std::string(data::kTableRightsWayText),
                                        data::kChoiceStaysEmptyText));
    dialog->SPEICHERN();
    ASSERT_EQ(static_cast<std::uint32_t>(dialog->dialogResult()), record) << boxes.captionsAndTexts();
    EXPECT_EQ(rt::AllTrim(read<data::APR>(record, "LAND")), "A");
}

// The office enters the form by keyboard, Tab following the numbers of the form: the dialog
// opens on the first name, Tab leads to the surname below it, down the name column to the
// birth date, and on to the street, the country, the postcode and the place; a birth date
// typed on the way is stored, an impossible one is refused and keeps the focus.
TEST_F(ParticipantDialog, TheFormIsTypedByTabInTheOrderOfItsNumbers)
{
    auto dialog = open();
    ASSERT_TRUE(showActive(*dialog));
    ASSERT_TRUE(test::focusComesTo(dialog->control("VNAME")));
    const auto typeAndTab = [](const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        gui::processPendingEvents();
    };
    typeAndTab("Anna");
    EXPECT_TRUE(test::focusComesTo(dialog->control("NNAME")));
    for (const char* text : {"Meier", "", ""})
        typeAndTab(text);
    ASSERT_TRUE(test::focusComesTo(dialog->birthDate()));

    typeAndTab("31.02.2010");
    ASSERT_EQ(boxTexts(), std::vector<std::string>{gui::kInvalidDateText});
    EXPECT_TRUE(test::focusComesTo(dialog->birthDate()));
    typeAndTab("3.4.85");
    EXPECT_TRUE(test::focusComesTo(dialog->control("STRA")));
    for (const char* text : {"Hauptstr. 1", "", "12345", "Lindenhof"})
        typeAndTab(text);
    EXPECT_TRUE(test::focusComesTo(dialog->control("TELEFON1")));
    EXPECT_EQ(boxTexts().size(), 1u);
    dialog->noClubBox()->setChecked(true);
    dialog->SPEICHERN();
    const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
    ASSERT_GT(record, 0u) << boxes.captionsAndTexts();
    for (const auto& [field, value] : {std::pair<const char*, const char*>{"VNAME", "Anna"},
                                       {"NNAME", "Meier"},
                                       {"GEBURT", "1985-04-03"},
                                       {"STRASSE", "Hauptstr. 1"},
                                       {"PLZ", "12345"},
                                       {"ORT", "Lindenhof"},
                                       {"RPNR", ""}})
        EXPECT_EQ(rt::AllTrim(read<data::APR>(record, field)), value) << field;
}

// "Geb.Datum": Alt+Down and F4 open the calendar, and Escape closes the calendar alone; the
// dialog stays with what was typed, and a day chosen in the calendar is saved.
TEST_F(ParticipantDialog, TheBirthDateCalendarOpensByKeysAndEscapeClosesOnlyIt)
{
    auto dialog = open();
    fillValid(*dialog);
    ASSERT_TRUE(showActive(*dialog));
    QDateEdit* birth = dialog->birthDate();
    birth->setFocus(Qt::TabFocusReason);
    gui::processPendingEvents();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_F4, Qt::NoModifier}}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        gui::processPendingEvents();
        ASSERT_TRUE(birth->calendarWidget()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        gui::processPendingEvents();
        EXPECT_FALSE(birth->calendarWidget()->isVisible());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(test::focusComesTo(birth));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    gui::processPendingEvents();
    EXPECT_TRUE(dialog->isVisible());
    dialog->SPEICHERN();
    const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
    ASSERT_GT(record, 0u) << boxes.captionsAndTexts();
    EXPECT_EQ(read<data::APR>(record, "GEBURT"), "1990-05-16");
}

TEST_F(ParticipantDialog, EverySaveIsRefusedWithTheMessageWhileAnImpossibleBirthDateIsShown)
{
    auto dialog = open();
    fillValid(*dialog);
    dialog->show();
    dialog->activateWindow();
    gui::processPendingEvents();
    dialog->birthDate()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::focusComesInto(dialog->birthDate()));
    typeIntoFocus("31.02.2010");
    for (std::size_t click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        QTest::mouseClick(dialog->control("SPEICHERN"), Qt::LeftButton);
        gui::processPendingEvents();
        EXPECT_EQ(boxTexts(), std::vector<std::string>(click, gui::kInvalidDateText));
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(count<data::APR>(), 0u);
}

// "Abbruch" (clicked or by its Alt+letter), the close box and Escape leave the dialog at
// once while an impossible birth date is typed, without the date's message and storing
// nothing.
TEST_F(ParticipantDialog, AbbruchLeavesTheDialogWhileAnImpossibleBirthDateIsShown)
{
    for (const Leaving way : kEveryLeaving) {
        SCOPED_TRACE(leavingName(way));
        auto dialog = open();
        fillValid(*dialog);
        typeIntoShownField(*dialog, *dialog->birthDate(), "31.02.2010");
        leaveDialog(*dialog, *dialog->control<QPushButton>("ABBRUCH"), way);
        EXPECT_TRUE(boxTexts().empty());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->dialogResult(), 0);
    }
    EXPECT_EQ(count<data::APR>(), 0u);
}

// A refused birth date is selected with Ctrl+A and typed over as in any field: the keys
// bring no message back, and the date typed over it is taken as the field is left.
TEST_F(ParticipantDialog, ARefusedBirthDateIsSelectedWithCtrlAAndTypedOver)
{
    auto dialog = open();
    fillValid(*dialog);
    typeIntoShownField(*dialog, *dialog->birthDate(), "31.02.2010\t");
    ASSERT_EQ(boxTexts(), std::vector<std::string>{gui::kInvalidDateText});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    gui::processPendingEvents();
    EXPECT_EQ(boxTexts().size(), 1u);
    typeIntoFocus("3.4.85\t");
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_NE(QApplication::focusWidget(), dialog->birthDate()->findChild<QLineEdit*>());
    EXPECT_NE(QApplication::focusWidget(), dialog->birthDate());
    EXPECT_EQ(persons::pickerDate(dialog->birthDate()), *rt::Date::fromYmd(1985, 4, 3));
}

TEST_F(ParticipantDialog, ThePersonNumberTakesSevenCapitalsAndNoMore)
{
    auto dialog = open();
    auto* number = dialog->control<QLineEdit>("RPNR");
    for (const char c : std::string_view("ab12cd3ef")) {
        const QString text(QChar::fromLatin1(c));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        QApplication::sendEvent(number, &press);
    }
    EXPECT_EQ(number->text(), QStringLiteral("AB12CD3"));
}

// The phone edits take more typed characters than their fields store: a number too long
// for its field is refused with the message, keeps the focus, selected, and is not cut;
// shortened, it is saved whole.
TEST_F(ParticipantDialog, ATypedTextLongerThanItsFieldIsRefusedAndNotCut)
{
    auto dialog = open();
    fillValid(*dialog);
    dialog->show();
    dialog->activateWindow();
    gui::processPendingEvents();
    dialog->control("TELEFON1")->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::focusComesTo(dialog->control("TELEFON1")));
    const std::string typed = "0049123456789012345678";  // 22 characters, the field stores 20
    typeIntoFocus(typed);
    ASSERT_EQ(dialog->controlText("TELEFON1"), typed);
    dialog->control("VNAME")->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(dialog->control("SPEICHERN"), Qt::LeftButton);
    gui::processPendingEvents();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{toolkit::tooLongForFieldText(typed, 20)});
    EXPECT_EQ(dialog->dialogResult(), 0);
    EXPECT_TRUE(test::focusComesTo(dialog->control("TELEFON1")));
    EXPECT_EQ(dialog->controlText("TELEFON1"), typed);
    EXPECT_EQ(count<data::APR>(), 0u);
    // The refused text is selected, to be typed over; End and two Backspaces shorten it.
    EXPECT_EQ(dialog->control<QLineEdit>("TELEFON1")->selectedText(), QString::fromStdString(typed));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    for (int key = 0; key < 2; ++key)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    dialog->SPEICHERN();
    const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
    ASSERT_GT(record, 0u);
    EXPECT_EQ(read<data::APR>(record, "TELEFON"), "00491234567890123456");
}

TEST_F(ParticipantDialog, EachMissingFieldIsNamedAndNothingIsWritten)
{
    const std::pair<const char*, const char*> cases[] = {
        {"VNAME", "Der Vorname fehlt !"},
        {"NNAME", "Der Nachname fehlt !"},
        {"PLZ", "Die Postleitzahl fehlt !"},
        {"ORT", "Der Ort fehlt !"},
    };
    for (const auto& [field, message] : cases) {
        SCOPED_TRACE(field);
        boxes.boxes.clear();
        auto dialog = open();
        fillValid(*dialog);
        dialog->setControlText(field, "   ");
        dialog->SPEICHERN();
        ASSERT_EQ(boxTexts(), std::vector<std::string>{message});
        EXPECT_EQ(dialog->dialogResult(), 0);
    }
    EXPECT_EQ(count<data::APR>(), 0u);
}

TEST_F(ParticipantDialog, AYoungAgeIsAskedAboutWithTheAgeInTheCaption)
{
    const int thisYear = rt::today().year();
    const std::tuple<int, const char*, gui::MsgAnswer, bool> cases[] = {
        {thisYear, "Teilnehmeralter:0", gui::MsgAnswer::No, false},
        {thisYear + 1, "Teilnehmeralter:-1", gui::MsgAnswer::No, false},
        {thisYear - 3, "Teilnehmeralter:3", gui::MsgAnswer::Yes, true},
    };
    for (const auto& [year, caption, answer, passes] : cases) {
        SCOPED_TRACE(caption);
        BoxRecorder asked([answer](const gui::MessageBoxRequest&) { return answer; });
        auto dialog = open();
        fillValid(*dialog);
        persons::setPickerDate(dialog->birthDate(), *rt::Date::fromYmd(year, 1, 1));
        EXPECT_EQ(dialog->DATAOK(), passes);
        ASSERT_EQ(asked.boxes.size(), 1u);
        EXPECT_EQ(asked.boxes[0].caption, caption);
        EXPECT_EQ(asked.boxes[0].buttons, gui::MsgButtons::YesNo);
    }
    // A new participant starts on today's date, so the question comes unless a date is set.
    BoxRecorder asked([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
    auto dialog = open();
    EXPECT_EQ(persons::pickerDate(dialog->birthDate()), rt::today());
}

TEST_F(ParticipantDialog, ThePlaceholderClubIsRefusedAndTheTickStoresTheNoClubPair)
{
    auto dialog = open();
    fillValid(*dialog);
    dialog->noClubBox()->setChecked(false);
    EXPECT_EQ(dialog->clubBox()->currentIndex(), 0);
    dialog->SPEICHERN();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Wenn der Teilnehmer keinem Verein angeh\xF6rt w\xE4hlen Sie "
                                       "bitte 'keine Vereinsmitgliedschaft' als Verein aus."});
    EXPECT_EQ(dialog->dialogResult(), 0);

    dialog->noClubBox()->click();  // ticks, and empties the club box's selection
    dialog->SPEICHERN();
    const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
    ASSERT_GT(record, 0u);
    EXPECT_EQ(read<data::APR>(record, "VEREIN"), "Keine Vereinsmitgliedschaft");
    EXPECT_EQ(read<data::APR>(record, "VNUMMER"), "990001009");

    // The next opening lists the pair, and choosing it ticks the box.
    auto next = open();
    const int index = persons::findChoiceValue(next->clubBox(), "990001009");
    ASSERT_GE(index, 0);
    EXPECT_EQ(next->clubBox()->itemText(index), "Keine Vereinsmitgliedschaft");
    next->clubBox()->setCurrentIndex(index);
    emit next->clubBox()->activated(index);
    EXPECT_TRUE(next->noClubBox()->isChecked());
}

// The club and the tick "Keine Vereinsmitgliedschaft" never show together, and the save
// stores what shows: a club chosen (in the box or with "Verein") takes the tick away, the tick
// puts the club aside, and taking the tick back brings that club back (a stray double click
// keeps it) or, without one, leaves the form asking for a club, which the save then refuses.
TEST_F(ParticipantDialog, TheClubAndTheNoClubTickNeverShowTogetherAndTheSaveStoresWhatShows)
{
    add<data::APR>({{"PRNUM", "002"}, {"NNAME", "Vorhanden"}, {"VEREIN", "PSV Amt"}, {"VNUMMER", "123451002"}});
    const std::uint32_t archived = add<data::VE>({{"VNAME", "RFV Neu"}, {"VSCHL", "123451888"}});
    const auto tick = [](VAREITER& dialog) { dialog.noClubBox()->click(); };
    const auto chooseInBox = [](VAREITER& dialog) {
        const int index = persons::findChoiceValue(dialog.clubBox(), "123451002");
        ASSERT_GE(index, 0);
        dialog.clubBox()->setCurrentIndex(index);
        emit dialog.clubBox()->activated(index);
    };
    const auto chooseInArchive = [archived](VAREITER& dialog) {
        whenModal([archived](QWidget* modal) {
            auto* clubs = qobject_cast<persons::ARCHIVVEREIN*>(modal);
            ASSERT_NE(clubs, nullptr);
            ASSERT_TRUE(clubs->ODB->GOTO(archived));
            clubs->AUSWAHL();
        });
        dialog.VEREIN();
    };
    using Step = std::function<void(VAREITER&)>;
    const std::string noClub(persons::kNoClubName);
    const std::string refused = "Wenn der Teilnehmer keinem Verein angeh\xF6rt w\xE4hlen Sie bitte 'keine "
                                "Vereinsmitgliedschaft' als Verein aus.";
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool ticked;             // the tick afterwards
        std::string shownClub;   // what the club box shows afterwards ("" for nothing)
        std::string club, key;   // stored; an empty club: refused, nothing stored
    };
    const Case cases[] = {
        {"tick, then a club from the archive", {tick, chooseInArchive}, false, "RFV Neu", "RFV Neu", "123451888"},
        {"tick, then a club in the box", {tick, chooseInBox}, false, "PSV Amt", "PSV Amt", "123451002"},
        {"a club in the box, then the tick", {chooseInBox, tick}, true, "", noClub, "990001009"},
        {"tick and untick without a club", {tick, tick}, false, std::string(persons::kClubPlaceholderText), "", ""},
        {"a club in the box, then a double click on the tick", {chooseInBox, tick, tick}, false, "PSV Amt",
         "PSV Amt", "123451002"},
        {"a club from the archive, then a double click on the tick", {chooseInArchive, tick, tick}, false,
         "RFV Neu", "RFV Neu", "123451888"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        auto dialog = open();
        fillValid(*dialog, "Paul", "Probe");
        dialog->noClubBox()->setChecked(false);  // the form as a new participant opens: no tick
        for (const Step& step : c.steps)
            step(*dialog);
        EXPECT_EQ(dialog->noClubBox()->isChecked(), c.ticked);
        const std::string shown = gui::fromQt(dialog->clubBox()->currentText());
        EXPECT_TRUE(shown == c.shownClub || (c.shownClub.empty() && shown == noClub)) << shown;
        const std::uint32_t before = count<data::APR>();
        dialog->SPEICHERN();
        if (c.club.empty()) {
            EXPECT_EQ(boxTexts(), std::vector<std::string>{refused});
            EXPECT_EQ(dialog->dialogResult(), 0);
            EXPECT_EQ(count<data::APR>(), before);
            continue;
        }
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
        ASSERT_GT(record, 0u);
        EXPECT_EQ(read<data::APR>(record, "VEREIN"), c.club);
        EXPECT_EQ(read<data::APR>(record, "VNUMMER"), c.key);
    }
}

// A club is chosen in its box by typing its name, blanks and all; Alt+S then saves, also
// when the user has opened the box's list meanwhile.
TEST_F(ParticipantDialog, AClubNameTypedWithBlanksIsChosenAndAltSSaves)
{
    for (const auto& [club, key] : {std::pair{"PSV Wedel", "123451001"}, std::pair{"PSV Amt", "123451002"},
                                    std::pair{"RFV Wiesbaden", "123451003"}})
        add<data::APR>({{"PRNUM", "002"}, {"NNAME", "Vorhanden"}, {"VEREIN", club}, {"VNUMMER", key}});
    for (const bool listOpen : {false, true}) {
        SCOPED_TRACE(listOpen ? "with the list open" : "with the list closed");
        auto dialog = open();
        fillValid(*dialog, "Paul", listOpen ? "Offen" : "Zu");
        dialog->noClubBox()->setChecked(false);
        ASSERT_TRUE(showActive(*dialog));
        QComboBox* clubs = dialog->clubBox();
        clubs->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(clubs, QStringLiteral("PSV W"));
        EXPECT_FALSE(clubs->view()->isVisible()) << "a blank opened the list";
        if (listOpen) {
            QTest::keyClick(clubs, Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(clubs->view()->isVisible());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); })) << boxes.captionsAndTexts();
        EXPECT_FALSE(clubs->view()->isVisible());
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
        ASSERT_GT(record, 0u);
        EXPECT_EQ(read<data::APR>(record, "VEREIN"), "PSV Wedel");
        EXPECT_EQ(read<data::APR>(record, "VNUMMER"), "123451001");
    }
}

// The club list opened with F4 and walked with the arrow keys: Alt+S takes the highlighted
// club, as Windows closes such a list with its highlighted item chosen, and saves with it.
TEST_F(ParticipantDialog, AltSTakesTheClubHighlightedInTheOpenList)
{
    for (const auto& [club, key] :
         {std::pair{"PSV Amt", "123451002"}, std::pair{"PSV Weilheim e.V.", "123451001"},
          std::pair{"RFV Wiesbaden", "123451003"}})
        add<data::APR>({{"PRNUM", "002"}, {"NNAME", "Vorhanden"}, {"VEREIN", club}, {"VNUMMER", key}});
    auto dialog = open();
    fillValid(*dialog);
    dialog->noClubBox()->setChecked(false);
    ASSERT_TRUE(showActive(*dialog));
    QComboBox* clubs = dialog->clubBox();
    clubs->setFocus(Qt::TabFocusReason);
    QTest::keyClick(clubs, Qt::Key_F4);
    ASSERT_TRUE(clubs->view()->isVisible());
    // The open list has the keyboard (a window of its own takes it, as on the screen).
    QTest::keyClick(clubs->view(), Qt::Key_Down);
    QTest::keyClick(clubs->view(), Qt::Key_Down);
    ASSERT_EQ(clubs->view()->currentIndex().data().toString(), QStringLiteral("PSV Weilheim e.V."));
    ASSERT_EQ(clubs->currentIndex(), 0);  // the placeholder: only the list's highlight has moved
    QTest::keyClick(clubs->view(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); })) << boxes.captionsAndTexts();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
    ASSERT_GT(record, 0u);
    EXPECT_EQ(read<data::APR>(record, "VEREIN"), "PSV Weilheim e.V.");
    EXPECT_EQ(read<data::APR>(record, "VNUMMER"), "123451001");
}

// A club taken from the club archive is saved by its key, also when the exam's earlier
// participants list that key under an older name or list the name under another key.
TEST_F(ParticipantDialog, AClubFromTheClubArchiveIsSavedByItsKey)
{
    add<data::APR>({{"PRNUM", "002"}, {"NNAME", "Vorhanden"}, {"VEREIN", "RV Muster"}, {"VNUMMER", "123456789"}});
    add<data::APR>({{"PRNUM", "002"}, {"NNAME", "Anders"}, {"VEREIN", "PSV Amt"}, {"VNUMMER", "123451002"}});
    struct Case {
        const char* name;
        const char* key;
        const char* shown;  // a namesake of another key in the list: each shows its key
    };
    for (const auto& [name, key, shown] :
         {Case{"Reitverein Muster e.V.", "123456789", "Reitverein Muster e.V."},
          Case{"PSV Amt", "123451777", "PSV Amt (123451777)"}, Case{"RFV Neu", "123451888", "RFV Neu"}}) {
        SCOPED_TRACE(name);
        auto dialog = open();
        fillValid(*dialog, "Paul", key);
        dialog->noClubBox()->setChecked(false);
        dialog->takeClub({std::string(name) + "   "}, key);
        EXPECT_EQ(gui::fromQt(dialog->clubBox()->currentText()), shown);
        dialog->SPEICHERN();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
        ASSERT_GT(record, 0u);
        EXPECT_EQ(read<data::APR>(record, "VEREIN"), name);
        EXPECT_EQ(read<data::APR>(record, "VNUMMER"), key);
    }
}

// Enter in a field only moves on to the next one: the dialog has no default button, so Enter
// saves nothing until it is typed on "Speichern" itself.
TEST_F(ParticipantDialog, EnterMovesFromFieldToFieldAndPressesOnlyTheFocusedButton)
{
    auto dialog = open();
    ASSERT_TRUE(showActive(*dialog));
    ASSERT_TRUE(test::focusComesTo(dialog->control("VNAME")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    gui::processPendingEvents();
    EXPECT_TRUE(test::focusComesTo(dialog->control("NNAME")));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});

    fillValid(*dialog);
    dialog->control("SPEICHERN")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_GT(dialog->dialogResult(), 0);
}

// A save refused by Alt+S leaves the focus on the field the message is about, not on
// "Speichern": the user corrects it there at once.
TEST_F(ParticipantDialog, ARefusedSaveLeavesTheFocusOnTheFieldItNames)
{
    const std::pair<const char*, std::function<void(VAREITER&)>> cases[] = {
        {"VNAME", [](VAREITER& dialog) { dialog.setControlText("VNAME", ""); }},
        {"ORT", [](VAREITER& dialog) { dialog.setControlText("ORT", " "); }},
        {"RPNR", [](VAREITER& dialog) { dialog.setControlText("RPNR", "1234"); }},
        {"VEREINNAME", [](VAREITER& dialog) { dialog.noClubBox()->setChecked(false); }},
    };
    for (const auto& [field, spoil] : cases) {
        SCOPED_TRACE(field);
        boxes.boxes.clear();
        auto dialog = open();
        fillValid(*dialog);
        spoil(*dialog);
        ASSERT_TRUE(showActive(*dialog));
        dialog->control("SPEICHERN")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog.get(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }));
        EXPECT_EQ(boxes.boxes.size(), 1u);
        gui::processPendingEvents();
        ASSERT_TRUE(dialog->isVisible());
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_TRUE(test::focusComesTo(dialog->control(field)))
            << QApplication::focusWidget()->objectName().toStdString();
        dialog->ABBRUCH();
    }
}

TEST_F(ParticipantDialog, PersonNumbersMustHaveSevenCharactersAndBeFreeInTheExam)
{
    add<data::APR>({{"PRNUM", "001"}, {"RPNR", "0001234"}, {"NNAME", "Halter"}, {"VNAME", "Hans"}});
    add<data::APR>({{"PRNUM", "002"}, {"RPNR", "0007777"}});
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"1234",
         "Die TeilnehmerPK muss 7-Stellen haben - Erg\xE4nzen sie ggf mit f\xFChrenden Nullen - z.B 1234 "
         "-> 0001234",
         ""},
        {"0001234",
         "Diese RP-Nummer ist bereits in dieser Pr\xFC"
         "fung vergeben",
         "Halter,Hans"},
        {"0007777", "", ""},
        {"", "", ""},
    };
    for (const auto& [number, message, caption] : cases) {
        SCOPED_TRACE(number);
        boxes.boxes.clear();
        auto dialog = open();
        fillValid(*dialog);
        dialog->setControlText("RPNR", number);
        dialog->SPEICHERN();
        if (*message) {
            ASSERT_EQ(boxTexts(), std::vector<std::string>{message});
            if (*caption) {
                EXPECT_EQ(boxes.boxes[0].caption, caption);
            }
            EXPECT_EQ(dialog->dialogResult(), 0);
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_GT(dialog->dialogResult(), 0);
        }
    }
}

// A refused person number is selected when the refusal is gone, as a refused grade is: the
// correction typed next takes its place, also in a field full at seven characters, and the
// number stored is the one typed last. A number typed with a letter, which the refusal's example
// rules out, is refused; one the participant's row holds already is kept as it is stored.
TEST_F(ParticipantDialog, ARefusedPersonNumberIsSelectedAndTheTypedCorrectionTakesItsPlace)
{
    add<data::APR>({{"PRNUM", "001"}, {"RPNR", "0001235"}, {"NNAME", "Halter"}, {"VNAME", "Hans"}});
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"12A4",
         "Die TeilnehmerPK muss 7-Stellen haben - Erg\xE4nzen sie ggf mit f\xFChrenden Nullen - z.B 1234 -> 0001234",
         "0001234"},
        {"0001235", "Diese RP-Nummer ist bereits in dieser Pr\xFC" "fung vergeben", "0001236"},
        {"12A4000",
         "Die TeilnehmerPK besteht aus 7 Ziffern - Erg\xE4nzen sie ggf mit f\xFChrenden Nullen - z.B 1234 -> 0001234",
         "0001237"},
    };
    for (const auto& [typed, refusal, correction] : cases) {
        SCOPED_TRACE(typed);
        boxes.boxes.clear();
        auto dialog = open();
        fillValid(*dialog);
        ASSERT_TRUE(showActive(*dialog));
        auto* number = dialog->control<QLineEdit>("RPNR");
        dialog->setControlText("RPNR", typed);
        dialog->SPEICHERN();
        ASSERT_EQ(boxTexts(), std::vector<std::string>{refusal});
        EXPECT_EQ(dialog->dialogResult(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == number; }));
        EXPECT_EQ(number->selectedText(), number->text()) << "the refused number is selected";
        QTest::keyClicks(number, QString::fromLatin1(correction));
        EXPECT_EQ(number->text(), QString::fromLatin1(correction));
        dialog->SPEICHERN();
        ASSERT_GT(dialog->dialogResult(), 0) << boxes.captionsAndTexts();
        EXPECT_EQ(read<data::APR>(static_cast<std::uint32_t>(dialog->dialogResult()), "RPNR"), correction);
    }
    // A number with a letter another program stored stays as it is when the participant is saved.
    const auto stored = add<data::APR>({{"PRNUM", "001"}, {"RPNR", "V000001"}, {"VNAME", "Vera"}, {"NNAME", "Voss"},
                                        {"PLZ", "1"}, {"ORT", "X"}, {"VEREIN", "Keine Vereinsmitgliedschaft"}});
    boxes.boxes.clear();
    auto dialog = open(stored);
    dialog->setControlText("ORT", "Y");
    dialog->SPEICHERN();
    EXPECT_EQ(dialog->dialogResult(), static_cast<int>(stored)) << boxes.captionsAndTexts();
    EXPECT_EQ(read<data::APR>(stored, "RPNR"), "V000001");
    EXPECT_EQ(read<data::APR>(stored, "ORT"), "Y");
}

TEST_F(ParticipantDialog, EditingKeepsTheParticipantsOwnPersonNumberAndGrades)
{
    const auto record = add<data::APR>({{"PRNUM", "001"},
                                        {"RPNR", "0001234"},
                                        {"VNAME", "Anna"},
                                        {"NNAME", "Meier"},
                                        {"PLZ", "1"},
                                        {"ORT", "X"},
                                        {"FELD1", "7.5"},
                                        {"STARTNUM", "012"},
                                        {"TID", "2026010100000000001"},
                                        {"VEREIN", "Keine Vereinsmitgliedschaft"},
                                        {"VNUMMER", "990001009"}});
    auto dialog = open(record);
    EXPECT_TRUE(dialog->noClubBox()->isChecked());
    dialog->SPEICHERN();
    EXPECT_TRUE(boxes.boxes.empty()) << boxTexts().front();
    EXPECT_EQ(dialog->dialogResult(), static_cast<int>(record));
    EXPECT_EQ(read<data::APR>(record, "FELD1"), "7.5");
    EXPECT_EQ(read<data::APR>(record, "STARTNUM"), "012");
    EXPECT_EQ(read<data::APR>(record, "TID"), "2026010100000000001");
}

TEST_F(ParticipantDialog, ATypedNewParticipantGetsAnIdentifierAndAnArchiveRecord)
{
    const auto record = saveNew("Anna", "M\xFCller");
    ASSERT_GT(record, 0u);
    const std::string tid = read<data::APR>(record, "TID");
    EXPECT_EQ(tid.size(), 19u);
    EXPECT_EQ(read<data::APR>(record, "VANUM"), "S000000001");
    EXPECT_EQ(read<data::APR>(record, "PRNUM"), "001");
    EXPECT_EQ(read<data::APR>(record, "ID"), "0000000042");
    EXPECT_EQ(read<data::APR>(record, "SEX"), "W");
    EXPECT_EQ(read<data::APR>(record, "LAND"), "D");
    EXPECT_EQ(read<data::APR>(record, "GEBURT"), "1990-05-17");
    ASSERT_EQ(count<data::TARCHIV>(), 1u);
    EXPECT_EQ(read<data::TARCHIV>(1, "ID"), tid);
    EXPECT_EQ(read<data::TARCHIV>(1, "SUCHNAME"), "MUELLERANNA");
    EXPECT_EQ(read<data::TARCHIV>(1, "ORT"), "Lindenhof");
}

// An archive that can only be read (444) or not at all (000) is named with its reason once,
// when the dialog opens; the participant is saved into the exam all the same, and the save
// says nothing more about the archive.
TEST_F(ParticipantDialog, AnArchiveThatTakesNoWritesIsNamedOnceWhenTheDialogOpens)
{
    for (const rt::FileOp refusedOp : {rt::FileOp::OpenForWrite, rt::FileOp::Open}) {
        SCOPED_TRACE(refusedOp == rt::FileOp::Open ? "unreadable" : "read-only");
        boxes.boxes.clear();
        std::uint32_t record = 0;
        {
            RefusedOpen refused("QMARCHIV.DBF", refusedOp);
            rt::ScopedFaultInjector faults(refused);
            auto dialog = open();
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_NE(boxes.boxes[0].text.find("Teilnehmerarchiv"), std::string::npos) << boxes.boxes[0].text;
            EXPECT_NE(boxes.boxes[0].text.find("QMARCHIV.DBF"), std::string::npos) << boxes.boxes[0].text;
            EXPECT_NE(boxes.boxes[0].text.find("keine Berechtigung"), std::string::npos) << boxes.boxes[0].text;
            fillValid(*dialog);
            dialog->SPEICHERN();
            record = static_cast<std::uint32_t>(dialog->dialogResult());
            EXPECT_EQ(boxes.boxes.size(), 1u) << "the save adds no second message";
        }
        ASSERT_GT(record, 0u);
        EXPECT_EQ(read<data::APR>(record, "NNAME"), "M\xFCller");
        EXPECT_EQ(count<data::TARCHIV>(), 0u);
    }
}

// An archive that can only be read still hands over the person chosen in it ("Archiv" and
// "Auswahl"): the form takes the person, and the save links the participant to it.
TEST_F(ParticipantDialog, APersonChosenFromAnArchiveThatCanOnlyBeReadFillsTheForm)
{
    add<data::TARCHIV>({{"ID", "2025010100000000007"},
                        {"VNAME", "Berta"},
                        {"NNAME", "Sch\xF6n"},
                        {"PLZ", "5"},
                        {"ORT", "Alt"},
                        {"GEBURT", "1980-02-03"},
                        {"SEX", "W"},
                        {"VEREIN", "Keine Vereinsmitgliedschaft"}});
    RefusedOpen readOnly("QMARCHIV.DBF", rt::FileOp::OpenForWrite);
    rt::ScopedFaultInjector faults(readOnly);
    auto dialog = open();
    bool chosen = false;
    whenModal([&chosen](QWidget* modal) {
        auto* archive = qobject_cast<persons::AARCHIV*>(modal);
        ASSERT_NE(archive, nullptr);
        chosen = archive->ODB && !archive->ODB->eof();
        archive->AUSWAHL();
    });
    dialog->ARCHIV();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(dialog->CTID, "2025010100000000007");
    EXPECT_EQ(dialog->controlText("NNAME"), "Sch\xF6n");
    EXPECT_EQ(dialog->controlText("ORT"), "Alt");
    EXPECT_EQ(persons::selectedValue(dialog->sexBox()), "W");
    dialog->SPEICHERN();
    const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
    ASSERT_GT(record, 0u) << boxes.captionsAndTexts();
    EXPECT_EQ(read<data::APR>(record, "TID"), "2025010100000000007");
    EXPECT_EQ(read<data::APR>(record, "NNAME"), "Sch\xF6n");
}

TEST_F(ParticipantDialog, AnArchivePersonTwiceInOneExamIsRefusedAndInAnotherUpdatesTheArchive)
{
    const auto person = add<data::TARCHIV>({{"ID", "2025010100000000007"},
                                            {"VNAME", "Berta"},
                                            {"NNAME", "Sch\xF6n"},
                                            {"PLZ", "5"},
                                            {"ORT", "Alt"},
                                            {"GEBURT", "1980-02-03"},
                                            {"LAND", "A"},
                                            {"SEX", "M"},
                                            {"VEREIN", "RV Lindenhof"},
                                            {"VNUMMER", "123451001"}});
    auto first = open();
    first->READARCHIV({person, {}});
    EXPECT_EQ(first->CTID, "2025010100000000007");
    EXPECT_EQ(first->controlText("NNAME"), "Sch\xF6n");
    EXPECT_EQ(persons::selectedValue(first->clubBox()), "123451001");
    EXPECT_EQ(persons::selectedValue(first->sexBox()), "M");
    EXPECT_EQ(persons::selectedValue(first->countryBox()), "A   ");  // the list keeps the code's width
    first->SPEICHERN();
    ASSERT_GT(first->dialogResult(), 0);

    auto again = open();
    again->READARCHIV({person, {}});
    again->SPEICHERN();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Der Teilnehmer ist bereits in dieser Pr\xFC"
                                                   "fung erfasst"});
    EXPECT_EQ(again->dialogResult(), 0);

    auto other = open(0, "002");
    other->READARCHIV({person, {}});
    other->setControlText("ORT", "Neu");
    other->SPEICHERN();
    ASSERT_GT(other->dialogResult(), 0);
    EXPECT_EQ(count<data::TARCHIV>(), 1u);
    EXPECT_EQ(read<data::TARCHIV>(person, "ORT"), "Neu");
    EXPECT_EQ(read<data::TARCHIV>(person, "ID"), "2025010100000000007");
    EXPECT_EQ(read<data::APR>(static_cast<std::uint32_t>(other->dialogResult()), "TID"),
              "2025010100000000007");
}

// A participant another station holds for a moment as his dialog opens: the dialog waits for
// him and then takes him for the change.
TEST_F(ParticipantDialog, AParticipantHeldElsewhereForAMomentIsWaitedForAndTakenForTheChange)
{
    const auto record = addStored();
    data::APR elsewhere(host);
    elsewhere.GOTO(record);
    ASSERT_TRUE(elsewhere.RLOCK());
    std::unique_ptr<persons::VAREITER> dialog;
    {
        LockLetGo held([&elsewhere] { EXPECT_TRUE(elsewhere.UNLOCK()); }, std::chrono::milliseconds(1000));
        dialog = open(record);
        EXPECT_TRUE(held.waited());
    }
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_FALSE(dialog->LBESETZT);
    EXPECT_FALSE(dialog->control("SPEICHERN")->isHidden());
    EXPECT_FALSE(elsewhere.RLOCK()) << "the dialog holds the participant for its save";
}

TEST_F(ParticipantDialog, ARecordLockedElsewhereShowsItsMessageAndSavesNothing)
{
    const auto record = addStored();
    data::APR elsewhere(host);
    elsewhere.GOTO(record);
    ASSERT_TRUE(elsewhere.RLOCK());
    auto dialog = open(record);
    // Named as the result window names a participant another station holds, with the way on.
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Der Datensatz ist in Bearbeitung. Sie k\xF6nnen Ver\xE4nderungen "
                                       "nicht speichern\r\n" +
                                       heldRecordLine("S000000001APR.DBF", "Teilnehmer Anna Meier") +
                                       "\r\nDas Formular zeigt den Teilnehmer nur an: Schlie\xDF" "en Sie es mit "
                                       "\x84" "Abbruch\x93 und \xF6" "ffnen Sie ihn erneut, sobald die andere "
                                       "Station ihn gespeichert oder geschlossen hat."});
    EXPECT_TRUE(dialog->LBESETZT);
    EXPECT_TRUE(dialog->control("SPEICHERN")->isHidden());
    EXPECT_EQ(dialog->controlText("VNAME"), "Anna");
    // What cannot be saved cannot be typed: the fields show the participant read-only, the
    // choices and the buttons that fill fields in take nothing; "Abbruch" ends the dialog.
    for (const char* edit : {"VNAME", "NNAME", "PLZ", "ORT", "RPNR", "PFERD"})
        EXPECT_TRUE(qobject_cast<QLineEdit*>(dialog->control(edit))->isReadOnly()) << edit;
    EXPECT_TRUE(qobject_cast<QAbstractSpinBox*>(dialog->control("GEBURTSTAG"))->isReadOnly());
    for (const char* choice : {"LAND", "SEX", "VEREINNAME", "KEINVEREIN", "ARCHIV", "VEREIN"})
        EXPECT_FALSE(dialog->control(choice)->isEnabled()) << choice;
    EXPECT_TRUE(dialog->control("ABBRUCH")->isEnabled());
    QTest::keyClicks(dialog->control("VNAME"), "x");
    EXPECT_EQ(dialog->controlText("VNAME"), "Anna");
    dialog->setControlText("VNAME", "Berta");
    dialog->SPEICHERN();
    EXPECT_EQ(dialog->dialogResult(), 0);
    EXPECT_TRUE(elsewhere.UNLOCK());
    EXPECT_EQ(read<data::APR>(record, "VNAME"), "Anna");
}

// Editing a participant only reads the exams table (is the exam still there?): one the
// system lets read but not write serves, and the edit is saved into the results table.
TEST_F(ParticipantDialog, AnEditIsSavedWhileTheExamsTableCanOnlyBeRead)
{
    const auto record = addStored();
    RefusedOpen readOnly("APRSTAMM.DBF", rt::FileOp::OpenForWrite);
    rt::ScopedFaultInjector faults(readOnly);
    // As the result window opens it: with the exam's record, which the window has read.
    auto dialog = std::make_unique<VAREITER>(nullptr, host);
    dialog->CPRNUMMER = "001";
    dialog->CID = "0000000042";
    dialog->examRecord = 1;
    dialog->SETUP(record);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    EXPECT_FALSE(dialog->control("SPEICHERN")->isHidden());
    dialog->setControlText("VNAME", "Berta");
    dialog->SPEICHERN();
    EXPECT_EQ(dialog->dialogResult(), static_cast<int>(record)) << boxes.captionsAndTexts();
    EXPECT_EQ(read<data::APR>(record, "VNAME"), "Berta");

    // A new person number is given only while the exam is held, which a table that can only
    // be read does not allow: the save is refused at once, naming the table and why, and
    // nothing is stored.
    dialog = std::make_unique<VAREITER>(nullptr, host);
    dialog->CPRNUMMER = "001";
    dialog->CID = "0000000042";
    dialog->examRecord = 1;
    dialog->SETUP(record);
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    dialog->noClubBox()->setChecked(true);
    dialog->setControlText("RPNR", "0004711");
    const auto start = std::chrono::steady_clock::now();
    dialog->SPEICHERN();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(dialog->dialogResult(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_NE(boxes.boxes[0].text.find("APRSTAMM.DBF"), std::string::npos) << boxes.captionsAndTexts();
    EXPECT_EQ(read<data::APR>(record, "RPNR"), "");
}

// The number of records the header of a table file counts (what other stations see).
std::uint32_t countedRecords(const std::filesystem::path& table)
{
    std::ifstream file(table, std::ios::binary);
    unsigned char bytes[8] = {};
    file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return bytes[4] | bytes[5] << 8 | bytes[6] << 16 | std::uint32_t(bytes[7]) << 24;
}

// A station killed while it adds participants, at the moment the results table first
// counts a new record: that record already carries the participant, so no nameless
// participant is left for the other stations or the next start.
TEST_F(ParticipantDialog, AStationKilledWhileAddingLeavesNoNamelessParticipant)
{
    const std::filesystem::path results = dataFolder() / "S000000001APR.DBF";
    ASSERT_TRUE(data::APR(host).isOpen());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::uint32_t before = countedRecords(results);
        const pid_t station = spawn([&] {
            for (int added = 0;; ++added) {
                auto dialog = open();
                fillValid(*dialog, "Anna", ("Reiter" + std::to_string(added)).c_str());
                dialog->SPEICHERN();
                if (dialog->dialogResult() <= 0)
                    return 1;
            }
        });
        const auto start = std::chrono::steady_clock::now();
        while (countedRecords(results) == before &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            ;  // watched as closely as possible: the kill follows the first count at once
        ::kill(station, SIGKILL);
        EXPECT_EQ(waitFor(station), 128 + SIGKILL);
        ASSERT_GT(countedRecords(results), before) << "the station added nobody";
    }
    data::APR stored(host);
    ASSERT_TRUE(stored.isOpen());
    std::uint32_t seen = 0;
    for (stored.GOTOP(); !stored.eof(); stored.SKIP(), ++seen) {
        EXPECT_FALSE(rt::AllTrim(stored.NNAME()).empty()) << "record " << stored.RECNO();
        EXPECT_EQ(rt::AllTrim(stored.TID()).size(), 19u) << "record " << stored.RECNO();
    }
    EXPECT_GE(seen, 3u);
}

// A save the disk refuses: the reason naming the table is shown, no success follows, and the
// participant stays as stored, also when the dialog is left after the disk writes again.
TEST_F(ParticipantDialog, ASaveTheDiskRefusesLeavesTheParticipantAsStored)
{
    const auto record = addStored();
    {
        auto dialog = open(record);
        dialog->setControlText("VNAME", "Berta");
        EXPECT_TRUE(failingWrites("APR.DBF", [&] { dialog->SPEICHERN(); }));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("APR.DBF"), std::string::npos) << boxes.boxes[0].text;
        EXPECT_EQ(dialog->dialogResult(), 0);
        dialog->ABBRUCH();
    }
    EXPECT_EQ(read<data::APR>(record, "VNAME"), "Anna");
    EXPECT_EQ(count<data::TARCHIV>(), 0u);
}

// A save the disk refuses keeps the participant's record locked while the refusal is shown and
// after it, as while the form was open: another station cannot take him and change him (his
// horse, say) in between, so the mended save writes over nothing it has not seen.
TEST_F(ParticipantDialog, ARefusedSaveKeepsTheParticipantLockedUntilTheMendedSave)
{
    const auto record = addStored();
    const auto otherStationTakes = [&] {
        data::APR other(host);
        if (!other.GOTO(record) || !other.RLOCK())
            return false;
        EXPECT_TRUE(other.UNLOCK());
        return true;
    };
    auto dialog = open(record);
    dialog->setControlText("VNAME", "Berta");
    std::optional<bool> takenWhileShown;
    {
        BoxRecorder refusal([&](const gui::MessageBoxRequest&) {
            takenWhileShown = otherStationTakes();
            return gui::MsgAnswer::Ok;
        });
        EXPECT_TRUE(failingWrites("APR.DBF", [&] { dialog->SPEICHERN(); }));
        ASSERT_EQ(refusal.boxes.size(), 1u);
    }
    EXPECT_EQ(takenWhileShown, false);
    EXPECT_FALSE(otherStationTakes());
    EXPECT_EQ(read<data::APR>(record, "VNAME"), "Anna");
    dialog->SPEICHERN();
    EXPECT_EQ(dialog->dialogResult(), static_cast<int>(record));
    EXPECT_EQ(read<data::APR>(record, "VNAME"), "Berta");
    EXPECT_TRUE(otherStationTakes());
}

// Anna Berg, whom the archive holds as her rows in exams 001 and 002 do.
constexpr const char* kBergId = "2025010100000000007";
const Fields kBerg{{"TID", kBergId},          {"VNAME", "Anna"},          {"NNAME", "Berg"},
                   {"STRASSE", "Alter Weg 1"}, {"PLZ", "12345"},          {"ORT", "Muenster"},
                   {"GEBURT", "1990-05-17"},   {"LAND", "D"},             {"SEX", "W"},
                   {"VEREIN", "Keine Vereinsmitgliedschaft"},            {"VNUMMER", "990001009"}};

Fields bergIn(const char* exam)
{
    Fields row = kBerg;
    row["PRNUM"] = exam;
    return row;
}

Fields bergInArchive()
{
    Fields row = kBerg;
    row.erase("TID");
    row["ID"] = kBergId;
    return row;
}

// The archive's row of a person, by identifier: field -> value.
std::string archived(data::TARCHIV& archive, const char* field)
{
    return rt::RTrim(dbs::asText(archive.FIELDGET(std::string_view(field))));
}

// Deletes Anna Berg's participants and archive person, so that a next round adds them anew.
void deleteBergRows(const data::DataHost& host, std::initializer_list<std::uint32_t> participants,
                    std::uint32_t person)
{
    for (const std::uint32_t record : participants) {
        data::APR rows(host);
        rows.GOTO(record);
        ASSERT_TRUE(rows.RLOCK() && rows.DELETE() && rows.UNLOCK());
    }
    data::TARCHIV gone(host);
    gone.GOTO(person);
    ASSERT_TRUE(gone.RLOCK() && gone.DELETE() && gone.UNLOCK());
}

// Anna Berg open at two stations, in exam 001 and in exam 002: the second save meets the
// archive as the first left it, and is told so and asked before it writes. "Nein" stores its
// form whole (the address as typed there, never one made of both saves' parts); "Ja" shows
// the archive's values in the fields A left as they were, keeps the street A typed, and stores
// nothing until the next "Speichern".
TEST_F(ParticipantDialog, AnArchivePersonSavedMeanwhileIsShownAndAskedAboutAtTheSave)
{
    for (const gui::MsgAnswer answer : {gui::MsgAnswer::No, gui::MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == gui::MsgAnswer::No ? "Nein" : "Ja");
        const auto atA = add<data::APR>(bergIn("001"));
        const auto atB = add<data::APR>(bergIn("002"));
        const auto person = add<data::TARCHIV>(bergInArchive());
        auto stationA = open(atA, "001");
        auto stationB = open(atB, "002");
        ASSERT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();

        stationB->setControlText("STRA", "B-Weg 2");
        stationB->setControlText("ORT", "Neustadt");
        stationB->SPEICHERN();
        ASSERT_EQ(stationB->dialogResult(), static_cast<int>(atB)) << boxes.captionsAndTexts();

        stationA->setControlText("STRA", "A-Weg 3");
        {
            BoxRecorder asked([answer](const gui::MessageBoxRequest&) { return answer; });
            stationA->SPEICHERN();
            ASSERT_EQ(asked.boxes.size(), 1u) << asked.captionsAndTexts();
            // The street as typed here, the place as the form shows it.
            for (const char* part : {"B-Weg 2", "Neustadt", "A-Weg 3", "Muenster"})
                EXPECT_NE(asked.boxes[0].text.find(part), std::string::npos) << part << " in " << asked.boxes[0].text;
        }
        data::TARCHIV archive(host);
        archive.GOTO(person);
        if (answer == gui::MsgAnswer::No) {
            ASSERT_EQ(stationA->dialogResult(), static_cast<int>(atA));
            EXPECT_EQ(archived(archive, "STRASSE"), "A-Weg 3");
            EXPECT_EQ(archived(archive, "PLZ"), "12345");
            EXPECT_EQ(archived(archive, "ORT"), "Muenster");
            EXPECT_EQ(read<data::APR>(atA, "ORT"), "Muenster");
        } else {
            // The place the other station changed comes into the form; the street typed here stays.
            EXPECT_EQ(stationA->dialogResult(), 0);
            EXPECT_EQ(stationA->controlText("STRA"), "A-Weg 3");
            EXPECT_EQ(stationA->controlText("ORT"), "Neustadt");
            EXPECT_EQ(read<data::APR>(atA, "STRASSE"), "Alter Weg 1");
            EXPECT_EQ(archived(archive, "STRASSE"), "B-Weg 2");
            EXPECT_EQ(archived(archive, "ORT"), "Neustadt");
            // Saved again, the form's values go in without a further question.
            archive.CLOSE();
            stationA->setControlText("PLZ", "54321");
            BoxRecorder again;
            stationA->SPEICHERN();
            EXPECT_TRUE(again.boxes.empty()) << again.captionsAndTexts();
            ASSERT_EQ(stationA->dialogResult(), static_cast<int>(atA));
            data::TARCHIV after(host);
            after.GOTO(person);
            EXPECT_EQ(archived(after, "STRASSE"), "A-Weg 3");
            EXPECT_EQ(archived(after, "PLZ"), "54321");
            EXPECT_EQ(archived(after, "ORT"), "Neustadt");
        }
        boxes.boxes.clear();
        stationA.reset();
        stationB.reset();
        // The next round finds the person anew.
        ASSERT_NO_FATAL_FAILURE(deleteBergRows(host, {atA, atB}, person));
    }
}

// A save holds its participant's club while it writes, and no longer: a box it shows (the
// question about an archive person changed since, the note that the archive person is held
// elsewhere) holds no row, so that another station saving a rider of the same club meanwhile
// gets the club's row (nothing false is said there). The save goes on as answered.
TEST_F(ParticipantDialog, NoBoxOfASaveHoldsTheClubAnotherStationsSaveNeeds)
{
    const std::uint32_t club =
        add<data::VE>({{"VNAME", "RV Test"}, {"VSCHL", "123456789"}, {"VSUCHNAME", "RV TEST"}});
    const auto otherStationTakesTheClub = [&] {
        data::VE clubs(host);
        const bool taken = clubs.GOTO(club) && clubs.RLOCK();
        return taken && clubs.UNLOCK();
    };
    const auto inClub = [](const char* exam) {
        Fields row = bergIn(exam);
        row["VEREIN"] = "RV Test";
        row["VNUMMER"] = "123456789";
        return row;
    };
    enum class Box { ArchiveChanged, ArchiveHeld };
    for (const Box shown : {Box::ArchiveChanged, Box::ArchiveHeld}) {
        SCOPED_TRACE(shown == Box::ArchiveChanged ? "archive changed" : "archive held");
        const auto atA = add<data::APR>(inClub("001"));
        const auto atB = add<data::APR>(inClub("002"));
        Fields archived = bergInArchive();
        archived["VEREIN"] = "RV Test";
        archived["VNUMMER"] = "123456789";
        const auto person = add<data::TARCHIV>(archived);
        auto stationA = open(atA, "001");
        std::optional<data::TARCHIV> heldPerson;
        if (shown == Box::ArchiveChanged) {
            auto stationB = open(atB, "002");
            stationB->setControlText("STRA", "B-Weg 2");
            stationB->SPEICHERN();
            ASSERT_EQ(stationB->dialogResult(), static_cast<int>(atB)) << boxes.captionsAndTexts();
        } else {
            heldPerson.emplace(host);
            ASSERT_TRUE(heldPerson->GOTO(person) && heldPerson->RLOCK());
        }
        stationA->setControlText("STRA", "A-Weg 3");
        std::vector<bool> clubTakenWhileShown;
        {
            BoxRecorder shownBoxes([&](const gui::MessageBoxRequest&) {
                clubTakenWhileShown.push_back(otherStationTakesTheClub());
                return gui::MsgAnswer::No;
            });
            stationA->SPEICHERN();
            ASSERT_EQ(shownBoxes.boxes.size(), 1u) << shownBoxes.captionsAndTexts();
        }
        EXPECT_EQ(clubTakenWhileShown, std::vector<bool>{true});
        EXPECT_EQ(stationA->dialogResult(), static_cast<int>(atA)) << boxes.captionsAndTexts();
        EXPECT_EQ(read<data::APR>(atA, "STRASSE"), "A-Weg 3");
        EXPECT_EQ(read<data::APR>(atA, "VNUMMER"), "123456789");
        if (heldPerson) {
            EXPECT_TRUE(heldPerson->UNLOCK());
        }
        heldPerson.reset();
        boxes.boxes.clear();
        stationA.reset();
        // The next round finds the person anew.
        ASSERT_NO_FATAL_FAILURE(deleteBergRows(host, {atA, atB}, person));
    }
}

// Anna Berg open at two stations, both saving in either order: in one exam the row is the
// station's that opened it first (the other is told at the open and stores nothing, before
// or after); in two exams the second save is told and asked, and the archive holds one
// station's address whole ("Nein": the second's form; "Ja": the first's save), never a mix.
TEST_F(ParticipantDialog, AParticipantEditedAtTwoStationsKeepsOneStationsValuesWhole)
{
    struct Address {
        std::string street, postcode, town;
        bool operator==(const Address&) const = default;
    };
    const Address typedAtFirst{"A-Weg 3", "12345", "Muenster"};  // the street alone changed
    const Address typedAtSecond{"Alter Weg 1", "54321", "Neustadt"};  // postcode and town changed
    const auto type = [](VAREITER& form, const Address& address) {
        form.setControlText("STRA", address.street);
        form.setControlText("PLZ", address.postcode);
        form.setControlText("ORT", address.town);
    };
    const auto clear = [this](std::initializer_list<std::uint32_t> rows, std::uint32_t person) {
        for (const std::uint32_t record : rows) {
            data::APR stored(host);
            stored.GOTO(record);
            ASSERT_TRUE(stored.RLOCK() && stored.DELETE() && stored.UNLOCK());
        }
        data::TARCHIV gone(host);
        gone.GOTO(person);
        ASSERT_TRUE(gone.RLOCK() && gone.DELETE() && gone.UNLOCK());
    };
    for (const bool secondSavesFirst : {false, true}) {
        // One exam: the row is held by the station that opened it first.
        {
            SCOPED_TRACE(std::string("one exam, ") + (secondSavesFirst ? "second saves first" : "first saves first"));
            const auto row = add<data::APR>(bergIn("001"));
            const auto person = add<data::TARCHIV>(bergInArchive());
            auto first = open(row, "001");
            boxes.boxes.clear();
            auto second = open(row, "001");
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            EXPECT_TRUE(second->control("SPEICHERN")->isHidden());
            type(*first, typedAtFirst);
            type(*second, typedAtSecond);
            if (secondSavesFirst)
                second->SPEICHERN();
            first->SPEICHERN();
            EXPECT_EQ(first->dialogResult(), static_cast<int>(row)) << boxes.captionsAndTexts();
            if (!secondSavesFirst)
                second->SPEICHERN();
            EXPECT_EQ(second->dialogResult(), 0);
            EXPECT_EQ((Address{read<data::APR>(row, "STRASSE"), read<data::APR>(row, "PLZ"), read<data::APR>(row, "ORT")}),
                      typedAtFirst);
            data::TARCHIV archive(host);
            archive.GOTO(person);
            EXPECT_EQ((Address{archived(archive, "STRASSE"), archived(archive, "PLZ"), archived(archive, "ORT")}),
                      typedAtFirst);
            archive.CLOSE();
            first.reset();
            second.reset();
            clear({row}, person);
        }
        // Two exams: the archive person is compared at each save.
        for (const gui::MsgAnswer answer : {gui::MsgAnswer::No, gui::MsgAnswer::Yes}) {
            SCOPED_TRACE(std::string("two exams, ") + (secondSavesFirst ? "second saves first, " : "first saves first, ") +
                         (answer == gui::MsgAnswer::No ? "Nein" : "Ja"));
            const auto rowA = add<data::APR>(bergIn("001"));
            const auto rowB = add<data::APR>(bergIn("002"));
            const auto person = add<data::TARCHIV>(bergInArchive());
            boxes.boxes.clear();
            auto stationA = open(rowA, "001");
            auto stationB = open(rowB, "002");
            ASSERT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
            type(*stationA, typedAtFirst);
            type(*stationB, typedAtSecond);
            VAREITER& savesFirst = secondSavesFirst ? *stationB : *stationA;
            VAREITER& savesLast = secondSavesFirst ? *stationA : *stationB;
            const Address& firstValues = secondSavesFirst ? typedAtSecond : typedAtFirst;
            const Address& lastValues = secondSavesFirst ? typedAtFirst : typedAtSecond;
            savesFirst.SPEICHERN();
            EXPECT_NE(savesFirst.dialogResult(), 0) << boxes.captionsAndTexts();
            {
                BoxRecorder asked([answer](const gui::MessageBoxRequest&) { return answer; });
                savesLast.SPEICHERN();
                EXPECT_EQ(asked.boxes.size(), 1u) << asked.captionsAndTexts();
            }
            data::TARCHIV archive(host);
            archive.GOTO(person);
            EXPECT_EQ((Address{archived(archive, "STRASSE"), archived(archive, "PLZ"), archived(archive, "ORT")}),
                      answer == gui::MsgAnswer::No ? lastValues : firstValues);
            archive.CLOSE();
            boxes.boxes.clear();
            stationA.reset();
            stationB.reset();
            clear({rowA, rowB}, person);
        }
    }
}

// The results table as another program wrote it, in Windows-1252: it keeps a "\x80" the
// archive (code page 850) cannot. The archive's refusal of a field leaves the participant and
// the archive person as they were, and the box names the field, the table and the cause.
TEST_F(ParticipantDialog, AFieldTheArchiveRefusesStoresNeitherTheParticipantNorTheArchivePerson)
{
    const auto stored = add<data::APR>(bergIn("001"));
    const auto person = add<data::TARCHIV>(bergInArchive());
    {
        std::fstream table(dataFolder() / "S000000001APR.DBF", std::ios::in | std::ios::out | std::ios::binary);
        table.seekp(29);
        table.put('\x03');
    }
    struct Case {
        const char* what;
        std::uint32_t record;
        const char* exam;
    };
    for (const Case& c : {Case{"edited", stored, "001"}, Case{"new, from the archive", 0, "002"}}) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        const std::uint32_t rowsBefore = count<data::APR>();
        auto dialog = open(c.record, c.exam);
        if (c.record == 0)
            dialog->READARCHIV({person, {}});
        dialog->setControlText("STRA", "Neuer Weg 5");
        dialog->setControlText("ORT", "Telgte \x80");
        dialog->SPEICHERN();
        EXPECT_EQ(dialog->dialogResult(), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        for (const char* part : {"ORT", "QMARCHIV.DBF", "Telgte", "nichts gespeichert"})
            EXPECT_NE(boxes.boxes[0].text.find(part), std::string::npos) << part << " in " << boxes.boxes[0].text;
        EXPECT_EQ(boxes.boxes[0].text.find("Unbekannter Fehler"), std::string::npos) << boxes.boxes[0].text;
        dialog->ABBRUCH();
        dialog.reset();
        EXPECT_EQ(count<data::APR>(), rowsBefore);
        EXPECT_EQ(read<data::APR>(stored, "ORT"), "Muenster");
        EXPECT_EQ(read<data::APR>(stored, "STRASSE"), "Alter Weg 1");
        EXPECT_EQ(count<data::TARCHIV>(), 1u);
        EXPECT_EQ(read<data::TARCHIV>(person, "ORT"), "Muenster");
        EXPECT_EQ(read<data::TARCHIV>(person, "STRASSE"), "Alter Weg 1");
    }
}

// A country left blank in the form (the participant's row holds none) is never put over the
// country the archive holds for the person, also when the address goes into the archive.
TEST_F(ParticipantDialog, ABlankCountryKeepsTheCountryTheArchiveHolds)
{
    Fields row = bergIn("001");
    row["LAND"] = "";
    const auto record = add<data::APR>(row);
    Fields inArchive = bergInArchive();
    inArchive["LAND"] = "A";
    const auto person = add<data::TARCHIV>(inArchive);
    BoxRecorder thisExam([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
    auto dialog = open(record);
    ASSERT_EQ(thisExam.boxes.size(), 1u) << thisExam.captionsAndTexts();  // asked which values count
    dialog->setControlText("STRA", "Neuer Weg 5");
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), static_cast<int>(record)) << thisExam.captionsAndTexts();
    EXPECT_EQ(thisExam.boxes.size(), 1u) << thisExam.captionsAndTexts();
    EXPECT_EQ(read<data::TARCHIV>(person, "STRASSE"), "Neuer Weg 5");
    EXPECT_EQ(read<data::TARCHIV>(person, "LAND"), "A");
}

TEST_F(ParticipantDialog, ACountryCodeNarrowerThanItsListValueSurvivesEditAndSave)
{
    const auto record = add<data::APR>({{"PRNUM", "001"},
                                        {"VNAME", "Anna"},
                                        {"NNAME", "Meier"},
                                        {"PLZ", "1"},
                                        {"ORT", "X"},
                                        {"LAND", "A"},
                                        {"SEX", "M"},
                                        {"TID", "2026010100000000001"},
                                        {"VEREIN", "Keine Vereinsmitgliedschaft"},
                                        {"VNUMMER", "990001009"}});
    auto dialog = open(record);
    EXPECT_EQ(gui::fromQt(dialog->countryBox()->currentText()), "\xD6sterreich");
    EXPECT_EQ(persons::selectedValue(dialog->sexBox()), "M");
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), static_cast<int>(record));
    EXPECT_EQ(read<data::APR>(record, "LAND"), "A");
    EXPECT_EQ(read<data::APR>(record, "SEX"), "M");
}

// An edit keeps what the user did not change. The club box lists each club key once, under the
// first name met in the event; after the "Verein" button stored a newer name under a key in use,
// each participant is opened on its own club by the key and saved with its own name. A country
// the countries table lacks, a blank one, a blank and an unknown sex are shown as stored and kept.
TEST_F(ParticipantDialog, AnEditOfThePostcodeKeepsClubCountryAndSexAsStored)
{
    add<data::APR>({{"PRNUM", "002"}, {"NNAME", "Erster"}, {"VEREIN", "RV Muster"}, {"VNUMMER", "123456789"}});
    struct Case {
        const char* what;
        const char* club;
        const char* key;
        const char* country;
        const char* sex;
    };
    const Case cases[] = {
        {"the club's newer name under a key in use", "Reitverein Muster e.V.", "123456789", "D", "M"},
        {"the club's first name", "RV Muster", "123456789", "A", "W"},
        {"a country the table lacks and no sex", "Reitverein Muster e.V.", "123456789", "XY", ""},
        {"no country and an unknown sex", "RV Muster", "123456789", "", "X"},
    };
    int person = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = "2026010100000000" + std::to_string(++person);
        const auto record = add<data::APR>({{"PRNUM", "001"},
                                            {"TID", id},
                                            {"VNAME", "Anna"},
                                            {"NNAME", "Meier"},
                                            {"PLZ", "12345"},
                                            {"ORT", "Lindenhof"},
                                            {"GEBURT", "1990-05-17"},
                                            {"VEREIN", c.club},
                                            {"VNUMMER", c.key},
                                            {"LAND", c.country},
                                            {"SEX", c.sex}});
        auto dialog = open(record);
        EXPECT_EQ(gui::fromQt(dialog->clubBox()->currentText()), c.club);
        const std::string sexShown = c.sex == std::string("M") ? "Herr" : c.sex == std::string("W") ? "Dame" : c.sex;
        EXPECT_EQ(gui::fromQt(dialog->sexBox()->currentText()), sexShown);
        dialog->setControlText("PLZ", "54321");
        dialog->SPEICHERN();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        ASSERT_EQ(dialog->dialogResult(), static_cast<int>(record));
        EXPECT_EQ(read<data::APR>(record, "PLZ"), "54321");
        data::TARCHIV archive(host);
        archive.SETORDER(3);
        ASSERT_TRUE(archive.SEEK(dbs::FieldValue(id)));
        for (const auto& [field, value] : {std::pair{"VEREIN", c.club}, std::pair{"VNUMMER", c.key},
                                           std::pair{"LAND", c.country}, std::pair{"SEX", c.sex}}) {
            EXPECT_EQ(read<data::APR>(record, field), value) << field;
            EXPECT_EQ(rt::RTrim(dbs::asText(archive.FIELDGET(field))), value) << field << " in the archive";
        }
    }
}

// A club of the event's list whose key never stood in the clubs table (the federation's file
// named it) shares its name with a club the table holds under another key: a participant edited
// (his street) or new with it is saved under its own key. A club of the list whose own row
// another station deletes while the form is open, a namesake standing beside it, is refused as
// deleted, never sent to the namesake.
TEST_F(ParticipantDialog, AClubIsJudgedByItsOwnKeyNeverByANamesake)
{
    add<data::VE>({{"VNAME", "RV Test"}, {"VSCHL", "123456789"}, {"VSUCHNAME", "RV TEST"}});
    const std::uint32_t eva = addMember("Eva", "Frei", "Alte Gasse 1", "RV Test", "555000555");
    {
        SCOPED_TRACE("an edit of the street");
        auto dialog = open(eva);
        dialog->setControlText("STRA", "Neue Gasse 2");
        dialog->SPEICHERN();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        EXPECT_EQ(dialog->dialogResult(), static_cast<int>(eva));
        EXPECT_EQ(read<data::APR>(eva, "STRASSE"), "Neue Gasse 2");
        EXPECT_EQ(read<data::APR>(eva, "VNUMMER"), "555000555");
    }
    {
        SCOPED_TRACE("a new participant with the club of the list");
        auto dialog = open();
        fillValid(*dialog, "Paul", "Neu");
        dialog->noClubBox()->setChecked(false);
        const int row = persons::findChoiceValue(dialog->clubBox(), "555000555");
        ASSERT_GE(row, 0);
        dialog->clubBox()->setCurrentIndex(row);
        dialog->SPEICHERN();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
        ASSERT_GT(record, 0u);
        EXPECT_EQ(read<data::APR>(record, "VNUMMER"), "555000555");
    }
    {
        SCOPED_TRACE("the club's own row deleted while a namesake stands");
        const std::uint32_t own =
            add<data::VE>({{"VNAME", "RV Hof"}, {"VSCHL", "600000006"}, {"VSUCHNAME", "RV HOF"}});
        add<data::VE>({{"VNAME", "RV Hof"}, {"VSCHL", "700000007"}, {"VSUCHNAME", "RV HOF"}});
        const std::uint32_t ina = addMember("Ina", "Hof", "Hofweg 1", "RV Hof", "600000006");
        auto dialog = open(ina);
        {
            data::VE clubs(host);
            ASSERT_TRUE(clubs.GOTO(own) && clubs.RLOCK());
            EXPECT_TRUE(clubs.DELETE() && clubs.COMMIT() && clubs.UNLOCK());
        }
        dialog->setControlText("STRA", "Hofweg 2");
        dialog->SPEICHERN();
        EXPECT_EQ(boxTexts(),
                  std::vector<std::string>{persons::clubDeletedFromArchiveText("RV Hof", "600000006")});
        EXPECT_EQ(dialog->dialogResult(), 0);
        EXPECT_EQ(read<data::APR>(ina, "STRASSE"), "Hofweg 1");
    }
}

// A club renamed at another station: the form lists each key under its club's name now (the
// event's participants still hold the old one), two clubs of one name each with its key, and a
// save stores the name the club's row holds under its lock, also one given while the save
// waited for that row.
TEST_F(ParticipantDialog, AClubRenamedElsewhereIsListedAndStoredUnderItsNameNow)
{
    const std::uint32_t alpha =
        add<data::VE>({{"VNAME", "RV Alpha Alt"}, {"VSCHL", "111111111"}, {"VSUCHNAME", "RV ALPHA ALT"}});
    add<data::VE>({{"VNAME", "RV Alpha"}, {"VSCHL", "222222222"}, {"VSUCHNAME", "RV ALPHA"}});
    const std::uint32_t eva = addMember("Eva", "Frei", "Alte Gasse 1", "RV Alpha", "111111111");
    addMember("Udo", "Zwei", "Weg 2", "RV Alpha", "222222222");
    // Two clubs the clubs table lacks (the federation's file named them) under one name.
    addMember("Ole", "Drei", "Weg 3", "RV Beta", "333333333");
    addMember("Pia", "Vier", "Weg 4", "RV Beta", "444444444");
    {
        SCOPED_TRACE("the list");
        auto dialog = open();
        std::set<std::string> listed;
        for (int row = 0; row < dialog->clubBox()->count(); ++row)
            listed.insert(gui::fromQt(dialog->clubBox()->itemText(row)));
        listed.erase(std::string(persons::kClubPlaceholderText));
        EXPECT_EQ(listed, (std::set<std::string>{"RV Alpha", "RV Alpha Alt", "RV Beta (333333333)",
                                                 "RV Beta (444444444)"}));
    }
    {
        SCOPED_TRACE("an edit of the street");
        auto dialog = open(eva);
        EXPECT_EQ(gui::fromQt(dialog->clubBox()->currentText()), "RV Alpha Alt");
        dialog->setControlText("STRA", "Neue Gasse 2");
        dialog->SPEICHERN();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        EXPECT_EQ(dialog->dialogResult(), static_cast<int>(eva));
        EXPECT_EQ(read<data::APR>(eva, "VEREIN"), "RV Alpha Alt");
        EXPECT_EQ(read<data::APR>(eva, "VNUMMER"), "111111111");
    }
    {
        SCOPED_TRACE("renamed while the save waits for the club");
        auto dialog = open();
        fillValid(*dialog, "Paul", "Neu");
        dialog->noClubBox()->setChecked(false);
        const int row = persons::findChoiceValue(dialog->clubBox(), "111111111");
        ASSERT_GE(row, 0);
        dialog->clubBox()->setCurrentIndex(row);
        data::VE elsewhere(host);
        ASSERT_TRUE(elsewhere.GOTO(alpha) && elsewhere.RLOCK());
        bool renamed = false;
        QTimer::singleShot(std::chrono::milliseconds(300), [&] {
            renamed = elsewhere.VNAME("RV Alpha Nord") && elsewhere.COMMIT() && elsewhere.UNLOCK();
        });
        dialog->SPEICHERN();
        EXPECT_TRUE(renamed) << "renamed and let go while the save waited";
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
        ASSERT_GT(record, 0u);
        EXPECT_EQ(read<data::APR>(record, "VEREIN"), "RV Alpha Nord");
        EXPECT_EQ(read<data::APR>(record, "VNUMMER"), "111111111");
    }
}

// The club a save writes is looked up under its row's lock, also when the form left it as
// stored: another station gave "RV Test" a new key while the form was open (an edit of the
// street, or a new participant with the club), or is editing the club right now. The save is
// refused naming what happened and the way on; nothing points at a key no club holds.
TEST_F(ParticipantDialog, AClubWhoseKeyChangedOrWhichIsEditedElsewhereIsNamedAndNothingIsStored)
{
    const std::uint32_t club = add<data::VE>({{"VNAME", "RV Test"}, {"VSCHL", "123456789"}, {"VSUCHNAME", "RV TEST"}});
    const std::uint32_t eva = addMember("Eva", "Frei", "Alte Gasse 1", "RV Test", "123456789");
    const auto changeKeyElsewhere = [&](const char* key) {
        data::VE clubs(host);
        ASSERT_TRUE(clubs.GOTO(club) && clubs.RLOCK());
        EXPECT_TRUE(clubs.VSCHL(key) && clubs.COMMIT() && clubs.UNLOCK());
    };
    {
        SCOPED_TRACE("an edit that leaves the club as stored");
        auto dialog = open(eva);
        changeKeyElsewhere("987654321");
        dialog->setControlText("STRA", "Neue Gasse 2");
        dialog->SPEICHERN();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{persons::clubKeyChangedText("RV Test", "123456789", "987654321")});
        EXPECT_EQ(dialog->dialogResult(), 0);
        EXPECT_EQ(dialog->focusWidget(), dialog->clubBox());
        EXPECT_EQ(read<data::APR>(eva, "STRASSE"), "Alte Gasse 1");
        EXPECT_EQ(count<data::TARCHIV>(), 0u);
    }
    boxes.boxes.clear();
    {
        SCOPED_TRACE("a new participant with the club of the event's list");
        changeKeyElsewhere(
            "123456789");  // the key the list names, as the club carries it when the form opens
        auto dialog = open();
        fillValid(*dialog, "Paul", "Neu");
        dialog->noClubBox()->setChecked(false);
        const int row = persons::findChoiceValue(dialog->clubBox(), "123456789");
        ASSERT_GE(row, 0);
        dialog->clubBox()->setCurrentIndex(row);
        changeKeyElsewhere("555555555");
        dialog->SPEICHERN();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{persons::clubKeyChangedText("RV Test", "123456789", "555555555")});
        EXPECT_EQ(dialog->dialogResult(), 0);
        EXPECT_EQ(count<data::APR>(), 1u);
    }
    boxes.boxes.clear();
    {
        SCOPED_TRACE("the club being edited at another station");
        auto dialog = open();
        fillValid(*dialog, "Paul", "Neu");
        dialog->noClubBox()->setChecked(false);
        dialog->takeClub({"RV Test"}, "555555555");
        data::VE elsewhere(host);
        ASSERT_TRUE(elsewhere.GOTO(club) && elsewhere.RLOCK());
        dialog->SPEICHERN();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{persons::clubInUseText("RV Test")});
        EXPECT_EQ(count<data::APR>(), 1u);
        EXPECT_TRUE(elsewhere.UNLOCK());
        boxes.boxes.clear();
        dialog->SPEICHERN();  // once the club is saved there, the participant is saved with it
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
        ASSERT_GT(record, 0u);
        EXPECT_EQ(read<data::APR>(record, "VNUMMER"), "555555555");
    }
}

// A save meets the club held at another station for a moment and then the archive person
// held there too: the two waits together last no longer than one save's patience. The
// participant is stored with the club; the archive person takes the change once it is let go
// within that patience, and otherwise stays as stored, which the save names.
TEST_F(ParticipantDialog, AClubAndThenAnArchivePersonHeldElsewhereAreWaitedForWithOnePatience)
{
    struct Case {
        const char* name;
        const char* id;  // the person's identifier, each case its own person
        std::optional<std::chrono::milliseconds> archiveLetGo;  // from the save's start; none: kept
        const char* archivedStreet;
        bool archiveNamed;
    };
    const Case cases[] = {
        {"the archive person let go within the patience", "2025010100000000011", std::chrono::milliseconds(2500), "Neue Gasse 2", false},
        {"the archive person kept held", "2025010100000000012", std::nullopt, "Alter Weg 1", true},
    };
    const std::uint32_t club = add<data::VE>({{"VNAME", "RV Test"}, {"VSCHL", "123456789"}, {"VSUCHNAME", "RV TEST"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fields row = bergIn("001");
        row["TID"] = c.id;
        row["VEREIN"] = "RV Test";
        row["VNUMMER"] = "123456789";
        const auto record = add<data::APR>(row);
        Fields archived = bergInArchive();
        archived["ID"] = c.id;
        archived["VEREIN"] = "RV Test";
        archived["VNUMMER"] = "123456789";
        const auto person = add<data::TARCHIV>(archived);
        auto dialog = open(record);
        ASSERT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        dialog->setControlText("STRA", "Neue Gasse 2");

        data::VE clubs(host);
        ASSERT_TRUE(clubs.GOTO(club) && clubs.RLOCK());
        data::TARCHIV archive(host);
        ASSERT_TRUE(archive.GOTO(person) && archive.RLOCK());
        // The club goes after two seconds, while the save waits for it.
        QTimer::singleShot(std::chrono::milliseconds(2000), [&clubs] { EXPECT_TRUE(clubs.UNLOCK()); });
        const auto start = std::chrono::steady_clock::now();
        {
            LockLetGo held([&archive] { EXPECT_TRUE(archive.UNLOCK()); },
                           c.archiveLetGo.value_or(std::chrono::hours(1)));
            dialog->SPEICHERN();
        }
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, data::kSaveLockPatience + std::chrono::milliseconds(700));
        if (c.archiveNamed) {
            EXPECT_GE(took, data::kSaveLockPatience - std::chrono::milliseconds(100));
            ASSERT_EQ(boxTexts().size(), 1u) << boxes.captionsAndTexts();
            EXPECT_NE(boxTexts()[0].find("Das Archiv konnte nicht"), std::string::npos) << boxTexts()[0];
            // ... naming the person another station holds, as his table does.
            EXPECT_NE(boxTexts()[0].find(heldRecordLine("QMARCHIV.DBF", "Teilnehmer Anna Berg")), std::string::npos)
                << boxTexts()[0];
            EXPECT_TRUE(archive.UNLOCK());
        } else {
            EXPECT_TRUE(boxTexts().empty()) << boxes.captionsAndTexts();
        }
        EXPECT_EQ(dialog->dialogResult(), static_cast<int>(record));
        EXPECT_EQ(read<data::APR>(record, "STRASSE"), "Neue Gasse 2");
        EXPECT_EQ(read<data::APR>(record, "VNUMMER"), "123456789");
        EXPECT_EQ(read<data::TARCHIV>(person, "STRASSE"), c.archivedStreet);
        boxes.boxes.clear();
    }
}

TEST_F(ParticipantDialog, AnEmptyStoredBirthDateStaysEmpty)
{
    const auto record = addStored();
    auto dialog = open(record);
    EXPECT_TRUE(persons::pickerDate(dialog->birthDate()).empty());
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), static_cast<int>(record));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(read<data::APR>(record, "GEBURT"), "");
}

// A birth date another program wrote into the results table. A text that reads as a date
// (the program's own form, or its eight digits) shows that date; any other text is shown as
// stored, named once as the dialog opens, and saved unchanged by Alt+S, also through the
// archive; a date typed over it, or the field emptied, replaces it.
TEST_F(ParticipantDialog, AStoredBirthDateItCannotShowIsNamedAndKeptUntilADateIsEntered)
{
    enum class Edit { None, TypeDate, Empty, TypeAndEscape };
    struct Case {
        const char* stored;
        Edit edit;          // what the user does in the field before Alt+S
        const char* shown;  // what the field shows as the dialog opens
        bool named;         // whether the dialog names the field and the text as it opens
        const char* saved;
    };
    const Case cases[] = {
        {"1985-04-03", Edit::None, "03.04.1985", false, "1985-04-03"},
        {"19850403", Edit::None, "03.04.1985", false, "1985-04-03"},
        {"          ", Edit::None, " ", false, ""},
        {"03.04.1985", Edit::None, "03.04.1985", true, "03.04.1985"},
        {"3.4.1985", Edit::None, "3.4.1985", true, "3.4.1985"},
        {"1985-4-3", Edit::None, "1985-4-3", true, "1985-4-3"},
        {"1985-02-30", Edit::None, "1985-02-30", true, "1985-02-30"},
        {"0085-04-03", Edit::None, "0085-04-03", true, "0085-04-03"},
        {"unbekannt", Edit::None, "unbekannt", true, "unbekannt"},
        {"03.04.1985", Edit::TypeDate, "03.04.1985", true, "1986-06-05"},
        {"03.04.1985", Edit::Empty, "03.04.1985", true, ""},
        {"03.04.1985", Edit::TypeAndEscape, "03.04.1985", true, "03.04.1985"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " edit " + std::to_string(static_cast<int>(c.edit)));
        boxes.boxes.clear();
        const auto record = add<data::APR>({{"PRNUM", "001"},
                                            {"VNAME", "Anna"},
                                            {"NNAME", "Meier"},
                                            {"PLZ", "1"},
                                            {"ORT", "X"},
                                            {"GEBURT", c.stored},
                                            {"VEREIN", "Keine Vereinsmitgliedschaft"}});
        auto dialog = open(record);
        EXPECT_EQ(gui::fromQt(dialog->birthDate()->text()), c.shown);
        if (c.named)
            EXPECT_EQ(boxTexts(), std::vector<std::string>{toolkit::keptDatesText(
                                      {std::string("Geb.Datum: gespeichert ist \x84") + rt::AllTrim(c.stored) +
                                       "\x93, kein Datum, das Velm lesen kann (Velm speichert ein Datum als "
                                       "JJJJ-MM-TT)."})});
        else
            EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        typeIntoShownField(*dialog, *dialog->birthDate(), "");
        switch (c.edit) {
        case Edit::None: break;
        case Edit::TypeDate: typeIntoFocus("5.6.1986\t"); break;
        case Edit::Empty:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            typeIntoFocus("\t");
            break;
        case Edit::TypeAndEscape:
            typeIntoFocus("12");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(gui::fromQt(dialog->birthDate()->text()), c.shown);
            typeIntoFocus("\t");
            break;
        }
        boxes.boxes.clear();
        ASSERT_TRUE(showActive(*dialog));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); })) << boxes.captionsAndTexts();
        ASSERT_EQ(dialog->dialogResult(), static_cast<int>(record)) << boxes.captionsAndTexts();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        EXPECT_EQ(read<data::APR>(record, "GEBURT"), c.saved);
        data::TARCHIV archive(host);
        archive.SETORDER(3);
        ASSERT_TRUE(archive.SEEK(dbs::FieldValue(read<data::APR>(record, "TID"))));
        EXPECT_EQ(rt::RTrim(dbs::asText(archive.FIELDGET("GEBURT"))), c.saved) << "in the archive";
    }
}

// An archive person whose birth date is a text the dialog cannot show: taken over, the text is
// shown, named and stored with the new participant as it stands in the archive.
TEST_F(ParticipantDialog, AnArchiveBirthDateItCannotShowIsKeptForTheNewParticipant)
{
    add<data::TARCHIV>({{"ID", "2025010100000000007"},
                        {"VNAME", "Berta"},
                        {"NNAME", "Sch\xF6n"},
                        {"PLZ", "5"},
                        {"ORT", "Alt"},
                        {"GEBURT", "03.02.1980"},
                        {"VEREIN", "Keine Vereinsmitgliedschaft"}});
    auto dialog = open();
    whenModal([](QWidget* modal) {
        auto* archive = qobject_cast<persons::AARCHIV*>(modal);
        ASSERT_NE(archive, nullptr);
        archive->AUSWAHL();
    });
    dialog->ARCHIV();
    EXPECT_EQ(gui::fromQt(dialog->birthDate()->text()), "03.02.1980");
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_NE(boxTexts().front().find("Geb.Datum: gespeichert ist \x84" "03.02.1980\x93"), std::string::npos);
    dialog->SPEICHERN();
    const auto record = static_cast<std::uint32_t>(dialog->dialogResult());
    ASSERT_GT(record, 0u) << boxes.captionsAndTexts();
    EXPECT_EQ(read<data::APR>(record, "GEBURT"), "03.02.1980");
}

TEST_F(ParticipantDialog, EditingABlankIdentifierMakesANewPersonAndLeavesOtherArchiveRecordsAlone)
{
    const auto blankPerson = add<data::TARCHIV>({{"ID", ""}, {"NNAME", "Alt"}, {"VNAME", "Bleibt"}});
    const auto record = addStored();
    auto dialog = open(record);
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), static_cast<int>(record));
    const std::string tid = read<data::APR>(record, "TID");
    EXPECT_EQ(tid.size(), 19u);
    EXPECT_EQ(count<data::TARCHIV>(), 2u);
    EXPECT_EQ(read<data::TARCHIV>(blankPerson, "NNAME"), "Alt");
    EXPECT_EQ(read<data::TARCHIV>(blankPerson, "ID"), "");
    EXPECT_EQ(read<data::TARCHIV>(blankPerson + 1, "ID"), tid);
}

TEST_F(ParticipantDialog, TakingAnotherArchivePersonWhileEditingRelinksTheParticipant)
{
    const auto oldPerson = add<data::TARCHIV>({{"ID", "2025010100000000001"}, {"NNAME", "Alt"}});
    const auto newPerson = add<data::TARCHIV>(
        {{"ID", "2025010100000000002"}, {"NNAME", "Neu"}, {"VNAME", "Nina"}, {"PLZ", "2"}, {"ORT", "Y"}});
    const auto record = add<data::APR>({{"PRNUM", "001"},
                                        {"VNAME", "Anna"},
                                        {"NNAME", "Alt"},
                                        {"PLZ", "1"},
                                        {"ORT", "X"},
                                        {"TID", "2025010100000000001"},
                                        {"VEREIN", "Keine Vereinsmitgliedschaft"}});
    auto dialog = open(record);
    dialog->READARCHIV({newPerson, {}});
    ASSERT_TRUE(dialog->noClubBox()->isChecked());  // kept: the archive keeps the person without a club
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), static_cast<int>(record));
    EXPECT_EQ(read<data::APR>(record, "TID"), "2025010100000000002");
    EXPECT_EQ(read<data::TARCHIV>(oldPerson, "NNAME"), "Alt");
    EXPECT_EQ(read<data::TARCHIV>(newPerson, "NNAME"), "Neu");
    EXPECT_EQ(read<data::TARCHIV>(newPerson, "SUCHNAME"), "NEUNINA");
}


// Changes a stored archive person as another station's save would.
void changeArchivePerson(const data::DataHost& host, std::uint32_t person, const Fields& values)
{
    data::TARCHIV archive(host);
    ASSERT_TRUE(archive.GOTO(person) && archive.RLOCK());
    for (const auto& [field, value] : values)
        ASSERT_TRUE(archive.FIELDPUT(field, dbs::FieldValue(value))) << field;
    ASSERT_TRUE(archive.UNLOCK());
}

void chooseValue(QComboBox* box, const char* value)
{
    const int entry = persons::findChoiceValue(box, value, true);
    ASSERT_GE(entry, 0) << value;
    box->setCurrentIndex(entry);
}

// Anna Berg open at station A, where one field is typed, while another station changes another
// field of her archive person: A's save asks, naming only that field; "Ja" takes it into the
// form, every other field keeps what A typed, and the next save stores both, in the exam and
// in the archive.
TEST_F(ParticipantDialog, JaToTheArchiveQuestionTakesOnlyTheFieldsItNames)
{
    add<data::VE>({{"VNAME", "RV Alpha"}, {"VSCHL", "111111111"}, {"VSUCHNAME", "RV ALPHA"}});
    struct Case {
        const char* name;
        Fields changedElsewhere;            // the other station's change of the archive person
        std::vector<const char*> named;     // the labels the question's lines begin with
        std::function<void(VAREITER&)> typeAtA;
        Fields stored;                      // both changes, after the next save
    };
    const Case cases[] = {
        {"street there, phone here", {{"STRASSE", "Neue Str 10"}}, {"Strasse"},
         [](VAREITER& form) { form.setControlText("TELEFON1", "02519"); },
         {{"STRASSE", "Neue Str 10"}, {"TELEFON", "02519"}}},
        {"phone there, street here", {{"TELEFON", "02511"}}, {"Tel1"},
         [](VAREITER& form) { form.setControlText("STRA", "Gasse 2"); },
         {{"STRASSE", "Gasse 2"}, {"TELEFON", "02511"}}},
        {"sex there, country here", {{"SEX", "M"}}, {"Sex"},
         [](VAREITER& form) { chooseValue(form.countryBox(), "A"); },
         {{"SEX", "M"}, {"LAND", "A"}}},
        {"country there, birth date here", {{"LAND", "B"}}, {"Land"},
         [](VAREITER& form) { persons::setPickerDate(form.birthDate(), *rt::Date::fromYmd(1991, 6, 1)); },
         {{"LAND", "B"}, {"GEBURT", "1991-06-01"}}},
        {"birth date there, sex here", {{"GEBURT", "1985-01-02"}}, {"Geb.Datum"},
         [](VAREITER& form) { chooseValue(form.sexBox(), "M"); },
         {{"GEBURT", "1985-01-02"}, {"SEX", "M"}}},
        {"club there, mail here", {{"VEREIN", "RV Alpha"}, {"VNUMMER", "111111111"}}, {"Verein", "Vereinsschl\xFCssel"},
         [](VAREITER& form) { form.setControlText("EMAIL", "anna@berg.de"); },
         {{"VEREIN", "RV Alpha"}, {"VNUMMER", "111111111"}, {"EMAIL", "anna@berg.de"}}},
        {"mail there, club here", {{"EMAIL", "neu@berg.de"}}, {"Mail"},
         [](VAREITER& form) {
             form.takeClub({"RV Alpha"}, "111111111");
             form.noClubBox()->setChecked(false);
         },
         {{"EMAIL", "neu@berg.de"}, {"VEREIN", "RV Alpha"}, {"VNUMMER", "111111111"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [row, person, stationA] = bergTypedWhileChangedElsewhere(c.typeAtA, c.changedElsewhere);
        ASSERT_TRUE(stationA);
        {
            BoxRecorder asked([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::Yes; });
            stationA->SPEICHERN();
            ASSERT_EQ(asked.boxes.size(), 1u) << asked.captionsAndTexts();
            const std::string& question = asked.boxes[0].text;
            std::size_t lines = 0;
            for (std::size_t at = question.find(": Archiv \x84"); at != std::string::npos;
                 at = question.find(": Archiv \x84", at + 1))
                ++lines;
            EXPECT_EQ(lines, c.named.size()) << question;
            for (const char* label : c.named)
                EXPECT_NE(question.find("\n" + std::string(label) + ": Archiv"), std::string::npos) << label;
        }
        EXPECT_EQ(stationA->dialogResult(), 0);
        {
            BoxRecorder again;
            stationA->SPEICHERN();
            EXPECT_TRUE(again.boxes.empty()) << again.captionsAndTexts();
        }
        ASSERT_EQ(stationA->dialogResult(), static_cast<int>(row));
        for (const auto& [field, value] : c.stored) {
            EXPECT_EQ(read<data::APR>(row, field), value) << field;
            EXPECT_EQ(read<data::TARCHIV>(person, field), value) << field << " in the archive";
        }
        stationA.reset();
        ASSERT_NO_FATAL_FAILURE(deleteBergRows(host, {row}, person));
    }
}

ParticipantDialog::BergAtA ParticipantDialog::bergTypedWhileChangedElsewhere(const std::function<void(VAREITER&)>& typeAtA,
                                                                         const Fields& changedElsewhere)
{
    boxes.boxes.clear();
    BergAtA berg{add<data::APR>(bergIn("001")), add<data::TARCHIV>(bergInArchive()), nullptr};
    auto stationA = open(berg.row, "001");
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    typeAtA(*stationA);
    changeArchivePerson(host, berg.person, changedElsewhere);
    if (!::testing::Test::HasFatalFailure())
        berg.stationA = std::move(stationA);
    return berg;
}

// Anna Berg open at station A while another station saves her archive person: A's save asks,
// and each line shows what A's form holds now ("hier"), a field A changed too as such ("hier
// geändert zu"). No answer drops what A typed: "Ja" takes the other station's values only into
// fields A left as they were, and the next save stores them with A's; "Nein" stores A's form as
// it is. The same value typed at both asks nothing.
TEST_F(ParticipantDialog, TheArchiveQuestionShowsWhatIsTypedAndNoAnswerDropsIt)
{
    struct Case {
        const char* name;
        Fields changedElsewhere;
        std::function<void(VAREITER&)> typeAtA;
        std::vector<std::string> lines;  // the question's lines; none: no question
        Fields storedAfterJa;            // after "Ja" and the next save
        Fields storedAfterNein;
    };
    const Case cases[] = {
        {"the street typed here and changed there", {{"STRASSE", "Neue Str 10"}},
         [](VAREITER& form) { form.setControlText("STRA", "Gasse 2"); },
         {"Strasse: Archiv \x84Neue Str 10\x93, hier ge\xE4ndert zu \x84Gasse 2\x93"},
         {{"STRASSE", "Gasse 2"}}, {{"STRASSE", "Gasse 2"}}},
        {"the street changed there, Tel1 typed here", {{"STRASSE", "Neue Str 10"}},
         [](VAREITER& form) { form.setControlText("TELEFON1", "02519"); },
         {"Strasse: Archiv \x84Neue Str 10\x93, hier \x84" "Alter Weg 1\x93"},
         {{"STRASSE", "Neue Str 10"}, {"TELEFON", "02519"}}, {{"STRASSE", "Alter Weg 1"}, {"TELEFON", "02519"}}},
        {"the street changed there, the postcode typed here", {{"STRASSE", "Neue Str 10"}},
         [](VAREITER& form) { form.setControlText("PLZ", "54321"); },
         {"Strasse: Archiv \x84Neue Str 10\x93, hier \x84" "Alter Weg 1\x93",
          "Plz: Archiv \x84" "12345\x93, hier ge\xE4ndert zu \x84" "54321\x93"},
         {{"STRASSE", "Neue Str 10"}, {"PLZ", "54321"}}, {{"STRASSE", "Alter Weg 1"}, {"PLZ", "54321"}}},
        {"the birth date picked here and changed there", {{"GEBURT", "1985-01-02"}},
         [](VAREITER& form) { persons::setPickerDate(form.birthDate(), *rt::Date::fromYmd(1991, 6, 1)); },
         {"Geb.Datum: Archiv \x84" "02.01.1985\x93, hier ge\xE4ndert zu \x84" "01.06.1991\x93"},
         {{"GEBURT", "1991-06-01"}}, {{"GEBURT", "1991-06-01"}}},
        {"the same street typed here as there", {{"STRASSE", "Neue Str 10"}},
         [](VAREITER& form) { form.setControlText("STRA", "Neue Str 10"); }, {}, {{"STRASSE", "Neue Str 10"}},
         {{"STRASSE", "Neue Str 10"}}},
    };
    for (const Case& c : cases) {
        for (const gui::MsgAnswer answer : {gui::MsgAnswer::Yes, gui::MsgAnswer::No}) {
            SCOPED_TRACE(std::string(c.name) + (answer == gui::MsgAnswer::Yes ? ", Ja" : ", Nein"));
            auto [row, person, stationA] = bergTypedWhileChangedElsewhere(c.typeAtA, c.changedElsewhere);
            ASSERT_TRUE(stationA);
            {
                BoxRecorder asked([answer](const gui::MessageBoxRequest&) { return answer; });
                stationA->SPEICHERN();
                if (c.lines.empty()) {
                    EXPECT_TRUE(asked.boxes.empty()) << asked.captionsAndTexts();
                } else {
                    ASSERT_EQ(asked.boxes.size(), 1u) << asked.captionsAndTexts();
                    std::vector<std::string> lines;
                    std::istringstream question(asked.boxes[0].text);
                    for (std::string line; std::getline(question, line);) {
                        if (!line.empty() && line.back() == '\r')
                            line.pop_back();
                        if (line.find(": Archiv \x84") != std::string::npos)
                            lines.push_back(line);
                    }
                    EXPECT_EQ(lines, c.lines);
                }
            }
            if (!c.lines.empty() && answer == gui::MsgAnswer::Yes) {
                EXPECT_EQ(stationA->dialogResult(), 0) << "Ja stores nothing yet";
                BoxRecorder again;
                stationA->SPEICHERN();
                EXPECT_TRUE(again.boxes.empty()) << again.captionsAndTexts();
            }
            ASSERT_EQ(stationA->dialogResult(), static_cast<int>(row)) << boxes.captionsAndTexts();
            for (const auto& [field, value] :
                 answer == gui::MsgAnswer::Yes ? c.storedAfterJa : c.storedAfterNein) {
                EXPECT_EQ(read<data::APR>(row, field), value) << field;
                EXPECT_EQ(read<data::TARCHIV>(person, field), value) << field << " in the archive";
            }
            stationA.reset();
            ASSERT_NO_FATAL_FAILURE(deleteBergRows(host, {row}, person));
        }
    }
}

// One person number, or one person, given to a participant being edited at station A and to
// a new participant at another station meanwhile: while A's save waits for the exam the
// other station holds, or while A's user answers the archive's question with "Nein". A's
// save looks again under the exam's lock, refuses with the check's message, and the exam
// holds the number, or the person, once.
TEST_F(ParticipantDialog, ANumberOrPersonGivenElsewhereDuringAnEditsSaveIsRefusedThere)
{
    constexpr const char* kRothId = "2025010100000000099";
    const auto roth = add<data::TARCHIV>({{"ID", kRothId}, {"VNAME", "Carl"}, {"NNAME", "Roth"}, {"PLZ", "5"},
                                          {"ORT", "Alt"}, {"GEBURT", "1980-02-03"}, {"SEX", "M"},
                                          {"VEREIN", "Keine Vereinsmitgliedschaft"}, {"VNUMMER", "990001009"}});
    enum class Given { Number, Person };
    enum class When { ExamWait, ArchiveQuestion };
    for (const Given given : {Given::Number, Given::Person}) {
        for (const When when : {When::ExamWait, When::ArchiveQuestion}) {
            SCOPED_TRACE(std::string(given == Given::Number ? "the number" : "the person") +
                         (when == When::ExamWait ? ", while the save waits for the exam" : ", around the question"));
            boxes.boxes.clear();
            const auto row = add<data::APR>(bergIn("001"));
            const auto berg = add<data::TARCHIV>(bergInArchive());
            auto stationA = open(row, "001");
            ASSERT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
            if (given == Given::Number)
                stationA->setControlText("RPNR", "0004711");
            else
                stationA->READARCHIV({roth, {}});
            // The other station's participant, added while it holds the exam.
            Fields other{{"PRNUM", "001"}, {"VNAME", "Otto"}, {"NNAME", "Anders"}, {"PLZ", "1"}, {"ORT", "X"}};
            if (given == Given::Number)
                other["RPNR"] = "0004711";
            else
                other["TID"] = kRothId;
            std::uint32_t added = 0;
            const auto addElsewhere = [&] { added = add<data::APR>(other); };
            if (when == When::ExamWait) {
                // The other station holds the exam and adds its participant half a second into
                // A's save, during the wait for the exam.
                data::PRSTAMM exams(host);
                ASSERT_TRUE(exams.GOTO(1) && exams.RLOCK());
                QTimer::singleShot(std::chrono::milliseconds(500), [&] {
                    addElsewhere();
                    EXPECT_TRUE(exams.UNLOCK());
                });
                stationA->SPEICHERN();
                EXPECT_NE(added, 0u) << "the edit's save waits for the exam";
                ASSERT_TRUE(QTest::qWaitFor([&] { return added != 0; }, 3000));
            } else {
                ASSERT_NO_FATAL_FAILURE(changeArchivePerson(host, given == Given::Number ? berg : roth,
                                                            {{"STRASSE", "Neue Str 10"}}));
                BoxRecorder answered([&](const gui::MessageBoxRequest& box) {
                    if (box.text.find(": Archiv \x84") == std::string::npos)
                        return gui::MsgAnswer::Ok;
                    addElsewhere();
                    return gui::MsgAnswer::No;
                });
                stationA->SPEICHERN();
                ASSERT_EQ(answered.boxes.size(), 2u) << answered.captionsAndTexts();
                boxes.boxes.push_back(answered.boxes[1]);
            }
            ASSERT_NE(added, 0u);
            EXPECT_EQ(stationA->dialogResult(), 0);
            ASSERT_FALSE(boxTexts().empty());
            EXPECT_EQ(boxTexts().back(), given == Given::Number ? "Diese RP-Nummer ist bereits in dieser Pr\xFC" "fung vergeben"
                                                                : "Der Teilnehmer ist bereits in dieser Pr\xFC" "fung erfasst");
            EXPECT_EQ(read<data::APR>(row, "RPNR"), "");
            EXPECT_EQ(read<data::APR>(row, "TID"), kBergId);
            stationA.reset();
            ASSERT_NO_FATAL_FAILURE(deleteBergRows(host, {row, added}, berg));
        }
    }
}

}  // namespace
}  // namespace velm::test
