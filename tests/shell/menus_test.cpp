/*
 * Builds the shell's three menus through EMPTYSHELLMENU, STANDARDSHELLMENU and ERGMENUE and
 * compares what they show and send with literal tables. A command id ties everything together: the
 * same number finds a label, a menu action, a tool button and the result of an accelerator key.
 * entriesOf turns a pop-up into a flat list of strings that can be compared in one step, and
 * expectLabels checks the label data behind the ids. Tests that look at tool buttons first call
 * toolBar() with a host widget and then fetch the actions by id.
 */
#include "shell/menus.h"

#include "platform/gui/text.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace velm::shell {
namespace {

// The visible entries of a pop-up: "-" for a separator, "Text\tShortcut" for an item,
// ">Text" for a nested pop-up.
std::vector<std::string> entriesOf(const QMenu* menu)
{
    std::vector<std::string> entries;
    for (const QAction* action : menu->actions()) {
        // The separator test comes first so that a separator gives "-" whatever text it has. A
        // nested pop-up adds just its own title; its entries are not walked, so a test has to
        // check them another way.
        if (action->isSeparator())
            entries.push_back("-");
        else if (action->menu())
            entries.push_back(">" + gui::fromQt(action->text()));
        else
            entries.push_back(gui::fromQt(action->text()));
    }
    return entries;
}

// One expected label. The fields symbol and help are compared with the label's name and
// helpContext; popup is compared with the menu's isPopup(), not with the label.
struct LabelCase {
    int id;
    const char* symbol;
    const char* caption;
    const char* description;
    const char* help;
    bool popup;
};

void expectLabels(const gui::Menu& menu, std::initializer_list<LabelCase> cases)
{
    for (const LabelCase& expected : cases) {
        // Adds the id to each failure message of this round, since the checks below would
        // otherwise not tell which row of the table failed.
        SCOPED_TRACE(expected.id);
        const gui::HyperLabel* label = menu.labelFor(expected.id);
        // Guards the dereferences below. A fatal assertion leaves just this helper: the remaining
        // rows are skipped, but the calling test goes on.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->name, expected.symbol);
        EXPECT_EQ(label->caption, expected.caption);
        EXPECT_EQ(label->description, expected.description);
        EXPECT_EQ(label->helpContext, expected.help);
        EXPECT_EQ(menu.isPopup(expected.id), expected.popup);
    }
}

class Menus : public ::testing::Test {
protected:
    // Qt widgets can only be created once a QApplication exists, so the application is requested
    // before each test body builds its menus.
    void SetUp() override { test::shellApplication(); }
};

TEST_F(Menus, MainMenuHasItsPopupsItemsSeparatorsAndShortcuts)
{
    const auto menu = EMPTYSHELLMENU();
    const auto& tops = menu->topMenus();
    // Must be fatal, because the lines below index tops[0] to tops[4].
    ASSERT_EQ(tops.size(), 5u);
    using Entries = std::vector<std::string>;
    EXPECT_EQ(gui::fromQt(tops[0]->title()), "&Stammdaten");
    // The order counts as well as the texts, separators included. The shortcut is part of the
    // action's text after a tab, as in "E&xit\tALT+F4", while the label of the same item holds
    // just "E&xit".
    EXPECT_EQ(entriesOf(tops[0]),
              (Entries{"&Veranstaltung", "-", "P&rint Setup...", "-", "&Send...", "-", "E&xit\tALT+F4"}));
    // Umlauts are written as single bytes, and the literal is split after the escape because a hex
    // escape takes every hex digit that follows: "\xFCfungen" would read the f as part of the
    // number.
    EXPECT_EQ(gui::fromQt(tops[1]->title()),
              "&Pr\xFC"
              "fungen");
    EXPECT_EQ(entriesOf(tops[1]), (Entries{"&Pr\xFC"
                                           "fung bearbeiten/\xF6"
                                           "ffnen"}));
    EXPECT_EQ(gui::fromQt(tops[2]->title()), "&Landesverband");
    EXPECT_EQ(entriesOf(tops[2]), (Entries{"&R\xFC"
                                           "ckmeldung"}));
    EXPECT_EQ(gui::fromQt(tops[3]->title()), "S&ystem");
    EXPECT_EQ(entriesOf(tops[3]), (Entries{"&Reorganisation der Daten", "-",
                                           "&Datenpfad \xE4"
                                           "ndern"}));
    EXPECT_EQ(gui::fromQt(tops[4]->title()), "&Help");
    EXPECT_EQ(entriesOf(tops[4]), (Entries{"&Index\tF1", "-", "&About..."}));
}

TEST_F(Menus, MainMenuLabelsCarrySymbolsStatusTextsAndHelpContexts)
{
    const auto menu = EMPTYSHELLMENU();
    // Pop-ups have ids and labels like items do; the five rows marked true are the five top menus.
    // An empty string in a row is an expectation too: that label must have no status text or no
    // help context.
    expectLabels(*menu, {
                            {28361, "FILE", "&Stammdaten", "", "File", true},
                            {32001, "VASTAMM", "&Veranstaltung", "", "File_Open", false},
                            {28364, "FILEPRINTERSETUP", "P&rint Setup...", "Setup printer options",
                             "File_Printer_Setup", false},
                            {28366, "MAILDLG", "&Send...", "Send Mail via MS Exchange", "", false},
                            {28368, "FILEEXIT", "E&xit", "Anwendung beenden", "File_Exit", false},
                            {28369,
                             "_PR\xDC"
                             "FUNGEN",
                             "&Pr\xFC"
                             "fungen",
                             "", "", true},
                            {28370, "PROPEN",
                             "&Pr\xFC"
                             "fung bearbeiten/\xF6"
                             "ffnen",
                             "", "", false},
                            {28371, "_LANDESVERBAND", "&Landesverband", "", "", true},
                            {28372, "DOLVDTA",
                             "&R\xFC"
                             "ckmeldung",
                             "", "", false},
                            {28373, "_SYSTEM", "S&ystem", "", "", true},
                            {28374, "DOREORG", "&Reorganisation der Daten", "", "", false},
                            {28376, "CHANGEDATAPATH",
                             "&Datenpfad \xE4"
                             "ndern",
                             "\xC4"
                             "ndert den  Pfad zur Datenbank ",
                             "", false},
                            {28377, "HELP", "&Help", "", "", true},
                            {28378, "HELPINDEX", "&Index", "Index of help", "Help_Index", false},
                            {32031, "HELPABOUT", "&About...", "About application", "", false},
                        });
    // Pop-ups send no command.
    EXPECT_TRUE(menu->symbolFor(28361).empty());
    // The status bar text of "Datenpfad ändern" keeps its double and trailing blank.
    EXPECT_EQ(gui::fromQt(menu->itemAction(28376)->statusTip()),
              "\xC4"
              "ndert den  Pfad zur Datenbank ");
}

TEST_F(Menus, MainToolBarSendsTheMenuIdsWithTitlesAndTips)
{
    auto menu = EMPTYSHELLMENU();
    // Declared after the menu and therefore destroyed before it, so child widgets owned by the
    // host go while the menu still exists.
    QWidget host;
    QToolBar* bar = menu->toolBar(&host);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Button titles are separate from menu captions: 28368 is "E&xit" in the menu but "Ende" on
    // the tool bar.
    const struct {
        int id;
        const char* title;
        const char* tip;
    } buttons[] = {
        {28368, "Ende", "Anwendung beenden"},
        {32001, "Veranstaltung",
         "Abzeichenveranstaltungen (\xDC"
         "bersicht)"},
        {28370,
         "Pr\xFC"
         "fungen",
         "Pr\xFC"
         "fungen dieser Veranstaltung \xF6"
         "ffnen"},
        {28372, "Datenausgabe",
         "Erstellt die R\xFC"
         "ckmeldedatei f\xFC"
         "r den Landesverband"},
        {28378, "Hilfe", "Zeigt das Kurzhandbuch von Velm"},
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.id);
        QAction* action = menu->toolAction(button.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(gui::fromQt(action->text()), button.title);
        EXPECT_EQ(gui::fromQt(action->toolTip()), button.tip);
    }
    // The first four sit on the sub-band, the help button on the bar itself.
    EXPECT_TRUE(bar->actions().contains(menu->toolAction(28378)));
    EXPECT_FALSE(bar->actions().contains(menu->toolAction(28368)));

    std::vector<int> sent;
    // The slot runs inside trigger(), as no event loop turns here, so both ids are in the vector
    // when it is compared. The tool button and the menu item are triggered once each and must send
    // the same id, which gives 32001 twice.
    QObject::connect(menu.get(), &gui::Menu::command, [&](int id) { sent.push_back(id); });
    menu->toolAction(32001)->trigger();
    menu->itemAction(32001)->trigger();
    EXPECT_EQ(sent, (std::vector<int>{32001, 32001}));
}

TEST_F(Menus, AcceleratorTablesGiveTheirCommands)
{
    const auto main = EMPTYSHELLMENU();
    EXPECT_EQ(main->commandForKey(QKeyCombination(Qt::AltModifier, Qt::Key_F4)), 28368);
    EXPECT_EQ(main->commandForKey(QKeyCombination(Qt::Key_F1)), 28378);
    // A key without a command gives 0. Ctrl+O has none in this menu, yet gives 32001 in the table
    // window's menu below.
    EXPECT_EQ(main->commandForKey(QKeyCombination(Qt::ControlModifier, Qt::Key_O)), 0);

    const auto table = STANDARDSHELLMENU();
    // Accelerators belong to their menu: Alt+F4 gives 17694 here but 28368 in the main menu.
    const struct {
        QKeyCombination key;
        int id;
    } keys[] = {
        {Qt::ControlModifier | Qt::Key_O, 32001},   {Qt::AltModifier | Qt::Key_F4, 17694},
        {Qt::ControlModifier | Qt::Key_X, 17696},   {Qt::ControlModifier | Qt::Key_C, 17697},
        {Qt::ControlModifier | Qt::Key_V, 17698},   {Qt::ControlModifier | Qt::Key_Home, 17703},
        {Qt::ControlModifier | Qt::Key_End, 17706}, {Qt::ShiftModifier | Qt::Key_F2, 17708},
        {QKeyCombination(Qt::Key_F2), 17709},       {QKeyCombination(Qt::Key_F1), 17715},
        {Qt::ControlModifier | Qt::Key_F1, 17716},
    };
    for (const auto& key : keys)
        EXPECT_EQ(table->commandForKey(key.key), key.id) << key.id;
    // The result window's menu has no accelerators at all, so the table itself is checked instead
    // of single keys.
    EXPECT_TRUE(ERGMENUE()->spec().accelerators.empty());
}

TEST_F(Menus, TableWindowMenuRoutesOpenToTheSameIdAsTheEventList)
{
    const auto menu = STANDARDSHELLMENU();
    ASSERT_EQ(menu->topMenus().size(), 5u);
    // The id is shared with the main menu, but the symbol is not: 32001 is "VASTAMM" there and
    // "FILEOPEN" here.
    EXPECT_EQ(menu->symbolFor(32001), "FILEOPEN");
    // Compares pointers: the window list has to be the fourth top menu itself, not another pop-up
    // with the same title.
    EXPECT_EQ(menu->windowListMenu(), menu->topMenus()[3]);
    expectLabels(
        *menu,
        {
            {17695, "EDIT", "&Edit", "Edit information", "Edit", true},
            {17713, "CLOSEALLCHILDREN", "Close A&ll", "Close all child windows", "WindowCloseAll", false},
            {17716, "HELPCONTEXT", "&Context Help", "Context sensitive help", "Help_ContextHelp", false},
        });
    EXPECT_EQ(entriesOf(menu->topMenus()[2]), (std::vector<std::string>{"&Form\tShift+F2", "&Table\tF2"}));
    QWidget host;
    menu->toolBar(&host);
    // These two are the Form and Table commands, reached by Shift+F2 and F2 in the accelerator
    // test. They can show a checked state, unlike 17687.
    EXPECT_TRUE(menu->toolAction(17708)->isCheckable());
    EXPECT_TRUE(menu->toolAction(17709)->isCheckable());
    EXPECT_FALSE(menu->toolAction(17687)->isCheckable());
}

TEST_F(Menus, ResultWindowMenuNestsThePrintPopupAtPositionTwo)
{
    auto menu = ERGMENUE();
    ASSERT_EQ(menu->topMenus().size(), 1u);
    // Position two counts from zero, so the nested pop-up is the third entry. Its item
    // "&Listendruck" does not appear in this list and is covered by the label row for 14591.
    EXPECT_EQ(entriesOf(menu->topMenus()[0]),
              (std::vector<std::string>{"&Neuer Teilnehmer", "Teilnehmer &bearbeiten", ">&Druckausgabe", "-",
                                        "Teilnehmer &entfernen", "-", "Erfassung &schliessen"}));
    expectLabels(*menu, {
                            {14587, "_DATEN", "&Daten", "", "", true},
                            {14590, "DATEN_DRUCKAUSGABE", "&Druckausgabe", "", "", true},
                            {14591, "DRUCK", "&Listendruck", "", "", false},
                            {14595, "FILECLOSE", "Erfassung &schliessen", "", "", false},
                        });
    QWidget host;
    ASSERT_NE(menu->toolBar(&host), nullptr);
    EXPECT_EQ(gui::fromQt(menu->toolAction(14589)->toolTip()),
              "Teilnehmer bearbeiten/\xE4"
              "ndern");
    // The button's wording differs from the menu's for the same id: the item 14595 reads
    // "Erfassung &schliessen".
    EXPECT_EQ(gui::fromQt(menu->toolAction(14595)->text()), "Bearbeitung schliessen");
}

}  // namespace
}  // namespace velm::shell
