/*
 * Runs print jobs into a preview window and checks what the window shows, how it pages and zooms,
 * and where its buttons export and print. A job is opened on a scratch list, given its output and
 * started; PEGetWindowHandle then leads to the PreviewWindow. The tests drive it from both sides,
 * by PE calls on the job and by the window's named actions. Hooks stand in for dialogs and
 * printers and note what they were asked, so they have to be set before an action is triggered.
 */
#include "report_fixture.h"

#include "platform/gui/standard_dialogs.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_printer.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/file_location.h"
#include "platform/win/user_folders.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>
#include <QToolButton>
#include <QToolBar>

namespace velm::report {
namespace {

class Preview : public test::EngineTest {
protected:
    // A preview of `rows` participants in a test dialog, as the program's dialog opens it.
    JobNumber openPreview(int rows)
    {
        // Failures are noted with EXPECT, as an ASSERT needs a function returning void; a test
        // therefore checks the window for null before it goes on.
        JobNumber job = PEOpenPrintJob(listReport(rows));
        EXPECT_GT(job, 0);
        EXPECT_TRUE(
            PEOutputToWindow(job, "C:\\Temp\\liste.rpt", 10, 40, 700, 500, 0x11400000, dialog_.get()));
        EXPECT_EQ(PEStartPrintJob(job, true), 1) << errorText(job);
        return job;
    }

    PreviewWindow* window(JobNumber job) { return qobject_cast<PreviewWindow*>(PEGetWindowHandle(job)); }

    static QAction* action(PreviewWindow* window, const char* name)
    {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }

    void SetUp() override
    {
        // The base provides the application and the open engine first; a QDialog can't be built
        // without a QApplication.
        EngineTest::SetUp();
        dialog_ = std::make_unique<QDialog>();
    }

    void TearDown() override
    {
        // The dialog takes its child windows with it while the engine and its jobs still exist;
        // the engine is closed after that.
        dialog_.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<QDialog> dialog_;
};

TEST_F(Preview, ShowsTheFirstPageInItsParentAndMovesThroughThePages)
{
    // An A4 page of 297 mm less margins of 20, a header of 20 and a footer of 8 leaves 249 mm,
    // room for 41 lines of 6 mm; 100 rows fill 41, 41 and 18.
    JobNumber job = openPreview(100);  // three pages
    PreviewWindow* preview = window(job);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->parentWidget(), dialog_.get());
    EXPECT_EQ(preview->geometry(), QRect(10, 40, 700, 500));
    EXPECT_EQ(preview->currentPage(), 1);
    EXPECT_EQ(preview->pageCount(), 3);

    JobInfo info;
    PEGetJobStatus(job, info);
    EXPECT_EQ(info.displayPageN, 1);
    EXPECT_EQ(info.latestPageN, 3);

    EXPECT_FALSE(PEShowPreviousPage(job));
    EXPECT_EQ(PEGetErrorCode(job), pe_error::AtFirstPage);
    EXPECT_TRUE(PEShowNextPage(job));
    EXPECT_EQ(preview->currentPage(), 2);
    EXPECT_TRUE(PEShowLastPage(job));
    EXPECT_FALSE(PEShowNextPage(job));
    EXPECT_EQ(PEGetErrorCode(job), pe_error::AtLastPage);
    // Pages are numbered from 1 to 3 here, so these four numbers lie outside; the refused calls
    // leave the last page showing.
    for (std::int16_t page : {0, 4, 99, -1}) {
        EXPECT_FALSE(PEShowNthPage(job, page)) << page;
        EXPECT_EQ(PEGetErrorCode(job), pe_error::BadPageNumber);
    }
    EXPECT_EQ(preview->currentPage(), 3);
    EXPECT_TRUE(PEShowNthPage(job, 2));
    EXPECT_TRUE(PEShowFirstPage(job));
    EXPECT_EQ(preview->currentPage(), 1);

    // The pages were read at the start: refilling the table changes nothing shown.
    test::makeParticipantTable(scratchFolder() / "TMPAPR.DBF", test::participants(1));
    EXPECT_EQ(preview->pageCount(), 3);

    PEClosePrintJob(job);
    // The window goes by a deferred delete, which waits for an event loop. None runs here, so the
    // event is sent by hand before the dialog's children are looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog_->findChildren<PreviewWindow*>().isEmpty());
}

TEST_F(Preview, AWindowOfItsOwnStaysOnTheScreen)
{
    JobNumber job = PEOpenPrintJob(listReport(3));
    // A null parent asks for a top-level window. The size asked for is far larger than the usual
    // screen, so the window has to be fitted into the area the screen has free.
    ASSERT_TRUE(PEOutputToWindow(job, "Liste", 10, 10, 10000, 10000, 0, nullptr));
    ASSERT_EQ(PEStartPrintJob(job, true), 1);
    PreviewWindow* preview = window(job);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isWindow());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(preview->geometry()));
    EXPECT_EQ(preview->currentPage(), 1);
}

TEST_F(Preview, ZoomsToFullSizeWholePageAndPageWidth)
{
    JobNumber job = openPreview(3);
    PreviewWindow* preview = window(job);
    ASSERT_NE(preview, nullptr);
    // At full size a millimetre is as long as the screen's resolution says: at 96 dots an inch, 96
    // / 25.4 is about 3.78 pixels.
    const double natural = preview->logicalDpiX() / 25.4;
    EXPECT_DOUBLE_EQ(preview->pixelsPerMm(), natural);
    // Level 2 is page width, 1 the whole page and 0 full size. Level 1 is set last, so the
    // magnification steps below start from it: 1 to 2, then round to 0.
    ASSERT_EQ(PEZoomPreviewWindow(job, 2), 1);
    const double pageWidth = preview->pixelsPerMm();
    ASSERT_EQ(PEZoomPreviewWindow(job, 1), 1);
    const double wholePage = preview->pixelsPerMm();
    // In 700 by 500 pixels the height limits the whole page: leaving tool bar and borders aside,
    // 500 / 297 gives 1.7 pixels a millimetre, 700 / 210 gives 3.3.
    EXPECT_LT(wholePage, pageWidth);  // the window is wider than an A4 page's proportion
    EXPECT_NE(pageWidth, natural);
    // A refused level leaves the current one standing, as the step to 2 below shows.
    EXPECT_EQ(PEZoomPreviewWindow(job, 7), 0);
    EXPECT_EQ(PEGetErrorCode(job), pe_error::BadArgument);
    EXPECT_TRUE(PENextPrintWindowMagnification(job));
    EXPECT_EQ(preview->zoomLevel(), 2);
    EXPECT_TRUE(PENextPrintWindowMagnification(job));
    EXPECT_EQ(preview->zoomLevel(), 0);
}

TEST_F(Preview, TheToolBarFollowsTheWindowOptions)
{
    JobNumber job = PEOpenPrintJob(listReport(3));
    WindowOptions options;
    // The options are read first, so the fields not set here go back with the values they had.
    ASSERT_TRUE(PEGetWindowOptions(job, options));
    options.hasExportButton = 0;
    options.hasPrintSetupButton = -1;  // unchanged
    options.showToolbarTips = 0;
    ASSERT_TRUE(PESetWindowOptions(job, options));
    ASSERT_TRUE(PEOutputToWindow(job, "Liste", 0, 0, 600, 400, 0x11400000, dialog_.get()));
    ASSERT_EQ(PEStartPrintJob(job, true), 1);
    PreviewWindow* preview = window(job);
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(action(preview, "export")->isVisible());
    EXPECT_TRUE(action(preview, "printerSetup")->isVisible());
    EXPECT_TRUE(action(preview, "nextPage")->isVisible());
    EXPECT_FALSE(preview->showsToolTips());
    EXPECT_FALSE(action(preview, "cancel")->isEnabled());  // nothing left to cancel

    ASSERT_EQ(PEShowPrintControls(job, false), 1);
    // isHidden tells whether the bar itself was hidden; isVisible would be false in any case under
    // a dialog that was not shown.
    EXPECT_TRUE(preview->findChild<QToolBar*>()->isHidden());
}

TEST_F(Preview, ExportsThroughTheSaveDialogAndPrintsThroughThePrinterDialogs)
{
    JobNumber job = openPreview(45);  // two pages
    PreviewWindow* preview = window(job);
    ASSERT_NE(preview, nullptr);

    const std::filesystem::path exported = scratchFolder() / "Export.htm";
    const std::filesystem::path printed = scratchFolder() / "printed.pdf";
    int asked = 0;
    gui::StandardDialogHooks answers;
    answers.saveAs = [&](const gui::FileDialogRequest& request) {
        ++asked;
        EXPECT_EQ(request.filters.size(), 3u);
        return gui::FileDialogAnswer{true, "C:\\Temp\\Export.htm", false, 2};  // the HTML filter
    };
    answers.print = [](QWidget*, QPrinter&) { return true; };
    int setups = 0;
    answers.printerSetup = [&](QWidget* owner, QPrinter&) {
        ++setups;
        EXPECT_EQ(owner, preview);
        return true;
    };
    // The hooks refer to the counters and paths above. Declared after them, the scoped objects are
    // destroyed before them, so a hook in place does not reach a dead local.
    gui::ScopedStandardDialogHooks dialogs(answers);
    ScopedPrinterHooks printers({.printerNames = [] { return std::vector<std::string>{"Halle"}; },
                                 .defaultPrinterName = [] { return std::string("Halle"); },
                                 .beforePrint =
                                     [&](QPrinter& printer, const std::string&) {
                                         printer.setOutputFormat(QPrinter::PdfFormat);
                                         printer.setOutputFileName(QString::fromStdString(printed.string()));
                                     }});

    action(preview, "export")->trigger();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(std::filesystem::exists(exported));
    // The foot of the second page shows that the export carries both pages and not just the one
    // displayed.
    EXPECT_NE(test::readAll(exported).find("Seite 2 von 2"), std::string::npos);

    action(preview, "printerSetup")->trigger();
    EXPECT_EQ(setups, 1);
    action(preview, "print")->trigger();
    EXPECT_EQ(test::pdfPageCount(printed), 2);
}

// What "Drucker einrichten" takes (paper and orientation) is what the next print uses and
// what the dialog shows when it opens again.
TEST_F(Preview, ThePrinterSetUpKeepsPaperAndOrientationForTheNextPrint)
{
    JobNumber job = openPreview(45);
    PreviewWindow* preview = window(job);
    ASSERT_NE(preview, nullptr);
    std::vector<QPageLayout> opened;
    bool templateLandscape = false;
    gui::StandardDialogHooks answers;
    answers.printerSetup = [&](QWidget*, QPrinter& printer) {
        opened.push_back(printer.pageLayout());
        // The first opening alone changes the set-up, to A5 and the orientation the template does
        // not have. The second just notes what it was given, so a match there can come neither
        // from the hook nor from the template's own layout.
        if (opened.size() == 1) {
            templateLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
            printer.setPageSize(QPageSize(QPageSize::A5));
            printer.setPageOrientation(templateLandscape ? QPageLayout::Portrait : QPageLayout::Landscape);
        }
        return true;
    };
    answers.print = [](QWidget*, QPrinter&) { return true; };
    gui::ScopedStandardDialogHooks dialogs(answers);
    std::vector<QPageLayout> printed;
    const std::filesystem::path pdf = scratchFolder() / "a5.pdf";
    ScopedPrinterHooks printers({.printerNames = [] { return std::vector<std::string>{"Halle"}; },
                                 .defaultPrinterName = [] { return std::string("Halle"); },
                                 .beforePrint =
                                     [&](QPrinter& printer, const std::string&) {
                                         printed.push_back(printer.pageLayout());
                                         printer.setOutputFormat(QPrinter::PdfFormat);
                                         printer.setOutputFileName(QString::fromStdString(pdf.string()));
                                     }});
    action(preview, "printerSetup")->trigger();
    action(preview, "printerSetup")->trigger();
    ASSERT_EQ(opened.size(), 2u);
    const QPageLayout::Orientation chosen = templateLandscape ? QPageLayout::Portrait : QPageLayout::Landscape;
    EXPECT_EQ(opened[1].pageSize().id(), QPageSize::A5);
    EXPECT_EQ(opened[1].orientation(), chosen);
    action(preview, "print")->trigger();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printed[0].orientation(), chosen);
    // The new paper does not move the page breaks: still 41 and 4 lines. Laid out anew for A5
    // landscape, 148 mm high, a page would hold 16 lines and the list would need three pages.
    EXPECT_EQ(test::pdfPageCount(pdf), 2);
}

// "Exportieren" opens its file dialog in the user's documents folder (in the home folder
// where there is none), as the exports without a dialog do, and then in the folder saved
// into last; not in the folder the program was started from.
TEST_F(Preview, TheExportDialogStartsInTheDocumentsFolderAndThenInTheFolderSavedIntoLast)
{
    const struct {
        const char* what;
        bool documents;
    } cases[] = {{"a home without a documents folder", false}, {"a home with its documents folder", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        velm::test::TempDir home;
        const std::filesystem::path elsewhere = home.path() / "Ablage";
        std::filesystem::create_directories(elsewhere);
        if (c.documents)
            std::filesystem::create_directories(home.path() / "Documents");
        // The home moves into the temporary folder, and with no XDG_CONFIG_HOME the settings for
        // it are sought below that home, so the real user's folders do not decide the result.
        const velm::test::ScopedEnvironment homeVariable("HOME", home.path().string());
        const velm::test::ScopedEnvironment configurationVariable("XDG_CONFIG_HOME", std::nullopt);
        // Puts the process-wide folders back to their defaults, so that nothing set for another
        // home is left over.
        win::userFolders() = {};
        // A session of its own: nothing exported yet.
        ReportEngine session;
        // This engine takes the place of the fixture's for one turn, so the folder saved into
        // during the first turn is not known in the second. Being another engine, it has to be
        // opened itself.
        ScopedPrintEngine inPlace(session);
        ASSERT_EQ(PEOpenEngine(), 1);

        std::vector<std::string> folders;
        gui::StandardDialogHooks answers;
        answers.saveAs = [&](const gui::FileDialogRequest& request) {
            folders.push_back(request.folder);
            return gui::FileDialogAnswer{true, rt::fromUtf8((elsewhere / "Liste.htm").string()), false, 2};
        };
        gui::ScopedStandardDialogHooks dialogs(answers);
        const JobNumber job = openPreview(3);
        PreviewWindow* preview = window(job);
        ASSERT_NE(preview, nullptr);
        auto* button = qobject_cast<QToolButton*>(
            preview->findChild<QToolBar*>()->widgetForAction(action(preview, "export")));
        ASSERT_NE(button, nullptr);
        button->click();
        button->click();
        ASSERT_EQ(folders.size(), 2u);
        // The hook notes the folder before it answers: the first dialog shows the starting folder,
        // and its answer saves into elsewhere, where the second one then opens.
        EXPECT_EQ(rt::toNativePath(folders[0]), c.documents ? home.path() / "Documents" : home.path());
        EXPECT_EQ(rt::toNativePath(folders[1]), elsewhere);
        EXPECT_TRUE(std::filesystem::exists(elsewhere / "Liste.htm"));
        // Closes the session's engine while it is still in place; after the scope ends the call
        // would no longer reach it.
        PECloseEngine();
    }
}

}  // namespace
}  // namespace velm::report
