#pragma once
// The frame of a window's default button shows where Enter acts, as on Windows: while the
// keyboard is on another push button, the default button does not wear it (the button with
// the keyboard shows its focus frame, and Enter presses that one); once the keyboard is back
// in a field, the default button has its frame again. Without this the default button kept
// its frame beside the button that has the focus, and a user could not tell which of the two
// Enter presses ("Speichern" framed while the cursor stands on "Abbruch"). Qt moves the frame
// so only for its "auto default" buttons, which the program's forms do not use (see
// form_builder.cpp).

#include <QObject>

namespace velm::gui {

// Set on a push button that its form makes the window's default button.
inline constexpr const char* kFormDefaultProperty = "velmFormDefault";

class DefaultButtonLook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velm::gui
