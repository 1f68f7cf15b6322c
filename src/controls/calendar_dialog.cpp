/*
 * Places a PECALENDAR where the dialog resource reserves a custom control, then sets it up from
 * the date edit. The calendar's parent must be this dialog, because the calendar looks for its
 * CalendarOwner there and closes that same window.
 */
#include "controls/calendar_dialog.h"

#include "controls/right_sle.h"

namespace velm::controls {

namespace {

constexpr int kCalendarId = 100;

// clang-format off
const gui::ControlSpec kCalendarControls[] = {
    {.id = kCalendarId, .kind = gui::ControlKind::Custom, .name = "CALENDAR", .x = 2, .y = 2, .width = 165,
     .height = 86, .style = gui::style::Border | gui::style::Sunken},
};
// clang-format on

// The dialog "dlgPECalendar" (dialog units).
const gui::DialogSpec kCalendarDialog{.name = "DLGPECALENDAR",
                                      .caption = "Calendar",
                                      .x = 5,
                                      .y = 16,
                                      .width = 171,
                                      .height = 91,
                                      .controls = kCalendarControls};

}  // namespace

DLGPECALENDAR::DLGPECALENDAR(QWidget* owner, const RIGHTSLE& edit)
    : ResourceDialog(kCalendarDialog, owner, gui::DialogMode::Modal)
{
    QWidget* place = controlById(kCalendarId);
    calendar_ = new PECALENDAR(this, place->pos(), place->size());
    // The reserved control only lends its position and size.
    place->hide();
    calendar_->setFocus();
    POSTINIT(edit);
}

void DLGPECALENDAR::POSTINIT(const RIGHTSLE& edit)
{
    const std::optional<rt::Date> shown = rt::Date::fromText(edit.TEXTVALUE());
    const QPoint corner =
        edit.LALIGNCALENDARLEFT ? QPoint(0, edit.height()) : QPoint(edit.width(), edit.height());
    move(edit.mapToGlobal(corner));
    // Text that is no date, as well as an empty date, falls back to today.
    calendar_->setCURRENTDATE(shown && !shown->empty() ? *shown : rt::today());
    // The setter only stores the number and does not repaint, which is enough here while the
    // dialog is still being built.
    calendar_->setFIRSTDAYOFTHEWEEK(edit.FIRSTDAYOFTHEWEEK);
}

}  // namespace velm::controls
