// Keys typed right after a command's key, before the window it opens or the question it asks
// is on the screen, in Velm and VelmTurnier: the keys go into the window the command opens
// (its focused field), a question takes none of the keys typed before it showed, and a save
// that waits for another station's lock shows the wait and leaves the keys typed meanwhile for
// where the focus is afterwards. One table of commands, each with its keys typed 0, 10, 30,
// 60 and 120 ms after the command's key; real key strokes on the test's own X server, what is
// stored read back from the tables.

#include "data/apr.h"
#include "data/data_host.h"
#include "data/prstamm.h"
#include "data/text_helpers.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "exams/exam_master_dialog.h"
#include "exams/exam_list.h"
#include "exams/result_window.h"
#include "exams/badge_type_chooser.h"
#include "persons/participant_dialog.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/sound.h"
#include "platform/gui/text.h"
#include "platform/runtime/lock_wait.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"
#include "print/crw.h"
#include "print/dlgdunapdruck.h"
#include "print/druckwnd.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/result_window_entry.h"
#include "shell/shell_test_support.h"
#include "start/app.h"
#include "support/lock_wait_shown.h"
#include "support/real_keys.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"
#include "tables/tables_tool.h"
#include "toolkit/info_dialogs.h"
#include "tournament/aufteilungdlg.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/gelderfassung.h"
#include "tournament/nenndlg.h"
#include "turnier/turnier_start.h"
#include "turnier/turnier_window.h"

#include <gtest/gtest.h>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace velm::test {
namespace {

namespace fs = std::filesystem;


// How long another station holds a table's header lock in the cases that wait for it.
constexpr int kLockHeldMs = 1500;

enum class Program { Velm, VelmTurnier };

class TypedAheadSweep;

struct SweepCommand {
    const char* name;
    Program program;
    // The road: the steps to the window the command's key is meant for, the step that types
    // (given), and the steps after it.
    std::function<std::vector<KeyRoad::Step>(TypedAheadSweep&, KeyRoad::Step typing)> road;
    // What is stored and shown once the road has ended.
    std::function<void(TypedAheadSweep&)> check;
};

struct SweepCase {
    const SweepCommand* command;
    int delayMs;
};

void PrintTo(const SweepCase& sweepCase, std::ostream* out)
{
    *out << sweepCase.command->name << " after " << sweepCase.delayMs << " ms";
}

class TypedAheadSweep : public IsolatedFolders, public ::testing::WithParamInterface<SweepCase> {
public:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        shellApplication();
        data::setPendingEventsHook([] { gui::processPendingEvents(); });
        toolkit::installLockWaitDialogs();
        previousBeep_ = gui::setBeepHook([this](unsigned) { ++beeps; });
        win::userFolders().applicationData = root() / "AppData";
        ASSERT_TRUE(parkPointer());
        if (GetParam().command->program == Program::Velm)
            ASSERT_NO_FATAL_FAILURE(startVelm());
        else
            ASSERT_NO_FATAL_FAILURE(startVelmTurnier());
        beeps = 0;  // the boxes of the start beeped; the cases count their own
    }

    void TearDown() override
    {
        lockElsewhere.reset();
        velm.reset();
        turnier.reset();
        gui::setBeepHook(std::move(previousBeep_));
        rt::setLockWaitDisplay({});
        data::setPendingEventsHook({});
        print::engineUse() = {};
        win::userFolders() = {};
        IsolatedFolders::TearDown();
    }

    // Velm with exam 001 ("BASIS") open in its result window and Anna Adler entered.
    void startVelm()
    {
        velm = shellWindowOn(dataFolder(), programFolder());
        shell::installStartupServices(*services);
        shell::installExamServices(*services);
        const char* bin = std::getenv("VELM_TEST_BIN");
        ASSERT_TRUE(bin) << "VELM_TEST_BIN not set: run the test through ctest";
        velm->CREPORTPATH = (fs::path(bin).parent_path() / "AppsLocal" / "Report" / "Velm").string();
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
        result->nameBox()->setFocus();
    }

    // VelmTurnier on the sample folder of "VelmTables sample", its event active.
    void startVelmTurnier()
    {
        start::applyProgramRuntimeSettings(rt::settings());
        fs::create_directories(programFolder());
        std::ostringstream out, err;
        ASSERT_EQ(tables::runTablesTool({"sample", dataFolder().string(), "--event", "S000000001"}, out, err), 0)
            << err.str();
        data::FixedDataHost host(dataFolder());
        turnier = std::make_unique<turnier::VELMTURNIERWINDOW>();
        {
            BoxRecorder boxes;  // the sample event's notice
            ASSERT_TRUE(shell::addSampleEventIfEmpty(host));
            ASSERT_TRUE(shell::fillActiveEventIfEmpty(host));
            ASSERT_TRUE(turnier::startTurnier(*turnier));
        }
        turnier->show();
        turnier->activateWindow();
        ASSERT_TRUE(test::becomesActive(turnier.get()));
    }

    // The step that presses the command's key and types the keys after it, once `ready` holds.
    KeyRoad::Step typing(std::string description, std::function<bool()> ready, QStringList commandKeys,
                         QString typed)
    {
        return {std::move(description), std::move(ready), {},
                [this, commandKeys, typed] { return typist.start(commandKeys, GetParam().delayMs, typed); }};
    }

    fs::path data() const { return dataFolder(); }

    // The event's payments table, as another station opens it.
    std::unique_ptr<dbs::DbServer> openPayments() const
    {
        auto path = data::tournament::pathIn(*data::tournament::findTable("SCHECK"), dataFolder(), "S000000001");
        return std::make_unique<dbs::DbServer>(dbs::OpenSpec{*path, true, false});
    }
    // A payer, Muster, who paid 150 by cheque, as the payment dialog stores him.
    void addPayer()
    {
        ASSERT_TRUE(tournament::fees::prepareFeeTables(dataFolder(), "S000000001").ok());
        auto payments = openPayments();
        ASSERT_TRUE(payments->APPEND());
        for (const auto& [name, value] : std::map<std::string, std::string>{{"RPNR", "V000001"},
                                                                            {"ARPNR", "V000001"},
                                                                            {"BUCHART", "N"},
                                                                            {"BUCHART2", "R"},
                                                                            {"BUKEY", "0001V000001"},
                                                                            {"NAME", "Muster"}})
            ASSERT_TRUE(payments->FIELDPUT(name, dbs::FieldValue(value)));
        ASSERT_TRUE(payments->FIELDPUT("SCHECK", dbs::FieldValue(150.0)));
        ASSERT_TRUE(payments->COMMIT());
        ASSERT_TRUE(payments->UNLOCK());
    }
    fs::path home() const { return root(); }

    bool velmHasTheKeyboard() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return QApplication::activeWindow() == velm.get() && focus && focus->window() == velm.get();
    }
    static bool menuOpen(const char* title)
    {
        const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->title().remove(u'&') == QString::fromUtf8(title);
    }
    template <typename Window>
    static Window* active()
    {
        auto* window = qobject_cast<Window*>(QApplication::activeWindow());
        return window && QApplication::focusWidget() ? window : nullptr;
    }
    // Another station holds the table's header lock for kLockHeldMs from now; the wait
    // window is noted while it shows.
    void holdHeaderLockElsewhere(const char* table)
    {
        lockElsewhere = std::make_unique<HeaderLockElsewhere>(dataFolder() / table);
        QTimer::singleShot(kLockHeldMs, [this] { lockElsewhere->release(); });
        watch.setInterval(100);
        QObject::connect(&watch, &QTimer::timeout, [this] { noteWaitShown(); });
        watch.start();
    }
    // The wait for a lock as it stands now: "Warte auf" and the table, when shown.
    void noteWaitShown()
    {
        for (const ShownProgress& shown : shownProgress())
            if (shown.lines.size() == 4 && shown.lines[0] == "Warte auf")
                waitShownFor = shown.lines[1] + " " + shown.lines[2] + " " + shown.lines[3];
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> velm;
    QPointer<exams::ERGDAT> result;
    std::unique_ptr<turnier::VELMTURNIERWINDOW> turnier;
    std::unique_ptr<HeaderLockElsewhere> lockElsewhere;
    TypingAhead typist;
    int beeps = 0;
    std::string waitShownFor;  // the wait window's lines, once it showed
    QTimer watch;              // notes the wait window while a case waits

private:
    gui::BeepHook previousBeep_;
};

// ---- the commands ------------------------------------------------------------------------

// Result window, a grade typed for Anna and not saved: Alt+D opens "Daten", whose "N" runs
// "Neuer Teilnehmer", and "ora" follows at once. The question about the unsaved entries
// takes none of them; "Ja" saves the grade, and the participant dialog opens empty.
const SweepCommand kUnsavedGradeQuestion{
    "ResultWindowQuestionTakesNoKeyTypedBeforeIt", Program::Velm,
    [](TypedAheadSweep& sweep, KeyRoad::Step typing) {
        typeGrades(*sweep.result, {{1, "7"}});
        sweep.result->gradeEdit(1)->setFocus();
        return std::vector<KeyRoad::Step>{
            typing,
            {"the unsaved entries' question waits for its answer",
             [] { return activeBoxSaying(QStringLiteral("noch nicht gespeichert")) != nullptr; },
             {"j"}},
            {"the participant dialog opens empty",
             [] {
                 auto* dialog = TypedAheadSweep::active<persons::VAREITER>();
                 return dialog && dialog->controlText("VNAME").empty();
             },
             {"alt+b"}},
            {"the result window has the keyboard again", [&sweep] { return sweep.velmHasTheKeyboard(); }, {}},
        };
    },
    [](TypedAheadSweep& sweep) {
        data::APR rows(data::FixedDataHost(sweep.data(), "S000000001"));
        ASSERT_TRUE(rows.isOpen());
        rows.GOTOP();
        EXPECT_EQ(rt::AllTrim(rows.VNAME()), "Anna");
        EXPECT_EQ(rt::AllTrim(rows.FELD1()), "7");
        EXPECT_GE(sweep.beeps, 1) << "the keys typed before the question were dropped without a beep";
    },
};

// The exam dialog of a new exam without an LK judge: Alt+S and "j" at once. The question
// whether to save without the LK's judge takes no "j" typed before it or within its first
// moment on the screen; "Nein" stores nothing.
const SweepCommand kNoLkJudgeQuestion{
    "ExamDialogQuestionTakesNoKeyTypedBeforeIt", Program::Velm,
    [](TypedAheadSweep& sweep, KeyRoad::Step typing) {
        // "Prüfungen" opens the exam list, "Abzeichen hinzufügen" the badge types, "BASIS" the
        // new exam's dialog.
        QTimer::singleShot(0, [&sweep] { sweep.velm->callMethod("PROPEN"); });
        return std::vector<KeyRoad::Step>{
            {"the exam list is open",
             [] {
                 auto* list = TypedAheadSweep::active<exams::PRUEFUNGEN>();
                 if (list)
                     QTimer::singleShot(0, list, [list] { list->PRNEU(); });
                 return list != nullptr;
             },
             {}},
            {"the badge types are open",
             [] {
                 auto* chooser = TypedAheadSweep::active<exams::ABZEICHENART>();
                 if (chooser)
                     QTimer::singleShot(0, chooser, [chooser] {
                         chooser->searchEdit()->setText(QStringLiteral("BA"));
                         chooser->OK();
                     });
                 return chooser != nullptr;
             },
             {}},
            [typing] {
                KeyRoad::Step step = typing;
                step.description = "the new exam's dialog has the keyboard";
                step.ready = [] { return TypedAheadSweep::active<exams::PRSTAMMDAT>() != nullptr; };
                return step;
            }(),
            {"the LK judge's question waits for its answer",
             [] { return activeBoxSaying(gui::toQt(exams::kNoLkQuestion)) != nullptr; },
             {"n"}},
            {"the exam dialog has the keyboard again",
             [] { return TypedAheadSweep::active<exams::PRSTAMMDAT>() != nullptr; },
             {"alt+b"}},
            {"the exam list has the keyboard again",
             [] { return TypedAheadSweep::active<exams::PRUEFUNGEN>() != nullptr; },
             {"Escape"}},
            {"the main window has the keyboard again", [&sweep] { return sweep.velmHasTheKeyboard(); }, {}},
        };
    },
    [](TypedAheadSweep& sweep) {
        data::PRSTAMM exams(data::FixedDataHost(sweep.data(), "S000000001"));
        ASSERT_TRUE(exams.isOpen());
        EXPECT_EQ(exams.LASTREC(), 1u) << "an exam was stored without its LK judge";
        EXPECT_GE(sweep.beeps, 1);
    },
};

// The print preview's "Exportieren" (Alt+O) and the file's name typed at once: the whole name
// goes into the file dialog's name field, and the file is written under it.
const SweepCommand kExportFileName{
    "PreviewExportTakesTheWholeFileName", Program::Velm,
    [](TypedAheadSweep& sweep, KeyRoad::Step typing) {
        const QString folder = QString::fromStdString((sweep.home() / "Export").string());
        fs::create_directories(sweep.home() / "Export");
        return std::vector<KeyRoad::Step>{
            {"the participant list has the keyboard", [&sweep] { return holdsTheKeyboard(sweep.result->nameBox()); },
             {"alt+d"}},
            {"\"Daten\" is open", [] { return TypedAheadSweep::menuOpen("Daten"); }, {"d"}},
            {"\"Druckausgabe\" is open", [] { return TypedAheadSweep::menuOpen("Druckausgabe"); }, {"l"}},
            {"the print choice has the keyboard", [] { return TypedAheadSweep::active<print::DRUCKWND>() != nullptr; },
             {"alt+d"}},
            [typing] {
                KeyRoad::Step step = typing;
                step.description = "the preview shows its page with the keyboard";
                step.ready = [] {
                    auto* preview = TypedAheadSweep::active<print::DLGDUNAPDRUCK>();
                    return preview && preview->control("GOTOPAGE")->isEnabled();
                };
                return step;
            }(),
            {"the file dialog holds the whole name",
             [folder] {
                 auto* dialog = TypedAheadSweep::active<QFileDialog>();
                 auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
                 if (!name || name->text() != QStringLiteral("ergebnisliste"))
                     return false;
                 dialog->setDirectory(folder);
                 name->setText(QStringLiteral("ergebnisliste"));
                 return true;
             },
             {"Return"}},
            {"the preview has the keyboard again", [] { return TypedAheadSweep::active<print::DLGDUNAPDRUCK>() != nullptr; },
             {"Escape"}},
            {"the main window has the keyboard again", [&sweep] { return sweep.velmHasTheKeyboard(); }, {}},
        };
    },
    [](TypedAheadSweep& sweep) {
        EXPECT_TRUE(fs::exists(sweep.home() / "Export" / "ergebnisliste.pdf"));
        EXPECT_EQ(sweep.beeps, 0);
    },
};

// A new participant saved while another station holds the results table's header lock for a
// moment: the save waits, shows the wait, and stores the participant as filled in; the digit
// typed at once after Alt+S goes into the grade field that has the focus after the save.
const SweepCommand kParticipantSaveWaits{
    "ParticipantSaveWaitsForTheHeaderLockAndShowsIt", Program::Velm,
    [](TypedAheadSweep& sweep, KeyRoad::Step typing) {
        sweep.result->gradeEdit(1)->setFocus();
        QTimer::singleShot(0, [&sweep] { sweep.velm->dispatchCommand(14588); });  // "Neuer Teilnehmer"
        KeyRoad::Step save = typing;
        save.description = "the participant dialog is filled";
        save.ready = [&sweep] {
            auto* dialog = TypedAheadSweep::active<persons::VAREITER>();
            if (!dialog)
                return false;
            dialog->setControlText("VNAME", "Nora");
            dialog->setControlText("NNAME", "Berg");
            dialog->setControlText("PLZ", "67547");
            dialog->setControlText("ORT", "Worms");
            persons::setPickerDate(dialog->birthDate(), *rt::Date::fromYmd(1990, 5, 17));
            dialog->noClubBox()->setChecked(true);
            dialog->control("ORT")->setFocus();
            if (!holdsTheKeyboard(dialog->control("ORT")))
                return false;
            sweep.holdHeaderLockElsewhere("S000000001APR.DBF");
            return true;
        };
        return std::vector<KeyRoad::Step>{
            save,
            {"the dialog has saved and the digit came after it",
             [&sweep] {
                 return !TypedAheadSweep::active<persons::VAREITER>() && sweep.result->nameBox()->count() == 2 &&
                        sweep.result->gradeEdit(1)->text() == QStringLiteral("5");
             },
             {}},
        };
    },
    [](TypedAheadSweep& sweep) {
        EXPECT_EQ(sweep.waitShownFor, "S000000001APR.DBF gesperrt von anderem Arbeitsplatz");
        data::APR rows(data::FixedDataHost(sweep.data(), "S000000001"));
        ASSERT_TRUE(rows.isOpen());
        rows.GOBOTTOM();
        EXPECT_EQ(rt::AllTrim(rows.VNAME()), "Nora");
        EXPECT_EQ(rt::AllTrim(rows.ORT()), "Worms");
        EXPECT_EQ(rt::AllTrim(rows.PLZ()), "67547");
    },
};

// A new participant saved with a click on "Speichern" while another station holds the results
// table's header lock for a moment, and "Speichern" clicked again while the save waits: the
// second click runs no second save inside the first (which would wait for this station's own
// lock of the exam and say that nothing was saved); one participant is stored, and no box
// says otherwise.
const SweepCommand kParticipantSaveClickedTwice{
    "ParticipantSaveClickedTwiceDuringTheHeaderLockWait", Program::Velm,
    [](TypedAheadSweep& sweep, KeyRoad::Step) {
        QTimer::singleShot(0, [&sweep] { sweep.velm->dispatchCommand(14588); });  // "Neuer Teilnehmer"
        return std::vector<KeyRoad::Step>{
            {"the participant dialog is filled",
             [&sweep] {
                 auto* dialog = TypedAheadSweep::active<persons::VAREITER>();
                 if (!dialog)
                     return false;
                 dialog->setControlText("VNAME", "Nora");
                 dialog->setControlText("NNAME", "Berg");
                 dialog->setControlText("PLZ", "67547");
                 dialog->setControlText("ORT", "Worms");
                 persons::setPickerDate(dialog->birthDate(), *rt::Date::fromYmd(1990, 5, 17));
                 dialog->noClubBox()->setChecked(true);
                 sweep.holdHeaderLockElsewhere("S000000001APR.DBF");
                 return true;
             },
             {},
             [] { return clickRealMouse(*TypedAheadSweep::active<persons::VAREITER>()->control("SPEICHERN")); }},
            // The pointer stands on "Speichern" still: the second click comes where the first did.
            {"the save waits for the lock", [&sweep] { return !sweep.waitShownFor.empty(); }, {},
             [] { return runXdotool({QStringLiteral("click"), QStringLiteral("1")}); }},
            {"the dialog has saved",
             [&sweep] {
                 return !TypedAheadSweep::active<persons::VAREITER>() && sweep.result->nameBox()->count() == 2 &&
                        !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             },
             {}},
        };
    },
    [](TypedAheadSweep& sweep) {
        EXPECT_EQ(sweep.waitShownFor, "S000000001APR.DBF gesperrt von anderem Arbeitsplatz");
        EXPECT_FALSE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) << "a box stands after the save";
        data::APR rows(data::FixedDataHost(sweep.data(), "S000000001"));
        ASSERT_TRUE(rows.isOpen());
        int stored = 0;
        for (rows.GOTOP(); !rows.eof(); rows.SKIP())
            stored += rt::AllTrim(rows.VNAME()) == "Nora";
        EXPECT_EQ(stored, 1);
        EXPECT_GE(sweep.beeps, 1) << "the second click was dropped without a beep";
    },
};

// VelmTurnier: Alt+G and "g" open the fee capture, and the digits typed at once go into its
// search field, which has the focus as it opens.
const SweepCommand kFeeCaptureOpens{
    "FeeCaptureTakesTheDigitsTypedWhileItOpens", Program::VelmTurnier,
    [](TypedAheadSweep& sweep, KeyRoad::Step typing) {
        typing.description = "VelmTurnier's window has the keyboard";
        typing.ready = [&sweep] { return QApplication::activeWindow() == sweep.turnier.get(); };
        return std::vector<KeyRoad::Step>{
            typing,
            {"the fee capture's search holds the digits",
             [&sweep] {
                 auto* capture = qobject_cast<tournament::GELDERFASSUNG*>(sweep.turnier->activeChild());
                 return capture && capture->searchEdit()->text() == QStringLiteral("1234");
             },
             {}},
        };
    },
    [](TypedAheadSweep& sweep) {
        // Every digit went into the search (which beeps for each that finds no payer).
        auto* capture = qobject_cast<tournament::GELDERFASSUNG*>(sweep.turnier->activeChild());
        ASSERT_TRUE(capture);
        EXPECT_EQ(capture->searchEdit()->text().toStdString(), "1234");
        EXPECT_TRUE(holdsTheKeyboard(capture->searchEdit()));
    },
};

// VelmTurnier: a new payment saved while another station holds the payments table's header
// lock for a moment: the save waits and shows it, the payment is stored as filled in, and the
// letters typed at once after Alt+S go into the fee capture's search field afterwards.
const SweepCommand kPaymentSaveWaits{
    "PaymentSaveWaitsForTheHeaderLockAndShowsIt", Program::VelmTurnier,
    [](TypedAheadSweep& sweep, KeyRoad::Step typing) {
        KeyRoad::Step save = typing;
        save.description = "the payment dialog is filled";
        save.ready = [&sweep] {
            auto* dialog = TypedAheadSweep::active<tournament::NENNDLG>();
            if (!dialog)
                return false;
            dialog->setControlText("NAME", "Muster");
            dialog->setControlText("BAR", "25");
            dialog->control("NAME")->setFocus();
            if (!holdsTheKeyboard(dialog->control("NAME")))
                return false;
            sweep.holdHeaderLockElsewhere("S000000001SCH.DBF");
            return true;
        };
        return std::vector<KeyRoad::Step>{
            {"VelmTurnier's window has the keyboard",
             [&sweep] { return QApplication::activeWindow() == sweep.turnier.get(); },
             {"alt+g", "g"}},
            {"the fee capture has the keyboard",
             [&sweep] {
                 auto* capture = qobject_cast<tournament::GELDERFASSUNG*>(sweep.turnier->activeChild());
                 return capture && holdsTheKeyboard(capture->searchEdit());
             },
             {"alt+n"}},
            save,
            {"the payment is saved and the letters came after it",
             [&sweep] {
                 auto* capture = qobject_cast<tournament::GELDERFASSUNG*>(sweep.turnier->activeChild());
                 return !TypedAheadSweep::active<tournament::NENNDLG>() && capture &&
                        capture->searchEdit()->text() == QStringLiteral("mu");
             },
             {}},
        };
    },
    [](TypedAheadSweep& sweep) {
        EXPECT_EQ(sweep.waitShownFor, "S000000001SCH.DBF gesperrt von anderem Arbeitsplatz");
        data::tournament::TournamentServer payments(*data::tournament::findTable("SCHECK"),
                                                    data::FixedDataHost(sweep.data(), "S000000001"));
        ASSERT_TRUE(payments.isOpen());
        payments.GOBOTTOM();
        EXPECT_EQ(rt::AllTrim(dbs::asText(payments.FIELDGET("NAME"))), "Muster");
    },
};

// VelmTurnier's payment split: Enter in "Ant.Bar" saves the row while another station holds
// the payments table's header lock for a moment, and the next participant's key is typed at
// once. The save waits and shows it; the row is stored as typed, and the key goes into "PK" of
// the next row, not into the list (where its digits would be lost and an Enter would change
// the row just saved).
const SweepCommand kSplitRowSaveWaits{
    "SplitRowSaveWaitsForTheHeaderLockAndTheNextKeyStartsTheNextRow", Program::VelmTurnier,
    [](TypedAheadSweep& sweep, KeyRoad::Step typing) {
        sweep.addPayer();
        KeyRoad::Step save = typing;
        save.description = "the split dialog is filled";
        save.ready = [&sweep] {
            auto* dialog = TypedAheadSweep::active<tournament::AUFTEILUNGDLG>();
            if (!dialog)
                return false;
            dialog->setControlText("RPNR", "1111111");
            dialog->setControlText("NAME", "Eins");
            dialog->setControlText("TEILSCHECK", "10");
            dialog->setControlText("TEILBAR", "5");
            dialog->control("TEILBAR")->setFocus();
            if (!holdsTheKeyboard(dialog->control("TEILBAR")))
                return false;
            sweep.holdHeaderLockElsewhere("S000000001SCH.DBF");
            return true;
        };
        return std::vector<KeyRoad::Step>{
            {"VelmTurnier's window has the keyboard",
             [&sweep] { return QApplication::activeWindow() == sweep.turnier.get(); },
             {"alt+g", "g"}},
            {"the fee capture has the keyboard",
             [&sweep] {
                 auto* capture = qobject_cast<tournament::GELDERFASSUNG*>(sweep.turnier->activeChild());
                 return capture && holdsTheKeyboard(capture->searchEdit());
             },
             {},
             [&sweep] {
                 auto* capture = qobject_cast<tournament::GELDERFASSUNG*>(sweep.turnier->activeChild());
                 QTimer::singleShot(0, capture, [capture] { capture->STARTEREDIT(); });
                 return true;
             }},
            save,
            {"the row is saved and the next key stands in \"PK\"",
             [] {
                 auto* dialog = TypedAheadSweep::active<tournament::AUFTEILUNGDLG>();
                 return dialog && dialog->controlText("RPNR") == "2222222" &&
                        holdsTheKeyboard(dialog->control("RPNR"));
             },
             {"Escape"}},
            {"the question whether to leave waits for its answer",
             [] { return activeBoxSaying(QStringLiteral("nicht gespeicherte Daten verwerfen")) != nullptr; },
             {"j"}},
            {"the fee capture has the keyboard again",
             [&sweep] {
                 auto* capture = qobject_cast<tournament::GELDERFASSUNG*>(sweep.turnier->activeChild());
                 return !TypedAheadSweep::active<tournament::AUFTEILUNGDLG>() && capture &&
                        holdsTheKeyboard(capture->searchEdit());
             },
             {}},
        };
    },
    [](TypedAheadSweep& sweep) {
        EXPECT_EQ(sweep.waitShownFor, "S000000001SCH.DBF gesperrt von anderem Arbeitsplatz");
        std::vector<std::string> rows;
        auto payments = sweep.openPayments();
        const auto amount = [&payments](std::string_view field) {
            const auto value = dbs::getDecimal(*payments, field);
            return value ? value->toString() : std::string("?");
        };
        for (payments->GOTOP(); !payments->eof(); payments->SKIP())
            rows.push_back(rt::AllTrim(dbs::asText(payments->FIELDGET("BUCHART"))) + " " +
                           rt::AllTrim(dbs::asText(payments->FIELDGET("RPNR"))) + " " +
                           rt::AllTrim(dbs::asText(payments->FIELDGET("NAME"))) + " " +
                           amount("SCHECK") + " " + amount("BAR"));
        EXPECT_EQ(rows, (std::vector<std::string>{"N V000001 Muster 150.00 0.00", "R 1111111 Eins 10.00 5.00"}));
    },
};

const SweepCommand* const kCommands[] = {&kUnsavedGradeQuestion,        &kNoLkJudgeQuestion, &kExportFileName,
                                         &kParticipantSaveWaits,        &kFeeCaptureOpens,   &kPaymentSaveWaits,
                                         &kParticipantSaveClickedTwice, &kSplitRowSaveWaits};

// The keys typed after each command's key.
QString typedAfter(const SweepCommand& command)
{
    if (&command == &kUnsavedGradeQuestion)
        return QStringLiteral("Nora");
    if (&command == &kNoLkJudgeQuestion)
        return QStringLiteral("j");
    if (&command == &kExportFileName)
        return QStringLiteral("ergebnisliste");
    if (&command == &kParticipantSaveWaits)
        return QStringLiteral("5");
    if (&command == &kFeeCaptureOpens)
        return QStringLiteral("1234");
    if (&command == &kSplitRowSaveWaits)
        return QStringLiteral("2222222");
    return QStringLiteral("mu");
}

// The command's own key(s).
QStringList commandKeys(const SweepCommand& command)
{
    if (&command == &kUnsavedGradeQuestion)
        return {QStringLiteral("alt+d")};
    if (&command == &kExportFileName)
        return {QStringLiteral("alt+o")};
    if (&command == &kFeeCaptureOpens)
        return {QStringLiteral("alt+g"), QStringLiteral("g")};
    if (&command == &kSplitRowSaveWaits)
        return {QStringLiteral("Return")};
    return {QStringLiteral("alt+s")};
}

std::vector<SweepCase> sweepCases()
{
    std::vector<SweepCase> cases;
    for (const SweepCommand* command : kCommands) {
        if (command == &kParticipantSaveClickedTwice) {
            cases.push_back({command, 0});  // clicks: no keys typed behind
            continue;
        }
        for (int delay : {0, 10, 30, 60, 120})
            cases.push_back({command, delay});
    }
    return cases;
}

TEST_P(TypedAheadSweep, TheKeysGoWhereTheUserMeantThem)
{
    const SweepCommand& command = *GetParam().command;
    KeyRoad::Step typing = this->typing("the window has the keyboard", [] { return true; }, commandKeys(command),
                                        typedAfter(command));
    KeyRoad road(command.road(*this, typing));
    const bool passed = road.run();
    watch.stop();
    EXPECT_TRUE(typist.finished());
    ASSERT_TRUE(passed) << road.failure();
    gui::processPendingEvents();
    command.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Commands, TypedAheadSweep, ::testing::ValuesIn(sweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return std::string(info.param.command->name) + "After" +
                                    std::to_string(info.param.delayMs) + "ms";
                         });

}  // namespace
}  // namespace velm::test
