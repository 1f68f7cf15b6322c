#include "toolkit/grid_dialog.h"

namespace velm::toolkit {

GRIDDIALOG::GRIDDIALOG(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode)
    : ResourceDialog(spec, owner, mode)
{}

GRIDDIALOG::~GRIDDIALOG()
{
    destroyControls();
}

void GRIDDIALOG::destroyControls()
{
    for (const QPointer<QWidget>& control : AOCTRL)
        delete control.data();  // a control destroyed earlier on its own is skipped
}

void GRIDDIALOG::DESTROY()
{
    destroyControls();
    hide();
    deleteLater();
}

}  // namespace velm::toolkit
