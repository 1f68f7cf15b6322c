/*
 * Matches a key against the mnemonics in a window's button captions, and keeps the dismissing mark
 * as a dynamic property of the button itself, so it needs no table.
 */
#include "platform/gui/dialog_buttons.h"

#include <QAbstractButton>
#include <QVariant>

namespace velm::gui {

namespace {

constexpr const char* kDismissingProperty = "velmDismisses";

}  // namespace

QAbstractButton* buttonOfMnemonic(const QWidget* window, const QKeySequence& key)
{
    // Hidden and disabled buttons are passed over; if several match, the first found wins.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == key)
            return button;
    return nullptr;
}

void markDismissing(QWidget* button)
{
    button->setProperty(kDismissingProperty, true);
}

bool isDismissing(const QWidget* widget)
{
    return widget && widget->property(kDismissingProperty).toBool();
}

}  // namespace velm::gui
