// The event dialogs on an X server without a window manager, driven by real key strokes as
// the handbook tells an office without a mouse: a new event whose number is typed as soon as
// its dialog opens, and the pages of the event's master data turned by Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up. Every step waits for the window its keys
// are meant for.

#include "events/event_list.h"
#include "events/stammtab.h"
#include "events/vanumdlg.h"
#include "shell/check_tables.h"
#include "shell/event_services.h"
#include "shell/velm_shell_window.h"
#include "shell/shell_test_support.h"
#include "support/real_keys.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTabWidget>

namespace velm::test {
namespace {

class EventDialogsByKeys : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        window->_CAPPLPATH = programFolder().string() + "/";
        shell::installStartupServices(*services);
        shell::installEventServices(*services);
        {
            BoxRecorder boxes;
            ASSERT_TRUE(shell::runStartupCheck(*window));
        }
        ASSERT_TRUE(parkPointer());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::becomesActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    static events::STAMMTAB* masterData()
    {
        return qobject_cast<events::STAMMTAB*>(QApplication::activeWindow());
    }
    // The master data show page `number` with the keyboard in a field of that page.
    static bool onPage(int number)
    {
        events::STAMMTAB* dialog = masterData();
        if (!dialog)
            return false;
        auto* pages = dialog->control<QTabWidget>("TABCONTROL1");
        const QWidget* focus = QApplication::focusWidget();
        return pages->currentIndex() == number - 1 && focus && pages->currentWidget()->isAncestorOf(focus);
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

// Handbook, section 2: "Neue Veranstaltung", the nine digits typed at once (the letter "S"
// stands ready before them), Tab to "Veranstaltung anlegen" and Enter. Its master data then
// turn their pages by the keys the keyboard chapter names, round at either end; "Abbruch"
// (Escape) creates nothing.
TEST_F(EventDialogsByKeys, ANewEventTypedAsTheHandbookSaysAndItsPagesTurnedByKeys)
{
    QPointer<QWidget> newEvent;
    std::vector<KeyRoad::Step> steps{
        {"the event list with the keyboard on \"Neue Veranstaltung\"",
         [&] {
             auto* list = qobject_cast<events::VERANSTALTUNG*>(QApplication::activeWindow());
             if (!list)
                 return false;
             // Tab reaches the button (keyboard chapter); the road starts on it.
             newEvent = list->control("VANEU");
             if (QApplication::focusWidget() != newEvent)
                 newEvent->setFocus(Qt::TabFocusReason);
             return holdsTheKeyboard(newEvent);
         },
         {"Return"}},
        {"the number dialog with the keyboard in \"9-Stellige Nr.\"",
         [] {
             auto* dialog = qobject_cast<events::VANUMDLG*>(QApplication::activeWindow());
             return dialog && holdsTheKeyboard(dialog->control("NUMMER"));
         },
         {"0", "0", "0", "0", "0", "0", "0", "4", "2", "Tab"}},
        {"Tab led to \"Veranstaltung anlegen\"",
         [] {
             auto* dialog = qobject_cast<events::VANUMDLG*>(QApplication::activeWindow());
             return dialog && dialog->controlText("ALPHA") == "S" &&
                    dialog->controlText("NUMMER") == "000000042" && holdsTheKeyboard(dialog->control("ANLEGEN"));
         },
         {"Return"}},
        {"the master data of S000000042 on their first page",
         [] { return onPage(1) && masterData()->page(1)->text("ODCVANUM") == "S000000042"; },
         {"ctrl+Tab"}},
        {"Ctrl+Tab showed the second page", [] { return onPage(2); }, {"ctrl+Next"}},
        {"Ctrl+Page Down showed the third page", [] { return onPage(3); }, {"ctrl+shift+Tab"}},
        {"Ctrl+Shift+Tab showed the second page", [] { return onPage(2); }, {"ctrl+Prior"}},
        {"Ctrl+Page Up showed the first page", [] { return onPage(1); }, {"ctrl+Prior"}},
        {"Ctrl+Page Up on the first page showed the last", [] { return onPage(5); }, {"ctrl+Tab"}},
        {"Ctrl+Tab on the last page showed the first", [] { return onPage(1); }, {"Escape"}},
        {"the event list has the keyboard again",
         [] { return qobject_cast<events::VERANSTALTUNG*>(QApplication::activeWindow()) != nullptr; },
         {"Escape"}},
        {"the main window has the keyboard",
         [this] { return QApplication::activeWindow() == window.get(); },
         {}},
    };
    KeyRoad road(std::move(steps));
    QTimer::singleShot(0, window.get(), [this] { window->VASTAMM(); });
    EXPECT_TRUE(road.run()) << road.failure();
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "S000000042APR.DBF")) << "Abbruch created the event";
}

}  // namespace
}  // namespace velm::test
