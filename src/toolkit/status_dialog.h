#pragma once
// Base of the modeless status dialogs that long operations show while they work on the GUI
// thread (wait, progress and information dialogs).
//
// The caller keeps the dialog object for the whole run and may call it after the dialog has
// ended (through its cancel button or ENDDIALOG): from then on every operation does nothing.
// Escape does not end a status dialog: it would hide the progress without the result that
// the caller looks for, while the work goes on. A close request follows the platform's
// default (the dialog ends with 0) unless a dialog says otherwise.

#include <string_view>

#include "platform/gui/resource_dialog.h"

namespace velm::toolkit {

class StatusDialog : public gui::ResourceDialog {
    Q_OBJECT
public:
    StatusDialog(const gui::DialogSpec& spec, QWidget* owner);

    // True once the dialog has ended, however it ended.
    bool hasEnded() const { return ended_; }

    // Shows the dialog without blocking; nothing after the end.
    void SHOW();
    // Ends the dialog with the result; nothing after the end.
    virtual void ENDDIALOG(int result = 0);

protected:
    // Lets the pending window events run (the run time's "exec while events"). Returns
    // false when the dialog has ended or was destroyed meanwhile; then the caller must not
    // touch the dialog any more.
    bool letEventsRun();

    // Sets a control's program text unless the dialog has ended; the texts `held` quotes from
    // tables show the letters their tables hold.
    void setLine(std::string_view control, std::string_view text, const rt::HeldTexts& held = {});
    void setControlVisible(std::string_view control, bool visible);

    void dialogClosing() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ended_ = false;
};

}  // namespace velm::toolkit
