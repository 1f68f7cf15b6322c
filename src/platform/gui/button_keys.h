#pragma once
// Enter presses the button that has the focus, in every window, as on Windows. Qt's push
// button does so by itself only inside a dialog and only while it is an "auto default" one;
// a button on a child window of the main window, one a dialog keeps from becoming its
// default, and every tool bar button (the report preview's "Exportieren") leave Enter to the
// window around them. Such an Enter presses the button it was typed on and goes no further,
// so that it never also reaches a default button of the window. Enter in any other control
// keeps its own meaning (an edit moves on to the next field), and a button that handles
// Enter itself keeps its own handling.
// In an entry form (dialog_style::EntryForm) Enter on a date or time field, a list box, a
// check box or an option button goes where Tab goes, as it does from the form's edits.

#include <QObject>
#include <QPointer>

class QAbstractButton;

namespace velm::gui {

class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The Enter being delivered to a button, while the window system hands it on to the
    // windows around the button; forgotten with the next event of any other kind.
    QPointer<QAbstractButton> enterButton_;
    const QEvent* enterEvent_ = nullptr;
};

}  // namespace velm::gui
