/*
 * Draws the button and keeps the two flags the drawing depends on: pointer over it and button held
 * down. A paint turns the widget's state into a draw-item record, and the drawing runs from the
 * frame through the face and bitmap to the icon, caption and focus line. The mouse handlers and
 * the pressed and released signals update the flags, and either one selects the hover brush,
 * bitmap and colours. Each handler calls its Qt base class in a deliberate order, because the down
 * state is read back from Qt.
 */
#include "controls/hover_button.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <algorithm>

#include "controls/image_helpers.h"
#include "platform/gui/text.h"

namespace velm::controls {

namespace {

// One-pixel edge lines along the rectangle's top-left and bottom-right sides.
void drawEdge(QPainter& dc, QRect r, QColor topLeft, QColor bottomRight)
{
    dc.setPen(topLeft);
    dc.drawLine(r.left(), r.top(), r.right(), r.top());
    dc.drawLine(r.left(), r.top(), r.left(), r.bottom());
    // Drawn second, so the top-right and bottom-left corner pixels take the bottomRight colour.
    dc.setPen(bottomRight);
    dc.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    dc.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

HOVERBUTTON::HOVERBUTTON(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption,
                         std::uint32_t style)
    : QPushButton(gui::toQt(caption), owner), id_(id), style_(style)
{
    placeControl(*this, origin, size);
    // Without tracking, Qt sends moves only while a mouse button is held, and hoverAt would miss
    // plain pointer movement.
    setMouseTracking(true);
    textColour_ = palette().color(QPalette::ButtonText);
    textColourHover_ = QColor(50, 50, 255);
    background_ = QBrush(palette().color(QPalette::Button));
    showFocus_ = (style & WS_TABSTOP) != 0;
    // StrongFocus takes the focus by Tab and by click; without WS_TABSTOP the button is left out
    // of the Tab order but still takes the focus on a click.
    setFocusPolicy(showFocus_ ? Qt::StrongFocus : Qt::ClickFocus);
    cursor_ = QCursor(Qt::PointingHandCursor);
    // The signals also cover presses by Space and by click(), which the mouse handlers never see.
    // The flag is set before the owner is told, so the owner already reads BUTTONDOWN as true.
    connect(this, &QAbstractButton::pressed, this, [this] {
        buttonDown_ = true;
        NOTIFYBUTTONSTATE(ButtonStateChange::Pressed);
    });
    connect(this, &QAbstractButton::released, this, [this] { buttonDown_ = false; });
}

QBrush HOVERBUTTON::setBACKGROUNDHOVERCOLOR(QColor colour)
{
    backgroundHover_ = QBrush(colour);
    return *backgroundHover_;
}

void HOVERBUTTON::setICON(const QPixmap& icon)
{
    icon_ = icon;
    iconDrawn_ = icon;
    // Replaces any earlier ICONSIZE, so a caller who wants a scaled icon sets the size after the
    // icon.
    iconSize_ = icon.isNull() ? QSize(0, 0) : icon.size();
    update();
}

void HOVERBUTTON::setBITMAP(const QPixmap& bitmap)
{
    bitmap_ = bitmap;
    // __DRAWBITMAP builds the gray copy only when it is null, so a kept one would go on showing
    // the previous bitmap. Unlike setICON, this asks for no repaint.
    grayCopy_ = QImage();
}

void HOVERBUTTON::setCURSOR(const QCursor& cursor)
{
    // Reaches the widget when hoverAt next starts a hover; a pointer already over the button keeps
    // its present shape until then.
    cursor_ = cursor;
}

void HOVERBUTTON::NOTIFYBUTTONSTATE(ButtonStateChange change)
{
    if (ButtonStateOwner* owner = ownerHook<ButtonStateOwner>(this))
        owner->BUTTONSTATECHANGED(*this, change);
}

int HOVERBUTTON::ONDRAWITEM(const DrawItem& item)
{
    // The drawing steps read this member, not isEnabled(), so the record alone decides whether the
    // disabled look is drawn.
    drawingEnabled_ = (item.itemState & ODS_DISABLED) == 0;
    QPainter& dc = item.dc;
    dc.save();
    __DRAWFRAME(dc, item.rcItem);
    __DRAWTEXT(dc, item.rcItem);
    if (showFocus_ && (item.itemState & ODS_FOCUS)) {
        const QRect focus = item.rcItem.adjusted(3, 3, -3, -3);
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        dc.setBrush(Qt::NoBrush);
        // A one-pixel pen outlines one pixel more than the rectangle's width and height, hence the
        // -1. For an 80 x 24 item the dots run over x 3 to 76 and y 3 to 20.
        dc.drawRect(focus.adjusted(0, 0, -1, -1));
    }
    dc.restore();
    return 0;
}

std::uint16_t HOVERBUTTON::currentFrame() const
{
    // The press outranks the hover. With the defaults an idle button uses 2, a hovered one 1 and a
    // pressed one 5.
    if (buttonDown_)
        return framePushed_;
    return mouseOver_ ? frameHover_ : frameNormal_;
}

void HOVERBUTTON::__DRAWFRAME(QPainter& dc, QRect rect)
{
    dc.save();
    const std::uint16_t frame = currentFrame();
    QRect r = rect;
    if (default_) {
        dc.setPen(Qt::black);
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    QBrush face = hot() && backgroundHover_ ? *backgroundHover_
                  : background_             ? *background_
                                            : QBrush(palette().color(QPalette::Button));
    const QPalette& colours = palette();
    const bool pressed = (frame & 4) != 0;
    // Bit 1 outranks bit 2, and bit 4 swaps the light and dark sides. So 5 is the two-pixel frame
    // pressed in, 6 the thin edge pressed in, and a value with neither bit 1 nor bit 2 draws no
    // edge.
    if (frame & 1) {  // the push-button frame: two pixels, raised or pressed
        const QColor light = colours.color(QPalette::Light), midlight = colours.color(QPalette::Midlight);
        const QColor dark = colours.color(QPalette::Dark), shadow = colours.color(QPalette::Shadow);
        if (pressed) {
            drawEdge(dc, r, shadow, light);
            drawEdge(dc, r.adjusted(1, 1, -1, -1), dark, midlight);
        } else {
            drawEdge(dc, r, light, shadow);
            drawEdge(dc, r.adjusted(1, 1, -1, -1), midlight, dark);
        }
        r.adjust(2, 2, -2, -2);
        dc.setClipRect(r, Qt::IntersectClip);
    } else if (frame & 2) {  // the thin soft edge
        const QColor light = colours.color(QPalette::Light), dark = colours.color(QPalette::Dark);
        if (pressed)
            drawEdge(dc, r, dark, light);
        else
            drawEdge(dc, r, light, dark);
        r.adjust(1, 1, -1, -1);
    }
    // Both rectangles are needed: the bitmap is centred on the whole item, so it stays in place
    // when the frame changes between one and two pixels, while the face fills only what the frame
    // leaves.
    __DRAWBITMAP(dc, rect, face, r);
    dc.restore();
}

void HOVERBUTTON::__DRAWBITMAP(QPainter& dc, QRect rect, const QBrush& brush, QRect inner)
{
    dc.save();
    // Positions come from width and height alone, so the item rectangle has to start at 0,0.
    const int W = rect.width(), H = rect.height();
    QImage image;
    if (hot()) {
        image = (!bitmapHover_.isNull() ? bitmapHover_ : bitmap_).toImage();
    } else if (!drawingEnabled_ && !bitmap_.isNull()) {
        if (!bitmapDisabled_.isNull()) {
            image = bitmapDisabled_.toImage();
        } else {
            if (grayCopy_.isNull())
                grayCopy_ = COPYGRAYBITMAP(bitmap_.toImage());
            image = grayCopy_;
        }
    } else {
        image = bitmap_.toImage();
    }
    if (image.isNull()) {
        dc.fillRect(inner, brush);
        dc.restore();
        return;
    }
    const int bw = image.width(), bh = image.height();
    int x = mulDiv(1, W - bw, 2), y = mulDiv(1, H - bh, 2);
    int dw = bw, dh = bh, sx = 0, sy = 0, sw = bw, sh = bh;
    // Compares height to width in 1/1024ths to find the side that limits the size. A 100 x 50
    // bitmap gives 512 and a 104 x 104 item 1024, so the width limits: dw = 100, dh = 50 + 1, x =
    // 2, y = 26.
    if (stretch_ && ratio_) {
        const int rB = mulDiv(1024, bh, bw), rR = mulDiv(1024, H, W);
        if (rB > rR) {
            dh = H - 4;
            dw = mulDiv(dh, 1024, rB) + 1;
            x = (W - dw) >> 1;
            y = 2;
        } else {
            dw = W - 4;
            dh = mulDiv(dw, rB, 1024) + 1;
            x = 2;
            y = (H - dh) >> 1;
        }
    } else if (stretch_) {
        x = 2, y = 2, dw = W - 4, dh = H - 4;
    } else {
        // A bitmap larger than the inner area is cropped, not scaled. With a 100-pixel-wide bitmap
        // in a 60-pixel item and a two-pixel frame, x starts at -20, so sx = 22, 56 columns are
        // copied and x becomes 2.
        sx = std::max(0, inner.left() - x);
        sy = std::max(0, inner.top() - y);
        sw = dw = std::min(bw, inner.width());
        sh = dh = std::min(bh, inner.height());
        x = std::max(x, inner.left());
        y = std::max(y, inner.top());
    }
    if (buttonDown_)
        ++x, ++y;
    // The brush is kept off the bitmap's area, so transparent pixels there do not show the face
    // colour.
    const QRect covered = stretch_ ? QRect(QPoint(x, y), QPoint(W - x - 1, H - y - 1)) : QRect(x, y, bw, bh);
    dc.setClipRegion(QRegion(inner).subtracted(QRegion(covered)), Qt::IntersectClip);
    dc.fillRect(inner, brush);
    // Drops the clip that excludes the bitmap's area; with it still set, the image would be cut
    // away.
    dc.restore();
    dc.save();
    dc.setRenderHint(QPainter::SmoothPixmapTransform);
    dc.drawImage(QRect(x, y, dw, dh), image, QRect(sx, sy, sw, sh));
    dc.restore();
}

void HOVERBUTTON::__DRAWTEXT(QPainter& dc, QRect rect)
{
    // Both flag sets treat the ampersand as a mnemonic mark; otherwise the measured width would
    // not match the drawn text.
    drawCaption(dc, rect, Qt::TextSingleLine | Qt::TextShowMnemonic,
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic);
}

void HOVERBUTTON::drawCaption(QPainter& dc, QRect rect, int measureFlags, int drawFlags)
{
    const QString caption = text();
    const int W = rect.width(), H = rect.height();
    dc.save();
    if (!caption.isEmpty()) {
        dc.setFont(font());
        const QRect measured = dc.fontMetrics().boundingRect(QRect(0, 0, W, H), measureFlags, caption);
        const int tw = measured.width(), th = measured.height();
        int y = (H - th) >> 1;
        if ((style_ & kVerticalAlignment) == BS_BOTTOM)
            y = H - th - 3;
        else if ((style_ & kVerticalAlignment) == BS_TOP)
            y = 3;
        // For an 80-pixel item and a 40-pixel caption, x is 20 centred, 34 right-aligned and 4
        // left-aligned.
        int x = (W - tw) >> 1;
        if ((style_ & kHorizontalAlignment) == BS_RIGHT)
            x = W - tw - 6;
        else if ((style_ & kHorizontalAlignment) == BS_LEFT)
            x = 4;
        // A caption wider than the button would get a negative x; this keeps its beginning
        // visible.
        x = std::max(2, x);
        QRect T(x, y, tw + 1, th);
        // Has to precede the text, because __DRAWICON moves T to make room for the icon.
        if (!iconDrawn_.isNull())
            __DRAWICON(dc, rect, T, style_);
        // Shifted only after the icon is drawn: __DRAWICON places the icon from T and adds its own
        // pressed offset, so an earlier shift would move the icon twice.
        if (buttonDown_)
            T.translate(1, 1);
        if (drawingEnabled_) {
            dc.setPen(hot() ? textColourHover_ : textColour_);
            dc.drawText(T, drawFlags, caption);
        } else {  // engraved
            dc.setPen(palette().color(QPalette::Light));
            dc.drawText(T.translated(1, 1), drawFlags, caption);
            dc.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
            dc.drawText(T, drawFlags, caption);
        }
    } else if (!iconDrawn_.isNull()) {
        // An empty text box near the middle stands in for the caption. With icon alignment 1, a
        // 40-pixel item and a 16-pixel icon, T starts at 21, moves to 30, and the icon lands at
        // 12, centred.
        QRect T(QPoint((W >> 1) + 1, (H >> 1) + 1), QSize(0, 0));
        __DRAWICON(dc, rect, T, 0);
    }
    dc.restore();
}

void HOVERBUTTON::__DRAWICON(QPainter& dc, QRect rect, QRect& T, std::uint32_t style)
{
    const int H = rect.height();
    const int cx = iconSize_.width(), cy = iconSize_.height();
    const std::uint32_t horizontal = style & kHorizontalAlignment, vertical = style & kVerticalAlignment;
    // T's right and bottom edges as Windows counts them (one past the last pixel).
    auto right = [&] { return T.left() + T.width(); };
    auto bottom = [&] { return T.top() + T.height(); };
    int x = 4, y = (H - cy) >> 1;
    switch (iconAlign_) {
    case 1:
    case 2:
        if (iconAlign_ == 1) {
            if (horizontal == BS_RIGHT) {
                x = T.left() - (cx + 2);
            } else if (horizontal == BS_LEFT) {
                x = T.left();
                T.translate(cx + 2, 0);
            } else {
                // Text and icon share the shift, so the pair stays centred. With T at 20 and a
                // 16-pixel icon, the text moves by 9 to 29 and the icon goes to 11, two pixels
                // clear of the text.
                T.translate((cx + 2) >> 1, 0);
                x = T.left() - (cx + 2);
            }
        } else {
            if (horizontal == BS_RIGHT)
                T.translate(-(cx + 2), 0);
            else if (horizontal != BS_LEFT)
                T.translate(-((cx + 2) >> 1), 0);
            x = right() + 2;
        }
        // Unless BS_VCENTER is set, the icon is centred on the caption's height, so it follows a
        // caption aligned to the top or bottom.
        y = vertical == BS_VCENTER ? (H - cy) >> 1 : (T.top() + bottom() - cy) >> 1;
        y = std::max(y, 2);
        break;
    case 3:
    case 4:
        if (iconAlign_ == 3) {
            if (vertical == BS_BOTTOM) {
                y = T.top() - cy;
            } else if (vertical == BS_TOP) {
                T.translate(0, cy + 2);
                y = 2;
            } else {
                // The same sharing, vertically: the caption moves down by half the icon's height
                // plus two, and the icon sits directly on top of it.
                T.translate(0, (cy + 2) >> 1);
                y = T.top() - cy;
            }
        } else {
            if (vertical == BS_BOTTOM) {
                T.translate(0, -(cy + 2));
                y = H - cy - 2;
            } else if (vertical == BS_TOP) {
                y = bottom() + 2;
            } else {
                T.translate(0, -((cy + 2) >> 1));
                y = bottom();
            }
        }
        x = (T.left() + right() - cx) >> 1;
        y = SETINLIMITS(y, 2, H - cy - 2);
        break;
    // T is left alone here, so the caption makes no room for the icon.
    default: break;
    }
    if (buttonDown_)
        ++x, ++y;
    const QRect target(x, y, cx, cy);
    auto drawIcon = [&](const QPixmap& icon) {
        // Scales the icon to ICONSIZE; if either dimension is zero or less, the pixmap is drawn at
        // its own size.
        if (cx > 0 && cy > 0)
            dc.drawPixmap(target, icon);
        else
            dc.drawPixmap(QPoint(x, y), icon);
    };
    if (!drawingEnabled_) {
        if (!iconDisabled_.isNull())
            drawIcon(iconDisabled_);
        else
            DRAWEMBOSSEDIMAGEEX(dc, iconDrawn_, target, true);
    } else if (hot()) {
        if (!iconHover_.isNull())
            drawIcon(iconHover_);
        else
            DRAWCOLOREDIMAGEEX(dc, iconDrawn_, target, textColourHover_);
    } else {
        drawIcon(iconDrawn_);
    }
}

void HOVERBUTTON::paintEvent(QPaintEvent*)
{
    // Only a real paint refreshes this, so a direct ONDRAWITEM call uses the value from the last
    // paint.
    default_ = isDefault();
    QPainter dc(this);
    unsigned state = 0;
    if (!isEnabled())
        state |= ODS_DISABLED;
    if (hasFocus())
        state |= ODS_FOCUS;
    ONDRAWITEM(DrawItem{dc, rect(), state});
}

void HOVERBUTTON::hoverAt(QPoint position)
{
    const bool inside = rect().contains(position);
    // Acts only when the state changes; this runs on every mouse move, and the owner should hear
    // of one start per hover.
    if (inside && !mouseOver_) {
        mouseOver_ = true;
        NOTIFYBUTTONSTATE(ButtonStateChange::HoverStarted);
        setCursor(cursor_);
        repaint();
    } else if (!inside && mouseOver_) {
        mouseOver_ = false;  // a press dragged out keeps the mouse until it is released
        repaint();
    }
}

void HOVERBUTTON::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    hoverAt(event->position().toPoint());
}

void HOVERBUTTON::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    if (mouseOver_) {
        mouseOver_ = false;
        repaint();
    }
}

void HOVERBUTTON::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    // Qt drops the down state when a held press is dragged off the button and restores it on
    // return, so it is read back after the base class has handled the move.
    buttonDown_ = isDown();
    hoverAt(event->position().toPoint());
}

void HOVERBUTTON::mousePressEvent(QMouseEvent* event)
{
    // Runs before the base class, so the owner hears HoverStarted ahead of Pressed even if no move
    // came before the press.
    hoverAt(event->position().toPoint());
    QPushButton::mousePressEvent(event);
}

void HOVERBUTTON::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    buttonDown_ = isDown();
    // A release outside the button ends the hover here, and one inside keeps it.
    hoverAt(event->position().toPoint());
}

void HOVERBUTTON::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Clicks whether or not the button is a default one. Returning keeps the event from the
        // base class, which would click a default button a second time.
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace velm::controls
