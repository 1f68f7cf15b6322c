/*
 * Lays out the print choice dialog from a static control table and turns the checked radio button
 * into a result number. The constructor builds the controls, corrects the frame, checks the first
 * choice and widens whatever is too narrow for its text. The methods that show, hide or name
 * choices change that finished dialog. DRUCK then looks for the checked button in kChoices, the
 * table that also tells fitChoices which buttons to measure, so the names in it have to match
 * those in kDruckwndControls.
 */
#include "print/druckwnd.h"

#include "platform/gui/text.h"

#include <QRadioButton>
#include <algorithm>

namespace velm::print {

namespace {

using gui::ControlKind;
namespace style = gui::style;

// Only GROUPBOX1, the box with the title, uses this bold font.
constexpr gui::FontSpec kBoldSansSerif{"Microsoft Sans Serif", 8, true, false};

// clang-format off
const gui::ControlSpec kDruckwndControls[] = {
    {.id = 100, .kind = ControlKind::GroupBox, .name = "GROUPBOX1", .caption = "Bitte w\xE4hlen Sie", .x = 8,
     .y = 7, .width = 242, .height = 144, .font = kBoldSansSerif},
    {.id = 101, .kind = ControlKind::RadioButton, .name = "TEILNEHMER", .caption = "Teilnehmerliste", .x = 24,
     .y = 18, .width = 200, .height = 11},
    {.id = 102, .kind = ControlKind::RadioButton, .name = "DRUCK1",
     .caption = "Ausgew\xE4hlte Urkunde/Bescheinigung drucken", .x = 24, .y = 66, .width = 216, .height = 11},
    {.id = 103, .kind = ControlKind::RadioButton, .name = "DRUCK2", .caption = "Alle bestandenen Urkunden drucken",
     .x = 24, .y = 80, .width = 220, .height = 11},
    {.id = 104, .kind = ControlKind::RadioButton, .name = "DRUCK3", .caption = "Ergebnisliste Nachweisbogen",
     .x = 24, .y = 136, .width = 199, .height = 11, .style = style::HyperLabelTip,
     .description = "Alle Teilnehmer"},
    {.id = 105, .kind = ControlKind::RadioButton, .name = "DRUCK4",
     .caption = "Alle nicht bestandenen Abzeichen drucken", .x = 24, .y = 123, .width = 199, .height = 11,
     .style = style::HyperLabelTip,
     .description = "Gibt alle nicht- oder nur teilbestandenen Abzeichen aus"},
    {.id = 106, .kind = ControlKind::RadioButton, .name = "DRUCK5",
     .caption = "Ausgew\xE4hlte Bescheinigung f\xFCr FA 5 KFS A", .x = 24, .y = 94, .width = 212, .height = 11,
     .style = style::HyperLabelTip | style::Hidden,
     .description = "Gibt die Best\xE4tigung f\xFCr den Kutschenf\xFChrerschein FA 5 KFS A aus"},
    {.id = 107, .kind = ControlKind::RadioButton, .name = "DRUCK6",
     .caption = "Alle Bescheinigungen f\xFCr Kutschenf\xFChrerschein FA 5 KFS A", .x = 24, .y = 108, .width = 216,
     .height = 12, .style = style::HyperLabelTip | style::Hidden, .description = "Alle Teilnehmer"},
    {.id = 108, .kind = ControlKind::RadioButton, .name = "FAULENZER", .caption = "Faulenzer", .x = 24, .y = 31,
     .width = 200, .height = 11},
    {.id = 109, .kind = ControlKind::PushButton, .name = "DRUCK", .caption = "&Druck", .x = 80, .y = 155,
     .width = 53, .height = 17},
    {.id = 110, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 193, .y = 155,
     .width = 53, .height = 17},
    {.id = 111, .kind = ControlKind::RadioButton, .name = "VORDRUCK", .caption = "Urkundenvordrucke", .x = 24,
     .y = 44, .width = 200, .height = 11,
     .description = "Druckt f\xFCr jeden Teilnehmer eine Urkunde zum Ausf\xFCllen"},
    {.id = 112, .kind = ControlKind::GroupBox, .name = "GROUPBOX2", .x = 13, .y = 57, .width = 232, .height = 3},
};
// clang-format on

const gui::DialogSpec kDruckwndForm{.name = "DRUCKWND",
                            .caption = "Druckauswahl",
                            .x = 10,
                            .y = 24,
                            .width = 263,
                            .height = 182,
                            .font = gui::kShellDlgFont,
                            .controls = kDruckwndControls};

struct Choice {
    // Has to be the name of a radio button in kDruckwndControls: fitChoices uses the control it
    // looks up without testing for null.
    std::string_view control;
    // Passed to endDialog as it stands. 0 is taken by ABBRUCH, so no choice may use it.
    int result;
};

// The choices in the order DRUCK tests them, with their result numbers (8 and 9 are unused).
constexpr Choice kChoices[] = {
    {"TEILNEHMER", 1}, {"DRUCK1", 2},   {"DRUCK2", 3},  {"FAULENZER", 4}, {"DRUCK3", 5},
    {"DRUCK4", 6},     {"VORDRUCK", 7}, {"DRUCK5", 10}, {"DRUCK6", 11},
};

}  // namespace

// The base class gets the form first because the steps in the body look controls up by name.
DRUCKWND::DRUCKWND(QWidget* owner) : ResourceDialog(kDruckwndForm, owner, gui::DialogMode::Modal)
{
    setCaption("Druckauswahl");
    keepFirstChoiceInsideTheFrame();
    POSTINIT();
}

void DRUCKWND::keepFirstChoiceInsideTheFrame()
{
    // The dialog was laid out for a frame line through the middle of the box's title; here
    // the frame begins below the title, over the first choice. The box moves up until its
    // first choice stands inside the frame.
    QWidget* box = control("GROUPBOX1");
    const QWidget* first = control("TEILNEHMER");
    // Both y values are compared directly, so box and button must share one parent. With the box
    // at y 14, its contents starting 28 below that and the button at y 36, the overlap is 14 + 28
    // - 36 = 6.
    const int overlap = box->y() + box->contentsRect().top() - first->y();
    if (overlap > 0) {
        // The shift stops at the box's own y, so the box never leaves the dialog at the top.
        const int shift = std::min(overlap, box->y());
        // Only the top edge moves; the bottom edge stays and the box grows taller by the shift, so
        // the lower choices remain enclosed.
        box->setGeometry(box->geometry().adjusted(0, -shift, 0, 0));
    }
}

const gui::MethodTable<DRUCKWND>& DRUCKWND::methods()
{
    // Built once, on the first call, and shared by all dialogs of this class. The strings are
    // separate from the C++ names: renaming a method does not change the name it is found by.
    static const gui::MethodTable<DRUCKWND> table{
        {"DRUCK", &DRUCKWND::DRUCK},
        {"ABBRUCH", &DRUCKWND::ABBRUCH},
        {"SHOWKFS", &DRUCKWND::SHOWKFS},
        {"SHOWKFS_BESCHEINIGUNG", &DRUCKWND::SHOWKFS_BESCHEINIGUNG}};
    return table;
}

void DRUCKWND::POSTINIT()
{
    // With a choice checked from the start, DRUCK has a result to give even if the user selects
    // nothing.
    if (auto* first = control<QRadioButton>("TEILNEHMER"))
        first->setChecked(true);
    fitChoices();
}

// Works in pixels on the present captions, so it has to run again after a caption changes. It only
// ever widens, and hidden choices are measured too, which is why SHOWKFS needs no new fit.
void DRUCKWND::fitChoices()
{
    // Every choice shows its whole text: one wider than its place widens it, and the frame and
    // the dialog with it.
    QWidget* frame = control("GROUPBOX1");
    const int margin = frame->x();
    int right = frame->geometry().right();
    for (const Choice& choice : kChoices) {
        QWidget* button = control(choice.control);
        if (button->sizeHint().width() > button->width())
            button->resize(button->sizeHint().width(), button->height());
        // QRect::right() is x + width - 1, the last column inside. A button at x 48 widened to 500
        // ends at 547; with a margin of 16 the frame must reach 563.
        right = std::max(right, button->geometry().right() + margin);
    }
    // The + 1 turns the last column back into a width: for a frame at x 16 reaching 563, that is
    // 563 - 16 + 1 = 548.
    frame->resize(right - frame->x() + 1, frame->height());
    // Keeps the same margin to the right of the frame as to its left: a frame ending at 563 with
    // margin 16 needs a dialog 580 wide. A dialog that is already wide enough keeps its size.
    if (frame->geometry().right() + margin >= width())
        setFixedSize(frame->geometry().right() + margin + 1, height());
}

void DRUCKWND::NAMEPARTICIPANT(const rt::HeldText& name)
{
    // The choices for the participant chosen in the result window name them, as his table
    // holds him: after a save the window has gone on to the next one.
    if (name.text.empty())
        return;
    // The name is appended to the present caption, so a second call would add a second name behind
    // the first. DRUCK5 gets it even while hidden, so SHOWKFS may come before or after.
    for (const char* choice : {"DRUCK1", "DRUCK5"})
        if (auto* button = control<QRadioButton>(choice))
            button->setText(button->text() + gui::toQt(": ") + gui::toQt(name.text, name.page));
    fitChoices();
}

// Ends the dialog with the number of the first checked choice: with DRUCK5 checked the result is
// 10.
void DRUCKWND::DRUCK()
{
    for (const Choice& choice : kChoices) {
        const auto* button = control<QRadioButton>(choice.control);
        if (button && button->isChecked()) {
            endDialog(choice.result);
            return;
        }
    }
    // With nothing checked the result is the same 0 as for a cancel, so the caller prints nothing
    // special for it.
    endDialog(0);
}

void DRUCKWND::ABBRUCH()
{
    endDialog(0);
}

void DRUCKWND::SHOWKFS()
{
    control("DRUCK5")->show();
    control("DRUCK6")->show();
}

void DRUCKWND::SHOWKFS_BESCHEINIGUNG()
{
    // Hiding does not uncheck a radio button, and DRUCK tests only the check mark, not visibility.
    // After construction TEILNEHMER is the checked one.
    control("VORDRUCK")->hide();
}

}  // namespace velm::print
