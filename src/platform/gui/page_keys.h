#pragma once
// The usual keys of a page control (a dialog's tabs): Ctrl+Tab and Ctrl+Page Down show the
// next page, Ctrl+Shift+Tab and Ctrl+Page Up the previous one, from any control of the
// dialog, round from the last page to the first; the keyboard goes to the first input field
// of the page shown as Tab would bring it there (its text selected, so that typing replaces
// it).

class QTabWidget;

namespace velm::gui {

void usePageKeys(QTabWidget& pages);

}  // namespace velm::gui
