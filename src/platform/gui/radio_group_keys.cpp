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
        // The next or previous option in reading order, whatever the arrow's direction (Down
        // in a row of options goes on to the one on the right, as on Windows), round at the
        // ends.
        const auto at = std::find(group.begin(), group.end(), button_);
        if (at == group.end())
            return false;
        const std::ptrdiff_t index = at - group.begin();
        const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(group.size());
        QRadioButton* target = group[static_cast<std::size_t>((index + (on ? 1 : count - 1)) % count)];
        // The option the arrow reaches is chosen, also when none was chosen before.
        target->setFocus(Qt::TabFocusReason);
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
