// F1 in VelmTurnier's windows opens their help, pressed as the keyboard presses it: the
// payment dialog its own ("zahlungseingang.pdf"); the main window, the fee capture's window
// and every other window the fee capture's ("geldeingang.pdf"), the help VelmTurnier has.
#include "turnier/turnier_window.h"

#include "platform/gui/gui_test_app.h"
#include "support/box_recorder.h"
#include "support/focus_waits.h"
#include "support/wait_windows.h"
#include "tournament/auswahl.h"
#include "tournament/geldpruefung.h"
#include "tournament/gelderfassung.h"
#include "tournament/gelderfassung_form.h"
#include "tournament/nenndlg.h"
#include "turnier/turnier_start.h"
#include "recording_turnier.h"
#include "turnier_folders.h"
#include "when_modal.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>


namespace velm::turnier {
namespace {

class TurnierHelpKey : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withSampleFolder());
        window = std::make_unique<RecordingTurnier>();
        ASSERT_TRUE(startTurnier(*window));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::becomesActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        TurnierFolders::TearDown();
    }

    // Presses F1 where the keyboard is and returns the document it opened.
    std::string pressF1()
    {
        const std::size_t before = window->opened.size();
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(focus, Qt::Key_F1);
        return window->opened.size() == before + 1 ? window->opened.back() : "(nothing)";
    }

    test::BoxRecorder boxes;
    std::unique_ptr<RecordingTurnier> window;
};

TEST_F(TurnierHelpKey, F1OpensTheHelpOfEveryWindow)
{
    EXPECT_EQ(pressF1(), "geldeingang.pdf") << "the main window";
    window->GELDERFASSUNG();
    tournament::GELDERFASSUNG* fees = window->OGELD();
    ASSERT_NE(fees, nullptr);
    EXPECT_TRUE(test::focusComesInto(fees));
    EXPECT_EQ(pressF1(), "geldeingang.pdf") << "the fee capture's window";

    std::string payment;
    test::whenModal([&](QWidget* dialog) {
        EXPECT_TRUE(test::focusComesInto(dialog));
        payment = pressF1();
        static_cast<QDialog*>(dialog)->reject();
    });
    qobject_cast<QAbstractButton*>(fees->control(tournament::geld::kNewPayer))->click();
    EXPECT_EQ(payment, "zahlungseingang.pdf") << "the payment dialog";
}

// F1 in a window the payment dialog opens shows the page that describes that window, not the
// payment dialog's: the competitions' is the fee capture's, the bank choice's the payment's.
TEST_F(TurnierHelpKey, F1InAWindowOfThePaymentDialogOpensThatWindowsPage)
{
    window->GELDERFASSUNG();
    tournament::GELDERFASSUNG* fees = window->OGELD();
    ASSERT_NE(fees, nullptr);
    const auto pressF1In = [&](QWidget* dialog) {
        EXPECT_TRUE(test::focusComesInto(dialog));
        return pressF1();
    };
    std::string competitions = "(not shown)", bank = "(not shown)";
    whenModal<tournament::NENNDLG>([&](tournament::NENNDLG* payment) {
        whenModal<tournament::GELDPRUEFUNG>([&](tournament::GELDPRUEFUNG* dialog) {
            competitions = pressF1In(dialog);
            dialog->BEENDEN();
        });
        payment->PRUEFUNG();
        whenModal<tournament::AUSWAHL>([&](tournament::AUSWAHL* choice) {
            bank = pressF1In(choice);
            choice->ABBRUCH();
        });
        payment->GETBANK();
        static_cast<QDialog*>(payment)->reject();
    });
    qobject_cast<QAbstractButton*>(fees->control(tournament::geld::kNewPayer))->click();
    EXPECT_EQ(competitions, "geldeingang.pdf") << "the competitions of a payment";
    EXPECT_EQ(bank, "zahlungseingang.pdf") << "the bank choice";
}

// Without a PDF viewer F1 shows the notice alone: the wait dialog "Dokument öffnen" has
// gone before it.
TEST_F(TurnierHelpKey, WithoutAViewerF1ShowsTheNoticeAlone)
{
    window->viewer = false;
    std::vector<std::string> waitingBehind;
    test::BoxRecorder notices([&](const gui::MessageBoxRequest&) {
        waitingBehind = test::shownWaitWindows();
        return gui::MsgAnswer::Ok;
    });
    EXPECT_EQ(pressF1(), "geldeingang.pdf");
    ASSERT_EQ(notices.boxes.size(), 1u);
    EXPECT_EQ(notices.boxes[0].caption, "Info");
    EXPECT_EQ(waitingBehind, std::vector<std::string>{});
}

}  // namespace
}  // namespace velm::turnier
