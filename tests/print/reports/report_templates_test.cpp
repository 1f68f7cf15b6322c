#include "data/qmptemp.h"
#include "platform/gui/gui_test_app.h"
#include "platform/report/pe_calls.h"
#include "platform/report/report_engine.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/xbase/table.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velm::report {
namespace {

const char* const kLists[] = {"teilnehmer", "faulenzer", "Nachweis"};
const char* const kCertificates[] = {
    "BEST",    "BESTPFU",       "BESTPFR", "KFSA",   "KFSB",   "FS5KFSA", "ABZ2",    "ABZ2M",
    "ABZ3",    "ABZ3M",         "ABZ4",    "ABZ4M",  "ABZ5",   "ABZ6",    "ABZ7",    "ABZ8",
    "ABZ9",    "Bescheinigung", "BEST-1",  "KFSA-1", "KFSB-1", "ABZ2-1",  "ABZ2M-1", "ABZ3-1",
    "ABZ3M-1", "ABZ4-1",        "ABZ4M-1", "ABZ5-1", "ABZ6-1", "ABZ7-1",  "ABZ8-1",  "ABZ9-1"};

// The report folder the build fills: beside the program folder.
std::filesystem::path reportFolder()
{
    const char* bin = std::getenv("VELM_TEST_BIN");
    return bin ? std::filesystem::path(bin).parent_path() / "AppsLocal" / "Report" / "Velm"
               : std::filesystem::path();
}

std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Row {
    const char* vname;
    const char* nname;
    bool passed;
};

class ReportTemplates : public velm::test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        velm::test::guiApplication();
        ASSERT_FALSE(reportFolder().empty()) << "VELM_TEST_BIN not set";
        PEOpenEngine();
    }

    void TearDown() override
    {
        PECloseEngine();
        IsolatedFolders::TearDown();
    }

    // "TMPAPR.DBF" as the print filling leaves it: the scratch table's own fields.
    void fillScratchTable(const std::vector<Row>& rows)
    {
        const auto file = scratchFolder() / "TMPAPR.DBF";
        std::vector<xbase::FieldDef> fields;
        for (const dbs::FieldDef& field : data::QMPTEMP::LAYOUT().fields)
            fields.push_back({field.name, field.type, field.length, field.decimals});
        ASSERT_TRUE(xbase::Table::create(file, fields, true));
        auto table = xbase::Table::open(file, xbase::OpenOptions{.shared = false});
        ASSERT_TRUE(table) << table.error();
        int number = 0;
        for (const Row& row : rows) {
            xbase::Table& t = **table;
            ASSERT_TRUE(t.append());
            const std::pair<const char*, std::string> texts[] = {{"STARTNUM", std::to_string(++number)},
                                                                 {"VNAME", row.vname},
                                                                 {"NNAME", row.nname},
                                                                 {"GEBURT", "2001-03-07"},
                                                                 {"VEREIN", "RV Gr\xFCnwald & Co."},
                                                                 {"PFERD", "Sternschnuppe"},
                                                                 {"VANAME",
                                                                  "Fr\xFChjahrspr\xFC"
                                                                  "fung"},
                                                                 {"VAORT", "12345 Musterort"},
                                                                 {"PRFBEZ", "Reitabzeichen 4"},
                                                                 {"DRUBEZ", "Reitabzeichen RA 4"},
                                                                 {"RICHTER1", "Hans Richter"},
                                                                 {"RICHTER2", "Erika Muster"},
                                                                 {"HEAD1", "Dressur"},
                                                                 {"HEAD2", "Springen"},
                                                                 {"HEAD3", "Theorie"},
                                                                 {"FELD1", "7.5"},
                                                                 {"FELD2", "6.0"},
                                                                 {"FELD3", row.passed ? "8.0" : "4.5"}};
            for (const auto& [field, value] : texts)
                ASSERT_TRUE(t.fieldPut(field, value)) << field;
            ASSERT_TRUE(t.fieldPut("BESTANDEN", row.passed));
            ASSERT_TRUE(t.fieldPut("DATUM", *rt::Date::fromYmd(2026, 5, 9)));
        }
        ASSERT_TRUE((*table)->commit());
    }

    // Lays the template out into an HTML export; the pages, or -1 when it failed.
    int layOut(const std::string& name, std::string& html)
    {
        const std::string file = rt::FileSpec(reportFolder() / (name + ".rpt")).fullPath();
        JobNumber job = PEOpenPrintJob(file);
        EXPECT_GT(job, 0) << name << ": " << PEGetErrorCode(0);
        if (job == 0)
            return -1;
        ExportOptions options;
        options.formatDllName = "u2fhtml.dll";
        options.destinationDllName = "u2ddisk.dll";
        options.fileName = "C:\\Temp\\out.htm";
        EXPECT_TRUE(PEExportTo(job, options));
        const bool started = PEStartPrintJob(job, true) == 1;
        EXPECT_TRUE(started) << name << ": error " << PEGetErrorCode(job);
        const int pages = started ? PEGetNPages(job) : -1;
        PEClosePrintJob(job);
        html = readAll(scratchFolder() / "out.htm");
        return pages;
    }

    ReportEngine engine_;
    ScopedPrintEngine inPlace_{engine_};
};

TEST_F(ReportTemplates, EveryTemplateIsInTheReportFolder)
{
    for (const char* name : kLists)
        EXPECT_TRUE(std::filesystem::exists(reportFolder() / (std::string(name) + ".rpt"))) << name;
    for (const char* name : kCertificates)
        EXPECT_TRUE(std::filesystem::exists(reportFolder() / (std::string(name) + ".rpt"))) << name;
}

TEST_F(ReportTemplates, EveryTemplateLaysOutOverAnEmptyTable)
{
    fillScratchTable({});
    std::string html;
    for (const char* name : kLists)
        EXPECT_EQ(layOut(name, html), 1) << name;
    for (const char* name : kCertificates)
        EXPECT_EQ(layOut(name, html), 1) << name;
}

TEST_F(ReportTemplates, ListsShowEveryParticipantUnderTheExamsHead)
{
    fillScratchTable({{"J\xFCrgen", "M\xFCller", true}, {"Anna", "<Zorn>", false}, {"Eva", "Klein", true}});
    std::string html;
    for (const char* name : kLists) {
        ASSERT_EQ(layOut(name, html), 1) << name;
        for (const char* expected :
             {"M\xC3\xBCller, J\xC3\xBCrgen", "&lt;Zorn&gt;, Anna", "Klein, Eva", "07.03.2001",
              "Fr\xC3\xBChjahrspr\xC3\xBC"
              "fung",
              "12345 Musterort", "Hans Richter, Erika Muster", "09.05.2026", "Seite 1 von 1"})
            EXPECT_NE(html.find(expected), std::string::npos) << name << " lacks " << expected;
    }
    ASSERT_EQ(layOut("faulenzer", html), 1);
    EXPECT_NE(html.find(">Springen<"), std::string::npos);
    ASSERT_EQ(layOut("Nachweis", html), 1);
    EXPECT_NE(html.find(">4.5<"), std::string::npos);
    EXPECT_NE(html.find(">nicht bestanden<"), std::string::npos);
}

TEST_F(ReportTemplates, CertificatesGiveAPagePerParticipant)
{
    fillScratchTable({{"J\xFCrgen", "M\xFCller", true}, {"Anna", "Zorn", false}, {"Eva", "Klein", true}});
    std::string html;
    for (const char* name : kCertificates) {
        ASSERT_EQ(layOut(name, html), 3) << name;
        EXPECT_NE(html.find("J\xC3\xBCrgen M\xC3\xBCller"), std::string::npos) << name;
        EXPECT_NE(html.find("Reitabzeichen RA 4"), std::string::npos) << name;
        EXPECT_NE(html.find("Hans Richter"), std::string::npos) << name;
    }
    ASSERT_EQ(layOut("Bescheinigung", html), 3);
    EXPECT_NE(html.find("die Pr\xC3\xBC"
                        "fung nicht bestanden hat."),
              std::string::npos);
    EXPECT_NE(html.find(">Theorie<"), std::string::npos);
    ASSERT_EQ(layOut("KFSA", html), 3);
    EXPECT_NE(html.find("Bescheinigung Kutschenf\xC3\xBChrerschein A"), std::string::npos);
}

}  // namespace
}  // namespace velm::report
