#include "persons/date_picker.h"

#include <QDateEdit>

namespace velm::persons {

namespace {
// The picker's lowest date stands for "no date"; the picker shows a blank in its place.
const QDate kNoDate(1752, 9, 14);
}  // namespace

void allowEmptyDate(QDateEdit* picker)
{
    picker->setMinimumDate(kNoDate);
    picker->setSpecialValueText(QStringLiteral(" "));
}

void setPickerDate(QDateEdit* picker, const rt::Date& date)
{
    if (date.empty())
        picker->setDate(kNoDate);
    else
        picker->setDate(QDate(date.year(), date.month(), date.day()));
}

rt::Date pickerDate(const QDateEdit* picker)
{
    const QDate shown = picker->date();
    if (!shown.isValid() || shown == picker->minimumDate())
        return {};
    return rt::Date::fromYmd(shown.year(), shown.month(), shown.day()).value_or(rt::Date{});
}

}  // namespace velm::persons
