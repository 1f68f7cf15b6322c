#pragma once
// Data dialogs that host the library's buttons. Qt buttons paint themselves, so the window
// only passes on what it gets: Escape, the close box and every command go to the data
// dialog's own handling. The B variant paints its background with the tiled bitmap
// MAINBITMAP2.

#include "platform/gui/data_dialog.h"

namespace velm::controls {

class HOVERDATADIALOG : public gui::DataDialog {
    Q_OBJECT
public:
    using DataDialog::DataDialog;
};

class HOVERBDATADIALOG : public HOVERDATADIALOG {
    Q_OBJECT
public:
    HOVERBDATADIALOG(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode);
};

}  // namespace velm::controls
