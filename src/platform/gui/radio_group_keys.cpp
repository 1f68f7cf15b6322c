#include "platform/gui/radio_group_keys.h"

#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>
#include <vector>

namespace velm::gui {

namespace {

// The option buttons of the button's group, from top to bottom and left to right.
std::vector<QRadioButton*> groupOf(const QRadioButton* button)
{
    std::vector<QRadioButton*> group;
    if (!button->parentWidget())
        return group;
    for (QRadioButton* other : button->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive() && other->isVisible() && other->isEnabled())
            group.push_back(other);
    std::stable_sort(group.begin(), group.end(), [](const QRadioButton* a, const QRadioButton* b) {
        const QPoint pa = a->geometry().topLeft();
        const QPoint pb = b->geometry().topLeft();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return group;
}

class RadioGroupKeys : public QObject {
public:
    explicit RadioGroupKeys(QRadioButton* button) : QObject(button), button_(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != button_ || event->type() != QEvent::KeyPress || !button_->autoExclusive())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
        const bool on = key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
        if (!back && !on)
            return false;
        const std::vector<QRadioButton*> group = groupOf(button_);
        if (group.size() < 2)
            return false;
        // Within the group the button's own keys move; only at an end does the key go round.
        QRadioButton* target = nullptr;
        if (back && group.front() == button_)
            target = group.back();
        else if (on && group.back() == button_)
            target = group.front();
        if (!target)
            return false;
        target->setFocus(Qt::TabFocusReason);
        if (button_->isChecked())
            target->click();
        return true;
    }

private:
    QRadioButton* button_;
};

}  // namespace

void useWindowsRadioKeys(QRadioButton* button)
{
    button->installEventFilter(new RadioGroupKeys(button));
}

}  // namespace velm::gui
