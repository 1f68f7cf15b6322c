/*
 * Draws a percentage bar over a read-only edit that serves only as its frame. PERCENT checks and
 * stores a value, then has a child view paint. The view keeps no progress of its own: at each
 * paint it asks the window for rectangles and text, so it shows the current percentage. PROGRES
 * feeds PERCENT and MESSAGE from a count. Warnings and event runs can let the dialog end in the
 * middle of a call, hence the checks of hasEnded.
 */
#include "toolkit/percent_progress_window.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/gui/message_box.h"
#include "platform/gui/text.h"

namespace velm::toolkit {

namespace {

using gui::ControlKind;
namespace style = gui::style;
namespace dialog_style = gui::dialog_style;

// clang-format off
const gui::ControlSpec kProgresWinControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT1", .caption = "Fixed Text", .x = 12,
     .y = 7, .width = 236, .height = 12, .style = style::Centred},
    {.id = 101, .kind = ControlKind::Edit, .name = "PROGGB", .x = 10, .y = 29, .width = 240, .height = 19,
     .style = style::ReadOnly | style::NoTabStop},
};
// clang-format on

const gui::DialogSpec kProgresWinForm{.name = "ProgresWin",
                                      .caption = "Dialog Caption",
                                      .x = 234,
                                      .y = 182,
                                      .width = 262,
                                      .height = 55,
                                      .font = {"MS Sans Serif", 8, false, false},
                                      .style = dialog_style::NoCloseBox,
                                      .controls = kProgresWinControls};

}  // namespace

// Paints the bar of its window inside the frame edit; it takes no input.
class PercentBarView : public QWidget {
public:
    // The window is the Qt parent, so it deletes the view; raise puts the view in front of its
    // siblings.
    PercentBarView(CALLPROGRESWIN* window, const QRect& box) : QWidget(window), window_(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(box);
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Rectangles and text come in the dialog's coordinates. Shifting the painter by the view's
        // own position lets them be used unchanged: for a view at (11, 30), that point lands on
        // its corner (0, 0).
        painter.translate(-geometry().topLeft());
        for (const CALLPROGRESWIN::RectObject& part : window_->GETRECTOBJECTS()) {
            // At 0 percent the filled part is empty, at 100 the unfilled one; an empty part gets
            // no outline.
            if (part.rect.width() <= 0)
                continue;
            painter.setPen(part.pen);
            painter.setBrush(part.fill);
            // The outline lies on the rectangle's edge, as the Windows rectangle draws it.
            painter.drawRect(part.rect.adjusted(0, 0, -1, -1));
        }
        const CALLPROGRESWIN::TextObject text = window_->GETTEXTOBJECT();
        painter.setFont(window_->font());
        painter.setPen(text.colour);
        const QFontMetrics metrics(window_->font());
        painter.drawText(
            QRect(text.at, QSize(metrics.horizontalAdvance(gui::toQt(text.text)), metrics.height())),
            Qt::AlignLeft | Qt::AlignTop, gui::toQt(text.text));
    }

private:
    CALLPROGRESWIN* window_;
};

PROGRESWIN::PROGRESWIN(QWidget* owner) : StatusDialog(kProgresWinForm, owner)
{
    setCaption("Dialog Caption");
}

CALLPROGRESWIN::CALLPROGRESWIN(QWidget* owner, std::string_view caption, std::string_view message)
    : PROGRESWIN(owner)
{
    setCaption(caption);
    // The box is measured once, here; a later move of the frame edit would not move the bar.
    box_ = GETPROGBARBOUNDINGBOX();
    message_ = std::string(message);
    setControlText("THEFIXEDTEXT1", message_);
    view_ = new PercentBarView(this, box_);
}

void CALLPROGRESWIN::warn(std::string_view text)
{
    gui::showMessageBox({.owner = this,
                         .caption = "Error",
                         .text = std::string(text),
                         .icon = gui::MsgIcon::Warning,
                         .buttons = gui::MsgButtons::Ok});
}

void CALLPROGRESWIN::MESSAGE(const rt::Value& value)
{
    if (hasEnded())
        return;
    if (!value.isText()) {
        warn("Message := INT , or what.");
        message_ = "No good";
    } else {
        message_ = value.text();
    }
    setLine("THEFIXEDTEXT1", message_);
    letEventsRun();
}

void CALLPROGRESWIN::PERCENT(const rt::Value& value)
{
    if (hasEnded())
        return;
    if (!value.isNumber()) {
        warn("Percent := STRING , or what.");
        percent_ = 0;
    } else if (value.number() < 0 || value.number() > 100) {
        warn("Percent must be,  0 < Percent < 100 ");
        percent_ = 0;
    } else {
        // 0 and 100 themselves are accepted. A fraction is kept for the width but cut in the text:
        // 33.7 reads "33 %".
        percent_ = value.number();
    }
    if (hasEnded())
        return;  // the dialog may have ended while the warning was open
    // The first call paints the whole dialog at once, so that its frame is there before the bar;
    // later calls redraw just the view.
    if (firstPaint_) {
        repaint();
        firstPaint_ = false;
    }
    DRAWFILLRECTANGLE();
    DRAWTEXTOBJECT();
    letEventsRun();
}

void CALLPROGRESWIN::ENDIALOG(int result)
{
    ENDDIALOG(result);
}

QColor CALLPROGRESWIN::GETFILLCOLOR() const
{
    return QColor(0, 255, 255);
}
QColor CALLPROGRESWIN::GETBACKCOLOR() const
{
    return QColor(255, 255, 255);
}
QColor CALLPROGRESWIN::GETTEXTCOLOR() const
{
    return QColor(0, 0, 0);
}
QPen CALLPROGRESWIN::GETFILLPEN() const
{
    // The pen has the colour of the fill, so the part shows no separate outline.
    return QPen(GETFILLCOLOR());
}
QPen CALLPROGRESWIN::GETBACKPEN() const
{
    return QPen(GETBACKCOLOR());
}
QBrush CALLPROGRESWIN::GETBRUSH() const
{
    return QBrush(GETFILLCOLOR(), Qt::SolidPattern);
}

void CALLPROGRESWIN::DRAWFILLRECTANGLE()
{
    // The view draws rectangles and text in one paint.
    if (view_ && !hasEnded())
        view_->repaint();
}

void CALLPROGRESWIN::DRAWTEXTOBJECT()
{
    // Only schedules a paint, done when events run; the repaint in DRAWFILLRECTANGLE has already
    // drawn the text along with the rectangles.
    if (view_ && !hasEnded())
        view_->update();
}

std::array<CALLPROGRESWIN::RectObject, 2> CALLPROGRESWIN::GETRECTOBJECTS() const
{
    // For a box 238 wide at 33 percent, 2.38 * 33 = 78.54 is cut to 78. The second part takes the
    // remaining 160, so the two meet without gap or overlap.
    const int filled = static_cast<int>(box_.width() / 100.0 * percent_);
    return {RectObject{QRect(box_.left(), box_.top(), filled, box_.height()), GETFILLPEN(), GETFILLCOLOR()},
            RectObject{QRect(box_.left() + filled, box_.top(), box_.width() - filled, box_.height()),
                       GETBACKPEN(), GETBACKCOLOR()}};
}

CALLPROGRESWIN::TextObject CALLPROGRESWIN::GETTEXTOBJECT() const
{
    const std::string text = std::to_string(static_cast<int>(percent_)) + " %";
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(gui::toQt(text));
    const int height = metrics.height();
    // Half of the space left over goes before the text on each axis: 30 wide in a box of 238
    // starts 104 from the left.
    const QPoint at(box_.left() + (box_.width() - width) / 2, box_.top() + (box_.height() - height) / 2);
    return {at, text, GETTEXTCOLOR()};
}

QRect CALLPROGRESWIN::GETPROGBARBOUNDINGBOX() const
{
    const QRect frame = control("PROGGB")->geometry();
    return QRect(frame.left() + 1, frame.top() + 1, frame.width() - 2, frame.height() - 2);
}

PROGRES::PROGRES(QWidget* owner, std::string_view caption, long long maximum)
    : CALLPROGRESWIN(owner, caption), maximum_(maximum)
{}

void PROGRES::SETCOUNT(long long count)
{
    if (maximum_ <= 0)
        return;
    // Divided as double, since whole numbers would give 0 below the maximum. Of 300, a count of
    // 100 gives 33; a count of 2 gives 0.67, cut to 0, and is skipped, as is the full count with
    // 100. The window then keeps what it last showed.
    const int percent = static_cast<int>(double(count) / double(maximum_) * 100);
    if (percent < 1 || percent > 99)
        return;
    // Both calls run events and return at once on an ended dialog, so an end during the first
    // makes the second do nothing.
    PERCENT(percent);
    MESSAGE(std::to_string(percent) + "% fertig");
}

}  // namespace velm::toolkit
