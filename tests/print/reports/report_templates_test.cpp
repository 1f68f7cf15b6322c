#include "data/installation_data.h"
#include "data/qmptemp.h"
#include "exams/model/certificate_choice.h"
#include "exams/model/report_filling.h"
#include "platform/report/page_painter.h"
#include "platform/report/report_layout.h"
#include "platform/report/template_reader.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "platform/gui/gui_test_app.h"
#include "platform/report/pe_calls.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_export.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/xbase/table.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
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
    const char* club = "RV Gr\xFCnwald & Co.";
    std::vector<std::string> marks = {};  // FELD1 .. as stored; empty: three grades
};

// What the print filling takes from the exam: its name, the badge's printed name and the
// labels of its positions.
struct ExamTexts {
    std::string name = "Reitabzeichen 4";
    std::string badge = "Reitabzeichen RA 4";
    std::vector<std::string> labels = {"Dressur", "Springen", "Theorie"};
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

    // "TMPAPR.DBF" made anew, empty, with the scratch table's own fields.
    std::unique_ptr<xbase::Table> freshScratchTable() const
    {
        const auto file = scratchFolder() / "TMPAPR.DBF";
        std::vector<xbase::FieldDef> fields;
        for (const dbs::FieldDef& field : data::QMPTEMP::LAYOUT().fields)
            fields.push_back({field.name, field.type, field.length, field.decimals});
        EXPECT_TRUE(xbase::Table::create(file, fields, true));
        auto table = xbase::Table::open(file, xbase::OpenOptions{.shared = false});
        EXPECT_TRUE(table) << table.error();
        return table ? std::move(*table) : nullptr;
    }

    // "TMPAPR.DBF" as the print filling leaves it: the scratch table's own fields.
    void fillScratchTable(const std::vector<Row>& rows, const ExamTexts& exam = {})
    {
        auto table = freshScratchTable();
        ASSERT_TRUE(table);
        int number = 0;
        for (const Row& row : rows) {
            xbase::Table& t = *table;
            ASSERT_TRUE(t.append());
            const std::pair<const char*, std::string> texts[] = {{"PRNUM", "001"},
                                                                 {"STARTNUM", std::to_string(++number)},
                                                                 {"VNAME", row.vname},
                                                                 {"NNAME", row.nname},
                                                                 {"GEBURT", "2001-03-07"},
                                                                 {"VEREIN", row.club},
                                                                 {"PFERD", "Sternschnuppe"},
                                                                 {"VANAME",
                                                                  "Fr\xFChjahrspr\xFC"
                                                                  "fung"},
                                                                 {"VAORT", "12345 Musterort"},
                                                                 {"PRFBEZ", exam.name},
                                                                 {"DRUBEZ", exam.badge},
                                                                 {"RICHTER1", "Hans Richter"},
                                                                 {"RICHTER2", "Erika Muster"}};
            for (const auto& [field, value] : texts)
                ASSERT_TRUE(t.fieldPut(field, value)) << field;
            const std::vector<std::string> marks =
                row.marks.empty() ? std::vector<std::string>{"7.5", "6.0", row.passed ? "8.0" : "4.5"} : row.marks;
            for (std::size_t p = 0; p < marks.size(); ++p)
                ASSERT_TRUE(t.fieldPut("FELD" + std::to_string(p + 1), marks[p]));
            for (std::size_t p = 0; p < exam.labels.size(); ++p)
                ASSERT_TRUE(t.fieldPut("HEAD" + std::to_string(p + 1), exam.labels[p]));
            ASSERT_TRUE(t.fieldPut("BESTANDEN", row.passed));
            ASSERT_TRUE(t.fieldPut("DATUM", *rt::Date::fromYmd(2026, 5, 9)));
        }
        ASSERT_TRUE(table->commit());
    }

    // "TMPAPR.DBF" as the filling leaves it for a list of an exam without participants: one
    // record with the event's and the exam's head and no participant (no exam number).
    void fillHeadOnly(const ExamTexts& exam)
    {
        auto table = freshScratchTable();
        ASSERT_TRUE(table);
        xbase::Table& t = *table;
        ASSERT_TRUE(t.append());
        for (const auto& [field, value] : {std::pair<const char*, std::string>{"VANAME", "Herbstpr\xFC" "fung"},
                                           {"VAORT", "12345 Musterort"},
                                           {"PRFBEZ", exam.name},
                                           {"RICHTER1", "Hans Richter"}})
            ASSERT_TRUE(t.fieldPut(field, value)) << field;
        for (std::size_t p = 0; p < exam.labels.size(); ++p)
            ASSERT_TRUE(t.fieldPut("HEAD" + std::to_string(p + 1), exam.labels[p]));
        ASSERT_TRUE(t.fieldPut("DATUM", *rt::Date::fromYmd(2026, 5, 9)));
        ASSERT_TRUE(t.commit());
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

    // Prints the template over the scratch table into a PDF file; the text a reader copies
    // out of it (UTF-8), with `layout` in the lines the page shows.
    std::string pdfOf(const std::string& name, bool layout = false)
    {
        const std::string file = rt::FileSpec(reportFolder() / (name + ".rpt")).fullPath();
        const JobNumber job = PEOpenPrintJob(file);
        EXPECT_GT(job, 0) << name;
        if (job == 0)
            return {};
        ExportOptions options;
        options.formatDllName = "crxf_pdf.dll";
        options.destinationDllName = "u2ddisk.dll";
        options.fileName = "C:\\Temp\\out.pdf";
        EXPECT_TRUE(PEExportTo(job, options));
        EXPECT_EQ(PEStartPrintJob(job, true), 1) << name << ": error " << PEGetErrorCode(job);
        PEClosePrintJob(job);
        QProcess reader;
        QStringList arguments = {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                 QString::fromStdString((scratchFolder() / "out.pdf").string()),
                                 QStringLiteral("-")};
        if (layout)
            arguments.prepend(QStringLiteral("-layout"));
        reader.start(QStringLiteral("pdftotext"), arguments);
        EXPECT_TRUE(reader.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
        return reader.readAllStandardOutput().toStdString();
    }

    // Lays the template out over the scratch table, as the preview and the printer get it.
    std::shared_ptr<const PageSet> pagesOf(const std::string& name,
                                           const std::string& printDate = "09.05.2026")
    {
        auto tpl = readTemplate(reportFolder() / (name + ".rpt"));
        EXPECT_TRUE(tpl) << tpl.error();
        if (!tpl)
            return std::make_shared<PageSet>();
        templates_.push_back(std::make_unique<ReportTemplate>(std::move(*tpl)));
        auto data = ReportData::load(templates_.back()->tables);
        EXPECT_TRUE(data) << data.error();
        if (!data)
            return std::make_shared<PageSet>();
        auto layout = ReportLayout::prepare(*templates_.back(), **data, printDate);
        EXPECT_TRUE(layout) << layout.error();
        if (!layout)
            return std::make_shared<PageSet>();
        (*layout)->run();
        return (*layout)->pages();
    }

    ReportEngine engine_;
    ScopedPrintEngine inPlace_{engine_};
    std::vector<std::unique_ptr<ReportTemplate>> templates_;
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

// The lists of an exam without participants are headed (event, place, exam, date, judges and
// the position labels) and say that the exam has no participants.
TEST_F(ReportTemplates, ListsOfAnExamWithoutParticipantsAreHeadedAndSaySo)
{
    fillHeadOnly({});
    for (const char* name : kLists) {
        SCOPED_TRACE(name);
        const auto laidOut = pagesOf(name);
        ASSERT_EQ(laidOut->pages.size(), 1u);
        std::vector<std::string> texts;
        for (const PageElement& element : laidOut->pages[0].elements)
            if (element.kind == PageElement::Text)
                texts.push_back(element.text);
        for (const std::string& expected : {std::string("Herbstpr\xFC" "fung"), std::string("12345 Musterort"),
                                           std::string("Reitabzeichen 4"), std::string("09.05.2026"),
                                           std::string("Hans Richter"),
                                           std::string("Diese Pr\xFC" "fung hat keine Teilnehmer.")})
            EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << rt::toUtf8(expected);
        if (std::string(name) != "teilnehmer") {
            EXPECT_NE(std::find(texts.begin(), texts.end(), "Springen"), texts.end());
        }
    }
    // A list with participants says nothing of the kind.
    fillScratchTable({{"Eva", "Klein", true}});
    for (const char* name : kLists) {
        const auto laidOut = pagesOf(name);
        for (const PageElement& element : laidOut->pages[0].elements)
            EXPECT_NE(element.text, "Diese Pr\xFC" "fung hat keine Teilnehmer.") << name;
    }
}

// The Faulenzer draws a box under each position the exam shows and labels, none under a hidden
// or unused one.
TEST_F(ReportTemplates, TheFaulenzerBoxesOnlyTheShownPositions)
{
    ExamTexts exam;
    exam.labels = {"Dressur", "", "Theorie", "Praxis", "Schnitt"};
    fillScratchTable({{"Eva", "Klein", true}, {"Jan", "Ost", false}}, exam);
    const auto laidOut = pagesOf("faulenzer");
    ASSERT_EQ(laidOut->pages.size(), 1u);
    std::vector<double> boxes;
    for (const PageElement& element : laidOut->pages[0].elements)
        if (element.kind == PageElement::Box)
            boxes.push_back(element.x);
    ASSERT_EQ(boxes.size(), 8u) << "four shown positions, two participants";
    // The boxes of positions 1, 3, 4 and 5: none in the column of the hidden position 2.
    const double second = laidOut->setup.marginLeft + 149.5;
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), second), 0);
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

// A column of an example table's row ("" when the row has none).
std::string valueOf(const data::SeedRow& row, std::string_view column)
{
    for (const auto& [name, value] : row)
        if (name == column)
            return std::string(value);
    return {};
}

// The example exams of a fresh data folder: each example badge type with its name, its
// printed name and the labels of its mark sequence.
struct ExampleExam {
    std::string sequence;
    double badgeValue = 0;
    ExamTexts texts;
};

std::vector<ExampleExam> exampleExams()
{
    std::vector<ExampleExam> exams;
    for (const data::SeedRow& badge : data::badgeTypeSeedRows()) {
        ExampleExam exam;
        exam.sequence = valueOf(badge, "NOFOL");
        exam.badgeValue = rt::Val(valueOf(badge, "ID"));
        exam.texts.name = valueOf(badge, "BEZEICH");
        exam.texts.badge = valueOf(badge, "DRUBEZ");
        exam.texts.labels.clear();
        for (const data::SeedRow& sequence : data::markSequenceSeedRows()) {
            if (valueOf(sequence, "ID") != exam.sequence)
                continue;
            for (int p = 1; p <= 12; ++p)
                exam.texts.labels.push_back(valueOf(sequence, "FELD" + std::to_string(p)));
        }
        exams.push_back(exam);
    }
    return exams;
}

// A certificate, confirmation or blank form states a pass only for a participant who
// passed: every such template, over a participant who passed and one who did not (the
// blank forms are printed for both).
TEST_F(ReportTemplates, NoFormStatesAPassForAParticipantWhoDidNotPass)
{
    fillScratchTable({{"Eva", "Klein", true}, {"Anna", "Zorn", false}});
    const std::string passedSentence =
        "die Pr\xFC"
        "fung bestanden hat.";
    const std::string failedSentence =
        "die Pr\xFC"
        "fung nicht bestanden hat.";
    std::set<std::string> names(std::begin(kCertificates), std::end(kCertificates));
    for (const ExampleExam& exam : exampleExams()) {
        names.insert(exams::GETURKUNDENAME(exam.sequence, exam.badgeValue, false));
        names.insert(exams::GETURKUNDENAME(exam.sequence, exam.badgeValue, true));
        names.insert(exams::GETURKUNDENAME2(exam.sequence, exam.badgeValue));
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto pages = pagesOf(name);
        ASSERT_EQ(pages->pages.size(), 2u);
        for (const Page& page : pages->pages) {
            std::vector<std::string> texts;
            for (const PageElement& element : page.elements)
                texts.push_back(element.text);
            auto shows = [&](const std::string& text) {
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            };
            const bool failed = shows("Anna Zorn");
            EXPECT_NE(failed, shows("Eva Klein"));
            EXPECT_FALSE(shows(failed ? passedSentence : failedSentence)) << (failed ? "Zorn" : "Klein");
        }
    }
}

// The positions an example mark sequence marks as pass/fail items ("NSY"), from 1.
std::vector<int> passFailPositions(const std::string& sequence)
{
    std::vector<int> positions;
    for (const data::SeedRow& row : data::markSequenceSeedRows())
        if (valueOf(row, "ID") == sequence)
            for (int p = 1; p <= 12; ++p)
                if (valueOf(row, "XML" + std::to_string(p)) == "NSY")
                    positions.push_back(p);
    return positions;
}

// The first line of a text that holds `needle` ("" when none does).
std::string lineWith(const std::string& text, const std::string& needle)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(needle) != std::string::npos)
            return line;
    return {};
}

// Pass/fail items are stored as "true" and "false". Every template that prints the marks
// says them in German: the confirmations beside the item's label in words, the result list
// in its narrow mark column short; no template prints "true" or "false". Checked on the
// PDF of every template an example exam with such an item prints, for a participant with
// the item failed and one with it passed.
TEST_F(ReportTemplates, PassFailItemsArePrintedInGerman)
{
    const std::set<std::string> confirmations = {"Bescheinigung", "KFSA", "KFSB", "FS5KFSA", "KFSA-1", "KFSB-1"};
    std::set<std::string> checked;
    for (const ExampleExam& exam : exampleExams()) {
        const std::vector<int> items = passFailPositions(exam.sequence);
        if (items.empty())
            continue;
        SCOPED_TRACE(exam.texts.name);
        std::set<std::string> names(std::begin(kLists), std::end(kLists));
        names.insert(std::begin(kCertificates), std::end(kCertificates));
        names.insert(exams::GETURKUNDENAME(exam.sequence, exam.badgeValue, false));
        names.insert(exams::GETURKUNDENAME2(exam.sequence, exam.badgeValue));
        for (const bool itemPassed : {false, true}) {
            Row row{"Anna", "Zorn", itemPassed};
            for (std::size_t p = 1; p <= exam.texts.labels.size(); ++p) {
                const bool item = std::find(items.begin(), items.end(), static_cast<int>(p)) != items.end();
                row.marks.push_back(exam.texts.labels[p - 1].empty() ? ""
                                    : item                           ? (itemPassed ? "true" : "false")
                                                                     : "7.5");
            }
            fillScratchTable({row}, exam.texts);
            for (const std::string& name : names) {
                SCOPED_TRACE(name + (itemPassed ? ", item passed" : ", item failed"));
                const std::string text = pdfOf(name, true);
                EXPECT_EQ(text.find("true"), std::string::npos) << text;
                EXPECT_EQ(text.find("false"), std::string::npos) << text;
                if (text.find("7.5") == std::string::npos)
                    continue;  // prints no marks
                if (name == "Nachweis") {
                    const std::string line = lineWith(text, "Zorn, Anna");
                    EXPECT_NE(line.find(itemPassed ? " best. " : " n. best. "), std::string::npos) << text;
                    if (itemPassed) {
                        EXPECT_EQ(line.find("n. best."), std::string::npos) << text;
                    }
                    checked.insert(name);
                } else {
                    ASSERT_TRUE(confirmations.contains(name)) << "prints marks: add it here\n" << text;
                    for (const int p : items) {
                        const std::string line = lineWith(text, rt::toUtf8(exam.texts.labels[p - 1]));
                        EXPECT_NE(line.find(itemPassed ? "bestanden" : "nicht bestanden"), std::string::npos)
                            << text;
                        if (itemPassed) {
                            EXPECT_EQ(line.find("nicht"), std::string::npos) << text;
                        }
                    }
                    checked.insert(name);
                }
            }
        }
    }
    // The example tables hold items ("Bodenarbeit" of "RA A19", "Longieren" of "RA B19").
    EXPECT_TRUE(checked.contains("Nachweis"));
    EXPECT_TRUE(checked.contains("Bescheinigung"));
}

// "Urkundenvordrucke" prints for every participant a certificate to fill in, whatever the
// participant's result: the participant, the badge, the positions and the judges printed,
// the result and the marks left blank for the judges' hands. So a participant who did not
// pass gets no certificate, and both get the same form. Checked on the PDF of the blank form
// of every example badge type.
TEST_F(ReportTemplates, BlankFormsLeaveTheResultAndTheMarksToBeFilledIn)
{
    const std::string fillIn = "(bestanden / nicht bestanden)";
    for (const ExampleExam& exam : exampleExams()) {
        const std::string name = exams::GETURKUNDENAME2(exam.sequence, exam.badgeValue);
        SCOPED_TRACE(exam.texts.name + ": " + name);
        fillScratchTable({{"Eva", "Klein", true}, {"Anna", "Zorn", false}}, exam.texts);
        const std::string text = pdfOf(name, true);
        for (const char* shown : {"Eva Klein", "Anna Zorn", "Hans Richter"})
            EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
        EXPECT_NE(text.find(rt::toUtf8(exam.texts.badge)), std::string::npos) << text;
        for (const std::string& label : exam.texts.labels)
            if (!label.empty()) {
                EXPECT_NE(text.find(rt::toUtf8(label)), std::string::npos) << rt::toUtf8(label) << "\n" << text;
            }
        // Each of the two pages has the blank for the result.
        const std::size_t first = text.find(fillIn);
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find(fillIn, first + fillIn.size()), std::string::npos) << text;
        for (const char* filledIn : {"7.5", "6.0", "8.0", "4.5", "bestanden hat", "true", "false"})
            EXPECT_EQ(text.find(filledIn), std::string::npos) << filledIn << "\n" << text;
    }
}

// A position the exam hides leaves its heading (and its mark) empty: the blank form and the
// confirmation list the positions it shows one under the other, each with its line for the
// mark or its mark ("true" in words), and no empty row where the hidden one was.
TEST_F(ReportTemplates, TheFormsListTheShownPositionsWithoutAGap)
{
    ExamTexts exam;
    exam.labels = {"Dressur", "", "Theorie", "", "Durchschnitt"};
    const Row row{"Eva", "Klein", false, "RV Gr\xFCnwald & Co.", {"4", "", "true", "", "4.5"}};
    fillScratchTable({row}, exam);
    const struct {
        const char* report;
        double rowHeight;
        std::vector<std::string> marks;  // printed in the rows of the three positions
    } forms[] = {
        {"ABZ4M-1", 6, {"____________", "____________", "____________"}},
        {"Bescheinigung", 5, {"4", "bestanden", "4.5"}},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.report);
        const auto laidOut = pagesOf(form.report);
        ASSERT_EQ(laidOut->pages.size(), 1u);
        std::map<std::string, double> rowOf;
        std::vector<std::pair<double, std::string>> marks;
        for (const PageElement& element : laidOut->pages[0].elements) {
            if (element.kind != PageElement::Text)
                continue;
            for (const char* label : {"Dressur", "Theorie", "Durchschnitt"})
                if (element.text == label)
                    rowOf[label] = element.y;
            if (std::find(form.marks.begin(), form.marks.end(), element.text) != form.marks.end() &&
                element.x > laidOut->setup.marginLeft + 100)
                marks.emplace_back(element.y, element.text);
        }
        ASSERT_EQ(rowOf.size(), 3u);
        EXPECT_DOUBLE_EQ(rowOf["Theorie"] - rowOf["Dressur"], form.rowHeight);
        EXPECT_DOUBLE_EQ(rowOf["Durchschnitt"] - rowOf["Theorie"], form.rowHeight);
        std::sort(marks.begin(), marks.end());
        const std::vector<std::pair<double, std::string>> expected = {{rowOf["Dressur"], form.marks[0]},
                                                                      {rowOf["Theorie"], form.marks[1]},
                                                                      {rowOf["Durchschnitt"], form.marks[2]}};
        EXPECT_EQ(marks, expected);
    }
}

// An exam without a mark sequence has no parts: its blank form and its confirmation carry no
// head of a parts list ("Prüfungsteil", "Note" and the line under them) over nothing.
TEST_F(ReportTemplates, TheFormsOfAnExamWithoutPartsHaveNoHeadOfParts)
{
    std::map<std::string, int> linesWithParts;
    for (const bool parts : {true, false}) {
        ExamTexts exam;
        exam.labels = parts ? std::vector<std::string>{"Dressur"} : std::vector<std::string>{};
        fillScratchTable({{"Eva", "Klein", false, "", {"4"}}}, exam);
        for (const char* report : {"ABZ4M-1", "Bescheinigung"}) {
            SCOPED_TRACE(std::string(report) + (parts ? " with a part" : " without parts"));
            const auto laidOut = pagesOf(report);
            ASSERT_EQ(laidOut->pages.size(), 1u);
            int heads = 0;
            int lines = 0;
            for (const PageElement& element : laidOut->pages[0].elements) {
                if (element.kind == PageElement::Text &&
                    (element.text.find("fungsteil") != std::string::npos || element.text == "Note"))
                    ++heads;
                if (element.kind == PageElement::Line)
                    ++lines;
            }
            EXPECT_EQ(heads, parts ? 2 : 0);
            if (parts) {
                EXPECT_GE(lines, 1);
                linesWithParts[report] = lines;
            } else {
                EXPECT_EQ(lines, linesWithParts[report] - 1) << "the line under the head goes with it";
            }
        }
    }
}

// A name longer than most: the participant's name must fit where the templates show it.
const Row kLongName{"Maximiliane", "M\xFCller-L\xFC"
                                   "denscheidt",
                    true};

TEST_F(ReportTemplates, NoTemplateOverflowsWithTheExampleTablesLongestTexts)
{
    for (const ExampleExam& exam : exampleExams()) {
        SCOPED_TRACE(exam.texts.name);
        fillScratchTable({kLongName}, exam.texts);
        std::vector<std::string> names(std::begin(kLists), std::end(kLists));
        names.insert(names.end(), std::begin(kCertificates), std::end(kCertificates));
        for (const std::string& name : names) {
            for (const Overflow& overflow : findOverflows(*pagesOf(name)))
                ADD_FAILURE() << name << ": \"" << rt::toUtf8(overflow.text) << "\" does not fit its "
                              << overflow.width << " x " << overflow.height << " mm";
        }
    }
}

// The lists' head over the example exam with the most positions: the print date ends at
// the right end of the list's rules, in portrait as in landscape, and every position label,
// also "Durchschnitt" in the narrow mark columns of the landscape lists, is drawn at its own
// size.
TEST_F(ReportTemplates, ListHeadsPlaceTheDateAtTheRightEdgeAndDrawLabelsAtTheirSize)
{
    ExamTexts exam;
    exam.labels = {"Dressur",     "Springen",  "Gel\xE4nde", "Theorie",   "Durchschnitt", "Pferdepflege",
                   "Bodenarbeit", "Longieren", "Pflicht 1",  "Pflicht 2", "K\xFCr",       "Durchschnitt"};
    fillScratchTable({kLongName}, exam);
    const std::string printDate = "31.12.2099";
    for (const char* name : kLists) {
        SCOPED_TRACE(name);
        const auto laidOut = pagesOf(name, printDate);
        const PageSet& pages = *laidOut;
        ASSERT_EQ(pages.pages.size(), 1u);
        double rulesEnd = 0;
        const PageElement* date = nullptr;
        std::vector<std::string> labels;
        for (const PageElement& element : pages.pages[0].elements) {
            if (element.kind == PageElement::Line)
                rulesEnd = std::max(rulesEnd, element.x + element.width);
            if (element.kind != PageElement::Text)
                continue;
            if (element.text == printDate)
                date = &element;
            if (std::find(exam.labels.begin(), exam.labels.end(), element.text) != exam.labels.end()) {
                labels.push_back(element.text);
                EXPECT_DOUBLE_EQ(fitText(element, element.text).scale, 1.0) << rt::toUtf8(element.text);
            }
        }
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->align, Align::Right);
        EXPECT_NEAR(date->x + date->width, rulesEnd, 0.01);
        EXPECT_GT(rulesEnd, pages.setup.width - pages.setup.marginRight - 5);
        if (std::string(name) != "teilnehmer") {
            EXPECT_EQ(labels.size(), exam.labels.size());
        }
    }
}

// Every example badge type of a fresh data folder has a certificate, a blank form and a
// confirmation of our own, and each prints into a PDF that names the participant.
TEST_F(ReportTemplates, EveryExampleBadgeTypePrintsACertificateNamingTheParticipant)
{
    for (const ExampleExam& exam : exampleExams()) {
        SCOPED_TRACE(exam.texts.name);
        fillScratchTable({kLongName}, exam.texts);
        std::vector<std::string> names = {exams::GETURKUNDENAME(exam.sequence, exam.badgeValue, false),
                                          exams::GETURKUNDENAME2(exam.sequence, exam.badgeValue),
                                          std::string(exams::kConfirmationTemplate)};
        if (exam.badgeValue == 225)
            names.push_back(exams::GETURKUNDENAME(exam.sequence, exam.badgeValue, true));
        for (const std::string& name : names) {
            ASSERT_FALSE(name.empty());
            const std::string text = pdfOf(name);
            EXPECT_NE(text.find("Maximiliane M\xC3\xBCller-L\xC3\xBC"
                                "denscheidt"),
                      std::string::npos)
                << name << ":\n"
                << text;
        }
    }
}

// A name drawn smaller to fit its column keeps a gap to the birth date in the next one:
// a reader of the PDF sees two words, not "Maximiliane07.03.2001".
TEST_F(ReportTemplates, ListColumnsStayApartWhenALongNameIsDrawnSmaller)
{
    fillScratchTable({kLongName});
    for (const char* name : kLists) {
        const std::string text = pdfOf(name);
        EXPECT_NE(text.find("07.03.2001"), std::string::npos) << name << ":\n" << text;
        EXPECT_EQ(text.find("Maximiliane07.03.2001"), std::string::npos) << name << ":\n" << text;
    }
}

// What a painter draws of a page's texts on a device of a given resolution (`dpi`, which
// the fonts are made for) on which the page is drawn at `pixelsPerMm` (a preview's zoom):
// each text with the place (mm on the page, its width as laid out) and the box it was
// clipped to.
struct DrawnText {
    std::string text;
    QRectF place;
    QRectF clip;  // empty: not clipped
};

class TextRecordingDevice : public QPaintDevice {
public:
    TextRecordingDevice(int dpi, double pixelsPerMm, QSizeF pageMm)
        : dpi_(dpi), pixelsPerMm_(pixelsPerMm), page_(pageMm), engine_(*this)
    {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    double pixelsPerMm() const { return pixelsPerMm_; }

    std::vector<DrawnText> texts;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return static_cast<int>(page_.width() * pixelsPerMm());
        case PdmHeight: return static_cast<int>(page_.height() * pixelsPerMm());
        case PdmWidthMM: return static_cast<int>(page_.width());
        case PdmHeightMM: return static_cast<int>(page_.height());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmNumColors: return std::numeric_limits<int>::max();
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecordingDevice& device) : QPaintEngine(AllFeatures), device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const double perMm = device_.pixelsPerMm();
            const QTransform toMm = painter()->combinedTransform() * QTransform::fromScale(1 / perMm, 1 / perMm);
            const QRectF laidOut(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            device_.texts.push_back({item.text().toStdString(), toMm.mapRect(laidOut),
                                     painter()->hasClipping() ? toMm.mapRect(painter()->clipBoundingRect())
                                                              : QRectF()});
        }
        Type type() const override { return User; }

    private:
        TextRecordingDevice& device_;
    };

    int dpi_;
    double pixelsPerMm_;
    QSizeF page_;
    mutable Engine engine_;
};

// The preview draws a page as the PDF does: every text at the same place and with the same
// width on the screen, at the preview's sizes, as in the PDF, and none wider than the box
// that clips it. An over-wide club name is drawn smaller and whole on both.
TEST_F(ReportTemplates, ThePreviewDrawsEveryTextAsThePdfDoes)
{
    Row row = kLongName;
    row.club = "PSV Schwarzhof Coesfeld 46";
    fillScratchTable({row});
    const auto laidOut = pagesOf("Nachweis");
    const PageSet& pages = *laidOut;
    ASSERT_EQ(pages.pages.size(), 1u);
    const auto draw = [&](int dpi, double pixelsPerMm) {
        TextRecordingDevice device(dpi, pixelsPerMm, QSizeF(pages.setup.width, pages.setup.height));
        QPainter painter(&device);
        paintPage(painter, pages, 0, pixelsPerMm);
        painter.end();
        return device.texts;
    };
    const std::vector<DrawnText> pdf = draw(kPdfResolution, kPdfResolution / 25.4);
    ASSERT_TRUE(std::any_of(pdf.begin(), pdf.end(), [](const DrawnText& drawn) {
        return drawn.text == "PSV Schwarzhof Coesfeld 46";
    }));
    // The preview at the screen's own size, with the whole page in a small window and
    // widened to a large screen.
    for (const double pixelsPerMm : {96 / 25.4, 3.37, 6.4}) {
        SCOPED_TRACE(pixelsPerMm);
        const std::vector<DrawnText> preview = draw(96, pixelsPerMm);
        ASSERT_EQ(preview.size(), pdf.size());
        for (std::size_t k = 0; k < pdf.size(); ++k) {
            SCOPED_TRACE(pdf[k].text);
            EXPECT_EQ(preview[k].text, pdf[k].text);
            EXPECT_NEAR(preview[k].place.left(), pdf[k].place.left(), 0.05);
            EXPECT_NEAR(preview[k].place.right(), pdf[k].place.right(), 0.05);
            EXPECT_NEAR(preview[k].place.top(), pdf[k].place.top(), 0.05);
            for (const DrawnText* drawn : {&preview[k], &pdf[k]})
                if (!drawn->clip.isEmpty()) {
                    EXPECT_LE(drawn->place.right(), drawn->clip.right() + 0.05) << "cut by its box";
                }
        }
    }
}

}  // namespace
}  // namespace velm::report
