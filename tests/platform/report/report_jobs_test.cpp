/*
 * Runs whole print jobs and checks their status, their error codes and the files they write. A job
 * takes a fixed path: PEOpenPrintJob reads the template, PEExportTo or PEOutputToPrinter sets the
 * output, PEStartPrintJob loads the tables, lays out and writes the pages, and PEClosePrintJob
 * gives the number up. Failures are provoked at the step that reports them, and the code is read
 * under the job's number, or under 0 where opening gave no job. One test leaves the jobs out and
 * calls parser, data, layout and painter directly.
 */
#include "report_fixture.h"

#include "support/help_documents.h"

#include "platform/report/page_painter.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_printer.h"
#include "platform/report/template_reader.h"

#include <QImage>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>
#include <QPrinter>
#include <QTimer>

namespace velm::report {
namespace {

class ReportJobs : public test::EngineTest {};

TEST_F(ReportJobs, TwoJobsOnOneTemplateRunWithStatusAndCounts)
{
    const std::string report = listReport(50);
    JobNumber first = PEOpenPrintJob(report);
    JobNumber second = PEOpenPrintJob(report);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_NE(first, second);

    JobInfo info;
    EXPECT_EQ(PEGetJobStatus(first, info), pe_status::NotStarted);
    ASSERT_TRUE(PEExportTo(first, exportOptions("u2fhtml.dll", "C:\\Temp\\a.htm")));
    ASSERT_TRUE(PEExportTo(second, exportOptions("u2frtf.dll", "C:\\Temp\\b.rtf")));

    // While the first job lays out, the event loop runs: it sees the job in progress.
    std::int16_t statusMeanwhile = 0;
    // Queued before the start, the timer can fire only if the start itself runs the event loop;
    // otherwise the status noted would stay 0.
    QTimer::singleShot(0, [&] {
        JobInfo during;
        statusMeanwhile = PEGetJobStatus(first, during);
    });
    EXPECT_EQ(PEStartPrintJob(first, true), 1);
    EXPECT_EQ(statusMeanwhile, pe_status::InProgress);

    EXPECT_EQ(PEGetJobStatus(first, info), pe_status::Completed);
    // The template leaves no record out, so the three counts agree; 50 lines at 41 a page make two
    // pages.
    EXPECT_EQ(info.numRecordsRead, 50u);
    EXPECT_EQ(info.numRecordsSelected, 50u);
    EXPECT_EQ(info.numRecordsPrinted, 50u);
    EXPECT_EQ(info.latestPageN, 2);
    EXPECT_EQ(info.startPageN, 1);
    EXPECT_TRUE(info.printEnded);
    EXPECT_EQ(PEGetNPages(first), 2);

    EXPECT_EQ(PEGetJobStatus(second, info), pe_status::NotStarted);
    EXPECT_EQ(PEStartPrintJob(second, true), 1);
    // A job can be started once, even when it ended well; another run needs a new job.
    EXPECT_EQ(PEStartPrintJob(second, true), 0);
    EXPECT_EQ(PEGetErrorCode(second), pe_error::StartedTwice);
    EXPECT_TRUE(std::filesystem::exists(scratchFolder() / "a.htm"));
    EXPECT_TRUE(std::filesystem::exists(scratchFolder() / "b.rtf"));

    EXPECT_TRUE(PEClosePrintJob(first));
    EXPECT_TRUE(PEClosePrintJob(second));
    EXPECT_FALSE(PEClosePrintJob(second));
    // The number of a closed job still takes errors, so a caller can learn why the second close
    // was refused.
    EXPECT_EQ(PEGetErrorCode(second), pe_error::UnknownJob);
}

TEST_F(ReportJobs, CancelWhileStartingEndsWithStatusFiveAnd545)
{
    JobNumber job = PEOpenPrintJob(listReport(200));
    ASSERT_TRUE(PEExportTo(job, exportOptions("crxf_pdf.dll", "C:\\Temp\\never.pdf")));
    // The event loop inside the start runs this, so the cancel meets a job at work. With 200
    // records it comes before the reading is done, which the count below checks.
    QTimer::singleShot(0, [&] { PECancelPrintJob(job); });
    EXPECT_EQ(PEStartPrintJob(job, true), 0);
    JobInfo info;
    EXPECT_EQ(PEGetJobStatus(job, info), pe_status::Cancelled);
    EXPECT_EQ(PEGetErrorCode(job), pe_error::Cancelled);
    EXPECT_LT(info.numRecordsRead, 200u);
    EXPECT_FALSE(std::filesystem::exists(scratchFolder() / "never.pdf"));
}

TEST_F(ReportJobs, OpeningRefusesMissingAndForeignTemplates)
{
    struct Case {
        const char* file;
        const char* content;  // nullptr: no file
        std::int16_t code;
    };
    const Case cases[] = {
        {"C:\\Temp\\fehlt.rpt", nullptr, pe_error::TemplateMissing},
        {"", nullptr, pe_error::TemplateMissing},
        {"C:\\Temp\\crystal.rpt", "\xD0\xCF\x11\xE0 binary from another engine", pe_error::TemplateError},
        {"C:\\Temp\\kaputt.rpt", "VELMREPORT 1\nband detail\nwobble 1 2 3\n", pe_error::TemplateError},
    };
    for (const Case& c : cases) {
        // A null content writes no file: the first two cases meet a missing template, the last two
        // one that is there but can't be read.
        if (c.content)
            test::writeText(rt::toNativePath(c.file), c.content);
        EXPECT_EQ(PEOpenPrintJob(c.file), 0) << c.file;
        EXPECT_EQ(PEGetErrorCode(0), c.code) << c.file;
    }
    // Job 0 still holds the error of the last case, so kaputt.rpt has to stay last in the list;
    // wobble stands on its third line.
    EXPECT_NE(errorText(0).find("kaputt.rpt, Zeile 3: unbekannte Anweisung 'wobble'"), std::string::npos)
        << errorText(0);
}

TEST_F(ReportJobs, StartingReportsTablesFormulasAndOutputsThatDoNotWork)
{
    const std::string report = listReport(3);
    test::writeText(scratchFolder() / "ohne.rpt", test::listTemplate("C:\\Temp\\FEHLT.DBF"));
    test::writeText(scratchFolder() / "DAMAGED.DBF", "\x03 this is no table at all");
    test::writeText(scratchFolder() / "kaputt.rpt", test::listTemplate("C:\\Temp\\DAMAGED.DBF"));
    test::writeText(scratchFolder() / "formel.rpt", test::listTemplate("C:\\Temp\\TMPAPR.DBF") +
                                                        "formula NAME {NNAME}\nfield 0 0 9 9 @NAME\n");

    // The engine's text, shown in parentheses under the print's message, names the table in German.
    auto startFails = [&](const std::string& file, std::int16_t code, const std::string& text) {
        // Opening and setting the output succeed even with a bad table. The table's error comes
        // from the start, which leaves the job as Failed.
        JobNumber job = PEOpenPrintJob(file);
        ASSERT_GT(job, 0) << file;
        ASSERT_TRUE(PEExportTo(job, exportOptions("u2fhtml.dll", "C:\\Temp\\x.htm")));
        EXPECT_EQ(PEStartPrintJob(job, true), 0) << file;
        EXPECT_EQ(PEGetErrorCode(job), code) << file << ": " << errorText(job);
        // With position 0, rfind tries the start of the text alone, so a result of 0 means the
        // text begins with this prefix; what follows the colon is left open.
        EXPECT_EQ(errorText(job).rfind(text, 0), 0u) << errorText(job);
        JobInfo info;
        EXPECT_EQ(PEGetJobStatus(job, info), pe_status::Failed);
    };
    startFails("C:\\Temp\\ohne.rpt", pe_error::TableMissing, "Tabelle C:\\Temp\\FEHLT.DBF: ");
    startFails("C:\\Temp\\kaputt.rpt", pe_error::TableDamaged, "Tabelle C:\\Temp\\DAMAGED.DBF: ");

    JobNumber job = PEOpenPrintJob("C:\\Temp\\formel.rpt");
    EXPECT_TRUE(PECheckFormula(job, "name"));
    // Setting takes the text without parsing it, so a broken formula is accepted here and refused
    // later by the check or the start.
    EXPECT_TRUE(PESetFormula(job, "NAME", "NNAME+"));
    EXPECT_FALSE(PECheckFormula(job, "NAME"));
    EXPECT_EQ(PEGetErrorCode(job), pe_error::FormulaError);
    EXPECT_FALSE(PESetFormula(job, "UNBEKANNT", "1"));
    EXPECT_EQ(PEGetErrorCode(job), pe_error::UnknownFormula);
    EXPECT_EQ(errorText(job), "keine Formel @UNBEKANNT");
    // The missing output is reported ahead of the broken formula. This failure does not use the
    // job up: given an output, the same job can be started again and gets as far as the formula.
    EXPECT_EQ(PEStartPrintJob(job, true), 0);
    EXPECT_EQ(PEGetErrorCode(job), pe_error::NoOutput);
    ASSERT_TRUE(PEExportTo(job, exportOptions("u2fhtml.dll", "C:\\Temp\\x.htm")));
    EXPECT_EQ(PEStartPrintJob(job, true), 0);
    EXPECT_EQ(PEGetErrorCode(job), pe_error::FormulaError);

    JobNumber other = PEOpenPrintJob(report);
    // A format that isn't known is refused when the output is set, not at the start. U2FWORD.DLL
    // is one letter short of u2fwordw.dll, which the export tests use.
    for (const char* dll : {"u2fxls.dll", "u2fodbc.dll", "U2FWORD.DLL", ""}) {
        EXPECT_FALSE(PEExportTo(other, exportOptions(dll, "C:\\Temp\\x")));
        EXPECT_EQ(PEGetErrorCode(other), pe_error::ExportFormat) << dll;
    }
}

TEST_F(ReportJobs, ExportsLandAtTheGivenPathWithEveryPageAndEscapedText)
{
    makeParticipantTable(scratchFolder() / "TMPAPR.DBF", test::participants(44));
    // One more participant whose name needs escaping in HTML and RTF.
    {
        // Opened exclusively, so the block has to end and let the table go before the jobs below
        // read the file.
        auto table = xbase::Table::open(scratchFolder() / "TMPAPR.DBF", xbase::OpenOptions{.shared = false});
        ASSERT_TRUE(table);
        ASSERT_TRUE((*table)->append());
        // Field texts go in as Windows-1252, where FC is ü and F6 is ö. The HTML has them as
        // UTF-8, C3 BC and C3 B6, and the RTF as hex escapes.
        ASSERT_TRUE((*table)->fieldPut("VNAME", std::string("J\xFCrgen {x}")));
        ASSERT_TRUE((*table)->fieldPut("NNAME", std::string("<M\xFCller & S\xF6hne>")));
        ASSERT_TRUE((*table)->commit());
    }
    test::writeText(scratchFolder() / "liste.rpt", test::listTemplate("C:\\Temp\\TMPAPR.DBF"));

    // Takes a new job for each format, since a job can be started once. A failing ASSERT leaves
    // this lambda and not the test, so the checks on the files are still reached.
    auto exportAs = [&](const char* dll, const std::string& file) {
        JobNumber job = PEOpenPrintJob("C:\\Temp\\liste.rpt");
        ASSERT_TRUE(PEExportTo(job, exportOptions(dll, file)));
        ASSERT_EQ(PEStartPrintJob(job, true), 1) << errorText(job);
        PEClosePrintJob(job);
    };
    exportAs("crxf_pdf.dll", "C:\\Temp\\Liste");  // no extension added
    exportAs("u2fhtml.dll", "C:\\Temp\\liste.htm");
    exportAs("u2fwordw.dll", "C:\\Temp\\liste.doc");

    ASSERT_TRUE(std::filesystem::exists(scratchFolder() / "Liste"));
    EXPECT_EQ(test::readAll(scratchFolder() / "Liste").substr(0, 5), "%PDF-");
    EXPECT_NE(test::readAll(scratchFolder() / "Liste").find("/FontFile"),
              std::string::npos);                                 // fonts embedded
    EXPECT_EQ(test::pdfPageCount(scratchFolder() / "Liste"), 2);  // 41 lines a page

    const std::string html = test::readAll(scratchFolder() / "liste.htm");
    EXPECT_NE(html.find("&lt;M\xC3\xBCller &amp; S\xC3\xB6hne&gt;"), std::string::npos);  // UTF-8, escaped
    // The search minds case: an unescaped name would begin with a capital M, while a meta tag is
    // not hit.
    EXPECT_EQ(html.find("<M"), std::string::npos);
    EXPECT_NE(html.find("Seite 2 von 2"), std::string::npos);

    const std::string rtf = test::readAll(scratchFolder() / "liste.doc");
    EXPECT_EQ(rtf.substr(0, 6), "{\\rtf1");
    // Groups have to nest, so a right total is not enough: in {a}}{ the depth runs 1, 0, -1, 0 and
    // ends at zero, but the second closing brace has no open group and clears the flag, which then
    // stays false.
    int depth = 0;
    bool balanced = true;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;  // an escaped character is no brace
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}') {
            balanced = balanced && --depth >= 0;
        }
    }
    EXPECT_TRUE(balanced && depth == 0);
    // Braces in a name would open or close a group and so need a backslash; the signs <, > and &
    // have no meaning in RTF and stand as they are.
    EXPECT_NE(rtf.find("J\\'fcrgen \\{x\\}"), std::string::npos);
    EXPECT_NE(rtf.find("<M\\'fcller & S\\'f6hne>"), std::string::npos);
}

// What the table holds is what a list shows, prints and exports: a code-page-850 table's own
// letters that Windows-1252 lacks (another program's dotless i and box-drawing lines), and the
// letters of a table whose mark names a page the program reads by its family's page (852,
// 1250), go into the PDF and the HTML export as themselves and into the RTF export as Unicode
// characters; umlauts and a Windows-1252 table's own letters as before.
TEST_F(ReportJobs, ExportsCarryTheLettersTheTableHolds)
{
    const struct {
        const char* what;
        bool ansi;  // the family the mark belongs to
        unsigned char mark;
        // The letters d and a are written \x64 and \x61 because a hex escape takes in the hex
        // digits that follow: \xA2d would be read as one number.
        const char* stored;  // NNAME as the table holds it
        const char* shown;   // UTF-8
        const char* rtf;
    } cases[] = {
        {"850", false, 0x02, "Y\xD5ld\xD5z \xB3 \xB0", "Y\xC4\xB1ld\xC4\xB1z \xE2\x94\x82 \xE2\x96\x91",
         "Y\\u305?ld\\u305?z \\u9474? \\u9617?"},
        {"852", false, 0x64, "\x9D\xA2\x64\xAB", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\\u321?\\'f3d\\u378?"},
        {"1250", true, 0xC8, "\xA3\xF3\x64\x9F", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\\u321?\\'f3d\\u378?"},
        {"1252", true, 0x03, "\x80 \x84\x61\x93", "\xE2\x82\xAC \xE2\x80\x9E\x61\xE2\x80\x9C",
         "\\'80 \\'84a\\'93"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = scratchFolder() / "TMPAPR.DBF";
        std::filesystem::remove(file);
        const std::vector<xbase::FieldDef> fields = {{"VNAME", 'C', 30, 0}, {"NNAME", 'C', 30, 0}};
        ASSERT_TRUE(xbase::Table::create(file, fields, c.ansi));
        // fieldPut takes Windows-1252 text, which has no dotless i, so the field first gets a run
        // of @ as long as the stored bytes. storeAsAnotherProgram overwrites that run in the
        // closed file; the equal length keeps the record's layout.
        const std::string placeholder(std::string_view(c.stored).size(), '@');
        {
            auto table = xbase::Table::open(file, xbase::OpenOptions{.shared = false});
            ASSERT_TRUE(table);
            ASSERT_TRUE((*table)->append());
            // Written before the mark changes, yet still right after it: ü has the same byte in
            // 850 and 852, and the same in 1250 and 1252.
            ASSERT_TRUE((*table)->fieldPut("VNAME", std::string("J\xFCrgen")));
            ASSERT_TRUE((*table)->fieldPut("NNAME", placeholder));
            ASSERT_TRUE((*table)->commit());
        }
        test::storeAsAnotherProgram(file, c.mark, placeholder, c.stored);
        test::writeText(scratchFolder() / "liste.rpt", test::listTemplate("C:\\Temp\\TMPAPR.DBF"));
        for (const auto& [dll, name] :
             {std::pair{"u2fhtml.dll", "liste.htm"}, std::pair{"u2fwordw.dll", "liste.doc"},
              std::pair{"crxf_pdf.dll", "liste.pdf"}}) {
            JobNumber job = PEOpenPrintJob("C:\\Temp\\liste.rpt");
            ASSERT_TRUE(PEExportTo(job, exportOptions(dll, std::string("C:\\Temp\\") + name)));
            ASSERT_EQ(PEStartPrintJob(job, true), 1) << errorText(job);
            PEClosePrintJob(job);
        }
        const std::string html = test::readAll(scratchFolder() / "liste.htm");
        EXPECT_NE(html.find(c.shown), std::string::npos) << html;
        EXPECT_NE(html.find("J\xC3\xBCrgen"), std::string::npos);
        const std::string rtf = test::readAll(scratchFolder() / "liste.doc");
        EXPECT_NE(rtf.find(c.rtf), std::string::npos) << rtf;
        EXPECT_NE(rtf.find("J\\'fcrgen"), std::string::npos);
        const std::string pdf = velm::test::pdfText(scratchFolder() / "liste.pdf");
        EXPECT_NE(pdf.find(c.shown), std::string::npos) << pdf;
        EXPECT_NE(pdf.find("J\xC3\xBCrgen"), std::string::npos) << pdf;
    }
}

// The document title of a PDF file as a reader shows it (UTF-8).
std::string pdfTitle(const std::filesystem::path& file)
{
    // Asks pdfinfo and takes the rest of its title line. If the program can't be started or needs
    // more than 30 seconds, the test fails but the function goes on; without a title line it gives
    // an empty text.
    QProcess reader;
    reader.start(QStringLiteral("pdfinfo"), {QString::fromStdString(file.string())});
    EXPECT_TRUE(reader.waitForFinished(30000)) << "pdfinfo (poppler-utils) is needed";
    const std::string info = reader.readAllStandardOutput().toStdString();
    // The word has to begin a line. The second group holds what follows the blanks up to the
    // line's end, so "Title:   ohne" gives ohne.
    static const std::regex title("(^|\n)Title: *([^\n]*)");
    std::smatch match;
    return std::regex_search(info, match, title) ? match[2].str() : std::string();
}

// A PDF, exported or printed into a file, and an HTML export are named by the report's
// title, or by the template's name when it has none; never by the template's path.
TEST_F(ReportJobs, ExportsAndPrintedFilesCarryTheReportsTitle)
{
    makeParticipantTable(scratchFolder() / "TMPAPR.DBF", test::participants(3));
    const std::string list = test::listTemplate("C:\\Temp\\TMPAPR.DBF");
    const std::string titleLine = "title \"Teilnehmerliste\"\n";
    // Two literals, because f is a hex digit: written as one, the escape \xBC would run on into
    // the f of fungsliste.
    const std::string umlautTitle =
        "Pr\xC3\xBC"
        "fungsliste";
    std::string titled = list;
    // The whole line is sought, as the word Teilnehmerliste also stands in the page header, which
    // has to stay as it is.
    titled.replace(titled.find(titleLine), titleLine.size(), "title \"" + umlautTitle + "\"\n");
    test::writeText(scratchFolder() / "titel.rpt", titled);
    std::string untitled = list;
    untitled.erase(untitled.find(titleLine), titleLine.size());
    test::writeText(scratchFolder() / "ohne.rpt", untitled);

    // The second path mixes / and \, so the name has to be cut behind either separator and lose
    // its extension to leave ohne.
    struct Case {
        std::string report;
        std::string title;  // UTF-8
    } cases[] = {{"C:\\Temp\\titel.rpt", umlautTitle}, {"C:/Temp\\ohne.rpt", "ohne"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // The step that sets the output comes in as a function, since export and print differ in
        // nothing else; each run opens a job of its own.
        auto run = [&](auto output) {
            JobNumber job = PEOpenPrintJob(c.report);
            ASSERT_GT(job, 0);
            output(job);
            ASSERT_EQ(PEStartPrintJob(job, true), 1) << errorText(job);
            PEClosePrintJob(job);
        };
        run([&](JobNumber job) {
            ASSERT_TRUE(PEExportTo(job, exportOptions("crxf_pdf.dll", "C:\\Temp\\x.pdf")));
        });
        EXPECT_EQ(pdfTitle(scratchFolder() / "x.pdf"), c.title);
        run([&](JobNumber job) {
            ASSERT_TRUE(PEExportTo(job, exportOptions("u2fhtml.dll", "C:\\Temp\\x.htm")));
        });
        EXPECT_NE(
            test::readAll(scratchFolder() / "x.htm").find(std::string("<title>") + c.title + "</title>"),
            std::string::npos);

        const std::filesystem::path printed = scratchFolder() / "gedruckt.pdf";
        ScopedPrinterHooks hooks(test::printerIntoFile(printed));
        run([&](JobNumber job) { ASSERT_TRUE(PEOutputToPrinter(job, 1)); });
        EXPECT_EQ(pdfTitle(printed), c.title);
    }
}

TEST_F(ReportJobs, AnUnwritableExportFileGives541)
{
    JobNumber job = PEOpenPrintJob(listReport(3));
    // The missing folder does not matter while the export is being set; the start fails on it.
    ASSERT_TRUE(PEExportTo(job, exportOptions("u2fhtml.dll", "C:\\Temp\\kein\\ordner\\x.htm")));
    EXPECT_EQ(PEStartPrintJob(job, true), 0);
    EXPECT_EQ(PEGetErrorCode(job), pe_error::ExportFailed);
    // In German, naming the file as the program gave it.
    EXPECT_EQ(errorText(job).rfind("Export nach C:\\Temp\\kein\\ordner\\x.htm: ", 0), 0u) << errorText(job);
}

TEST_F(ReportJobs, PicturesBesideTheTemplateAreDrawnAndAMissingOneIsAnError)
{
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString((scratchFolder() / "logo.png").string())));
    makeParticipantTable(scratchFolder() / "TMPAPR.DBF", test::participants(1));
    auto load = [&](const char* picture) {
        return parseTemplate(std::string("VELMREPORT 1\nmargins 0 0 0 0\ntable \"C:\\Temp\\TMPAPR.DBF\"\n"
                                         "band detail height 20\nimage 10 10 20 20 \"") +
                                 picture + "\"\n",
                             scratchFolder() / "bild.rpt");
    };

    // The file is called logo.png; a picture's name is matched whatever its case.
    auto tpl = load("LOGO.PNG");
    ASSERT_TRUE(tpl) << tpl.error();
    auto data = ReportData::load(tpl->tables);
    ASSERT_TRUE(data);
    auto layout = ReportLayout::prepare(*tpl, **data, "");
    ASSERT_TRUE(layout) << layout.error();
    (*layout)->run();
    QImage page(210, 297, QImage::Format_RGB32);  // one pixel a millimetre
    page.fill(Qt::white);
    QPainter painter(&page);
    paintPage(painter, *(*layout)->pages(), 0, 1.0);
    painter.end();
    // With margins of 0 and a scale of 1, the picture at 10, 10 with sides of 20 covers the pixels
    // 10 to 29, so 20, 20 lies inside it and 40, 40 outside.
    EXPECT_EQ(page.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(40, 40), QColor(Qt::white));

    auto missing = load("fehlt.png");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("bild.rpt, Zeile 5: das Bild \"fehlt.png\" fehlt"), std::string::npos)
        << missing.error();
}

TEST_F(ReportJobs, PrintsOnAPrinterChosenByName)
{
    const std::filesystem::path printed = scratchFolder() / "printed.pdf";
    std::string defaultName;
    ScopedPrinterHooks hooks({.printerNames =
                                  [] {
                                      return std::vector<std::string>{"B\xFCro Laser", "Halle"};
                                  },
                              .defaultPrinterName = [&] { return defaultName; },
                              .beforePrint =
                                  [&](QPrinter& printer, const std::string& name) {
                                      // The hook gets the name as the printer list spells it,
                                      // though the job asks for it in small letters.
                                      EXPECT_EQ(name, "B\xFCro Laser");
                                      printer.setOutputFormat(QPrinter::PdfFormat);
                                      printer.setOutputFileName(QString::fromStdString(printed.string()));
                                  }});
    const std::string report = listReport(90);

    JobNumber job = PEOpenPrintJob(report);
    EXPECT_FALSE(PESelectPrinter(job, "winspool", "Keller", "LPT1:", nullptr));
    EXPECT_EQ(PEGetErrorCode(job), pe_error::UnknownPrinter);
    // The refused choice left the job without a printer, and defaultName stays empty throughout,
    // so there is no default to fall back on either.
    EXPECT_FALSE(PEOutputToPrinter(job, 1));
    EXPECT_EQ(PEGetErrorCode(job), pe_error::NoDefaultPrinter);

    ASSERT_TRUE(PESelectPrinter(job, "winspool", "b\xFCro laser", "LPT1:", nullptr));
    ASSERT_TRUE(PEOutputToPrinter(job, 1));
    ASSERT_EQ(PEStartPrintJob(job, true), 1) << errorText(job);
    // 90 lines make pages of 41, 41 and 8. A file that isn't there would be read as empty and
    // count 0, so this also shows that the hook ran.
    EXPECT_EQ(test::pdfPageCount(printed), 3);
}

}  // namespace
}  // namespace velm::report
