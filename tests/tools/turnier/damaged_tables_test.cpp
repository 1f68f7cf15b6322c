// Every command of VelmTurnier that reads an event's table, on each table it reads spoiled as
// offices find them: its header counting five records more than the file holds, random bytes
// in its index file, its index file deleted, rows another dBase tool appended without their
// keys. The command refuses at once, before it asks anything: one stop box names the table,
// that it is damaged and "VelmTables repair" on the data folder, and nothing is written (the
// table stays as it was, no result file appears). The fee capture's window, which shows a
// damaged table read-only, names it when it opens; its prints then refuse as the menu's
// commands do.
#include "support/tournament_rows.h"
#include "turnier/turnier_window.h"

#include "platform/runtime/strings.h"
#include "support/box_recorder.h"
#include "support/dialog_closer.h"
#include "support/table_damages.h"
#include "tournament/gelderfassung.h"
#include "turnier/turnier_menu.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>
#include <QApplication>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velm::turnier::damaged_tables {
namespace {

namespace fs = std::filesystem;

using test::TableDamage;

class DamagedTables;

// Runs the command; a command of the fee-capture window opens the window first.
using Command = std::function<void(DamagedTables& test)>;

struct Row {
    const char* command;  // as the user knows it
    const char* table;    // the file in the data folder the command reads, whatever its case
    Command run;
    // The fee-capture window builds a missing index file of its tables again when it opens,
    // as "VelmTables create" does: its commands then find the table sound.
    bool missingIndexBuilt = false;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.command << " / " << row.table;
}

class DamagedTables : public TurnierFolders,
                      public ::testing::WithParamInterface<std::tuple<Row, TableDamage>> {
public:
    VELMTURNIERWINDOW& turnier() { return *window_; }
    // The fee-capture window, opened; what it says of the damaged table when it opens is not
    // the command's.
    tournament::GELDERFASSUNG& feeCapture()
    {
        window_->GELDERFASSUNG();
        QApplication::processEvents();
        boxes.boxes.clear();
        return *window_->OGELD();
    }
    fs::path exportFolder() const { return root() / "export"; }

    test::BoxRecorder boxes;

protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withSampleFolder());
        fs::create_directories(exportFolder());
        // A payer with a cheque, so that the fee capture's prints have a row to print.
        tournament::fees::test::addRow(data::FixedDataHost(dataFolder(), "S000000001"), "SCHECK",
                                       {{"RPNR", "1234567"},
                                        {"NAME", "Zeta,Zora"},
                                        {"SUCHNAME", "ZETA,ZORA"},
                                        {"BUCHART", "R"},
                                        {"SCHECK", "100"},
                                        {"BUKEY", "00011234567"}});
        window_ = std::make_unique<VELMTURNIERWINDOW>();
        ASSERT_TRUE(startTurnier(*window_));
        window_->state().CREPORTPATH = builtReportFolder().string();
        window_->show();
    }

    void TearDown() override
    {
        if (window_)
            window_->reports().endPreviews();
        window_.reset();
        TurnierFolders::TearDown();
    }

    std::unique_ptr<VELMTURNIERWINDOW> window_;
};

Command menu(int id)
{
    return [id](DamagedTables& t) { EXPECT_TRUE(t.turnier().dispatchCommand(id)); };
}

Command feeCapture(void (tournament::GELDERFASSUNG::*command)())
{
    return [command](DamagedTables& t) { (t.feeCapture().*command)(); };
}

const Row kRows[] = {
    {"Ergebnisse berechnen", "S000000001vapr.dbf", menu(command::kComputeResults)},
    {"Ergebnisse berechnen", "PR.DBF", menu(command::kComputeResults)},
    {"Ergebnisse berechnen", "PR1.DBF", menu(command::kComputeResults)},
    {"Teilung nach Leistung", "S000000001vapr.dbf", menu(command::kDivision)},
    {"Teilung nach Leistung", "S000000001vafa.dbf", menu(command::kDivision)},
    {"Teilung nach Leistung", "PR1.DBF", menu(command::kDivision)},
    {"Internationaler Ergebnisexport", "S000000001vapr.dbf", menu(command::kResultExport)},
    {"Internationaler Ergebnisexport", "PR.DBF", menu(command::kResultExport)},
    {"Internationaler Ergebnisexport", "S000000001rt.dbf", menu(command::kResultExport)},
    {"Internationaler Ergebnisexport", "S000000001pf.dbf", menu(command::kResultExport)},
    {"Kassen\xFC"
     "bersicht",
     "S000000001SCH.DBF", feeCapture(&tournament::GELDERFASSUNG::KABUDRUCK), true},
    {"Bemerkungen im Geldeingang", "S000000001SCH.DBF", feeCapture(&tournament::GELDERFASSUNG::DOINFOGELD),
     true},
    {"Geldaufteilungsliste", "S000000001SCH.DBF", feeCapture(&tournament::GELDERFASSUNG::DOAUFTEILUNGSLISTE),
     true},
    {"Kontoblatt", "S000000001NGB.DBF", feeCapture(&tournament::GELDERFASSUNG::DOABRECHNUNG), true},
    {"Kontoblatt", "S000000001GEB.DBF", feeCapture(&tournament::GELDERFASSUNG::DOABRECHNUNG), true},
    {"\xDC"
     "bersichten",
     "PR.DBF", feeCapture(&tournament::GELDERFASSUNG::GUTLASTSCHRIFTEN), true},
    {"\xDC"
     "bersichten",
     "S000000001rt.dbf", feeCapture(&tournament::GELDERFASSUNG::GUTLASTSCHRIFTEN)},
    {"Globaler Kontoausgleich", "S000000001SCH.DBF", feeCapture(&tournament::GELDERFASSUNG::DOGLOBALKONTO),
     true},
    {"Pr\xFC"
     "fungsstatistik",
     "S000000001vapr.dbf", feeCapture(&tournament::GELDERFASSUNG::PRUEFUNGSSTATISTIK)},
};

TEST_P(DamagedTables, TheCommandRefusesBeforeItAsksAnythingNamingTheTableAndItsRepair)
{
    const auto& [row, damage] = GetParam();
    const fs::path table = test::fileIn(dataFolder(), row.table);
    ASSERT_FALSE(table.empty()) << row.table << " is not in the data folder";
    ASSERT_NO_FATAL_FAILURE(test::spoilTable(table, damage));
    const std::string before = test::readBytes(table);

    boxes.boxes.clear();
    test::DialogCloser dialogs;
    row.run(*this);
    EXPECT_EQ(dialogs.opened, 0) << "nothing is asked:\n" << boxes.captionsAndTexts();
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes.front().icon, gui::MsgIcon::Stop);
    test::expectDamageRefusal(boxes.boxes.front().text, table.filename().string(),
                              "Reparieren Sie die Tabelle mit \x84VelmTables repair " +
                                  fs::absolute(dataFolder()).string() + "\x93");
    EXPECT_EQ(test::readBytes(table), before);
    EXPECT_TRUE(fs::is_empty(exportFolder()));
}

// Each row with each damage, but for a deleted index file the window builds again.
INSTANTIATE_TEST_SUITE_P(EveryCommand, DamagedTables,
                         ::testing::ValuesIn(test::damageCases(kRows,
                                                               [](const Row& row, TableDamage damage) {
                                                                   return !(row.missingIndexBuilt &&
                                                                            damage ==
                                                                                TableDamage::IndexDeleted);
                                                               })),
                         test::damageCaseName<Row>);

}  // namespace
}  // namespace velm::turnier::damaged_tables
