// The judge data dialog driven in the judge archive's calling order: construct, SETDATA
// with the archive's server standing on the highlighted judge, then the buttons' methods.

#include "persons/judge_dialog.h"

#include "data/natfei.h"
#include "data/scrambler.h"
#include "data/tournament/localisation_tables.h"
#include "data/tournament/table_creation.h"
#include "persons/judge_archive.h"
#include "persons_fixture.h"
#include "toolkit/held_record.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/text.h"
#include "data/table_access.h"
#include "support/fault_plan.h"
#include "support/another_programs_letters.h"
#include "support/lock_let_go.h"
#include "support/refused_open.h"
#include "support/focus_waits.h"
#include "toolkit/message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <set>

namespace velm::test {
namespace {

using persons::RICHTERDATEN;

class JudgeDialog : public PersonsTest {
protected:
    void SetUp() override
    {
        PersonsTest::SetUp();
        static const dbs::TableLayout nations{
            "NF.DBF", {{"NAT_CODE", 'C', 3, 0}, {"NAT_TXT", 'C', 30, 0}}, {}};
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "NF.DBF", nations));
        add<data::NATFEI>({{"NAT_CODE", "GER"}, {"NAT_TXT", "Deutschland"}});
        add<data::NATFEI>({{"NAT_CODE", "AUT"}, {"NAT_TXT", "\xD6sterreich"}});
        highlighted = add<data::RICHTERDB>({{"PNR", "0000001"}, {"NNAME", "Erster"}, {"VNAME", "Emil"}});
    }

    // The dialog as the archive opens it, its server on the given (or the highlighted) judge.
    std::unique_ptr<RICHTERDATEN> open(bool isNew, std::uint32_t record = 0)
    {
        data::RICHTERDB archive(host);
        archive.GOTO(record ? record : highlighted);
        auto dialog = std::make_unique<RICHTERDATEN>(nullptr, host);
        EXPECT_TRUE(dialog->SETDATA(isNew, archive));
        return dialog;
    }

    std::string storedText(std::uint32_t record, std::string_view field)
    {
        data::RICHTERDB judges(host);
        judges.GOTO(record);
        return dbs::asText(judges.FIELDGET(field));
    }

    std::uint32_t highlighted = 0;
};

TEST_F(JudgeDialog, ANewJudgeStartsAsDameFromGermanyAndIsSavedWithAPaddedNumber)
{
    auto dialog = open(true);
    EXPECT_TRUE(dialog->control<QRadioButton>("FEMALE")->isChecked());
    EXPECT_EQ(gui::fromQt(dialog->nationBox()->currentData().toString()), "GER");
    dialog->setControlText("PNR", "12345");
    dialog->setControlText("NNAME", "M\xFCller");
    dialog->SPEICHERN();
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(dialog->dialogResult(), 1);
    const std::uint32_t saved = highlighted + 1;
    EXPECT_EQ(count<data::RICHTERDB>(), 2u);
    EXPECT_EQ(read<data::RICHTERDB>(saved, "PNR"), "0012345");
    EXPECT_EQ(read<data::RICHTERDB>(saved, "SUCHNAME"), "MUELLER");
    EXPECT_EQ(read<data::RICHTERDB>(saved, "NF"), "GER");
    EXPECT_EQ(read<data::RICHTERDB>(saved, "SEX"), "2");
    EXPECT_EQ(read<data::RICHTERDB>(saved, "STATDIS"), "");
    for (const char* role : {"RI", "PC", "ST", "VT", "TD"})
        EXPECT_EQ(read<data::RICHTERDB>(saved, role), "") << role;
}

// A new judge is added under the table lock, which another station's held judge refuses: the
// refusal names the table and the way on, nothing is stored, and the entries stay for the
// save once the other station is done.
TEST_F(JudgeDialog, ANewJudgeRefusedTheTableLockNamesItAndKeepsTheEntries)
{
    auto dialog = open(true);
    dialog->setControlText("PNR", "12345");
    dialog->setControlText("NNAME", "M\xFCller");
    {
        data::RICHTERDB elsewhere(host);
        elsewhere.GOTO(highlighted);
        ASSERT_TRUE(elsewhere.RLOCK());
        dialog->SPEICHERN();
        EXPECT_TRUE(elsewhere.UNLOCK());
    }
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Es wurde nichts gespeichert.\r\nDie Tabelle \"RICHTER.DBF\" wird "
                                                   "gerade von einer anderen Station bearbeitet.\r\n" +
                                                   std::string(toolkit::kSaveAgainWhenFreeText)});
    EXPECT_EQ(dialog->dialogResult(), 0);
    EXPECT_EQ(count<data::RICHTERDB>(), 1u);
    EXPECT_EQ(dialog->controlText("NNAME"), "M\xFCller");
    boxes.boxes.clear();
    dialog->SPEICHERN();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    EXPECT_EQ(dialog->dialogResult(), 1);
    EXPECT_EQ(count<data::RICHTERDB>(), 2u);
}

// A new judge whose record the disk refuses at the release of the table lock: the reason
// naming the table is shown, no success, and no judge is left, also when the disk takes
// writes again before the dialog closes. A judge being edited keeps what it stored.
TEST_F(JudgeDialog, TabReadsTheFormRowByRowAndReachesTheSexAtItsChoice)
{
    auto dialog = open(true);
    dialog->show();
    dialog->activateWindow();
    gui::processPendingEvents();
    dialog->control("NNAME")->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::focusComesTo(dialog->control("NNAME")));
    // The rows of the name, the address beside the classification, the telephone numbers
    // beside the sex, then the lines below; the numbers at the top right come round last.
    const std::vector<std::string> order{"NNAME", "NF",    "VNAME", "VVNAME", "NVNAME",    "STRASSE", "PLZ",
                                         "ORT",   "RI",    "PC",    "ST",     "VT",        "TD",      "TEL1",
                                         "FAX",   "FEMALE", "EMAIL", "QUAL1", "QUAL2",     "SPEICHERN", "ABBRUCH",
                                         "PNR",   "FEI_ID", "NNAME"};
    const auto walk = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        std::vector<std::string> names{QApplication::focusWidget()->objectName().toStdString()};
        for (std::size_t step = 1; step < order.size(); ++step) {
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            gui::processPendingEvents();
            names.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        return names;
    };
    // A new judge is a lady: the sex is reached at "Dame", and the arrow keys choose.
    EXPECT_EQ(walk(Qt::Key_Tab, Qt::NoModifier), order);
    EXPECT_EQ(walk(Qt::Key_Backtab, Qt::ShiftModifier), std::vector<std::string>(order.rbegin(), order.rend()));
}

TEST_F(JudgeDialog, ASaveTheDiskRefusesIsReportedAndLeavesTheTableAsItWas)
{
    for (const bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "new" : "edited");
        boxes.boxes.clear();
        {
            auto dialog = open(isNew);
            dialog->setControlText("PNR", isNew ? "12345" : "0000001");
            dialog->setControlText("NNAME", "M\xFCller");
            EXPECT_TRUE(failingWrites("RICHTER.DBF", [&] { dialog->SPEICHERN(); }));
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_NE(boxes.boxes[0].text.find("RICHTER.DBF"), std::string::npos) << boxes.boxes[0].text;
            EXPECT_NE(dialog->dialogResult(), 1);
            dialog->ABBRUCH();
        }
        EXPECT_EQ(count<data::RICHTERDB>(), 1u);
        EXPECT_EQ(storedText(highlighted, "NNAME").substr(0, 6), "Erster");
    }
}

TEST_F(JudgeDialog, NumbersArePaddedOnlyWhenTheyStartWithANumber)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12345", "0012345"}, {"12ab", "00012ab"}, {"ab12", "ab12"}, {"0054321", "0054321"}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        auto dialog = open(true);
        dialog->setControlText("PNR", typed);
        dialog->SPEICHERN();
        ASSERT_EQ(dialog->dialogResult(), 1);
        EXPECT_EQ(read<data::RICHTERDB>(count<data::RICHTERDB>(), "PNR"), stored);
    }
}

TEST_F(JudgeDialog, AnEmptyNumberIsOfferedAPseudoNumberAndNothingIsSavedYet)
{
    auto dialog = open(true);
    dialog->SPEICHERN();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Frage");
    EXPECT_EQ(boxes.boxes[0].text,
              "Die Richter-Personennummer fehlt. Soll Velm eine Pseudonummer generieren ?\r\n"
              "Bitte w\xE4hlen Sie 'Nein' um die Nummer einzutragen.");
    const std::string pseudo = dialog->controlText("PNR");
    ASSERT_EQ(pseudo.size(), 7u);
    EXPECT_EQ(pseudo[0], '#');
    EXPECT_EQ(pseudo.find_first_not_of("0123456789", 1), std::string::npos);
    EXPECT_EQ(dialog->dialogResult(), 0);
    EXPECT_EQ(count<data::RICHTERDB>(), 1u);

    dialog->SPEICHERN();
    EXPECT_EQ(dialog->dialogResult(), 1);
    EXPECT_EQ(count<data::RICHTERDB>(), 2u);
}

TEST_F(JudgeDialog, ATakenNumberIsRefusedWithItsHoldersNameAlsoForTheHighlightedJudge)
{
    add<data::RICHTERDB>({{"PNR", "0012345"}, {"NNAME", "Halter "}, {"VNAME", " Hans"}});
    const std::tuple<bool, const char*, const char*> cases[] = {
        {true, "0012345", "Halter,Hans"},
        {true, "1", "Erster,Emil"},       // the judge highlighted in the archive
        {false, "12345", "Halter,Hans"},  // editing the highlighted judge
    };
    for (const auto& [isNew, number, caption] : cases) {
        SCOPED_TRACE(number);
        boxes.boxes.clear();
        auto dialog = open(isNew);
        dialog->setControlText("PNR", number);
        dialog->SPEICHERN();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Diese Personennummer ist bereits vergeben.");
        EXPECT_EQ(boxes.boxes[0].caption, caption);
        EXPECT_EQ(dialog->dialogResult(), 0);
    }
    EXPECT_EQ(count<data::RICHTERDB>(), 2u);

    auto own = open(false);
    own->SPEICHERN();
    EXPECT_EQ(own->dialogResult(), 1);
    EXPECT_EQ(read<data::RICHTERDB>(highlighted, "PNR"), "0000001");
}

TEST_F(JudgeDialog, TheFullNameIsComposedFromItsPartsAndKeepsItsFullLength)
{
    const std::tuple<const char*, const char*, const char*, const char*, const char*> cases[] = {
        {"Graf", "Karl", "Theodor", "Lang", "Graf Karl Theodor Lang"},
        {"Graf", "", "Theodor", "Lang", "Graf  Theodor Lang"},
        {"", "", "", "Lang", " Lang"},
        {" von ", "Anna", "", "Berg", "von Anna Berg"},
    };
    for (const auto& [before, first, after, last, full] : cases) {
        SCOPED_TRACE(full);
        auto dialog = open(true);
        dialog->setControlText("VVNAME", before);
        dialog->setControlText("VNAME", first);
        dialog->setControlText("NVNAME", after);
        dialog->setControlText("NNAME", last);
        EXPECT_EQ(dialog->controlText("NAME"), full);
        EXPECT_FALSE(dialog->control("NAME")->isEnabled());
    }
    // Longer than the 29 characters that can be typed: shown and saved whole.
    auto dialog = open(true);
    dialog->setControlText("VVNAME", "Freiherrvonund");
    dialog->setControlText("VNAME", "Maximiliane-Sophie");
    dialog->setControlText("NNAME", "Hohenzollern-Sigmaringen");
    const std::string full = "Freiherrvonund Maximiliane-Sophie Hohenzollern-Sigmaringen";
    EXPECT_EQ(dialog->controlText("NAME"), full);
    dialog->setControlText("PNR", "7");
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), 1);
    EXPECT_EQ(read<data::RICHTERDB>(highlighted + 1, "NAME"), full);
}

TEST_F(JudgeDialog, ContactFieldsRoundTripThroughTheScrambler)
{
    const std::pair<const char*, const char*> contact[] = {
        {"STRASSE", "Am Reitplatz 3"}, {"PLZ", "12345"},       {"ORT", "K\xF6ln"},
        {"TEL1", "0221 123456"},       {"FAX", "0221 654321"}, {"EMAIL", "rita@example.org"}};
    auto dialog = open(true);
    dialog->setControlText("PNR", "42");
    for (const auto& [field, value] : contact)
        dialog->setControlText(field, value);
    dialog->setControlText("QUAL2", "SMS");
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), 1);
    const std::uint32_t saved = highlighted + 1;
    for (const auto& [field, value] : contact) {
        EXPECT_EQ(rt::RTrim(storedText(saved, field)), data::ENCODESTR(value)) << field;
        EXPECT_NE(rt::RTrim(storedText(saved, field)), value) << field;
    }
    EXPECT_EQ(read<data::RICHTERDB>(saved, "PC_QUAL"), "SMS");

    auto again = open(false, saved);
    for (const auto& [field, value] : contact)
        EXPECT_EQ(again->controlText(field), value) << field;
    EXPECT_EQ(again->controlText("QUAL2"), "SMS");
}

// A value a scrambled field would not give back exactly (its first or last character
// scrambles to a blank, which the unscrambler trims) is refused at the save, naming the
// field, with the cursor in it; nothing is stored.
TEST_F(JudgeDialog, AValueAScrambledFieldWouldNotGiveBackIsRefusedNamingTheField)
{
    // The default key's digit at position 9 is 8: "(" (40) scrambles to a blank there.
    ASSERT_EQ(data::scramblerKey()[8], '8');
    const struct {
        const char* control;
        const char* label;
        std::string value;
    } cases[] = {
        {"ORT", "Ort", "'s-Hertogenbosch"},
        {"PLZ", "Plz", "'1234"},
        {"STRASSE", "Strasse", "Am Markt("},
    };
    const std::uint32_t judges = data::RICHTERDB(host).LASTREC();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto dialog = open(true);
        dialog->show();
        dialog->setControlText("PNR", "42");
        dialog->setControlText("NNAME", "Rieder");
        dialog->setControlText(c.control, c.value);
        boxes.boxes.clear();
        dialog->SPEICHERN();
        EXPECT_NE(dialog->dialogResult(), 1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("\"" + c.value + "\" im Feld \"" + c.label + "\""), std::string::npos)
            << boxes.boxes[0].text;
        EXPECT_EQ(dialog->focusWidget(), dialog->control(c.control));
        EXPECT_EQ(data::RICHTERDB(host).LASTREC(), judges);
    }
    // Inside the text the same character is stored and read back.
    auto dialog = open(true);
    dialog->setControlText("PNR", "42");
    dialog->setControlText("ORT", "Den Bosch 's");
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), 1);
    EXPECT_EQ(open(false, judges + 1)->controlText("ORT"), "Den Bosch 's");
}

// A scrambled field's typed text is checked for the table's code page (850) before it is
// scrambled, as the surname is: "Šumperk" or "€" is refused naming the character and the
// field, nothing is stored; a text the page holds is stored and read back exactly.
TEST_F(JudgeDialog, AScrambledFieldRefusesACharacterTheTablesPageLacksAsTheSurnameDoes)
{
    const struct {
        const char* control;
        const char* field;
        const char* value;
        const char* character;  // refused, or none
    } cases[] = {
        {"ORT", "ORT", "\x8Aumperk", "\x8A"},        {"PLZ", "PLZ", "CZ \x8A", "\x8A"},
        {"STRASSE", "STRASSE", "N\xE1m\x9Ast\xED", "\x9A"}, {"TEL1", "TEL1", "\x80 0221", "\x80"},
        {"FAX", "FAX", "0221 \x80", "\x80"},          {"EMAIL", "EMAIL", "\x84" "a\x93@b.cz", "\x84"},
        {"NNAME", "NNAME", "\x8Ai\x9Aka", "\x8A"},  // refused in the surname, not in the full name made of it
        {"ORT", "ORT", "K\xF6ln \xE4\xFC\xDF", nullptr},
    };
    const std::uint32_t judges = data::RICHTERDB(host).LASTREC();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto dialog = open(true);
        dialog->show();
        dialog->setControlText("PNR", "42");
        dialog->setControlText(c.control, c.value);
        boxes.boxes.clear();
        dialog->SPEICHERN();
        if (!c.character) {
            ASSERT_EQ(dialog->dialogResult(), 1);
            EXPECT_EQ(open(false, judges + 1)->controlText(c.control), c.value);
            continue;
        }
        EXPECT_NE(dialog->dialogResult(), 1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const std::string& text = boxes.boxes[0].text;
        EXPECT_NE(text.find(std::string("Das Zeichen \x84") + c.character + "\x93"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("Das Feld ") + c.field + " der Tabelle RICHTER.DBF"), std::string::npos) << text;
        EXPECT_EQ(data::RICHTERDB(host).LASTREC(), judges);
    }
}

// The scrambled fields show and take the letters of the code-page-850 judges table as the plain
// ones do: a place another program stored scrambled with the dotless i shows that letter and
// is written back byte for byte; the letter typed into a scrambled field is stored scrambled as
// the table holds it (0xD5, which the scrambler leaves as it is), and a character the page
// lacks is refused, naming field and letter, with nothing stored.
TEST_F(JudgeDialog, ScrambledFieldsShowAndTakeTheLettersOfTheJudgesTable)
{
    // The file's bytes, the letters shifted down by the key's digits 7 1 8 2 8 and the bytes
    // beyond 128 as they are: "Yildiz" and "Kilic" with the dotless i (0xD5) and c cedilla (0x87).
    const std::string scrambledYildiz = "R\xD5" "db\xD5" "y";
    const std::string scrambledKilic = "D\xD5" "d\xD5\x87";
    const std::uint32_t judge = add<data::RICHTERDB>({{"PNR", "0000002"}, {"NNAME", "Zwei"}, {"ORT", "marker"}});
    {
        data::RICHTERDB judges(host);
        storeAsOtherProgram(judges, judge, "ORT", scrambledYildiz);
    }
    const std::filesystem::path file = data::RICHTERDB(host).filePath();
    const struct {
        const char* what;
        bool isNew;
        const char* control;
        QString typed;         // none: the judge saved as the form shows him
        std::string stored;    // the bytes the file then holds, when saved
        const char* refusal;   // part of the refusal, when refused
    } cases[] = {
        {"stored by another program", false, "ORT", {}, scrambledYildiz, nullptr},
        {"typed into the street", false, "STRASSE", QStringLiteral("K\u0131l\u0131\u00E7"), scrambledKilic,
         nullptr},
        {"typed into a new judge's place", true, "ORT", QStringLiteral("S\u0131la"), "L\xD5" "d_", nullptr},
        {"the euro sign, which the page lacks", true, "EMAIL", QStringLiteral("\u20AC@example.org"), {}, "U+20AC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t judges = data::RICHTERDB(host).LASTREC();
        auto dialog = open(c.isNew, judge);
        dialog->show();
        if (c.isNew)
            dialog->control<QLineEdit>("PNR")->setText(QStringLiteral("42"));
        else
            EXPECT_EQ(dialog->control<QLineEdit>("ORT")->text(), QString::fromUtf8(kYildizUtf8));
        if (!c.typed.isEmpty())
            dialog->control<QLineEdit>(c.control)->setText(c.typed);
        boxes.boxes.clear();
        dialog->control<QPushButton>("SPEICHERN")->click();
        if (c.refusal) {
            EXPECT_NE(dialog->dialogResult(), 1);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_NE(boxes.boxes[0].text.find(c.refusal), std::string::npos) << boxes.boxes[0].text;
            EXPECT_NE(boxes.boxes[0].text.find("Email"), std::string::npos) << boxes.boxes[0].text;
            EXPECT_EQ(data::RICHTERDB(host).LASTREC(), judges);
            continue;
        }
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        ASSERT_EQ(dialog->dialogResult(), 1);
        EXPECT_NE(tableFileBytes(file).find(c.stored), std::string::npos);
        // Opened again, the form shows what was typed.
        if (!c.typed.isEmpty()) {
            const std::uint32_t saved = c.isNew ? judges + 1 : judge;
            EXPECT_EQ(open(false, saved)->control<QLineEdit>(c.control)->text(), c.typed);
        }
    }
    // The place stored by another program is still as it was.
    EXPECT_NE(tableFileBytes(file).find(scrambledYildiz), std::string::npos);
}

TEST_F(JudgeDialog, NationsRolesAndSexAreReadAndWrittenAsTheirMarks)
{
    const auto judge = add<data::RICHTERDB>({{"PNR", "0000002"},
                                             {"NNAME", "Zwei"},
                                             {"RI", "r"},
                                             {"PC", "P"},
                                             {"TD", "T"},
                                             {"SEX", "1"},
                                             {"NF", "AUT"},
                                             {"STATDIS", " Dressur "}});
    auto dialog = open(false, judge);
    EXPECT_TRUE(dialog->control<QRadioButton>("MALE")->isChecked());
    EXPECT_FALSE(dialog->control<QCheckBox>("RI")->isChecked());
    EXPECT_TRUE(dialog->control<QCheckBox>("PC")->isChecked());
    EXPECT_TRUE(dialog->control<QCheckBox>("TD")->isChecked());
    EXPECT_EQ(dialog->controlText("STATDIS"), "Dressur");
    EXPECT_EQ(gui::fromQt(dialog->nationBox()->currentData().toString()), "AUT");
    const int none = dialog->nationBox()->findText(QStringLiteral("---"));
    dialog->nationBox()->setCurrentIndex(none);
    emit dialog->nationBox()->activated(none);
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), 1);
    EXPECT_EQ(storedText(judge, "NF"), "   ");
    EXPECT_EQ(read<data::RICHTERDB>(judge, "RI"), "");
    EXPECT_EQ(read<data::RICHTERDB>(judge, "PC"), "P");
    EXPECT_EQ(read<data::RICHTERDB>(judge, "SEX"), "1");
    EXPECT_EQ(read<data::RICHTERDB>(judge, "STATDIS"), "Dressur");
}

// A data folder without the nations table: the dialog says so as it opens, with the way to
// the nations; the box stays usable and on the Tab road, and the stored nation is kept.
TEST_F(JudgeDialog, ANationMissingFromTheListIsKeptAsStored)
{
    std::filesystem::remove(dataFolder() / "NF.DBF");
    const auto judge = add<data::RICHTERDB>({{"PNR", "0000003"}, {"NF", "GER"}});
    auto dialog = open(false, judge);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text, data::tableUnreadableText(persons::kNationsMissingText, persons::kNationsWayOnText));
    EXPECT_TRUE(dialog->nationBox()->isEnabled());
    EXPECT_TRUE(dialog->nationBox()->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(dialog->nationBox()->count(), 1);
    dialog->SPEICHERN();
    ASSERT_EQ(dialog->dialogResult(), 1);
    EXPECT_EQ(read<data::RICHTERDB>(judge, "NF"), "GER");
}

// A nations table the system lets read but not write serves the list; one it will not let
// read is named when the dialog opens, and the judge's stored nation is kept.
TEST_F(JudgeDialog, ANationsTableThatCannotBeReadIsNamedAndOneThatCanOnlyBeReadServes)
{
    const auto judge = add<data::RICHTERDB>({{"PNR", "0000003"}, {"NF", "AUT"}});
    for (const rt::FileOp refused : {rt::FileOp::OpenForWrite, rt::FileOp::Open}) {
        const bool unreadable = refused == rt::FileOp::Open;
        SCOPED_TRACE(unreadable ? "unreadable" : "read-only");
        boxes.boxes.clear();
        RefusedOpen nations("NF.DBF", refused);
        rt::ScopedFaultInjector faults(nations);
        auto dialog = open(false, judge);
        EXPECT_EQ(dialog->nationBox()->count(), unreadable ? 1 : 3);
        if (unreadable) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            EXPECT_EQ(boxes.boxes[0].text,
                      data::tableUnreadableText(std::string("NF.DBF: keine Berechtigung (Zugriff verweigert)") + "\r\n" + std::string(data::kTableRightsWayText),
                                                data::kChoiceStaysEmptyText));
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        }
        dialog->SPEICHERN();
        ASSERT_EQ(dialog->dialogResult(), 1) << boxes.captionsAndTexts();
        EXPECT_EQ(read<data::RICHTERDB>(judge, "NF"), "AUT");
    }
}

// A judge another station has open for editing is shown for reading only: the reason is said,
// "Speichern" is not offered and nothing can be typed or ticked; "Abbruch" ends the dialog.
TEST_F(JudgeDialog, AJudgeHeldElsewhereIsShownForReadingOnly)
{
    data::RICHTERDB elsewhere(host);
    elsewhere.GOTO(highlighted);
    ASSERT_TRUE(elsewhere.RLOCK());
    auto dialog = open(false);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string(persons::kJudgeHeldText) + "\r\n" +
                                                   heldRecordLine("RICHTER.DBF", "Richter Emil Erster") + "\r\n" +
                                                   std::string(persons::kJudgeShownOnlyText)});
    EXPECT_EQ(dialog->controlText("NNAME"), "Erster");
    EXPECT_TRUE(dialog->control("SPEICHERN")->isHidden());
    for (const char* edit : {"NNAME", "FEI_ID", "TEL1", "QUAL1"})
        EXPECT_TRUE(dialog->control<QLineEdit>(edit)->isReadOnly()) << edit;
    for (const char* choice : {"RI", "MALE", "NF"})
        EXPECT_FALSE(dialog->control(choice)->isEnabled()) << choice;
    EXPECT_TRUE(dialog->control("ABBRUCH")->isEnabled());
    EXPECT_TRUE(elsewhere.UNLOCK());
    EXPECT_EQ(read<data::RICHTERDB>(highlighted, "VNAME"), "Emil");
}

// A judge another station holds for a moment as the dialog opens (its own save): the dialog
// waits for him and then takes him for the change, with "Speichern".
TEST_F(JudgeDialog, AJudgeHeldElsewhereForAMomentIsWaitedForAndTakenForTheChange)
{
    data::RICHTERDB elsewhere(host);
    elsewhere.GOTO(highlighted);
    ASSERT_TRUE(elsewhere.RLOCK());
    std::unique_ptr<RICHTERDATEN> dialog;
    {
        LockLetGo held([&elsewhere] { EXPECT_TRUE(elsewhere.UNLOCK()); }, std::chrono::milliseconds(1000));
        dialog = open(false);
        EXPECT_TRUE(held.waited());
    }
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_FALSE(dialog->control("SPEICHERN")->isHidden());
    EXPECT_FALSE(elsewhere.RLOCK()) << "the dialog holds the judge for its save";
}

// The judge being edited is held from the open to the save or the close: no other station
// changes or deletes him in between, and a save the disk refused keeps him held for another try.
TEST_F(JudgeDialog, AnEditedJudgeIsHeldUntilTheDialogSavesOrCloses)
{
    const auto lockedElsewhere = [this] {
        data::RICHTERDB elsewhere(host);
        elsewhere.GOTO(highlighted);
        const bool locked = elsewhere.RLOCK();
        if (locked) {
            EXPECT_TRUE(elsewhere.UNLOCK());
        }
        return !locked;
    };
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "closed");
        auto dialog = open(false);
        EXPECT_TRUE(lockedElsewhere());
        if (saved) {
            dialog->setControlText("TEL1", "0221 555");
            EXPECT_TRUE(failingWrites("RICHTER.DBF", [&] { dialog->SPEICHERN(); }));
            EXPECT_TRUE(lockedElsewhere()) << "held after the refused save";
            dialog->SPEICHERN();
            EXPECT_EQ(dialog->dialogResult(), 1) << boxes.captionsAndTexts();
            EXPECT_EQ(data::DECODESTR(storedText(highlighted, "TEL1")), "0221 555");
        } else {
            dialog->ABBRUCH();
        }
        dialog.reset();
        EXPECT_FALSE(lockedElsewhere());
    }
}

// An edited judge's new person number is checked under the judges table's lock, at every try
// of the save: another station that gives its own judge the same number while the save waits
// for that lock makes the save refuse it, naming that judge, and the judge keeps his number,
// still held; a free number is stored at the next try.
TEST_F(JudgeDialog, AnEditedJudgesNewNumberIsCheckedUnderTheTableLockAtEveryTry)
{
    const std::uint32_t other = add<data::RICHTERDB>({{"PNR", "0000002"}, {"NNAME", "Zweiter"}, {"VNAME", "Zora"}});
    auto dialog = open(false);
    dialog->setControlText("PNR", "0000009");
    data::RICHTERDB elsewhere(host);
    ASSERT_TRUE(elsewhere.GOTO(other) && elsewhere.RLOCK());
    const auto takeTheNumber = [&] {
        EXPECT_TRUE(elsewhere.PNR("0000009") && elsewhere.COMMIT() && elsewhere.UNLOCK());
    };
    {
        LockLetGo held(takeTheNumber, std::chrono::milliseconds(300));
        dialog->SPEICHERN();
        EXPECT_TRUE(held.letGone()) << "the save waited for the table lock";
    }
    if (elsewhere.isLocked(other))
        takeTheNumber();  // the other station's save, had the dialog's gone by without a wait
    EXPECT_EQ(dialog->dialogResult(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text, "Diese Personennummer ist bereits vergeben.");
    EXPECT_EQ(boxes.boxes[0].caption, "Zweiter,Zora");
    EXPECT_EQ(read<data::RICHTERDB>(highlighted, "PNR"), "0000001");
    {
        data::RICHTERDB stillHeld(host);
        ASSERT_TRUE(stillHeld.GOTO(highlighted));
        EXPECT_FALSE(stillHeld.RLOCK()) << "the judge stays held for the next try";
    }
    // The next try meets the table held by another station's save: refused, nothing written,
    // the judge held again; once it is let go, a free number is stored.
    boxes.boxes.clear();
    dialog->setControlText("PNR", "0000008");
    ASSERT_TRUE(elsewhere.RLOCK());
    dialog->SPEICHERN();
    EXPECT_EQ(dialog->dialogResult(), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(read<data::RICHTERDB>(highlighted, "PNR"), "0000001");
    EXPECT_TRUE(elsewhere.UNLOCK());
    // A write the disk refuses under the table lock keeps the judge held, the table let go.
    EXPECT_TRUE(failingWrites("RICHTER.DBF", [&] { dialog->SPEICHERN(); }));
    EXPECT_EQ(dialog->dialogResult(), 0);
    EXPECT_EQ(read<data::RICHTERDB>(highlighted, "PNR"), "0000001");
    ASSERT_TRUE(elsewhere.RLOCK()) << "the table is let go after the refused write";
    EXPECT_TRUE(elsewhere.UNLOCK());
    {
        data::RICHTERDB stillHeld(host);
        ASSERT_TRUE(stillHeld.GOTO(highlighted));
        EXPECT_FALSE(stillHeld.RLOCK()) << "the judge stays held after the refused write";
    }
    boxes.boxes.clear();
    dialog->SPEICHERN();
    EXPECT_EQ(dialog->dialogResult(), 1) << boxes.captionsAndTexts();
    EXPECT_EQ(read<data::RICHTERDB>(highlighted, "PNR"), "0000008");
}

// A number another station gives its own judge while the save of a new judge, or of an edited
// one's new number, waits for the judges table is refused under the table's lock; the refusal
// comes up once the table is let go, so that no other station waits for the table while the
// user reads it, and the entries stay.
TEST_F(JudgeDialog, ANumberTakenWhileTheSaveWaitsIsRefusedOnceTheTableIsLetGo)
{
    const std::uint32_t other = add<data::RICHTERDB>({{"PNR", "0000002"}, {"NNAME", "Zweiter"}, {"VNAME", "Zora"}});
    const std::uint32_t free = add<data::RICHTERDB>({{"PNR", "0000003"}, {"NNAME", "Dritter"}, {"VNAME", "Dora"}});
    for (const bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "a new judge" : "an edited judge");
        const std::string number = isNew ? "0000009" : "0000008";
        auto dialog = open(isNew);
        dialog->setControlText("PNR", number);
        dialog->setControlText("NNAME", "Neumann");
        data::RICHTERDB elsewhere(host);
        ASSERT_TRUE(elsewhere.GOTO(other) && elsewhere.RLOCK());
        std::optional<bool> tableFree;
        BoxRecorder told([&](const gui::MessageBoxRequest&) {
            data::RICHTERDB station(host);
            tableFree = station.GOTO(free) && station.RLOCK();
            if (*tableFree) {
                EXPECT_TRUE(station.UNLOCK());
            }
            return gui::MsgAnswer::Ok;
        });
        {
            LockLetGo held([&] { EXPECT_TRUE(elsewhere.PNR(number) && elsewhere.COMMIT() && elsewhere.UNLOCK()); },
                           std::chrono::milliseconds(300));
            dialog->SPEICHERN();
            EXPECT_TRUE(held.letGone()) << "the save waited for the table lock";
        }
        ASSERT_EQ(told.boxes.size(), 1u) << told.captionsAndTexts();
        EXPECT_EQ(told.boxes[0].text, "Diese Personennummer ist bereits vergeben.");
        EXPECT_EQ(tableFree, std::optional<bool>(true)) << "the judges table is let go before the box";
        EXPECT_EQ(dialog->dialogResult(), 0);
        EXPECT_EQ(dialog->controlText("NNAME"), "Neumann");
        EXPECT_EQ(count<data::RICHTERDB>(), 3u);
        EXPECT_EQ(read<data::RICHTERDB>(highlighted, "PNR"), "0000001");
    }
}

// A judge open at two stations is the one station's that holds him: the other is told at the
// open, and its save, before or after the first one's, writes nothing over him (while the first
// holds him it is told so; after the first saved it is told he changed) and stays open; the
// first one's save stores its form whole.
TEST_F(JudgeDialog, AJudgeOpenAtTwoStationsIsStoredWholeFromTheStationHoldingHim)
{
    for (const bool secondSavesFirst : {true, false}) {
        SCOPED_TRACE(secondSavesFirst ? "second saves first" : "first saves first");
        const std::string tag = secondSavesFirst ? "1" : "2";
        auto first = open(false);
        boxes.boxes.clear();
        auto second = open(false);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.boxes[0].text.starts_with(std::string(persons::kJudgeHeldText) + "\r\n"));
        EXPECT_TRUE(boxes.boxes[0].text.ends_with(persons::kJudgeShownOnlyText));
        first->setControlText("NNAME", "Erster " + tag);
        first->setControlText("TEL1", "0221 " + tag);
        second->setControlText("NNAME", "Zweiter " + tag);
        second->setControlText("TEL1", "0228 " + tag);
        const auto saveSecond = [&] {
            boxes.boxes.clear();
            second->SPEICHERN();
            EXPECT_EQ(second->dialogResult(), 0);
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            if (secondSavesFirst)
                EXPECT_TRUE(boxes.boxes[0].text.ends_with(toolkit::kSaveAgainWhenFreeText)) << boxes.boxes[0].text;
            else
                EXPECT_EQ(boxes.boxes[0].text, persons::kJudgeChangedText);
            EXPECT_EQ(second->controlText("NNAME"), "Zweiter " + tag) << "the form stays with its entries";
        };
        if (secondSavesFirst)
            saveSecond();
        first->SPEICHERN();
        EXPECT_EQ(first->dialogResult(), 1) << boxes.captionsAndTexts();
        if (!secondSavesFirst)
            saveSecond();
        EXPECT_EQ(read<data::RICHTERDB>(highlighted, "NNAME"), "Erster " + tag);
        EXPECT_EQ(data::DECODESTR(storedText(highlighted, "TEL1")), "0221 " + tag);
        first.reset();
        second.reset();
    }
}

// A judge another station deleted after the archive listed him opens no dialog: the archive
// is told he is gone, and his deleted row stays as that station left it.
TEST_F(JudgeDialog, AJudgeDeletedElsewhereBeforeTheDialogOpensIsGone)
{
    data::RICHTERDB archive(host);
    archive.GOTO(highlighted);
    {
        data::RICHTERDB elsewhere(host);
        elsewhere.GOTO(highlighted);
        ASSERT_TRUE(elsewhere.RLOCK() && elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
    }
    RICHTERDATEN dialog(nullptr, host);
    EXPECT_FALSE(dialog.SETDATA(false, archive));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(persons::kJudgeGoneText) + "\r\n" +
                                                    std::string(toolkit::kListShownAnewText)}));
    data::RICHTERDB judges(host);
    ASSERT_TRUE(judges.GOTO(highlighted));
    EXPECT_TRUE(judges.deleted());
    EXPECT_EQ(rt::AllTrim(judges.VNAME()), "Emil");
}

}  // namespace
}  // namespace velm::test

namespace velm::test {
namespace {

// The nations table as a sample folder of VelmTables holds it.
class JudgeDialogOnSampleNations : public PersonsTest {};

TEST_F(JudgeDialogOnSampleNations, ListsTheSampleNationsAndANewJudgeStartsOnGermany)
{
    const auto& nations = *data::tournament::findTable("NATFEI");
    ASSERT_TRUE(data::tournament::createFromLayout(nations, dataFolder(), ""));
    const std::uint32_t judge = add<data::RICHTERDB>({{"PNR", "0000001"}, {"NNAME", "Erster"}});

    data::RICHTERDB archive(host);
    archive.GOTO(judge);
    RICHTERDATEN dialog(nullptr, host);
    EXPECT_TRUE(dialog.SETDATA(true, archive));
    std::set<std::string> listed;
    for (int i = 0; i < dialog.nationBox()->count(); ++i)
        listed.insert(gui::fromQt(dialog.nationBox()->itemData(i).toString()));
    std::set<std::string> expected{"   "};
    for (const auto& row : data::tournament::sampleNationRows())
        expected.insert(std::string(row.front().second));
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(gui::fromQt(dialog.nationBox()->currentData().toString()), "GER");
}

}  // namespace
}  // namespace velm::test
