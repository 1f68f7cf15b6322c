// The fee capture's and the result computation's dialogs open with the focus in their first
// input field and Tab through their controls in reading order (see support/focus_chain.h).
// The free-text dialog is not walked: its text takes Tab as a character.

#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "platform/gui/gui_test_app.h"
#include "support/focus_chain.h"
#include "tournament/ergteleist.h"
#include "tournament/evaluation_choice_dialog.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/settlement_options_dialog.h"

namespace velm::tournament {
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

TEST(TournamentFocusChain, EveryDialogOpensInItsFirstFieldAndTabsInReadingOrder)
{
    test::guiApplication();
    const FocusWindow windows[] = {
        {"NGEBUEHR", builtAlone<NGEBUEHR>(), "ANZAHL"},
        {"_TEGELD", builtAlone<_TEGELD>(), "AUSWAHL"},
        {"_GUTLASTFRAGE", builtAlone<_GUTLASTFRAGE>(), "ALLE"},
        {"_ERGTELEIST", builtAlone<_ERGTELEIST>(), "DRUCK"},  // the bare form: its grids come with the data
    };
    for (const FocusWindow& window : windows) {
        SCOPED_TRACE(window.name);
        const std::unique_ptr<QWidget> dialog = window.build();
        test::expectFocusChain(*dialog, window.firstField);
    }
}

}  // namespace
}  // namespace velm::tournament
