/*
 * Draws the split button by hand and turns mouse and key input into clicks or menu commands. Two
 * flags carry the state between events: bodyPressed_ while the body is held down, menuShown_ while
 * the menu is open. The event handlers set them and ask for a repaint, and ONDRAWITEM reads them
 * to choose offsets and frames. The press, release and move handlers bypass QPushButton's own, so
 * clicked is emitted here by hand.
 */
#include "controls/split_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/gui/text.h"

namespace velm::controls {

namespace {

// A rectangle given by its edges as Windows counts them (right and bottom exclusive).
struct Edges {
    int left, top, right, bottom;
    Edges shrunk(int by) const { return {left + by, top + by, right - by, bottom - by}; }
    // QRect's two-point constructor counts both corners as inside, hence the - 1: edges 0 and 10
    // give columns 0 to 9, a width of 10.
    QRect rect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
};

// The second colour is drawn last, so it also takes the bottom-left and top-right corner pixels.
// Swapping the two colours turns a raised frame into a sunken one.
void drawEdgePair(QPainter& dc, const Edges& e, QColor topLeft, QColor bottomRight)
{
    const QRect r = e.rect();
    dc.setPen(topLeft);
    dc.drawLine(r.topLeft(), r.topRight());
    dc.drawLine(r.topLeft(), r.bottomLeft());
    dc.setPen(bottomRight);
    dc.drawLine(r.bottomLeft(), r.bottomRight());
    dc.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

SPLITBUTTON::SPLITBUTTON(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption,
                         std::uint32_t style)
    : QPushButton(gui::toQt(caption), owner), id_(id)
{
    placeControl(*this, origin, size);
    // A click presses the button without taking the keyboard focus from where it is; Tab
    // reaches a button with a tab stop.
    setFocusPolicy((style & WS_TABSTOP) ? Qt::TabFocus : Qt::NoFocus);
}

void SPLITBUTTON::TEXTVALUE(std::string_view caption)
{
    setText(gui::toQt(caption));
}

void SPLITBUTTON::setPOPUPMENU(QMenu* menu)
{
    // Held in a QPointer, so a menu deleted elsewhere reads as null and the arrow part goes with
    // the next paint.
    popupMenu_ = menu;
    update();
}

bool SPLITBUTTON::MENUBUTTONPRESSED(QPoint position) const
{
    if (!popupMenu_)
        return false;
    // On a button 100 wide the arrow part is columns 84 to 99.
    return position.x() >= width() - kArrowWidth && position.x() < width() && position.y() >= 0 &&
           position.y() < height();
}

bool SPLITBUTTON::DRAWARROW(QPainter& dc, int x, int y, bool disabled) const
{
    dc.setPen(palette().color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
    dc.drawPoint(x, y);
    // The rows above the tip are 3, 5 and 7 pixels wide.
    for (int k = 1; k <= 3; ++k)
        dc.drawLine(x - k, y - k, x + k, y - k);
    return true;
}

void SPLITBUTTON::ONDRAWITEM(const DrawItem& item)
{
    QPainter& dc = item.dc;
    dc.save();
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const QPalette& colours = palette();
    const int half = item.rcItem.height() / 2;
    // Centres a picture about 16 high: a height of 22 gives half 11 and top 3. Low buttons keep
    // the top at 1, inside the frame.
    const int imageTop = half > 8 ? half - 8 : 1;
    dc.fillRect(item.rcItem, colours.color(QPalette::Button));
    const Edges F = Edges{item.rcItem.left(), item.rcItem.top(), item.rcItem.left() + item.rcItem.width(),
                          item.rcItem.top() + item.rcItem.height()}
                        .shrunk(1);
    Edges T = F.shrunk(3);
    if (popupMenu_)
        T.right -= kArrowWidth;
    if (menuShown_ == 0) {
        T.left += bodyPressed_;
        T.top += bodyPressed_;
    }
    if (!(bodyPressed_ == 1 && menuShown_ == 1)) {  // the raised push-button frame
        drawEdgePair(dc, F, colours.color(QPalette::Light), colours.color(QPalette::Shadow));
        drawEdgePair(dc, F.shrunk(1), colours.color(QPalette::Midlight), colours.color(QPalette::Dark));
    }
    if (((item.itemState & ODS_FOCUS) || bodyPressed_ == 1) && menuShown_ == 0) {
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A one-pixel pen draws drawRect one column and row beyond the rectangle's size, so it is
        // reduced by one to stay inside T.
        dc.drawRect(T.rect().adjusted(0, 0, -1, -1));
    }
    const QPixmap& image = disabled ? bodyBitmapDisabled_ : bodyBitmap_;
    if (!image.isNull())
        dc.drawPixmap(QPoint(3 + bodyPressed_, imageTop + (disabled ? 5 : 0)), image, QRect(0, 0, 16, 15));
    Edges textEdges = T;
    // With the item at 0 the caption box starts at column 21, clear of the picture in columns 3 to
    // 18.
    textEdges.left += 17;
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (disabled) {
        // Disabled text is drawn twice, first one pixel down and right in the base colour, then in
        // grey over it, which looks engraved.
        dc.setPen(colours.color(QPalette::Base));
        dc.drawText(textEdges.rect().translated(1, 1), flags, text());
        dc.setPen(colours.color(QPalette::Disabled, QPalette::WindowText));
    } else {
        dc.setPen(colours.color(QPalette::WindowText));
    }
    dc.drawText(textEdges.rect(), flags, text());
    if (popupMenu_) {
        Edges A = F.shrunk(2);
        // For a width of 100, A.right becomes 81: the separator takes columns 81 and 82, and the
        // arrow is centred at (81 + 97) / 2 = 89.
        A.right -= kArrowWidth;
        dc.setPen(colours.color(QPalette::Dark));
        dc.drawLine(A.right, A.top, A.right, A.bottom - 1);
        dc.setPen(colours.color(QPalette::Light));
        dc.drawLine(A.right + 1, A.top, A.right + 1, A.bottom - 1);
        A.left = A.right;
        A.right += kArrowWidth;
        DRAWARROW(dc, (A.left + A.right) / 2 + bodyPressed_, (A.top + A.bottom) / 2 + bodyPressed_, disabled);
        if (menuShown_ == 1 && !disabled)
            drawEdgePair(dc, A.shrunk(-1), colours.color(QPalette::Dark), colours.color(QPalette::Light));
    }
    dc.restore();
}

void SPLITBUTTON::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    unsigned state = 0;
    if (!isEnabled())
        state |= ODS_DISABLED;
    if (hasFocus())
        state |= ODS_FOCUS;
    ONDRAWITEM(DrawItem{dc, rect(), state});
}

// Needs a menu; both callers check for one first. It returns only after the menu has closed,
// because exec() runs its own event loop.
void SPLITBUTTON::openMenu()
{
    bodyPressed_ = 0;
    menuShown_ = 1;
    // Drawn at once, so the arrow part already looks sunken when the menu appears.
    repaint();
    QAction* chosen = popupMenu_->exec(mapToGlobal(QPoint(0, height())));
    menuShown_ = 0;
    update();
    // Null when the menu was dismissed without a choice; no command is sent then.
    if (!chosen)
        return;
    const int command = chosen->data().toInt();
    emit menuCommand(command);
    if (SplitButtonOwner* owner = ownerHook<SplitButtonOwner>(this))
        owner->SPLITBUTTONCOMMAND(*this, command);
}

void SPLITBUTTON::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (MENUBUTTONPRESSED(event->position().toPoint())) {
        // bodyPressed_ stays 0 on this path, so the body does not look pressed while the menu is
        // open.
        openMenu();
        return;
    }
    bodyPressed_ = 1;
    menuShown_ = 0;
    update();
}

void SPLITBUTTON::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);  // the second press of a double click is a press like the first
}

void SPLITBUTTON::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    bodyPressed_ = 0;
    update();
    if (rect().contains(event->position().toPoint()))
        emit clicked(false);
}

void SPLITBUTTON::mouseMoveEvent(QMouseEvent* event)
{
    // Leaving the button drops the pressed look, and coming back does not restore it; only a new
    // press does.
    if (bodyPressed_ == 1 && !rect().contains(event->position().toPoint())) {
        bodyPressed_ = 0;
        update();
    }
    event->accept();
}

void SPLITBUTTON::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit clicked(false);
        return;
    }
    // F4 and Alt+Down open the menu, as they open the other pop-ups of the library.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool opensMenu = (event->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
                           (event->key() == Qt::Key_Down && mods == Qt::AltModifier);
    if (opensMenu && popupMenu_) {
        event->accept();
        openMenu();
        return;
    }
    // Other keys, Space among them, and the menu keys when no menu is attached keep QPushButton's
    // handling.
    QPushButton::keyPressEvent(event);
}

}  // namespace velm::controls
