#pragma once
// Leaving a dialog without storing as the user does, with the focus in a field: a click on
// its "Abbruch" button, the button's Alt+letter, the close box, or Escape twice (the first
// drops a date still being typed, the second ends the dialog).

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

#include "platform/gui/event_pump.h"
#include "platform/gui/keyboard.h"
#include "support/focus_waits.h"

#include <string_view>

namespace velm::test {

enum class Leaving { Click, Mnemonic, CloseBox, Escape };

inline constexpr Leaving kEveryLeaving[] = {Leaving::Click, Leaving::Mnemonic, Leaving::CloseBox,
                                            Leaving::Escape};

inline const char* leavingName(Leaving way)
{
    switch (way) {
    case Leaving::Click: return "click on the button";
    case Leaving::Mnemonic: return "Alt+letter of the button";
    case Leaving::CloseBox: return "close box";
    case Leaving::Escape: return "Escape";
    }
    return "";
}

// Shows the dialog as the user sees it and types the keys into the field.
inline void typeIntoShownField(QWidget& dialog, QWidget& field, std::string_view keys)
{
    dialog.show();
    dialog.activateWindow();
    gui::processPendingEvents();
    field.setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(focusComesInto(&field));
    typeIntoFocus(keys);
}

inline void leaveDialog(QWidget& dialog, QAbstractButton& cancel, Leaving way)
{
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
    switch (way) {
    case Leaving::Click: QTest::mouseClick(&cancel, Qt::LeftButton); break;
    case Leaving::Mnemonic: {
        const QKeyCombination mnemonic = QKeySequence::mnemonic(cancel.text())[0];
        QTest::keyClick(focus, mnemonic.key(), mnemonic.keyboardModifiers());
        // The button shows itself pressed for a moment before it acts.
        (void)QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, kWindowPatienceMs);  // checked by the caller
        break;
    }
    case Leaving::CloseBox: dialog.close(); break;
    case Leaving::Escape:
        QTest::keyClick(focus, Qt::Key_Escape);
        gui::processPendingEvents();
        if (dialog.isVisible() && QApplication::focusWidget())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    }
    gui::processPendingEvents();
}

}  // namespace velm::test
