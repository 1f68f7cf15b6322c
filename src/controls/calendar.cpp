/*
 * Draws a month as a grid of days and turns keys, clicks, the month menu and the year edit into a
 * new current date. The moves compute a target and pass it to moveTo, which refuses dates out of
 * range, stores the rest, lays out the title again and asks for a repaint. Painting and hit
 * testing share the same cell sizes and title rectangles, so a click lands on what was drawn. An
 * open year edit is committed before a click is interpreted, and handTo gives the chosen date to
 * the parent window.
 */
#include "controls/calendar.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace velm::controls {

namespace {

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A day that does not exist, such as 30 February, becomes the empty date, which moveTo ignores.
rt::Date dayOf(int year, int month, int day)
{
    return rt::Date::fromYmd(year, month, day).value_or(rt::Date());
}

QString monthName(int month)
{
    return QLocale().standaloneMonthName(month, QLocale::LongFormat);
}

// The run time's weekday (1 Sunday .. 7 Saturday) as Qt numbers them (1 Monday .. 7 Sunday).
int qtDay(int weekday)
{
    return weekday == 1 ? 7 : weekday - 1;
}

// The year edit: every year a date holds (1 to 9999) is typed whole, so a year shown
// outside the spinner's range stays as it is when the edit is left unchanged; the arrows
// step within 1752 to 2999.
class YearSpinBox : public QSpinBox {
public:
    explicit YearSpinBox(QWidget* parent) : QSpinBox(parent) { setRange(1, 9999); }

    void stepBy(int steps) override
    {
        // A step from a year outside the spinner's range lands on its nearest end: one step up
        // from 1700 gives 1752, not 1701.
        setValue(std::clamp(value() + steps, kFirstSpunYear, kLastSpunYear));
        selectAll();
    }

private:
    static constexpr int kFirstSpunYear = 1752;
    static constexpr int kLastSpunYear = 2999;
};

}  // namespace

PECALENDAR::PECALENDAR(QWidget* owner, QPoint origin, QSize size) : QWidget(owner)
{
    setGeometry(QRect(origin, size));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // Rounded down to a multiple of seven, so that seven whole cells fill the grid exactly: a
    // width of 250 gives a grid of 245 and cells of 35.
    gridWidth_ = (size.width() / 7) * 7;
    gridHeight_ = ((size.height() - kHeaderHeight) / 6) * 6;
    current_ = rt::today();
    shownYear_ = current_.year();
    shownMonth_ = current_.month();
    // firstDay_ counts as the run time does, 1 for Sunday and 2 for Monday. A locale that starts
    // on another day keeps the default, Sunday.
    switch (QLocale().firstDayOfWeek()) {
    case Qt::Monday: firstDay_ = 2; break;
    case Qt::Sunday: firstDay_ = 1; break;
    default: break;
    }
    // Needs the geometry and the current date set above, because it centres the title of that
    // month and fills the rectangles that clicks are tested against.
    layoutHeader();
}

rt::Date PECALENDAR::firstOfMonth() const
{
    return dayOf(current_.year(), current_.month(), 1);
}

rt::Date PECALENDAR::lastOfMonth() const
{
    // December ends on the 31st; counting back from the next January would leave the last
    // year the calendar holds (9999) without days.
    if (current_.month() == 12)
        return dayOf(current_.year(), 12, 31);
    // The day before the first of the next month, which gets leap years right without a table: 1
    // March 2024 less one day is 29 February.
    return dayOf(current_.year(), current_.month() + 1, 1).addDays(-1);
}

int PECALENDAR::CASTDATE2COLUMN(rt::Date date) const
{
    // With Monday as the first day, a Monday (2) gives 2 - 1 = 1, while a Sunday (1) gives 0 and
    // is moved to the last column, 7.
    const int column = date.dayOfWeek() - (static_cast<int>(firstDay_) - 1);
    return column == 0 ? 7 : column;
}

int PECALENDAR::CURRENTCOLUMNNUMBER() const
{
    return CASTDATE2COLUMN(current_);
}

int PECALENDAR::CURRENTROWNUMBER() const
{
    // The first day's column shifts the count. If the month starts in column 3, the 15th gives (15
    // + 3 - 2) / 7 + 1 = 3, the third week row.
    return (current_.day() + CASTDATE2COLUMN(firstOfMonth()) - 2) / 7 + 1;
}

rt::Date PECALENDAR::CASTROWCOL2DATE(int row, int column) const
{
    const rt::Date first = firstOfMonth();
    // The reverse of the row and column calculation: row 3, column 3 in a month that starts in
    // column 3 is 14 days after the first, the 15th. Cells before the first or after the last day
    // give dates of the neighbouring months, so callers must check the month themselves.
    return first.addDays(7 * (row - 1) + (column - CASTDATE2COLUMN(first)));
}

QRect PECALENDAR::cell(int row, int column) const
{
    return QRect((column - 1) * cellWidth(), kHeaderHeight + row * rowHeight(), cellWidth(), rowHeight());
}

rt::Date PECALENDAR::setCURRENTDATE(rt::Date date)
{
    if (date != current_)
        moveTo(date);
    // Returns the argument, not the current date, so a date that moveTo refused comes back as
    // well.
    return date;
}

void PECALENDAR::moveTo(rt::Date date)
{
    // A step past the first or the last day a date can hold (1 January 1, 31 December 9999)
    // leaves the calendar where it is.
    if (date.empty() || date.year() < 1 || date.year() > 9999)
        return;
    current_ = date;
    shownYear_ = date.year();
    shownMonth_ = date.month();
    // The month name's width changes with the month, so the title rectangles must follow the date
    // or clicks would miss the month and the year.
    layoutHeader();
    update();
}

void PECALENDAR::MOVEDAYS(int days)
{
    moveTo(current_.addDays(days));
}

// Moves to the same day of another month. Leaving the year is meant for single steps: anything
// below January becomes December of the year before, anything above December becomes January of
// the next. Both have 31 days, so the day always exists there, and a year outside 1 to 9999 is
// refused by moveTo.
void PECALENDAR::MOVEMONTHS(int months)
{
    const int m = current_.month() + months, y = current_.year(), d = current_.day();
    rt::Date target;
    if (m < 1) {
        target = dayOf(y - 1, 12, d);
    } else if (m > 12) {
        target = dayOf(y + 1, 1, d);
    } else if (const auto exact = rt::Date::fromYmd(y, m, d)) {
        target = *exact;
    } else {
        // The target month is too short for the day, so its last day is taken: one month on from
        // 31 January is 28 or 29 February.
        target = (m == 12 ? dayOf(y + 1, 1, 1) : dayOf(y, m + 1, 1)).addDays(-1);
    }
    moveTo(target);
}

void PECALENDAR::MOVEYEARS(int years)
{
    // Clamped rather than refused, so a large step stops at the first or last year.
    const int year = std::clamp(current_.year() + years, 1, 9999);
    const bool leapDay = current_.month() == 2 && current_.day() == 29;
    // 29 February 2024 moves to 28 February 2025, but to 29 February 2028. Without the change to
    // 28 the date would be empty and the move would be ignored.
    moveTo(dayOf(year, current_.month(), leapDay && !isLeapYear(year) ? 28 : current_.day()));
}

void PECALENDAR::monthCommand(int command)
{
    // Command 3005 is month 5; from March that is a move of +2. The difference never leaves the
    // year, and numbers outside the twelve months do nothing.
    const int month = command - (kFirstMonthCommand - 1);
    if (month >= 1 && month <= 12)
        MOVEMONTHS(month - current_.month());
}

void PECALENDAR::EDITMONTH()
{
    QMenu menu(this);
    for (int month = 1; month <= 12; ++month)
        menu.addAction(monthName(month))->setData(kFirstMonthCommand - 1 + month);
    // exec waits for the choice and returns null when the menu is dismissed, which leaves the date
    // alone.
    if (QAction* chosen = menu.exec(mapToGlobal(rcMonth_.bottomLeft())))
        monthCommand(chosen->data().toInt());
}

void PECALENDAR::EDITYEAR()
{
    if (yearEdit_)
        return;
    yearEdit_ = new YearSpinBox(this);
    yearEdit_->setValue(current_.year());
    // As wide as four digits and the spinner's arrows need, whatever the font and the scale.
    const int width = std::max(rcYear_.width() + 20, yearEdit_->sizeHint().width());
    yearEdit_->setGeometry(QRect(rcYear_.topLeft(), QSize(width, rcYear_.height())));
    yearEdit_->show();
    // With the focus in the edit, the calendar's next focusInEvent is the signal that the year is
    // finished, and commits it.
    yearEdit_->setFocus();
    yearEdit_->selectAll();
}

// Closes the year edit and moves by the difference between its year and the current one. Deleting
// the edit clears the QPointer, so a further call returns at once and several event handlers may
// call this freely.
void PECALENDAR::commitYear()
{
    if (!yearEdit_)
        return;
    // Takes over text that has been typed but not yet turned into the spin box's value.
    yearEdit_->interpretText();
    // Read before the delete, since the value goes with the edit.
    const int years = yearEdit_->value() - current_.year();
    delete yearEdit_;
    MOVEYEARS(years);
}

void PECALENDAR::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    commitYear();
}

void PECALENDAR::layoutHeader()
{
    const QFontMetrics metrics(font());
    const QString name = monthName(current_.month()) + QLatin1Char(' ');
    const QString year = QStringLiteral("%1").arg(current_.year(), 4);
    const int headerBottom = kHeaderHeight - 2;
    const int tw = metrics.horizontalAdvance(name + year), th = metrics.height();
    const int x = width() / 2 - tw / 2, y = headerBottom / 2 - th / 2;
    // A QRect built from two points includes both corners, hence the - 1. The year's rectangle
    // starts one pixel after the month's, so the two never overlap.
    rcMonth_ = QRect(QPoint(x, y), QPoint(x + metrics.horizontalAdvance(name) - 1, headerBottom - 1));
    rcYear_ = QRect(QPoint(rcMonth_.right() + 1, y),
                    QPoint(rcMonth_.right() + metrics.horizontalAdvance(year), headerBottom - 1));
}

void PECALENDAR::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const QPalette& colours = palette();
    const QColor grey(128, 128, 128);
    const int cw = cellWidth(), ch = rowHeight(), right = gridWidth_, bottom = kHeaderHeight + gridHeight_;
    // the header band and its title
    dc.fillRect(QRect(0, 0, width(), kHeaderHeight - 2), colours.color(QPalette::Button));
    dc.setPen(Qt::white);
    dc.drawLine(0, kHeaderHeight - 1, 0, 0);
    dc.drawLine(0, 0, right, 0);
    dc.setPen(grey);
    dc.drawLine(right, 0, right, kHeaderHeight - 1);
    dc.drawLine(right, kHeaderHeight - 1, 0, kHeaderHeight - 1);
    dc.setPen(colours.color(QPalette::WindowText));
    dc.drawText(
        rcMonth_.topLeft() + QPoint(0, fontMetrics().ascent()),
        monthName(current_.month()) + QLatin1Char(' ') + QStringLiteral("%1").arg(current_.year(), 4));
    // grid lines
    for (int i = 1; i <= 6; ++i) {
        const int y = kHeaderHeight + i * ch;
        dc.setPen(Qt::white);
        dc.drawLine(0, y, right, y);
        dc.setPen(grey);
        dc.drawLine(0, y + 1, right, y + 1);
        const int x = i * cw;
        dc.setPen(Qt::white);
        dc.drawLine(x, kHeaderHeight, x, bottom);
        dc.setPen(grey);
        dc.drawLine(x + 1, kHeaderHeight, x + 1, bottom);
    }
    // weekday names, the first and last column in red
    const QLocale locale;
    for (int i = 0; i < 7; ++i) {
        // With Monday first, column index 6 gives (1 + 6) % 7 + 1 = 1, Sunday. qtDay then turns
        // this into Qt's numbering.
        const int weekday = (static_cast<int>(firstDay_) - 1 + i) % 7 + 1;
        dc.setPen(i == 0 || i == 6 ? QColor(255, 0, 0) : QColor(0, 0, 0));
        dc.drawText(cell(0, i + 1).translated(0, 1), Qt::AlignHCenter | Qt::AlignTop,
                    locale.dayName(qtDay(weekday), QLocale::LongFormat).left(3));
    }
    // day numbers
    const rt::Date first = firstOfMonth();
    // The difference leaves out the first day itself, so one is added: from the 1st to the 31st is
    // 30 days apart, but 31 days to draw.
    const int days = lastOfMonth().daysSince(first) + 1;
    // The first day may sit in any column. Even 31 days that start in column 7 end in row 6, so
    // six week rows are enough.
    int column = CASTDATE2COLUMN(first), row = 1;
    for (int d = 1; d <= days; ++d) {
        QRect r = cell(row, column).translated(0, 2);
        if (d == current_.day()) {
            dc.fillRect(cell(row, column).adjusted(1, 1, -1, -1), colours.color(QPalette::Highlight));
            dc.setPen(colours.color(QPalette::HighlightedText));
        } else {
            dc.setPen(QColor(0, 0, 0));
        }
        dc.drawText(r, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("%1").arg(d, 2));
        if (column == 7) {
            column = 1;
            ++row;
        } else {
            ++column;
        }
    }
    // the month arrows
    dc.setPen(Qt::black);
    dc.setBrush(Qt::black);
    // Both triangles lie within the 20 pixels at either end of the header that mousePressEvent
    // treats as the month steps; move them together.
    dc.drawPolygon(QPolygon({QPoint(10, 13), QPoint(14, 9), QPoint(14, 17)}));
    dc.drawPolygon(QPolygon({QPoint(right - 10, 13), QPoint(right - 14, 9), QPoint(right - 14, 17)}));
}

void PECALENDAR::mousePressEvent(QMouseEvent* event)
{
    setFocus();  // commits an open year edit first
    // Needed besides setFocus, which sends no focus event when the calendar already has the focus.
    // The year must be taken before the hit test, because it can change the title rectangles and
    // the dates in the cells.
    commitYear();
    const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    if (y <= kHeaderHeight) {
        if (x < 20)
            MOVEMONTHS(-1);
        else if (x > gridWidth_ - 20)
            MOVEMONTHS(1);
        else if (rcMonth_.adjusted(0, 0, 1, 1).contains(x, y))
            EDITMONTH();
        else if (rcYear_.adjusted(0, 0, 1, 1).contains(x, y))
            EDITYEAR();
        return;
    }
    // Integer division gives row 0 for the weekday names and 1 to 6 for the weeks. With rows of 20
    // pixels, y = 70 gives (70 - 25) / 20 = 2.
    const int row = (y - kHeaderHeight) / rowHeight(), column = x / cellWidth() + 1;
    if (row > 0 && column > 0 && column <= 7) {
        const rt::Date date = CASTROWCOL2DATE(row, column);
        if (date >= firstOfMonth() && date <= lastOfMonth())
            moveTo(date);
    }
}

void PECALENDAR::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    const int row = (y - kHeaderHeight) / rowHeight(), column = x / cellWidth() + 1;
    if (y > kHeaderHeight + rowHeight() && row > 0 && column > 0 && column <= 7) {
        const rt::Date date = CASTROWCOL2DATE(row, column);
        // The date only proves that the click hit a day of this month. The press that came before
        // the double-click has already made it current, and handTo passes on the current date.
        if (date >= firstOfMonth() && date <= lastOfMonth())
            handTo(true, true);
    }
}

void PECALENDAR::handTo(bool close, bool withDate)
{
    QWidget* owner = parentWidget();
    // A parent that is not a CalendarOwner gets no date but is still closed when asked.
    if (withDate)
        if (auto* host = dynamic_cast<CalendarOwner*>(owner))
            host->setDSELECTED(current_);
    // Queued, so the owner closes only after the mouse handler that called this has returned.
    if (close && owner)
        QMetaObject::invokeMethod(owner, &QWidget::close, Qt::QueuedConnection);
}

void PECALENDAR::keyPressEvent(QKeyEvent* event)
{
    // Accepted whatever the key, so that Enter or Escape does not travel on to the parent and act
    // there a second time.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the open year edit takes the year; the calendar stays open. Only an Enter
        // pressed in the calendar itself chooses the day when it is released.
        if (yearEdit_) {
            // Commits before taking the focus back, so the focusInEvent that follows finds no edit
            // left.
            commitYear();
            setFocus();
        } else if (!event->isAutoRepeat()) {
            enterPressed_ = true;
        }
        break;
    case Qt::Key_Right: MOVEDAYS(1); break;
    case Qt::Key_Left: MOVEDAYS(-1); break;
    case Qt::Key_Up: MOVEDAYS(-7); break;
    case Qt::Key_Down: MOVEDAYS(7); break;
    case Qt::Key_PageUp: MOVEMONTHS(-1); break;
    case Qt::Key_PageDown: MOVEMONTHS(1); break;
    case Qt::Key_Home: moveTo(firstOfMonth()); break;
    case Qt::Key_End: moveTo(lastOfMonth()); break;
    case Qt::Key_Escape:
        if (parentWidget())
            parentWidget()->close();
        break;
    default: break;
    }
}

void PECALENDAR::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat() &&
        std::exchange(enterPressed_, false)) {
        // The date goes to the owner before the window closes, so it is there for whoever waited
        // for the close.
        handTo(false, true);
        if (parentWidget())
            parentWidget()->close();
    }
}

}  // namespace velm::controls
