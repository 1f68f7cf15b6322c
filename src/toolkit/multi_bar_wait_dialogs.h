#pragma once
// Further modeless wait dialogs for work with more than one level of progress: WARTE2 (three
// lines, two bars), WARTE3 (three lines, three coloured bars, a button "Abbruch"),
// STATUSWINDOW (action, total and check-sum lines with a button "Abbruch") and DBMELDUNG
// (the fixed notice "Datenbanken werden aktualisiert").
//
// Every bar is scaled like the bar of WARTE1 (ScaledProgress), with its own factor and
// running sum. Unlike WARTE1, the step operations of WARTE2 and WARTE3 let pending window
// events run after every step. The buttons "Abbruch" end their dialog with the result 1.
// Calls after the end do nothing.

#include <array>
#include <string_view>

#include "platform/gui/method_target.h"
#include "toolkit/scaled_progress.h"
#include "toolkit/status_dialog.h"

namespace velm::toolkit {

class WARTE3 : public StatusDialog {
    Q_OBJECT
public:
    explicit WARTE3(QWidget* owner = nullptr);

    // Ends the dialog with the result 1, as the same button of WARTE1 does.
    void ABBRUCH();
    void SETPROGRESSBAR1(long long maximum);
    void SETPROGRESSBAR2(long long maximum);
    void SETPROGRESSBAR3(long long maximum);
    // Lines 1 and 2, bar 1 set up for `maximum` steps, then an event run.
    void SETTEXT(std::string_view text1, std::string_view text2, long long maximum = 1);
    void SETBAR2(long long maximum = 1);
    void SETBAR3(long long maximum = 1);
    void DOPROGRESS1();
    void DOPROGRESS1(int units);
    void DOPROGRESS2();
    void DOPROGRESS2(int units);
    void DOPROGRESS3();
    void DOPROGRESS3(int units);
    void UPDATETEXT(std::string_view text1, std::string_view text2);
    void SETTEXT3(std::string_view text3);

    // Bar 1..3.
    const ScaledProgress& bar(int number) const { return bars_.at(number - 1); }

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<WARTE3>& methods();
    void setUp(int number, long long maximum);
    void stepAndRun(int number);
    void advanceAndRun(int number, int units);

    std::array<ScaledProgress, 3> bars_;
};

class WARTE2 : public StatusDialog {
    Q_OBJECT
public:
    explicit WARTE2(QWidget* owner = nullptr);

    void DOPROGRESS1();
    void DOPROGRESS1(int units);
    void DOPROGRESS2();
    void DOPROGRESS2(int units);
    void SETPROGRESSBAR1(long long maximum);
    void SETPROGRESSBAR2(long long maximum);
    // Three lines, both bars set up, then an event run.
    void SETTEXT(std::string_view text1 = {}, std::string_view text2 = {}, std::string_view text3 = {},
                 long long maximum1 = 1, long long maximum2 = 1);
    // Three lines; no event run, the bars stay.
    void UPDATEDATA(std::string_view text1 = {}, std::string_view text2 = {}, std::string_view text3 = {});

    const ScaledProgress& bar(int number) const { return bars_.at(number - 1); }

private:
    void stepAndRun(int number);
    void advanceAndRun(int number, int units);

    std::array<ScaledProgress, 2> bars_;
};

class STATUSWINDOW : public StatusDialog {
    Q_OBJECT
public:
    explicit STATUSWINDOW(QWidget* owner = nullptr);

    // Action, total and check-sum lines, then an event run.
    void SETTEXT(std::string_view action, std::string_view total, std::string_view checkSum = {});
    void ABBRUCH();

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<STATUSWINDOW>& methods();
};

class DBMELDUNG : public StatusDialog {
    Q_OBJECT
public:
    explicit DBMELDUNG(QWidget* owner = nullptr);
};

}  // namespace velm::toolkit
