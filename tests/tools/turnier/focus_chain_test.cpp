// VelmTurnier's windows and dialogs that need its main window or the event's data open with
// the focus in their first input field (their list, for a list window) and Tab goes through
// their controls in reading order (see support/focus_chain.h); each of their buttons, check
// boxes and option buttons marks a letter of its own, and so does every entry of VelmTurnier's
// menus (support/menu_letters.h). They are opened on a folder that "VelmTables sample" made
// and Velm's start-up check completed, with VelmTurnier's main window as their host: through
// the commands that open them where a command does, else built as their owner builds them.
// The bare forms are walked in the tournament dialogs' own table. Not walked: the notice
// "Berechnung in Arbeit ..." shows one line of text and has no control, and the free-text
// dialog's text takes Tab as a character (its letters are checked all the same).
#include "turnier/turnier_window.h"

#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "exchange/entry_import_view.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/resource_dialog.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "support/box_recorder.h"
#include "support/focus_chain.h"
#include "support/focus_waits.h"
#include "support/menu_letters.h"
#include "toolkit/search_term_dialogs.h"
#include "print/listenbase.h"
#include "tournament/auswahl.h"
#include "tournament/fees/server_steps.h"
#include "tournament/free_text_dialog.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/gelderfassung.h"
#include "tournament/gelderfassung_form.h"
#include "tournament/nenndlg.h"
#include "tournament/settlement_options_dialog.h"
#include "turnier/turnier_start.h"
#include "menu_entry.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

namespace velm::turnier {
namespace {

namespace fs = std::filesystem;

class TurnierFocusChain : public TurnierFolders {
protected:
    using Step = std::function<void(QWidget*)>;

    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withSampleFolder());
        window = std::make_unique<VELMTURNIERWINDOW>();
        ASSERT_TRUE(startTurnier(*window));
        window->state().CREPORTPATH = builtReportFolder().string();  // the list catalogue's templates
        window->resize(1200, 850);
        window->show();
        boxes.boxes.clear();  // the sample event's announcement
    }

    void TearDown() override
    {
        poll_.stop();
        window.reset();
        TurnierFolders::TearDown();
    }

    // Runs the steps on the modal dialogs as they come up, one step each, in order; `command`
    // opens the first. Every step must have met its dialog when the command returns.
    void withModalDialogs(std::deque<Step> steps, const std::function<void()>& command)
    {
        steps_ = std::move(steps);
        answered_ = nullptr;
        poll_.setInterval(10);
        poll_.callOnTimeout([this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || inStep_)
                return;
            if (modal == answered_) {
                // Its step has ended and left it open: it is closed, so that nothing waits on it.
                ADD_FAILURE() << modal->windowTitle().toStdString() << " is still open after its step";
                modal->hide();
                return;
            }
            if (steps_.empty())
                return;
            answered_ = modal;
            const Step step = steps_.front();
            steps_.pop_front();
            inStep_ = true;
            step(modal);
            inStep_ = false;
        });
        poll_.start();
        command();
        poll_.stop();
        poll_.disconnect();
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " dialogs did not come up";
    }

    // A step that walks the dialog and closes it, which cancels it.
    static Step walk(const char* name, const char* firstField)
    {
        return [name, firstField](QWidget* dialog) {
            SCOPED_TRACE(name);
            test::expectFocusChain(*dialog, firstField, {}, nullptr, true, test::Letters::OnEveryControl);
        };
    }

    // A step that walks an entry dialog, checks that Enter and Up in its edits go where Tab
    // and Shift+Tab go (but for Enter in the edits `enterActs` names), and closes it, which
    // cancels it. A form read by its numbers gives the `order` its Tab walk must take.
    static Step walkEntryForm(const char* name, const char* firstField, std::vector<std::string> enterActs = {},
                              std::vector<std::string_view> order = {})
    {
        return [name, firstField, enterActs, order](QWidget* dialog) {
            SCOPED_TRACE(name);
            test::expectFocusChain(*dialog, firstField, order, nullptr, false, test::Letters::OnEveryControl);
            test::expectKeysFollowTab(*dialog, enterActs);
            dialog->hide();
        };
    }

    // A step that answers the search-term dialog with `text`.
    static Step answerSearch(const char* text)
    {
        return [text](QWidget* modal) {
            auto* search = qobject_cast<toolkit::SUCHDLG*>(modal);
            ASSERT_NE(search, nullptr) << "a search-term dialog for " << text;
            search->SETSUCHWERT(text);
            search->OK();
        };
    }

    static void press(QWidget* button)
    {
        auto* pushButton = qobject_cast<QAbstractButton*>(button);
        ASSERT_NE(pushButton, nullptr);
        pushButton->click();
    }

    // The fee capture's window, opened by "Geld" -> "Gelderfassung".
    tournament::GELDERFASSUNG* openFeeCapture()
    {
        window->GELDERFASSUNG();
        QApplication::processEvents();
        return window->OGELD();
    }

    test::BoxRecorder boxes;
    std::unique_ptr<VELMTURNIERWINDOW> window;

private:
    QTimer poll_;
    QPointer<QWidget> answered_;  // the dialog of the last step, until it goes
    bool inStep_ = false;
    std::deque<Step> steps_;
};

// The fee capture's window and the dialogs it opens, on a payer captured through its
// payment dialog.
TEST_F(TurnierFocusChain, TheFeeCaptureAndItsDialogsOpenInTheirFirstFieldAndTabInReadingOrder)
{
    tournament::GELDERFASSUNG* fees = openFeeCapture();
    ASSERT_NE(fees, nullptr);
    {
        SCOPED_TRACE("Gelderfassung");
        test::expectFocusChain(*fees, "SUCHNENNER", {}, window.get(), false, test::Letters::OnEveryControl);
    }

    // "Neu": the payment dialog, walked as it opens and then saved with a payer.
    withModalDialogs({[](QWidget* modal) {
                         SCOPED_TRACE("Zahlungseingang - Nenner");
                         auto* payment = qobject_cast<tournament::NENNDLG*>(modal);
                         ASSERT_NE(payment, nullptr);
                         test::expectFocusChain(*payment, "RPNR", {}, nullptr, false);
                         test::expectKeysFollowTab(*payment);
                         payment->setControlText("NAME", "Muster, Max");
                         payment->setControlText("BAR", "20");
                         press(payment->control("SPEICHERN"));
                     }},
                     [&] { press(fees->control(tournament::geld::kNewPayer)); });
    ASSERT_EQ(fees->OSRV()->LASTREC(), 1u) << "the payer is saved";
    const std::string payer = rt::AllTrim(tournament::fees::text(*fees->OSRV(), "RPNR"));
    const std::string bookingNumber = tournament::fees::text(*fees->OSRV(), "BUKEY").substr(0, 4);
    const tournament::fees::PaymentAnchor payment{fees->OSRV()->RECNO(), payer, bookingNumber};

    withModalDialogs({walkEntryForm("Zahlungseingang - Nenner: Bearbeiten", "RPNR")},
                     [&] { press(fees->control(tournament::geld::kEditPayer)); });
    withModalDialogs({walkEntryForm("Geldaufteilung", "RPNR", {"TEILBAR"},
                                    {"RPNR", "NAME", "TEILSCHECK", "TEILBAR", "EDIT", "DELETE", "NENNERGEBUEHREN",
                                     "PRUEFUNG", "SPEICHERN", "BEENDEN", "ARCHIVGLOBAL", "ARCHIVLOKAL", "AUFTEILUNG",
                                     "GOPRUEFUNG"})},
                     [&] { press(fees->control(tournament::geld::kEditSplit)); });
    withModalDialogs({walkEntryForm("Pr\xFC"
                                    "fungen des Nenners",
                                    "TEILSCHECK", {"TEILBAR"},
                                    {"TEILSCHECK", "TEILBAR", "EDIT", "DELETE", "SPEICHERN", "BEENDEN", "AUFTEILUNG"})},
                     [&] { press(fees->control(tournament::geld::kCompetitions)); });
    withModalDialogs({walkEntryForm("Buchung \xFC"
                           "ber Kassen\xFC"
                           "bersicht",
                           "DATUM")},
                     [&] { press(fees->control(tournament::geld::kCashIncome)); });
    // The choosers of the archive's riders, the event's riders and the fee types.
    withModalDialogs({walk("Reiterarchiv - Auswahl", "velm::gui::DataGrid")},
                     [&] { window->PARCHIVREITER(fees); });
    withModalDialogs({walk("Reiter der Veranstaltung - Auswahl", "velm::gui::DataGrid")},
                     [&] { window->GELDREITERAUSWAHL(fees); });
    withModalDialogs({walk("Geb\xFChrenarten - Auswahl", "velm::gui::DataGrid")},
                     [&] { window->GEBARTGELD(fees); });

    // Opened from within the dialogs above, built as those build them.
    const test::FocusWindow dialogs[] = {
        {"Geb\xFChren des Teilnehmers",
         [&] { return std::make_unique<tournament::GEBUEHRNENNER>(fees, *window, payment); },
         "GEBUEHR"},
        {"Bankauswahl",
         [&] { return std::make_unique<tournament::AUSWAHL>(fees, window->dataHost(), "12345678"); },
         "BANKAUSWAHL"},
        {"Parameter f\xFCr Abrechnungsausgabe",
         [&] { return std::make_unique<tournament::TEGELD>(fees, *window); }, "AUSWAHL"},
        // With "Teilnehmerkreis einschränken" ticked the name range shows.
        {"Parameter f\xFCr Abrechnungsausgabe: Bereich",
         [&] {
             auto options = std::make_unique<tournament::TEGELD>(fees, *window);
             options->control<QAbstractButton>("AUSWAHL")->setChecked(true);
             return options;
         },
         "AUSWAHL"},
    };
    test::expectFocusChains(dialogs, test::Letters::OnEveryControl);
    {
        SCOPED_TRACE("Geb\xFChren des Teilnehmers: Enter and Up");
        tournament::GEBUEHRNENNER booked(fees, *window, payment);
        booked.show();
        booked.activateWindow();
        ASSERT_TRUE(test::becomesActive(&booked));
        test::expectKeysFollowTab(booked);
    }
    {
        // The free text of the settlement options: its text takes Tab, so only its letters.
        SCOPED_TRACE("Texteingabe");
        tournament::FREITXT text(fees);
        text.show();
        test::expectLetters(text, test::Letters::OnEveryControl);
    }

    // "Listen/Druck" -> "Übersichten": the list selection, walked and left with its closing.
    QAction* overviews = menuEntry(*window->menuBar(), "Listen/Druck", "\xDC" "bersichten");
    ASSERT_NE(overviews, nullptr);
    withModalDialogs({walk("Listenauswahl", "LISTE")}, [&] { overviews->trigger(); });
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
}

// VelmTurnier's menus, its own and the fee capture's (shown while that window is active).
TEST_F(TurnierFocusChain, EveryMenuEntryMarksALetterOfItsOwnAtItsLevel)
{
    {
        SCOPED_TRACE("VelmTurnier");
        test::expectMenuLetters(*window->menuBar());
    }
    ASSERT_NE(openFeeCapture(), nullptr);
    SCOPED_TRACE("Gelderfassung");
    test::expectMenuLetters(*window->menuBar());
}

// The entry file's mapping dialog and the start places window of "Nennungen", and the forms
// of the menu "Ergebnisse".
TEST_F(TurnierFocusChain, TheEntryFileAndResultDialogsOpenInTheirFirstFieldAndTabInReadingOrder)
{
    withModalDialogs(
        {walk("Pr\xFC"
              "fungsnummern der Nennungsdatei",
              "BROWSER")},
        [&] { window->readEntryFile(fs::path(VELM_EXCHANGE_FIXTURES) / "entries_2026_CI_0001.xml"); });
    window->showStartPlaces();
    QApplication::processEvents();
    auto* startPlaces = qobject_cast<exchange::STARTPLAETZE*>(window->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(startPlaces, nullptr);
    {
        SCOPED_TRACE("Startpl\xE4tze der Nennungsdatei");
        test::expectFocusChain(*startPlaces, "velm::gui::DataGrid", {}, window.get(), false);
    }

    // The settings of the sample's jumping competition, and those of its dressage competition.
    withModalDialogs({answerSearch("12"), walk("Ergebnisse berechnen", "FEHLERZEITYN")},
                     [&] { window->ERGEBNISSEBERECHNEN(); });
    withModalDialogs({answerSearch("5"), walk("Ergebnisse berechnen (Dressur)", "ANZRI")},
                     [&] { window->ERGEBNISSEBERECHNEN(); });
    withModalDialogs({walk("Internationaler Ergebnisexport", "KIND")}, [&] { window->ERGEBNISEXPORT(); });
}

// "Teilung nach Leistung" with its divisions: four starters more of the sample event's jumping
// competition 12 are entered with their times, its six starters computed by "Ergebnisse
// berechnen" and divided in two.
TEST_F(TurnierFocusChain, TheDivisionByPerformanceWithItsStartersTabsInReadingOrder)
{
    {
        data::tournament::TournamentServer starters(*data::tournament::findTable("VAPR"), window->dataHost());
        ASSERT_TRUE(starters.isOpen()) << starters.STATUS();
        const char* times[] = {"70", "68.5", "75", "71"};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(starters.APPEND()) << starters.STATUS();
            for (const auto& [field, value] : {std::pair<const char*, std::string>{"PRNUM", "12"},
                                               {"ABTEILUNG", " "},
                                               {"KOPFNR", rt::StrZero(i + 1, 4)},
                                               {"RPNR", "1234567"},
                                               {"SBEREIT", "\x11"},
                                               {"ZEIT1", times[i]},
                                               {"FEHLER", i == 2 ? "4" : "0"}})
                EXPECT_TRUE(starters.FIELDPUT(field, dbs::FieldValue(value))) << field;
            ASSERT_TRUE(starters.COMMIT()) << starters.STATUS();
            ASSERT_TRUE(starters.UNLOCK());
        }
    }
    withModalDialogs({answerSearch("12"),
                      [](QWidget* modal) {
                          auto* form = qobject_cast<gui::ResourceDialog*>(modal);
                          ASSERT_NE(form, nullptr);
                          form->setControlText("ZEIT1", "72");
                          form->callMethod("OK");
                      }},
                     [&] { window->ERGEBNISSEBERECHNEN(); });
    ASSERT_FALSE(boxes.boxes.empty());
    ASSERT_EQ(boxes.boxes.back().text, "Ergebnisse von 6 Startern berechnet.");

    withModalDialogs({answerSearch("12"), answerSearch("2"), walk("Teilung nach Leistung", "ABT1")},
                     [&] { window->TEILUNGNACHLEISTUNG(); });
}

}  // namespace
}  // namespace velm::turnier
