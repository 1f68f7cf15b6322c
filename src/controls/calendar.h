#pragma once
// PECALENDAR: a self-drawn month calendar. A header band with the month name and year
// between two triangles that step a month back or on (a click on the month name opens a
// menu of the months, a click on the year a year spinner, 1752 to 2999); below it a grid of
// seven columns: a row of weekday names and six week rows. The current date is the
// selected day, filled in the selection colours.
//
// Keys: arrows move by a day or a week, Page Up/Down by a month, Home/End to the month's
// first or last day; Enter (on release) and a double-click on a day hand the date to the
// owner (CalendarOwner::setDSELECTED) and close it; Escape closes it and hands nothing.
// Month and weekday names and the first weekday come from the program's language (German
// in Velm, whatever the system's locale).
//
// Decision: the typed year is clamped to 1752-2999, as the spinner is (a year shown outside
// that range stays choosable, so an unchanged year edit moves by no year). Enter chooses the
// day only when it went down in the calendar: the Enter that picks a month from the month
// menu only changes the month shown; Enter in the year edit takes the year.

#include <QPointer>
#include <QSpinBox>
#include <QWidget>
#include <array>
#include <cstdint>

#include "platform/runtime/date.h"

namespace velm::controls {

// The window a calendar hands its chosen date to.
class CalendarOwner {
public:
    virtual ~CalendarOwner() = default;
    virtual void setDSELECTED(rt::Date date) = 0;
};

class PECALENDAR : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 25;
    static constexpr int kFirstMonthCommand = 3001;

    PECALENDAR(QWidget* owner, QPoint origin, QSize size);

    rt::Date CURRENTDATE() const { return current_; }
    rt::Date setCURRENTDATE(rt::Date date);
    std::uint32_t FIRSTDAYOFWEEK() const { return firstDay_; }
    void setFIRSTDAYOFTHEWEEK(std::uint32_t day = 1) { firstDay_ = day; }

    int CURRENTROWNUMBER() const;
    int CURRENTCOLUMNNUMBER() const;
    rt::Date CASTROWCOL2DATE(int row, int column) const;
    int CASTDATE2COLUMN(rt::Date date) const;

    void MOVEDAYS(int days);
    void MOVEMONTHS(int months);
    void MOVEYEARS(int years);
    void EDITMONTH();
    void EDITYEAR();
    // A month chosen from the month menu (3001 January .. 3012 December).
    void monthCommand(int command);

    int shownYear() const { return shownYear_; }
    int shownMonth() const { return shownMonth_; }
    QRect monthArea() const { return rcMonth_; }
    QRect yearArea() const { return rcYear_; }
    QSpinBox* yearEdit() const { return yearEdit_; }
    int cellWidth() const { return gridWidth_ / 7; }
    int rowHeight() const { return gridHeight_ / 7; }
    // The rectangle of a cell (row 0 the weekday names, rows 1..6 the weeks; columns 1..7).
    QRect cell(int row, int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }  // the calendar wants every key

private:
    rt::Date firstOfMonth() const;
    rt::Date lastOfMonth() const;
    void moveTo(rt::Date date);
    void commitYear();
    void handTo(bool close, bool withDate);
    void layoutHeader();

    int gridWidth_ = 0;
    int gridHeight_ = 0;
    rt::Date current_;
    int shownYear_ = 0;
    int shownMonth_ = 0;
    std::uint32_t firstDay_ = 1;
    QRect rcMonth_;
    QRect rcYear_;
    QPointer<QSpinBox> yearEdit_;
    // Enter went down in the calendar: its release chooses the day. An Enter that chose a
    // month from the month menu goes down there, and its release here chooses nothing.
    bool enterPressed_ = false;
};

}  // namespace velm::controls
