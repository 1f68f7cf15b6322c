// The result window in Velm's main window on an X server without a window manager, driven
// by real key strokes as an office without a mouse drives it: boxes one after the other and
// the print preview with its help, after which the keyboard must be back in the window they
// came from. Every step waits for the window its keys are meant for, so that a key never goes
// to a window that has not got the keyboard yet; a step whose window never comes fails with
// where the keyboard was instead.

#include "data/text_helpers.h"
#include "exams/result_window.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/text.h"
#include "platform/win/user_folders.h"
#include "print/crw.h"
#include "print/dlgdunapdruck.h"
#include "print/druckwnd.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/result_window_entry.h"
#include "shell/shell_test_support.h"
#include "support/real_keys.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"
#include "toolkit/wait_dialogs.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QToolBar>
#include <cstdlib>

namespace velm::test {
namespace {

QString qt(std::string_view text)
{
    return gui::toQt(text);
}

class ResultWindowByKeys : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        // Waits let the window events run, as in the program.
        data::setPendingEventsHook([] { gui::processPendingEvents(); });
        window = shellWindowOn(dataFolder(), programFolder());
        shell::installStartupServices(*services);
        shell::installExamServices(*services);
        // No program opens the handbook here, as on a machine without a PDF viewer: F1 shows
        // the notice "Dokument öffnen", then the box that says so. The notice stands long
        // enough for a loaded machine to give it the keyboard before it goes.
        services->documentOpen.shellOpen = [](const std::filesystem::path&) { return false; };
        services->documentOpen.waitSeconds = 3;
        win::userFolders().applicationData = root() / "AppData";
        const char* bin = std::getenv("VELM_TEST_BIN");
        ASSERT_TRUE(bin) << "VELM_TEST_BIN not set: run the test through ctest";
        window->CREPORTPATH =
            (std::filesystem::path(bin).parent_path() / "AppsLocal" / "Report" / "Velm").string();
        {
            BoxRecorder boxes;
            ASSERT_TRUE(shell::runStartupCheck(*window));
        }
        addBasisExam001(data::FixedDataHost(dataFolder(), "S000000001"));
        ASSERT_TRUE(parkPointer());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::becomesActive(window.get()));
        window->CPRNUM = "001";
        window->CPRBEZEICH = "Beispiel - Basispass mit Durchschnitt BASIS";
        window->OPENPRUEFUNG();
        result = qobject_cast<exams::ERGDAT*>(window->activeChild());
        ASSERT_TRUE(result);
        ModalScript add({participantEntered("Anna", "Adler")});
        ASSERT_TRUE(window->dispatchCommand(14588));  // "Neuer Teilnehmer"
        ASSERT_TRUE(add.finished());
        result->nameBox()->setFocus();
    }
    void TearDown() override
    {
        window.reset();
        data::setPendingEventsHook({});
        print::engineUse() = {};
        win::userFolders() = {};
        IsolatedFolders::TearDown();
    }

    // The main window is Qt's active window with a control of its own focused.
    bool mainWindowHasTheKeyboard() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return QApplication::activeWindow() == window.get() && focus && focus->window() == window.get();
    }
    static bool menuOpen(const char* title)
    {
        const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->title().remove(u'&') == QString::fromUtf8(title);
    }
    // The notice has no control to focus.
    static bool noticeHasTheKeyboard()
    {
        return qobject_cast<toolkit::WARTE*>(QApplication::activeWindow()) != nullptr;
    }
    // The preview has the keyboard and has shown its first page ("ENDE" is enabled then).
    static bool previewShown()
    {
        auto* preview = qobject_cast<print::DLGDUNAPDRUCK*>(QApplication::activeWindow());
        return preview && QApplication::focusWidget() && preview->control("GOTOPAGE")->isEnabled();
    }
    template <typename Window>
    static bool active()
    {
        return qobject_cast<Window*>(QApplication::activeWindow()) && QApplication::focusWidget();
    }
    // The last steps of every road: Alt+D opens "Daten", which the keys reach only when the
    // keyboard is back in the main window.
    void backInTheMainWindow(std::vector<KeyRoad::Step>& steps) const
    {
        steps.push_back({"the main window has the keyboard again",
                         [this] { return mainWindowHasTheKeyboard(); },
                         {"alt+d"}});
        steps.push_back({"Alt+D opened \"Daten\"", [] { return menuOpen("Daten"); }, {"Escape", "Escape"}});
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    QPointer<exams::ERGDAT> result;
};

// "Teilnehmer entfernen" asks twice; after either answer to the second question the keyboard
// is back in the main window.
TEST_F(ResultWindowByKeys, TwoQuestionsInARowGiveTheKeyboardBack)
{
    for (const char* sure : {"n", "j"}) {
        SCOPED_TRACE(std::string("answer to \"Sind Sie sicher ?\": ") + sure);
        std::vector<KeyRoad::Step> steps{
            {"the participant list has the keyboard",
             [this] { return holdsTheKeyboard(result->nameBox()); },
             {"Home"}},
            {"the participant is chosen",
             [this] {
                 return result->controlText("VORNACHNAME") == "Anna Adler" && mainWindowHasTheKeyboard();
             },
             {"alt+d"}},
            {"\"Daten\" is open", [] { return menuOpen("Daten"); }, {"e"}},
            {"the first question has the keyboard",
             [] { return activeBoxSaying(qt(exams::kDeleteParticipantQuestion)) != nullptr; },
             {"j"}},
            {"\"Sind Sie sicher ?\" has the keyboard",
             [] { return activeBoxSaying(qt(exams::kSureQuestion)) != nullptr; },
             {sure}},
        };
        backInTheMainWindow(steps);
        KeyRoad road(std::move(steps));
        ASSERT_TRUE(road.run()) << road.failure();
        result->nameBox()->setFocus();
    }
    EXPECT_EQ(result->nameBox()->count(), 0);  // removed by the second answer "j"
}

// The print choice, the preview, its print dialog and the handbook's box over the preview,
// then the handbook's box over the result window: the keyboard comes back each time.
TEST_F(ResultWindowByKeys, PreviewHelpAndHelpAgainGiveTheKeyboardBack)
{
    const QString noProgram = qt(data::kOpenDocumentFailedText);
    std::vector<KeyRoad::Step> steps{
        {"the participant list has the keyboard",
         [this] { return holdsTheKeyboard(result->nameBox()); },
         {"alt+d"}},
        {"\"Daten\" is open", [] { return menuOpen("Daten"); }, {"d"}},
        {"\"Druckausgabe\" is open", [] { return menuOpen("Druckausgabe"); }, {"l"}},
        // Tab from the first choice to "Druck", Enter presses it.
        {"the print choice has the keyboard", [] { return active<print::DRUCKWND>(); }, {"Tab", "Return"}},
        {"the preview shows its page with the keyboard", [] { return previewShown(); }, {"alt+d"}},
        // The test machine's printers are not the test's: the print dialog is left with Escape.
        {"the print dialog has the keyboard", [] { return active<QPrintDialog>(); }, {"Escape"}},
        {"the preview has the keyboard again", [] { return active<print::DLGDUNAPDRUCK>(); }, {"F1"}},
        // Enter while the notice "Dokument öffnen" stands, as the user waits for the handbook.
        {"the notice over the preview", [] { return noticeHasTheKeyboard(); }, {"Return"}},
        {"the handbook's box over the preview",
         [noProgram] { return activeBoxSaying(noProgram) != nullptr; },
         {"Return"}},
        {"the preview has the keyboard after the box",
         [] { return active<print::DLGDUNAPDRUCK>(); },
         {"Escape"}},
        {"the main window has the keyboard after the preview",
         [this] { return mainWindowHasTheKeyboard(); },
         {"F1"}},
        {"the notice over the result window", [] { return noticeHasTheKeyboard(); }, {"Return"}},
        {"the handbook's box over the result window",
         [noProgram] { return activeBoxSaying(noProgram) != nullptr; },
         {"Return"}},
    };
    backInTheMainWindow(steps);
    KeyRoad road(std::move(steps));
    EXPECT_TRUE(road.run()) << road.failure();
}

// "Erfassung schliessen" closes the last child window: the main window's own menu letters
// reach its menu at once, with no click into the window first. The main tool bar comes back
// as the window closes; shown as a window of its own for that moment, it took the keyboard
// where a window manager gives a new window the keyboard, and no window had it afterwards.
TEST_F(ResultWindowByKeys, ClosingTheLastWindowLeavesTheMainMenuToTheKeys)
{
    struct BarsShownAlone : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<QToolBar*>(watched) &&
                static_cast<QWidget*>(watched)->isWindow())
                ++count;
            return false;
        }
        int count = 0;
    } barsShownAlone;
    qApp->installEventFilter(&barsShownAlone);
    std::vector<KeyRoad::Step> steps{
        {"the participant list has the keyboard",
         [this] { return holdsTheKeyboard(result->nameBox()); },
         {"alt+d"}},
        {"\"Daten\" is open", [] { return menuOpen("Daten"); }, {"s"}},
        // No control of the main window's own takes the focus then: the window itself has the
        // keyboard.
        {"the result window has closed and the main window is the active one",
         [this] { return !result && !window->activeChild() && QApplication::activeWindow() == window.get(); },
         {"alt+p"}},
        {"Alt+P opened \"Prüfungen\"", [] { return menuOpen("Prüfungen"); }, {"Escape", "Escape", "alt+l"}},
        {"Alt+L opened \"Landesverband\"", [] { return menuOpen("Landesverband"); }, {"Escape", "Escape"}},
    };
    KeyRoad road(std::move(steps));
    EXPECT_TRUE(road.run()) << road.failure();
    qApp->removeEventFilter(&barsShownAlone);
    EXPECT_EQ(barsShownAlone.count, 0) << "a tool bar showed as a window of its own";
    const QToolBar* mainBar = window->shellMenu()->toolBar(window.get());
    ASSERT_TRUE(mainBar);
    EXPECT_EQ(mainBar->window(), window.get());
    EXPECT_TRUE(mainBar->isVisible());
}

}  // namespace
}  // namespace velm::test
