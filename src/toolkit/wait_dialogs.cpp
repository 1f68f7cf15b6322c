/*
 * Describes two status dialogs as constant tables of controls and drives them through methods that
 * reach the controls by name. A caller sets the texts first, which in the dialog with the bar also
 * sets up the bar, and then moves it step by step. The text setters let events run, so the cancel
 * button can end the dialog in the middle of the caller's work; the progress methods therefore ask
 * hasEnded() on entry.
 */
#include "toolkit/wait_dialogs.h"

#include <QPushButton>

namespace velm::toolkit {

namespace {

using gui::ControlKind;
namespace style = gui::style;
namespace dialog_style = gui::dialog_style;

// clang-format off
const gui::ControlSpec kWarte1Controls[] = {
    {.id = 100, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bruch", .x = 188, .y = 40,
     .width = 62, .height = 12, .style = style::HyperLabelTip, .description = "Funktion abbrechen"},
    {.id = 101, .kind = ControlKind::FixedText, .name = "STEXT", .caption = "Systemstart", .x = 10, .y = 22,
     .width = 229, .height = 12},
    {.id = 102, .kind = ControlKind::FixedText, .name = "TT",
     .caption = "Bitte w\xe4hlen Sie Abruch um das System nicht zu starten.", .x = 10, .y = 35, .width = 154,
     .height = 22},
    {.id = 103, .kind = ControlKind::ProgressBar, .name = "PROGRESSBAR1", .x = 12, .y = 4, .width = 235,
     .height = 7, .background = gui::Rgb{255, 255, 255}},
};
// clang-format on

constexpr std::string_view kWarte1Caption =
    "Datenbank\xfc"
    "berpr\xfc"
    "fung";

// The names in kWarte1Controls are the strings that setLine() and control() are called with below,
// so a renamed entry still compiles but no longer matches.
const gui::DialogSpec kWarte1Form{.name = "Warte1",
                                  .caption = kWarte1Caption,
                                  .width = 263,
                                  .height = 63,
                                  .font = gui::kShellDlgFont,
                                  .style = dialog_style::Centred | dialog_style::NoCloseBox,
                                  .controls = kWarte1Controls};

// clang-format off
const gui::ControlSpec kWarteControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "TEXT1", .caption = "Fixed Text", .x = 12, .y = 14,
     .width = 227, .height = 28, .font = {"MS Sans Serif", 10, true, false}, .style = style::Centred},
};
// clang-format on

const gui::DialogSpec kWarteForm{.name = "Warte",
                                 .caption = "Information",
                                 .x = 106,
                                 .y = 70,
                                 .width = 263,
                                 .height = 50,
                                 .font = gui::kShellDlgFont,
                                 .controls = kWarteControls};

}  // namespace

// The base class is constructed before progress_, so the form has been handed over by the time
// PROGRESSBAR1 is looked up.
WARTE1::WARTE1(QWidget* owner)
    : StatusDialog(kWarte1Form, owner), progress_(control<QProgressBar>("PROGRESSBAR1"))
{
    setBarColour(progress_.bar(), QColor(0, 128, 128));
    setCaption(kWarte1Caption);
    // The bar appears with the first set-up.
    progress_.bar()->hide();
}

const gui::MethodTable<WARTE1>& WARTE1::methods()
{
    // The key is the name of the push button in kWarte1Controls. The table is built at the first
    // call and shared by all dialogs of the class.
    static const gui::MethodTable<WARTE1> table{{"ABBRUCH", &WARTE1::ABBRUCH}};
    return table;
}

void WARTE1::ABBRUCH()
{
    ENDDIALOG(1);
}

void WARTE1::SETTEXT(std::string_view text1, std::string_view text2, long long maximum)
{
    if (hasEnded())
        return;
    setLine("STEXT", text1);
    setLine("TT", text2);
    // The bar is set up before events run, so whatever is handled in letEventsRun() meets the new
    // lines and the new scale together.
    SETPROGRESSBAR(maximum);
    letEventsRun();
}

void WARTE1::SETPROGRESSBAR(long long maximum)
{
    if (!hasEnded())
        progress_.setUp(maximum);
}

void WARTE1::DOPROGRESS()
{
    if (!hasEnded())
        progress_.step();
}

void WARTE1::DOPROGRESS(int units)
{
    if (!hasEnded())
        progress_.advance(units);
}

void WARTE1::HIDEABBRUCH()
{
    setControlVisible("ABBRUCH", false);
}

void WARTE1::DISABLEABBRUCH()
{
    if (!hasEnded())
        control("ABBRUCH")->setEnabled(false);
}

void WARTE1::ENABLEABBRUCH()
{
    if (!hasEnded())
        control("ABBRUCH")->setEnabled(true);
}

void WARTE1::UPDATETEXT(std::string_view text1, std::string_view text2)
{
    if (hasEnded())
        return;
    // SETPROGRESSBAR is not called here, so the text can change in the middle of a run without
    // starting the bar again.
    setLine("STEXT", text1);
    setLine("TT", text2);
    letEventsRun();
}

WARTE::WARTE(QWidget* owner) : StatusDialog(kWarteForm, owner)
{
    setCaption("Information");
}

void WARTE::SETTEXT(std::string_view text, std::string_view)
{
    if (hasEnded())
        return;
    setLine("TEXT1", text);
    letEventsRun();
}

}  // namespace velm::toolkit
