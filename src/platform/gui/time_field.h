#pragma once
// The time picker of the dialogs: a time edit whose Tab goes to the next control of the
// form (not to the next part of the time), and which shows no selection once the focus has
// left it, so that only the field the keys go to shows one.
//
// A time kept as text in a table may hold what the field cannot show as a time (another
// program wrote "10:00" where "10:00:00" belongs, or left it blank). The field then shows
// that text as it is stored, in place of a time, and keeps it as its value until the user
// enters a time there: the first character typed, Backspace or Delete, or a step of the time
// (the arrow keys, the wheel) starts a time at 00:00:00 in the hours; a time the form sets
// does too. A form saves the kept text unchanged.
//
// A time typed over the one the field shows is the time typed: the first digit typed into
// the hours or the minutes sets the later parts not typed since the field took the focus to
// 0 (rt::TypedTimeParts), so "0930" gives 09:30:00, not the proposed time's seconds.

#include "platform/runtime/time_conversions.h"

#include <QTimeEdit>
#include <optional>
#include <string>
#include <string_view>

namespace velm::gui {

class TimeField : public QTimeEdit {
    Q_OBJECT

public:
    explicit TimeField(QWidget* parent = nullptr);

    // Shows the stored value (Windows-1252, trimmed for the display; blank for a blank one)
    // in place of a time and keeps it as the field's value, as described above.
    void keepStoredText(std::string_view stored);
    // The stored value the field keeps, while it shows it.
    const std::optional<std::string>& keptText() const { return kept_; }
    // Lets a kept value go: the field shows its time again.
    void forgetKeptText();

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The user begins a time in place of a kept value: the field shows 00:00:00 with its
    // hours selected.
    void beginTime();
    // A digit is about to go into the part of the time at the caret: the later parts not
    // typed yet become 0, the caret and selection staying where the digit goes.
    void clearPartsAfterTyped();

    std::optional<std::string> kept_;  // the stored value shown in place of a time
    rt::TypedTimeParts typedParts_;
};

// Drops the selection of a spin box's text as the focus leaves for another control of the
// window; a switch to another window or a popup keeps it.
void deselectOnLeaving(QAbstractSpinBox* field, const QFocusEvent* event);

}  // namespace velm::gui
