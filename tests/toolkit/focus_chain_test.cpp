// The toolkit's dialogs open with the focus in their first input field and Tab through their
// controls in reading order (see support/focus_chain.h); those without a field open on their
// first button.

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

namespace velm::toolkit {
namespace {

struct FocusWindow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> build;
    const char* firstField;
};

template <class Dialog>
std::function<std::unique_ptr<QWidget>()> builtAlone()
{
    return [] { return std::make_unique<Dialog>(nullptr); };
}

TEST(ToolkitFocusChain, EveryDialogOpensInItsFirstFieldAndTabsInReadingOrder)
{
    test::guiApplication();
    const FocusWindow windows[] = {
        {"VONBIS", builtAlone<VONBIS>(), "VON"},
        {"FRAGE3", builtAlone<FRAGE3>(), "STAT1"},
        {"FRAGE32", builtAlone<FRAGE32>(), "STAT1"},
        {"MSGBIG", builtAlone<MSGBIG>(), "OK"},
        {"INFO2", builtAlone<INFO2>(), "OK"},
        {"SUCHDLG", builtAlone<SUCHDLG>(), "SUCHE"},
        {"SUCHEN", builtAlone<SUCHEN>(), "EINGABE"},
        {"WILDSEEK_DLG", builtAlone<WILDSEEK_DLG>(), "SLE_SUCHEN"},
        {"HILFEWS", builtAlone<HILFEWS>(), "HILFE"},
    };
    for (const FocusWindow& window : windows) {
        SCOPED_TRACE(window.name);
        const std::unique_ptr<QWidget> dialog = window.build();
        test::expectFocusChain(*dialog, window.firstField);
    }
}

}  // namespace
}  // namespace velm::toolkit
