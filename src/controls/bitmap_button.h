#pragma once
// WMBITMAPBUTTON: a push button that shows one of two bitmaps at its own size from its
// top-left corner (no caption or frame): the up bitmap while released, the down bitmap while
// pressed (LDOWN). A button that takes the focus marks it with a dotted frame inside its
// edges, and Space or Enter on it act as a click with the mouse does (KEYACTION). As a toggle (LTWOSTATE) it stays down after the first
// click and comes up after the second. Without a bitmap it paints nothing. The button owns
// its two bitmaps; the edit buttons load theirs from the image registry.

#include <QPixmap>
#include <QPushButton>
#include <string_view>

#include "controls/owner_draw.h"

namespace velm::controls {

class WMBITMAPBUTTON : public QPushButton {
    Q_OBJECT
public:
    WMBITMAPBUTTON(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption = {},
                   std::uint32_t style = WS_TABSTOP);

    int controlId() const { return id_; }

    bool LDOWN = false;
    QPixmap HBITMAPUP;
    QPixmap HBITMAPDOWN;
    bool LTWOSTATE = false;
    bool LINSTATE = false;

    // The pressed state the button reports (true on the press, false on the release).
    void setButtonState(bool pressed);

protected:
    // What Space or Enter on the focused button do: a click (its pressed and released
    // state) unless a subclass acts otherwise. The mouse's release does not come here.
    virtual void KEYACTION() {}
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Whether a release is the left button's: only that one acts; the right and the middle
    // button's release leave the button as a plain push button leaves them.
    static bool isLeftRelease(const QMouseEvent* event);
    // Loads the two pictures by their names.
    void loadBitmaps(std::string_view up, std::string_view down);
    void paintEvent(QPaintEvent* event) override;

private:
    int id_;
    bool mouseRelease_ = false;  // the click being emitted comes from the mouse
};

}  // namespace velm::controls
