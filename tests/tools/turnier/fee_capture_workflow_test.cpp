// VelmTurnier's fee capture used as a new user would on the sample event: "Geld" ->
// "Gelderfassung", a new payer with cheque and IBAN (a wrong IBAN first), the payment split
// onto two riders of the event, each given start places and a fee, and the account sheet of
// one rider previewed by "Abrechnung Einzelteilnehmer". After each step the payments (SCH)
// and booked fees (NGB) are read back as the lists show them.
#include "turnier/turnier_choosers.h"
#include "turnier/turnier_window.h"

#include "data/data_host.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/text.h"
#include "platform/report/preview_window.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "print/dlgdunapdruck.h"
#include "shell/check_tables.h"
#include "start/app.h"
#include "support/box_recorder.h"
#include "support/focus_waits.h"
#include "support/temp_folders.h"
#include "toolkit/browse_grid.h"
#include "tournament/aufteilungdlg.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/server_steps.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/gelderfassung.h"
#include "tournament/gelderfassung_form.h"
#include "tournament/geldpruefung.h"
#include "tournament/nenndlg.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"
#include "menu_entry.h"
#include "when_modal.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace velm::turnier {
namespace {

namespace fs = std::filesystem;
using Row = std::map<std::string, std::string>;

// Clicks through QAbstractButton::click(), which would fire on a hidden button too, hence the
// check that it is visible. The call returns only when the button's slot is done. A button that
// opens a modal dialog therefore blocks here until the dialog closes, so the whenModal handler has
// to be set before the click.
void click(QWidget* button)
{
    // The cast yields null both for a missing control and for a control that is no button, so one
    // assertion covers both. A failed assertion leaves this helper, not the test that called it.
    auto* pushButton = qobject_cast<QAbstractButton*>(button);
    ASSERT_NE(pushButton, nullptr);
    ASSERT_TRUE(pushButton->isVisible()) << pushButton->text().toStdString();
    pushButton->click();
}

// Types `text` into a dialog's field key by key, over what it showed, as the user would.
void type(gui::ResourceDialog& dialog, std::string_view name, std::string_view text)
{
    QWidget* field = dialog.control(name);
    ASSERT_NE(field, nullptr) << name;
    field->setFocus(Qt::TabFocusReason);
    // Select-all and Delete empty the field before anything is typed, so an empty `text` leaves it
    // blank. The second rider's cash share relies on this.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    // The text is taken as Latin-1, one byte per character; a UTF-8 umlaut would arrive as two
    // wrong characters.
    QTest::keyClicks(field, QString::fromLatin1(text.data(), qsizetype(text.size())));
    QApplication::processEvents();
}

// Sends Return to the field itself, since the dialogs used here take over an entered line on Enter
// in their last field. The name has to exist in the dialog; there is no null check, and callers
// type into the same field first.
void pressEnter(gui::ResourceDialog& dialog, std::string_view name)
{
    QWidget* field = dialog.control(name);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
}

// The texts of a grid's column `column`, row by row, as the list shows them.
std::vector<std::string> columnTexts(const gui::DataGrid& grid, int column)
{
    // Reads the model instead of the painted view, so rows scrolled out of sight count as well.
    // The result has one entry per model row, empty texts included, which lets selectRow use a
    // position in it as a row number.
    std::vector<std::string> texts;
    const QAbstractItemModel* model = grid.model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.push_back(rt::AllTrim(gui::fromQt(model->data(model->index(row, column)).toString())));
    return texts;
}

// Makes the row whose column `column` shows `text` the current one, as a click would.
void selectRow(gui::DataGrid& grid, int column, const std::string& text)
{
    // The comparison is against trimmed texts and has to match in full. If two rows show the same
    // text, the first one is taken.
    const std::vector<std::string> texts = columnTexts(grid, column);
    const auto at = std::find(texts.begin(), texts.end(), text);
    ASSERT_NE(at, texts.end()) << text;
    grid.setCurrentIndex(grid.model()->index(int(at - texts.begin()), column));
}

// Fixture that starts the real main window over the sample event with two riders in its table. The
// test drives the window through its controls and checks the outcome by opening the tables
// separately with rows(), so a value that is merely displayed but not stored would be noticed.
class FeeCaptureWorkflow : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        // A fatal failure inside a called function ends just that function. The wrapper makes
        // SetUp stop too, instead of starting the window without an event.
        ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
        // The riders' table has to exist before add() opens it below.
        ASSERT_TRUE(data::tournament::createFromLayout(*data::tournament::findTable("RT"), dataFolder(),
                                                       shell::kSampleEventNumber)
                        .ok());
        window = std::make_unique<VELMTURNIERWINDOW>();
        ASSERT_TRUE(startTurnier(*window));
        window->state().CREPORTPATH = builtReportFolder().string();
        // Qt reports a child widget as visible only while its ancestors are shown, and click()
        // insists on visibility.
        window->show();
        // The event's riders the payment is split onto.
        add("RT", {{"RPNR", "1111111"}, {"NAME", "Reiter Eins"}, {"STRA", "Weg 1"}, {"ORT", "Dorf"}});
        add("RT", {{"RPNR", "2222222"}, {"NAME", "Reiter Zwei"}, {"STRA", "Weg 2"}, {"ORT", "Dorf"}});
        // The first check in the test expects exactly one recorded box, so a box left over from
        // the start would make it fail.
        boxes.boxes.clear();  // the sample event's announcement
    }

    // Takes things down in the reverse order of SetUp: the window goes before the base class
    // clears up what the window was started on.
    void TearDown() override
    {
        window.reset();
        TurnierFolders::TearDown();
    }

    // Opens a new server over the window's data host and hands it to the caller, who owns it. A
    // failure is reported with EXPECT because ASSERT needs a function returning void; the server
    // is returned even then.
    std::unique_ptr<data::tournament::TournamentServer> open(const char* className)
    {
        auto table = std::make_unique<data::tournament::TournamentServer>(
            *data::tournament::findTable(className), window->dataHost());
        EXPECT_TRUE(table->isOpen()) << className << ": " << table->STATUS();
        return table;
    }

    // Appends one row with all values passed as text, commits it and then unlocks, so that the row
    // is written before others may take it.
    void add(const char* className, const Row& row)
    {
        auto table = open(className);
        ASSERT_TRUE(table->APPEND()) << table->STATUS();
        for (const auto& [field, value] : row)
            EXPECT_TRUE(table->FIELDPUT(field, dbs::FieldValue(value)));
        EXPECT_TRUE(table->COMMIT());
        EXPECT_TRUE(table->UNLOCK());
    }

    // The rows of a table in record order, each with the named fields as the lists show
    // them: texts trimmed, numbers with their stored decimals.
    std::vector<Row> rows(const char* className, std::initializer_list<const char*> fields)
    {
        std::vector<Row> all;
        auto table = open(className);
        // Order 0 is the plain record order. Under an index the rows could come differently:
        // sorted by RPNR, "1111111" would stand before "V000001", though the payer was stored
        // first.
        table->SETORDER(0);
        // An empty table gives an empty vector. The end is tested separately from the result of
        // the move, so no row is read past the last record.
        for (bool more = table->GOTOP(); more && !table->eof(); more = table->SKIP(1)) {
            Row row;
            for (const char* field : fields)
                if (table->fieldInfo(table->FIELDPOS(field)).type == 'N')
                    row[field] = dbs::getDecimal(*table, field)->toString();
                else
                    row[field] = rt::AllTrim(tournament::fees::text(*table, field));
            all.push_back(row);
        }
        return all;
    }

    // Collects the message boxes since the last clear. The test clears it after the one refusal it
    // expects, so an empty recorder later means that the steps in between raised no message.
    test::BoxRecorder boxes;
    std::unique_ptr<VELMTURNIERWINDOW> window;
};

// One long run in which each step builds on the records of the one before. Handlers for modal
// dialogs are set first and run while the opening click is still blocked, so they may capture the
// test's locals by reference.
TEST_F(FeeCaptureWorkflow, APayerIsCapturedSplitOntoTwoRidersGivenStartPlacesAndFeesAndSettled)
{
    ASSERT_FALSE(builtReportFolder().empty()) << "VELM_TEST_BIN names the program folder";
    // "Geld" -> "Gelderfassung".
    QAction* feeCapture = menuEntry(*window->menuBar(), "Geld", "Gelderfassung");
    ASSERT_NE(feeCapture, nullptr);
    feeCapture->trigger();
    tournament::GELDERFASSUNG* fees = window->OGELD();
    ASSERT_NE(fees, nullptr);
    QApplication::processEvents();

    // "Neu": a payer with cheque and cash; the wrong IBAN is refused first and nothing saved.
    bool refusedFirst = false;
    whenModal<tournament::NENNDLG>([&](tournament::NENNDLG* payment) {
        // Row is a std::map, so the fields are typed in the order of their names, BAR first and
        // STRASSE last, not in the order written here.
        for (const auto& [name, value] : Row{{"NAME", "Muster, Max"},
                                             {"STRASSE", "Hauptstr. 1"},
                                             {"PLZ", "12345"},
                                             {"ORT", "Dorf"},
                                             {"SCHECK", "150,00"},
                                             {"BAR", "20"},
                                             {"SCHECKNUM", "4711"},
                                             {"IBAN", "DE89370400440532013001"}})
            type(*payment, name, value);
        click(payment->control("SPEICHERN"));
        // The refusal must leave the dialog open with its entries: below, the IBAN alone is typed
        // again, yet the stored record is expected to hold all the values.
        EXPECT_TRUE(payment->isVisible());
        refusedFirst = boxes.boxes.size() == 1 && boxes.boxes[0].caption == "IBAN";
        EXPECT_TRUE(refusedFirst) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.captionsAndTexts().find("DE89"), std::string::npos) << "the IBAN stays out of messages";
        EXPECT_TRUE(rows("SCHECK", {"RPNR"}).empty());
        // Just the last digit differs. By the mod-97 rule for IBANs this number leaves the
        // required remainder 1; the one ending in 1 is larger by 10^6 after rearranging, which
        // adds 27 and leaves 28.
        type(*payment, "IBAN", "DE89370400440532013000");
        click(payment->control("SPEICHERN"));
    });
    click(fees->control(tournament::geld::kNewPayer));
    // Also catches the case that the dialog never opened, since the flag starts as false and is
    // set nowhere but in the handler.
    EXPECT_TRUE(refusedFirst);
    boxes.boxes.clear();
    // The payer's own row carries the same number in RPNR and ARPNR. The rows split from it later
    // keep "V000001" in ARPNR and have the rider's number in RPNR, which ties them to this
    // payment.
    EXPECT_EQ(
        rows("SCHECK", {"RPNR", "ARPNR", "BUCHART", "NAME", "ORT", "SCHECK", "BAR", "SCHECKNUM", "IBAN"}),
        (std::vector<Row>{{{"RPNR", "V000001"},
                           {"ARPNR", "V000001"},
                           {"BUCHART", "N"},
                           {"NAME", "Muster, Max"},
                           {"ORT", "Dorf"},
                           {"SCHECK", "150.00"},
                           {"BAR", "20.00"},
                           {"SCHECKNUM", "4711"},
                           {"IBAN", "DE89370400440532013000"}}}));
    EXPECT_TRUE(rows("NENNGB", {"RPNR"}).empty());
    EXPECT_EQ(columnTexts(*fees->payersGrid(), 1), std::vector<std::string>{"Muster, Max"});

    // "Bearbeiten": the payment split onto the two riders, each taken from the event's riders
    // ("L"), given start places ("Prüfung") and a fee ("Gebühren").
    std::string caption;
    whenModal<tournament::AUFTEILUNGDLG>([&](tournament::AUFTEILUNGDLG* split) {
        // Read before anything is split, so the title still names the full amounts.
        caption = gui::fromQt(split->windowTitle());
        struct Share {
            const char* key;
            const char* name;
            const char* cheque;
            const char* cash;
            const char* competition;
            const char* places;
            const char* count;  // of the fee "Pferdebox"
        };
        // The shares use up the cheque, 100 + 50 = 150, but leave cash over: 20 - 12.50 = 7.50.
        // Both remainders are checked after the loop.
        for (const Share& share : {Share{"1111111", "Reiter Eins", "100", "12,5", "5", "2", "2"},
                                   Share{"2222222", "Reiter Zwei", "50", "", "3", "1", "1"}}) {
            type(*split, "RPNR", share.key);
            click(split->control("ARCHIVLOKAL"));
            EXPECT_EQ(split->controlText("NAME"), share.name);
            type(*split, "TEILSCHECK", share.cheque);
            type(*split, "TEILBAR", share.cash);
            pressEnter(*split, "TEILBAR");

            selectRow(*split->grid(), 1, share.name);
            whenModal<tournament::GELDPRUEFUNG>([share](tournament::GELDPRUEFUNG* competitions) {
                // The field names repeat those of the split dialog, but here TEILSCHECK takes the
                // competition and TEILBAR the number of places.
                type(*competitions, "TEILSCHECK", share.competition);
                type(*competitions, "TEILBAR", share.places);
                // Enter in the places field adds the line; "&Speichern" takes the lines.
                pressEnter(*competitions, "TEILBAR");
                EXPECT_EQ(competitions->NPLAETZE, std::atoi(share.places));
                click(competitions->control("SPEICHERN"));
            });
            click(split->control("PRUEFUNG"));

            // Selected again so that the fee goes to this rider, whatever row is current after the
            // competitions dialog.
            selectRow(*split->grid(), 1, share.name);
            // Three dialogs are nested here. The handlers for the chooser and the fee dialog both
            // have to be set before "NEU" is clicked, because that click returns only after both
            // are done.
            whenModal<tournament::GEBUEHRNENNER>([share](tournament::GEBUEHRNENNER* list) {
                whenModal<RecordChooser>([](RecordChooser* chooser) {
                    selectRow(*chooser->grid(), 0, "PB00");
                    chooser->take();
                });
                whenModal<tournament::NGEBUEHR>([share](tournament::NGEBUEHR* fee) {
                    EXPECT_EQ(fee->controlText("GEBART"), "Pferdebox");
                    type(*fee, "ANZAHL", share.count);
                    type(*fee, "GEBDM", "35,5");
                    click(fee->control("SPEICHERN"));
                });
                click(list->control("NEU"));
                // On the second pass the first rider's fee has already been entered, so a single
                // row shows that the list is limited to the current rider.
                EXPECT_EQ(list->grid()->model()->rowCount(), 1);
                click(list->control("ABBRUCH"));
            });
            click(split->control("NENNERGEBUEHREN"));
        }
        EXPECT_EQ(split->NSCHECK.toString(), "0.00");
        EXPECT_EQ(split->NBAR.toString(), "7.50");
        click(split->control("BEENDEN"));
    });
    click(fees->control(tournament::geld::kEditSplit));
    // Both amounts are right-aligned to the same width, hence two blanks before 150.00 and three
    // before 20.00. The escape \xFC ends at the "g", which is no hex digit.
    EXPECT_EQ(caption, "Geldaufteilung: Muster, Max - Verf\xFCgbar: Scheck:  150.00 - Bar :   20.00");
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();

    // The payer's row keeps the full amounts; the shares stand in rows of their own. PRUEFUNG
    // joins competition and places with two digits each: 5 with 2 places gives "0502", 3 with 1
    // gives "0301".
    EXPECT_EQ(rows("SCHECK", {"RPNR", "ARPNR", "BUCHART", "NAME", "SCHECK", "BAR", "PRUEFUNG", "PFANZ"}),
              (std::vector<Row>{{{"RPNR", "V000001"},
                                 {"ARPNR", "V000001"},
                                 {"BUCHART", "N"},
                                 {"NAME", "Muster, Max"},
                                 {"SCHECK", "150.00"},
                                 {"BAR", "20.00"},
                                 {"PRUEFUNG", ""},
                                 {"PFANZ", "0"}},
                                {{"RPNR", "1111111"},
                                 {"ARPNR", "V000001"},
                                 {"BUCHART", "R"},
                                 {"NAME", "Reiter Eins"},
                                 {"SCHECK", "100.00"},
                                 {"BAR", "12.50"},
                                 {"PRUEFUNG", "0502"},
                                 {"PFANZ", "2"}},
                                {{"RPNR", "2222222"},
                                 {"ARPNR", "V000001"},
                                 {"BUCHART", "R"},
                                 {"NAME", "Reiter Zwei"},
                                 {"SCHECK", "50.00"},
                                 {"BAR", "0.00"},
                                 {"PRUEFUNG", "0301"},
                                 {"PFANZ", "1"}}}));
    // GEBDM holds the price of one box, not the total: two boxes at "35,5" are stored as ANZAHL 2
    // and 35.50.
    EXPECT_EQ(
        rows("NENNGB", {"RPNR", "RESDAT1", "ANZAHL", "GEBDM"}),
        (std::vector<Row>{{{"RPNR", "1111111"}, {"RESDAT1", "PB00"}, {"ANZAHL", "2"}, {"GEBDM", "35.50"}},
                          {{"RPNR", "2222222"}, {"RESDAT1", "PB00"}, {"ANZAHL", "1"}, {"GEBDM", "35.50"}}}));
    // The window's lists: every record by name, the payer's split rows beside them.
    selectRow(*fees->payersGrid(), 1, "Muster, Max");
    EXPECT_EQ(columnTexts(*fees->payersGrid(), 1),
              (std::vector<std::string>{"Muster, Max", "Reiter Eins", "Reiter Zwei"}));
    EXPECT_EQ(columnTexts(*fees->starterAccountGrid(), 1),
              (std::vector<std::string>{"Muster, Max", "Reiter Eins", "Reiter Zwei"}));
    EXPECT_EQ(columnTexts(*fees->starterAccountGrid(), 2),
              (std::vector<std::string>{"150.00", "100.00", "50.00"}));
    EXPECT_EQ(columnTexts(*fees->starterAccountGrid(), 3),
              (std::vector<std::string>{"20.00", "12.50", "0.00"}));

    // A double-click on the payer opens his payment as stored; "Abbruch" leaves it so.
    std::map<std::string, std::string> shown;
    whenModal<tournament::NENNDLG>([&](tournament::NENNDLG* payment) {
        for (const char* name : {"NAME", "SCHECK", "BAR", "IBAN"})
            shown[name] = payment->controlText(name);
        click(payment->control("ABBRUCH"));
    });
    // The payer is still current from the selection above. visualRect gives viewport coordinates,
    // so the mouse events go to the viewport and not to the grid.
    const QModelIndex payer = fees->payersGrid()->currentIndex();
    // The mouse sends a press before the double-click; the list takes the row from it.
    QTest::mouseClick(fees->payersGrid()->viewport(), Qt::LeftButton, {},
                      fees->payersGrid()->visualRect(payer).center());
    QTest::mouseDClick(fees->payersGrid()->viewport(), Qt::LeftButton, {},
                       fees->payersGrid()->visualRect(payer).center());
    // `shown` is filled by the handler alone, so waiting for it to be non-empty covers a dialog
    // that opens only once the event loop runs again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, test::kWindowPatienceMs))
        << "the double-click opens the payment";
    EXPECT_EQ(shown, (std::map<std::string, std::string>{{"NAME", "Muster, Max"},
                                                         {"SCHECK", "150.00"},
                                                         {"BAR", "20.00"},
                                                         {"IBAN", "DE89370400440532013000"}}));
    EXPECT_EQ(rows("SCHECK", {"NAME", "SCHECK"})[0], (Row{{"NAME", "Muster, Max"}, {"SCHECK", "150.00"}}));

    // The search field finds a rider by the beginning of his name.
    fees->searchEdit()->setFocus();
    // Typed in lower case on purpose to match regardless of case; "reiter " alone would fit both
    // riders, and the "z" decides. The server's record and the grid's row, counted from 0, must
    // move together.
    QTest::keyClicks(fees->searchEdit(), "reiter z");
    EXPECT_EQ(rt::AllTrim(tournament::fees::text(*fees->OSRV(), "NAME")), "Reiter Zwei");
    EXPECT_EQ(fees->payersGrid()->currentIndex().row(), 2);

    // "Abrechnung Einzelteilnehmer" of the first rider: the account sheet is previewed.
    selectRow(*fees->payersGrid(), 1, "Reiter Eins");
    QAction* settleOne = menuEntry(*window->menuBar(), "Listen/D&ruck", "Abrechnung Einzelteilnehmer");
    ASSERT_NE(settleOne, nullptr);
    // The preview is not modal: the trigger returns while it is open, so it is fetched from the
    // window's reports instead of through whenModal.
    settleOne->trigger();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    // The preview of the sheet: one page for the one rider.
    auto* preview = qobject_cast<print::DLGDUNAPDRUCK*>(window->reports().openPreview());
    ASSERT_NE(preview, nullptr);
    QApplication::processEvents();
    auto* pages = preview->findChild<report::PreviewWindow*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageCount(), 1);
    // 100.00 cheque and 12.50 cash against two boxes at 35.50.
    const auto balance = tournament::fees::statementBalance(rt::scratchFolder() /
                                                            std::string(tournament::fees::kStatementFile));
    // 100.00 + 12.50 = 112.50 paid in, less 2 x 35.50 = 71.00 in fees, leaves 41.50. The sheet's
    // file and the window's direct calculation have to agree on it.
    ASSERT_TRUE(balance.ok()) << balance.error();
    EXPECT_EQ(balance->toString(), "41.50");
    EXPECT_EQ(window->GETKONTODIREKT("1111111")->toString(), "41.50");
    // Ends the open preview while the window that owns the reports still exists; TearDown destroys
    // the window next.
    window->reports().endPreviews();
}

}  // namespace
}  // namespace velm::turnier
