#include "platform/gui/user_choice.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace velm::gui {

namespace {

// Watches one box: a selection made while letters are being typed waits for the end of
// the typing.
class ChoiceWatch : public QObject {
public:
    ChoiceWatch(QComboBox* box, std::function<void()> chosen) : QObject(box), box_(box), chosen_(std::move(chosen))
    {
        typing_.setSingleShot(true);
        connect(&typing_, &QTimer::timeout, this, &ChoiceWatch::settle);
        connect(box, &QComboBox::activated, this, [this] {
            if (typing_.isActive())
                waiting_ = true;
            else
                chosen_();
        });
        box->installEventFilter(this);
    }

    void settle()
    {
        typing_.stop();
        if (!waiting_)
            return;
        waiting_ = false;
        if (box_->isVisible())
            chosen_();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && event->type() == QEvent::KeyPress && typesALetter(*static_cast<QKeyEvent*>(event)))
            typing_.start(QApplication::keyboardInputInterval());
        if (watched == box_ && event->type() == QEvent::FocusOut && leftByTheUser(*static_cast<QFocusEvent*>(event)))
            settle();
        return QObject::eventFilter(watched, event);
    }

private:
    static bool typesALetter(const QKeyEvent& key)
    {
        const QString text = key.text();
        return !text.isEmpty() && text.at(0).isPrint() &&
               !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
    // Tab, a click elsewhere or a mnemonic: the user goes on in the same window.
    static bool leftByTheUser(const QFocusEvent& focus)
    {
        switch (focus.reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason: return true;
        default: return false;
        }
    }

    QComboBox* box_;
    std::function<void()> chosen_;
    QTimer typing_;
    bool waiting_ = false;
};

}  // namespace

void onUserChoice(QComboBox* box, std::function<void()> chosen)
{
    new ChoiceWatch(box, std::move(chosen));  // a child of the box
}

void settleUserChoice(QComboBox* box)
{
    for (QObject* child : box->children())
        if (auto* watch = dynamic_cast<ChoiceWatch*>(child))
            watch->settle();
}

}  // namespace velm::gui
