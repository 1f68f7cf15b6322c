// VelmTurnier's report output on a print engine that fails where a test says: a failed print
// step is shown in the report engine's box and the output does not count as done; a missing
// template and a template the engine cannot open are said in a box as well. Every template
// VelmTurnier ships names its report's title, which the preview shows as its caption and a
// PDF file carries as its title, as Velm's do.
#include "turnier/turnier_reports.h"

#include "../../print/fake_engine.h"
#include "platform/win/user_folders.h"
#include "print/crw.h"
#include "print/crwrep.h"
#include "support/box_recorder.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace velm::turnier {
namespace {

class TurnierReportOutput : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        print::engineUse() = {};
        // The engine's box writes its error log into the user's application-data folder.
        win::userFolders().applicationData = root() / "AppData";
        std::ofstream(report_) << "template";
    }
    void TearDown() override
    {
        print::engineUse() = {};
        win::userFolders().applicationData.clear();
        TurnierFolders::TearDown();
    }

    test::FakeEngine engine;
    report::ScopedPrintEngine scoped{engine};
    test::BoxRecorder boxes;
    const std::filesystem::path report_ = root() / "Konto.rpt";
};

TEST_F(TurnierReportOutput, AFailedPrintIsShownWithTheEnginesMessageAndIsNotDone)
{
    const data::FixedDataHost tables(dataFolder());
    TurnierReports reports(nullptr, tables);

    engine.failing.insert("PEOutputToPrinter");
    EXPECT_FALSE(reports.print(nullptr, {report_.string()}, false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("PEOutputToPrinter"), std::string::npos) << boxes.boxes[0].text;

    engine.failing.clear();
    EXPECT_TRUE(reports.print(nullptr, {report_.string()}, false));
    EXPECT_EQ(boxes.boxes.size(), 1u) << "a print that worked says nothing";
    EXPECT_EQ(engine.printed.size(), 1u);
}

TEST_F(TurnierReportOutput, AMissingOrUnopenableTemplateIsSaidAndTheOthersStillRun)
{
    const data::FixedDataHost tables(dataFolder());
    TurnierReports reports(nullptr, tables);
    const std::string missing = (root() / "Fehlt.rpt").string();
    EXPECT_FALSE(reports.print(nullptr, {missing, report_.string()}, false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Der Report " + missing + " wurde nicht gefunden.");
    EXPECT_EQ(engine.printed.size(), 1u);

    engine.failing.insert("PEOpenPrintJob");
    EXPECT_FALSE(reports.print(nullptr, {report_.string()}, false));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(engine.printed.size(), 1u);
}

// The report engine's title of each shipped template: the report's name, never the
// template's file name. A template added without an entry here fails.
class TurnierReportTitles : public TurnierFolders {};

TEST_F(TurnierReportTitles, EveryShippedTemplateNamesItsReport)
{
    const std::map<std::string, std::string> titles{
        {"aufteil", "Geldaufteilung"},
        {"barliste", "Barzahlungen"},
        {"bemerk", "Bemerkungen"},
        {"boxen", "Boxenliste"},
        {"boxenfg", "Boxen und Futter"},
        {"gutop", "Offene Posten / Gutschriften"},
        {"kassenjournal", "Kassenjournal"},
        {"konten",
         "Konten\xFC"
         "bersicht"},
        {"kwetrueck",
         "Kwet - R\xFC"
         "cklastschriften"},
        {"kwetstat", "Kwet - Statistik"},
        {"prfstat",
         "Pr\xFC"
         "fungsstatistik"},
        {"quittung", "Quittung"},
        {"rabr2", "Kontobl\xE4tter aller Teilnehmer"},
        {"rabr4", "Kontoblatt"},
        {"scheckein", "Scheckeinreicherliste"},
        {"teilung", "Teilung nach Leistung"},
        {"vastat", "Geb\xFChrenstatistik"},
        {"vastat2", "Geb\xFChrenstatistik - Summen"},
    };
    std::map<std::string, std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(VELM_TOURNAMENT_REPORTS))
        if (entry.path().extension() == ".rpt")
            shipped[entry.path().stem().string()];
    ASSERT_FALSE(shipped.empty());
    ASSERT_FALSE(builtReportFolder().empty()) << "VELM_TEST_BIN names the program folder";

    const data::FixedDataHost tables(dataFolder());
    TurnierReports reports(nullptr, tables);
    for (auto& [name, title] : shipped) {
        print::CRWREP job(&reports, (builtReportFolder() / (name + ".rpt")).string());
        ASSERT_TRUE(job.ISVALID()) << name;
        title = job.reportTitle();
    }
    EXPECT_EQ(shipped, titles);
}

}  // namespace
}  // namespace velm::turnier
