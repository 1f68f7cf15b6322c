#pragma once
// The date pickers of the person dialogs: a date edit that can also show no date, so that
// a participant without a stored birth date keeps none unless the user picks one.

#include "platform/runtime/date.h"

class QDateEdit;

namespace velm::persons {

// Prepares a picker to show the empty date as a blank field.
void allowEmptyDate(QDateEdit* picker);
// Shows the date; the empty date shows a blank field.
void setPickerDate(QDateEdit* picker, const rt::Date& date);
// The date shown; the empty date for a blank field.
rt::Date pickerDate(const QDateEdit* picker);

}  // namespace velm::persons
