#pragma once
// WMBITMAPBUTTON: a push button that shows one of two bitmaps at its own size from its
// top-left corner (no caption, frame or focus mark): the up bitmap while released, the
// down bitmap while pressed (LDOWN). As a toggle (LTWOSTATE) it stays down after the first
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
    // Loads the two pictures by their names.
    void loadBitmaps(std::string_view up, std::string_view down);
    void paintEvent(QPaintEvent* event) override;

private:
    int id_;
};

}  // namespace velm::controls
