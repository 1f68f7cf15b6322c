/*
 * Has the base class build the dialog first and then gives that window its tiled background.
 */
#include "controls/hover_data_dialog.h"

#include "toolkit/background_windows.h"

namespace velm::controls {

HOVERBDATADIALOG::HOVERBDATADIALOG(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode)
    : HOVERDATADIALOG(spec, owner, mode)
{
    toolkit::setTiledBackground(this);
}

}  // namespace velm::controls
