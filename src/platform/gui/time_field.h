#pragma once
// The time picker of the dialogs: a time edit whose Tab goes to the next control of the
// form (not to the next part of the time), and which shows no selection once the focus has
// left it, so that only the field the keys go to shows one.

#include <QTimeEdit>

namespace velm::gui {

class TimeField : public QTimeEdit {
    Q_OBJECT

public:
    explicit TimeField(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

// Drops the selection of a spin box's text as the focus leaves for another control of the
// window; a switch to another window or a popup keeps it.
void deselectOnLeaving(QAbstractSpinBox* field, const QFocusEvent* event);

}  // namespace velm::gui
