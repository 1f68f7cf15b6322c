#include "platform/gui/mnemonic_clicks.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcutEvent>

namespace velm::gui {

namespace {

// The button whose own letter the shortcut is, when it is one that presses it.
QAbstractButton* buttonPressedBy(QObject* watched, const QShortcutEvent& shortcut)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || shortcut.isAmbiguous() || !button->isEnabled() || button->shortcut() != shortcut.key())
        return nullptr;
    return button;
}

}  // namespace

bool MnemonicClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    const QPointer<QAbstractButton> button = buttonPressedBy(watched, *static_cast<QShortcutEvent*>(event));
    if (!button)
        return false;
    // As Qt's own handling of the letter (the focus stays where it is), but the press comes
    // at once.
    button->click();
    event->accept();
    return true;
}

}  // namespace velm::gui
