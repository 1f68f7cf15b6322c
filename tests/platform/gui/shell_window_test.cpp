#include <gtest/gtest.h>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <tuple>

#include "platform/gui/data_window.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/dialog_registry.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/shell_window.h"
#include "platform/gui/text.h"
#include "support/keyboard.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

using gui::endPopup;
using gui::item;
using gui::popup;
using gui::separator;

// The main menu: a method item, a dialog-class item, an item nobody handles, the Window menu.
const gui::MenuItemSpec kMainItems[] = {
    popup("&Stammdaten", 28361, "FILE", "", "File"),
    item("&Veranstaltung", "", 32001, "VASTAMM", "", "File_Open"),
    separator(),
    item("&Send...", "", 28366, "MAILDLG", "Send Mail via MS Exchange"),
    separator(),
    item("E&xit", "ALT+F4", 28368, "FILEEXIT", "Anwendung beenden", "File_Exit"),
    endPopup(),
    popup("System", 28373, "_SYSTEM"),
    item("Datenpfad \xe4ndern", "", 28376, "CHANGEDATAPATH", "\xc4ndert den  Pfad zur Datenbank "),
    endPopup(),
    popup("&Edit", 17695, "EDIT"),
    item("&Copy", "Ctrl+C", 17697, "COPY"),
    endPopup(),
    popup("&Window", 17710, "WINDOW"),
    item("&Cascade", "", 17711, "WINDOWCASCADE"),
    item("&Tile", "", 17712, "WINDOWTILE"),
    endPopup(),
    popup("&Help", 28377, "HELP"),
    item("&Index", "F1", 28378, "HELPINDEX", "Index of help", "Help_Index"),
    separator(),
    item("&About...", "", 32031, "HELPABOUT", "About application"),
    endPopup(),
};
const gui::AcceleratorSpec kMainKeys[] = {{"Alt+F4", 28368}, {"F1", 28378}, {"Ctrl+C", 17697}};
// clang-format off
const gui::ToolBarItemSpec kMainTools[] = {
    {.picture = 3, .id = 28368, .title = "Ende", .tooltip = "Anwendung beenden", .subBand = true},
    {.picture = 109, .id = 32001, .title = "Veranstaltung",
     .tooltip = "Abzeichenveranstaltungen (\xdc" "bersicht)", .subBand = true},
    {.picture = 120, .id = 28378, .title = "Hilfe", .tooltip = "Zeigt das Kurzhandbuch von Velm"},
};
// clang-format on
const gui::MenuSpec kMainMenu{.name = "EmptyShellMenu",
                              .items = kMainItems,
                              .accelerators = kMainKeys,
                              .toolBar = gui::ToolBarSpec{true, 96, kMainTools},
                              .windowListPosition = 3};

// A child's own menu, without accelerators.
const gui::MenuItemSpec kChildItems[] = {
    popup("Daten", 14587, "_DATEN"),
    item("Neuer Teilnehmer", "", 14588, "TLNNEU"),
    popup("Druckausgabe", 14590, "DATEN_DRUCKAUSGABE"),
    item("Listendruck", "", 14591, "DRUCK"),
    endPopup(),
    separator(),
    item("Erfassung schliessen", "", 14595, "FILECLOSE"),
    endPopup(),
};
// clang-format off
const gui::ToolBarItemSpec kChildTools[] = {
    {.picture = 3, .id = 14595, .title = "Bearbeitung schliessen", .tooltip = "Beenden"},
    {.picture = 0},
    {.picture = 131, .id = 14588, .title = "Neu", .tooltip = "Neuen Teilnehmer anlegen", .toggle = true},
};
// clang-format on
const gui::MenuSpec kChildMenu{
    .name = "Ergmenue", .items = kChildItems, .toolBar = gui::ToolBarSpec{true, 0, kChildTools}};
// The same menu with F10 bound to "Neuer Teilnehmer", as the fee capture binds it.
const gui::AcceleratorSpec kChildKeys[] = {{"F10", 14588}};
const gui::MenuSpec kChildMenuWithF10{.name = "Ergmenue", .items = kChildItems, .accelerators = kChildKeys};

class Log {
public:
    std::vector<std::string> calls;
};

class MainWindow : public gui::ShellWindow {
public:
    explicit MainWindow(Log& log) : log_(log) {}
    void VASTAMM() { log_.calls.push_back("main:VASTAMM"); }
    void FILEEXIT() { log_.calls.push_back("main:FILEEXIT"); }
    void HELPINDEX() { log_.calls.push_back("main:HELPINDEX"); }
    bool callMethod(std::string_view name) override
    {
        return methods().call(*this, name) || ShellWindow::callMethod(name);
    }
    bool hasMethod(std::string_view name) const override
    {
        return methods().has(name) || ShellWindow::hasMethod(name);
    }

private:
    static const gui::MethodTable<MainWindow>& methods()
    {
        static const gui::MethodTable<MainWindow> table{{"VASTAMM", &MainWindow::VASTAMM},
                                                        {"FILEEXIT", &MainWindow::FILEEXIT},
                                                        {"HELPINDEX", &MainWindow::HELPINDEX}};
        return table;
    }
    Log& log_;
};

// A child window that, with a menu of its own, handles TLNNEU and FILECLOSE; without one it
// offers a VASTAMM of its own.
class Child : public gui::DataWindow {
public:
    Child(Log& log, std::string tag, bool ownMenu, const gui::MenuSpec& spec = kChildMenu)
        : log_(log), tag_(std::move(tag))
    {
        setWindowTitle(QString::fromStdString(tag_));
        if (ownMenu)
            setMenu(std::make_unique<gui::Menu>(spec));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
    }
    QLineEdit* edit;
    void TLNNEU() { log_.calls.push_back(tag_ + ":TLNNEU"); }
    void FILECLOSE() { log_.calls.push_back(tag_ + ":FILECLOSE"); }
    void VASTAMM() { log_.calls.push_back(tag_ + ":VASTAMM"); }
    bool callMethod(std::string_view name) override
    {
        if (!menu() && gui::sameSymbol(name, "VASTAMM"))
            return VASTAMM(), true;
        return (menu() && methods().call(*this, name)) || DataWindow::callMethod(name);
    }
    bool hasMethod(std::string_view name) const override { return methods().has(name); }

private:
    static const gui::MethodTable<Child>& methods()
    {
        static const gui::MethodTable<Child> table{{"TLNNEU", &Child::TLNNEU},
                                                   {"FILECLOSE", &Child::FILECLOSE}};
        return table;
    }
    Log& log_;
    std::string tag_;
};

QStringList menuBarTitles(QMainWindow& window)
{
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    return titles;
}

class ShellWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        shell = std::make_unique<MainWindow>(log);
        shell->setShellMenu(std::make_unique<gui::Menu>(kMainMenu));
        shell->resize(900, 650);
        shell->show();
    }
    void TearDown() override { gui::unregisterDialogClass("HELPABOUT"); }

    static void closeChild(Child* child)
    {
        child->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void activate(Child* child)
    {
        shell->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    }

    Log log;
    std::unique_ptr<MainWindow> shell;
};

TEST_F(ShellWindowTest, CommandRunsTheMethodOfTheMainWindowWhenNoChildIsOpen)
{
    EXPECT_TRUE(shell->dispatchCommand(32001));
    EXPECT_TRUE(shell->dispatchCommand(28378));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"main:VASTAMM", "main:HELPINDEX"}));
}

TEST_F(ShellWindowTest, SymbolWithoutMethodOpensTheDialogClassElseNothingHappens)
{
    int created = 0;
    gui::registerDialogClass("HelpAbout", [&](QWidget* owner) {
        ++created;
        auto* dialog = new QDialog(owner);
        dialog->setModal(false);
        return dialog;
    });
    EXPECT_TRUE(shell->dispatchCommand(32031));
    EXPECT_EQ(created, 1);
    // A method of the window is looked for before a class of the same name.
    gui::registerDialogClass("VASTAMM", [&](QWidget*) {
        ++created;
        return nullptr;
    });
    EXPECT_TRUE(shell->dispatchCommand(32001));
    EXPECT_EQ(created, 1);
    gui::unregisterDialogClass("VASTAMM");
    // Neither method nor class; a pop-up's label; an id the menu does not have.
    EXPECT_FALSE(shell->dispatchCommand(28366));
    EXPECT_FALSE(shell->dispatchCommand(28361));
    EXPECT_FALSE(shell->dispatchCommand(4242));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"main:VASTAMM"}));
}

TEST_F(ShellWindowTest, ActiveChildWithItsOwnMenuReplacesTheMainMenu)
{
    const QStringList mainTitles = menuBarTitles(*shell);
    EXPECT_EQ(mainTitles, (QStringList{"&Stammdaten", "System", "&Edit", "&Window", "&Help"}));

    auto* withMenu = new Child(log, "A", true);
    auto* plain = new Child(log, "B", false);
    shell->addChild(withMenu);
    EXPECT_EQ(menuBarTitles(*shell), QStringList{"Daten"});
    shell->addChild(plain);
    EXPECT_EQ(menuBarTitles(*shell), mainTitles);
    activate(withMenu);
    EXPECT_EQ(menuBarTitles(*shell), QStringList{"Daten"});
    EXPECT_EQ(shell->showingMenu(), withMenu->menu());

    closeChild(withMenu);
    EXPECT_EQ(shell->children().size(), 1u);
    EXPECT_EQ(menuBarTitles(*shell), mainTitles);
}

TEST_F(ShellWindowTest, AChildKeepsItsMenuAndToolBarWhileAnotherWindowHasTheKeyboard)
{
    shell->activateWindow();
    ASSERT_TRUE(test::becomesActive(shell.get()));
    auto* withMenu = new Child(log, "A", true);
    shell->addChild(withMenu);
    ASSERT_EQ(menuBarTitles(*shell), QStringList{"Daten"});
    const QPoint place = shell->mdiArea()->mapTo(shell.get(), QPoint(0, 0));

    // Another program takes the keyboard: the application hears it is no longer active.
    QEvent deactivated(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivated);
    QCoreApplication::processEvents();
    EXPECT_EQ(menuBarTitles(*shell), QStringList{"Daten"});
    EXPECT_EQ(shell->showingMenu(), withMenu->menu());
    EXPECT_EQ(shell->mdiArea()->mapTo(shell.get(), QPoint(0, 0)), place) << "the work area moved";

    shell->activateWindow();
    ASSERT_TRUE(test::becomesActive(shell.get()));
    EXPECT_EQ(menuBarTitles(*shell), QStringList{"Daten"});
}

TEST_F(ShellWindowTest, CommandsFollowTheMenuThatIsShowingAndTheActiveChild)
{
    auto* withMenu = new Child(log, "A", true);
    auto* plain = new Child(log, "B", false);
    shell->addChild(withMenu);
    shell->addChild(plain);

    // B active, main menu showing: B's own method wins over the main window's.
    EXPECT_TRUE(shell->dispatchCommand(32001));
    // B has no FILEEXIT: the main window's runs.
    EXPECT_TRUE(shell->dispatchCommand(28368));
    activate(withMenu);
    EXPECT_TRUE(shell->dispatchCommand(14588));
    EXPECT_TRUE(shell->dispatchCommand(14595));
    // 32001 is not in the menu that is showing: nothing happens.
    EXPECT_FALSE(shell->dispatchCommand(32001));
    // The nested pop-up's label is no command.
    EXPECT_FALSE(shell->dispatchCommand(14590));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"B:VASTAMM", "main:FILEEXIT", "A:TLNNEU", "A:FILECLOSE"}));
}

TEST_F(ShellWindowTest, MenuItemsAndToolButtonsSendTheirCommands)
{
    auto* withMenu = new Child(log, "A", true);
    shell->addChild(withMenu);
    withMenu->menu()->itemAction(14591)->trigger();
    withMenu->menu()->toolAction(14588)->trigger();
    EXPECT_TRUE(withMenu->menu()->toolAction(14588)->isChecked());  // a toggle button stays pressed
    closeChild(withMenu);
    shell->shellMenu()->toolAction(32001)->trigger();
    shell->shellMenu()->itemAction(28368)->trigger();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"A:TLNNEU", "main:VASTAMM", "main:FILEEXIT"}));
}

TEST_F(ShellWindowTest, AcceleratorsOfTheShowingMenuOnly)
{
    auto* plain = new Child(log, "B", false);
    shell->addChild(plain);
    plain->edit->setFocus();
    pressKey(plain->edit, Qt::Key_F1);
    pressKey(plain->edit, Qt::Key_F4, Qt::AltModifier);
    pressKey(plain->edit, Qt::Key_O, Qt::ControlModifier);  // shown nowhere in this table: nothing
    EXPECT_EQ(log.calls, (std::vector<std::string>{"main:HELPINDEX", "main:FILEEXIT"}));

    auto* withMenu = new Child(log, "A", true);
    shell->addChild(withMenu);
    pressKey(withMenu->edit, Qt::Key_F1);  // the child's menu has no accelerator table
    EXPECT_EQ(log.calls.size(), 2u);
    // Ordinary typing is not taken by the accelerators.
    pressKey(withMenu->edit, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(withMenu->edit->text(), QStringLiteral("x"));
}

// A child's own menu has no Alt+F4; the key still closes the main window, as the close box
// does, and not only through a window manager.
TEST_F(ShellWindowTest, AltF4ClosesTheMainWindowAlsoWhileAChildShowsItsOwnMenu)
{
    auto* withMenu = new Child(log, "A", true);
    shell->addChild(withMenu);
    ASSERT_EQ(shell->showingMenu(), withMenu->menu());
    withMenu->edit->setFocus();
    pressKey(withMenu->edit, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(shell->isVisible());
}

TEST_F(ShellWindowTest, ClipboardKeysReachTheFocusedEditThroughTheDataWindow)
{
    auto* plain = new Child(log, "B", false);
    shell->addChild(plain);
    plain->edit->setText(QStringLiteral("Reitverein"));
    plain->edit->selectAll();
    plain->edit->setFocus();
    QApplication::clipboard()->clear();
    pressKey(plain->edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Reitverein"));
}

TEST_F(ShellWindowTest, HiddenToolBarStaysHiddenAcrossMenuChanges)
{
    auto* withMenu = new Child(log, "A", true);
    auto* plain = new Child(log, "B", false);
    shell->addChild(withMenu);
    EXPECT_TRUE(withMenu->menu()->toolBar(shell.get())->isVisible());
    shell->setToolBarVisible(false);
    shell->addChild(plain);
    EXPECT_FALSE(shell->shellMenu()->toolBar(shell.get())->isVisible());
    activate(withMenu);
    EXPECT_FALSE(withMenu->menu()->toolBar(shell.get())->isVisible());
    shell->setToolBarVisible(true);
    EXPECT_TRUE(withMenu->menu()->toolBar(shell.get())->isVisible());
}

TEST_F(ShellWindowTest, WindowMenuListsTheChildrenAndArrangesThem)
{
    auto* first = new Child(log,
                            "Pr\xfc"
                            "fung 001",
                            false);
    auto* second = new Child(log, "Pruefung 002", false);
    shell->addChild(first);
    shell->addChild(second);
    QMenu* window = shell->shellMenu()->windowListMenu();
    ASSERT_NE(window, nullptr);
    emit window->aboutToShow();
    QStringList texts;
    for (QAction* action : window->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_TRUE(texts.contains("&2 Pruefung 002")) << texts.join('|').toStdString();
    EXPECT_EQ(texts.size(), 4);  // Cascade, Tile and the two children

    EXPECT_TRUE(shell->dispatchCommand(17712));  // tile: side by side, no overlap
    const QRect a = qobject_cast<QWidget*>(first->parentWidget())->geometry();
    const QRect b = qobject_cast<QWidget*>(second->parentWidget())->geometry();
    EXPECT_FALSE(a.intersects(b));
    EXPECT_TRUE(shell->dispatchCommand(17711));  // cascade: staggered
    EXPECT_NE(qobject_cast<QWidget*>(first->parentWidget())->pos(),
              qobject_cast<QWidget*>(second->parentWidget())->pos());
}

// A child window opens at its own size hint; one larger than the main window's free area
// is shrunk to it and kept inside it.
TEST_F(ShellWindowTest, AChildOpensAtItsSizeWithinTheFreeArea)
{
    class Sized : public gui::DataWindow {
    public:
        explicit Sized(QSize hint) : hint_(hint) {}
        QSize sizeHint() const override { return hint_; }

    private:
        QSize hint_;
    };
    auto* fitting = new Sized(QSize(500, 300));
    shell->addChild(fitting);
    EXPECT_GE(fitting->width(), 500);
    auto* large = new Sized(QSize(3000, 2000));
    const QMdiSubWindow* sub = shell->addChild(large);
    const QRect area = shell->mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(sub->geometry())) << sub->geometry().width() << "x" << sub->geometry().height();
}

// Made smaller, the main window keeps its children inside its free area, so that their title
// bar and close box stay in reach; the child's form then scrolls.
TEST_F(ShellWindowTest, AChildStaysInsideTheMainWindowMadeSmaller)
{
    static const gui::ControlSpec controls[] = {
        {.id = 100, .kind = gui::ControlKind::Edit, .name = "RIGHTMOST", .x = 400, .y = 10, .width = 50, .height = 12},
    };
    static const gui::DialogSpec form{.name = "WIDE", .caption = "Breit", .width = 460, .height = 240,
                                      .controls = controls};
    auto* child = new gui::DataWindow;
    child->setForm(form);
    ASSERT_GT(child->width(), 600);
    QMdiSubWindow* sub = shell->addChild(child);
    sub->move(40, 30);
    ASSERT_TRUE(shell->mdiArea()->viewport()->rect().contains(sub->geometry()));
    shell->resize(500, 380);
    QCoreApplication::processEvents();
    const QRect area = shell->mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(sub->geometry()))
        << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->geometry().width() << "x"
        << sub->geometry().height() << " in " << area.width() << "x" << area.height();
    // The control at the form's right edge, out of view now, scrolls into view with the focus.
    QWidget* rightmost = child->surface()->control("RIGHTMOST");
    shell->activateWindow();
    ASSERT_TRUE(test::becomesActive(shell.get()));
    rightmost->setFocus();
    QTest::qWait(20);
    EXPECT_TRUE(test::focusComesTo(rightmost));
    const QPoint shown = rightmost->mapTo(child->findChild<QScrollArea*>()->viewport(), QPoint(0, 0));
    EXPECT_TRUE(child->findChild<QScrollArea*>()->viewport()->rect().contains(shown)) << shown.x() << "," << shown.y();
}

TEST_F(ShellWindowTest, ToolBarTipsAndStatusTextsComeFromTheTables)
{
    QAction* veranstaltung = shell->shellMenu()->toolAction(32001);
    ASSERT_NE(veranstaltung, nullptr);
    EXPECT_EQ(veranstaltung->toolTip(), QStringLiteral("Abzeichenveranstaltungen (Übersicht)"));
    // The tool button of a command shows the status text of the menu item with that id.
    EXPECT_EQ(shell->shellMenu()->toolAction(28368)->statusTip(), QStringLiteral("Anwendung beenden"));
    EXPECT_EQ(shell->shellMenu()->itemAction(28376)->statusTip(),
              QStringLiteral("Ändert den  Pfad zur Datenbank "));
    EXPECT_EQ(shell->shellMenu()->labelFor(28378)->helpContext, "Help_Index");
    // The shortcut text is shown at the item's right.
    EXPECT_EQ(shell->shellMenu()->itemAction(28368)->text(), QStringLiteral("E&xit\tALT+F4"));

    // Hovering the tool button shows the menu item's status text in the status bar.
    QWidget* button = shell->shellMenu()
                          ->toolBar(shell.get())
                          ->findChild<QToolBar*>("subBand")
                          ->widgetForAction(shell->shellMenu()->toolAction(28368));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Anwendung beenden"));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(shell->statusMessage(), "Anwendung beenden");

    shell->setStatusMessage("Daten gespeichert");
    EXPECT_EQ(shell->statusMessage(), "Daten gespeichert");
    EXPECT_FALSE(shell->clockLabel()->text().isEmpty());
}

// A hint given for some seconds goes after them; one given without stays. A hint wider than
// the status line wraps, so none of it is cut.
TEST_F(ShellWindowTest, ATimedStatusMessageGoesAndALongOneIsShownWhole)
{
    const std::string hint =
        "Sie k\xF6nnen durch Doppelklick oder 'Enter' in der Spalte 'PrNum' die Pr\xFC"
        "fungsnummer \xFC"
        "berschreiben, falls diese von Ihrer Dunaperfassung abweicht";
    // Without a time while the widths are checked, so that a slow machine cannot see it go.
    shell->setStatusMessage(hint);
    QLabel* line = nullptr;
    for (QLabel* label : shell->statusBar()->findChildren<QLabel*>())
        if (label != shell->clockLabel())
            line = label;
    ASSERT_NE(line, nullptr);
    // Whole at this width, and still after the window was made narrower.
    for (int width : {420, 300}) {
        shell->resize(width, 300);
        QApplication::processEvents();
        QApplication::processEvents();
        const QRect needed = line->fontMetrics().boundingRect(QRect(0, 0, line->contentsRect().width(), 10000),
                                                              Qt::TextWordWrap, line->text());
        EXPECT_LE(needed.height(), line->contentsRect().height()) << width;
        EXPECT_LE(needed.width(), line->contentsRect().width()) << width;
    }
    EXPECT_EQ(shell->statusMessage(), hint);
    shell->setStatusMessage(hint, 0.5);
    EXPECT_EQ(shell->statusMessage(), hint);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusMessage().empty(); }, test::kWindowPatienceMs));
    // The line is one line high again.
    EXPECT_EQ(line->minimumHeight(), 0);

    shell->setStatusMessage("Daten gespeichert", 0.2);
    shell->setStatusMessage("Datei eingelesen");
    QTest::qWait(400);
    EXPECT_EQ(shell->statusMessage(), "Datei eingelesen");
}

// The description of a menu item under the pointer shows whole beside the clock (wrapped
// where the window is narrow, as at a scale of 1.5), not cut where the clock begins, and the
// message it covered comes back after it.
TEST_F(ShellWindowTest, AStatusTipIsShownWholeBesideTheClock)
{
    shell->setStatusMessage("Datei eingelesen");
    const QString tip = QString::fromUtf8(
        "Nennungsdatei der FEI (HorseSport) in die Veranstaltung \xC3\xBC" "bernehmen und die Reiter, Pferde und "
        "Pr\xC3\xBC" "fungen anlegen");
    shell->resize(360, 300);
    QApplication::processEvents();
    QStatusTipEvent shown(tip);
    QApplication::sendEvent(shell.get(), &shown);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(shell->statusBar()->currentMessage().isEmpty()) << "painted by the status bar, cut at the clock";
    EXPECT_EQ(gui::toQt(shell->statusMessage()), tip);
    QLabel* line = nullptr;
    for (QLabel* label : shell->statusBar()->findChildren<QLabel*>())
        if (label != shell->clockLabel())
            line = label;
    ASSERT_NE(line, nullptr);
    const QRect needed = line->fontMetrics().boundingRect(QRect(0, 0, line->contentsRect().width(), 10000),
                                                          Qt::TextWordWrap, line->text());
    EXPECT_LE(needed.height(), line->contentsRect().height());
    EXPECT_LE(line->geometry().right(), shell->clockLabel()->geometry().left());
    QStatusTipEvent gone{QString()};
    QApplication::sendEvent(shell.get(), &gone);
    EXPECT_EQ(shell->statusMessage(), "Datei eingelesen");
}

// ---- The Windows keys of the menu bar and the MDI children ----------------------------

class ShellWindowKeys : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        shell->activateWindow();
        ASSERT_TRUE(test::becomesActive(shell.get()));
    }
    Child* openChild(const std::string& tag, bool ownMenu)
    {
        auto* child = new Child(log, tag, ownMenu);
        shell->addChild(child);
        child->edit->setFocus();
        return child;
    }
    // The menu highlighted in the menu bar; empty when none is.
    QString highlighted() const
    {
        QAction* action = shell->menuBar()->activeAction();
        return action ? action->text() : QString();
    }
    // Whether the bar draws its menu `action` in the highlight colour.
    bool drawnHighlighted(QAction* action) const
    {
        QMenuBar* bar = shell->menuBar();
        const QImage image = bar->grab().toImage();
        const QRect area = bar->actionGeometry(action);
        const QPalette& palette = bar->palette();
        const QRgb highlights[] = {palette.color(QPalette::Active, QPalette::Highlight).rgb(),
                                   palette.color(QPalette::Inactive, QPalette::Highlight).rgb()};
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (std::ranges::find(highlights, image.pixel(x, y)) != std::end(highlights))
                    return true;
        return false;
    }
    // The item highlighted in the open menu; empty when no menu is open.
    static QString openItem()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->activeAction() ? menu->activeAction()->text() : QString();
    }
};

TEST_F(ShellWindowKeys, F10AndALoneAltPutTheFocusOnTheMenuBarAndEscapeTakesItBack)
{
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"F10", [] { typeKey(Qt::Key_F10); }},
        {"Alt", [] { tapAlt(); }},
        {"Alt held", [] { holdAlt(); }},
    };
    Child* child = openChild("a", false);
    for (const auto& [name, enter] : entries) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(test::focusComesTo(child->edit));
        enter();
        EXPECT_TRUE(test::focusComesTo(shell->menuBar()));
        EXPECT_EQ(highlighted(), "&Stammdaten");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // highlighted, not opened
        EXPECT_TRUE(drawnHighlighted(shell->menuBar()->activeAction()));  // and seen so
        typeKey(Qt::Key_Right);
        EXPECT_EQ(highlighted(), "System");
        typeKey(Qt::Key_Left);
        typeKey(Qt::Key_Return);
        EXPECT_EQ(openItem(), "&Veranstaltung");
        typeKey(Qt::Key_Escape);  // closes the menu, the bar keeps the focus
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(highlighted(), "&Stammdaten");
        EXPECT_TRUE(test::focusComesTo(shell->menuBar()));
        typeKey(Qt::Key_Escape);  // back to the control that had the focus
        EXPECT_TRUE(test::focusComesTo(child->edit));
        EXPECT_EQ(highlighted(), QString());
        EXPECT_FALSE(drawnHighlighted(shell->menuBar()->actions().constFirst()));
    }
    typeKey(Qt::Key_F10);  // F10 once more leaves the bar as well
    typeKey(Qt::Key_F10);
    EXPECT_TRUE(test::focusComesTo(child->edit));
    EXPECT_TRUE(log.calls.empty());
}

// A child whose menu binds F10 as an accelerator gets its command from F10; the menu bar
// keeps out of it, and a lone Alt still puts the focus there.
TEST_F(ShellWindowKeys, F10BoundByTheChildsMenuRunsItsCommandInsteadOfOpeningTheBar)
{
    auto* child = new Child(log, "a", true, kChildMenuWithF10);
    shell->addChild(child);
    child->edit->setFocus();
    typeKey(Qt::Key_F10);
    EXPECT_EQ(log.calls, std::vector<std::string>{"a:TLNNEU"});
    EXPECT_EQ(highlighted(), QString());
    EXPECT_TRUE(test::focusComesTo(child->edit));
    tapAlt();
    EXPECT_EQ(highlighted(), "Daten");
    typeKey(Qt::Key_Escape);
    ASSERT_TRUE(test::focusComesTo(child->edit));

    // With its item greyed the accelerator runs nothing, and F10 is the menu bar's again.
    child->menu()->itemAction(14588)->setEnabled(false);
    typeKey(Qt::Key_F10);
    EXPECT_EQ(log.calls, std::vector<std::string>{"a:TLNNEU"});
    EXPECT_EQ(highlighted(), "Daten");
}

TEST_F(ShellWindowKeys, TheArrowKeysAndEnterRunTheItemsOfAChildsOwnMenu)
{
    Child* child = openChild("a", true);
    typeKey(Qt::Key_F10);
    EXPECT_EQ(highlighted(), "Daten");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(openItem(), "Neuer Teilnehmer");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(test::focusComesTo(child->edit));

    tapAlt();
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);
    EXPECT_EQ(openItem(), "Druckausgabe");
    typeKey(Qt::Key_Right);
    EXPECT_EQ(openItem(), "Listendruck");
    typeKey(Qt::Key_Left);
    typeKey(Qt::Key_Down);
    EXPECT_EQ(openItem(), "Erfassung schliessen");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a:TLNNEU", "a:FILECLOSE"}));
    EXPECT_TRUE(test::focusComesTo(child->edit));
}

TEST_F(ShellWindowKeys, AltWithALetterOpensOnlyAMenuThatMarksIt)
{
    Child* child = openChild("a", false);
    typeKey(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(highlighted(), "&Stammdaten");
    EXPECT_EQ(openItem(), "&Veranstaltung");
    typeKey(Qt::Key_Escape);
    typeKey(Qt::Key_Escape);
    ASSERT_TRUE(test::focusComesTo(child->edit));

    openChild("b", true);  // "Daten" marks no letter
    typeKey(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(highlighted(), QString());
}

// Alt released after a click is no lone Alt: the click keeps the menu bar out, as on Windows.
TEST_F(ShellWindowKeys, AnAltPressWithAClickBetweenLeavesTheMenuBarAlone)
{
    Child* child = openChild("a", false);
    QTest::keyPress(child->edit, Qt::Key_Alt, Qt::AltModifier);
    QTest::mouseClick(child->edit, Qt::LeftButton, Qt::AltModifier);
    QTest::keyRelease(child->edit, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(test::focusComesTo(child->edit));
    EXPECT_EQ(highlighted(), QString());
}

TEST_F(ShellWindowKeys, ControlF6AndControlTabMoveThroughTheChildrenAndControlF4ClosesOne)
{
    Child* a = openChild("a", false);
    Child* b = openChild("b", true);
    Child* c = openChild("c", false);
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, Child*> moves[] = {
        {Qt::Key_F6, Qt::ControlModifier, a},
        {Qt::Key_Tab, Qt::ControlModifier, b},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, a},
        {Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, c},
    };
    for (const auto& [key, modifiers, expected] : moves) {
        typeKey(key, modifiers);
        EXPECT_EQ(shell->activeChild(), expected) << QKeySequence(key | modifiers).toString().toStdString();
    }
    typeKey(Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell->children(), (std::vector<gui::DataWindow*>{a, b}));

    // In a dialog of its own the keys are the dialog's: the children stay.
    QDialog dialog(shell.get());
    auto* edit = new QLineEdit(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    ASSERT_TRUE(test::focusComesTo(edit));
    typeKey(Qt::Key_F4, Qt::ControlModifier);
    typeKey(Qt::Key_F10);
    EXPECT_EQ(shell->children().size(), 2u);
    EXPECT_TRUE(test::focusComesTo(edit));
}

}  // namespace
}  // namespace velm::test
