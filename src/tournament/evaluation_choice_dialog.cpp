/*
 * Asks which of two evaluations is wanted and returns the answer as the dialog's result: 1 for the
 * overview ("ALLE"), 2 for the summary ("KURZ"). The constructor checks the overview, so
 * confirming at once gives 1, and OK reads the radio button back when the user confirms.
 */
#include "tournament/evaluation_choice_dialog.h"

#include "platform/gui/method_target.h"
#include "toolkit/message_boxes.h"

#include <QAbstractButton>

namespace velm::tournament {
namespace {

using gui::ControlKind;

// clang-format off
const gui::ControlSpec kEvaluationChoiceDialogControls[] = {
    {.id = 100, .kind = ControlKind::GroupBox, .name = "GROUPBOX1", .caption = "Bitte w\xE4hlen Sie", .x = 6, .y = 4, .width = 167, .height = 46, .font = {"Microsoft Sans Serif", 8, true, false}},
    {.id = 101, .kind = ControlKind::RadioButton, .name = "ALLE", .caption = "&\xDC" "bersicht", .x = 16, .y = 18, .width = 140, .height = 10},
    {.id = 102, .kind = ControlKind::RadioButton, .name = "KURZ", .caption = "&Zusammenfassung", .x = 16, .y = 32, .width = 140, .height = 10},
    {.id = 103, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "&Ausf\xFChren", .x = 58, .y = 58, .width = 55, .height = 15},
    {.id = 104, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "Ab&bruch", .x = 118, .y = 58, .width = 55, .height = 15},
};
// clang-format on

const gui::DialogSpec kEvaluationChoiceDialogForm{.name = "_GutLastFrage",
                            .caption = "Art der Auswertung",
                            .x = 20,
                            .y = 20,
                            .width = 179,
                            .height = 81,
                            .font = gui::kShellDlgFont,
                            .controls = kEvaluationChoiceDialogControls};

// The names equal those of the form's two buttons; renaming one means changing the other too.
const gui::MethodTable<_GUTLASTFRAGE>& evaluationChoiceMethods()
{
    static const gui::MethodTable<_GUTLASTFRAGE> table{{"OK", &_GUTLASTFRAGE::OK},
                                                       {"ABBRUCH", &_GUTLASTFRAGE::ABBRUCH}};
    return table;
}

}  // namespace

const gui::DialogSpec& _GUTLASTFRAGE::form()
{
    return kEvaluationChoiceDialogForm;
}

_GUTLASTFRAGE::_GUTLASTFRAGE(QWidget* owner) : ResourceDialog(kEvaluationChoiceDialogForm, owner, gui::DialogMode::Modal)
{
    // Replaces the caption given in the form, "Art der Auswertung", by the text GETCAPTIONTEXT
    // returns.
    setCaption(toolkit::GETCAPTIONTEXT("Bitte w\xE4hlen Sie.", 1180));
    // One radio button is checked from the start, so OK does not meet a form without a choice.
    if (auto* overview = control<QAbstractButton>("ALLE"))
        overview->setChecked(true);
}

// The dialog's own table is tried first; the base class is asked only for names it does not
// handle.
bool _GUTLASTFRAGE::callMethod(std::string_view name)
{
    return evaluationChoiceMethods().call(*this, name) || ResourceDialog::callMethod(name);
}

bool _GUTLASTFRAGE::hasMethod(std::string_view name) const
{
    return evaluationChoiceMethods().has(name) || ResourceDialog::hasMethod(name);
}

void _GUTLASTFRAGE::OK()
{
    // Only "ALLE" is looked at, as "KURZ" is the sole alternative. The result is therefore also 2
    // when neither button is checked or the control is not found. A third kind of evaluation would
    // need its own test here and a result of its own.
    const auto* overview = control<QAbstractButton>("ALLE");
    endDialog(overview && overview->isChecked() ? 1 : 2);
}

}  // namespace velm::tournament
