#pragma once
// BBROWKEY: the data grid of the program's list dialogs, with six keys bound from its
// creation to methods of the window that owns it. A key whose method the owner lacks does
// nothing of the owner's; the bindings hold for the key without Shift, Ctrl or Alt only.

#include "platform/gui/data_grid.h"

namespace velm::toolkit {

struct BrowseKeyBinding {
    Qt::Key key;
    const char* method;
};

inline constexpr BrowseKeyBinding kBrowseKeyBindings[] = {
    {Qt::Key_Space, "SUCHE"}, {Qt::Key_Return, "EDIT"},    {Qt::Key_Insert, "NEU"},
    {Qt::Key_Delete, "DEL"},  {Qt::Key_Escape, "ABBRUCH"}, {Qt::Key_F3, "KEYF3"},
};

class BBROWKEY : public gui::DataGrid {
    Q_OBJECT
public:
    // The owner is captured now: the bindings keep calling this window.
    BBROWKEY(gui::MethodTarget* owner, QWidget* parent);

    void POSTINIT();
};

}  // namespace velm::toolkit
