/*
 * Checks the small helpers that windows and dialogs share: disabling controls, setting a dialog's
 * result, font attributes, text hooks and the Escape key in a data window. The tests that need a
 * window build it from one static form, whose control kinds are mixed so that the helper's choice
 * by kind shows. The font and hook tests work on plain values and need no fixture.
 */
#include <gtest/gtest.h>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include "platform/gui/data_window.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/resource_dialog.h"
#include "toolkit/window_extensions.h"

namespace velm::test {
namespace {

using gui::ControlKind;

// clang-format off
const gui::ControlSpec kControls[] = {
    {.id = 1, .kind = ControlKind::FixedText, .name = "LABEL", .caption = "Name", .x = 4, .y = 4, .width = 40, .height = 8},
    {.id = 2, .kind = ControlKind::ListView, .name = "LISTE", .x = 4, .y = 14, .width = 80, .height = 40},
    {.id = 3, .kind = ControlKind::Edit, .name = "EDIT1", .x = 50, .y = 4, .width = 40, .height = 12},
    {.id = 4, .kind = ControlKind::Edit, .name = "EDIT2", .x = 50, .y = 18, .width = 40, .height = 12},
    {.id = 5, .kind = ControlKind::TabControl, .name = "TABS", .x = 4, .y = 60, .width = 80, .height = 30},
    {.id = 6, .kind = ControlKind::ListBox, .name = "AUSWAHL", .x = 90, .y = 60, .width = 40, .height = 30},
};
// clang-format on
const gui::DialogSpec kWindowExtensionsForm{
    .name = "FORM", .caption = "Form", .width = 140, .height = 100, .controls = kControls};

// Provides the Qt application that has to exist before a dialog or window is constructed.
class WindowExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }
};

TEST_F(WindowExtensionsTest, DisableAllControlsLeavesTextsTabsAndListViewsEnabled)
{
    gui::ResourceDialog dialog(kWindowExtensionsForm, nullptr, gui::DialogMode::Modeless);
    // Goes by the kind of control: both edits and the list box are switched off, while the label,
    // the list view and the tab control stay usable.
    toolkit::DISABLEALLCONTROLS(&dialog);
    EXPECT_TRUE(dialog.control("LABEL")->isEnabled());
    EXPECT_TRUE(dialog.control("LISTE")->isEnabled());
    EXPECT_TRUE(dialog.control("TABS")->isEnabled());
    EXPECT_FALSE(dialog.control("EDIT1")->isEnabled());
    EXPECT_FALSE(dialog.control("EDIT2")->isEnabled());
    EXPECT_FALSE(dialog.control("AUSWAHL")->isEnabled());  // a list box is no list view
}

TEST_F(WindowExtensionsTest, ResultKeepsTheLow16Bits)
{
    gui::ResourceDialog dialog(kWindowExtensionsForm, nullptr, gui::DialogMode::Modeless);
    struct Case {
        long long value;
        int expected;
    };
    // The result is the value modulo 65536: 70000 - 65536 = 4464, and -1 has all its low 16 bits
    // set, which reads as 65535.
    const Case cases[] = {{9999, 9999}, {70000, 4464}, {65535, 65535}, {-1, 65535}};
    for (const Case& c : cases) {
        toolkit::setDialogRESULT(dialog, c.value);
        EXPECT_EQ(dialog.dialogResult(), c.expected) << c.value;
    }
    toolkit::setDialogRESULT(dialog);  // no argument: 0
    EXPECT_EQ(dialog.dialogResult(), 0);
}

TEST(FontAttributesTest, RotationSetsEscapementAndOrientation)
{
    toolkit::FontAttributes font;
    EXPECT_FALSE(font.changed());
    // Sets two values at once, while setORIENTATION further down changes only one of them.
    // ROTATION reads the orientation, so after the 450 it no longer agrees with ESCAPEMENT, which
    // keeps 900.
    font.setROTATION(900);
    EXPECT_EQ(font.ESCAPEMENT(), 900);
    EXPECT_EQ(font.ORIENTATION(), 900);
    EXPECT_EQ(font.ROTATION(), 900);
    font.setORIENTATION(450);
    EXPECT_EQ(font.ESCAPEMENT(), 900);
    EXPECT_EQ(font.ROTATION(), 450);
    EXPECT_TRUE(font.changed());
    font.setPITCHANDFAMILY(0x1234);
    // Just the low byte is kept: 0x1234 becomes 0x34.
    EXPECT_EQ(font.PITCHANDFAMILY(), 0x34);
    font.setWEIGHT(700);
    QFont qfont;
    font.applyTo(qfont);
    EXPECT_TRUE(qfont.bold());
    // Applying the attributes clears the changed mark, so a later check reports only what was set
    // after this point.
    EXPECT_FALSE(font.changed());
}

TEST(TextHooksTest, HooksReturnTheLabelUnchanged)
{
    const gui::HyperLabel label{"TLNNEU", "Neuer Teilnehmer", "Legt an", "Inhalt"};
    // The hooks get different extra arguments, but none of these may leak into the label that
    // comes back.
    for (const gui::HyperLabel& result :
         {toolkit::SAVEHYPERLABEL(label, "X"), toolkit::REGISTERITEM3(14588, label, "CONTEXTBEMERKUNG"),
          toolkit::GETBROWSERCOLUMN(label, "NAME")}) {
        EXPECT_EQ(result.name, label.name);
        EXPECT_EQ(result.caption, label.caption);
        EXPECT_EQ(result.description, label.description);
        EXPECT_EQ(result.helpContext, label.helpContext);
    }
}

// Escape in an edit of a data window's form reaches the window as its cancel command;
// Escape with a modifier does not.
class CancelWindow : public gui::DataWindow {
public:
    int cancels = 0;

protected:
    // Counts the command without passing it on to the base class, so the same window can take the
    // second key press.
    void cancelCommand() override { ++cancels; }
};

TEST_F(WindowExtensionsTest, EscapeInTheFormReachesTheDataWindow)
{
    CancelWindow window;
    // The form has to be set before its controls can be looked up through surface().
    window.setForm(kWindowExtensionsForm);
    window.show();
    QWidget* edit = window.surface()->control("EDIT1");
    pressKey(edit, Qt::Key_Escape);
    EXPECT_EQ(window.cancels, 1);
    // The count stays at 1, so the Escape with Shift was not taken as a cancel.
    pressKey(edit, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(window.cancels, 1);
}

}  // namespace
}  // namespace velm::test
