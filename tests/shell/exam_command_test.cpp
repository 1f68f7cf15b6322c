// The exam windows from the main window's menu on a fresh data folder: the exam list of
// the sample event, a badge type of the installation chosen, its master data entered with
// two judges from the archive, the saved exam opened in its result window, a participant
// added, graded and saved, its participant list previewed, and the window closed again.

#include "data/apr.h"
#include "data/data_host.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "exams/badge_type_chooser.h"
#include "exams/exam_list.h"
#include "exams/exam_master_dialog.h"
#include "exams/result_window.h"
#include "persons/date_picker.h"
#include "persons/judge_archive.h"
#include "persons/participant_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/list_items.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"
#include "print/crw.h"
#include "print/dlgdunapdruck.h"
#include "print/druckwnd.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/temp_folders.h"
#include "toolkit/sle_numeric.h"
#include "result_window_entry.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace velm::test {
namespace {

// Fixture for tests that work on exams through the main window: the start-up check has already
// run, and the judge archive holds two judges whose record numbers the script steps rely on.
class ExamCommand : public IsolatedFolders {
protected:
    // The order matters: the base class provides the folders the window is built on, and the
    // start-up services are installed before the check runs. The recorder is local to SetUp, so
    // boxes the check raises do not show up in a test's own recorder.
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        shell::installStartupServices(*services);
        shell::installExamServices(*services);
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
        const data::FixedDataHost host(dataFolder());
        data::RICHTERDB judges(host);
        // Abel is appended first and Brand second, which makes them records 1 and 2, the numbers
        // pickJudge is given. Another order here would swap the standard and the LK judge expected
        // below.
        for (const auto& [number, name] :
             {std::pair{"1000001", "Anna Abel"}, std::pair{"1000002", "Bernd Brand"}}) {
            ASSERT_TRUE(judges.APPEND());
            EXPECT_TRUE(judges.PNR(number));
            EXPECT_TRUE(judges.NAME(name));
            EXPECT_TRUE(judges.COMMIT());
            EXPECT_TRUE(judges.UNLOCK());
        }
    }
    // The window goes first, while the folders it works on are still set up.
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }
    // A step that runs a dialog method once the step has returned (the method opens a
    // modal dialog of its own).
    template <class Dialog>
    static ModalScript::Step later(std::function<void(Dialog&)> action)
    {
        // The step's result only says whether the modal was a Dialog; the action itself runs from
        // the event loop after that. The dialog is the timer's context object, so Qt drops the
        // call if the dialog is destroyed before it fires.
        return [action](QWidget* modal) {
            auto* dialog = qobject_cast<Dialog*>(modal);
            if (dialog)
                QTimer::singleShot(0, dialog, [dialog, action] { action(*dialog); });
            return dialog != nullptr;
        };
    }
    // Chooses a judge by record number, not by name or list position. AUSWAHL is called directly
    // inside the step, without the detour through later().
    static ModalScript::Step pickJudge(std::uint32_t record)
    {
        return [record](QWidget* modal) {
            auto* archive = qobject_cast<persons::ARCHIVRICHTER*>(modal);
            if (!archive)
                return false;
            archive->ODB->GOTO(record);
            archive->AUSWAHL();
            return true;
        };
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

// The script's steps follow the order in which the modals come up: exam list, badge type chooser,
// master data dialog, archive, dialog, archive, dialog, and the list again. The master data dialog
// appears three times because it is on top again after each judge is picked.
TEST_F(ExamCommand, AnExamOfAnInstalledBadgeTypeIsAddedWithJudgesAndOpened)
{
    // The steps only collect these values by reference; they are compared once PROPEN has returned
    // and the script is finished.
    std::string listCaption, activeEvent, chosenType, savedItem;
    std::vector<std::string> labels;
    ModalScript script({
        later<exams::PRUEFUNGEN>([&](exams::PRUEFUNGEN& list) {
            listCaption = gui::fromQt(list.windowTitle());
            activeEvent = list.controlText("AKTIVEVA");
            list.PRNEU();
        }),
        [&](QWidget* modal) {
            auto* chooser = qobject_cast<exams::ABZEICHENART*>(modal);
            if (!chooser)
                return false;
            chooser->searchEdit()->setText(QStringLiteral("BA"));
            // Read right after the search text is set and before OK, so it shows that typing "BA"
            // alone moves the chooser's table to the BASIS record.
            chosenType = chooser->ODB->KURZ();
            chooser->OK();
            return true;
        },
        later<exams::PRSTAMMDAT>([&](exams::PRSTAMMDAT& dialog) {
            for (int position = 1; position <= 4; ++position)
                labels.push_back(dialog.labelText(position));
            dialog.AUSWAHL1();
        }),
        pickJudge(1),
        later<exams::PRSTAMMDAT>([](exams::PRSTAMMDAT& dialog) { dialog.AUSWAHL2(); }),
        pickJudge(2),
        later<exams::PRSTAMMDAT>([](exams::PRSTAMMDAT& dialog) { dialog.SPEICHERN(); }),
        [&](QWidget* modal) {
            auto* list = qobject_cast<exams::PRUEFUNGEN*>(modal);
            // The saved exam must already be listed here; an empty list fails the step before row
            // 0 is read.
            if (!list || list->list()->count() == 0)
                return false;
            savedItem = gui::listItemText(list->list(), 0);
            list->list()->setCurrentRow(0);
            list->OK();
            return true;
        },
    });
    BoxRecorder boxes;
    ASSERT_TRUE(window->callMethod("PROPEN"));
    // The chosen exam is opened by a posted command, so the queue has to be drained before the
    // child windows are counted.
    gui::processPendingEvents();
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(boxes.boxes.empty());
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "f" of "fung" would become part of \xFC, the Windows-1252 ü.
    EXPECT_EQ(listCaption,
              "Pr\xFC"
              "fungsauswahl");
    EXPECT_EQ(activeEvent, "[S000000001]Standard - Musterveranstaltung");
    EXPECT_EQ(rt::AllTrim(chosenType), "BASIS");
    EXPECT_EQ(labels, (std::vector<std::string>{"Dressur", "Springen", "Theorie", "Durchschnitt"}));
    EXPECT_EQ(savedItem, "001 - Beispiel - Basispass mit Durchschnitt BASIS");
    EXPECT_EQ(window->CPRNUM, "001");
    EXPECT_EQ(window->CPRBEZEICH, "Beispiel - Basispass mit Durchschnitt BASIS");
    // Built afresh after the dialogs are done, so the judges it names do not come from a dialog
    // still open.
    shell::ShellExamHost examHost(*window);
    EXPECT_EQ(examHost.standardJudge().name, "Anna Abel");
    EXPECT_EQ(examHost.lkJudge().name, "Bernd Brand");
    ASSERT_TRUE(window->_ARICHTERVA.has_value());
    EXPECT_EQ(window->_ARICHTERVA->size(), 2u);

    // The posted command has opened the exam in its result window.
    ASSERT_TRUE(window->ACHILDREN().has_value());
    ASSERT_EQ(window->ACHILDREN()->size(), 1u);
    auto* result = qobject_cast<exams::ERGDAT*>(window->activeChild());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->CPRNUMMER, "001");
    EXPECT_TRUE(window->LHIDELOGO);
    EXPECT_TRUE(!window->mainToolBar() || window->mainToolBar()->isHidden());

    // The script has to stand before the command is dispatched, because the participant dialog
    // comes up while the command runs.
    ModalScript participant({participantEntered("Anna", "Meier")});
    ASSERT_TRUE(window->dispatchCommand(14588));  // "Daten" -> "Neuer Teilnehmer"
    EXPECT_TRUE(participant.finished());
    ASSERT_EQ(result->nameBox()->count(), 1);
    typeGrades(*result, {std::pair{1, "7"}, std::pair{2, "8,5"}, std::pair{3, "6"}});
    EXPECT_TRUE(result->passBox()->isChecked());
    qobject_cast<QPushButton*>(result->surface()->control("SPEICHERN"))->click();
    EXPECT_TRUE(boxes.boxes.empty());
    {
        const data::FixedDataHost host(dataFolder(), "S000000001");
        data::APR results(host);
        results.GOTOP();
        ASSERT_FALSE(results.eof());
        EXPECT_EQ(rt::AllTrim(results.NNAME()), "Meier");
        EXPECT_EQ(results.PRNUM(), "001");
        // The grade typed as "8,5" is stored with a point. Position 4 is the average: (7 + 8.5 +
        // 6) / 3 = 7.17, stored as "7.2". The badge type has four labelled positions, so FELD5
        // stays empty.
        const std::vector<std::string> stored{rt::AllTrim(results.FELD1()), rt::AllTrim(results.FELD2()),
                                              rt::AllTrim(results.FELD3()), rt::AllTrim(results.FELD4()),
                                              rt::AllTrim(results.FELD5())};
        EXPECT_EQ(stored, (std::vector<std::string>{"7", "8.5", "6", "7.2", ""}));
        EXPECT_TRUE(results.BESTANDEN());
        EXPECT_EQ(results.KFSA(), " ");
    }
    EXPECT_EQ(result->controlText("VORNACHNAME"), "Anna Meier");  // shown again

    // "Daten" -> "Druckausgabe" -> "Listendruck", "Druck" in the print choice: the
    // participant list from the report folder the build fills is previewed.
    win::userFolders().applicationData = root() / "AppData";  // error logs stay in the test
    const char* bin = std::getenv("VELM_TEST_BIN");
    ASSERT_TRUE(bin) << "VELM_TEST_BIN not set: run the test through ctest";
    window->CREPORTPATH =
        (std::filesystem::path(bin).parent_path() / "AppsLocal" / "Report" / "Velm").string();
    std::vector<std::string> previews;
    std::string previewPage;
    QTimer watch;
    // The preview is up while dispatchCommand is still running, so a timer has to find it, read it
    // and close it from within. Only the first sighting is recorded; later ticks return at once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<print::DLGDUNAPDRUCK*>(window->OCRYSTAL.data());
        if (!preview || !previews.empty())
            return;
        previews.push_back(preview->windowTitle().toStdString());
        previewPage = preview->pageText();
        preview->control<QPushButton>("ENDE")->click();
    });
    watch.start(5);
    ModalScript choice({[](QWidget* modal) {
        auto* dialog = qobject_cast<print::DRUCKWND*>(modal);
        if (dialog)
            dialog->DRUCK();
        return dialog != nullptr;
    }});
    ASSERT_TRUE(window->dispatchCommand(14591));
    watch.stop();
    EXPECT_TRUE(choice.finished());
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0], "Teilnehmerliste");
    EXPECT_EQ(previewPage, "Seite 1 von 1");
    EXPECT_TRUE(boxes.boxes.empty());
    // Both are reached through functions and outlive this test, so they are set back to their
    // defaults for whatever runs next in the process.
    print::engineUse() = {};
    win::userFolders() = {};

    ASSERT_TRUE(window->dispatchCommand(14595));  // "Erfassung schliessen"
    gui::processPendingEvents();
    // With no exam window left, ACHILDREN holds no value at all, not an empty list.
    EXPECT_FALSE(window->ACHILDREN().has_value());
    EXPECT_FALSE(window->LHIDELOGO);
    EXPECT_TRUE(window->mainToolBar() && !window->mainToolBar()->isHidden());
    EXPECT_EQ(window->caption(), shell::kPlainCaption);
}

// The exams are written straight into the table, so no dialog is involved and only the open
// command is tested.
TEST_F(ExamCommand, AnExamAlreadyOpenIsBroughtToTheTopInsteadOfOpenedTwice)
{
    {
        const data::FixedDataHost host(dataFolder(), "S000000001");
        data::PRSTAMM exams(host);
        for (const char* number : {"001", "002"}) {
            ASSERT_TRUE(exams.APPEND());
            EXPECT_TRUE(exams.VANUM("S000000001"));
            EXPECT_TRUE(exams.PRNUM(number));
            EXPECT_TRUE(exams.ID("0000000101"));
            EXPECT_TRUE(exams.COMMIT());
            EXPECT_TRUE(exams.UNLOCK());
        }
    }
    // CPRNUM tells the command which exam to open, so it is set before each dispatch. The third
    // round repeats "001": two windows must remain, with the first one active again.
    for (const char* number : {"001", "002", "001"}) {
        window->CPRNUM = number;
        window->DISPATCH({shell::WM_COMMAND, shell::kOpenExamCommand, 0});
    }
    ASSERT_TRUE(window->ACHILDREN().has_value());
    ASSERT_EQ(window->ACHILDREN()->size(), 2u);
    auto* first = qobject_cast<exams::ERGDAT*>(window->activeChild());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->CPRNUMMER, "001");

    // Closing one of two exam windows must leave LHIDELOGO set; it is cleared only when the last
    // one goes, as the test above shows.
    first->FILECLOSE();
    gui::processPendingEvents();
    ASSERT_TRUE(window->ACHILDREN().has_value());
    EXPECT_EQ(window->ACHILDREN()->size(), 1u);
    EXPECT_TRUE(window->LHIDELOGO);
}

}  // namespace
}  // namespace velm::test
