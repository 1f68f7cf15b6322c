// The toolkit's dialogs open with the focus in their first input field and Tab through their
// controls in reading order (see support/focus_chain.h); those without a field open on their
// first button. The notices without a control (WARTE, INFODLG2, and INFODIALOG until it shows
// its button) have nothing to walk.

#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "platform/gui/gui_test_app.h"
#include "support/focus_chain.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/position_dialog.h"
#include "toolkit/question_dialogs.h"
#include "toolkit/search_dialogs.h"
#include "toolkit/search_term_dialogs.h"
#include "toolkit/wait_dialogs.h"

namespace velm::toolkit {
namespace {

TEST(ToolkitFocusChain, EveryDialogOpensInItsFirstFieldAndTabsInReadingOrder)
{
    test::guiApplication();
    const test::FocusWindow windows[] = {
        {"VONBIS", test::builtAlone<VONBIS>(), "VON"},
        {"FRAGE3", test::builtAlone<FRAGE3>(), "STAT1"},
        {"FRAGE32", test::builtAlone<FRAGE32>(), "STAT1"},
        {"MSGBIG", test::builtAlone<MSGBIG>(), "OK"},
        {"INFO2", test::builtAlone<INFO2>(), "OK"},
        {"SUCHDLG", test::builtAlone<SUCHDLG>(), "SUCHE"},
        {"SUCHEN", test::builtAlone<SUCHEN>(), "EINGABE"},
        {"WILDSEEK_DLG", test::builtAlone<WILDSEEK_DLG>(), "SLE_SUCHEN"},
        {"HILFEWS", test::builtAlone<HILFEWS>(), "HILFE"},
        {"WARTE1", test::builtAlone<WARTE1>(), "ABBRUCH"},
    };
    test::expectFocusChains(windows);
}

}  // namespace
}  // namespace velm::toolkit
