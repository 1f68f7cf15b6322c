#pragma once
// DLGPECALENDAR: the small modal dialog that holds a month calendar beside a date edit. It
// opens on the edit's date (today when the edit shows none), with the edit's first
// weekday, directly below the edit: its left edge on the edit's left edge
// (LALIGNCALENDARLEFT) or on its right edge. The calendar closes it: Enter or a double-click
// on a day leave the date in DSELECTED, Escape and the close box leave it empty.

#include "controls/calendar.h"
#include "platform/gui/resource_dialog.h"

namespace velm::controls {

class RIGHTSLE;

class DLGPECALENDAR : public gui::ResourceDialog, public CalendarOwner {
    Q_OBJECT
public:
    DLGPECALENDAR(QWidget* owner, const RIGHTSLE& edit);

    rt::Date DSELECTED;
    void setDSELECTED(rt::Date date) override { DSELECTED = date; }

    PECALENDAR* OCALENDAR() const { return calendar_; }

private:
    void POSTINIT(const RIGHTSLE& edit);

    PECALENDAR* calendar_ = nullptr;
};

}  // namespace velm::controls
