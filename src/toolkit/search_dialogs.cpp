/*
 * Runs the three dialogs of the free-text search from fixed control templates. The progress dialog
 * counts the steps of a caller's loop and, at spaced update points, refreshes its message, bar and
 * time estimate and lets window events run. Cancelling there closes nothing by way of the button
 * or Escape: it sets a flag that the caller gets back from NEXTSTEP and must act on. The order is
 * SETUP and SHOW, then NEXTSTEP per step, then ENDDIALOG. The input dialog turns the typed words
 * into a search text and tells by its result whether there is one; the help dialog only shows a
 * fixed text.
 */
#include "toolkit/search_dialogs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <chrono>
#include <cmath>

#include "platform/gui/event_pump.h"
#include "platform/gui/form_builder.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"

namespace velm::toolkit {

namespace {

using gui::ControlKind;
using gui::ControlSpec;
namespace style = gui::style;

constexpr gui::FontSpec kSansSerifBold{"MS Sans Serif", 8, true, false};
constexpr gui::Rgb kSearchDialogsBlue{0, 0, 255};

// clang-format off
const ControlSpec kFeedbackControls[] = {
    {.id = 100, .kind = ControlKind::ProgressBar, .name = "PROGRESSBAR", .x = 4, .y = 24, .width = 255, .height = 12},
    {.id = 101, .kind = ControlKind::FixedText, .name = "INFO", .caption = "Fixed Text", .x = 3, .y = 3,
     .width = 255, .height = 17, .style = style::Centred},
    {.id = 102, .kind = ControlKind::DefaultButton, .name = "PSHCANCEL", .caption = "&Abbruch", .x = 96,
     .y = 40, .width = 53, .height = 12},
    {.id = 103, .kind = ControlKind::FixedText, .name = "INFO1", .x = 4, .y = 43, .width = 90, .height = 11},
    {.id = 104, .kind = ControlKind::FixedText, .name = "INFO2", .x = 152, .y = 43, .width = 107, .height = 11,
     .style = style::RightAligned},
};
// clang-format on

const gui::DialogSpec kFeedbackDialog{.name = "FEEDBACK_DLGPLOX",
                                      .caption = "Bitte warten.........",
                                      .width = 263,
                                      .height = 57,
                                      .font = gui::kSansSerifFont,
                                      .style = gui::dialog_style::Centred,
                                      .controls = kFeedbackControls};

// clang-format off
const ControlSpec kWildSeekControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "TXT_SUCHEN",
     .caption = "Achtung beim Suchen !!!  Dezimalzeichen ist der Punkt  z.B. 123.12)", .x = 17, .y = 84,
     .width = 269, .height = 13, .font = kSansSerifBold},
    {.id = 101, .kind = ControlKind::Edit, .name = "SLE_SUCHEN", .x = 17, .y = 97, .width = 269, .height = 16},
    {.id = 102, .kind = ControlKind::DefaultButton, .name = "BUT_SUCHEN", .caption = "&OK", .x = 63, .y = 120,
     .width = 53, .height = 12},
    {.id = 103, .kind = ControlKind::PushButton, .name = "BUT_ABBRUCH", .caption = "&Cancel", .x = 122,
     .y = 120, .width = 54, .height = 12},
    {.id = 104, .kind = ControlKind::FixedText, .name = "FIXEDTEXT1",
     .caption = "Geben Sie Ihren Suchbegriff ein. Die Gro\xDF- oder Kleinschreibung ist unerheblich.", .x = 4,
     .y = 8, .width = 298, .height = 12, .font = gui::kSansSerifFont, .style = style::Centred, .textColour = kSearchDialogsBlue},
    {.id = 105, .kind = ControlKind::FixedText, .name = "FIXEDTEXT4",
     .caption = "Begriff1&&Begriff2 bedeutet Begriff 1 UND Begriff2 soll gefunden werden.", .x = 4, .y = 40,
     .width = 298, .height = 12, .font = gui::kSansSerifFont, .style = style::Centred, .textColour = kSearchDialogsBlue},
    {.id = 106, .kind = ControlKind::GroupBox, .name = "GROUPBOX1", .x = 9, .y = 69, .width = 284, .height = 68},
    {.id = 107, .kind = ControlKind::FixedText, .name = "FIXEDTEXT2",
     .caption = "Begriff1|Begriff2  bedeutet Begriff1 ODER Begriff2 soll gefunden werden.", .x = 4, .y = 24,
     .width = 298, .height = 12, .font = gui::kSansSerifFont, .style = style::Centred, .textColour = kSearchDialogsBlue},
    {.id = 108, .kind = ControlKind::FixedText, .name = "FIXEDTEXT5",
     .caption = "Sie k\xF6nnen mehr als 2 Begriffe kombinieren.", .x = 4, .y = 56, .width = 298, .height = 12,
     .font = gui::kSansSerifFont, .style = style::Centred, .textColour = kSearchDialogsBlue},
    {.id = 109, .kind = ControlKind::PushButton, .name = "HILFE", .caption = "&Hilfe", .x = 231, .y = 120,
     .width = 53, .height = 12},
};
// clang-format on

const gui::DialogSpec kWildSeekDialog{.name = "WILDSEEK_DLGPLOX",
                                      .caption = "Beliebige Suche",
                                      .width = 307,
                                      .height = 142,
                                      .font = gui::kSansSerifFont,
                                      .style = gui::dialog_style::Centred,
                                      .controls = kWildSeekControls};

// clang-format off
const ControlSpec kHelpControls[] = {
    {.id = 100, .kind = ControlKind::MultiLineEdit, .name = "HILFE", .x = 9, .y = 8, .width = 245, .height = 118,
     .style = style::VerticalScroll},
    {.id = 101, .kind = ControlKind::PushButton, .name = "ENDE", .caption = "B&eenden", .x = 110, .y = 136,
     .width = 54, .height = 12},
};
// clang-format on

const gui::DialogSpec kHelpDialog{.name = "HILFEWS",
                                  .caption = "Hilfe zur Suche",
                                  .width = 263,
                                  .height = 156,
                                  .font = gui::kSansSerifFont,
                                  .style = gui::dialog_style::Centred,
                                  .controls = kHelpControls};

// The umlauts are single-byte escapes. The literal is split after \xFC because a hex escape takes
// in every hex digit that follows: written in one piece, the "be" of "ber" would become part of
// the escape.
constexpr std::string_view kHelpText =
    "F\xFCr die Suche nach Begriff 1 oder Begriff 2 verwenden Sie das Zeichen '|' f\xFCr eine Pipe. "
    "Sie erreichen dieses \xFC"
    "ber 'Alt Gr'+ '<'.\r\n"
    "Sie k\xF6nnen auch erweitern indem Sie noch mehr Begriffe kombinieren.";

// A steady clock never jumps when the system time is changed, so differences between two readings
// stay usable. Its zero point has no meaning by itself.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Holds the one clock shared by all progress dialogs. The reference lets setClock replace it, and
// the static inside the function is ready at the first call, whatever the start-up order.
FEEDBACK_DLG::SecondsClock& clockFunction()
{
    static FEEDBACK_DLG::SecondsClock clock = &steadySeconds;
    return clock;
}

}  // namespace

const gui::DialogSpec& feedbackDialogSpec()
{
    return kFeedbackDialog;
}
const gui::DialogSpec& wildSeekDialogSpec()
{
    return kWildSeekDialog;
}
const gui::DialogSpec& searchHelpDialogSpec()
{
    return kHelpDialog;
}

// Rounds to whole seconds before formatting, so 89.6 is shown as the time for 90 seconds.
std::string remainingTimeText(double seconds)
{
    return "verbleibend " + rt::SEKUNDENZUZEIT(std::round(seconds)) + "  ";
}

// Trimming comes first, otherwise blanks at the ends would turn into "&" as well. Only blanks are
// replaced; a typed "&" or "|" stays, so "Meier Hans|Otto" gives "Meier&Hans|Otto".
std::string searchTextOfInput(std::string_view input)
{
    std::string text = rt::AllTrim(input);
    for (char& c : text)
        if (c == ' ')
            c = '&';
    return text;
}

FEEDBACK_DLGPLOX::FEEDBACK_DLGPLOX(QWidget* owner)
    : gui::ResourceDialog(kFeedbackDialog, owner, gui::DialogMode::Modeless)
{
    // The bar counts in percent, whatever the number of steps; NEXTSTEP does the conversion.
    if (auto* bar = control<QProgressBar>("PROGRESSBAR"))
        bar->setRange(1, 100);
}

// The message goes to the line above the bar, while the text becomes the window caption, not the
// INFO line. Cancelling starts out forbidden and the button hidden until the caller allows it with
// ENABLECANCEL.
FEEDBACK_DLG::FEEDBACK_DLG(QWidget* owner, std::optional<std::string_view> message,
                           std::optional<std::string_view> text)
    : FEEDBACK_DLGPLOX(owner)
{
    if (message)
        MESSAGE(*message);
    if (text)
        setCaption(*text);
    ENABLECANCEL(false);
}

// A null clock brings back the steady clock. Change it before SHOW: the start time is read there,
// and a reading from another clock cannot be compared with it.
void FEEDBACK_DLG::setClock(SecondsClock clock)
{
    clockFunction() = clock ? clock : &steadySeconds;
}

void FEEDBACK_DLG::SETUP(long total, std::optional<std::string_view> message)
{
    NSTEPSTOTAL = total;
    // Spreads the update points over about a hundred places: a total of 250 gives a width of 2,
    // and totals below 200 give 1, an update at each step. SETUP overwrites a width set earlier,
    // so STEPS has to be called after it.
    NSTEPWIDTH = std::max(1L, total / 100);
    NSTEPSDONE = 0;
    if (message)
        MESSAGE(*message);
}

void FEEDBACK_DLG::STEPS(double width)
{
    // Cuts off the fraction and never goes below 1, because NEXTSTEP divides by the width: 2.9
    // becomes 2 and 0.5 becomes 1.
    NSTEPWIDTH = std::max(1L, static_cast<long>(width));
}

// Sets the permission and the button's visibility together, as the close box and Escape obey the
// same flag. The former setting is returned so that a caller can restore it.
bool FEEDBACK_DLG::ENABLECANCEL(bool allow)
{
    const bool previous = LCANCELENABLED;
    LCANCELENABLED = allow;
    if (QWidget* button = control("PSHCANCEL"))
        button->setVisible(allow);
    return previous;
}

bool FEEDBACK_DLG::ENABLESHOWREMAINIG(bool show)
{
    const bool previous = LSHOWREMAINING;
    LSHOWREMAINING = show;
    return previous;
}

std::string FEEDBACK_DLG::MESSAGE() const
{
    return controlText("INFO");
}
void FEEDBACK_DLG::MESSAGE(std::string_view text)
{
    // A label shows a doubled "&" as one, as the search's message relies on.
    if (auto* label = control<QLabel>("INFO"))
        label->setText(gui::withoutMnemonic(gui::toQt(text)));
}
std::string FEEDBACK_DLG::INFO() const
{
    return controlText("INFO1");
}
void FEEDBACK_DLG::INFO(std::string_view text)
{
    setControlText("INFO1", text);
}
std::string FEEDBACK_DLG::remainingText() const
{
    return controlText("INFO2");
}

int FEEDBACK_DLG::barValue() const
{
    auto* bar = control<QProgressBar>("PROGRESSBAR");
    return bar ? bar->value() : 0;
}

// The start time for the estimate is taken here, so NEXTSTEP needs a SHOW before its remaining
// time means anything. Running the pending events lets the window appear before the caller's loop
// keeps the thread busy.
void FEEDBACK_DLG::SHOW()
{
    showModeless();
    NSTARTSECONDS = clockFunction()();
    gui::processPendingEvents();
}

bool FEEDBACK_DLG::NEXTSTEP(std::optional<std::string_view> message)
{
    ++NSTEPSDONE;
    // Before SETUP both numbers are 0 and a step is merely counted, which also keeps the divisions
    // below from dividing by zero. A message passed at a step between two update points is
    // dropped.
    if (NSTEPWIDTH > 0 && NSTEPSTOTAL > 0 && NSTEPSDONE % NSTEPWIDTH == 0) {
        if (message)
            MESSAGE(*message);
        NPERCENT = NSTEPSDONE * 100 / NSTEPSTOTAL;
        // With a total of 250 the first update point, step 2, gives 200 / 250 = 0 percent and
        // leaves the bar alone; step 4 gives 1 and moves it.
        if (NPERCENT != NLASTPERCENT) {
            // More steps than announced push the percentage above 100; the bar stops at 100.
            if (auto* bar = control<QProgressBar>("PROGRESSBAR"))
                bar->setValue(static_cast<int>(std::min(NPERCENT, 100L)));
            NLASTPERCENT = NPERCENT;
            if (LSHOWREMAINING) {
                const double elapsed = clockFunction()() - NSTARTSECONDS;
                // Assumes that the rest runs at the average speed so far: 10 seconds for 25 of 100
                // steps make 0.4 seconds a step, so 30 seconds for the other 75.
                const double remaining = elapsed / NSTEPSDONE * (NSTEPSTOTAL - NSTEPSDONE);
                setControlText("INFO2", remainingTimeText(remaining));
            }
        }
        // Runs at each update point, even with the percentage unchanged, so a click on cancel is
        // not held up. Handlers of other windows can therefore run in the middle of the caller's
        // loop.
        gui::processPendingEvents();
    }
    // Read after the events have run, so a cancel handled just above is reported by this same
    // call. The flag stays set for later calls.
    return LCANCELLED;
}

void FEEDBACK_DLG::ENDDIALOG(int result)
{
    // closeEvent turns a close away while cancelling is forbidden, so the permission is given
    // before the dialog is ended. A dialog that is not visible only has its result stored.
    LCANCELENABLED = true;
    if (isVisible())
        endDialog(result);
    else
        setDialogResult(result);
}

// Answers true only for the name it has carried out; hasMethod has to list the same names.
bool FEEDBACK_DLG::callMethod(std::string_view name)
{
    if (gui::sameSymbol(name, "PSHCANCEL")) {
        PSHCANCEL();
        return true;
    }
    return false;
}

bool FEEDBACK_DLG::hasMethod(std::string_view name) const
{
    return gui::sameSymbol(name, "PSHCANCEL");
}

void FEEDBACK_DLG::closeEvent(QCloseEvent* event)
{
    if (!LCANCELENABLED) {
        event->ignore();  // the close box does nothing while cancelling is not allowed
        return;
    }
    // An allowed close counts as a cancel, so the caller's loop learns of it at its next NEXTSTEP.
    LCANCELLED = true;
    FEEDBACK_DLGPLOX::closeEvent(event);
}

void FEEDBACK_DLG::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is the cancel command: it cancels where cancelling is allowed and never
        // closes the dialog by itself.
        if (LCANCELENABLED)
            PSHCANCEL();
        return;
    }
    FEEDBACK_DLGPLOX::keyPressEvent(event);
}

// Only records the cancel and leaves the window open; the caller ends it with ENDDIALOG after
// leaving its loop.
void FEEDBACK_DLG::reject()
{
    if (LCANCELENABLED)
        PSHCANCEL();
}

WILDSEEK_DLGPLOX::WILDSEEK_DLGPLOX(QWidget* owner)
    : gui::ResourceDialog(kWildSeekDialog, owner, gui::DialogMode::Modal)
{}

WILDSEEK_DLG::WILDSEEK_DLG(QWidget* owner) : WILDSEEK_DLGPLOX(owner) {}

// Ends with 1 when there is a search text and with 2 on cancel or empty input. With 2, CLOOKFOR
// keeps its earlier value, so the result has to be checked first.
void WILDSEEK_DLG::buttonClicked(std::string_view name)
{
    if (gui::sameSymbol(name, "BUT_SUCHEN")) {
        const std::string input = controlText("SLE_SUCHEN");
        if (rt::EmptyText(input)) {
            endDialog(2);
            return;
        }
        // Stored before the dialog ends, so that LOOKFOR is ready when SHOW returns.
        CLOOKFOR = searchTextOfInput(input);
        endDialog(1);
    } else if (gui::sameSymbol(name, "BUT_ABBRUCH")) {
        endDialog(2);
    }
}

HILFEWS::HILFEWS(QWidget* owner) : gui::ResourceDialog(kHelpDialog, owner, gui::DialogMode::Modal)
{
    setControlText("HILFE", kHelpText);
}

void HILFEWS::buttonClicked(std::string_view name)
{
    if (gui::sameSymbol(name, "ENDE"))
        ENDE();
}

}  // namespace velm::toolkit
