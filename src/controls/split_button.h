#pragma once
// SPLITBUTTON: a self-drawn push button with a body (a 16 x 15 picture at the left, the
// caption centred right of it) and, once a pop-up menu is attached, an arrow part: the
// rightmost 16 columns, with a small triangle. A press on the arrow part opens the menu
// below the button; the chosen command goes to the window that holds the button
// (SplitButtonOwner::SPLITBUTTONCOMMAND, and the menuCommand signal). A press and release
// on the body click the button; a release outside the button does not. Return clicks once.
//
// ONDRAWITEM is the one drawing routine (paintEvent hands it the widget, tests an image).

#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <cstdint>
#include <string_view>

#include "controls/owner_draw.h"

namespace velm::controls {

class SPLITBUTTON;

// The optional hook of the window that holds split buttons: a command chosen from a
// button's menu (the id is the chosen action's data).
class SplitButtonOwner {
public:
    virtual ~SplitButtonOwner() = default;
    virtual void SPLITBUTTONCOMMAND(SPLITBUTTON& button, int commandId) = 0;
};

class SPLITBUTTON : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kArrowWidth = 16;

    SPLITBUTTON(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption = {},
                std::uint32_t style = WS_TABSTOP);

    int controlId() const { return id_; }
    void TEXTVALUE(std::string_view caption);

    int BODYPRESSED() const { return bodyPressed_; }
    int MENUSHOWN() const { return menuShown_; }
    const QPixmap& BODYBITMAP() const { return bodyBitmap_; }
    void setBODYBITMAP(const QPixmap& bitmap) { bodyBitmap_ = bitmap; }
    const QPixmap& BODYBITMAPDISABLED() const { return bodyBitmapDisabled_; }
    void setBODYBITMAPDISABLED(const QPixmap& bitmap) { bodyBitmapDisabled_ = bitmap; }
    // The menu the arrow part opens (none: no arrow part). The button does not own it.
    QMenu* POPUPMENU() const { return popupMenu_; }
    void setPOPUPMENU(QMenu* menu);

    // Whether a point of the button (its own pixels) lies on the arrow part.
    bool MENUBUTTONPRESSED(QPoint position) const;
    // The arrow triangle with its tip at (x, y): 7 pixels wide, 4 high, pointing down.
    bool DRAWARROW(QPainter& dc, int x, int y, bool disabled) const;
    void ONDRAWITEM(const DrawItem& item);

signals:
    void menuCommand(int commandId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openMenu();

    int id_;
    int bodyPressed_ = 0;
    int menuShown_ = 0;
    QPixmap bodyBitmap_;
    QPixmap bodyBitmapDisabled_;
    QPointer<QMenu> popupMenu_;
};

}  // namespace velm::controls
