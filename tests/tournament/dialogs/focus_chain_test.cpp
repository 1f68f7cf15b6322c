// The fee capture's and the result computation's dialogs open with the focus in their first
// input field and Tab through their controls in reading order, and each of their buttons,
// check boxes and option buttons marks a letter of its own (see support/focus_chain.h).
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

TEST(TournamentFocusChain, EveryDialogOpensInItsFirstFieldAndTabsInReadingOrder)
{
    test::guiApplication();
    const test::FocusWindow windows[] = {
        {"NGEBUEHR", test::builtAlone<NGEBUEHR>(), "ANZAHL"},
        // A booking text: its name is typed, and debit or credit chosen.
        {"NGEBUEHR: Buchungstext",
         [] {
             auto dialog = std::make_unique<NGEBUEHR>(nullptr);
             dialog->SETBUCHTEXT();
             return dialog;
         },
         "GEBART"},
        {"_TEGELD", test::builtAlone<_TEGELD>(), "AUSWAHL"},
        {"_GUTLASTFRAGE", test::builtAlone<_GUTLASTFRAGE>(), "ALLE"},
        {"_ERGTELEIST", test::builtAlone<_ERGTELEIST>(), "DRUCK"},  // the bare form: its grids come with the data
    };
    test::expectFocusChains(windows, test::Letters::OnEveryControl);
}

}  // namespace
}  // namespace velm::tournament
