// VelmTurnier's menu "Ergebnisse": its three entries, in their order, each bound to a
// command of the main window.
#include "turnier/turnier_menu.h"
#include "turnier/turnier_window.h"

#include "platform/gui/gui_test_app.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace velm::turnier {
namespace {

// Checks the menu at three levels on a window that is never shown: the entry texts, the window's
// methods by name, and the shell menu's action for each command id.
TEST(ResultsMenu, ThreeEntriesBoundToTheWindowsCommands)
{
    // Qt needs its application object before the first widget is constructed.
    test::guiApplication();
    VELMTURNIERWINDOW window;
    QMenu* results = nullptr;
    // The text is compared with its mnemonic "&"; without a match `results` stays null and the
    // assertion below ends the test before it is dereferenced.
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == "&Ergebnisse")
            results = action->menu();
    ASSERT_NE(results, nullptr);
    QStringList entries;
    for (QAction* action : results->actions())
        entries << action->text();
    // Comparing whole lists also fixes order and count: an added separator would fail as an empty
    // text. The escaped bytes are the UTF-8 ellipsis.
    EXPECT_EQ(entries, (QStringList{QString::fromUtf8("Ergebnisse &berechnen\xE2\x80\xA6"),
                                    QString::fromUtf8("&Teilung nach Leistung\xE2\x80\xA6"),
                                    QString::fromUtf8("&Internationaler Ergebnisexport\xE2\x80\xA6")}));
    for (const char* method : {"ERGEBNISSEBERECHNEN", "TEILUNGNACHLEISTUNG", "ERGEBNISEXPORT"})
        EXPECT_TRUE(window.hasMethod(method)) << method;
    for (int id : {command::kComputeResults, command::kDivision, command::kResultExport})
        EXPECT_NE(window.shellMenu()->itemAction(id), nullptr) << id;
}

}  // namespace
}  // namespace velm::turnier
