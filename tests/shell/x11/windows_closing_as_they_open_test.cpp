// Velm's windows that close as they open because a table they need cannot be read: the exam
// opened from the exam list with its results table unreadable, the participant archive opened
// from the participant dialog with the archive unreadable. The keys typed right after the
// command, 0, 12 and 150 ms after it, never end or freeze Velm: once the box is answered the
// window under it takes keys again, and what was typed into it before is stored. Real key
// strokes on the test's own X server.

#include "data/apr.h"
#include "data/data_host.h"
#include "data/table_access.h"
#include "data/text_helpers.h"
#include "exams/exam_list.h"
#include "exams/result_window.h"
#include "persons/participant_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/sound.h"
#include "platform/gui/text.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"
#include "print/crw.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/result_window_entry.h"
#include "shell/shell_test_support.h"
#include "support/real_keys.h"
#include "support/refused_open.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QMenu>
#include <cstdlib>

namespace velm::test {
namespace {

class VelmWindowsClosingAsTheyOpen : public IsolatedFolders, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        shellApplication();
        data::setPendingEventsHook([] { gui::processPendingEvents(); });
        previousBeep_ = gui::setBeepHook([](unsigned) {});
        win::userFolders().applicationData = root() / "AppData";
        ASSERT_TRUE(parkPointer());
        velm = shellWindowOn(dataFolder(), programFolder());
        shell::installStartupServices(*services);
        shell::installExamServices(*services);
        const char* bin = std::getenv("VELM_TEST_BIN");
        ASSERT_TRUE(bin) << "VELM_TEST_BIN not set: run the test through ctest";
        velm->CREPORTPATH = (std::filesystem::path(bin).parent_path() / "AppsLocal" / "Report" / "Velm").string();
        {
            BoxRecorder boxes;
            ASSERT_TRUE(shell::runStartupCheck(*velm));
        }
        addBasisExam001(data::FixedDataHost(dataFolder(), "S000000001"));
        velm->show();
        velm->activateWindow();
        ASSERT_TRUE(test::becomesActive(velm.get()));
    }

    void TearDown() override
    {
        if (typist.state() != QProcess::NotRunning)
            typist.waitForFinished(kRealKeyPatienceMs);
        velm.reset();
        gui::setBeepHook(std::move(previousBeep_));
        data::setPendingEventsHook({});
        print::engineUse() = {};
        win::userFolders() = {};
        IsolatedFolders::TearDown();
    }

    // The command's key, and `GetParam()` ms later the keys after it, typed while Velm works.
    bool typeAhead(const QString& commandKey, const QString& after)
    {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), commandKey};
        if (GetParam() > 0)
            arguments += {QStringLiteral("sleep"), QString::number(GetParam() / 1000.0, 'f', 3)};
        arguments += {QStringLiteral("type"), QStringLiteral("--delay"), QString::number(GetParam()), after};
        typist.start(QStringLiteral("xdotool"), arguments);
        return typist.waitForStarted(kRealKeyPatienceMs);
    }
    bool typed()
    {
        return QTest::qWaitFor([this] { return typist.state() == QProcess::NotRunning; }, kRealKeyPatienceMs);
    }

    // The main window without a child window has no control to focus.
    bool velmHasTheKeyboard() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return QApplication::activeWindow() == velm.get() && !QApplication::activeModalWidget() &&
               (!focus || focus->window() == velm.get());
    }
    template <typename Window>
    static Window* active()
    {
        auto* window = qobject_cast<Window*>(QApplication::activeWindow());
        return window && QApplication::focusWidget() ? window : nullptr;
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> velm;
    QProcess typist;

private:
    gui::BeepHook previousBeep_;
};

// "Prüfungen" → the exam → "Öffnen" while its results table cannot be read: the result window
// says so and closes, Velm runs on and its main window takes the keys again.
TEST_P(VelmWindowsClosingAsTheyOpen, AnExamWhoseResultsCannotBeReadClosesAndVelmRunsOn)
{
    RefusedOpen unreadable("S000000001APR.DBF", rt::FileOp::Open, dataFolder());
    rt::ScopedFaultInjector refused(unreadable);
    const auto examList = [] { return active<exams::PRUEFUNGEN>(); };
    std::vector<KeyRoad::Step> steps;
    for (int round = 1; round <= 2; ++round) {
        steps.push_back({"the main window has the keyboard", [this] { return velmHasTheKeyboard(); }, {"alt+p", "p"}});
        steps.push_back({"the exam list has the keyboard", [examList] { return examList() != nullptr; }, {},
                         [this, examList] {
                             examList()->list()->setCurrentRow(0);
                             examList()->list()->setFocus();
                             return typeAhead(QStringLiteral("Return"), QStringLiteral("abc"));
                         }});
        steps.push_back({"the exam's window says it closes",
                         [] { return activeBoxSaying(gui::toQt(exams::kExamWindowClosesText)) != nullptr; },
                         {"Return"}});
        steps.push_back({"the typed keys are through", [this] { return typed(); }, {}});
    }
    steps.push_back({"the main window has the keyboard again", [this] { return velmHasTheKeyboard(); }, {"alt+p", "p"}});
    steps.push_back({"the exam list opens by keys", [examList] { return examList() != nullptr; }, {"Escape"}});
    steps.push_back({"the main window has the keyboard at the end", [this] { return velmHasTheKeyboard(); }, {}});
    KeyRoad road(std::move(steps));
    ASSERT_TRUE(road.run()) << road.failure();
    EXPECT_EQ(qobject_cast<exams::ERGDAT*>(velm->activeChild()), nullptr);
}

// A new participant's dialog, "Archiv" while the participant archive cannot be read: the
// archive says so and closes, and the participant dialog takes the keys again and saves
// what was typed into it.
TEST_P(VelmWindowsClosingAsTheyOpen, TheArchiveThatCannotBeReadLeavesTheParticipantDialogUsable)
{
    velm->CPRNUM = "001";
    velm->CPRBEZEICH = "Beispiel - Basispass mit Durchschnitt BASIS";
    velm->OPENPRUEFUNG();
    QPointer<exams::ERGDAT> result = qobject_cast<exams::ERGDAT*>(velm->activeChild());
    ASSERT_TRUE(result);
    RefusedOpen unreadable("QMARCHIV.DBF", rt::FileOp::Open, dataFolder());
    rt::ScopedFaultInjector refused(unreadable);
    QTimer::singleShot(0, velm.get(), [this] { velm->dispatchCommand(14588); });  // "Neuer Teilnehmer"
    const auto dialog = [] { return active<persons::VAREITER>(); };
    std::vector<KeyRoad::Step> steps{
        // The dialog says once, as it opens, that the archive cannot be read.
        {"the dialog's notice about the archive",
         [] { return activeBoxSaying(QStringLiteral("QMARCHIV")) != nullptr; }, {"Return"}},
        {"the participant dialog has the keyboard", [dialog] { return dialog() != nullptr; }, {},
         [this, dialog] {
             persons::VAREITER* form = dialog();
             form->setControlText("VNAME", "Nora");
             form->setControlText("NNAME", "Berg");
             form->setControlText("PLZ", "67547");
             form->setControlText("ORT", "Worms");
             persons::setPickerDate(form->birthDate(), *rt::Date::fromYmd(1990, 5, 17));
             form->noClubBox()->setChecked(true);
             form->control("ARCHIV")->setFocus();
             return typeAhead(QStringLiteral("Return"), QStringLiteral("xyz"));
         }},
        {"the archive says it cannot be read",
         [] { return activeBoxSaying(gui::toQt(data::kWindowClosesText)) != nullptr; },
         {"Return"}},
        {"the participant dialog has the keyboard again",
         [dialog] { return dialog() != nullptr && QApplication::activeModalWidget() == dialog(); }, {},
         [this, dialog] {
             if (!typed())
                 return false;
             dialog()->control("ORT")->setFocus();
             return true;
         }},
        {"its town has the keyboard",
         [dialog] { return dialog() != nullptr && holdsTheKeyboard(dialog()->control("ORT")); },
         {"End", "s", "alt+s"}},
        {"the participant is saved", [dialog, result] { return dialog() == nullptr && result && result->nameBox()->count() == 1; },
         {}},
    };
    KeyRoad road(std::move(steps));
    ASSERT_TRUE(road.run()) << road.failure();
    data::APR rows(data::FixedDataHost(dataFolder(), "S000000001"));
    ASSERT_TRUE(rows.isOpen());
    rows.GOBOTTOM();
    EXPECT_EQ(rt::AllTrim(rows.VNAME()), "Nora");
    EXPECT_EQ(rt::AllTrim(rows.ORT()), "Wormss");
}

INSTANTIATE_TEST_SUITE_P(KeysAfter, VelmWindowsClosingAsTheyOpen, ::testing::Values(0, 12, 150),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

}  // namespace
}  // namespace velm::test
