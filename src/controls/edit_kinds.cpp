/*
 * Gives edits a companion button and a special action: choosing a file, picking a date or running
 * a search of the owner. The button and the double-click lead to the same MOUSEBUTTONDOUBLECLICK
 * on the edit, and the buttons check READONLY before they call it. TIMERSLE stands apart: it shows
 * the time of day or a running time, computed afresh from the clock at each tick and added to the
 * seconds of earlier runs.
 */
#include "controls/edit_kinds.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTime>
#include <cmath>
#include <cstdio>

#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"

namespace velm::controls {

namespace {

const gui::MenuItemSpec kDateMenuItems[] = {
    gui::popup("&File", 7753, "FILE", {}, "File"),
    gui::item("&Today", {}, kTodayCommand, "FILENEW", "Create a new file", "File_New"),
    gui::item("&Calendar...", {}, kCalendarCommand, "FILEOPEN", "Open a file", "File_Open"),
    gui::endPopup(),
};
const gui::MenuSpec kDateMenu{.name = "PEDateSleContextMenu", .items = kDateMenuItems};

}  // namespace

// --- file edits

FILESLE::FILESLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style)
    : RIGHTSLE(owner, id, origin, size, style)
{}

void FILESLE::MOUSEBUTTONDOUBLECLICK()
{
    gui::FileDialogRequest request;
    request.owner = window();
    request.fileName = TEXTVALUE();
    // Without a filter of its own the edit offers a single one for all files.
    request.filters = XFILTER ? *XFILTER : std::vector<gui::FileFilter>{{"All FIles", "*.*"}};
    const gui::FileDialogAnswer answer =
        LOPENDIALOG ? gui::openFileDialog(request) : gui::saveAsDialog(request);
    // A cancelled dialog or an empty path leaves the edit's text as it was.
    if (answer.accepted && !answer.path.empty())
        setTEXTVALUE(answer.path);
}

void FILESLE::mouseDoubleClickEvent(QMouseEvent*)
{
    MOUSEBUTTONDOUBLECLICK();
}

PBFILESLE::PBFILESLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style)
    : FILESLE(owner, id, origin, size, style)
{
    attachCompanion<FILEPB>(*this, FILEPB::kId);
}

FILEPB::FILEPB(QWidget* owner, int id, QPoint origin, QSize size, RIGHTSLE& edit)
    : WMBITMAPBUTTON(owner, id, origin, size, {}, WS_TABSTOP), OLINKEDEDIT(edit)
{
    loadBitmaps("IBM_FOLDUP", "IBM_FOLDDN");
}

void FILEPB::mouseReleaseEvent(QMouseEvent* event)
{
    // Other mouse buttons keep the plain push button's behaviour and never open the dialog.
    if (!isLeftRelease(event)) {
        WMBITMAPBUTTON::mouseReleaseEvent(event);
        return;
    }
    // The release is kept from the button in both cases; a read-only edit opens nothing.
    setDown(false);
    setButtonState(false);
    event->accept();
    if (!OLINKEDEDIT.READONLY())
        OLINKEDEDIT.MOUSEBUTTONDOUBLECLICK();
}

void FILEPB::KEYACTION()
{
    if (!OLINKEDEDIT.READONLY())
        OLINKEDEDIT.MOUSEBUTTONDOUBLECLICK();
}

// --- date edits

PEDATESLECONTEXTMENU::PEDATESLECONTEXTMENU(QObject* parent) : gui::Menu(kDateMenu, parent) {}

// Starts as a date field with an empty date. The first weekday taken from the locale here is what
// the calendar dialog later reads from the edit.
DATESLE::DATESLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style)
    : RIGHTSLE(owner, id, origin, size, style)
{
    attachCompanion<DATEPB>(*this, DATEPB::kId);
    setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, 'D', 8, 0));
    contextMenu_ = new PEDATESLECONTEXTMENU(this);
    connect(contextMenu_, &gui::Menu::command, this, [this](int id) { COMMAND(id); });
    setVALUE(rt::Date());
    FIRSTDAYOFTHEWEEK = localeFirstDayOfWeek();
}

void DATESLE::contextMenuEvent(QContextMenuEvent* event)
{
    if (!contextMenu_->topMenus().empty())
        contextMenu_->topMenus().front()->exec(event->globalPos());
}

DATEPB::DATEPB(QWidget* owner, int id, QPoint origin, QSize size, RIGHTSLE& edit)
    : WMBITMAPBUTTON(owner, id, origin, size, {}, WS_TABSTOP), OLINKEDEDIT(edit)
{
    loadBitmaps("IBM_CALUP", "IBM_CALDN");
}

void DATEPB::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isLeftRelease(event)) {
        WMBITMAPBUTTON::mouseReleaseEvent(event);
        return;
    }
    // On a read-only edit the base class finishes the release. The click it emits is marked as the
    // mouse's, so it does not reach KEYACTION.
    if (OLINKEDEDIT.READONLY()) {
        WMBITMAPBUTTON::mouseReleaseEvent(event);
        return;
    }
    // The base class is not called on this path, so both the push button's own state and the drawn
    // one (LDOWN) are reset by hand; otherwise the button would stay down.
    setDown(false);
    setButtonState(false);
    event->accept();
    KEYACTION();
}

void DATEPB::KEYACTION()
{
    if (OLINKEDEDIT.READONLY())
        return;
    OLINKEDEDIT.setFocus();
    // The calendar opens after this handler, as the edit's double-click would open it.
    QMetaObject::invokeMethod(
        &OLINKEDEDIT,
        [edit = QPointer<RIGHTSLE>(&OLINKEDEDIT)] {
            // The edit may be destroyed before the queued call runs; the QPointer is then null and
            // nothing opens.
            if (edit)
                edit->MOUSEBUTTONDOUBLECLICK();
        },
        Qt::QueuedConnection);
}

// --- search edits

SEARCHSLE::SEARCHSLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style)
    : RIGHTSLE(owner, id, origin, size, style)
{
    attachCompanion<SEARCHPB>(*this, SEARCHPB::kId);
}

// True only if an owner with the search interface is found and it knows the method named in
// SYMMETHOD. The null test comes first, as an edit may have no such owner.
bool SEARCHSLE::canSearch() const
{
    const SearchOwner* owner = ownerHook<SearchOwner>(this);
    return owner && owner->hasSearchMethod(SYMMETHOD);
}

void SEARCHSLE::MOUSEBUTTONDOUBLECLICK()
{
    // Without a search method the double-click does nothing at all.
    if (canSearch())
        ownerHook<SearchOwner>(this)->callSearchMethod(SYMMETHOD, *this, TEXTVALUE());
}

void SEARCHSLE::keyPressEvent(QKeyEvent* event)
{
    // Enter searches for what the edit shows; without a search method it keeps its meaning
    // in the window (the default button, the next field).
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && canSearch()) {
        event->accept();
        MOUSEBUTTONDOUBLECLICK();
        return;
    }
    RIGHTSLE::keyPressEvent(event);
}

void SEARCHSLE::mouseDoubleClickEvent(QMouseEvent*)
{
    MOUSEBUTTONDOUBLECLICK();
}

SEARCHPB::SEARCHPB(QWidget* owner, int id, QPoint origin, QSize size, RIGHTSLE& edit)
    : WMBITMAPBUTTON(owner, id, origin, size, {}, WS_TABSTOP), OLINKEDEDIT(edit)
{
    loadBitmaps("IBM_MAGNIFUP", "IBM_MAGNIFDN");
}

void SEARCHPB::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isLeftRelease(event)) {
        WMBITMAPBUTTON::mouseReleaseEvent(event);
        return;
    }
    // The search runs before the base class handles the release, so the button stays in its
    // pressed state meanwhile. The click that follows counts as the mouse's and starts no second
    // search.
    if (!OLINKEDEDIT.READONLY())
        OLINKEDEDIT.MOUSEBUTTONDOUBLECLICK();
    WMBITMAPBUTTON::mouseReleaseEvent(event);
}

void SEARCHPB::KEYACTION()
{
    if (!OLINKEDEDIT.READONLY())
        OLINKEDEDIT.MOUSEBUTTONDOUBLECLICK();
}

// --- the stopwatch

TIMERSLE::TIMERSLE(QWidget* owner, int id, QPoint origin, QSize size) : RIGHTSLE(owner, id, origin, size)
{
    // A coarse timer is enough, since ticks are not counted: a late one delays the display but
    // loses no time.
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { TIMER(); });
}

double TIMERSLE::now() const
{
    // A clock set from outside replaces the system's; both must count in seconds, and style 0
    // reads them as seconds since midnight.
    if (clock_)
        return clock_();
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

TIMERSLE& TIMERSLE::START()
{
    if (!timer_.isActive()) {
        timer_.start(interval_);
        // Set before TIMER, which subtracts it. A START while the timer runs is ignored, so it
        // cannot move the starting point.
        startSeconds_ = now();
        TIMER();
    }
    return *this;
}

TIMERSLE& TIMERSLE::STOP()
{
    if (timer_.isActive()) {
        timer_.stop();
        // Adds this run to the earlier ones, cut to whole seconds: runs of 12.7 and 5.2 seconds
        // leave 17. The next START goes on from there.
        secondsDone_ += static_cast<int>(now() - startSeconds_);
    }
    return *this;
}

TIMERSLE& TIMERSLE::RESET()
{
    // Must come first, because stopping adds the current run to secondsDone_, which is cleared
    // below.
    STOP();
    startSeconds_ = 0;
    secondsDone_ = 0;
    value_ = 0.0;
    setTEXTVALUE("0");
    return *this;
}

dbs::FieldValue TIMERSLE::VALUE() const
{
    return value_;
}

// Writes the text and value_ together, so VALUE matches the display: a string for the time of day,
// a number for the other styles.
TIMERSLE& TIMERSLE::TIMER()
{
    const double current = now();
    const int elapsed = static_cast<int>(current - startSeconds_) + secondsDone_;
    char text[32];
    switch (style_) {
    case 0: {
        const int seconds = static_cast<int>(current);
        // The clock's seconds as a time of day: 45296 becomes 12:34:56.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
        value_ = std::string(text);
        break;
    }
    case 1:
        std::snprintf(text, sizeof text, "%d", elapsed);
        value_ = static_cast<double>(elapsed);
        break;
    case 2:
        // Whole minutes only, so 119 seconds still show 1.
        std::snprintf(text, sizeof text, "%d", elapsed / 60);
        value_ = static_cast<double>(elapsed / 60);
        break;
    case 3: {
        // Minutes rounded to two decimals: 100 seconds give 1.67. The fraction of the current
        // second is kept here, unlike in the whole-number styles.
        const double minutes = std::round((secondsDone_ + current - startSeconds_) / 60 * 100) / 100;
        std::snprintf(text, sizeof text, "%.2f", minutes);
        value_ = minutes;
        break;
    }
    // An unknown style leaves both the text and the value untouched.
    default: return *this;
    }
    setTEXTVALUE(text);
    return *this;
}

}  // namespace velm::controls
