// A field that shows a table's text shows the letters the table holds and reads what it holds
// back by the table's page: another program's dotless i of a code-page-850 table shows as itself,
// typed there it is kept, and a character the table's page lacks keeps a form's button from
// acting. In every window, also one built by hand, a character a field cannot keep does not go
// into it: typed, pasted or typed into a drop-down list, it is refused naming field and letter.

#include "platform/gui/edit_text.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/text.h"
#include "platform/gui/unstorable_text.h"
#include "support/box_recorder.h"
#include "support/stored_by_other_program.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

namespace velm::test::table_letters_in_edits {
namespace {

using gui::ControlKind;

// clang-format off
const gui::ControlSpec kControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .caption = "Name:", .x = 5, .y = 7, .width = 40, .height = 10},
    {.id = 101, .kind = ControlKind::Edit, .name = "NAME", .x = 50, .y = 5, .width = 100, .height = 12},
    {.id = 102, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 5, .y = 40,
     .width = 50, .height = 14},
};
// clang-format on

const gui::DialogSpec kNameForm{.name = "NAMEN", .caption = "Namen", .width = 200, .height = 70,
                                .font = gui::kShellDlgFont, .controls = kControls};

class NameForm : public gui::ResourceDialog {
public:
    NameForm() : ResourceDialog(kNameForm, nullptr, gui::DialogMode::Modeless) {}
    bool callMethod(std::string_view name) override
    {
        acted.emplace_back(name);
        return true;
    }
    bool hasMethod(std::string_view) const override { return true; }
    std::vector<std::string> acted;
};

// "Yıldız" as the table layer reads it from a code-page-850 table: program text with stand-ins.
std::string heldYildiz()
{
    return rt::convert(kYildizOem850, rt::CodePage::Oem850, rt::CodePage::Windows1252);
}

const rt::TextPage k852{rt::CodePage::Oem850, 852};

class TableLettersInEdits : public ::testing::Test {
public:
    void SetUp() override
    {
        guiApplication();
        form = std::make_unique<NameForm>();
        form->show();
        gui::processPendingEvents();
    }
    QLineEdit* name() { return form->control<QLineEdit>("NAME"); }

    std::unique_ptr<NameForm> form;
};

TEST_F(TableLettersInEdits, AnEditShowsTheLettersItsTableHoldsAndGivesBackItsText)
{
    const struct {
        const char* what;
        std::string text;  // program text read from the table
        rt::TextPage page;
        QString shown;
    } cases[] = {
        {"850", heldYildiz(), rt::CodePage::Oem850, QString::fromUtf8(kYildizUtf8)},
        {"marked 852", rt::convert("\x9D\xA2\x64\xAB", rt::CodePage::Oem850, rt::CodePage::Windows1252), k852,
         QStringLiteral("\u0141\u00F3d\u017A")},
        {"1252 as before", heldYildiz(), rt::CodePage::Windows1252, gui::toQt(heldYildiz())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->setControlText("NAME", c.text, c.page);
        EXPECT_EQ(name()->text(), c.shown);
        EXPECT_EQ(form->controlText("NAME"), c.text);
    }
    // A program text of its own resets the edit to Windows-1252.
    form->setControlText("NAME", "\x98");
    EXPECT_EQ(name()->text(), QStringLiteral("\u02DC"));
    EXPECT_EQ(gui::editPage(name()), rt::TextPage{});
}

// What the field holds when a button acts on it: a letter its table's page holds is kept, one it
// lacks is refused naming field and letter.
TEST_F(TableLettersInEdits, AButtonActsOnTheLettersTheFieldsTableHoldsOnly)
{
    const struct {
        const char* what;
        rt::TextPage page;
        QString typed;
        std::string read;              // the program text the form then reads, when it acts
        std::vector<std::string> named;  // parts of the refusal, when it does not
    } cases[] = {
        {"the dotless i into 850", rt::CodePage::Oem850, QString::fromUtf8(kYildizUtf8), heldYildiz(), {}},
        {"a stroke into 852", k852, QStringLiteral("\u0141"),
         rt::convert("\x9D", rt::CodePage::Oem850, rt::CodePage::Windows1252), {}},
        {"the euro sign into 850", rt::CodePage::Oem850, QStringLiteral("5 \u20AC"), {},
         {"\x84Name:\x93", "3. Zeichen", "U+20AC", "Codepage 850"}},
        {"the dotless i into 1252", rt::CodePage::Windows1252, QString::fromUtf8(kYildizUtf8), {},
         {"\x84Name:\x93", "2. Zeichen", "U+0131", "Windows-1252"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->setControlText("NAME", "", c.page);
        name()->setText(c.typed);
        form->acted.clear();
        BoxRecorder boxes;
        form->control<QPushButton>("SPEICHERN")->click();
        if (c.named.empty()) {
            EXPECT_EQ(form->acted, std::vector<std::string>{"SPEICHERN"}) << boxes.captionsAndTexts();
            EXPECT_EQ(form->controlText("NAME"), c.read);
        } else {
            EXPECT_TRUE(form->acted.empty());
            ASSERT_EQ(boxes.boxes.size(), 1u);
            for (const std::string& part : c.named)
                EXPECT_NE(boxes.boxes[0].text.find(part), std::string::npos) << part << " in " << boxes.boxes[0].text;
            EXPECT_EQ(name()->text(), c.typed) << "nothing is replaced";
        }
    }
}

// A dialog built by hand, whose buttons run no check of their own.
class HandBuiltDialog : public ::testing::Test {
public:
    void SetUp() override
    {
        guiApplication();
        dialog = std::make_unique<QDialog>();
        auto* label = new QLabel(QStringLiteral("Ort:"), dialog.get());
        label->setGeometry(5, 5, 40, 20);
        place = new QLineEdit(dialog.get());
        place->setGeometry(50, 5, 150, 20);
        auto* clubLabel = new QLabel(QStringLiteral("Verein:"), dialog.get());
        clubLabel->setGeometry(5, 35, 40, 20);
        club = new QComboBox(dialog.get());
        club->setEditable(true);
        club->setGeometry(50, 35, 150, 20);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        gui::processPendingEvents();
    }

    std::unique_ptr<QDialog> dialog;
    QLineEdit* place = nullptr;
    QComboBox* club = nullptr;
};

TEST_F(HandBuiltDialog, ACharacterTheFieldCannotKeepDoesNotGoInAndTheUserIsTold)
{
    const struct Case {
        const char* what;
        bool combo;
        rt::TextPage page;
        QString typed;
        enum { Typed, PastedByKey, PastedByMenu } way;
        std::vector<std::string> named;  // parts of the refusal; none when it goes in
    } cases[] = {
        {"the dotless i typed into 850", false, rt::CodePage::Oem850, QStringLiteral("\u0131"), Case::Typed, {}},
        {"the dotless i typed into 1252", false, rt::CodePage::Windows1252, QStringLiteral("\u0131"), Case::Typed,
         {"\x84Ort:\x93", "U+0131", "Windows-1252"}},
        {"the euro sign typed into 850", false, rt::CodePage::Oem850, QStringLiteral("\u20AC"), Case::Typed,
         {"\x84Ort:\x93", "U+20AC", "Codepage 850"}},
        {"a caron pasted into 1252", false, rt::CodePage::Windows1252, QStringLiteral("Dvo\u0159\u00E1k"), Case::PastedByKey,
         {"\x84Ort:\x93", "U+0159", "(etwa \x84r\x93)"}},
        {"a caron pasted from the context menu", false, rt::CodePage::Oem850, QStringLiteral("\u0159"),
         Case::PastedByMenu, {"\x84Ort:\x93", "U+0159", "Codepage 850"}},
        {"the dotless i pasted from the context menu into 850", false, rt::CodePage::Oem850, QStringLiteral("\u0131"),
         Case::PastedByMenu, {}},
        {"a stroke typed into a drop-down list", true, rt::CodePage::Windows1252, QStringLiteral("\u0141"), Case::Typed,
         {"\x84Verein:\x93", "U+0141"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* field = c.combo ? static_cast<QWidget*>(club) : place;
        gui::setEditText(c.combo ? static_cast<QWidget*>(club->lineEdit()) : place, "A", c.page);
        field->setFocus();
        BoxRecorder boxes;
        switch (c.way) {
        case Case::Typed: pressKey(field, Qt::Key_unknown, Qt::NoModifier, c.typed); break;
        case Case::PastedByKey:
            QApplication::clipboard()->setText(c.typed);
            pressKey(field, Qt::Key_V, Qt::ControlModifier);
            break;
        case Case::PastedByMenu: {
            QApplication::clipboard()->setText(c.typed);
            place->setCursorPosition(1);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), place->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(place, &menu);
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            place->paste();  // the menu's "Einfügen"
            break;
        }
        }
        const QString held = c.combo ? club->currentText() : place->text();
        if (c.named.empty()) {
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
            EXPECT_EQ(held, QStringLiteral("A") + c.typed);
            EXPECT_EQ(gui::editText(field), "A" + gui::fromQt(c.typed, c.page));
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            for (const std::string& part : c.named)
                EXPECT_NE(boxes.boxes[0].text.find(part), std::string::npos) << part << " in " << boxes.boxes[0].text;
            EXPECT_EQ(held, QStringLiteral("A")) << "the field keeps what it held";
        }
    }
}

// The refusal of a character shows the character itself, also one Windows-1252 lacks, beside
// its number, and names the table the field's text is stored in.
TEST_F(HandBuiltDialog, ARefusedCharacterIsShownAndItsFieldsTableNamed)
{
    const struct {
        QString typed;
        std::string shown;  // UTF-8 of the box
    } cases[] = {
        {QStringLiteral("\u0160umperk"), "\xE2\x80\x9E\xC5\xA0\xE2\x80\x9C (Unicode U+0160)"},
        {QStringLiteral("\u0141\u00F3d\u017A"), "\xE2\x80\x9E\xC5\x81\xE2\x80\x9C (Unicode U+0141)"},
        {QStringLiteral("\u0416"), "\xE2\x80\x9E\xD0\x96\xE2\x80\x9C (Unicode U+0416)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        gui::setEditText(place, "A", rt::CodePage::Oem850);
        gui::setEditTable(place, "RICHTER.DBF");
        place->setFocus();
        BoxRecorder boxes;
        QApplication::clipboard()->setText(c.typed);
        pressKey(place, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const std::string shown = boxes.boxes[0].shownText();
        for (const std::string& part : {std::string("\xE2\x80\x9EOrt:\xE2\x80\x9C der Tabelle RICHTER.DBF"), c.shown})
            EXPECT_NE(shown.find(part), std::string::npos) << part << " in " << shown;
        EXPECT_EQ(place->text(), QStringLiteral("A"));
    }
}

// A field of a code-page-850 table refuses a letter the page lacks; made a search box over that
// table it takes every letter (no field is named as unable to keep one) and reads one the page
// lacks as its plain letter, "?" where there is none.
TEST_F(TableLettersInEdits, ASearchBoxTakesEveryLetterAndReadsThoseItsPageLacksAsPlainLetters)
{
    gui::setEditPage(name(), rt::CodePage::Oem850);
    name()->setText(QString::fromUtf8("\u0141\u00F3d\u017A \u4E2D"));  // "Łódź 中"
    const auto refused = gui::firstUnstorableCharacter(form.get());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->character, U'\u0141');

    gui::setSearchPage(name(), rt::CodePage::Oem850);
    EXPECT_TRUE(gui::isSearchField(name()));
    EXPECT_FALSE(gui::firstUnstorableCharacter(form.get()));
    EXPECT_EQ(gui::editText(name()), "L\xF3" "dz ?");
}

}  // namespace
}  // namespace velm::test::table_letters_in_edits
