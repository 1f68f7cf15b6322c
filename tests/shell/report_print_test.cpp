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
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace velm::shell {
namespace {

// Fixture for tests that run _CRDRUCK on a real shell window. With a preview that call returns
// only once the preview has ended, so a test first registers what is to happen in the preview
// through onEveryPreview() and then calls _CRDRUCK. The window's timer finds the preview in
// window->OCRYSTAL, notes its title and runs the action. After the call the test checks the
// window's fields, the recorded boxes and the files written.
class ReportPrintTest : public report::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // engineUse() hands out state that outlives a window, such as LENGINEOPEN and AJOBLIST. It
        // is put back to its defaults here and in TearDown, so that no test starts with what
        // another one left.
        print::engineUse() = {};
        // Error logs go to the test's own folder.
        win::userFolders().applicationData = root() / "AppData";
        // The window comes last, when the folders of the base fixture and the user folders are in
        // place.
        window = test::shellWindowOn(dataFolder(), programFolder());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the window goes while the engine state and the user folders it
        // worked with are still set, and the base fixture ends last.
        window.reset();
        print::engineUse() = {};
        win::userFolders() = {};
        EngineTest::TearDown();
    }

    // Runs `action` on each preview that opens, once, from the event loop.
    void onEveryPreview(std::function<void(print::DLGDUNAPDRUCK&)> action)
    {
        // The window owns the timer, so the timer and the action end with window.reset(). Whatever
        // an action captures by reference has to live until then, or at least until the last
        // preview has closed.
        auto* timer = new QTimer(window.get());
        // `seen` belongs to the lambda and has to survive from one tick to the next, hence
        // `mutable`. As a QPointer it turns null when its preview is deleted, so a later preview
        // that happens to get the same address still counts as a new one.
        QObject::connect(timer, &QTimer::timeout, [this, action, seen = QPointer<QObject>()]() mutable {
            auto* preview = qobject_cast<print::DLGDUNAPDRUCK*>(window->OCRYSTAL.data());
            if (!preview || preview == seen)
                return;
            // Marked and noted before the action runs, because the action may close the preview.
            // Later ticks that find the same preview still open return above, which gives one
            // title and one action for each preview.
            seen = preview;
            titles.push_back(preview->windowTitle().toStdString());
            action(*preview);
        });
        timer->start(5);
    }
    // Ends the preview through its own button, as a user would, so that the waiting _CRDRUCK call
    // returns.
    static void close(print::DLGDUNAPDRUCK& preview) { preview.control<QPushButton>("ENDE")->click(); }

    // Sets the report path alone; the other members keep their defaults. The tests rely on a
    // preview being among those defaults and switch it off themselves where they print directly.
    ReportRequest request(std::string report)
    {
        ReportRequest r;
        r.report = std::move(report);
        return r;
    }

    std::unique_ptr<VELMSHELLWINDOW> window;
    // Window titles of the previews in the order they opened. Its size is also the number of
    // previews the timer has seen.
    std::vector<std::string> titles;
};

TEST_F(ReportPrintTest, PreviewWithoutExportReturnsWhenTheUserClosesIt)
{
    test::BoxRecorder boxes;
    const std::string report = listReport(5);
    // Both flags start with the value that fails the test, so a preview that did not open cannot
    // pass for a correct one.
    bool exportsShown = true;
    bool loadBoxShown = true;
    onEveryPreview([&](print::DLGDUNAPDRUCK& preview) {
        // isHidden() asks whether the control itself was hidden, so the answer does not depend on
        // the dialog around it being on screen yet.
        exportsShown = !preview.control("EXPORTPDF")->isHidden();
        // The "Lade Druckausgabe..." box went when the first page showed.
        loadBoxShown = false;
        // The search has to run while the preview is open; after _CRDRUCK has returned it would
        // say nothing about the box in front of the preview.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<toolkit::INFODIALOG*>(top) && top->isVisible())
                loadBoxShown = true;
        close(preview);
    });
    window->_CRDRUCK(request(report));
    EXPECT_EQ(titles, (std::vector<std::string>{"Teilnehmerliste"}));  // the report's title
    EXPECT_FALSE(exportsShown);
    EXPECT_FALSE(loadBoxShown);
    // When the call returns, the window has let go of the preview, forgotten the report path and
    // left the engine closed, ready for the next print.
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
    // One hook stands for both dialogs. The comma expression counts the call and then returns
    // false, so a dialog that did open would be declined as well as show up in the count.
    hooks.print = hooks.printerSetup = [&](QWidget*, QPrinter&) { return ++dialogs, false; };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    test::BoxRecorder boxes;
    std::filesystem::create_directories(root() / "Word");
    std::filesystem::create_directories(root() / "Html");
    // Two target folders: the .doc and the .pdf go to CRTFDOCPFAD, the .htm goes to CASCIIPFAD.
    // The export name "Liste" comes out in lower case, as liste.doc, liste.pdf and liste.htm.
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
    // The PDF of the first run was removed just before, so finding one after this second run could
    // only mean that the run wrote it. The three export flags are still set; only the name is
    // empty.
    r.exportName.clear();
    window->_CRDRUCK(r);
    EXPECT_FALSE(std::filesystem::exists(root() / "Word" / "liste.pdf"));
}

TEST_F(ReportPrintTest, AMissingTemplateGivesOneBoxAndNoDialog)
{
    test::BoxRecorder boxes;
    // No preview action is registered here: the call has to come back by itself after the error
    // box, as nothing would close a preview.
    window->_CRDRUCK(request("C:\\Temp\\fehlt.rpt"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Fehler : Report Modul");
    EXPECT_NE(boxes.boxes[0].text.find("Der angegebene Report befindet sich nicht im Pfad"),
              std::string::npos);
    EXPECT_TRUE(window->OCRYSTAL.isNull());
    EXPECT_TRUE(std::filesystem::exists(root() / "AppData" / "ErrorLog"));
    // Checks the widgets that are still visible, so that a progress or preview dialog left
    // standing after the error is reported with its class name.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && qobject_cast<QDialog*>(top)) << top->metaObject()->className();
}

TEST_F(ReportPrintTest, TheProgressDialogsCancelEndsThePreview)
{
    const std::string report = listReport(5);
    // The action leaves the preview's own button alone. _CRDRUCK can return only because ABBRUCH()
    // on the progress dialog also ends the preview. Dialogs with LCLOSE already set are passed
    // over.
    onEveryPreview([](print::DLGDUNAPDRUCK&) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<toolkit::INFODIALOG*>(top); progress && !progress->LCLOSE)
                progress->ABBRUCH();
    });
    window->_CRDRUCK(request(report));
    // One title shows that the preview had really opened before the cancel, and was not merely
    // prevented.
    EXPECT_EQ(titles.size(), 1u);
    EXPECT_TRUE(window->OCRYSTAL.isNull());
}

TEST_F(ReportPrintTest, ATemplateChosenInThePreviewIsPrintedAgainThroughCommand1836)
{
    const std::string first = listReport(5);
    // The second template has the same text as listTemplate() gives for the first, which is why
    // both previews are expected to show the same title. The open dialog below answers with the
    // C:\Temp path of this file.
    report::test::writeText(scratchFolder() / "zweite.rpt",
                            report::test::listTemplate("C:\\Temp\\TMPAPR.DBF"));
    gui::StandardDialogHooks hooks;
    hooks.open = [](const gui::FileDialogRequest&) {
        return gui::FileDialogAnswer{true, "C:\\Temp\\zweite.rpt", false, 1};
    };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    test::BoxRecorder boxes;  // answers Yes to the question
    int previews = 0;
    // The first preview gets OPENREPORT and no click on its close button, so it has to end through
    // the restart. The second is closed normally; without the counter it would ask for a template
    // again, and so on without end.
    onEveryPreview([&previews](print::DLGDUNAPDRUCK& preview) {
        if (++previews == 1)
            preview.callMethod("OPENREPORT");
        else
            close(preview);
    });

    // Returns after the first preview, before the second run has begun. At this point the window's
    // CRW fields hold what the posted command will need: the new path, the preview flag and the
    // parent.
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

// A PDF file chosen through "Drucker Ã¤ndern" is offered by the print dialog of the next
// preview, also after the first preview was closed, for as long as the program runs.
TEST_F(ReportPrintTest, ThePrintFileChosenInOnePreviewIsOfferedInTheNext)
{
    const auto chosen = scratchFolder() / "druck_tl_1.pdf";
    report::ScopedPrinterHooks printers(report::test::noPrinters());
    std::vector<std::string> offered;
    gui::StandardDialogHooks hooks;
    hooks.print = hooks.printerSetup = [&](QWidget*, QPrinter& printer) {
        // Notes what the dialog was offered before choosePrintFile() changes the printer. A
        // printer that is not set to PDF output is noted as an empty string, which is what the
        // first preview is expected to give.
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
    // Removed between the two prints, so that the page count at the end can only come from a file
    // the second print wrote.
    std::filesystem::remove(chosen);
    window->_CRDRUCK(request(report));

    EXPECT_EQ(titles.size(), 2u);
    EXPECT_EQ(offered, (std::vector<std::string>{"", chosen.string()}));
    EXPECT_EQ(report::test::pdfPageCount(chosen), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

// "Print Setup..." of the main window ("Drucker einrichten"): confirmed unchanged, the prints
// keep the template's page; the paper and orientation taken there are what the prints of the
// run use afterwards, through the preview's "Drucken" and through "Drucker Ã¤ndern", and what
// the dialog shows when opened again.
TEST_F(ReportPrintTest, ThePaperAndOrientationOfThePrinterSetUpGoWithEveryPrint)
{
    const auto chosen = scratchFolder() / "gedruckt.pdf";
    std::vector<QPageLayout> printed;
    report::ScopedPrinterHooks printers({.printerNames = [] { return std::vector<std::string>{}; },
                                         .defaultPrinterName = [] { return std::string(); },
                                         .beforePrint = [&](QPrinter& printer, const std::string&) {
                                             // Takes the page layout at the last moment before
                                             // printing, after the template, the set-up and the
                                             // dialog have had their say.
                                             printed.push_back(printer.pageLayout());
                                         }});
    std::vector<QPageLayout> shown;
    bool changePaper = false;
    gui::StandardDialogHooks hooks;
    hooks.printerSetup = [&](QWidget*, QPrinter& printer) {
        // Recorded before any change, so each entry is the layout the dialog opened with. The
        // choice made in the second opening therefore first appears in the third entry, shown[2].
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
    // Each preview prints twice, once through "print" and once through DRUCKEDIT, so one _CRDRUCK
    // call is expected to add two layouts to `printed`.
    onEveryPreview([](print::DLGDUNAPDRUCK& preview) {
        preview.findChild<QAction*>(QStringLiteral("print"))->trigger();
        preview.callMethod("DRUCKEDIT");
        close(preview);
    });
    const std::string report = listReport(5);
    std::string landscape = report::test::listTemplate("C:\\Temp\\TMPAPR.DBF");
    // "A4 portrait" is 11 characters long. If the template no longer held these words, find()
    // would give npos and replace() would throw, so the test cannot quietly go on with a portrait
    // page.
    landscape.replace(landscape.find("A4 portrait"), 11, "A4 landscape");
    // Has to follow listReport(), whose report is then printed with this landscape template in
    // place of the portrait one.
    report::test::writeText(scratchFolder() / "liste.rpt", landscape);

    // Confirmed with nothing changed. Both prints below must still be A4 landscape: confirming
    // alone does not count as a choice that overrides the template.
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
    // Opened a third time only to record what it shows; with changePaper off it takes nothing new.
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

// A paper and orientation as a set-up or print dialog takes them.
struct Paper {
    QPageSize::PageSizeId size;
    bool landscape;
};
constexpr Paper kA4Portrait{QPageSize::A4, false};
constexpr Paper kA4Landscape{QPageSize::A4, true};
constexpr Paper kA5Portrait{QPageSize::A5, false};

// QPageSize describes the sheet upright and the orientation turns it, so A4 landscape is the A4
// size plus Landscape, not a size of its own.
void take(QPrinter& printer, const Paper& paper)
{
    printer.setPageSize(QPageSize(paper.size));
    printer.setPageOrientation(paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// What a PDF file says of its first page, read back by poppler: its size in points and the
// scale of the print, from the distance of two words the template sets 60 mm apart.
struct PrintedPage {
    // All three stay 0 when the tools' output does not hold what is looked for, which the
    // comparisons in the test then report as a wrong size or scale.
    double width = 0, height = 0;
    double scale = 0;
};

// Runs two command line tools one after the other and reads their output. The checks are EXPECT
// and not ASSERT because the function returns a value, and ASSERT may only be used where the
// function returns void.
PrintedPage printedPage(const std::filesystem::path& pdf)
{
    PrintedPage page;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    EXPECT_TRUE(info.waitForFinished(30000)) << "pdfinfo (poppler-utils) is needed";
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    // A line such as "Page size: 595 x 842 pts (A4)" gives a width of 595 and a height of 842; a
    // landscape page has them the other way round.
    const QRegularExpression size(QStringLiteral("Page size: *([0-9.]+) x ([0-9.]+) pts"));
    if (const auto found = size.match(infoText); found.hasMatch()) {
        page.width = found.captured(1).toDouble();
        page.height = found.captured(2).toDouble();
    }
    QProcess words;
    // Asks for page 1 only, with the bounding box of each word, written to standard output.
    words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QStringLiteral("1"),
                                              QString::fromStdString(pdf.string()), QStringLiteral("-")});
    EXPECT_TRUE(words.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    const QString wordsText = QString::fromUtf8(words.readAllStandardOutput());
    const auto left = [&](const char* word) {
        // The word has to fill the whole element, from the closing bracket of the tag to </word>.
        // So "Name1" matches neither "Vorname1" nor "Name10". The result is the left edge in
        // points, or -1 if the word is not there, since 0 would be a possible position.
        const QRegularExpression box(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>") + QString::fromLatin1(word) +
                                     QStringLiteral("</word>"));
        const auto found = box.match(wordsText);
        return found.hasMatch() ? found.captured(1).toDouble() : -1.0;
    };
    // 60 mm are 60 * 72 / 25.4 = 170.08 points. Words 170.08 points apart give a scale of 1.0; at
    // 84.75 points apart the scale is 0.4983.
    constexpr double kSixtyMillimetres = 60 * 72 / 25.4;
    if (left("Vorname1") >= 0 && left("Name1") >= 0)
        page.scale = (left("Name1") - left("Vorname1")) / kSixtyMillimetres;
    return page;
}

// Every print path of the preview and the print without it, against every place paper and
// orientation are chosen: the print is made on what the user chose last for it (the dialog in
// front of them, else the preview's "Drucker einrichten", else the main window's, else the
// template's), "Drucken" and "Drucker ändern" alike, at full size where the paper holds the
// page and made smaller only where the chosen paper is smaller; "Exportieren" writes the
// report as the preview shows it. Each PDF is read back.
TEST_F(ReportPrintTest, EveryPrintPathPrintsOnThePaperAndOrientationChosenLast)
{
    enum class Path { Print, PrinterChange, PrinterChangeThenPrint, Export, WithoutPreview };
    struct Case {
        const char* what;
        bool listInLandscape;  // else a portrait page, as a certificate is
        // An empty set-up means that this dialog is not opened in the case. An empty `dialog`
        // means that a print dialog, where the path has one, is confirmed as it stands.
        std::optional<Paper> mainSetUp, previewSetUp, dialog;
        Path path;
        Paper printed;
        double scale;
    };
    // The scales follow from the paper sizes. A4 landscape is 297 x 210 mm and A5 portrait 148 x
    // 210 mm, so the width decides: 148 / 297 = 0.4983. An A4 portrait page on A4 landscape is
    // limited by its height: 210 / 297 = 0.7071. The export rows keep the template's paper and 1.0
    // whatever was set up.
    const Case cases[] = {
        {"portrait, no choice, Drucken", false, {}, {}, {}, Path::Print, kA4Portrait, 1.0},
        {"portrait, no choice, Drucker ändern", false, {}, {}, {}, Path::PrinterChange, kA4Portrait, 1.0},
        {"portrait, no choice, Exportieren", false, {}, {}, {}, Path::Export, kA4Portrait, 1.0},
        {"portrait, no choice, without preview", false, {}, {}, {}, Path::WithoutPreview, kA4Portrait, 1.0},
        {"landscape list, main A5, Drucken", true, kA5Portrait, {}, {}, Path::Print, kA5Portrait, 0.4983},
        {"landscape list, main A5, Drucker ändern", true, kA5Portrait, {}, {}, Path::PrinterChange, kA5Portrait,
         0.4983},
        {"landscape list, main A5, Exportieren", true, kA5Portrait, {}, {}, Path::Export, kA4Landscape, 1.0},
        {"landscape list, main A5, without preview", true, kA5Portrait, {}, {}, Path::WithoutPreview,
         kA5Portrait, 0.4983},
        {"landscape list, preview A5, Drucken", true, {}, kA5Portrait, {}, Path::Print, kA5Portrait, 0.4983},
        {"landscape list, preview A5, Drucker ändern", true, {}, kA5Portrait, {}, Path::PrinterChange,
         kA5Portrait, 0.4983},
        {"landscape list, preview A5, Exportieren", true, {}, kA5Portrait, {}, Path::Export, kA4Landscape, 1.0},
        {"landscape list, main A5, preview A4 landscape, Drucker ändern", true, kA5Portrait, kA4Landscape, {},
         Path::PrinterChange, kA4Landscape, 1.0},
        {"certificate, main A4 landscape, Drucker ändern", false, kA4Landscape, {}, {}, Path::PrinterChange,
         kA4Landscape, 0.7071},
        {"certificate, main A4 landscape, portrait in Drucker ändern", false, kA4Landscape, {}, kA4Portrait,
         Path::PrinterChange, kA4Portrait, 1.0},
        {"certificate, main A4 landscape, portrait in Drucken", false, kA4Landscape, {}, kA4Portrait, Path::Print,
         kA4Portrait, 1.0},
        {"landscape list, main A5, A4 landscape in Drucker ändern", true, kA5Portrait, {}, kA4Landscape,
         Path::PrinterChange, kA4Landscape, 1.0},
        {"landscape list, A5 in Drucker ändern, then Drucken", true, {}, {}, kA5Portrait,
         Path::PrinterChangeThenPrint, kA5Portrait, 0.4983},
    };
    const auto printedFile = scratchFolder() / "gedruckt.pdf";
    const auto exportedFile = scratchFolder() / "exportiert.pdf";
    const auto printerFile = scratchFolder() / "drucker.pdf";
    report::ScopedPrinterHooks printers({.printerNames = [] { return std::vector<std::string>{"Halle"}; },
                                         .defaultPrinterName = [] { return std::string("Halle"); },
                                         .beforePrint = [&](QPrinter& printer, const std::string&) {
                                             // A print for which no dialog has chosen a file is
                                             // sent to printerFile here. That is the way without
                                             // preview; where the print dialog did choose a file,
                                             // the name is already set and stays.
                                             if (printer.outputFileName().isEmpty()) {
                                                 printer.setOutputFormat(QPrinter::PdfFormat);
                                                 printer.setOutputFileName(
                                                     QString::fromStdString(printerFile.string()));
                                             }
                                         }});
    std::optional<Paper> setUpChoice, dialogChoice;
    gui::StandardDialogHooks hooks;
    // The main window and the preview share this hook. Which choice it hands out depends on what
    // setUpChoice holds when the dialog opens, so the loop below sets it anew between the two.
    hooks.printerSetup = [&](QWidget*, QPrinter& printer) {
        if (setUpChoice)
            take(printer, *setUpChoice);
        return true;
    };
    hooks.print = [&](QWidget*, QPrinter& printer) {
        if (dialogChoice)
            take(printer, *dialogChoice);
        report::test::choosePrintFile(printer, printedFile);
        return true;
    };
    hooks.saveAs = [&](const gui::FileDialogRequest&) {
        return gui::FileDialogAnswer{true, exportedFile.string(), false, 1};
    };
    gui::ScopedStandardDialogHooks scopedHooks(hooks);
    const std::string report = listReport(5);
    const std::string portrait = report::test::listTemplate("C:\\Temp\\TMPAPR.DBF");
    std::string landscape = portrait;
    landscape.replace(landscape.find("A4 portrait"), 11, "A4 landscape");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::BoxRecorder boxes;
        // A new window for each case, with a timer of its own from onEveryPreview(). The first
        // round also replaces the window SetUp made.
        window = test::shellWindowOn(dataFolder(), programFolder());
        report::test::writeText(scratchFolder() / "liste.rpt", c.listInLandscape ? landscape : portrait);
        // Without this, a file from an earlier case could satisfy the existence check although the
        // current case wrote nothing.
        for (const auto& file : {printedFile, exportedFile, printerFile})
            std::filesystem::remove(file);
        if (c.mainSetUp) {
            setUpChoice = c.mainSetUp;
            window->callMethod("FILEPRINTERSETUP");
        }
        // Only after the main window's dialog has run, as the hook would otherwise give that
        // dialog the preview's choice.
        setUpChoice = c.previewSetUp;
        dialogChoice = c.dialog;
        // Captures the case and the choices by reference. That holds because _CRDRUCK waits for
        // the preview and window.reset() at the end of the round removes the timer.
        onEveryPreview([&](print::DLGDUNAPDRUCK& preview) {
            if (c.previewSetUp)
                preview.findChild<QAction*>(QStringLiteral("printerSetup"))->trigger();
            switch (c.path) {
            case Path::Print: preview.findChild<QAction*>(QStringLiteral("print"))->trigger(); break;
            case Path::PrinterChange: preview.callMethod("DRUCKEDIT"); break;
            case Path::PrinterChangeThenPrint:
                preview.callMethod("DRUCKEDIT");
                // Drops the result of the first print, so that the file measured later comes from
                // "print" alone. With no new choice in the second dialog, it must still use the
                // paper taken in the first.
                std::filesystem::remove(printedFile);
                dialogChoice.reset();  // the next dialog is confirmed as it opens
                preview.findChild<QAction*>(QStringLiteral("print"))->trigger();
                break;
            case Path::Export: preview.findChild<QAction*>(QStringLiteral("export"))->trigger(); break;
            // Not reached, since no preview opens on this path; it keeps the switch complete over
            // the enum.
            case Path::WithoutPreview: break;
            }
            close(preview);
        });
        ReportRequest r = request(report);
        r.preview = c.path != Path::WithoutPreview;
        window->_CRDRUCK(r);
        // Each path leaves its result in a different place: the export where the save dialog said,
        // the print without preview where beforePrint sent it, the others where the print dialog
        // said.
        const auto& file = c.path == Path::Export           ? exportedFile
                           : c.path == Path::WithoutPreview ? printerFile
                                                            : printedFile;
        ASSERT_TRUE(std::filesystem::exists(file)) << boxes.captionsAndTexts();
        const PrintedPage page = printedPage(file);
        // This size is the upright one, for A4 about 595 x 842 points. The shorter and longer
        // sides are therefore compared first, with one point allowed for rounding, and the
        // orientation is checked separately.
        const QSizeF paper = QPageSize(c.printed.size).size(QPageSize::Point);
        EXPECT_NEAR(std::min(page.width, page.height), paper.width(), 1.0);
        EXPECT_NEAR(std::max(page.width, page.height), paper.height(), 1.0);
        EXPECT_EQ(page.width > page.height, c.printed.landscape);
        EXPECT_NEAR(page.scale, c.scale, 0.01);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        window.reset();
    }
}

TEST_F(ReportPrintTest, AnExamsPrintChoiceAndPrintGoThroughTheDialogAndTheDriver)
{
    ShellExamHost host(*window);
    // Has to be set up before askPrintChoice(), which waits on its modal window. The cast is
    // unchecked, so the next modal to open must be the DRUCKWND. DRUCK() confirms it untouched,
    // and the participant list is the choice expected from that.
    test::whenModalOpens([](QWidget* modal) { static_cast<print::DRUCKWND*>(modal)->DRUCK(); }, nullptr);
    EXPECT_EQ(host.askPrintChoice({}), exams::PrintChoice::ParticipantList);

    const std::string report = listReport(5);
    onEveryPreview([](print::DLGDUNAPDRUCK& preview) { close(preview); });
    exams::PrintRequest request;
    request.report = report;
    // The host prints through the same window, so the timer finds the preview in OCRYSTAL just as
    // in a direct _CRDRUCK call.
    host.printReport(request);
    EXPECT_EQ(titles, (std::vector<std::string>{"Teilnehmerliste"}));
    EXPECT_TRUE(window->OCRYSTAL.isNull());
}

}  // namespace
}  // namespace velm::shell
