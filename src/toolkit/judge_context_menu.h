#pragma once
// CONTEXTRICHTERAUSWAHL: the pop-up of the judge archive's grid, with the three
// qualification selections; each item runs the archive's method of its symbol.

#include <memory>

#include "platform/gui/menu.h"

namespace velm::toolkit {

const gui::MenuSpec& contextRichterAuswahlSpec();
std::unique_ptr<gui::Menu> CONTEXTRICHTERAUSWAHL();

}  // namespace velm::toolkit
