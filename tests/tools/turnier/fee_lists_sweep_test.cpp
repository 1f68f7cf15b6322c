// The fee capture's lists, overviews and settlements used as an office uses them, in a new
// VelmTurnier session on a folder "VelmTables sample" made: the list selection offers the
// catalogue's lists at first use, a catalogue that cannot be opened is named with its
// reason, and each print shows the records, sums and texts of the event's payments, split,
// fees by hand and cash-book entries.
#include "support/tournament_rows.h"
#include "turnier/turnier_window.h"

#include <QAbstractButton>
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "menu_entry.h"
#include "office_day.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/text.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "preview_pages.h"
#include "print/listenbase.h"
#include "support/box_recorder.h"
#include "toolkit/browse_grid.h"
#include "tournament/evaluation_choice_dialog.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/fee_bookings.h"
#include "tournament/fees/server_steps.h"
#include "tournament/gelderfassung.h"
#include "tournament/settlement_options_dialog.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"
#include "when_modal.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace velm::turnier {
namespace {

namespace fs = std::filesystem;

// The tree of the list selection: each group, then its lists indented.
std::vector<std::string> treeTexts(const QTreeWidget* tree)
{
    std::vector<std::string> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* root = tree->topLevelItem(i);
        out.push_back(gui::fromQt(root->text(0).trimmed()));
        for (int j = 0; j < root->childCount(); ++j)
            out.push_back("  " + gui::fromQt(root->child(j)->text(0).trimmed()));
    }
    return out;
}

// Chooses the list of that short name in the list selection and takes it with "Auswahl".
void chooseListNamed(print::LISTENBASE* lists, const std::string& name)
{
    QTreeWidget* tree = lists->tree();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (gui::fromQt((*it)->text(0).trimmed()) == name) {
            tree->setCurrentItem(*it);
            qobject_cast<QPushButton*>(lists->control("AUSWAHL"))->click();
            return;
        }
    ADD_FAILURE() << name << " is not in the list selection";
    lists->ABBRUCH();
}

class FeeListsSweep : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withSampleFolder());
    }

    void TearDown() override
    {
        if (window)
            window->reports().endPreviews();
        window.reset();
        TurnierFolders::TearDown();
    }

    // A new session: VelmTurnier started on the folder, "Geld" -> "Gelderfassung" opened.
    void startSession()
    {
        window = std::make_unique<VELMTURNIERWINDOW>();
        ASSERT_TRUE(startTurnier(*window));
        window->state().CREPORTPATH = builtReportFolder().string();
        window->show();
        window->GELDERFASSUNG();
        ASSERT_NE(window->OGELD(), nullptr);
        QApplication::processEvents();
        boxes.boxes.clear();  // the sample event's announcement
    }

    void trigger(const char* item)
    {
        QAction* action = menuEntry(*window->menuBar(), "Listen/Druck", item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        QApplication::processEvents();
    }

    void officeDay() { ASSERT_NO_FATAL_FAILURE(fillOfficeDay(*window)); }

    std::vector<std::string> previewPages() { return turnier::previewPages(window->reports()); }

    test::BoxRecorder boxes;
    std::unique_ptr<VELMTURNIERWINDOW> window;
};

// In a new session, before anything was printed, "Übersichten" offers the six evaluations of
// the catalogue and "Geldaufteilungsliste" the split list; the catalogue lies in the data
// folder, never in the program's working folder.
TEST_F(FeeListsSweep, TheListSelectionOffersTheCataloguesListsAtFirstUse)
{
    ASSERT_NO_FATAL_FAILURE(startSession());
    const fs::path workingFolder = root() / "working";
    fs::create_directories(workingFolder);
    const fs::path before = fs::current_path();
    fs::current_path(workingFolder);

    std::vector<std::string> offered;
    whenModal<print::LISTENBASE>([&](print::LISTENBASE* lists) {
        offered = treeTexts(lists->tree());
        qobject_cast<QPushButton*>(lists->control("ABBRUCH"))->click();
    });
    trigger("\xDC" "bersichten");
    EXPECT_EQ(offered, (std::vector<std::string>{"Abrechnung", "  Barzahlungen", "  Boxen und Futter", "  Boxenliste",
                                                 "  Geb\xFChrenstatistik", "  Konten\xFC" "bersicht",
                                                 "  Offene Posten / Gutschriften"}));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    EXPECT_TRUE(fs::is_empty(workingFolder));
    fs::current_path(before);
}

// The standard list set in the selection is chosen when it opens again, and "Auswahl" takes
// it; "Standard löschen" frees it again. Both are kept in "Liststat.DBF" of the data folder.
TEST_F(FeeListsSweep, TheStandardListIsChosenWhenTheSelectionOpensAgain)
{
    ASSERT_NO_FATAL_FAILURE(startSession());
    const char* overviews = "\xDC" "bersichten";
    std::string shown;
    whenModal<print::LISTENBASE>([&](print::LISTENBASE* lists) {
        QTreeWidget* tree = lists->tree();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0).trimmed() == "Barzahlungen")
                tree->setCurrentItem(*it);
        shown = lists->controlText("BEZEICH1");
        qobject_cast<QPushButton*>(lists->control("STANDARDSETZEN"))->click();
        lists->ABBRUCH();
    });
    trigger(overviews);
    EXPECT_EQ(shown, "Barzahlungen der Teilnehmer");
    std::string current;
    bool deleteOffered = false;
    whenModal<print::LISTENBASE>([&](print::LISTENBASE* lists) {
        current = gui::fromQt(lists->tree()->currentItem()->text(0).trimmed());
        deleteOffered = lists->control("STANDARDLOESCHEN")->isEnabled();
        qobject_cast<QPushButton*>(lists->control("STANDARDLOESCHEN"))->click();  // answered yes
        lists->ABBRUCH();
    });
    trigger(overviews);
    EXPECT_EQ(current, "Barzahlungen");
    EXPECT_TRUE(deleteOffered);
    EXPECT_TRUE(fs::exists(dataFolder() / "Liststat.DBF"));
    current.clear();
    whenModal<print::LISTENBASE>([&](print::LISTENBASE* lists) {
        QTreeWidgetItem* item = lists->tree()->currentItem();
        current = item ? gui::fromQt(item->text(0).trimmed()) : std::string();
        deleteOffered = lists->control("STANDARDLOESCHEN")->isEnabled();
        lists->ABBRUCH();
    });
    trigger(overviews);
    EXPECT_EQ(current, "Abrechnung");  // the group, no list
    EXPECT_FALSE(deleteOffered);
}

// A catalogue that cannot be opened is named with its reason, and the empty selection does
// not open.
TEST_F(FeeListsSweep, ACatalogueThatCannotBeOpenedIsNamedWithItsReason)
{
    {
        std::ofstream damaged(dataFolder() / "Listdef.DBF", std::ios::binary | std::ios::trunc);
        damaged << "kein dBase";
    }
    ASSERT_NO_FATAL_FAILURE(startSession());
    bool opened = false;
    QTimer guard;
    guard.callOnTimeout([&] {
        if (auto* lists = qobject_cast<print::LISTENBASE*>(QApplication::activeModalWidget())) {
            opened = true;
            lists->ABBRUCH();
        }
    });
    guard.start(20);
    trigger("\xDC" "bersichten");
    guard.stop();
    EXPECT_FALSE(opened);
    ASSERT_FALSE(boxes.boxes.empty());
    const std::string text = boxes.boxes.back().text;
    EXPECT_TRUE(text.starts_with("Die Tabelle Listdef.DBF kann nicht ge\xF6" "ffnet werden: ")) << text;
    EXPECT_GT(text.size(), std::string_view("Die Tabelle Listdef.DBF kann nicht ge\xF6" "ffnet werden: ").size());
}

// A day of the office: every list, overview and settlement of "Listen/Druck" shows the
// day's records, sums and texts; the cash book stands in the cash journal alone.
TEST_F(FeeListsSweep, EveryPrintOfTheDayShowsItsRecordsSumsAndTexts)
{
    ASSERT_NO_FATAL_FAILURE(startSession());
    ASSERT_NO_FATAL_FAILURE(officeDay());
    // The fee capture opened again reads the day's records.
    window->OGELD()->close();
    QApplication::processEvents();
    window->GELDERFASSUNG();
    QApplication::processEvents();
    boxes.boxes.clear();
    const auto printed = [&](const std::function<void()>& command) {
        command();
        return previewPages();
    };
    const auto fromSelection = [&](const char* item, const char* list) {
        return printed([&] {
            whenModal<print::LISTENBASE>([list](print::LISTENBASE* lists) { chooseListNamed(lists, list); });
            trigger(item);
        });
    };
    const char* overviews = "\xDC" "bersichten";
    using Pages = std::vector<std::string>;

    // The open items: every participant's balance, the cash book none, by name.
    EXPECT_EQ(fromSelection(overviews, "Offene Posten / Gutschriften"),
              Pages{"Offene Posten / Gutschriften / DATUM / Pers.-Nr. / Name / Ort / Offen / Guthaben / B / 2222222 / "
                    "Beispiel,Bert / Dorf / 65.00 / M / 1234567 / Muster,Anna / Musterstadt / 26.50 / Z / V000001 / "
                    "Zahler,Zoe / Stadt / 7.50 / Seite 1 von 1"});
    const std::string boxes1 =
        "Boxen / Strom / Wohnwagen - \xDC" "bersicht aller Teilnehmer / DATUM / Nr. / Reiter / Verein / "
        "Geb\xFChr / Anz. / Betrag / Bemerkung / PB00 / 1234567 / Muster,Anna / Pferdebox / 2 / 35.50 / Seite 1 von 1";
    EXPECT_EQ(fromSelection(overviews, "Boxenliste"), Pages{boxes1});
    EXPECT_EQ(fromSelection(overviews, "Boxen und Futter"), Pages{boxes1});
    // Cash payments of the payers; the cash book's entries carry an account class.
    EXPECT_EQ(fromSelection(overviews, "Barzahlungen"),
              Pages{"Bareing\xE4nge - \xDC" "bersicht aller Teilnehmer / DATUM / Name / Anschrift / Bemerkung / Bar / "
                    "Zahler,Zoe / Stadt / 20.00 / Beispiel,Bert / Dorf / zahlt Rest bar / 30.00 / Seite 1 von 1"});
    // The payer's own payments summed beside the shares of his split: the payer chosen in the
    // list, and "Möchten Sie den aktiven Nennersatz verwenden ?" answered with yes.
    gui::DataGrid* payers = window->OGELD()->payersGrid();
    const auto choosePayer = [&](int row) {
        payers->setCurrentIndex(payers->model()->index(row, 1));
        return rt::AllTrim(tournament::fees::text(*window->OGELD()->OSRV(), "RPNR"));
    };
    for (int row = 0; row < payers->model()->rowCount() && choosePayer(row) != "V000001"; ++row) {
    }
    EXPECT_EQ(fromSelection("Geldaufteilungsliste", "Geldaufteilung"),
              Pages{"Geldaufteilung - Auswertung / DATUM / Art / Nr. / Name / Scheck / Bar / Zahler / V000001 / "
                    "Zahler,Zoe / 150.00 / 20.00 / Teilnehmer / 1234567 / Muster,Anna / 100.00 / 12.50 / Teilnehmer / "
                    "2222222 / Beispiel,Bert / 50.00 / 0.00 / Seite 1 von 1"});
    EXPECT_EQ(fromSelection("\xDC" "bersicht Bemerkungen im Geldeingang", "Bemerkungen"),
              Pages{"Bemerkungen der Zahler / DATUM / Nr. / Name / Ort / Bar / Scheck / Bemerkung / 2222222 / "
                    "Beispiel,Bert / Dorf / 30.00 / 0.00 / zahlt Rest bar / Seite 1 von 1"});
    EXPECT_EQ(printed([&] { trigger("Kassen\xFC" "bersicht [Druck]"); }),
              Pages{"Kassenjournal / DATUM / Datum / Buchung / Buchungstext / Einnahme / Ausgabe / Bestand / "
                    "Kasse 0001 / DATUM / 0005KBX0001 / Bareinnahme / 100.05 / 100.05 / DATUM / 0006KBX0001 / "
                    "Barauszahlung / 20.00 / 80.05 / Seite 1 von 1"});
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    EXPECT_TRUE(boxes.boxes[0].text.starts_with("Dunap/Win wird jetzt alle")) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[1].text, "M\xF6" "chten Sie den aktiven Nennersatz verwenden ?");

    // The sheet of one participant; the cash book's rows are refused as no participant.
    boxes.boxes.clear();
    std::map<std::string, Pages> sheets;
    for (int row = 0; row < payers->model()->rowCount(); ++row) {
        const std::string key = choosePayer(row);
        sheets[key] = printed([&] { trigger("Abrechnung Einzelteilnehmer"); });
    }
    EXPECT_EQ(sheets["KBX0001"], Pages{});
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();  // the two cash-book rows
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.text, "Dieses ist eine Kassen-Verwaltungsbuchung und kein Nenner");
    const std::string muster =
        "Muster,Anna / Musterstadt / 1234567 / Buchung / Anz. / Gutschrift / Lastschrift / Pferdebox / 2 / 71.00 / "
        "Zahlungseingang / 1 / 112.50 / Nenngeld Prfg. 05 Dressurpr\xFC" "fung Kl. A / 1 / 15.00 / "
        "LK-Abgabe Prfg. 05 / 1 / Kontostand / 26.50";
    EXPECT_EQ(sheets["1234567"], Pages{"Kontoblatt / DATUM / " + muster + " / Seite 1 von 1"});
    const std::string zoe =
        "Zahler,Zoe / Stadt / V000001 / Buchung / Anz. / Gutschrift / Lastschrift / Aufteilung an Muster,Anna / 1 / "
        "112.50 / Aufteilung an Beispiel,Bert / 1 / 50.00 / Zahlungseingang / 1 / 170.00 / Kontostand / 7.50";
    EXPECT_EQ(sheets["V000001"], Pages{"Kontoblatt / DATUM / " + zoe + " / Seite 1 von 1"});

    // The sheets of all participants: three pages, in participant order, without the cash book.
    fs::copy_file(dataFolder() / "VAA.DBF", rt::scratchFolder() / "vaa.dbf", fs::copy_options::overwrite_existing);
    boxes.boxes.clear();
    const Pages all = printed([&] {
        whenModal<tournament::TEGELD>([](tournament::TEGELD* options) { options->OK(); });
        trigger("Abrechnung alle Teilnehmer");
    });
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], "Abrechnung / DATUM / " + muster + " / Bankverbindung: / BLZ   Konto / Seite 1 von 3");
    EXPECT_NE(all[1].find("/ 2222222 /"), std::string::npos) << all[1];
    EXPECT_EQ(all[2], "Abrechnung / DATUM / " + zoe + " / Bankverbindung: / BLZ   Konto / Seite 3 von 3");
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes[0].text.find("ca.          3 Seiten"), std::string::npos) << boxes.captionsAndTexts();

    // The global balancing clears every participant: the open items are empty afterwards, and
    // say so.
    printed([&] { trigger("Globaler Kontoausgleich"); });
    EXPECT_EQ(fromSelection(overviews, "Offene Posten / Gutschriften"),
              Pages{"Offene Posten / Gutschriften / DATUM / Pers.-Nr. / Name / Ort / Offen / Guthaben / "
                    "F\xFCr diese Liste gibt es keine Eintr\xE4ge. / Seite 1 von 1"});
}

}  // namespace
}  // namespace velm::turnier
