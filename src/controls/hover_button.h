#pragma once
// HOVERBUTTON: a self-drawn push button whose look follows the pointer (hover), the press
// (pushed), the focus, the dialog's default button and the disabled state. It shows a
// caption, an icon beside, above or below it, and a face bitmap at its own size or
// stretched (optionally keeping its aspect ratio).
//
// ONDRAWITEM is the one drawing routine: paintEvent hands it a draw-item record for the
// widget; tests hand it one for an image. It runs the steps __DRAWFRAME (frame, face and
// bitmap), __DRAWTEXT (caption and icon, through __DRAWICON) and the focus rectangle;
// subclasses replace steps (MULTIHOVERBUTTON replaces __DRAWTEXT).
//
// Hover comes from enter, leave and mouse moves (leaving with the left button held ends the
// hover look, the press keeps the mouse); pushed follows the button's down state; Enter
// clicks the button once. The window holding the button may implement
// ButtonStateOwner::BUTTONSTATECHANGED to hear of hover starts, presses and lost captures.
//
// Decisions: writing CURSOR only takes the new pointer (no message box, no shared cursor is
// destroyed); a button without a face brush paints the button-face colour; writing the
// brush already set is harmless.

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <cstdint>
#include <optional>
#include <string_view>

#include "controls/owner_draw.h"

namespace velm::controls {

class HOVERBUTTON;

enum class ButtonStateChange { HoverStarted, Pressed, CaptureLost };

// The optional hook of the window that holds hover buttons.
class ButtonStateOwner {
public:
    virtual ~ButtonStateOwner() = default;
    virtual void BUTTONSTATECHANGED(HOVERBUTTON& button, ButtonStateChange change) = 0;
};

class HOVERBUTTON : public QPushButton {
    Q_OBJECT
public:
    // INIT: owner, control id, origin (top-left in the owner's pixels), size, caption
    // (Windows-1252) and window style (WS_TABSTOP gives SHOWFOCUS; BS_ bits align caption
    // and icon).
    HOVERBUTTON(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption = {},
                std::uint32_t style = WS_TABSTOP);

    int controlId() const { return id_; }
    std::uint32_t windowStyle() const { return style_; }
    void setWindowStyle(std::uint32_t style) { style_ = style; }

    // The one drawing routine; answers 0.
    int ONDRAWITEM(const DrawItem& item);

    bool MOUSEOVER() const { return mouseOver_; }
    void setMOUSEOVER(bool on) { mouseOver_ = on; }
    bool BUTTONDOWN() const { return buttonDown_; }
    void setBUTTONDOWN(bool on) { buttonDown_ = on; }
    bool SHOWFOCUS() const { return showFocus_; }
    void setSHOWFOCUS(bool on) { showFocus_ = on; }
    bool BITMAPSTRETCH() const { return stretch_; }
    void setBITMAPSTRETCH(bool on) { stretch_ = on; }
    bool BITMAPRATIO() const { return ratio_; }
    void setBITMAPRATIO(bool on) { ratio_ = on; }
    std::uint16_t FRAMENORMAL() const { return frameNormal_; }
    void setFRAMENORMAL(std::uint16_t style) { frameNormal_ = style; }
    std::uint16_t FRAMEHOVER() const { return frameHover_; }
    void setFRAMEHOVER(std::uint16_t style) { frameHover_ = style; }
    std::uint16_t FRAMEPUSHED() const { return framePushed_; }
    void setFRAMEPUSHED(std::uint16_t style) { framePushed_ = style; }
    // 1 left, 2 right, 3 above, 4 below the caption; anything else: left edge, centred.
    std::uint16_t ICONALIGN() const { return iconAlign_; }
    void setICONALIGN(std::uint16_t align) { iconAlign_ = align; }
    QColor TEXTCOLORHOVER() const { return textColourHover_; }
    void setTEXTCOLORHOVER(QColor colour) { textColourHover_ = colour; }
    QColor normalTextColour() const { return textColour_; }

    const std::optional<QBrush>& BACKGROUNDHOVER() const { return backgroundHover_; }
    void setBACKGROUNDHOVER(std::optional<QBrush> brush) { backgroundHover_ = std::move(brush); }
    QBrush setBACKGROUNDHOVERCOLOR(QColor colour);
    const std::optional<QBrush>& BACKGROUND() const { return background_; }
    void setBACKGROUND(std::optional<QBrush> brush) { background_ = std::move(brush); }

    // A null pixmap clears the icon (ICONSIZE 0 x 0); ICON repaints at once and takes the
    // icon's size as ICONSIZE.
    const QPixmap& ICON() const { return icon_; }
    void setICON(const QPixmap& icon);
    // Stores the icon object only: what is drawn and ICONSIZE stay.
    void setICONNORMAL(const QPixmap& icon) { icon_ = icon; }
    const QPixmap& ICONHOVER() const { return iconHover_; }
    void setICONHOVER(const QPixmap& icon) { iconHover_ = icon; }
    const QPixmap& ICONDISABLED() const { return iconDisabled_; }
    void setICONDISABLED(const QPixmap& icon) { iconDisabled_ = icon; }
    QSize ICONSIZE() const { return iconSize_; }
    void setICONSIZE(QSize size) { iconSize_ = size; }

    // Writing BITMAP drops the gray copy made for the disabled look.
    const QPixmap& BITMAP() const { return bitmap_; }
    void setBITMAP(const QPixmap& bitmap);
    const QPixmap& BITMAPHOVER() const { return bitmapHover_; }
    void setBITMAPHOVER(const QPixmap& bitmap) { bitmapHover_ = bitmap; }
    const QPixmap& BITMAPDISABLED() const { return bitmapDisabled_; }
    void setBITMAPDISABLED(const QPixmap& bitmap) { bitmapDisabled_ = bitmap; }
    // The gray copy of BITMAP made at the first disabled paint (null until then).
    const QImage& grayCopy() const { return grayCopy_; }

    const QCursor& CURSOR() const { return cursor_; }
    void setCURSOR(const QCursor& cursor);

    // Drawing steps; `rect` is always the item rectangle.
    virtual void __DRAWFRAME(QPainter& dc, QRect rect);
    virtual void __DRAWBITMAP(QPainter& dc, QRect rect, const QBrush& brush, QRect inner);
    virtual void __DRAWTEXT(QPainter& dc, QRect rect);
    virtual void __DRAWICON(QPainter& dc, QRect rect, QRect& textRect, std::uint32_t style);

protected:
    void NOTIFYBUTTONSTATE(ButtonStateChange change);

    // The caption step with the given text flags for measuring and drawing; the measuring
    // box is the item rectangle.
    void drawCaption(QPainter& dc, QRect rect, int measureFlags, int drawFlags);

    bool hot() const { return mouseOver_ || buttonDown_; }

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void hoverAt(QPoint position);
    std::uint16_t currentFrame() const;

    int id_;
    std::uint32_t style_;
    bool mouseOver_ = false;
    bool buttonDown_ = false;
    bool showFocus_ = false;
    bool default_ = false;
    bool stretch_ = false;
    bool ratio_ = false;
    bool drawingEnabled_ = true;
    std::uint16_t frameNormal_ = 2;
    std::uint16_t frameHover_ = 1;
    std::uint16_t framePushed_ = 5;
    std::uint16_t iconAlign_ = 1;
    QColor textColour_;
    QColor textColourHover_;
    std::optional<QBrush> background_;
    std::optional<QBrush> backgroundHover_;
    QPixmap icon_;
    QPixmap iconDrawn_;  // what ICON last set; ICONNORMAL leaves it
    QPixmap iconHover_;
    QPixmap iconDisabled_;
    QSize iconSize_;
    QPixmap bitmap_;
    QPixmap bitmapHover_;
    QPixmap bitmapDisabled_;
    QImage grayCopy_;
    QCursor cursor_;
};

}  // namespace velm::controls
