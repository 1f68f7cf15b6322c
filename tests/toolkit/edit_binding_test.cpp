/*
 * Builds a dialog from a template of three edits, swaps two of them for toolkit edits and checks
 * that the new ones behave as the old ones did. Name, geometry, caption and right alignment are
 * compared first, without showing the window. Then the dialog is shown and keys carry the focus
 * round all three fields, which works only if the tab order survived the swap.
 */
#include <gtest/gtest.h>

#include "platform/gui/resource_dialog.h"
#include "toolkit/edit_binding.h"
#include "toolkit/edit_test_support.h"
#include "toolkit/sle_numeric.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

using gui::ControlKind;

// clang-format off
const gui::ControlSpec kFields[] = {
    {.id = 100, .kind = ControlKind::Edit, .name = "NAME", .x = 5, .y = 5, .width = 80, .height = 12},
    {.id = 101, .kind = ControlKind::Edit, .name = "NUMMER", .caption = "12", .x = 5, .y = 20, .width = 80,
     .height = 12, .style = gui::style::RightAligned},
    {.id = 102, .kind = ControlKind::Edit, .name = "ORT", .x = 5, .y = 35, .width = 80, .height = 12},
};
// clang-format on
const gui::DialogSpec kForm{
    .name = "FORM", .caption = "Form", .width = 100, .height = 60, .controls = kFields};

// Offers no operation, so the keys pressed below have no owner action to trigger and can only move
// the focus.
struct NoOperations : toolkit::EditOwner {
    bool providesEditOperation(toolkit::EditOperation) const override { return false; }
    void callEditOperation(toolkit::EditOperation, toolkit::KeySchemeEdit&) override {}
};

TEST(EditBindingTest, BoundEditTakesThePlaceAndTabPositionOfTheTemplateControl)
{
    guiApplication();
    gui::ResourceDialog dialog(kForm, nullptr, gui::DialogMode::Modeless);
    NoOperations owner;
    // Read before binding, because afterwards the name NUMMER leads to the new edit.
    const QRect place = dialog.control("NUMMER")->geometry();
    auto* first = toolkit::bindEdit<toolkit::SLE>(dialog.controls(), "NAME", &owner);
    auto* number = toolkit::bindEdit<toolkit::SLENUMERIC>(dialog.controls(), "NUMMER", &owner);
    ASSERT_NE(number, nullptr);
    // The form has no control FEHLT; binding to an absent name gives null.
    EXPECT_EQ(toolkit::bindEdit<toolkit::SLE>(dialog.controls(), "FEHLT", &owner), nullptr);
    EXPECT_EQ(dialog.control("NUMMER"), number);
    EXPECT_EQ(number->geometry(), place);
    EXPECT_EQ(number->TEXTVALUE(), "12");
    EXPECT_TRUE(number->alignment() & Qt::AlignRight);

    dialog.showModeless();
    dialog.activateWindow();
    first->setFocus();
    gui::processPendingEvents();
    // Down leaves NAME and Return leaves NUMMER, each for the next field of the template. ORT was
    // not bound, so the chain also has to run on into an ordinary control.
    pressAndSettle(first, Qt::Key_Down);
    EXPECT_TRUE(test::focusComesTo(number));
    pressAndSettle(number, Qt::Key_Return);
    EXPECT_TRUE(test::focusComesTo(dialog.control("ORT")));
    pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    gui::processPendingEvents();
    EXPECT_TRUE(test::focusComesTo(first)) << "Tab goes round in the template's order";
    dialog.endDialog(0);
}

}  // namespace
}  // namespace velm::test
