// The print job wrapper on a fake engine: the engine's life over several jobs, error
// reports with the program's texts, printing, export formats, pages, tables and formulas.

#include "print/crw.h"
#include "print/crwrep.h"

#include "fake_engine.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/file_location.h"
#include "platform/win/user_folders.h"
#include "support/list_host.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QPrinter>

namespace velm::print {
namespace {

// Each test builds its own fake engine, but engineUse() is shared by all wrappers in the process.
// It is therefore reset before and after each test, so a job list or open flag left by one test
// cannot change when the next one opens or closes the engine.
class CrwTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::guiApplication();
        engineUse() = {};
    }
    void TearDown() override { engineUse() = {}; }

    test::FakeEngine engine;
    // Must stay declared after engine: members are destroyed in reverse order, so the scope built
    // on the fake ends before the fake does.
    report::ScopedPrintEngine scoped{engine};
};

TEST_F(CrwTest, EngineIsOpenedOnceAndClosedWithTheLastJob)
{
    auto first = std::make_unique<CRW>("C:\\Reports\\liste.rpt");
    CRW second("C:\\Reports\\liste.rpt");
    EXPECT_TRUE(first->ISVALID());
    EXPECT_EQ(engine.count("PEOpenEngine"), 1);
    // Both wrappers stand in the one shared list, and the engine stays open while that list still
    // has a job.
    EXPECT_EQ(engineUse().AJOBLIST->size(), 2u);

    EXPECT_TRUE(first->CLOSE());
    EXPECT_TRUE(engine.engineOpen);
    // A job finished before it is closed is not cancelled; one still running is.
    EXPECT_EQ(engine.count("PECancelPrintJob"), 1);
    // The status belongs to the engine, not to one job, so it is set only after the first close.
    // The first job was cancelled as still running; the second now counts as finished and the
    // cancel count stays at 1.
    engine.status = report::pe_status::Completed;
    EXPECT_TRUE(second.CLOSE());
    EXPECT_EQ(engine.count("PECancelPrintJob"), 1);
    EXPECT_FALSE(engine.engineOpen);
    EXPECT_FALSE(engineUse().LENGINEOPEN);

    // The next job opens the engine again.
    CRW third("C:\\Reports\\liste.rpt");
    // The count runs over the whole test: 2 means one opening for the first two jobs and one more
    // after the engine was closed.
    EXPECT_EQ(engine.count("PEOpenEngine"), 2);
}

TEST_F(CrwTest, AJobLeftOpenIsClosedWhenItsWrapperEnds)
{
    {
        // No CLOSE here: the destructor alone has to close the job, take it off the shared list
        // and, as it was the last one, close the engine.
        CRW job("C:\\Reports\\liste.rpt");
    }
    EXPECT_TRUE(engine.openJobs.empty());
    EXPECT_FALSE(engine.engineOpen);
    EXPECT_TRUE(engineUse().AJOBLIST->empty());
}

TEST_F(CrwTest, ClosingTwiceIsReportedAndLeavesTheListAlone)
{
    // Keeps one entry in the list, so a second close that wrongly removed something would show as
    // 0 instead of 1.
    CRW kept("C:\\Reports\\a.rpt");
    CRW job("C:\\Reports\\b.rpt");
    ASSERT_TRUE(job.CLOSE());
    // Set after the first close has succeeded, so that only the repeated one fails. The code is
    // then put together from the severity W, the fixed CCR and the engine's number 501.
    engine.failing.insert("PEClosePrintJob");
    engine.errorCode = 501;
    EXPECT_FALSE(job.CLOSE());
    EXPECT_EQ(engineUse().AJOBLIST->size(), 1u);
    EXPECT_EQ(job.OERRWAR.SERRCODE(), "WCCR501");
    EXPECT_EQ(job.OERRWAR.SERRMETHOD, "CRW:Close");
    EXPECT_EQ(job.OERRWAR.SERRFUNCTION, "PEClosePrintJob");
    // The parts are the program's text, the engine's text in brackets and the report path, parted
    // by carriage returns. The path appears without its drive and with forward slashes, and the
    // umlaut is a single byte, not UTF-8.
    EXPECT_EQ(job.OERRWAR.SERRTEXT,
              "Report Job Nummer ung\xFCltig\r(engine text)\r\rReport: /Reports/b.rpt");
    EXPECT_EQ(job.ILASTERROR, 501);
    // The wrapper still open closes its job in its destructor at the end of the test, which needs
    // a working PEClosePrintJob.
    engine.failing.clear();
}

TEST_F(CrwTest, ErrorModeDecidesWhatIsRecorded)
{
    engine.failing.insert("PEOpenPrintJob");
    engine.errorCode = 504;
    // With 5 as the second argument the flag ends as 0 and the failed open leaves neither a code
    // nor a report. Leaving the argument out, as below, gives flag 1 and records the same failure.
    CRW ignoring("C:\\Reports\\fehlt.rpt", 5);
    EXPECT_EQ(ignoring.IERRFLAG, 0);
    EXPECT_FALSE(ignoring.OERRWAR.SERRCODE());
    EXPECT_TRUE(ignoring.takeReports().empty());

    CRW recording("C:\\Reports\\fehlt.rpt");
    EXPECT_EQ(recording.IERRFLAG, 1);
    EXPECT_FALSE(recording.ISVALID());
    const auto reports = recording.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, "ECCR504");
    EXPECT_EQ(reports[0].method, "CRW:Init");
    EXPECT_EQ(reports[0].function, "PEOpenPrintJob");
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the engine's part in the brackets open.
    EXPECT_EQ(reports[0].text.rfind("Der angegebene Report befindet sich nicht im Pfad\r(", 0), 0u);
}

TEST_F(CrwTest, ReportsWithOwnTextsCancelsAndMissingArguments)
{
    CRW job("C:\\Reports\\a.rpt");
    // Taken as a baseline: a caller that brings its own function mark and text must not cause a
    // query for the engine's error code.
    const auto before = engine.count("PEGetErrorCode");
    job.DOERROR("CRW:PrintTo", "-", "W", "eigener Text");
    EXPECT_EQ(job.OERRWAR.SERRCODE(), "WCCR-");
    EXPECT_EQ(job.OERRWAR.SERRTEXT, "eigener Text");
    EXPECT_EQ(engine.count("PEGetErrorCode"), before);

    // Without arguments: the default names and the engine's code of the job; code 0 gives
    // the job's status text.
    job.DOERROR();
    EXPECT_EQ(job.OERRWAR.SERRMETHOD, "Unbekannte Methode");
    EXPECT_EQ(job.OERRWAR.SERRFUNCTION, "Unbekannte Funktion");
    EXPECT_EQ(job.OERRWAR.SERRCODE(), "CCR0");
    EXPECT_EQ(job.OERRWAR.SERRTEXT, "Der Druckvorgang ist noch nicht gestartet");

    // A user's cancel is recorded in the reporter but not kept for showing.
    job.takeReports();
    engine.errorCode = 545;
    EXPECT_FALSE(job.SETERRWARVARIABLES("m", "f", "E", "", job.SIJOB));
    EXPECT_TRUE(job.takeReports().empty());
}

TEST_F(CrwTest, AFailingErrorTextLookupIsNotLookedUpAgain)
{
    CRW job("C:\\Reports\\a.rpt");
    engine.errorCode = 530;
    // The text lookup needs this call, so it fails while an error is already being reported. Its
    // own failure is reported too, and that nested report must not start another lookup, or the
    // two would call each other without end.
    engine.failing.insert("PEGetHandleString");
    job.DOERROR("CRW:StartPrintJob", "PEStartPrintJob", "W");
    EXPECT_EQ(engine.count("PEGetErrorText"), 1);
    // The last report is the lookup's own failure, then the one that started it.
    EXPECT_EQ(job.OERRWAR.SERRMETHOD, "CRW:StartPrintJob");
    const auto reports = job.takeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].method, "CRW:GetPeErrorText");
    // The brackets are empty because the engine's text could not be fetched; the general text and
    // the report path are still given.
    EXPECT_EQ(reports[0].text,
              "Unbestimmter Fehler beim Druck aufgetreten\r()\r\rReport: /Reports/a.rpt");
}

TEST_F(CrwTest, WithoutATemplateNoJobIsOpened)
{
    gui::StandardDialogHooks hooks;
    // Constructed without a file name, the wrapper asks for one. The empty answer stands for a
    // cancelled dialog, and the job must then fail before the engine is even opened.
    hooks.open = [](const gui::FileDialogRequest& request) {
        EXPECT_EQ(request.filters.at(0).pattern, "*.RPT");
        return gui::FileDialogAnswer{};
    };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    CRW job;
    EXPECT_FALSE(job.ISVALID());
    EXPECT_EQ(job.OERRWAR.SERRTEXT, "Interner Fehler: CRW:Init wurde ohne Parameter aufgerufen");
    EXPECT_EQ(engine.count("PEOpenEngine"), 0);
}

TEST_F(CrwTest, PrintToUsesAFreshJobAndAsksOnlyForAnIncompletePrinter)
{
    int setups = 0;
    bool confirm = true;
    gui::StandardDialogHooks hooks;
    // Captures by reference, so changing confirm later in the test changes the dialog's answer
    // without installing new hooks.
    hooks.printerSetup = [&](QWidget*, QPrinter&) {
        ++setups;
        return confirm;
    };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    CRW job("C:\\Reports\\a.rpt");

    EXPECT_TRUE(job.PRINTTO({"Buero", "HP", "LPT1:"}));
    EXPECT_EQ(setups, 0);
    ASSERT_EQ(engine.printed.size(), 1u);
    EXPECT_EQ(engine.printed[0], (std::pair<std::string, std::int16_t>("Buero", 1)));
    // Only the wrapper's own job is left, which shows that the one opened for printing was closed
    // again.
    EXPECT_EQ(engine.openJobs, (std::vector<report::JobNumber>{job.SIJOB}));

    // A failing step is reported with the fresh job; the fresh job is closed all the same.
    engine.failing.insert("PEOutputToPrinter");
    // The result stays true although the output failed, so the failure can be seen only in
    // OERRWAR.
    EXPECT_TRUE(job.PRINTTO({"Buero", "HP", "LPT1:"}, 2));
    EXPECT_EQ(job.OERRWAR.SERRFUNCTION, "PEOutputToPrinter");
    EXPECT_EQ(engine.openJobs.size(), 1u);
    engine.failing.clear();

    confirm = false;
    // A cancelled set-up must end the call before a fresh job is opened, so the count may not
    // move.
    const int opened = engine.count("PEOpenPrintJob");
    EXPECT_FALSE(job.PRINTTO());
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(engine.count("PEOpenPrintJob"), opened);

    confirm = true;
    // The third part is missing, so the set-up is asked again. The total of 2 comes from the first
    // call and this one; the failed and the cancelled call added nothing.
    EXPECT_TRUE(job.PRINTTO({"Buero", "HP"}));
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(engine.printed.size(), 2u);
}

// "Drucker ändern" of a preview offers the printer the main window's printer set-up chose.
TEST_F(CrwTest, ThePrintDialogOffersThePrinterOfTheSetUp)
{
    test::ListHost host("/tmp");
    host.printerName = "Halle";
    int dialogs = 0;
    gui::StandardDialogHooks hooks;
    // The hook accepts without touching the QPrinter, so the name "Halle" checked below can come
    // only from the host.
    hooks.print = [&](QWidget*, QPrinter&) { return ++dialogs, true; };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    CRWREP job(&host, "C:\\Reports\\a.rpt");
    EXPECT_TRUE(job.PRINTTO());
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(engine.printed.size(), 1u);
    EXPECT_EQ(engine.printed[0].first, "Halle");
}

TEST_F(CrwTest, ExportFormatsByTheirCodes)
{
    CRW job("C:\\Reports\\a.rpt");
    // An unknown code is refused by the wrapper itself: the error names its own check instead of
    // an engine function, and no export reaches the engine.
    EXPECT_FALSE(job.EXPORTTOFILE("x.doc", "word"));
    EXPECT_EQ(job.OERRWAR.SERRFUNCTION, "CASE ExportType Test");
    EXPECT_EQ(job.OERRWAR.SERRTEXT,
              "Es wurde eine nicht g\xFCltiger Export Typ angegeben : word\r\n"
              "Bitte setzen Sie sich mit dem Andministrator in Verbindung.");
    EXPECT_TRUE(engine.exports.empty());

    // A number in the options picks the format type: EXC gives type 3 without options and 5 with
    // 5.0. CSV takes a list of two flags instead.
    struct Case {
        const char* code;
        ExportArgument options;
        const char* library;
        std::uint32_t type;
    } cases[] = {
        {"EXC", {}, "u2fxls.dll", 3},    {"EXC", 5.0, "u2fxls.dll", 5},
        {"HTML", 3.0, "u2fhtml.dll", 3}, {"CSV", std::vector<rt::Value>{true, false}, "u2fsepv.dll", 0},
        {"TSV", {}, "u2fsepv.dll", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int opened = engine.count("PEOpenPrintJob");
        EXPECT_TRUE(job.EXPORTDIRECTTOFILE("out.x", c.code, c.options));
        EXPECT_EQ(engine.count("PEOpenPrintJob"), opened + 1);  // a fresh job, closed again
        EXPECT_EQ(engine.openJobs.size(), 1u);
        EXPECT_EQ(engine.exports.back().formatDllName, c.library);
        EXPECT_EQ(engine.exports.back().formatType, c.type);
        EXPECT_EQ(engine.exports.back().destinationDllName, "u2ddisk.dll");
        EXPECT_EQ(engine.exports.back().fileName, "out.x");
    }
    // The indexes follow the order of the cases, as the refused "word" added no export: 0 is the
    // first EXC, 2 is HTML and 3 is CSV. Reordering the table means changing them.
    ASSERT_TRUE(engine.exports[3].formatOptions);
    EXPECT_EQ(engine.exports[3].formatOptions->record, "UXFCommaTabSeparatedOptions");
    EXPECT_FALSE(engine.exports[0].formatOptions);
    EXPECT_FALSE(engine.exports[2].formatOptions);  // the wrapper names no file for HTML
}

TEST_F(CrwTest, ReportJobAddsPdfAndNamesTheHtmlFile)
{
    CRWREP job(nullptr, "C:\\Reports\\a.rpt");
    EXPECT_TRUE(job.EXPORTDIRECTTOFILE("liste.pdf", "PDF", 0.0));
    EXPECT_EQ(engine.exports.back().formatDllName, "crxf_pdf.dll");
    EXPECT_EQ(engine.exports.back().formatType, 0u);
    EXPECT_TRUE(job.EXPORTDIRECTTOFILE("liste.htm", "HTML", 3.0));
    EXPECT_EQ(engine.exports.back().formatType, 3u);
    // Unlike the base wrapper, this class passes an options record for HTML, with the target file
    // as its first value.
    ASSERT_TRUE(engine.exports.back().formatOptions);
    EXPECT_EQ(engine.exports.back().formatOptions->record, "UXFHTML3Options");
    EXPECT_EQ(std::get<std::string>(engine.exports.back().formatOptions->values.at(0)), "liste.htm");

    // A failed export on a fresh job is reported, not started, and the job is closed.
    engine.failing.insert("PEExportTo");
    EXPECT_FALSE(job.EXPORTDIRECTTOFILE("liste.pdf", "PDF", 0.0));
    EXPECT_EQ(job.OERRWAR.SERRFUNCTION, "PEExportTo");
    EXPECT_EQ(engine.openJobs.size(), 1u);
}

TEST_F(CrwTest, ExportWithoutAFileGoesToTheDocumentsFolder)
{
    test::TempDir documents;
    win::userFolders().documents = documents.path();
    CRW job("C:\\Reports\\a.rpt");
    job.EXPORTTOFILE(std::nullopt, "RTF");
    // The folders are process-wide, so they are reset at once and later tests do not see the
    // temporary directory.
    win::userFolders() = {};
    // The default name is plain "Export", with no extension added for RTF.
    EXPECT_EQ(rt::FileSpec(engine.exports.back().fileName).nativePath(), documents.path() / "Export");
    EXPECT_EQ(engine.openJobs.size(), 1u);  // the wrapper's own job, left open
}

TEST_F(CrwTest, SecondExportToUsesTheHeldOptionsWithAWarning)
{
    CRW job("C:\\Reports\\a.rpt");
    EXPECT_TRUE(job.EXPORTTO());
    EXPECT_EQ(engine.count("PEGetExportOptions"), 1);
    // The first call fetched the options from the engine and kept them. The second reuses them, so
    // the query count stays at 1, and its warning does not stop the export.
    EXPECT_TRUE(job.EXPORTTO());
    EXPECT_EQ(engine.count("PEGetExportOptions"), 1);
    EXPECT_EQ(job.OERRWAR.SERRTEXT->rfind("Die Export Optionen wurden wo anders gesetzt", 0), 0u);
    EXPECT_EQ(engine.exports.size(), 2u);
}

TEST_F(CrwTest, PagesZoomAndStatus)
{
    CRW job("C:\\Reports\\a.rpt");
    engine.info.displayPageN = 2;
    engine.info.latestPageN = 5;
    ASSERT_TRUE(job.GETJOBSTATUS());
    EXPECT_EQ(job.NDISPLAYPAGEN, 2);
    // Page 2 is already displayed according to the status just read, so the call succeeds without
    // the engine; page 3 differs and is passed on.
    EXPECT_TRUE(job.SHOWNTHPAGE(2));
    EXPECT_EQ(engine.count("PEShowNthPage"), 0);
    EXPECT_TRUE(job.SHOWNTHPAGE(3));
    EXPECT_EQ(engine.count("PEShowNthPage"), 1);

    // A value of 7 must not reach the engine as such: the last zoom it knows is 0.
    job.ZOOMPREVIEWWINDOW(7);
    EXPECT_EQ(engine.lastZoom, 0);
    engine.failing.insert("PEZoomPreviewWindow");
    job.ZOOMPREVIEWWINDOW(2);
    // The number is padded on the left to ten characters inside the function name.
    EXPECT_EQ(job.OERRWAR.SERRFUNCTION, "PEZoomPreviewWindow(         2)");

    // A status the engine cannot tell keeps the counts.
    engine.failing.insert("PEGetJobStatus");
    // The engine's count moves to 9 while the query fails, so the 5 checked below is the value
    // kept from the earlier successful status.
    engine.info.latestPageN = 9;
    job.GETJOBSTATUS();
    EXPECT_EQ(job.SIJOBSTATUS, -1);
    EXPECT_EQ(job.SJOBSTATUS, "Print Job Fehler");
    EXPECT_EQ(job.NLATESTPAGEN, 5);
}

TEST_F(CrwTest, TablesAndFormulas)
{
    CRW job("C:\\Reports\\a.rpt");
    engine.tables = {"TMPAPR.DBF", "APRSTAMM.DBF", "QMSTAMM.DBF"};
    EXPECT_EQ(job.GETTABLES(), "TMPAPR.DBF, APRSTAMM.DBF, QMSTAMM.DBF");
    engine.tables = {"TMPAPR.DBF"};
    EXPECT_EQ(job.GETTABLES(), "TMPAPR.DBF");
    // Without an index the first table is meant.
    EXPECT_EQ(job.GETNTHTABLELOCATION(), "TMPAPR.DBF");

    // An empty name is refused before any engine call, which the PESetFormula count of 0 confirms.
    EXPECT_FALSE(job.SETFORMULA("", "x"));
    EXPECT_EQ(job.OERRWAR.SERRTEXT,
              "Interner Fehler: Die Methode CRW:SetFormula wurde mit NIL Parametern aufgerufen");
    EXPECT_EQ(engine.count("PESetFormula"), 0);

    engine.formulas["Titel"] = "'alt'";
    engine.failing.insert("PECheckFormula");
    // The closing quote is missing and the check is made to fail. The old text must then still
    // stand in the engine, and the report carries the formula's name after an @ together with the
    // refused text.
    EXPECT_FALSE(job.SETFORMULA("Titel", "'neu"));
    EXPECT_EQ(job.OERRWAR.SERRMETHOD, "CRW:SetFormula (2)");
    EXPECT_EQ(job.OERRWAR.SERRFUNCTION, "PECheckFormula: @Titel 'neu");
    EXPECT_EQ(engine.formulas["Titel"], "'alt'");
    EXPECT_EQ(job.GETFORMULA("Titel"), "'alt'");

    // Without an argument the engine receives a single space, not an empty string.
    job.SETSELECTIONFORMULA();
    EXPECT_EQ(engine.selection, " ");
}

}  // namespace
}  // namespace velm::print
