// Keys typed at a person's pace in Velm's result window and participant dialog, on the test's
// own X server: texts and grades typed with Enter between them while the program stalls a
// moment, or while a save waits for another station's lock, land each in its own field and
// are stored so, and a question that Alt+S brings up takes no key pressed before the user can
// have read it.

#include "data/apr.h"
#include "data/data_host.h"
#include "data/text_helpers.h"
#include "exams/result_window.h"
#include "persons/participant_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/sound.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"
#include "print/crw.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/result_window_entry.h"
#include "shell/shell_test_support.h"
#include "support/lock_wait_shown.h"
#include "support/real_keys.h"
#include "support/temp_folders.h"
#include "support/window_manager.h"
#include "support/focus_waits.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/sle_numeric.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QListWidget>
#include <QThread>
#include <cstdlib>

namespace velm::test {
namespace {

class VelmKeysAtAnyPace : public IsolatedFolders, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        shellApplication();
        data::setPendingEventsHook([] { gui::processPendingEvents(); });
        toolkit::installLockWaitDialogs();
        previousBeep_ = gui::setBeepHook([this](unsigned) { ++beeps; });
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
        velm->CPRNUM = "001";
        velm->CPRBEZEICH = "Beispiel - Basispass mit Durchschnitt BASIS";
        velm->OPENPRUEFUNG();
        result = qobject_cast<exams::ERGDAT*>(velm->activeChild());
        ASSERT_TRUE(result);
        ModalScript add({participantEntered("Anna", "Adler")});
        ASSERT_TRUE(velm->dispatchCommand(14588));  // "Neuer Teilnehmer"
        ASSERT_TRUE(add.finished());
        beeps = 0;
    }

    void TearDown() override
    {
        if (typist.state() != QProcess::NotRunning)
            typist.waitForFinished(kRealKeyPatienceMs);
        lockElsewhere.reset();
        velm.reset();
        gui::setBeepHook(std::move(previousBeep_));
        rt::setLockWaitDisplay({});
        data::setPendingEventsHook({});
        print::engineUse() = {};
        win::userFolders() = {};
        IsolatedFolders::TearDown();
    }

    // Presses the keys `GetParam()` ms apart, on their own while the program goes on.
    bool typeApart(const QStringList& keys)
    {
        QStringList arguments;
        for (const QString& key : keys) {
            if (!arguments.isEmpty())
                arguments += {QStringLiteral("sleep"), QString::number(GetParam() / 1000.0, 'f', 3)};
            arguments += {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), key};
        }
        typist.start(QStringLiteral("xdotool"), arguments);
        return typist.waitForStarted(kRealKeyPatienceMs);
    }
    bool typed()
    {
        return QTest::qWaitFor([this] { return typist.state() == QProcess::NotRunning; }, kRealKeyPatienceMs);
    }

    // The new participant's dialog, when it has the keyboard: filled with Nora Berg, born long
    // ago, the focus in `field`.
    static persons::VAREITER* filledParticipantDialog(const char* field)
    {
        auto* dialog = qobject_cast<persons::VAREITER*>(QApplication::activeWindow());
        if (!dialog || !QApplication::focusWidget())
            return nullptr;
        dialog->setControlText("VNAME", "Nora");
        dialog->setControlText("NNAME", "Berg");
        dialog->setControlText("PLZ", "67547");
        dialog->setControlText("ORT", "Worms");
        persons::setPickerDate(dialog->birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog->noClubBox()->setChecked(true);
        dialog->control(field)->setFocus();
        return holdsTheKeyboard(dialog->control(field)) ? dialog : nullptr;
    }
    bool participantSaved() const
    {
        return !qobject_cast<persons::VAREITER*>(QApplication::activeWindow()) && result->nameBox()->count() == 2;
    }
    // The results table's row last appended.
    std::unique_ptr<data::APR> lastRow() const
    {
        auto rows = std::make_unique<data::APR>(data::FixedDataHost(dataFolder(), "S000000001"));
        EXPECT_TRUE(rows->isOpen());
        rows->GOBOTTOM();
        return rows;
    }

    // A new participant saved, by two clicks on "Speichern" and then by Alt+S, while another
    // station holds the results table's header lock for a moment: each time the wait is seen
    // on the screen within a second and stays in sight while it lasts, and the participant is
    // stored.
    void expectTheWaitSeenWhetherClickedOrKeyed()
    {
        for (const bool clicked : {true, false}) {
            SCOPED_TRACE(clicked ? "two clicks on Speichern" : "Alt+S");
            const int before = result->nameBox()->count();
            QTimer::singleShot(0, velm.get(), [this] { velm->dispatchCommand(14588); });  // "Neuer Teilnehmer"
            // Looked at while the wait stands: when it was first seen, and the last look that
            // did not see it (another window over it, or not yet painted).
            QElapsedTimer sinceStart;
            qint64 seenAfter = -1;
            qint64 lastUnseen = -1;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!sinceStart.isValid())
                    return;
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* wait = qobject_cast<toolkit::INFODIALOG*>(widget);
                        wait && wait->isVisible() && wait->controlText("INFOTEXT1") == "Warte auf") {
                        if (!seenOnTheScreen(*wait))
                            lastUnseen = sinceStart.elapsed();
                        else if (seenAfter < 0)
                            seenAfter = sinceStart.elapsed();
                    }
            });
            watch.start(5);
            KeyRoad road({
                {"the participant dialog is filled",
                 [&] {
                     persons::VAREITER* dialog = filledParticipantDialog("ORT");
                     if (!dialog)
                         return false;
                     lockElsewhere = std::make_unique<HeaderLockElsewhere>(dataFolder() / "S000000001APR.DBF");
                     QTimer::singleShot(1500, [this] { lockElsewhere->release(); });
                     QWidget* save = dialog->control("SPEICHERN");
                     const QPoint centre = save->mapToGlobal(save->rect().center());
                     if (clicked && !runXdotool({"mousemove", "--sync", QString::number(centre.x()),
                                                 QString::number(centre.y())}))
                         return false;
                     // Pressed on their own while the program goes on, as the user's keys come.
                     sinceStart.start();
                     typist.start(QStringLiteral("xdotool"),
                                  clicked ? QStringList{"click", "--repeat", "2", "--delay", "200", "1"}
                                          : QStringList{"key", "alt+s"});
                     return typist.waitForStarted(kRealKeyPatienceMs);
                 },
                 {}, [] { return true; }},
                {"the participant is saved",
                 [&] {
                     return !qobject_cast<persons::VAREITER*>(QApplication::activeWindow()) &&
                            result->nameBox()->count() == before + 1;
                 },
                 {}},
            });
            ASSERT_TRUE(road.run()) << road.failure();
            ASSERT_TRUE(parkPointer());
            lockElsewhere.reset();
            EXPECT_GE(seenAfter, 0) << "the wait was never seen on the screen";
            EXPECT_LT(lastUnseen, 1000) << "the wait stood unseen still after " << lastUnseen << " ms";
        }
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> velm;
    QPointer<exams::ERGDAT> result;
    QProcess typist;
    std::unique_ptr<HeaderLockElsewhere> lockElsewhere;
    int beeps = 0;

private:
    gui::BeepHook previousBeep_;
};

// "7 Enter 5 Enter 6" into the grades while the program stalls half a second after the first
// key (a slow share): every grade lands in its own field.
TEST_P(VelmKeysAtAnyPace, GradesTypedWithEnterThroughAStallLandEachInItsField)
{
    result->nameBox()->setCurrentRow(0);
    result->gradeEdit(1)->setFocus();
    KeyRoad road({
        {"the first grade has the keyboard", [this] { return holdsTheKeyboard(result->gradeEdit(1)); }, {},
         [this] {
             QTimer::singleShot(30, [] { QThread::msleep(500); });
             return typeApart({"7", "Return", "5", "Return", "6"});
         }},
        {"the keys are typed", [this] { return typed(); }, {}},
        {"the third grade holds its digit", [this] { return result->gradeEdit(3)->text() == QStringLiteral("6"); }, {}},
    });
    const bool passed = road.run();
    EXPECT_EQ(result->gradeEdit(1)->text().toStdString(), "7");
    EXPECT_EQ(result->gradeEdit(2)->text().toStdString(), "5");
    EXPECT_EQ(result->gradeEdit(3)->text().toStdString(), "6");
    ASSERT_TRUE(passed) << road.failure();
}

// The new participant's phone and mobile numbers, "0441 Enter 0171 Enter", while the program
// stalls 0.6 s after the first key: each number in its own field, stored so by Alt+S.
TEST_P(VelmKeysAtAnyPace, PhoneNumbersTypedWithEnterThroughAStallLandEachInItsField)
{
    QTimer::singleShot(0, velm.get(), [this] { velm->dispatchCommand(14588); });  // "Neuer Teilnehmer"
    QPointer<persons::VAREITER> dialog;
    KeyRoad road({
        {"the participant dialog is filled, the focus in the phone number",
         [&dialog] { return (dialog = filledParticipantDialog("TELEFON1")) != nullptr; }, {},
         [this] {
             QTimer::singleShot(30, [] { QThread::msleep(600); });
             return typeApart({"0", "4", "4", "1", "Return", "0", "1", "7", "1", "Return"});
         }},
        {"the keys are typed", [this] { return typed(); }, {}},
        {"the mobile number holds its digits", [&dialog] { return dialog && dialog->controlText("TELEFON2") == "0171"; },
         {"alt+s"}},
        {"the participant is saved", [this] { return participantSaved(); }, {}},
    });
    const bool passed = road.run();
    ASSERT_TRUE(passed) << road.failure();
    const auto row = lastRow();
    EXPECT_EQ(rt::AllTrim(row->VNAME()), "Nora");
    EXPECT_EQ(rt::AllTrim(row->TELEFON()), "0441");
    EXPECT_EQ(rt::AllTrim(row->MOBIL()), "0171");
}

// The new participant saved by Alt+S while another station holds the results table's header
// lock, and "7 Enter 5 Enter 6" typed on at once: the keys wait for the save and land each in
// its own grade field of the new participant, stored so by the result window's save.
TEST_P(VelmKeysAtAnyPace, GradesTypedWithEnterWhileTheSaveWaitsForTheHeaderLockLandEachInItsField)
{
    QTimer::singleShot(0, velm.get(), [this] { velm->dispatchCommand(14588); });  // "Neuer Teilnehmer"
    KeyRoad road({
        {"the participant dialog is filled",
         [this] {
             if (!filledParticipantDialog("ORT"))
                 return false;
             lockElsewhere = std::make_unique<HeaderLockElsewhere>(dataFolder() / "S000000001APR.DBF");
             QTimer::singleShot(1500, [this] { lockElsewhere->release(); });
             return true;
         },
         {}, [this] { return typeApart({"alt+s", "7", "Return", "5", "Return", "6"}); }},
        {"the keys are typed", [this] { return typed(); }, {}},
        {"the participant is saved and the third grade holds its digit",
         [this] { return participantSaved() && result->gradeEdit(3)->text() == QStringLiteral("6"); }, {}},
    });
    const bool passed = road.run();
    EXPECT_EQ(result->gradeEdit(1)->text().toStdString(), "7");
    EXPECT_EQ(result->gradeEdit(2)->text().toStdString(), "5");
    EXPECT_EQ(result->gradeEdit(3)->text().toStdString(), "6");
    ASSERT_TRUE(passed) << road.failure();
    result->SPEICHERN();
    const auto row = lastRow();
    EXPECT_EQ(rt::AllTrim(row->VNAME()), "Nora");
    EXPECT_EQ(rt::AllTrim(row->FELD1()), "7");
    EXPECT_EQ(rt::AllTrim(row->FELD2()), "5");
    EXPECT_EQ(rt::AllTrim(row->FELD3()), "6");
}

// A new participant born today: Alt+S, then "7 Enter 8 Enter" at a person's pace. The question
// about the age under 4 years is seen before a key answers it: the keys meant for the grades,
// the last Enter too although it comes after the question's first moment, are dropped with a
// beep, and "Nein" keeps the participant unsaved.
TEST_P(VelmKeysAtAnyPace, TheAgeQuestionTakesNoKeyPressedBeforeItCouldBeRead)
{
    QTimer::singleShot(0, velm.get(), [this] { velm->dispatchCommand(14588); });  // "Neuer Teilnehmer"
    KeyRoad road({
        {"the participant dialog is filled",
         [] {
             auto* dialog = qobject_cast<persons::VAREITER*>(QApplication::activeWindow());
             if (!dialog || !QApplication::focusWidget())
                 return false;
             dialog->setControlText("VNAME", "Nora");
             dialog->setControlText("NNAME", "Berg");
             dialog->setControlText("PLZ", "67547");
             dialog->setControlText("ORT", "Worms");
             persons::setPickerDate(dialog->birthDate(), rt::today());
             dialog->noClubBox()->setChecked(true);
             dialog->control("ORT")->setFocus();
             return holdsTheKeyboard(dialog->control("ORT"));
         },
         {}, [this] { return typeApart({"alt+s", "7", "Return", "8", "Return"}); }},
        {"the age question waits for its answer",
         [] { return activeBoxSaying(QStringLiteral("kleiner als 4 Jahre")) != nullptr; }, {}},
        {"the keys are typed", [this] { return typed(); }, {}},
        {"the age question is still there to be read",
         [] { return activeBoxSaying(QStringLiteral("kleiner als 4 Jahre")) != nullptr; }, {"n"}},
        {"the participant dialog has the keyboard again",
         [] { return qobject_cast<persons::VAREITER*>(QApplication::activeWindow()) && QApplication::focusWidget(); },
         {"alt+b"}},
        {"the result window has the keyboard again",
         [this] { return QApplication::activeWindow() == velm.get(); }, {}},
    });
    ASSERT_TRUE(road.run()) << road.failure();
    EXPECT_GE(beeps, 1) << "the keys pressed before the question could be read were dropped without a beep";
    EXPECT_EQ(result->nameBox()->count(), 1) << "the participant born today was stored";
}

// The new participant's save waits for another station's header lock on the results table:
// its wait shows itself on the screen within a moment, whether the save was started by Alt+S
// or by two clicks on "Speichern", without a window manager and with one (which raises the
// dialog the second click lands in).
TEST_F(VelmKeysAtAnyPace, ASavesWaitForTheHeaderLockShowsItselfWhetherClickedOrKeyed)
{
    expectTheWaitSeenWhetherClickedOrKeyed();
}

TEST_F(VelmKeysAtAnyPace, ASavesWaitForTheHeaderLockShowsItselfUnderAWindowManager)
{
    const OpenboxRunning openbox;
    if (!openbox.running())
        GTEST_SKIP() << "openbox is not installed";
    expectTheWaitSeenWhetherClickedOrKeyed();
}

INSTANTIATE_TEST_SUITE_P(KeysApart, VelmKeysAtAnyPace, ::testing::Values(12, 100, 120),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

}  // namespace
}  // namespace velm::test
