/*
 * Hands each sound type to one shared hook; while that is empty, Qt's beep sounds the same for
 * every type.
 */
#include "platform/gui/sound.h"

#include <QApplication>
#include <utility>

namespace velm::gui {

namespace {

BeepHook& beepHook()
{
    static BeepHook hook;
    return hook;
}

}  // namespace

void messageBeep(unsigned soundType)
{
    if (beepHook())
        beepHook()(soundType);
    else
        QApplication::beep();
}

BeepHook setBeepHook(BeepHook hook)
{
    // Taken out before the next line overwrites it.
    BeepHook previous = std::move(beepHook());
    beepHook() = std::move(hook);
    return previous;
}

}  // namespace velm::gui
