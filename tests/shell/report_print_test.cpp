// The main window's print driver with the report engine: preview, direct print, exports,
// a missing template, the progress dialog's cancel, and the re-run with a template chosen
// in the preview.

#include "shell/report_print.h"

#include "platform/gui/standard_dialogs.h"
#include "platform/report/report_fixture.h"
#include "platform/report/report_printer.h"
#include "platform/win/user_folders.h"
#include "print/crw.h"
#include "print/dlgdunapdruck.h"
#include "print/druckwnd.h"
#include "shell/exam_services.h"
#include "shell_test_support.h"
#include "toolkit/info_dialogs.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace velm::shell {
namespace {

class ReportPrintTest : public report::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        print::engineUse() = {};
        // Error logs go to the test's own folder.
        win::userFolders().applicationData = root() / "AppData";
        window = test::shellWindowOn(dataFolder(), programFolder());
    }
    void TearDown() override
    {
        window.reset();
        print::engineUse() = {};
        win::userFolders() = {};
        EngineTest::TearDown();
    }

    // Runs `action` on each preview that opens, once, from the event loop.
    void onEveryPreview(std::function<void(print::DLGDUNAPDRUCK&)> action)
    {
        auto* timer = new QTimer(window.get());
        QObject::connect(timer, &QTimer::timeout, [this, action, seen = QPointer<QObject>()]() mutable {
            auto* preview = qobject_cast<print::DLGDUNAPDRUCK*>(window->OCRYSTAL.data());
            if (!preview || preview == seen)
                return;
            seen = preview;
            titles.push_back(preview->windowTitle().toStdString());
            action(*preview);
        });
        timer->start(5);
    }
    static void close(print::DLGDUNAPDRUCK& preview) { preview.control<QPushButton>("ENDE")->click(); }

    ReportRequest request(std::string report)
    {
        ReportRequest r;
        r.report = std::move(report);
        return r;
    }

    std::unique_ptr<VELMSHELLWINDOW> window;
    std::vector<std::string> titles;
};

TEST_F(ReportPrintTest, PreviewWithoutExportReturnsWhenTheUserClosesIt)
{
    test::BoxRecorder boxes;
    const std::string report = listReport(5);
    bool exportsShown = true;
    bool loadBoxShown = true;
    onEveryPreview([&](print::DLGDUNAPDRUCK& preview) {
        exportsShown = !preview.control("EXPORTPDF")->isHidden();
        // The "Lade Druckausgabe..." box went when the first page showed.
        loadBoxShown = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<toolkit::INFODIALOG*>(top) && top->isVisible())
                loadBoxShown = true;
        close(preview);
    });
    window->_CRDRUCK(request(report));
    EXPECT_EQ(titles, (std::vector<std::string>{"Teilnehmerliste"}));  // the report's title
    EXPECT_FALSE(exportsShown);
    EXPECT_FALSE(loadBoxShown);
    EXPECT_TRUE(window->OCRYSTAL.isNull());
    EXPECT_EQ(window->CRWCREPORT, "");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(print::engineUse().LENGINEOPEN);
}

TEST_F(ReportPrintTest, DirectPrintAndExportsWithoutAnyDialog)
{
    const auto printed = scratchFolder() / "printed.pdf";
    report::ScopedPrinterHooks printers(report::test::printerIntoFile(printed));
    int dialogs = 0;
    gui::StandardDialogHooks hooks;
    hooks.print = hooks.printerSetup = [&](QWidget*, QPrinter&) { return ++dialogs, false; };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    test::BoxRecorder boxes;
    std::filesystem::create_directories(root() / "Word");
    std::filesystem::create_directories(root() / "Html");
    window->CRTFDOCPFAD = (root() / "Word").string();
    window->CASCIIPFAD = (root() / "Html").string();

    ReportRequest r = request(listReport(5));
    r.preview = false;
    r.exportWord = r.exportPdf = r.exportHtml = true;
    r.exportName = "Liste";
    window->_CRDRUCK(r);

    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(report::test::pdfPageCount(printed), 1);
    EXPECT_TRUE(std::filesystem::exists(root() / "Word" / "liste.doc"));
    EXPECT_EQ(report::test::pdfPageCount(root() / "Word" / "liste.pdf"), 1);
    EXPECT_TRUE(std::filesystem::exists(root() / "Html" / "liste.htm"));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(print::engineUse().AJOBLIST->empty());

    // Export flags without an export name export nothing.
    std::filesystem::remove(root() / "Word" / "liste.pdf");
    r.exportName.clear();
    window->_CRDRUCK(r);
    EXPECT_FALSE(std::filesystem::exists(root() / "Word" / "liste.pdf"));
}

TEST_F(ReportPrintTest, AMissingTemplateGivesOneBoxAndNoDialog)
{
    test::BoxRecorder boxes;
    window->_CRDRUCK(request("C:\\Temp\\fehlt.rpt"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Fehler : Report Modul");
    EXPECT_NE(boxes.boxes[0].text.find("Der angegebene Report befindet sich nicht im Pfad"),
              std::string::npos);
    EXPECT_TRUE(window->OCRYSTAL.isNull());
    EXPECT_TRUE(std::filesystem::exists(root() / "AppData" / "ErrorLog"));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && qobject_cast<QDialog*>(top)) << top->metaObject()->className();
}

TEST_F(ReportPrintTest, TheProgressDialogsCancelEndsThePreview)
{
    const std::string report = listReport(5);
    onEveryPreview([](print::DLGDUNAPDRUCK&) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<toolkit::INFODIALOG*>(top); progress && !progress->LCLOSE)
                progress->ABBRUCH();
    });
    window->_CRDRUCK(request(report));
    EXPECT_EQ(titles.size(), 1u);
    EXPECT_TRUE(window->OCRYSTAL.isNull());
}

TEST_F(ReportPrintTest, ATemplateChosenInThePreviewIsPrintedAgainThroughCommand1836)
{
    const std::string first = listReport(5);
    report::test::writeText(scratchFolder() / "zweite.rpt",
                            report::test::listTemplate("C:\\Temp\\TMPAPR.DBF"));
    gui::StandardDialogHooks hooks;
    hooks.open = [](const gui::FileDialogRequest&) {
        return gui::FileDialogAnswer{true, "C:\\Temp\\zweite.rpt", false, 1};
    };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    test::BoxRecorder boxes;  // answers Yes to the question
    int previews = 0;
    onEveryPreview([&previews](print::DLGDUNAPDRUCK& preview) {
        if (++previews == 1)
            preview.callMethod("OPENREPORT");
        else
            close(preview);
    });

    window->_CRDRUCK(request(first));
    EXPECT_FALSE(window->CRWLRESTART);
    EXPECT_EQ(window->CRWCREPORT, "C:\\Temp\\zweite.rpt");
    EXPECT_TRUE(window->CRWLPREVIEW);
    EXPECT_EQ(window->CRWOPARENT.data(), window.get());

    // The posted command runs the request again with the chosen template.
    for (int i = 0; i < 50 && titles.size() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(titles, (std::vector<std::string>{"Teilnehmerliste", "Teilnehmerliste"}));
    EXPECT_EQ(window->CRWCREPORT, "");
}

// A PDF file chosen through "Drucker ändern" is offered by the print dialog of the next
// preview, also after the first preview was closed, for as long as the program runs.
TEST_F(ReportPrintTest, ThePrintFileChosenInOnePreviewIsOfferedInTheNext)
{
    const auto chosen = scratchFolder() / "druck_tl_1.pdf";
    report::ScopedPrinterHooks printers(report::test::noPrinters());
    std::vector<std::string> offered;
    gui::StandardDialogHooks hooks;
    hooks.print = hooks.printerSetup = [&](QWidget*, QPrinter& printer) {
        offered.push_back(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName().toStdString()
                                                                        : std::string());
        report::test::choosePrintFile(printer, chosen);
        return true;
    };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    test::BoxRecorder boxes;
    onEveryPreview([](print::DLGDUNAPDRUCK& preview) {
        preview.callMethod("DRUCKEDIT");
        close(preview);
    });
    const std::string report = listReport(5);
    window->_CRDRUCK(request(report));
    ASSERT_EQ(report::test::pdfPageCount(chosen), 1);
    std::filesystem::remove(chosen);
    window->_CRDRUCK(request(report));

    EXPECT_EQ(titles.size(), 2u);
    EXPECT_EQ(offered, (std::vector<std::string>{"", chosen.string()}));
    EXPECT_EQ(report::test::pdfPageCount(chosen), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

// "Print Setup..." of the main window ("Drucker einrichten"): confirmed unchanged, the prints
// keep the template's page; the paper and orientation taken there are what the prints of the
// run use afterwards, through the preview's "Drucken" and through "Drucker ändern", and what
// the dialog shows when opened again.
TEST_F(ReportPrintTest, ThePaperAndOrientationOfThePrinterSetUpGoWithEveryPrint)
{
    const auto chosen = scratchFolder() / "gedruckt.pdf";
    std::vector<QPageLayout> printed;
    report::ScopedPrinterHooks printers({.printerNames = [] { return std::vector<std::string>{}; },
                                         .defaultPrinterName = [] { return std::string(); },
                                         .beforePrint = [&](QPrinter& printer, const std::string&) {
                                             printed.push_back(printer.pageLayout());
                                         }});
    std::vector<QPageLayout> shown;
    bool changePaper = false;
    gui::StandardDialogHooks hooks;
    hooks.printerSetup = [&](QWidget*, QPrinter& printer) {
        shown.push_back(printer.pageLayout());
        if (changePaper) {
            printer.setPageSize(QPageSize(QPageSize::A5));
            printer.setPageOrientation(QPageLayout::Portrait);
        }
        return true;
    };
    hooks.print = [&](QWidget*, QPrinter& printer) {
        report::test::choosePrintFile(printer, chosen);
        return true;
    };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    test::BoxRecorder boxes;
    onEveryPreview([](print::DLGDUNAPDRUCK& preview) {
        preview.findChild<QAction*>(QStringLiteral("print"))->trigger();
        preview.callMethod("DRUCKEDIT");
        close(preview);
    });
    const std::string report = listReport(5);
    std::string landscape = report::test::listTemplate("C:\\Temp\\TMPAPR.DBF");
    landscape.replace(landscape.find("A4 portrait"), 11, "A4 landscape");
    report::test::writeText(scratchFolder() / "liste.rpt", landscape);

    window->callMethod("FILEPRINTERSETUP");
    window->_CRDRUCK(request(report));
    ASSERT_EQ(printed.size(), 2u);
    for (const QPageLayout& layout : printed) {
        EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
        EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    }

    changePaper = true;
    window->callMethod("FILEPRINTERSETUP");
    changePaper = false;
    window->callMethod("FILEPRINTERSETUP");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].pageSize().id(), QPageSize::A5);
    EXPECT_EQ(shown[2].orientation(), QPageLayout::Portrait);

    printed.clear();
    window->_CRDRUCK(request(report));
    ASSERT_EQ(printed.size(), 2u);
    for (const QPageLayout& layout : printed) {
        EXPECT_EQ(layout.pageSize().id(), QPageSize::A5);
        EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
}

TEST_F(ReportPrintTest, AnExamsPrintChoiceAndPrintGoThroughTheDialogAndTheDriver)
{
    ShellExamHost host(*window);
    test::whenModalOpens([](QWidget* modal) { static_cast<print::DRUCKWND*>(modal)->DRUCK(); }, nullptr);
    EXPECT_EQ(host.askPrintChoice(false), exams::PrintChoice::ParticipantList);

    const std::string report = listReport(5);
    onEveryPreview([](print::DLGDUNAPDRUCK& preview) { close(preview); });
    exams::PrintRequest request;
    request.report = report;
    host.printReport(request);
    EXPECT_EQ(titles, (std::vector<std::string>{"Teilnehmerliste"}));
    EXPECT_TRUE(window->OCRYSTAL.isNull());
}

}  // namespace
}  // namespace velm::shell
