// Tab goes through a dialog in the order its form reads, whatever order its table lists the
// controls in (by its numbers where the form states that order); a dialog opens with the focus in its first input field; a drop-down list takes
// typed blanks as part of the search, and Alt with a letter reaches the window's buttons
// even while the list is open.

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "platform/gui/gui_test_app.h"
#include "platform/gui/method_target.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/sample_dialog.h"
#include "platform/gui/tab_order.h"
#include "support/focus_chain.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

std::vector<std::size_t> orderOf(std::initializer_list<QRect> rects)
{
    const std::vector<QRect> all(rects);
    return gui::readingOrder(all);
}

TEST(ReadingOrder, RowsTopToBottomAndLeftToRightColumnsWhereATallControlStandsBeside)
{
    struct Case {
        const char* what;
        std::initializer_list<QRect> rects;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"two rows, listed right to left", {{200, 0, 50, 10}, {0, 0, 50, 10}, {100, 20, 50, 10}, {0, 20, 50, 10}},
         {1, 0, 3, 2}},
        {"a tall list with a column of buttons beside it, listed from the bottom",
         {{270, 230, 90, 15}, {20, 40, 240, 220}, {270, 36, 90, 15}, {270, 60, 90, 15}},
         {1, 2, 3, 0}},
        {"a button above the list's top reads first", {{20, 40, 240, 220}, {270, 10, 90, 15}, {270, 60, 90, 15}},
         {1, 0, 2}},
        {"a column of buttons left of a tall list", {{300, 0, 100, 200}, {0, 0, 80, 15}, {0, 30, 80, 15}}, {1, 2, 0}},
        {"controls beside a tall one, once parted from it, read as rows among themselves",
         {{0, 0, 50, 10}, {60, 0, 20, 10}, {0, 15, 50, 10}, {60, 15, 20, 10}, {120, 0, 50, 40}},
         {0, 1, 2, 3, 4}},
        {"neighbours that overlap by the slack still stand in separate rows",
         {{0, 10 - gui::kReadingOrderSlack, 50, 10}, {60, 0, 50, 10}},
         {1, 0}},
        {"controls that overlap both ways are read by their top-left corners",
         {{10, 5, 50, 50}, {0, 0, 50, 50}},
         {1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orderOf(c.rects), c.expected) << c.what;
}

class TabOrder : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }

    static void open(QWidget& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(test::becomesActive(&dialog));
    }
};

TEST_F(TabOrder, AListDialogOpensInItsListAndTabsDownTheButtonColumnBesideIt)
{
    // The table lists the buttons before and after the list in no order of the form.
    SampleDialog dialog(nullptr);
    open(dialog);
    const std::vector<ChainControl> forward = walkFocusChain(&dialog);
    EXPECT_EQ(namesOf(forward), (std::vector<std::string>{"LISTE", "NEU", "AENDERN", "OHNEMETHODE", "SUCHE", "OK",
                                                          "ABBRUCH"}));
    EXPECT_TRUE(followsReadingOrder(forward));
    // Shift+Tab goes back the same way; a control shown later takes its place.
    dialog.control("NURAKTIVE")->setEnabled(true);
    std::vector<std::string> backward = namesOf(walkFocusChain(&dialog, false));
    EXPECT_EQ(backward, (std::vector<std::string>{"LISTE", "ABBRUCH", "OK", "SUCHE", "NURAKTIVE", "OHNEMETHODE",
                                                  "AENDERN", "NEU"}));
}

// clang-format off
const gui::ControlSpec kFormControls[] = {
    {.id = 1, .kind = gui::ControlKind::DefaultButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 120, .y = 85, .width = 50, .height = 14},
    {.id = 2, .kind = gui::ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 175, .y = 85, .width = 50, .height = 14},
    {.id = 3, .kind = gui::ControlKind::GroupBox, .name = "ORTGRUPPE", .caption = "Adresse", .x = 5, .y = 30, .width = 220, .height = 50},
    {.id = 4, .kind = gui::ControlKind::Edit, .name = "ORT", .x = 60, .y = 60, .width = 100, .height = 12},
    {.id = 5, .kind = gui::ControlKind::Edit, .name = "PLZ", .x = 10, .y = 60, .width = 40, .height = 12},
    {.id = 6, .kind = gui::ControlKind::Edit, .name = "STRASSE", .x = 10, .y = 40, .width = 150, .height = 12},
    {.id = 7, .kind = gui::ControlKind::ComboBox, .name = "VEREIN", .x = 165, .y = 40, .width = 55, .height = 60, .style = gui::style::DropDownList},
    {.id = 8, .kind = gui::ControlKind::Edit, .name = "NAME", .x = 10, .y = 10, .width = 150, .height = 12},
    {.id = 9, .kind = gui::ControlKind::Edit, .name = "VERBORGEN", .x = 165, .y = 10, .width = 50, .height = 12, .style = gui::style::Hidden},
};
// clang-format on

const gui::DialogSpec kForm{.name = "FORM", .caption = "Form", .width = 230, .height = 105, .controls = kFormControls};

class FormDialog : public gui::ResourceDialog {
public:
    FormDialog() : ResourceDialog(kForm, nullptr, gui::DialogMode::Modeless) {}
    int saves = 0;
    bool callMethod(std::string_view name) override
    {
        if (!gui::sameSymbol(name, "SPEICHERN"))
            return false;
        ++saves;
        return true;
    }
};

TEST_F(TabOrder, AFormOpensInItsFirstFieldAndReadsAGroupAsOneBlock)
{
    // The buttons come first in the table: Qt's order would open on "Speichern".
    FormDialog dialog;
    open(dialog);
    EXPECT_TRUE(test::focusComesTo(dialog.control("NAME")));
    EXPECT_EQ(namesOf(walkFocusChain(&dialog)),
              (std::vector<std::string>{"NAME", "STRASSE", "VEREIN", "PLZ", "ORT", "SPEICHERN", "ABBRUCH"}));
}

// The dialog's own keys (Enter, Up and Down in the program's edits) move on by the numbers of
// the form's table, not by its reading order: over hidden and disabled controls, round at
// either end.
TEST_F(TabOrder, TheDialogsOwnKeysMoveOnByTheNumbersOfTheTable)
{
    FormDialog dialog;
    open(dialog);
    const auto moved = [&dialog](const char* from, bool next) {
        EXPECT_TRUE(gui::moveFocusByNumber(dialog.control(from), next)) << from;
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string();
    };
    EXPECT_EQ(moved("ORT", true), "PLZ");        // reading order: ORT is the last field
    EXPECT_EQ(moved("STRASSE", true), "VEREIN");
    EXPECT_EQ(moved("NAME", true), "SPEICHERN");  // past the hidden field, round to the first
    EXPECT_EQ(moved("SPEICHERN", false), "NAME");
    EXPECT_FALSE(gui::moveFocusByNumber(&dialog, true));  // not a control of a form
}

// clang-format off
const gui::ControlSpec kChoiceControls[] = {
    {.id = 1, .kind = gui::ControlKind::RadioButton, .name = "LISTE", .caption = "Liste", .x = 10, .y = 10, .width = 80, .height = 10},
    {.id = 2, .kind = gui::ControlKind::RadioButton, .name = "ERGEBNIS", .caption = "Ergebnis", .x = 10, .y = 40, .width = 80, .height = 10},
    {.id = 3, .kind = gui::ControlKind::RadioButton, .name = "URKUNDE", .caption = "Urkunde", .x = 10, .y = 25, .width = 80, .height = 10},
    {.id = 4, .kind = gui::ControlKind::PushButton, .name = "DRUCK", .caption = "Druck", .x = 10, .y = 60, .width = 50, .height = 14},
};
// clang-format on

// The arrow keys go round a group of option buttons, as on Windows: Up on the first option
// chooses the last one (the table lists them in no order of the form).
TEST_F(TabOrder, TheArrowKeysGoRoundAGroupOfOptions)
{
    const gui::DialogSpec form{.name = "CHOICE", .caption = "Wahl", .width = 100, .height = 80, .controls = kChoiceControls};
    gui::ResourceDialog dialog(form, nullptr, gui::DialogMode::Modeless);
    open(dialog);
    auto* first = dialog.control<QRadioButton>("LISTE");
    first->setChecked(true);
    first->setFocus();
    const auto checked = [&dialog] {
        for (const char* name : {"LISTE", "URKUNDE", "ERGEBNIS"})
            if (dialog.control<QRadioButton>(name)->isChecked() && dialog.control(name)->hasFocus())
                return std::string(name);
        return std::string();
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(checked(), "ERGEBNIS");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(checked(), "LISTE");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(checked(), "URKUNDE");  // within the group the buttons' own keys
}

// clang-format off
const gui::ControlSpec kRowOfOptions[] = {
    {.id = 1, .kind = gui::ControlKind::RadioButton, .name = "UNBEKANNT", .caption = "Unbekannt", .x = 10, .y = 10, .width = 50, .height = 10},
    {.id = 2, .kind = gui::ControlKind::RadioButton, .name = "A", .caption = "A", .x = 65, .y = 10, .width = 20, .height = 10},
    {.id = 3, .kind = gui::ControlKind::RadioButton, .name = "B", .caption = "B", .x = 90, .y = 10, .width = 20, .height = 10},
    {.id = 4, .kind = gui::ControlKind::RadioButton, .name = "C", .caption = "C", .x = 115, .y = 10, .width = 20, .height = 10},
};
// clang-format on

// In a row of options every arrow key moves on and chooses, as on Windows: Down and Right to
// the next, Up and Left to the previous, round at the ends; also when none was chosen.
TEST_F(TabOrder, TheArrowKeysChooseInARowOfOptions)
{
    const gui::DialogSpec form{.name = "ROW", .caption = "Lizenz", .width = 150, .height = 30, .controls = kRowOfOptions};
    gui::ResourceDialog dialog(form, nullptr, gui::DialogMode::Modeless);
    open(dialog);
    dialog.control("UNBEKANNT")->setFocus();
    const auto chosen = [&dialog] {
        for (const char* name : {"UNBEKANNT", "A", "B", "C"})
            if (dialog.control<QRadioButton>(name)->isChecked() && dialog.control(name)->hasFocus())
                return std::string(name);
        return std::string();
    };
    const std::pair<Qt::Key, const char*> steps[] = {
        {Qt::Key_Down, "A"}, {Qt::Key_Right, "B"}, {Qt::Key_Up, "A"}, {Qt::Key_Left, "UNBEKANNT"}, {Qt::Key_Left, "C"},
        {Qt::Key_Down, "UNBEKANNT"},
    };
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(chosen(), expected);
    }
}

// clang-format off
// A form whose numbers run down its columns: the name column on the left, the person
// number and the date beside it on the right.
const gui::ControlSpec kColumnControls[] = {
    {.id = 100, .kind = gui::ControlKind::Edit, .name = "VNAME", .x = 10, .y = 10, .width = 80, .height = 12},
    {.id = 101, .kind = gui::ControlKind::Edit, .name = "NNAME", .x = 10, .y = 25, .width = 80, .height = 12},
    {.id = 102, .kind = gui::ControlKind::Edit, .name = "ARISTO", .x = 10, .y = 40, .width = 80, .height = 12},
    {.id = 103, .kind = gui::ControlKind::Edit, .name = "RPNR", .x = 100, .y = 10, .width = 40, .height = 12},
    {.id = 104, .kind = gui::ControlKind::DatePicker, .name = "DATUM", .x = 100, .y = 25, .width = 60, .height = 13},
};
const gui::ControlSpec kPagesControls[] = {
    {.id = 1, .kind = gui::ControlKind::TabControl, .name = "SEITEN", .x = 5, .y = 5, .width = 180, .height = 80},
    {.id = 2, .kind = gui::ControlKind::PushButton, .name = "OK", .caption = "&OK", .x = 5, .y = 90, .width = 50, .height = 14},
};
// clang-format on

// A form that states its order goes by its numbers, read by itself or as a page of a page
// control; a control its code adds without a number comes after the numbered ones. The
// dialog's own keys go the same way, past the page's last control to the window's next.
TEST_F(TabOrder, AFormThatStatesItsOrderTabsByItsNumbers)
{
    const gui::DialogSpec read{.name = "SPALTEN", .caption = "Spalten", .width = 170, .height = 60, .controls = kColumnControls};
    const gui::DialogSpec numbered{.name = "SPALTEN", .caption = "Spalten", .width = 170, .height = 60,
                                   .style = gui::dialog_style::TabByNumbers, .controls = kColumnControls};
    {
        gui::ResourceDialog dialog(read, nullptr, gui::DialogMode::Modeless);
        open(dialog);
        EXPECT_EQ(namesOf(walkFocusChain(&dialog)),
                  (std::vector<std::string>{"VNAME", "RPNR", "NNAME", "DATUM", "ARISTO"}));
    }
    gui::ResourceDialog dialog(numbered, nullptr, gui::DialogMode::Modeless);
    auto* added = new QLineEdit(&dialog);
    added->setObjectName(QStringLiteral("ZUSATZ"));
    added->setGeometry(0, 0, 20, 10);
    open(dialog);
    EXPECT_EQ(namesOf(walkFocusChain(&dialog)),
              (std::vector<std::string>{"VNAME", "NNAME", "ARISTO", "RPNR", "DATUM", "ZUSATZ"}));

    const gui::DialogSpec pages{.name = "SEITEN", .caption = "Seiten", .width = 190, .height = 110, .controls = kPagesControls};
    gui::ResourceDialog outer(pages, nullptr, gui::DialogMode::Modeless);
    auto* tabs = outer.control<QTabWidget>("SEITEN");
    auto* page = new gui::ResourceForm(numbered, nullptr, tabs);
    tabs->addTab(page, QStringLiteral("Seite"));
    open(outer);
    page->control("VNAME")->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(namesOf(walkFocusChain(&outer)),
              (std::vector<std::string>{"VNAME", "NNAME", "ARISTO", "RPNR", "DATUM", "OK", "SEITEN"}));
    EXPECT_TRUE(gui::moveFocusByNumber(page->control("ARISTO"), true));
    EXPECT_TRUE(test::focusComesTo(page->control("RPNR")));
    EXPECT_TRUE(gui::moveFocusByNumber(page->control("DATUM"), true));
    EXPECT_TRUE(test::focusComesTo(outer.control("OK")));
    EXPECT_TRUE(gui::moveFocusByNumber(page->control("VNAME"), false));
    EXPECT_EQ(controlOf(QApplication::focusWidget(), &outer), outer.control("SEITEN"));
}

TEST_F(TabOrder, AFieldTheDialogsCodeFocusedBeforeOpeningKeepsTheFocus)
{
    FormDialog dialog;
    dialog.control("ORT")->setFocus();
    open(dialog);
    EXPECT_TRUE(test::focusComesTo(dialog.control("ORT")));
}

TEST_F(TabOrder, ADropDownListTakesABlankAsPartOfTheSearchAndAltLetterSavesWithTheListOpen)
{
    FormDialog dialog;
    auto* clubs = dialog.control<QComboBox>("VEREIN");
    clubs->addItems({QStringLiteral(" Bitte einen Verein ausw\u00E4hlen--->"), QStringLiteral("PSV Wedel"),
                     QStringLiteral("PSV Amt"), QStringLiteral("RFV Wiesbaden")});
    open(dialog);
    clubs->setFocus();
    QTest::keyClicks(clubs, QStringLiteral("PSV W"));
    EXPECT_EQ(clubs->currentText(), QStringLiteral("PSV Wedel"));
    EXPECT_FALSE(clubs->view()->isVisible()) << "a blank opened the list";
    QTest::keyClick(clubs, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.saves == 1; })) << dialog.saves;

    // Opened with Alt+Down, the list closes on Alt+S and the save runs.
    QTest::keyClick(clubs, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(clubs->view()->isVisible());
    QTest::keyClick(clubs->view(), Qt::Key_S, Qt::AltModifier);
    EXPECT_FALSE(clubs->view()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.saves == 2; })) << dialog.saves;
    EXPECT_EQ(clubs->currentText(), QStringLiteral("PSV Wedel"));

    // An item highlighted in the open list is chosen before the save runs, as Windows closes
    // the list with its highlighted item chosen.
    QTest::keyClick(clubs, Qt::Key_F4);
    ASSERT_TRUE(clubs->view()->isVisible());
    QTest::keyClick(clubs->view(), Qt::Key_Down);
    QTest::keyClick(clubs->view(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clubs->currentText(), QStringLiteral("PSV Amt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.saves == 3; })) << dialog.saves;
}

}  // namespace
}  // namespace velm::test
