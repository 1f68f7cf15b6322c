#pragma once
// Alt with a key that no control of the window uses types nothing, in every window of every
// program, as on Windows, where such a key only beeps: a key whose letter a caption marks, or
// that a menu or a command takes, reaches its control as before (Qt's shortcuts take it
// before any control sees it), and whatever Alt key is left over is dropped here with the
// simple beep instead of going into the focused edit, date, time, amount or grade field, a
// search prompt or a list's search. The characters a keyboard types with AltGr go in as
// typed: on Linux AltGr is no Alt, on Windows it comes as Ctrl+Alt. An open menu or list
// (a pop-up) keeps its own letters, with or without Alt.

#include <QObject>

class QKeyEvent;

namespace velm::gui {

// A key press that Alt turns into a command key rather than a character: Alt held (without
// Ctrl, which makes it AltGr) with a key that types a printable character.
bool isAltCharacterKey(const QKeyEvent& key);

class UnusedAltKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velm::gui
