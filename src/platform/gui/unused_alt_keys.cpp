#include "platform/gui/unused_alt_keys.h"

#include "platform/gui/date_field.h"
#include "platform/gui/sound.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

namespace velm::gui {

namespace {

// A control that reads Alt keys as its own letters: an open menu or list (a pop-up window),
// and the menu bar.
bool readsAltLetters(const QWidget& widget)
{
    return widget.window()->windowType() == Qt::Popup || qobject_cast<const QMenuBar*>(&widget);
}

// A date field that took the key already to refuse its pending entry: the key press that
// follows is its own to drop, after its message.
bool keyRefusedBefore(const QWidget& widget, const QKeyEvent& key)
{
    const auto* date = qobject_cast<const DateField*>(&widget);
    return date && date->awaitsRefusedKey(key);
}

}  // namespace

bool isAltCharacterKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().unicode() >= 0x20 && text.front().unicode() != 0x7F;
}

bool UnusedAltKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    const auto& widget = *static_cast<QWidget*>(watched);
    if (!isAltCharacterKey(key) || readsAltLetters(widget) || keyRefusedBefore(widget, key))
        return false;
    // No shortcut took the key, or it would not come as a key press: no control uses it.
    messageBeep(kSimpleBeep);
    event->accept();
    return true;
}

}  // namespace velm::gui
