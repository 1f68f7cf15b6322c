#include "toolkit/browse_grid.h"

namespace velm::toolkit {

BBROWKEY::BBROWKEY(gui::MethodTarget* owner, QWidget* parent) : DataGrid(parent)
{
    setOwner(owner);
    POSTINIT();
}

void BBROWKEY::POSTINIT()
{
    clearKeyBindings();  // a new list replaces the one the grid held
    for (const BrowseKeyBinding& binding : kBrowseKeyBindings) {
        bindKey(QKeyCombination(Qt::NoModifier, binding.key), binding.method);
        if (binding.key == Qt::Key_Return)  // the Enter key of the number pad is Enter as well
            bindKey(QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter), binding.method);
    }
}

}  // namespace velm::toolkit
