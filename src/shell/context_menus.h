#pragma once
// The pop-up menus that controls show on a right click. Each has one top-level pop-up whose
// items form the menu; a chosen item runs the owner window's method of the item's symbol,
// and nothing when the owner has none. Only the judge archive's selection menu is attached
// by a window; the other seven are complete menus that no window uses yet.

#include "platform/gui/menu.h"
#include "platform/gui/method_target.h"
#include "toolkit/judge_context_menu.h"

#include <memory>

class QWidget;

namespace velm::shell {

// The judge archive's menu lives with the toolkit, below the person dialogs that use it.
using toolkit::CONTEXTRICHTERAUSWAHL;
using toolkit::contextRichterAuswahlSpec;

const gui::MenuSpec& contextReitermeldeSpec();
const gui::MenuSpec& contextVaTlnPfSpec();
const gui::MenuSpec& contextTeilnehmerVaSpec();
const gui::MenuSpec& contextBemerkungSpec();
const gui::MenuSpec& contextMultiGebSpec();
const gui::MenuSpec& contextFunktionerSpec();
const gui::MenuSpec& contextFunktioner2Spec();

std::unique_ptr<gui::Menu> CONTEXTREITERMELDE();
std::unique_ptr<gui::Menu> CONTEXTVATLNPF();
std::unique_ptr<gui::Menu> CONTEXTTEILNEHMERVA();
std::unique_ptr<gui::Menu> CONTEXTBEMERKUNG();
std::unique_ptr<gui::Menu> CONTEXTMULTIGEB();
std::unique_ptr<gui::Menu> CONTEXTFUNKTIONER();
std::unique_ptr<gui::Menu> CONTEXTFUNKTIONER2();

// Runs the symbol of a context-menu command on the owner; false when the id names no item
// or the owner has no method of that name (then nothing happens).
bool routeContextCommand(const gui::Menu& menu, int id, gui::MethodTarget& owner);

// Shows the menu's pop-up on a right click in the control and routes the chosen item to
// the owner. The control keeps the menu; the owner must outlive the control.
void attachContextMenu(QWidget* control, std::unique_ptr<gui::Menu> menu, gui::MethodTarget& owner);

}  // namespace velm::shell
