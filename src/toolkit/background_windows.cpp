/*
 * Each of the three window classes calls one shared helper at the end of its constructor, when the
 * base class already exists as a widget whose palette can be changed.
 */
#include "toolkit/background_windows.h"

#include <QPalette>

#include "toolkit/image_resources.h"

namespace velm::toolkit {

void setTiledBackground(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(MAINBITMAP2()));  // a pattern brush repeats the image
    window->setPalette(palette);
    // Without this flag Qt does not fill a child widget with its palette's Window brush.
    window->setAutoFillBackground(true);
}

BDIALOG::BDIALOG(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode)
    : ResourceDialog(spec, owner, mode)
{
    setTiledBackground(this);
}

BDATADIALOG::BDATADIALOG(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode)
    : DataDialog(spec, owner, mode)
{
    setTiledBackground(this);
}

BDATAWINDOW::BDATAWINDOW(QWidget* parent) : DataWindow(parent)
{
    setTiledBackground(this);
}

}  // namespace velm::toolkit
