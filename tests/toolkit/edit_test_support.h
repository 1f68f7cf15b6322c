#pragma once
// Shared helpers of the edit tests: an owner window that records the operations its edits
// call, focus helpers and a beep counter.

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/text.h"
#include "toolkit/edit_owner.h"
#include "toolkit/sle.h"
#include "support/focus_waits.h"

namespace velm::test {

// An owner that provides the operations it is given and records each call together with
// the control that had the focus while the call ran.
class RecordingOwner : public QDialog, public toolkit::EditOwner {
public:
    struct Call {
        toolkit::EditOperation operation;
        toolkit::KeySchemeEdit* edit;
        QWidget* focusDuringCall;
        std::string textDuringCall;
    };

    explicit RecordingOwner(std::set<toolkit::EditOperation> provided = {}) : provided_(std::move(provided))
    {}

    bool providesEditOperation(toolkit::EditOperation operation) const override
    {
        return provided_.count(operation) > 0;
    }
    void callEditOperation(toolkit::EditOperation operation, toolkit::KeySchemeEdit& edit) override
    {
        calls.push_back({operation, &edit, QApplication::focusWidget(), edit.TEXTVALUE()});
    }

    // Shows the window and puts the focus into the given control.
    void showWithFocusOn(QWidget* control)
    {
        show();
        activateWindow();
        control->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(test::focusComesInto(control));
    }

    std::vector<Call> calls;

private:
    std::set<toolkit::EditOperation> provided_;
};

// Presses a key on the focused control, then lets the posted focus moves run.
inline void pressAndSettle(QWidget* target, int key, const QString& text = {})
{
    pressKey(target, key, Qt::NoModifier, text);
    gui::processPendingEvents();
}

// Types characters one by one as the keyboard would.
inline void typeText(QWidget* target, const std::string& ansi)
{
    for (char c : ansi) {
        const QString text = gui::toQt(std::string(1, c));
        const int key = c == ' '
                            ? Qt::Key_Space
                            : (c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : text.at(0).toUpper().unicode());
        pressKey(target, key, Qt::NoModifier, text);
    }
    gui::processPendingEvents();
}

// Counts the warning sounds instead of playing them.
class BeepCounter {
public:
    BeepCounter() : previous_(toolkit::setBeepHook([this](unsigned type) { sounds.push_back(type); })) {}
    ~BeepCounter() { toolkit::setBeepHook(std::move(previous_)); }
    std::vector<unsigned> sounds;

private:
    toolkit::BeepHook previous_;
};

}  // namespace velm::test
