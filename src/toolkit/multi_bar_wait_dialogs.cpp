/*
 * Lays out four wait and status windows as form tables and updates their texts and bars while a
 * job runs. A job sets the texts and each bar's maximum, then reports progress through the
 * DOPROGRESS calls. These and the SETTEXT calls finish by letting waiting events run, so the
 * window can repaint and a click on ABBRUCH can arrive in the middle of the job. They test
 * hasEnded() first and do nothing once the dialog has ended. Controls are addressed by name, so
 * the names in tables and code must agree.
 */
#include "toolkit/multi_bar_wait_dialogs.h"

namespace velm::toolkit {

namespace {

using gui::ControlKind;
namespace style = gui::style;
namespace dialog_style = gui::dialog_style;

// clang-format off
const gui::ControlSpec kWarte3Controls[] = {
    {.id = 100, .kind = ControlKind::ProgressBar, .name = "BAR1", .x = 28, .y = 62, .width = 211, .height = 11,
     .style = style::Sunken},
    {.id = 101, .kind = ControlKind::ProgressBar, .name = "BAR2", .x = 28, .y = 81, .width = 211, .height = 10,
     .style = style::Sunken},
    {.id = 102, .kind = ControlKind::FixedText, .name = "TEXT1", .caption = "Fixed Text", .x = 26, .y = 6,
     .width = 211, .height = 13},
    {.id = 103, .kind = ControlKind::FixedText, .name = "TEXT2", .caption = "Fixed Text", .x = 26, .y = 24,
     .width = 211, .height = 12},
    {.id = 104, .kind = ControlKind::ProgressBar, .name = "BAR3", .x = 28, .y = 99, .width = 211, .height = 11,
     .style = style::Sunken},
    {.id = 105, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "Abbruch", .x = 236, .y = 124,
     .width = 51, .height = 13},
    {.id = 106, .kind = ControlKind::FixedText, .name = "TEXT3", .x = 26, .y = 40, .width = 54, .height = 12},
};
// clang-format on

const gui::DialogSpec kWarte3Form{.name = "Warte3",
                                  .caption = "Bitte warten ...",
                                  .x = 6,
                                  .y = 22,
                                  .width = 296,
                                  .height = 144,
                                  .font = gui::kShellDlgFont,
                                  .controls = kWarte3Controls};

// clang-format off
const gui::ControlSpec kWarte2Controls[] = {
    {.id = 100, .kind = ControlKind::ProgressBar, .name = "BAR1", .x = 28, .y = 62, .width = 211, .height = 13},
    {.id = 101, .kind = ControlKind::ProgressBar, .name = "BAR2", .x = 27, .y = 81, .width = 211, .height = 12},
    {.id = 102, .kind = ControlKind::FixedText, .name = "TEXT1", .caption = "Fixed Text", .x = 26, .y = 6,
     .width = 211, .height = 13},
    {.id = 103, .kind = ControlKind::FixedText, .name = "TEXT2", .caption = "Fixed Text", .x = 26, .y = 24,
     .width = 211, .height = 12},
    {.id = 104, .kind = ControlKind::FixedText, .name = "TEXT3", .caption = "Fixed Text", .x = 26, .y = 42,
     .width = 211, .height = 12},
};
// clang-format on

const gui::DialogSpec kWarte2Form{.name = "Warte2",
                                  .caption = "Info",
                                  .x = 10,
                                  .y = 24,
                                  .width = 263,
                                  .height = 129,
                                  .font = gui::kShellDlgFont,
                                  .style = dialog_style::Centred,
                                  .controls = kWarte2Controls};

// clang-format off
const gui::ControlSpec kStatusWindowControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "UMSATZHYPERSOFT", .caption = "Gesamtumsatz um x Uhr",
     .x = 29, .y = 40, .width = 194, .height = 24},
    {.id = 101, .kind = ControlKind::FixedText, .name = "AKTION", .caption = "Aktion", .x = 25, .y = 14,
     .width = 218, .height = 12},
    {.id = 102, .kind = ControlKind::FixedText, .name = "SUMME2", .caption = "Kontollsumme", .x = 32, .y = 80,
     .width = 159, .height = 12},
    {.id = 103, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "Abbruch", .x = 189, .y = 106,
     .width = 53, .height = 12},
};
// clang-format on

const gui::DialogSpec kStatusWindowForm{.name = "StatusWindow",
                                        .caption = "Aktion",
                                        .x = 112,
                                        .y = 48,
                                        .width = 262,
                                        .height = 132,
                                        .font = gui::kSansSerifFont,
                                        .style = dialog_style::NoCloseBox,
                                        .controls = kStatusWindowControls};

// clang-format off
const gui::ControlSpec kDbMeldungControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "FIXEDTEXT", .caption = "Datenbanken werden aktualisiert",
     .x = 19, .y = 8, .width = 152, .height = 12, .style = style::Centred},
};
// clang-format on

const gui::DialogSpec kDbMeldungForm{.name = "DBMeldung",
                                     .caption = "Aktion:",
                                     .x = 79,
                                     .y = 36,
                                     .width = 193,
                                     .height = 27,
                                     .font = gui::kSansSerifFont,
                                     .style = dialog_style::Centred | dialog_style::NoCloseBox,
                                     .controls = kDbMeldungControls};

}  // namespace

// ---- WARTE3 ----

WARTE3::WARTE3(QWidget* owner)
    : StatusDialog(kWarte3Form, owner), bars_{ScaledProgress(control<QProgressBar>("BAR1")),
                                              ScaledProgress(control<QProgressBar>("BAR2")),
                                              ScaledProgress(control<QProgressBar>("BAR3"))}
{
    // Sets the same words as the form's caption, so a new title has to be changed in both places.
    setCaption("Bitte warten ...");
    // bars_ holds BAR1 to BAR3 at index 0 to 2; each gets a colour of its own, so that the three
    // can be told apart.
    setBarColour(bars_[0].bar(), QColor(255, 128, 0));
    setBarColour(bars_[1].bar(), QColor(255, 128, 128));
    setBarColour(bars_[2].bar(), QColor(255, 0, 255));
}

// The key is spelled like the button's name in kWarte3Controls; renaming one means renaming the
// other. The table is built on the first call and then reused.
const gui::MethodTable<WARTE3>& WARTE3::methods()
{
    static const gui::MethodTable<WARTE3> table{{"ABBRUCH", &WARTE3::ABBRUCH}};
    return table;
}

void WARTE3::ABBRUCH()
{
    // A click can arrive while the job is inside a progress call, and the job's code continues
    // after it; the job has to stop by itself.
    ENDDIALOG(1);
}

// Callers number the bars from 1, so number 3 means index 2; while the dialog is open, at() throws
// std::out_of_range for 0 or 4. No events run here, unlike in stepAndRun.
void WARTE3::setUp(int number, long long maximum)
{
    if (!hasEnded())
        bars_.at(number - 1).setUp(maximum);
}

// Moves the bar before events run, so a repaint shows the new position, and touches no control
// afterwards, because an event may have ended the dialog.
void WARTE3::stepAndRun(int number)
{
    if (hasEnded())
        return;
    bars_.at(number - 1).step();
    letEventsRun();
}

// Reports several units with one round of events: 50 units at once let events run once, where 50
// single steps do so 50 times.
void WARTE3::advanceAndRun(int number, int units)
{
    if (hasEnded())
        return;
    bars_.at(number - 1).advance(units);
    letEventsRun();
}

// The three SETPROGRESSBAR calls leave out the round of events, so several bars can be set up
// before the window gets to repaint.
void WARTE3::SETPROGRESSBAR1(long long maximum)
{
    setUp(1, maximum);
}
void WARTE3::SETPROGRESSBAR2(long long maximum)
{
    setUp(2, maximum);
}
void WARTE3::SETPROGRESSBAR3(long long maximum)
{
    setUp(3, maximum);
}

// Starts a stage: two lines and the maximum of bar 1 change together before events run, so that no
// half-updated window is painted. TEXT3 and bars 2 and 3 are left alone.
void WARTE3::SETTEXT(std::string_view text1, std::string_view text2, long long maximum)
{
    if (hasEnded())
        return;
    setLine("TEXT1", text1);
    setLine("TEXT2", text2);
    SETPROGRESSBAR1(maximum);
    letEventsRun();
}

void WARTE3::SETBAR2(long long maximum)
{
    if (hasEnded())
        return;
    SETPROGRESSBAR2(maximum);
    letEventsRun();
}

void WARTE3::SETBAR3(long long maximum)
{
    if (hasEnded())
        return;
    SETPROGRESSBAR3(maximum);
    letEventsRun();
}

// Without an argument the bar takes one step, with units it advances by that amount; the pairs for
// bars 2 and 3 work alike.
void WARTE3::DOPROGRESS1()
{
    stepAndRun(1);
}
void WARTE3::DOPROGRESS1(int units)
{
    advanceAndRun(1, units);
}
void WARTE3::DOPROGRESS2()
{
    stepAndRun(2);
}
void WARTE3::DOPROGRESS2(int units)
{
    advanceAndRun(2, units);
}
void WARTE3::DOPROGRESS3()
{
    stepAndRun(3);
}
void WARTE3::DOPROGRESS3(int units)
{
    advanceAndRun(3, units);
}

// Changes the lines in mid-stage: unlike SETTEXT it leaves the maximum of bar 1 alone.
void WARTE3::UPDATETEXT(std::string_view text1, std::string_view text2)
{
    if (hasEnded())
        return;
    setLine("TEXT1", text1);
    setLine("TEXT2", text2);
    letEventsRun();
}

// TEXT3 starts without a caption in the form and is 54 units wide, against 211 for the other two
// lines, so it suits a short text.
void WARTE3::SETTEXT3(std::string_view text3)
{
    if (hasEnded())
        return;
    setLine("TEXT3", text3);
    letEventsRun();
}

// ---- WARTE2 ----

WARTE2::WARTE2(QWidget* owner)
    : StatusDialog(kWarte2Form, owner), bars_{ScaledProgress(control<QProgressBar>("BAR1")),
                                              ScaledProgress(control<QProgressBar>("BAR2"))}
{
    setCaption("Info");
    // The bars appear with their set-up.
    for (ScaledProgress& bar : bars_)
        bar.bar()->hide();
}

void WARTE2::stepAndRun(int number)
{
    if (hasEnded())
        return;
    bars_.at(number - 1).step();
    letEventsRun();
}

void WARTE2::advanceAndRun(int number, int units)
{
    if (hasEnded())
        return;
    bars_.at(number - 1).advance(units);
    letEventsRun();
}

void WARTE2::DOPROGRESS1()
{
    stepAndRun(1);
}
void WARTE2::DOPROGRESS1(int units)
{
    advanceAndRun(1, units);
}
void WARTE2::DOPROGRESS2()
{
    stepAndRun(2);
}
void WARTE2::DOPROGRESS2(int units)
{
    advanceAndRun(2, units);
}

void WARTE2::SETPROGRESSBAR1(long long maximum)
{
    if (!hasEnded())
        bars_[0].setUp(maximum);
}

void WARTE2::SETPROGRESSBAR2(long long maximum)
{
    if (!hasEnded())
        bars_[1].setUp(maximum);
}

void WARTE2::SETTEXT(std::string_view text1, std::string_view text2, std::string_view text3,
                     long long maximum1, long long maximum2)
{
    if (hasEnded())
        return;
    // The texts and both bars change before the single round of events, so the user sees them
    // change together.
    UPDATEDATA(text1, text2, text3);
    SETPROGRESSBAR1(maximum1);
    SETPROGRESSBAR2(maximum2);
    letEventsRun();
}

// Writes the three lines and nothing more: the test of hasEnded() and the round of events are in
// SETTEXT.
void WARTE2::UPDATEDATA(std::string_view text1, std::string_view text2, std::string_view text3)
{
    setLine("TEXT1", text1);
    setLine("TEXT2", text2);
    setLine("TEXT3", text3);
}

// ---- STATUSWINDOW ----

STATUSWINDOW::STATUSWINDOW(QWidget* owner) : StatusDialog(kStatusWindowForm, owner)
{
    setCaption("Aktion");
}

const gui::MethodTable<STATUSWINDOW>& STATUSWINDOW::methods()
{
    static const gui::MethodTable<STATUSWINDOW> table{{"ABBRUCH", &STATUSWINDOW::ABBRUCH}};
    return table;
}

// The arguments do not follow the control list: action goes to AKTION, id 101, and total to the
// control with id 100. The captions in the form stand there until the first call.
void STATUSWINDOW::SETTEXT(std::string_view action, std::string_view total, std::string_view checkSum)
{
    if (hasEnded())
        return;
    setLine("AKTION", action);
    setLine("UMSATZHYPERSOFT", total);
    setLine("SUMME2", checkSum);
    letEventsRun();
}

void STATUSWINDOW::ABBRUCH()
{
    ENDDIALOG(1);
}

// ---- DBMELDUNG ----

DBMELDUNG::DBMELDUNG(QWidget* owner) : StatusDialog(kDbMeldungForm, owner)
{
    // The form has one fixed text and no button, so nothing here has to handle a click or report
    // progress.
    setCaption("Aktion:");
}

}  // namespace velm::toolkit
