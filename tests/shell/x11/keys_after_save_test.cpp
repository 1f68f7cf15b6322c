// A key typed at once after Alt+S (as "xdotool key alt+s; xdotool type 5" types it) never
// lands in the record saved: the participant dialog saves its fields as they stood when Alt+S
// came, whichever field had the focus, and the key goes where the focus goes after the save.
// Real key strokes on an X server of the test's own, the stored row read back.

#include "data/data_host.h"
#include "data/apr.h"
#include "exams/result_window.h"
#include "persons/participant_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/result_window_entry.h"
#include "shell/shell_test_support.h"
#include "support/real_keys.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QComboBox>

namespace velm::test {
namespace {

class KeysAfterSave : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        data::setPendingEventsHook([] { gui::processPendingEvents(); });
        window = shellWindowOn(dataFolder(), programFolder());
        shell::installStartupServices(*services);
        shell::installExamServices(*services);
        win::userFolders().applicationData = root() / "AppData";
        {
            BoxRecorder boxes;
            ASSERT_TRUE(shell::runStartupCheck(*window));
        }
        addBasisExam001(data::FixedDataHost(dataFolder(), "S000000001"));
        ASSERT_TRUE(parkPointer());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::becomesActive(window.get()));
        window->CPRNUM = "001";
        window->CPRBEZEICH = "Beispiel - Basispass mit Durchschnitt BASIS";
        window->OPENPRUEFUNG();
        result = qobject_cast<exams::ERGDAT*>(window->activeChild());
        ASSERT_TRUE(result);
    }
    void TearDown() override
    {
        window.reset();
        data::setPendingEventsHook({});
        win::userFolders() = {};
        IsolatedFolders::TearDown();
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    QPointer<exams::ERGDAT> result;
};

class KeysAfterSaveIn : public KeysAfterSave, public ::testing::WithParamInterface<const char*> {};

// The new participant's form filled, the focus in the field; Alt+S and a digit at once. Each
// field in a window of its own: the digit lands in the result window's field the focus goes
// to after the save, where a second "Neuer Teilnehmer" would ask about it first.
TEST_P(KeysAfterSaveIn, ADigitTypedAtOnceAfterAltSIsNotSavedInTheFocusedField)
{
    const char* field = GetParam();
    BoxRecorder boxes;
    QPointer<persons::VAREITER> dialog;
    const auto filled = [&] {
        dialog = qobject_cast<persons::VAREITER*>(QApplication::activeModalWidget());
        if (!dialog || !QApplication::focusWidget())
            return false;
        dialog->setControlText("VNAME", "Anna");
        dialog->setControlText("NNAME", "Adler");
        dialog->setControlText("PLZ", "67547");
        dialog->setControlText("ORT", "Worms");
        dialog->setControlText("TELEFON1", "06241");
        persons::setPickerDate(dialog->birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog->sexBox()->setCurrentIndex(dialog->sexBox()->findText(QStringLiteral("Dame")));
        dialog->noClubBox()->setChecked(true);
        dialog->control(field)->setFocus(Qt::OtherFocusReason);
        return holdsTheKeyboard(dialog->control(field));
    };
    KeyRoad road({{"the participant dialog is filled", filled, {"alt+s", "5"}},
                  {"the dialog has saved and closed", [&] { return dialog.isNull() || !dialog->isVisible(); }, {}}});
    QTimer::singleShot(0, [this] { window->dispatchCommand(14588); });  // "Neuer Teilnehmer"
    ASSERT_TRUE(road.run()) << road.failure() << "\n" << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.captionsAndTexts(), "");
    gui::processPendingEvents();
    data::APR rows(data::FixedDataHost(dataFolder(), "S000000001"));
    ASSERT_TRUE(rows.isOpen());
    rows.GOBOTTOM();
    EXPECT_EQ(rt::AllTrim(rows.ORT()), "Worms");
    EXPECT_EQ(rt::AllTrim(rows.TELEFON()), "06241");
    EXPECT_EQ(rt::AllTrim(rows.SEX()), "W");
}

INSTANTIATE_TEST_SUITE_P(Fields, KeysAfterSaveIn, ::testing::Values("ORT", "SEX", "TELEFON1"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace velm::test
