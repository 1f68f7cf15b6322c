// What VelmTurnier gives the fee capture on an isolated data folder with the sample event:
// a fee type's amount, a participant's balance, the account sheet written to the scratch
// statement and previewed with the shipped template, and the grid chooser of fee types.
#include "support/tournament_rows.h"
#include "turnier/turnier_choosers.h"
#include "turnier/turnier_window.h"

#include "data/data_host.h"
#include "data/tournament/event_tables.h"
#include "data/tournament/tournament_server.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/settings.h"
#include "shell/check_tables.h"
#include "start/app.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"
#include "toolkit/message_boxes.h"
#include "tournament/chosen_records.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/server_steps.h"
#include "tournament/gelderfassung.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <cstdlib>
#include <map>

namespace velm::turnier {
namespace {

namespace fs = std::filesystem;

class FeeServices : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
        window = std::make_unique<VELMTURNIERWINDOW>();
        ASSERT_TRUE(startTurnier(*window));
        window->state().CREPORTPATH = builtReportFolder().string();
        // The fee tables are made when they are first used.
        EXPECT_EQ(window->GETGEBUEHR("LK00"), rt::Decimal());
        boxes.boxes.clear();  // the sample event's announcement
    }

    void TearDown() override
    {
        window.reset();
        TurnierFolders::TearDown();
    }

    void add(std::string_view className, const std::map<std::string, std::string>& row)
    {
        tournament::fees::test::addRow(window->dataHost(), className, row);
    }

    test::BoxRecorder boxes;
    std::unique_ptr<VELMTURNIERWINDOW> window;
};

TEST_F(FeeServices, FeeAmountAndBalanceByTheAccountRule)
{
    add("GST", {{"GEBSCHL", "BG01"}, {"GEBART", "Mahngeb\xFChr"}, {"GEBDM", "5.50"}, {"RESDAT3", "L"}});
    EXPECT_EQ(window->GETGEBUEHR("BG01"), *rt::Decimal::parse("5.50"));
    EXPECT_EQ(window->GETGEBUEHR("ZZ99"), rt::Decimal());

    add("SCHECK", {{"RPNR", "1000001"}, {"NAME", "Muster"}, {"BAR", "20"}});
    add("NENNGB",
        {{"RPNR", "1000001"}, {"GEBART", "Box"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "12.50"}});
    EXPECT_EQ(*window->GETKONTODIREKT("1000001"), *rt::Decimal::parse("7.50"));
    EXPECT_EQ(*window->GETKONTODIREKT("9999999"), rt::Decimal());
}

TEST_F(FeeServices, TheAccountSheetIsWrittenAndPreviewedWithTheShippedTemplate)
{
    ASSERT_FALSE(builtReportFolder().empty());
    add("SCHECK", {{"RPNR", "1000001"}, {"NAME", "Muster"}, {"VEREIN", "RV Dorf"}, {"BAR", "20"}});
    add("NENNGB",
        {{"RPNR", "1000001"}, {"GEBART", "Box"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "12.50"}});
    const std::string report = (builtReportFolder() / "rabr4.rpt").string();
    ASSERT_TRUE(window->DRUCKABRECHNUNGREITER("1000001", window.get(), false, report).ok());
    EXPECT_EQ(window->reports().openPreview(), nullptr);

    const fs::path statement = rt::scratchFolder() / std::string(tournament::fees::kStatementFile);
    EXPECT_EQ(*tournament::fees::statementBalance(statement), *rt::Decimal::parse("7.50"));
    dbs::DbServer lines(dbs::OpenSpec{statement, false, true});
    ASSERT_TRUE(lines.GOTOP());
    EXPECT_EQ(tournament::fees::text(lines, "VEREIN"), "RV Dorf");
    lines.CLOSE();

    ASSERT_TRUE(window->DRUCKABRECHNUNGREITER("1000001", window.get(), true, report).ok());
    ASSERT_NE(window->reports().openPreview(), nullptr);
    // The preview is captioned with the report's title, not the template's name.
    EXPECT_EQ(window->reports().openPreview()->windowTitle(), QStringLiteral("Kontoblatt"));
    EXPECT_TRUE(boxes.boxes.empty());
    window->reports().endPreviews();

    // The sheets of all participants read the statement and the bank copy of the settings.
    ASSERT_TRUE(dbs::recreateTable(rt::scratchFolder() / "vaAdr.dbf", data::tournament::eventSettingsLayout(),
                                   dbs::NewTable::Scratch)
                    .ok());
    window->MAKEGELDREPORT(window.get(), (builtReportFolder() / "rabr2.rpt").string());
    ASSERT_NE(window->reports().openPreview(), nullptr);
    EXPECT_EQ(window->reports().openPreview()->windowTitle(),
              QStringLiteral("Kontobl\u00e4tter aller Teilnehmer"));
    EXPECT_TRUE(boxes.boxes.empty());
    window->reports().endPreviews();

    // A template that is not there is said, and nothing is shown.
    window->REPORTDRUCK(window.get(), {(builtReportFolder() / "fehlt.rpt").string()}, true);
    EXPECT_EQ(window->reports().openPreview(), nullptr);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(FeeServices, AbrechnungEinzelteilnehmerPreviewsTheCurrentPayersSheet)
{
    add("SCHECK", {{"RPNR", "1000001"}, {"NAME", "Muster"}, {"BUCHART", "N"}, {"BAR", "20"}});
    window->GELDERFASSUNG();
    tournament::GELDERFASSUNG* fees = window->OGELD();
    ASSERT_NE(fees, nullptr);
    ASSERT_NE(fees->OSRV(), nullptr);
    fees->OSRV()->GOTOP();
    ASSERT_TRUE(fees->callMethod("DOABRECHNUNG"));
    EXPECT_NE(window->reports().openPreview(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(*tournament::fees::statementBalance(rt::scratchFolder() /
                                                  std::string(tournament::fees::kStatementFile)),
              *rt::Decimal::parse("20"));
    window->reports().endPreviews();
}

TEST_F(FeeServices, TheFeeTypeChooserGivesTheRecordTakenOrNone)
{
    const auto takeSecondRow = [] {
        if (auto* chooser = qobject_cast<RecordChooser*>(QApplication::activeModalWidget())) {
            gui::DataGrid* grid = chooser->grid();
            EXPECT_EQ(grid->model()->rowCount(), 15);
            // Every code, fee name ("Umrechnung 1 EUR in Landeswährung" among them) and amount
            // shows whole in its column (the view keeps a margin on both sides), and so does
            // every heading.
            const int margins = (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) * 2;
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                EXPECT_LE(grid->horizontalHeader()->sectionSizeHint(column), grid->columnWidth(column));
                for (int row = 0; row < grid->model()->rowCount(); ++row) {
                    const QString text =
                        grid->model()->data(grid->model()->index(row, column)).toString().trimmed();
                    EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + margins,
                              grid->columnWidth(column))
                        << text.toStdString();
                }
            }
            chooser->grid()->selectRow(1);
            chooser->take();
        }
    };
    QTimer::singleShot(0, takeSecondRow);
    const dbs::ListedRecord chosen = window->GEBARTGELD(window.get());
    EXPECT_EQ(chosen.record, 12u);
    EXPECT_EQ(chosen.key, "0000000000000000012|MCP0") << "the fee type is handed on with its identifier and code";

    // A fee type another station deleted while the chooser shows it is said to be gone; the
    // chooser stays open with the catalogue read anew.
    test::BoxRecorder said;
    bool stayed = false;
    QTimer::singleShot(0, [this, &stayed] {
        auto* chooser = qobject_cast<RecordChooser*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        chooser->grid()->selectRow(1);
        {
            data::tournament::TournamentServer elsewhere(*data::tournament::findTable("GST"), window->dataHost());
            EXPECT_TRUE(elsewhere.GOTO(12) && elsewhere.RLOCK());
            EXPECT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
        }
        chooser->take();
        stayed = chooser->isVisible() && chooser->grid()->model()->rowCount() == 14;
        chooser->reject();
    });
    EXPECT_TRUE(window->GEBARTGELD(window.get()).empty());
    EXPECT_TRUE(stayed);
    ASSERT_EQ(said.boxes.size(), 1u) << said.captionsAndTexts();
    EXPECT_EQ(said.boxes[0].text,
              std::string(tournament::kChosenFeeTypeGoneText) + "\r\n" + std::string(toolkit::kListShownAnewText));

    QTimer::singleShot(0, [] {
        if (auto* chooser = qobject_cast<RecordChooser*>(QApplication::activeModalWidget()))
            chooser->reject();
    });
    EXPECT_TRUE(window->GEBARTGELD(window.get()).empty());
}

// On a folder "VelmTables sample" made, whose rider archive holds no rider.
class EmptyRiderArchive : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withSampleFolder());
        window = std::make_unique<VELMTURNIERWINDOW>();
        ASSERT_TRUE(startTurnier(*window));
        boxes.boxes.clear();
    }
    void TearDown() override
    {
        window.reset();
        TurnierFolders::TearDown();
    }

    test::BoxRecorder boxes;
    std::unique_ptr<VELMTURNIERWINDOW> window;
};

// "Auswahl" in a chooser whose table holds no row says that nothing is there to take and how
// to leave; the chooser stays open.
TEST_F(EmptyRiderArchive, TakingFromTheEmptyChooserSaysSo)
{
    test::BoxRecorder& said = boxes;
    bool stayed = false;
    QTimer::singleShot(0, [&stayed] {
        auto* chooser = qobject_cast<RecordChooser*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        EXPECT_EQ(chooser->grid()->model()->rowCount(), 0);
        chooser->take();
        stayed = chooser->isVisible();
        chooser->reject();
    });
    EXPECT_TRUE(window->PARCHIVREITER(window.get()).empty());
    EXPECT_TRUE(stayed);
    ASSERT_EQ(said.boxes.size(), 1u) << said.captionsAndTexts();
    EXPECT_EQ(said.boxes[0].text, kEmptyChooserText);
}

}  // namespace
}  // namespace velm::turnier
