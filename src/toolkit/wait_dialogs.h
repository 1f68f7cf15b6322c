#pragma once
// The wait dialogs of long operations: WARTE1 with two text lines, a progress bar and a
// cancel button "A&bruch" (the dialog ends with the result 1 when it is pressed), and WARTE,
// a one-line notice captioned "Information".
//
// Both are modeless. The caller sets the texts, shows the dialog, steps it once per unit of
// work and ends it; the texts' setters let pending window events run, DOPROGRESS does not,
// so a caller that wants the button heard between steps lets events run itself. Every call
// after the end does nothing (see StatusDialog).

#include <string_view>

#include "platform/gui/method_target.h"
#include "toolkit/scaled_progress.h"
#include "toolkit/status_dialog.h"

namespace velm::toolkit {

class WARTE1 : public StatusDialog {
    Q_OBJECT
public:
    explicit WARTE1(QWidget* owner = nullptr);

    void ABBRUCH();
    // Sets both lines (an empty text empties a line), sets the bar up for `maximum` steps
    // and lets pending events run.
    void SETTEXT(std::string_view text1, std::string_view text2, long long maximum = 1);
    void SETPROGRESSBAR(long long maximum);
    // One scaled step.
    void DOPROGRESS();
    // Moves the bar on by that many units at once.
    void DOPROGRESS(int units);
    void HIDEABBRUCH();
    void DISABLEABBRUCH();
    void ENABLEABBRUCH();
    // Sets both lines and lets pending events run; the bar stays.
    void UPDATETEXT(std::string_view text1, std::string_view text2);

    double NFAKTOR() const { return progress_.NFAKTOR(); }
    double NSU() const { return progress_.NSU(); }
    QProgressBar* progressBar() const { return progress_.bar(); }

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<WARTE1>& methods();
    ScaledProgress progress_;
};

class WARTE : public StatusDialog {
    Q_OBJECT
public:
    explicit WARTE(QWidget* owner = nullptr);

    // Shows the text and lets pending events run. A second text is accepted and not shown.
    void SETTEXT(std::string_view text, std::string_view unused = {});
};

}  // namespace velm::toolkit
