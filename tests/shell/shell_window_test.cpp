#include "shell/velm_shell_window.h"

#include "platform/gui/data_window.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/runtime/settings.h"
#include "shell/background.h"
#include "shell/menus.h"
#include "shell/table_window.h"
#include "shell/window_placement.h"
#include "shell_test_support.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <utility>

namespace velm::shell {
namespace {

using test::BoxRecorder;
using test::ScopedServices;

// A small result window: a child of the main window that shows one exam.
class TestExamChild : public gui::DataWindow, public ExamWindow {
public:
    // No test writes this field: the main window fills it through setCPRNUMMER, so a test that
    // finds the exam number here knows that CPRNUM was passed on.
    std::string number;
    int shown = 0;
    int raised = 0;
    // Counts SETUP calls; a newly opened exam is expected to bring it to exactly 1.
    int setUp = 0;

    std::string CPRNUMMER() const override { return number; }
    void setCPRNUMMER(const std::string& value) override { number = value; }
    void SHOW(int) override { ++shown; }
    void TOTOP() override { ++raised; }
    void SETUP() override { ++setUp; }
    QWidget* widget() override { return this; }
};

// The members are destroyed in reverse order of declaration, so the window goes before the
// services are put back. Keep services declared ahead of window, or the window would be torn down
// with another test's services in place.
class ShellWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::shellApplication();
        window = std::make_unique<VELMSHELLWINDOW>();
        // Qt reports a child as visible only while its ancestors are shown too, so logoShown()
        // could not become true without this.
        window->show();
        // The factory runs when the main window needs a new result window. It adds the child to
        // the main window itself and notes the pointer in created, so the length of that list
        // tells how many windows were really made.
        services->resultWindow = [this](VELMSHELLWINDOW& main) -> ExamWindow* {
            auto* child = new TestExamChild;
            main.addChild(child);
            created.push_back(child);
            return child;
        };
    }

    // Gives back the child created last, not the one showing the exam. Reopening "001" while it is
    // the only window returns the same pointer because the factory was not called again; with
    // "001" and "002" both open, asking for "001" would still return the window of "002".
    TestExamChild* open(const std::string& exam)
    {
        window->CPRNUM = exam;
        window->OPENPRUEFUNG();
        return created.empty() ? nullptr : created.back();
    }

    // TestExamChild does not report its own closing, so REMOVECHILD is called here by hand, after
    // the close. What the tests then check is the main window's reaction to that call.
    void closeChild(TestExamChild* child)
    {
        child->closeWindow();
        window->REMOVECHILD(child);
    }

    // isHidden() looks at the tool bar's own state, whereas isVisible() in logoShown() also
    // depends on the ancestors.
    bool toolBarShown() { return window->mainToolBar() && !window->mainToolBar()->isHidden(); }
    bool logoShown() { return window->OLOGO && window->OLOGO->isVisible(); }

    ScopedServices services;
    std::unique_ptr<VELMSHELLWINDOW> window;
    // Plain pointers that own nothing; an entry stays in the list after its window has closed, so
    // it must not be used from then on.
    std::vector<TestExamChild*> created;
};

TEST_F(ShellWindow, StartsWithPlainCaptionMenuToolBarAndVersionBackground)
{
    EXPECT_EQ(OMAINWINDOW, window.get());
    EXPECT_EQ(window->caption(), "VELM - Abzeichenbearbeitung");
    EXPECT_TRUE(window->LHIDELOGO);
    EXPECT_FALSE(window->LDEBUG);
    EXPECT_EQ(window->CFILENAME, "C:\\bx20\\winprg32\\bitmap\\harmonie2.bmp");
    EXPECT_TRUE(rt::settings().deletedHidden);
    EXPECT_EQ(window->menuBar()->actions().size(), 5);
    EXPECT_TRUE(toolBarShown());
    MdiClientProc procedure;
    // An assertion rather than an expectation, because procedure has no initial value and may be
    // read only once this call has succeeded.
    ASSERT_TRUE(installedProcedure(window->mdiArea(), &procedure));
    EXPECT_EQ(procedure, MdiClientProc::MDICLIENTWINPROC6);
    EXPECT_EQ(storedText(MdiClientProc::MDICLIENTWINPROC6), "VELM 2023 - V. 2.253");
}

TEST_F(ShellWindow, CaptionOfTheActiveEvent)
{
    ShellState state;
    state._CVANUMMER = "S000000001";
    // The name ends in a blank on purpose: the expected caption has a single blank before "-
    // Plz/Ort", so the stored blank must not show up twice.
    state._CVANAME = "Standard - Musterveranstaltung ";
    state._CVAPLZ = "00815";
    state._CVAORT = "Musterhausen";
    EXPECT_EQ(activeEventCaption(state),
              "VELM - Abzeichenbearbeitung [S000000001] - Standard - Musterveranstaltung - Plz/Ort: 00815 "
              "Musterhausen");
    state._CVAORT = "";
    // The last 15 characters are compared: 8 for "Plz/Ort:", a blank, 5 for the postcode and the
    // blank that stays although the town is empty. With the postcode empty as well, 10 remain: the
    // label and two blanks.
    EXPECT_EQ(activeEventCaption(state).substr(activeEventCaption(state).size() - 15), "Plz/Ort: 00815 ");
    state._CVAPLZ = "";
    EXPECT_EQ(activeEventCaption(state).substr(activeEventCaption(state).size() - 10), "Plz/Ort:  ");
    // No active event could be read: the caption names the program alone.
    EXPECT_EQ(activeEventCaption(ShellState{}), "VELM - Abzeichenbearbeitung");
}

TEST_F(ShellWindow, ResultWindowsHideToolBarAndLogoUntilTheLastCloses)
{
    window->INITLOGO();
    // The flag starts out true, and HIDELOGO does nothing while it is true. Without this line
    // opening an exam would leave the logo on show.
    window->LHIDELOGO = false;
    window->setCaption("VELM - Abzeichenbearbeitung [S000000001] - Test - Plz/Ort: 1 X");
    ASSERT_TRUE(logoShown());

    TestExamChild* first = open("001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->number, "001");
    EXPECT_EQ(first->setUp, 1);
    EXPECT_FALSE(toolBarShown());
    EXPECT_FALSE(logoShown());

    // The same exam again: the open window comes to the top, no second window.
    EXPECT_EQ(open("001"), first);
    EXPECT_EQ(first->raised, 1);
    ASSERT_TRUE(window->ACHILDREN().has_value());
    EXPECT_EQ(window->ACHILDREN()->size(), 1u);

    TestExamChild* second = open("002");
    ASSERT_NE(second, first);
    // Replaces the background text, so that the test can tell when it is reset: it must survive
    // the closing of the first window and return to the version text only with the second.
    sendSetText(window->mdiArea(), "anderer Text");

    closeChild(first);
    EXPECT_FALSE(toolBarShown());
    EXPECT_FALSE(logoShown());
    EXPECT_EQ(window->caption(), "VELM - Abzeichenbearbeitung [S000000001] - Test - Plz/Ort: 1 X");
    EXPECT_EQ(storedText(MdiClientProc::MDICLIENTWINPROC6), "anderer Text");

    // Any value other than the default will do; it shows that closing the last window sets the
    // bitmap name back.
    window->CFILENAME = "backup.zip";
    closeChild(second);
    // After the last window the list is expected to be absent, not present with no entries, so
    // callers have to test has_value() before they use it.
    EXPECT_FALSE(window->ACHILDREN().has_value());
    EXPECT_TRUE(toolBarShown());
    EXPECT_TRUE(logoShown());
    EXPECT_FALSE(window->LHIDELOGO);
    EXPECT_EQ(window->caption(), "VELM - Abzeichenbearbeitung");
    EXPECT_EQ(window->CFILENAME, "C:\\bx20\\winprg32\\bitmap\\harmonie2.bmp");
    EXPECT_EQ(storedText(MdiClientProc::MDICLIENTWINPROC6), "VELM 2023 - V. 2.253");
}

TEST_F(ShellWindow, RemovingAnUnknownWindowStillRestoresTheWindow)
{
    // Never added to the main window and living on the stack, so REMOVECHILD must neither find it
    // in its list nor delete it.
    TestExamChild stranger;
    window->INITLOGO();
    window->HIDELOGO();
    window->mainToolBar()->hide();
    window->setCaption("irgendwas");
    window->REMOVECHILD(&stranger);
    EXPECT_TRUE(toolBarShown());
    EXPECT_TRUE(logoShown());
    EXPECT_EQ(window->caption(), "VELM - Abzeichenbearbeitung");
}

TEST_F(ShellWindow, WithoutAResultWindowOpeningAnExamDoesNothing)
{
    // Takes away the factory that SetUp installed. Opening must then leave the child list absent
    // and must not hide the tool bar for a window that never comes.
    services->resultWindow = nullptr;
    window->CPRNUM = "001";
    window->OPENPRUEFUNG();
    EXPECT_FALSE(window->ACHILDREN().has_value());
    EXPECT_TRUE(toolBarShown());
}

TEST_F(ShellWindow, DispatchConsumesItsCodesAndOpensThePostedExam)
{
    for (std::uintptr_t code : {1124u, 1127u, 1129u, 1132u, 1177u, 3023u})
        EXPECT_TRUE(window->DISPATCH({WM_COMMAND, code, 0})) << code;
    // 1128 lies between the consumed codes 1127 and 1129, which shows that the codes are matched
    // singly and not as a range.
    EXPECT_FALSE(window->DISPATCH({WM_COMMAND, 1128, 0}));
    {
        // The report re-run; with no template stored the file dialog asks, and Cancel ends it.
        gui::StandardDialogHooks hooks;
        hooks.open = [](const gui::FileDialogRequest&) { return gui::FileDialogAnswer{}; };
        gui::ScopedStandardDialogHooks cancelled(hooks);
        BoxRecorder boxes;
        EXPECT_TRUE(window->DISPATCH({WM_COMMAND, 1836, 0}));
        EXPECT_TRUE(window->OCRYSTAL.isNull());
    }
    EXPECT_TRUE(window->DISPATCH({WM_TIMER, 1, 0}));  // no debug window: nothing to refresh
    window->LDEBUG = true;
    window->DEBUGWINDOW();
    ASSERT_NE(window->OO, nullptr);
    EXPECT_TRUE(window->DISPATCH({WM_TIMER, 1, 0}));
    window->OO->close();
    // Deleting at once makes the next check independent of any deferred deletion; OO is a guarded
    // pointer and turns null by itself when its widget dies.
    delete window->OO.data();
    EXPECT_EQ(window->OO, nullptr);
    EXPECT_TRUE(created.empty());

    // The posted message carries 0 as its last argument, so the exam number reaches the handler
    // through this field and must still be there when the event loop runs.
    window->CPRNUM = "007";
    window->POSTMESSAGE(WM_COMMAND, kOpenExamCommand, 0);
    EXPECT_TRUE(created.empty());  // handled from the event loop, not at once
    QCoreApplication::processEvents();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->number, "007");
}

TEST_F(ShellWindow, MenuCommandsRouteByTheirSymbols)
{
    BoxRecorder boxes;
    int eventLists = 0;
    services->eventList = [&](VELMSHELLWINDOW&) { ++eventLists; };
    std::vector<std::filesystem::path> opened;
    services->documentOpen.waitSeconds = 0;
    // Notes the path and reports success, so no viewer is started for the help file.
    services->documentOpen.shellOpen = [&](const std::filesystem::path& file) {
        opened.push_back(file);
        return true;
    };
    // The help path is built from this folder: "/velm/" gives "/velm/hilfe/VelmHB.pdf".
    window->_CAPPLPATH = "/velm/";

    // Menu item and tool-bar button of 32001 run the event list.
    window->shellMenu()->itemAction(command::kEventList)->trigger();
    window->mainToolBar();
    window->shellMenu()->toolAction(command::kEventList)->trigger();
    EXPECT_EQ(eventLists, 2);

    // F1, "&Index" and "Hilfe" open the same help file.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Sent straight to the window, so the test does not depend on which widget has the keyboard
    // focus.
    QApplication::sendEvent(window.get(), &f1);
    window->shellMenu()->itemAction(command::kHelpIndex)->trigger();
    window->shellMenu()->toolAction(command::kHelpIndex)->trigger();
    ASSERT_EQ(opened.size(), 3u);
    for (const auto& file : opened)
        EXPECT_EQ(file, std::filesystem::path("/velm/hilfe/VelmHB.pdf"));

    // "&Send..." says that Velm sends no mail and how the file goes out; a pop-up sends nothing.
    EXPECT_TRUE(window->dispatchCommand(command::kSend));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kNoMailText);
    EXPECT_EQ(opened.size(), 3u);
    boxes.boxes.clear();
    EXPECT_FALSE(window->dispatchCommand(28361));
    EXPECT_TRUE(boxes.boxes.empty());

    // Commands whose windows are not there yet do nothing.
    for (int id : {command::kExamList, command::kReportFile, command::kReorganise, command::kChangeDataPath})
        EXPECT_TRUE(window->dispatchCommand(id)) << id;
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 0);
}

TEST_F(ShellWindow, TheSameIdDoesWhatTheShowingMenuSays)
{
    int eventLists = 0;
    int openDialogs = 0;
    services->eventList = [&](VELMSHELLWINDOW&) { ++eventLists; };
    gui::StandardDialogHooks hooks;
    hooks.open = [&](const gui::FileDialogRequest& request) {
        ++openDialogs;
        EXPECT_EQ(request.filters.front().pattern, "*.dbf");
        return gui::FileDialogAnswer{};
    };
    gui::ScopedStandardDialogHooks dialogs(std::move(hooks));
    QKeyEvent ctrlO(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);

    // A table window with its own menu: 32001 is "&Open..." there, handled by the main
    // window's FILEOPEN; Ctrl+O works while that menu shows.
    auto* table = new gui::DataWindow;
    table->setMenu(STANDARDSHELLMENU());
    window->addChild(table);
    ASSERT_EQ(window->showingMenu(), table->menu());
    EXPECT_TRUE(window->dispatchCommand(command::kEventList));
    QApplication::sendEvent(window.get(), &ctrlO);
    // One dialog came from the command and one from Ctrl+O. Both must reach FILEOPEN, and the
    // event list must not have run, although the command number is the same.
    EXPECT_EQ(openDialogs, 2);
    EXPECT_EQ(eventLists, 0);

    // Back to the main menu: 32001 is the event list, and Ctrl+O does nothing.
    QPointer<gui::DataWindow> closing = table;
    table->closeWindow();
    // processEvents() alone can leave deferred deletions waiting, so they are delivered
    // explicitly. The limit of 50 rounds makes a window that never goes away fail the assertion
    // below instead of hanging the test.
    for (int i = 0; i < 50 && closing; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(closing.isNull());
    ASSERT_EQ(window->showingMenu(), window->shellMenu());
    EXPECT_TRUE(window->dispatchCommand(command::kEventList));
    QApplication::sendEvent(window.get(), &ctrlO);
    EXPECT_EQ(eventLists, 1);
    EXPECT_EQ(openDialogs, 2);
}

TEST_F(ShellWindow, AboutIsTheDialogClassOfItsSymbol)
{
    window->NVERSION = 2.253;
    std::string caption, version;
    // Registered first because dispatchCommand stays inside the dialog's modal loop. The action
    // reads the texts while the dialog exists and then presses its button, which lets the command
    // return.
    test::whenModalOpens([&](QWidget* modal) {
        auto* about = qobject_cast<HELPABOUT*>(modal);
        ASSERT_NE(about, nullptr);
        caption = gui::fromQt(about->windowTitle());
        version = about->controlText("VERSIONTXT");
        about->PUSHBUTTON1();
    });
    EXPECT_TRUE(window->dispatchCommand(command::kAbout));
    // The literal is split because a hex escape takes in all hex digits that follow: in one piece,
    // the "b" and "e" of "ber" would become part of the character code. 0xDC is the capital U
    // umlaut in Latin-1.
    EXPECT_EQ(caption,
              "\xDC"
              "ber Velm");
    EXPECT_EQ(version, "Version: 2.253");
}

TEST_F(ShellWindow, OpenFileAcceptsOnlyTableFiles)
{
    BoxRecorder boxes;
    std::vector<std::string> tables;
    services->tableWindow = [&](VELMSHELLWINDOW&, const std::string& file, bool) { tables.push_back(file); };
    window->DOOPENFILE("kunden.dbf", false);
    window->DOOPENFILE("KUNDEN.DBF", true);
    EXPECT_EQ(tables, (std::vector<std::string>{"kunden.dbf", "KUNDEN.DBF"}));
    // Three near misses: another extension, the extension's letters without a dot, and a trailing
    // blank after an otherwise valid name. Upper or lower case alone is no reason to refuse, as
    // the two names above show.
    for (const char* name : {"x.txt", "dbf", "a.DBF "}) {
        window->DOOPENFILE(name, false);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().caption, kFileOpenErrorCaption);
        // The text starts with the file's name, so a box left over from the previous round cannot
        // satisfy this check.
        EXPECT_EQ(boxes.boxes.back().text, std::string(name) + std::string(kNotADbfText));
    }
    EXPECT_EQ(tables.size(), 2u);
}

TEST_F(ShellWindow, CancelledFileOpenBringsTheLogoBack)
{
    window->INITLOGO();
    // Starts from the state "logo shown", so that the logo can be hidden for the dialog and the
    // test can see it return after Cancel.
    window->LHIDELOGO = false;
    gui::StandardDialogHooks hooks;
    hooks.open = [](const gui::FileDialogRequest&) { return gui::FileDialogAnswer{}; };
    gui::ScopedStandardDialogHooks dialogs(std::move(hooks));
    window->FILEOPEN();
    EXPECT_FALSE(window->LHIDELOGO);
    EXPECT_TRUE(logoShown());
}

TEST_F(ShellWindow, LogoShowsAndHidesOnceAndSitsOverTheClientArea)
{
    window->SHOWLOGO();  // before the logo exists: only the flag
    EXPECT_FALSE(window->LHIDELOGO);
    EXPECT_EQ(window->OLOGO, nullptr);
    window->HIDELOGO();
    EXPECT_TRUE(window->LHIDELOGO);

    window->INITLOGO();
    ASSERT_TRUE(logoShown());
    // Placed over the main window's area as always, lying in its client area.
    QWidget* client = window->mdiArea()->viewport();
    EXPECT_EQ(window->OLOGO->parentWidget(), client);
    const QSize logo = window->OLOGO->frameGeometry().size();
    // The logo's position is relative to the client area, while centredPlace is given the size of
    // the whole main window; the mapping brings both into the same coordinates. It is a lambda so
    // that each check after a resize reads the current place.
    const auto placed = [&] { return client->mapTo(window.get(), window->OLOGO->pos()); };
    EXPECT_EQ(placed(), centredPlace(window->size(), logo, 1, 0.5));

    window->HIDELOGO();  // still flagged hidden: nothing
    EXPECT_TRUE(logoShown());
    window->LHIDELOGO = false;
    window->HIDELOGO();
    // The second call finds the flag already set and must change nothing; the pair of SHOWLOGO
    // calls below checks the same for showing.
    window->HIDELOGO();
    EXPECT_FALSE(logoShown());
    window->resize(900, 700);
    window->SHOWLOGO();
    window->SHOWLOGO();
    EXPECT_TRUE(logoShown());
    EXPECT_EQ(placed(), centredPlace(QSize(900, 700), logo, 1, 0.5));
    // A shown logo follows the size of the main window.
    window->resize(1000, 600);
    EXPECT_EQ(placed(), centredPlace(QSize(1000, 600), logo, 1, 0.5));

    window->close();
    EXPECT_EQ(window->OLOGO, nullptr);
}

// The logo is part of the main window's client area, never a window of its own: every
// dialog lies above it, also one open while the logo is shown again (the event list, when
// the event dialog it opened has closed), with a window manager and without one.
TEST_F(ShellWindow, TheLogoLiesUnderEveryDialog)
{
    window->INITLOGO();
    window->LHIDELOGO = false;
    QPointer<QWidget> logo = window->OLOGO.data();
    ASSERT_TRUE(logoShown());
    bool checked = false;
    // The step runs from a timer inside the dialog's modal loop, so the script has to exist before
    // routeSymbol opens the dialog.
    test::ModalScript script({[&](QWidget* dialog) {
        window->HIDELOGO();
        window->SHOWLOGO();
        EXPECT_TRUE(logoShown());
        EXPECT_TRUE(dialog->isWindow());
        EXPECT_FALSE(logo->isWindow());
        EXPECT_EQ(logo->window(), window.get());
        EXPECT_TRUE(window->mdiArea()->viewport()->isAncestorOf(logo));
        const QWidgetList windows = QApplication::topLevelWidgets();
        EXPECT_FALSE(windows.contains(logo.data()));
        checked = true;
        // Ends the modal loop; without it routeSymbol would not return. Returning true then tells
        // the script that this dialog has been dealt with.
        qobject_cast<QDialog*>(dialog)->reject();
        return true;
    }});
    ASSERT_TRUE(window->routeSymbol("HELPABOUT"));
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(checked);
    EXPECT_TRUE(logoShown());
}

TEST_F(ShellWindow, ReportFileGoesToTheChosenFolder)
{
    BoxRecorder boxes;
    std::vector<std::string> written;
    std::string askedCaption;
    // The folder hook captures this by reference, so changing it later changes the next answer; an
    // empty string stands for Cancel.
    std::string chosen = "/daten/export";
    gui::StandardDialogHooks hooks;
    hooks.folder = [&](const gui::FolderDialogRequest& request) {
        askedCaption = request.caption;
        return chosen;
    };
    gui::ScopedStandardDialogHooks dialogs(std::move(hooks));

    window->DOLVDTA();  // no writer: nothing, not even the folder choice
    EXPECT_TRUE(askedCaption.empty());

    services->reportFileWriter = [&](VELMSHELLWINDOW&, const rt::FileSpec& file) {
        written.push_back(file.fullPath());
        return rt::Status::success();
    };
    window->_CVANUMMER = "S000000001";
    window->DOLVDTA();
    EXPECT_EQ(askedCaption, "Ausgabepfad");
    // The path is the chosen folder, then "AEX", the event number and ".XML"; the separator is
    // added because "/daten/export" does not end in one.
    ASSERT_EQ(written, (std::vector<std::string>{"/daten/export/AEXS000000001.XML"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Ausgabe in das Verzeichnis /daten/export/AEXS000000001.XML erfolgt");
    EXPECT_EQ(boxes.boxes[0].caption, "Information");

    chosen.clear();  // cancelled: nothing written, nothing claimed
    window->DOLVDTA();
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(boxes.boxes.size(), 1u);

    // The folder is still empty here, so the result is empty as well. An empty caption is expected
    // to be replaced by the default one checked next.
    EXPECT_EQ(DIRDIALOG(window.get(), ""), "");
    EXPECT_EQ(askedCaption, "Verzeichnisauswahl");
}

TEST_F(ShellWindow, StartupCheckIsAService)
{
    int checks = 0;
    services->startupCheck = [&](VELMSHELLWINDOW& main) {
        ++checks;
        main.setCaption(activeEventCaption(main));
        return events::TablesCheck{};
    };
    (void)window->CHECKTABLES();
    EXPECT_EQ(checks, 1);
    (void)window->CHECKTABLES();
    // The service must run again on a second call: the result of the first check is not kept and
    // reused.
    EXPECT_EQ(checks, 2);
}

class ShellWindowData : public test::IsolatedFolders {};

TEST_F(ShellWindowData, DataServersReadTheMainWindowsFolders)
{
    test::shellApplication();
    VELMSHELLWINDOW window;
    // The fields are set after the window was built, so dataHost() has to read them from the
    // window and cannot rely on values taken in its constructor.
    window.CDATAPATH = dataFolder().string();
    window._CDATAPATH = dataFolder().string();
    window._CVANUMMER = "S000000001";
    EXPECT_EQ(window.dataHost().CDATAPATH(), dataFolder());
    EXPECT_EQ(window.dataHost().startDataPath(), dataFolder());
    EXPECT_EQ(window.dataHost().CVANUMMER(), "S000000001");

    // The folder must exist before the tables are opened in it.
    std::filesystem::create_directories(dataFolder());
    data::DBINTERFACE holder = window.OPENDBINTERFACE();
    EXPECT_TRUE(holder.OVA && holder.OPRSTAMM && holder.OABZTYP && holder.ONOFOL && holder.OLVB);
    holder.CLOSEALL();
    // CLOSEALL must also clear the holders, so that a closed table tests as false and is not taken
    // for an open one.
    EXPECT_FALSE(holder.OVA || holder.OPRSTAMM || holder.OABZTYP || holder.ONOFOL || holder.OLVB);
    data::DBINTERFACE import = window.OPENDBINTERFACEIMPORT();
    EXPECT_TRUE(import.OVA && import.OPRSTAMM);
    // The import variant opens just the two tables checked above; the other three holders stay
    // empty, so code that gets this object must test them before use.
    EXPECT_FALSE(import.OABZTYP || import.ONOFOL || import.OLVB);
    import.CLOSEALL();
}

}  // namespace
}  // namespace velm::shell
