// A character that Windows-1252 lacks, typed or pasted into a text field of a form, keeps the
// form's buttons from acting: the message names the field (by its label, its frame, its page)
// and the character, the field gets the focus with the character selected, and the text stays
// as typed. A button that ends the form and stores nothing acts at once.

#include "platform/gui/unstorable_text.h"

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/text.h"
#include "support/box_recorder.h"

#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velm::test {
namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
const gui::ControlSpec kControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .caption = "Vorname:", .x = 5, .y = 7, .width = 40, .height = 10},
    {.id = 101, .kind = ControlKind::Edit, .name = "VNAME", .x = 50, .y = 5, .width = 100, .height = 12},
    {.id = 102, .kind = ControlKind::FixedText, .caption = "Bemerkung", .x = 5, .y = 22, .width = 60, .height = 10},
    {.id = 103, .kind = ControlKind::Edit, .name = "BEMERKUNG", .x = 5, .y = 34, .width = 145, .height = 12},
    {.id = 106, .kind = ControlKind::FixedText, .caption = "Plz/Ort:", .x = 5, .y = 52, .width = 40, .height = 10},
    {.id = 107, .kind = ControlKind::Edit, .name = "PLZ", .x = 50, .y = 50, .width = 30, .height = 12},
    {.id = 108, .kind = ControlKind::Edit, .name = "ORT", .x = 85, .y = 50, .width = 65, .height = 12},
    // A wide drop-down under its label, with a date field over its right end (the cash book's
    // booking text).
    {.id = 109, .kind = ControlKind::FixedText, .caption = "Buchungstext", .x = 5, .y = 146, .width = 60, .height = 9},
    {.id = 110, .kind = ControlKind::Edit, .name = "DATUM", .x = 120, .y = 144, .width = 60, .height = 13},
    {.id = 111, .kind = ControlKind::ComboBox, .name = "BUCHART", .x = 5, .y = 157, .width = 175, .height = 60},
    {.id = 104, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 5, .y = 120,
     .width = 50, .height = 14},
    {.id = 105, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 60, .y = 120,
     .width = 50, .height = 14, .style = style::Dismisses},
};
// clang-format on

const gui::DialogSpec kTextForm{.name = "TEXTE", .caption = "Texte", .width = 200, .height = 180,
                            .font = gui::kShellDlgFont, .controls = kControls};

// A form that runs no real action: each method name the dialog passes to callMethod goes into
// acted, so a test can tell from that list whether a button acted, and in which order.
class Form : public gui::ResourceDialog {
public:
    // Built from kTextForm without a parent, so nothing but the fixture's owned pointer is
    // responsible for deleting it.
    Form() : ResourceDialog(kTextForm, nullptr, gui::DialogMode::Modeless) {}
    bool callMethod(std::string_view name) override
    {
        acted.emplace_back(name);
        return true;
    }
    // Says yes to every name, so SPEICHERN and ABBRUCH need no methods of their own behind them.
    bool hasMethod(std::string_view) const override { return true; }
    // Grows until a test clears it; a check for exact contents has to clear it first.
    std::vector<std::string> acted;
};

// Builds kTextForm plus controls the resource table does not describe, and shows it before each
// test. The members are public because the case table's lambdas reach them through an
// UnstorableText reference, which protected access would not allow even from the derived test
// class.
class UnstorableText : public ::testing::Test {
public:
    void SetUp() override
    {
        guiApplication();
        // Made here and not as a plain member: members are constructed before SetUp runs, and a
        // widget needs the application object to exist first.
        owned = std::make_unique<Form>();
        // A page control with a framed field without a label, on the page "Lehrgangsleiter".
        auto* pages = new QTabWidget(&form());
        pages->setGeometry(5, 80, 280, 90);
        auto* page = new QWidget;
        // The ampersands in the frame's title and in the tab's title below mark shortcut keys; the
        // messages are expected to name both without them.
        auto* frame = new QGroupBox(QStringLiteral("&Anschrift"), page);
        frame->setGeometry(0, 0, 260, 60);
        place = new QLineEdit(frame);
        place->setGeometry(10, 20, 200, 24);
        // The first page added becomes the current one, so the page holding place is hidden when a
        // test starts. The focus can reach place only once its page has been brought to the front.
        pages->addTab(new QWidget, QStringLiteral("Veranstaltung"));
        pages->addTab(page, QStringLiteral("Lehrgangs&leiter"));
        notes = new QPlainTextEdit(&form());
        notes->setGeometry(300, 10, 100, 60);
        form().show();
        // QApplication::focusWidget() reports a widget only within the active window, so the form
        // is activated and the pending events are handled before a test asks for the focus.
        QApplication::setActiveWindow(&form());
        gui::processPendingEvents();
    }

    QLineEdit* edit(const char* name) { return form().control<QLineEdit>(name); }
    void save() { form().control<QPushButton>("SPEICHERN")->click(); }

    Form& form() { return *owned; }

    std::unique_ptr<Form> owned;
    // place and notes belong to the form through their Qt parents and are valid as long as owned
    // is.
    QLineEdit* place = nullptr;
    QPlainTextEdit* notes = nullptr;
};

TEST_F(UnstorableText, AButtonDoesNotActOnACharacterTheProgramCannotKeepAndSaysWhichAndWhere)
{
    struct Case {
        const char* what;
        // Puts the text in, after all fields have been emptied.
        std::function<void(UnstorableText&)> type;
        std::function<QWidget*(UnstorableText&)> field;
        // Windows-1252 bytes, where 84 and 93 are the German quotation marks. A literal is split
        // after the escape when the next letter is also a hex digit, as the B of Bemerkung would
        // be read into the number. Positions count from 1 and by character: in "Dvořák" the ř is
        // the 4th, and in "Zeile", line break, Ω the break is the 6th and Ω the 7th.
        std::vector<std::string> named;  // parts of the message
        // The horse takes two UTF-16 units but counts as one character, the 5th after "Ort "; both
        // units must be selected.
        QString selected;
    } cases[] = {
        {"a letter with a stroke", [](UnstorableText& t) { t.edit("VNAME")->setText(QStringLiteral("\u0141ukasz")); },
         [](UnstorableText& t) -> QWidget* { return t.edit("VNAME"); }, {"\x84Vorname:\x93", "1. Zeichen", "U+0141"}, QStringLiteral("\u0141")},
        {"a letter with a caron", [](UnstorableText& t) { t.edit("BEMERKUNG")->setText(QStringLiteral("Dvo\u0159\u00E1k")); },
         [](UnstorableText& t) -> QWidget* { return t.edit("BEMERKUNG"); }, {"\x84" "Bemerkung\x93", "4. Zeichen", "U+0159", "\x84r\x93"}, QStringLiteral("\u0159")},
        {"beyond the first plane, on a page, in a frame",
         [](UnstorableText& t) { t.place->setText(QStringLiteral("Ort \U0001F40E")); }, [](UnstorableText& t) -> QWidget* { return t.place; },
         {"\x84" "Anschrift\x93", "(Seite \x84Lehrgangsleiter\x93)", "5. Zeichen", "U+1F40E"}, QStringLiteral("\U0001F40E")},
        {"a field that shares the label of the field beside it",
         [](UnstorableText& t) { t.edit("ORT")->setText(QStringLiteral("\u0141\u00F3d\u017A")); },
         [](UnstorableText& t) -> QWidget* { return t.edit("ORT"); }, {"\x84Plz/Ort:\x93", "1. Zeichen", "U+0141"}, QStringLiteral("\u0141")},
        {"a drop-down named by the label above it, past a field over its right end",
         [](UnstorableText& t) { t.form().control<QComboBox>("BUCHART")->setEditText(QStringLiteral("\u0141\u00F3d\u017A Kasse")); },
         [](UnstorableText& t) -> QWidget* { return t.form().control<QComboBox>("BUCHART")->lineEdit(); },
         {"\x84" "Buchungstext\x93", "1. Zeichen", "U+0141"}, QStringLiteral("\u0141")},
        {"a text box of several lines",
         [](UnstorableText& t) { t.notes->setPlainText(QStringLiteral("Zeile\n\u03A9")); }, [](UnstorableText& t) -> QWidget* { return t.notes; },
         {"ohne Beschriftung", "7. Zeichen", "U+03A9"}, QStringLiteral("\u03A9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one form, so a character left by the round before could be reported in
        // place of the new one.
        for (const char* name : {"VNAME", "BEMERKUNG", "ORT"})
            edit(name)->clear();
        form().control<QComboBox>("BUCHART")->setEditText(QString());
        place->clear();
        notes->clear();
        form().acted.clear();
        c.type(*this);
        // New in each round, so the count of boxes starts at zero.
        BoxRecorder boxes;
        save();
        EXPECT_TRUE(form().acted.empty()) << "the button acted";
        // Must hold before boxes[0] is read; a failure here ends the whole test, not just this
        // case.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        for (const std::string& part : c.named)
            EXPECT_NE(boxes.boxes[0].text.find(part), std::string::npos) << part << " in " << boxes.boxes[0].text;
        QWidget* field = c.field(*this);
        // A drop-down takes the keyboard itself and hands the typing to its edit.
        const auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
        EXPECT_EQ(box ? box->lineEdit() : QApplication::focusWidget(), field);
        if (auto* line = qobject_cast<QLineEdit*>(field))
            EXPECT_EQ(line->selectedText(), c.selected);
        else
            EXPECT_EQ(notes->textCursor().selectedText(), c.selected);
        // Nothing is replaced.
        form().control<QPushButton>("ABBRUCH")->click();
        EXPECT_EQ(form().acted, std::vector<std::string>{"ABBRUCH"}) << "a button that stores nothing acts";
    }

    // Every character of Windows-1252 is kept: the button acts.
    edit("VNAME")->setText(gui::toQt("M\xFCller \x80 \x84" "Am See\x93 \x96 \xDF"));
    // The last case left Ω in notes, which would still stop the save; the other fields were
    // emptied when that round began.
    place->clear();
    notes->clear();
    // Still holds ABBRUCH from the last round.
    form().acted.clear();
    BoxRecorder boxes;
    save();
    EXPECT_EQ(form().acted, std::vector<std::string>{"SPEICHERN"});
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace velm::test
