// The print command's choice through the program's print-choice dialog.

#include "exams/print_dialogs.h"

#include "platform/gui/gui_test_app.h"
#include "print/druckwnd.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QRadioButton>

namespace velm::exams {
namespace {

// Asks for the choice; when the dialog shows, notes whether the licence choices are
// visible, presses `radio` (none: keep the preset) and then `button`.
PrintChoice choose(bool offerLicence, const char* radio, const char* button, bool* licenceShown)
{
    test::whenModal([=](QWidget* modal) {
        auto* dialog = static_cast<print::DRUCKWND*>(modal);
        *licenceShown = !dialog->control("DRUCK5")->isHidden();
        if (*radio)
            dialog->control<QRadioButton>(radio)->click();
        dialog->control<QPushButton>(button)->click();
    });
    return askPrintChoiceInDialog(nullptr, {.licenceChoices = offerLicence});
}

TEST(PrintChoiceDialog, GivesTheChoiceMade)
{
    test::guiApplication();
    struct Case {
        bool offerLicence;
        const char* radio;
        const char* button;
        PrintChoice choice;
    } cases[] = {
        {false, "", "DRUCK", PrintChoice::ParticipantList},
        {false, "VORDRUCK", "DRUCK", PrintChoice::BlankForms},
        {true, "DRUCK5", "DRUCK", PrintChoice::SelectedLicence},
        {true, "DRUCK6", "DRUCK", PrintChoice::AllLicences},
        {false, "DRUCK2", "ABBRUCH", PrintChoice::None},
    };
    for (const Case& c : cases) {
        bool licenceShown = false;
        EXPECT_EQ(choose(c.offerLicence, c.radio, c.button, &licenceShown), c.choice) << c.radio;
        EXPECT_EQ(licenceShown, c.offerLicence) << c.radio;
    }
}

}  // namespace
}  // namespace velm::exams
