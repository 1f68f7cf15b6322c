#pragma once
// A list box's current item is the item the user has chosen, as in a Windows list box of one
// choice: with none chosen there is none. Qt keeps a current item apart from the choice: it
// stays where it was when a click on the list's empty part takes the choice away, it is put on
// the first item when the list takes the focus, and Ctrl with an arrow key moves it alone. A
// command that read it would act on an item nobody chose. Here the current item follows the
// choice: no item when none is chosen, the chosen one otherwise. Call it before the list gets
// its items (the form builder does, for every list box it makes).

class QListWidget;

namespace velm::gui {

void keepCurrentAsChoice(QListWidget* list);

}  // namespace velm::gui
