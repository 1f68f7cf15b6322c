/*
 * Builds the from/to dialog and moves its texts between the public strings and the controls.
 * SETTEXT copies all four strings into the controls, OK copies the two edits back and ends with 1,
 * and ABBRUCH ends with 0 without copying. The edits reach the dialog through the EditOwner calls,
 * which lead to SLEUSERAKTION.
 */
#include "toolkit/position_dialog.h"

#include <QPushButton>

#include "platform/gui/event_pump.h"
#include "toolkit/sle.h"

namespace velm::toolkit {

namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
const gui::ControlSpec kVonBisControls[] = {
    {.id = 100, .kind = ControlKind::Edit, .name = "VON", .x = 10, .y = 22, .width = 78, .height = 13},
    {.id = 101, .kind = ControlKind::Edit, .name = "BIS", .x = 96, .y = 22, .width = 78, .height = 13},
    {.id = 102, .kind = ControlKind::PushButton, .name = "OK", .caption = "&OK", .x = 38, .y = 46, .width = 54,
     .height = 14},
    {.id = 103, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 98, .y = 46,
     .width = 53, .height = 13},
    {.id = 104, .kind = ControlKind::FixedText, .name = "VONTEXT", .caption = "Von Position", .x = 10, .y = 6,
     .width = 78, .height = 12, .style = style::Centred},
    {.id = 105, .kind = ControlKind::FixedText, .name = "BISTEXT", .caption = "Bis Position", .x = 96, .y = 6,
     .width = 78, .height = 12, .style = style::Centred},
};
// clang-format on

const gui::DialogSpec kVonBisForm{.name = "VonBis",
                                  .caption = "Starter verschieben",
                                  .x = 148,
                                  .y = 32,
                                  .width = 183,
                                  .height = 68,
                                  .font = {"MS Sans Serif", 8, false, false},
                                  .controls = kVonBisControls};

}  // namespace

VONBIS::VONBIS(QWidget* owner) : ResourceDialog(kVonBisForm, owner, gui::DialogMode::Modal)
{
    // The edits take the key scheme; they keep their place first in the tab order.
    auto* von = new SLE(this, this);
    auto* bis = new SLE(this, this);
    // The new edits take over the names, because OK, SETTEXT and SLEUSERAKTION look the controls
    // up by name.
    controls().replace("VON", von);
    controls().replace("BIS", bis);
    auto* ok = control<QPushButton>("OK");
    auto* abbruch = control<QPushButton>("ABBRUCH");
    // Qt puts widgets created later at the end of the tab chain, so the order VON, BIS, OK,
    // ABBRUCH is set explicitly.
    QWidget::setTabOrder(von, bis);
    QWidget::setTabOrder(bis, ok);
    QWidget::setTabOrder(ok, abbruch);
    // The first field has the focus when the dialog opens, as the first tab stop would.
    von->setFocus();
    setCaption("Starter verschieben");

    // The strings start with what the controls show. A caller that changes only CVON and calls
    // SETTEXT thus keeps both labels.
    CVONTEXT = controlText("VONTEXT");
    CBISTEXT = controlText("BISTEXT");
    CVON = controlText("VON");
    CBIS = controlText("BIS");
}

const gui::MethodTable<VONBIS>& VONBIS::methods()
{
    static const gui::MethodTable<VONBIS> table{{"OK", &VONBIS::OK}, {"ABBRUCH", &VONBIS::ABBRUCH}};
    return table;
}

bool VONBIS::providesEditOperation(EditOperation operation) const
{
    return operation == EditOperation::SLEUSERAKTION;
}

void VONBIS::callEditOperation(EditOperation operation, KeySchemeEdit& edit)
{
    if (operation == EditOperation::SLEUSERAKTION)
        SLEUSERAKTION(edit);
}

void VONBIS::OK()
{
    // Copied before the end, so that the strings are ready when the caller sees the result 1.
    CVON = controlText("VON");
    CBIS = controlText("BIS");
    endDialog(1);
}

void VONBIS::SETTEXT()
{
    setControlText("VONTEXT", CVONTEXT);
    setControlText("BISTEXT", CBISTEXT);
    setControlText("VON", CVON);
    setControlText("BIS", CBIS);
}

void VONBIS::ABBRUCH()
{
    endDialog(0);
}

void VONBIS::reject()
{
    ABBRUCH();
}

void VONBIS::SLEUSERAKTION(KeySchemeEdit& control)
{
    // Enter in VON stops here and does not end the dialog.
    if (&control != this->control("BIS"))
        return;
    // Posted, so that OK runs after the edit has finished with the key; a dialog that has
    // ended by then is left alone.
    gui::postCommand(this, [this] {
        if (isVisible())
            OK();
    });
}

void VONBIS::HIDEVON()
{
    // The focus moves to BIS before VON is hidden, so that Qt does not pick the next widget
    // itself.
    if (focusWidget() == control("VON"))
        control("BIS")->setFocus();
    // Hiding leaves the text in the edit, and OK still copies it into CVON.
    control("VON")->hide();
    control("VONTEXT")->hide();
}

}  // namespace velm::toolkit
