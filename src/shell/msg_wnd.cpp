/*
 * Shows a short message in a fixed two-control dialog and takes it down again by timer, by button
 * or when a modal window opens. SETINFO writes the text, shows the window and starts the timer,
 * whose timeout reaches timerFired. The three ways of hiding leave the text in its control, and
 * only timerFired stops the timer.
 */
#include "shell/msg_wnd.h"

#include "platform/gui/method_target.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace velm::shell {
namespace {

constexpr gui::Rgb kCream{251, 245, 227};
constexpr gui::Rgb kRed{255, 0, 0};

// clang-format off
constexpr gui::ControlSpec kControls[] = {
    {.id = 100, .kind = gui::ControlKind::FixedText, .name = "ODCINFOTXT", .caption = "Fixed Text",
     .x = 8, .y = 3, .width = 185, .height = 46, .font = {"Verdana", 8}, .style = gui::style::NoTabStop,
     .textColour = kRed, .background = kCream},
    {.id = 101, .kind = gui::ControlKind::PushButton, .name = "ENDE", .caption = "X",
     .x = 193, .y = 0, .width = 15, .height = 12, .style = gui::style::Flat},
};
// clang-format on

constexpr gui::DialogSpec kMsgWnd{
    .name = "MsgWnd",
    .x = 35,
    .y = 53,
    .width = 209,
    .height = 50,
    .style = gui::dialog_style::NoTitle | gui::dialog_style::Centred | gui::dialog_style::TopMost,
    .background = kCream,
    .controls = kControls,
};

// The names that callMethod and hasMethod accept: ENDE alone, matching the button's control name.
const gui::MethodTable<MSGWND>& methods()
{
    static const gui::MethodTable<MSGWND> table{{"ENDE", &MSGWND::ENDE}};
    return table;
}

}  // namespace

MSGWND::MSGWND(QWidget* owner) : ResourceDialog(kMsgWnd, owner, gui::DialogMode::Modeless)
{
    // A notice beside the work, as a tip is: shown without being activated and never given
    // the keyboard, so that the window the user types in keeps it.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::ToolTip);
    setAttribute(Qt::WA_ShowWithoutActivating);
    timer_ = new QTimer(this);
    // The timer repeats, so it would keep firing if timerFired did not stop it.
    timer_->setSingleShot(false);
    connect(timer_, &QTimer::timeout, this, &MSGWND::timerFired);
    // Filtering the whole application lets this window see other windows being shown.
    qApp->installEventFilter(this);
}

bool MSGWND::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched != this && isVisible()) {
        const auto* window = qobject_cast<QWidget*>(watched);
        // Non-modal windows and child widgets leave the notice up.
        if (window && window->isWindow() && window->windowModality() != Qt::NonModal)
            hide();
    }
    // The event is passed on, so hiding the notice does not keep the other window from showing.
    return ResourceDialog::eventFilter(watched, event);
}

void MSGWND::SETINFO(std::string_view text, double seconds)
{
    setControlText("ODCINFOTXT", text);
    showModeless();
    // Fractions of a millisecond are cut off: 2.5 seconds gives 2500. Starting a running timer
    // restarts it, so an earlier message's countdown cannot cut this one short.
    timer_->start(static_cast<int>(seconds * 1000));
}

void MSGWND::ENDE()
{
    hide();
}

void MSGWND::timerFired()
{
    timer_->stop();
    hide();
}

std::string MSGWND::shownText() const
{
    return controlText("ODCINFOTXT");
}

bool MSGWND::counting() const
{
    return timer_->isActive();
}

int MSGWND::countdownMilliseconds() const
{
    // The full length last set, not the time left: 10000 after SETINFO with its default.
    return timer_->interval();
}

bool MSGWND::callMethod(std::string_view name)
{
    return methods().call(*this, name);
}

bool MSGWND::hasMethod(std::string_view name) const
{
    return methods().has(name);
}

}  // namespace velm::shell
