#pragma once
// Windows whose background is the bitmap MAINBITMAP2 repeated from the top-left corner of
// the client area. The brush lives as long as the window.

#include "platform/gui/data_dialog.h"
#include "platform/gui/data_window.h"
#include "platform/gui/resource_dialog.h"

class QWidget;

namespace velm::toolkit {

// Gives the window the tiled background (the brush of MAINBITMAP2).
void setTiledBackground(QWidget* window);

class BDIALOG : public gui::ResourceDialog {
    Q_OBJECT
public:
    BDIALOG(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode);
};

// A data dialog (its controls bound to a data server's fields) with the same background.
class BDATADIALOG : public gui::DataDialog {
    Q_OBJECT
public:
    BDATADIALOG(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode);
};

class BDATAWINDOW : public gui::DataWindow {
    Q_OBJECT
public:
    explicit BDATAWINDOW(QWidget* parent = nullptr);
};

}  // namespace velm::toolkit
