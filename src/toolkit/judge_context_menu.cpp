/*
 * Holds the fixed item table of a pop-up menu and builds menu objects from it on request.
 */
#include "toolkit/judge_context_menu.h"

namespace velm::toolkit {

namespace {
constexpr gui::MenuItemSpec kRichterAuswahl[] = {
    gui::popup("Dummy", 14010, "_DUMMY"),
    gui::item("&Richter - Selektion nach Qualifikation", "", 14011, "RISELECTQUALI"),
    gui::item("&Parcourchef - Selektion nach Qualifikation", "", 14012, "PCSELECTQUALI"),
    gui::item("&Gesamt - (Ri/PC) Selektion nach Qualifikation", "", 14013, "SELECTQUALI"),
    gui::endPopup(),
};
}  // namespace

const gui::MenuSpec& contextRichterAuswahlSpec()
{
    // One static spec serves all callers, so the returned reference stays valid;
    // CONTEXTRICHTERAUSWAHL makes a new menu from it, owned by the caller.
    static const gui::MenuSpec spec{.name = "ContextRichterAuswahl", .items = kRichterAuswahl};
    return spec;
}

std::unique_ptr<gui::Menu> CONTEXTRICHTERAUSWAHL()
{
    return std::make_unique<gui::Menu>(contextRichterAuswahlSpec());
}

}  // namespace velm::toolkit
