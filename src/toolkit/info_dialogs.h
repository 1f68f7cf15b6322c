#pragma once
// Information dialogs.
//
// INFODIALOG is the status dialog of long operations: two label/value lines and a cancel
// button "Abbruch", hidden until SHOWBUTTON. The button ends the dialog with the result 1;
// LCLOSE turns true once the dialog has ended through ENDDIALOG (the button ends it so too).
// A close request (Alt+F4, the window manager) is refused until then, so that only the
// button or the caller ends it. Calls after the end do nothing.
//
// INFODLG2 is a borderless modeless notice with two centred bold lines; INFO2 a modal box
// showing a longer text in a disabled multi-line edit with a button "Ok".

#include <array>
#include <string>
#include <string_view>

#include "data/lock_retry.h"
#include "platform/gui/method_target.h"
#include "platform/gui/resource_dialog.h"
#include "toolkit/status_dialog.h"

namespace velm::toolkit {

class INFODIALOG : public StatusDialog {
    Q_OBJECT
public:
    explicit INFODIALOG(QWidget* owner = nullptr);

    // Blanks both values and lets events run, then sets them and lets events run again. A
    // value that names a row of a table (a participant, an event) is given in `held` with the
    // table's code page and shows the letters the table holds.
    void UPDATEDATA(std::string_view value1, std::string_view value2, const rt::HeldTexts& held = {});
    // Sets the four texts in order and lets events run once; `held` as above.
    void SETDATA(std::string_view label1, std::string_view value1, std::string_view label2,
                 std::string_view value2, const rt::HeldTexts& held = {});
    void SHOWBUTTON();
    void ABBRUCH();
    // The dialog while a lock another station holds is waited for: its lines say which table
    // it waits for and that another station has locked it, it stays painted and the windows
    // answer between the tries, and the lines it showed before come back when the wait is
    // over. A dialog that has ended (or is gone) is left alone.
    data::LockWait lockWait();
    // Shows the dialog as the wait for a lock another station holds on `table`; with
    // `eventsRun` false only the windows are drawn, and no key or click is taken meanwhile.
    void showLockWait(std::string_view table, bool eventsRun);
    void HIDEBUTTON();
    // Sets LCLOSE, then ends the dialog.
    void ENDDIALOG(int result = 0) override;

    bool LCLOSE = false;

    VELM_METHODS_FROM_TABLE()

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static const gui::MethodTable<INFODIALOG>& methods();
    void showLine(std::size_t line, std::string_view text, const rt::HeldTexts& held);

    // The four lines as last set, each with the table texts it quotes: a wait for a lock
    // shows them again when it is over.
    std::array<std::string, 4> lines_;
    std::array<rt::HeldTexts, 4> held_;
};

// For a save that waits for a lock another station holds where no progress dialog stands:
// once the wait shows itself, a small dialog over `owner` says what is waited for ("Warte
// auf" the table, "gesperrt von anderem Arbeitsplatz") and the mouse pointer is the
// hourglass; it stays painted between the tries and keeps the other windows from input
// meanwhile, so that no second command starts, and it is gone when the wait is over, before
// any refusal box. A wait inside a table's write (its header or index) takes no key or click
// at all until the write has gone on; the keys typed meanwhile come after it, and the
// dialog does not take the keyboard.
data::LockWait lockWaitDialog(QWidget* owner, rt::LockWaitPlace place = rt::LockWaitPlace::BetweenWrites);

// Makes every wait for a lock of the program show lockWaitDialog over the window that has
// the keyboard, unless the wait shows a progress dialog of its own.
void installLockWaitDialogs();

class INFODLG2 : public StatusDialog {
    Q_OBJECT
public:
    explicit INFODLG2(QWidget* owner = nullptr);

    // Sets both lines and lets events run once.
    void SETDATA(std::string_view text1, std::string_view text2);
};

class INFO2 : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit INFO2(QWidget* owner = nullptr);

    // Ends the dialog without a result value.
    void OK();
    // Sets the text (call before showing) and lets events run once.
    void SETTEXT(std::string_view text);

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<INFO2>& methods();
};

}  // namespace velm::toolkit
