// Every menu entry, button and tool-bar button of VelmTurnier and its fee capture, used once
// on an office's day in a folder "VelmTables sample" made: each acts (a dialog, a preview, a
// document, its window) or says at once why not. The commands whose work belongs to the
// tournament program say so and where it belongs; the host's lists (cheques, Kwet bookings,
// returned debits, competition statistics) print the day's payments.
#include "turnier/turnier_window.h"

#include "menu_entry.h"
#include "office_day.h"
#include "platform/gui/text.h"
#include "preview_pages.h"
#include "recording_turnier.h"
#include "support/box_recorder.h"
#include "support/dialog_closer.h"
#include "support/tournament_rows.h"
#include "tournament/gelderfassung.h"
#include "tournament/gelderfassung_form.h"
#include "turnier/turnier_menu.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

namespace velm::turnier::every_command {
namespace {

// Where the user finds the command.
enum class Place { MainMenu, Menu, Button, Tool };
// What it does: shows a dialog, a preview, a document or a message box, closes the fee
// capture's window, opens it, or switches its menu entry.
enum class Outcome { Dialog, Preview, Document, Box, Closes, Opens, Switches };

struct Case {
    Place place;
    const char* popup;  // the pop-up of a menu entry
    const char* name;   // the entry, the button's id (as text) or the tool's title
    Outcome outcome;
    const char* shows = "";  // a piece of the preview's or box's text (or caption), the document
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << (c.popup ? c.popup : "") << " " << c.name;
}

class EveryCommand : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withSampleFolder());
        window = std::make_unique<RecordingTurnier>();
        ASSERT_TRUE(startTurnier(*window));
        window->state().CREPORTPATH = builtReportFolder().string();
        window->show();
        ASSERT_NO_FATAL_FAILURE(fillOfficeDay(*window));
        // A booking of the online entry service whose direct debit came back.
        tournament::fees::test::addRow(window->dataHost(), "SCHECK",
                                       {{"RPNR", "3333333"},
                                        {"ARPNR", "3333333"},
                                        {"NAME", "Kwet,Karl"},
                                        {"SUCHNAME", "KWET,KARL"},
                                        {"BUCHART", "N"},
                                        {"BUCHART2", "R"},
                                        {"SCHECK", "80"},
                                        {"SCHECKPL", "80"},
                                        {"DTAUS", "N"},
                                        {"BUKEY", "I0053333333"}});
        boxes.boxes.clear();
    }

    void TearDown() override
    {
        if (window)
            window->reports().endPreviews();
        window.reset();
        TurnierFolders::TearDown();
    }

    QAbstractButton* button(const char* id) const
    {
        tournament::GELDERFASSUNG* fees = window->OGELD();
        return fees ? qobject_cast<QAbstractButton*>(fees->control(std::stoi(id))) : nullptr;
    }

    QAction* tool(const char* title) const
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            if (bar->isVisible())
                for (QAction* action : bar->actions())
                    if (gui::fromQt(action->text()) == title)
                        return action;
        return nullptr;
    }

    // Runs the case's command as the user reaches it; false when it is not there to use.
    bool use(const Case& c)
    {
        switch (c.place) {
        case Place::MainMenu:
        case Place::Menu: {
            QAction* action = menuEntry(*window->menuBar(), c.popup, c.name);
            if (!action || !action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
        case Place::Button: {
            QAbstractButton* pressed = button(c.name);
            if (!pressed || !pressed->isVisible() || !pressed->isEnabled())
                return false;
            pressed->click();
            return true;
        }
        case Place::Tool: {
            QAction* action = tool(c.name);
            if (!action || !action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
        }
        return false;
    }

    // The payers list on Zoe Zahler's payment, as a user clicks it before a command on it.
    void onThePayer()
    {
        if (tournament::GELDERFASSUNG* fees = window->OGELD())
            fees->SUCHNENNER("Zahler");
    }

    // Questions are answered "Ja" (a dialog closed with Escape is left), but nothing is
    // deleted or balanced.
    test::BoxRecorder boxes{[](const gui::MessageBoxRequest& box) {
        if (box.buttons == gui::MsgButtons::Ok)
            return gui::MsgAnswer::Ok;
        const bool destroys = box.text.starts_with("Wollen Sie die Zahlungseing") ||
                              box.caption.starts_with("Globaler Kontoausgleich");
        return destroys ? gui::MsgAnswer::No : gui::MsgAnswer::Yes;
    }};
    std::unique_ptr<RecordingTurnier> window;
};

std::string id(int control)
{
    return std::to_string(control);
}

TEST_F(EveryCommand, ActsOrSaysWhyNot)
{
    namespace geld = tournament::geld;
    // "Löschen" is not shown: the sample's event is no pre-capture data set.
    const std::string neu = id(geld::kNewPayer), change = id(geld::kEditPayer),
                      competitions = id(geld::kCompetitions), split = id(geld::kEditSplit),
                      preCapture = id(geld::kPreCapture), income = id(geld::kCashIncome),
                      expense = id(geld::kCashExpense), cashHelp = id(geld::kCashHelp),
                      cashPrint = id(geld::kCashPrint);
    const char* const turnierProgram = "geh\xF6rt zum Turnierprogramm";
    // clang-format off
    const Case cases[] = {
        // VelmTurnier's own menu, before the fee capture is open.
        {Place::MainMenu, "Geld", "Vorerfassung", Outcome::Switches},
        {Place::MainMenu, "Geld", "Nacherfassung", Outcome::Switches},
        {Place::MainMenu, "Nennungen", "Nennungsdatei einlesen\x85", Outcome::Dialog},
        {Place::MainMenu, "Ergebnisse", "Ergebnisse berechnen\x85", Outcome::Dialog},
        {Place::MainMenu, "Ergebnisse", "Teilung nach Leistung\x85", Outcome::Dialog},
        {Place::MainMenu, "Ergebnisse", "Internationaler Ergebnisexport\x85", Outcome::Dialog},
        {Place::MainMenu, "Geld", "Gelderfassung", Outcome::Opens},
        // The fee capture's menu.
        {Place::Menu, "Daten", "Scheckeinreicher aktualisieren", Outcome::Box, turnierProgram},
        {Place::Menu, "Daten", "XQN-Vorerfassung verwenden", Outcome::Box, "XQN-Vorerfassung) geh\xF6rt zum Turnierprogramm"},
        {Place::Menu, "Daten", "Neuer Nenner", Outcome::Dialog},
        {Place::Menu, "Listen/Druck", "Scheckeinreicherliste", Outcome::Preview, "Zahler,Zoe / Stadt / 150.00 / Summe: 1 Scheck(s) / 150.00"},
        {Place::Menu, "Listen/Druck", "Kwet - Statistik", Outcome::Preview, "Kwet,Karl / 80.00 / 0.00 / 80.00"},
        {Place::Menu, "Listen/Druck", "Kwet - R\xFC" "cklastschriften", Outcome::Preview, "Kwet,Karl / Kwet / 80.00"},
        {Place::Menu, "Listen/Druck", "Geldaufteilungsliste", Outcome::Dialog},
        {Place::Menu, "Listen/Druck", "\xDC" "bersichten", Outcome::Dialog},
        {Place::Menu, "Listen/Druck", "Pr\xFC" "fungsstatistik", Outcome::Preview, "Summe / 2 / 2"},
        {Place::Menu, "Listen/Druck", "\xDC" "bersicht Bemerkungen im Geldeingang", Outcome::Dialog},
        {Place::Menu, "Listen/Druck", "Kassen\xFC" "bersicht [Druck]", Outcome::Preview, "Bareinnahme"},
        {Place::Menu, "Listen/Druck", "Abrechnung Einzelteilnehmer", Outcome::Preview, "Zahler,Zoe"},
        {Place::Menu, "Listen/Druck", "Abrechnung alle Teilnehmer", Outcome::Box, "Arbeitskopie der Veranstaltungseinstellungen"},
        {Place::Menu, "Listen/Druck", "Globaler Kontoausgleich", Outcome::Box, "setzt ALLE Teilnehmerkonten auf bezahlt"},
        {Place::Menu, "Hilfe", "Online-Hilfe zeigen", Outcome::Document, "geldeingang.pdf"},
        // Its buttons.
        {Place::Button, nullptr, neu.c_str(), Outcome::Dialog},
        {Place::Button, nullptr, change.c_str(), Outcome::Dialog},
        {Place::Button, nullptr, competitions.c_str(), Outcome::Dialog},
        {Place::Button, nullptr, split.c_str(), Outcome::Dialog},
        {Place::Button, nullptr, preCapture.c_str(), Outcome::Box, "XQN-Vorerfassung) geh\xF6rt zum Turnierprogramm"},
        {Place::Button, nullptr, income.c_str(), Outcome::Dialog},
        {Place::Button, nullptr, expense.c_str(), Outcome::Dialog},
        {Place::Button, nullptr, cashHelp.c_str(), Outcome::Document, "geldeingang.pdf"},
        {Place::Button, nullptr, cashPrint.c_str(), Outcome::Preview, "Bareinnahme"},
        // Its tool bar.
        {Place::Tool, nullptr, "Konto/Saldo", Outcome::Preview, "Zahler,Zoe"},
        {Place::Tool, nullptr, "Hilfe", Outcome::Document, "geldeingang.pdf"},
        {Place::Tool, nullptr, "DatAus", Outcome::Box, "Lastschriftdatei f\xFCr die Bank"},
        {Place::Tool, nullptr, "Schliessen", Outcome::Closes},
        {Place::MainMenu, "Geld", "Gelderfassung", Outcome::Opens},
        {Place::Menu, "Daten", "Beenden", Outcome::Closes},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        onThePayer();
        QApplication::processEvents();
        boxes.boxes.clear();
        const std::size_t documents = window->opened.size();
        const bool wasOpen = window->OGELD() != nullptr;
        QAction* entry =
            c.place == Place::MainMenu ? menuEntry(*window->menuBar(), c.popup, c.name) : nullptr;
        const bool wasChecked = entry && entry->isChecked();
        test::DialogCloser dialogs;
        ASSERT_TRUE(use(c)) << "the command is there to use";
        QApplication::processEvents();  // the commands the window posts
        QApplication::processEvents();
        const auto said = [&] {
            return std::any_of(boxes.boxes.begin(), boxes.boxes.end(),
                               [&](const gui::MessageBoxRequest& box) {
                                   return box.text.find(c.shows) != std::string::npos ||
                                          box.caption.find(c.shows) != std::string::npos;
                               });
        };
        switch (c.outcome) {
        case Outcome::Dialog: EXPECT_GT(dialogs.opened, 0) << boxes.captionsAndTexts(); break;
        case Outcome::Preview: {
            std::string shown;
            for (const std::string& page : previewPages(window->reports()))
                shown += page + "\n";
            EXPECT_NE(shown.find(c.shows), std::string::npos) << shown << boxes.captionsAndTexts();
            break;
        }
        case Outcome::Document:
            ASSERT_EQ(window->opened.size(), documents + 1) << boxes.captionsAndTexts();
            EXPECT_EQ(window->opened.back(), c.shows);
            break;
        case Outcome::Box: EXPECT_TRUE(said()) << boxes.captionsAndTexts(); break;
        case Outcome::Closes:
            EXPECT_TRUE(wasOpen);
            EXPECT_EQ(window->OGELD(), nullptr);
            break;
        case Outcome::Opens: EXPECT_NE(window->OGELD(), nullptr); break;
        case Outcome::Switches:
            ASSERT_NE(entry, nullptr);
            EXPECT_NE(entry->isChecked(), wasChecked);
            break;
        }
        window->reports().endPreviews();
    }
}

}  // namespace
}  // namespace velm::turnier::every_command
