#pragma once
// Dialog classes that a command symbol can name (the About dialog, for instance): the
// shell creates the dialog of the symbol when neither the active window nor the main
// window has a method of that name.

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>

namespace velm::gui {

using DialogFactory = std::function<QDialog*(QWidget* owner)>;

void registerDialogClass(std::string_view symbol, DialogFactory factory);
void unregisterDialogClass(std::string_view symbol);
// The factory of a symbol (names compare without regard to case); empty when none.
DialogFactory dialogClass(std::string_view symbol);

}  // namespace velm::gui
