// The result window from the main window on a fresh data folder, as the office uses it:
// two participants added through "Neuer Teilnehmer", the first renamed through
// "Teilnehmer bearbeiten" so that the list re-sorts, grades typed and "Speichern" clicked:
// the grades go to the renamed participant, the other keeps none.

#include "data/apr.h"
#include "data/data_host.h"
#include "data/prstamm.h"
#include "exams/result_window.h"
#include "persons/date_picker.h"
#include "persons/participant_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/list_items.h"
#include "platform/runtime/strings.h"
#include "print/druckwnd.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/help_documents.h"
#include "support/keyboard.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"
#include "toolkit/sle_numeric.h"
#include "result_window_entry.h"

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <map>

namespace velm::test {
namespace {

class ResultWindowRoad : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        shell::installStartupServices(*services);
        shell::installExamServices(*services);
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
        const data::FixedDataHost host(dataFolder(), "S000000001");
        addBasisExam001(host);
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }
    // The print choice ("Druckauswahl") noted as shown and left by "Abbruch".
    static ModalScript::Step printChoiceShown(bool& shown)
    {
        return [&shown](QWidget* modal) {
            auto* choice = qobject_cast<print::DRUCKWND*>(modal);
            if (choice) {
                shown = true;
                choice->ABBRUCH();
            }
            return choice != nullptr;
        };
    }
    // Exam 001 opened in the active main window, the keyboard in its participant list.
    exams::ERGDAT* openExamAtTheKeyboard()
    {
        window->show();
        window->activateWindow();
        if (!test::becomesActive(window.get()))
            return nullptr;
        window->CPRNUM = "001";
        window->CPRBEZEICH = "Beispiel - Basispass mit Durchschnitt BASIS";
        window->OPENPRUEFUNG();
        auto* result = qobject_cast<exams::ERGDAT*>(window->activeChild());
        if (result)
            result->nameBox()->setFocus();
        return result;
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

TEST_F(ResultWindowRoad, GradesTypedAfterARenameGoToTheRenamedParticipant)
{
    BoxRecorder boxes;
    window->CPRNUM = "001";
    window->CPRBEZEICH = "Beispiel - Basispass mit Durchschnitt BASIS";
    window->OPENPRUEFUNG();
    auto* result = qobject_cast<exams::ERGDAT*>(window->activeChild());
    ASSERT_TRUE(result);
    for (const auto& [first, last] : {std::pair{"Anna", "Adler"}, std::pair{"Max", "Meier"}}) {
        ModalScript add({participantEntered(first, last)});
        ASSERT_TRUE(window->dispatchCommand(14588));  // "Neuer Teilnehmer"
        EXPECT_TRUE(add.finished());
    }
    result->nameBox()->setCurrentRow(0);
    ASSERT_EQ(gui::listItemText(result->nameBox(), 0), "Adler,Anna");
    ModalScript rename({participantEntered("Anna", "Zander")});
    ASSERT_TRUE(window->dispatchCommand(14589));  // "Teilnehmer bearbeiten"
    EXPECT_TRUE(rename.finished());
    EXPECT_EQ(gui::listItemText(result->nameBox(), result->nameBox()->currentRow()), "Zander,Anna");
    EXPECT_EQ(result->controlText("VORNACHNAME"), "Anna Zander");

    typeGrades(*result, {std::pair{1, "7"}, std::pair{2, "8"}, std::pair{3, "6"}});
    qobject_cast<QPushButton*>(result->surface()->control("SPEICHERN"))->click();
    EXPECT_TRUE(boxes.boxes.empty());

    const data::FixedDataHost host(dataFolder(), "S000000001");
    data::APR results(host);
    std::map<std::string, std::string> dressage;
    for (results.GOTOP(); !results.eof(); results.SKIP())
        dressage[rt::AllTrim(results.NNAME())] = rt::AllTrim(results.FELD1());
    EXPECT_EQ(dressage, (std::map<std::string, std::string>{{"Meier", ""}, {"Zander", "7"}}));
}

// Every command of the result window from the keyboard alone: F10 or a lone Alt highlights
// "Daten", Enter or Down opens it, the arrow keys choose, Enter runs; Ctrl+F4 closes the
// window as it closes any MDI child.
TEST_F(ResultWindowRoad, EveryCommandRunsFromTheKeyboard)
{
    BoxRecorder boxes;
    QPointer<exams::ERGDAT> result = openExamAtTheKeyboard();
    ASSERT_TRUE(result);
    // After a dialog closed, the window system's word that the main window is active again.
    const auto activationArrives = [] {
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, test::kWindowPatienceMs));
    };

    ModalScript add({participantEntered("Anna", "Adler")});
    typeKey(Qt::Key_F10);
    typeKey(Qt::Key_Return);  // "Daten"
    typeKey(Qt::Key_Return);  // "Neuer Teilnehmer"
    EXPECT_TRUE(add.finished());
    ASSERT_EQ(result->nameBox()->count(), 1);
    activationArrives();

    ModalScript edit({participantEntered("Anna", "Zander")});
    tapAlt();
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);    // "Teilnehmer bearbeiten"
    typeKey(Qt::Key_Return);
    EXPECT_TRUE(edit.finished());
    EXPECT_EQ(gui::listItemText(result->nameBox(), 0), "Zander,Anna");
    activationArrives();

    bool printChoice = false;
    ModalScript print({printChoiceShown(printChoice)});
    typeKey(Qt::Key_F10);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);    // "Druckausgabe"
    typeKey(Qt::Key_Right);   // "Listendruck"
    typeKey(Qt::Key_Return);
    EXPECT_TRUE(printChoice);
    activationArrives();

    typeKey(Qt::Key_F10);
    typeKey(Qt::Key_Return);
    typeKey(Qt::Key_Up);      // the last item: "Erfassung schliessen"
    typeKey(Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(result);

    window->OPENPRUEFUNG();
    result = qobject_cast<exams::ERGDAT*>(window->activeChild());
    ASSERT_TRUE(result);
    result->nameBox()->setFocus();
    typeKey(Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(result);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The same commands by their letters: Alt+D opens "Daten", and N, B, D with L, S run
// "Neuer Teilnehmer", "Teilnehmer bearbeiten", "Druckausgabe" > "Listendruck" and
// "Erfassung schliessen".
TEST_F(ResultWindowRoad, EveryCommandRunsByItsLetters)
{
    BoxRecorder boxes;
    QPointer<exams::ERGDAT> result = openExamAtTheKeyboard();
    ASSERT_TRUE(result);
    const auto activationArrives = [] {
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, test::kWindowPatienceMs));
    };

    ModalScript add({participantEntered("Anna", "Adler")});
    typeKey(Qt::Key_D, Qt::AltModifier);
    typeKey(Qt::Key_N);
    EXPECT_TRUE(add.finished());
    ASSERT_EQ(result->nameBox()->count(), 1);
    activationArrives();

    ModalScript edit({participantEntered("Anna", "Zander")});
    typeKey(Qt::Key_D, Qt::AltModifier);
    typeKey(Qt::Key_B);
    EXPECT_TRUE(edit.finished());
    EXPECT_EQ(gui::listItemText(result->nameBox(), 0), "Zander,Anna");
    activationArrives();

    bool printChoice = false;
    ModalScript print({printChoiceShown(printChoice)});
    typeKey(Qt::Key_D, Qt::AltModifier);
    typeKey(Qt::Key_D);
    typeKey(Qt::Key_L);
    EXPECT_TRUE(printChoice);
    activationArrives();

    typeKey(Qt::Key_D, Qt::AltModifier);
    typeKey(Qt::Key_S);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(result);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A participant's grades typed as the handbook gives the keys: the new participant's dialog
// leaves the cursor in the first grade, Enter takes each grade and moves on to the next one
// (the positions in their order, whatever stands beside them), after the last grade to the
// pass box and then to "Speichern", which the next Enter presses.
TEST_F(ResultWindowRoad, GradesTypedWithEnterLeadOnToSpeichern)
{
    BoxRecorder boxes;
    ASSERT_TRUE(openExamAtTheKeyboard());
    ModalScript add({participantEntered("Anna", "Adler")});
    typeKey(Qt::Key_F10);
    typeKey(Qt::Key_Return);
    typeKey(Qt::Key_Return);  // "Neuer Teilnehmer"
    ASSERT_TRUE(add.finished());
    gui::processPendingEvents();
    const auto focused = [] {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string();
    };
    EXPECT_EQ(focused(), "NOTE1");
    for (const char* grade : {"7", "8", "6"}) {
        QTest::keyClicks(QApplication::focusWidget(), grade);
        typeKey(Qt::Key_Return);
        gui::processPendingEvents();
    }
    // The pass box is the last tick box on the way.
    ASSERT_EQ(focused(), "PRUEFUNGOK");
    typeKey(Qt::Key_Return);
    gui::processPendingEvents();
    ASSERT_EQ(focused(), "SPEICHERN");
    typeKey(Qt::Key_Return);
    gui::processPendingEvents();
    EXPECT_TRUE(boxes.boxes.empty());

    const data::FixedDataHost host(dataFolder(), "S000000001");
    data::APR results(host);
    ASSERT_TRUE(results.GOTO(1));
    EXPECT_EQ(rt::AllTrim(results.FELD1()) + "/" + rt::AllTrim(results.FELD2()) + "/" + rt::AllTrim(results.FELD3()),
              "7/8/6");
}

// Grades typed and not saved hold the program open until the user has answered for them:
// "Abbrechen" keeps the main window and the result window with the grades, "Ja" saves them
// and the program ends.
TEST_F(ResultWindowRoad, EndingTheProgramAsksForGradesNotYetSaved)
{
    BoxRecorder boxes;
    QPointer<exams::ERGDAT> result = openExamAtTheKeyboard();
    ASSERT_TRUE(result);
    ModalScript add({participantEntered("Anna", "Adler")});
    ASSERT_TRUE(window->dispatchCommand(14588));  // "Neuer Teilnehmer"
    ASSERT_TRUE(add.finished());
    typeGrades(*result, {std::pair{1, "7"}});

    std::vector<gui::MsgAnswer> answers = {gui::MsgAnswer::Cancel, gui::MsgAnswer::Yes};
    BoxRecorder answered([&answers](const gui::MessageBoxRequest&) {
        const gui::MsgAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    window->FILEEXIT();
    ASSERT_EQ(answered.boxes.size(), 1u);
    EXPECT_EQ(answered.boxes[0].text, exams::unsavedInputQuestion("Anna Adler"));
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->gradeEdit(1)->TEXTVALUE(), "7");

    window->FILEEXIT();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(answered.boxes.size(), 2u);
    EXPECT_FALSE(result);
    EXPECT_FALSE(window->isVisible());
    const data::FixedDataHost host(dataFolder(), "S000000001");
    data::APR results(host);
    ASSERT_TRUE(results.GOTO(1));
    EXPECT_EQ(rt::AllTrim(results.FELD1()), "7");
}

// The handbook names the result window's buttons as the window shows them.
TEST_F(ResultWindowRoad, TheHandbookNamesTheButtonsAsTheWindowShowsThem)
{
    BoxRecorder boxes;
    window->CPRNUM = "001";
    window->OPENPRUEFUNG();
    auto* result = qobject_cast<exams::ERGDAT*>(window->activeChild());
    ASSERT_TRUE(result);
    const std::string handbook = readText(std::filesystem::path(VELM_HELP_SOURCES) / "VelmHB.md");
    const std::pair<const char*, const char*> buttons[] = {
        {"SPEICHERN", "Speichern"},
        {"DELETE", "Noteneint\u00e4ge zur\u00fccksetzen"},
    };
    for (const auto& [name, caption] : buttons) {
        const auto* button = qobject_cast<QPushButton*>(result->surface()->control(name));
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << name;
        const std::string named = "\u201e" + button->text().toStdString() + "\u201c";
        EXPECT_NE(handbook.find(named), std::string::npos) << named;
    }
}

}  // namespace
}  // namespace velm::test
