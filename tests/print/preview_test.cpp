// The program's report preview with the report engine and a list template: rendering into
// the dialog, page jump, resizing, printing through the print dialog, exports, opening
// another template, and a template that cannot be shown.

#include "print/crwrep.h"
#include "print/dlgcrystal.h"
#include "print/dlgdunapdruck.h"
#include "print/report_host.h"

#include "platform/gui/standard_dialogs.h"
#include "platform/report/report_fixture.h"
#include "platform/report/report_printer.h"
#include "support/box_recorder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

namespace velm::print {
namespace {

class TestHost : public ReportHost {
public:
    QWidget* hostWindow() override { return nullptr; }
    QWidget* openPreview() const override { return preview; }
    void setOpenPreview(QWidget* dialog) override { preview = dialog; }
    std::string wordExportFolder() const override { return wordFolder; }
    std::string htmlExportFolder() const override { return {}; }
    void requestRerun(const std::string& file) override { rerun = file; }
    std::string dataFolder() const override { return {}; }

    QPointer<QWidget> preview;
    std::string wordFolder;
    std::string rerun;
};

class PreviewTest : public report::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engineUse() = {};
    }
    void TearDown() override
    {
        if (host.preview)
            delete host.preview.data();
        job.reset();
        engineUse() = {};
        EngineTest::TearDown();
    }

    DLGDUNAPDRUCK* openPreview(int rows, std::string_view exportName = {})
    {
        job = std::make_unique<CRWREP>(&host, listReport(rows));
        EXPECT_TRUE(job->DUNAPDRUCK("C:\\Temp\\liste.rpt", nullptr, exportName));
        return qobject_cast<DLGDUNAPDRUCK*>(host.preview.data());
    }

    TestHost host;
    std::unique_ptr<CRWREP> job;
};

TEST_F(PreviewTest, RendersIntoTheDialogWithTheCloseButtonFocused)
{
    DLGDUNAPDRUCK* dialog = openPreview(120);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->LERRFLAG);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("C:\\Temp\\liste.rpt"));
    EXPECT_EQ(dialog->controlText("TXTWAITCHARACTER"), "");
    EXPECT_TRUE(dialog->control("GRBCRYSTAL")->isHidden());
    EXPECT_TRUE(dialog->control("ENDE")->isEnabled());
    EXPECT_EQ(dialog->focusWidget(), dialog->control("ENDE"));
    for (const char* hidden : {"EXPORTWORD", "EXPORTHTM", "EXPORTPDF", "OPENREPORT"})
        EXPECT_TRUE(dialog->control(hidden)->isHidden()) << hidden;
    EXPECT_EQ(job->NDISPLAYPAGEN, 1);
    EXPECT_EQ(dialog->pageText().rfind("Seite 1 von ", 0), 0u);
    QWidget* preview = report::PEGetWindowHandle(job->SIJOB);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->parentWidget(), dialog);
}

// The generic preview that DLGOUTPUTTOWINDOW opens: it pages through its job, and ending it
// closes the job and, with the last job, the engine.
TEST_F(PreviewTest, GenericPreviewPagesThroughItsJobAndClosesItWhenEnded)
{
    job = std::make_unique<CRWREP>(&host, listReport(150));
    ASSERT_TRUE(job->DLGOUTPUTTOWINDOW("Liste"));
    DLGCRYSTAL* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<DLGCRYSTAL*>(widget))
            dialog = found;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->LERRFLAG);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Liste"));
    EXPECT_EQ(report::PEGetWindowHandle(job->SIJOB)->parentWidget(), dialog);
    EXPECT_EQ(job->NDISPLAYPAGEN, 1);
    EXPECT_EQ(dialog->controlText("TXTPAGE").rfind("Seite 1 von ", 0), 0u) << dialog->controlText("TXTPAGE");

    dialog->callMethod("PSHNEXTPAGE");
    EXPECT_EQ(job->NDISPLAYPAGEN, 2);
    dialog->callMethod("PSHLASTPAGE");
    const std::string last = std::to_string(job->NDISPLAYPAGEN);
    EXPECT_GT(job->NDISPLAYPAGEN, 2);
    EXPECT_EQ(dialog->controlText("TXTPAGE"), "Seite " + last + " von " + last);
    dialog->callMethod("PSHFIRSTPAGE");
    EXPECT_EQ(job->NDISPLAYPAGEN, 1);
    dialog->PAGESKIP(2);
    EXPECT_EQ(job->NDISPLAYPAGEN, 3);
    dialog->PAGESKIP(-1);
    EXPECT_EQ(job->NDISPLAYPAGEN, 2);
    EXPECT_EQ(dialog->controlText("TXTPAGE"), "Seite 2 von " + last);

    // Resizing keeps the preview window within the dialog's margins.
    QWidget* preview = report::PEGetWindowHandle(job->SIJOB);
    const QPoint origin = preview->pos();
    dialog->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview->geometry(), QRect(origin, QSize(900 - 30, 700 - 120)));

    QPointer<DLGCRYSTAL> open(dialog);
    dialog->callMethod("PSHOK");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    EXPECT_FALSE(engineUse().LENGINEOPEN);
}

TEST_F(PreviewTest, PageFieldJumpsAndResizingKeepsTheMargins)
{
    DLGDUNAPDRUCK* dialog = openPreview(150);
    dialog->control<QLineEdit>("SLESEITE")->setText("3");
    dialog->callMethod("GOTOPAGE");
    EXPECT_EQ(job->NDISPLAYPAGEN, 3);

    QWidget* preview = report::PEGetWindowHandle(job->SIJOB);
    const QPoint origin = dialog->previewOrigin();
    dialog->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview->geometry(), QRect(origin, QSize(900 - 30, 700 - 120)));
}

TEST_F(PreviewTest, PrinterChangePrintsTheDialogsCopiesOnTheHookedPrinter)
{
    const auto printed = scratchFolder() / "printed.pdf";
    int copies = 0;
    report::ScopedPrinterHooks printers({.printerNames = [] { return std::vector<std::string>{"Halle"}; },
                                         .defaultPrinterName = [] { return std::string("Halle"); },
                                         .beforePrint =
                                             [&](QPrinter& printer, const std::string&) {
                                                 copies = printer.copyCount();
                                                 printer.setOutputFormat(QPrinter::PdfFormat);
                                                 printer.setOutputFileName(
                                                     QString::fromStdString(printed.string()));
                                             }});
    gui::StandardDialogHooks dialogs;
    dialogs.print = [](QWidget*, QPrinter& printer) {
        printer.setCopyCount(2);
        return true;
    };
    gui::ScopedStandardDialogHooks scopedDialogs(dialogs);

    DLGDUNAPDRUCK* dialog = openPreview(5);
    dialog->callMethod("DRUCKEDIT");
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(report::test::pdfPageCount(printed), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(job->takeReports().empty());
}

TEST_F(PreviewTest, ExportButtonsAppearOnlyForAnExportName)
{
    DLGDUNAPDRUCK* dialog = openPreview(5);
    dialog->callMethod("EXPORTPDF");  // no export name: nothing is written
    EXPECT_TRUE(job->takeReports().empty());
    host.preview->close();
    delete host.preview.data();

    host.wordFolder = (root() / "Export").string();
    std::filesystem::create_directories(root() / "Export");
    dialog = openPreview(5, "Liste");
    EXPECT_FALSE(dialog->control("EXPORTPDF")->isHidden());
    EXPECT_FALSE(dialog->control("EXPORTHTM")->isHidden());
    EXPECT_TRUE(dialog->control("EXPORTWORD")->isHidden());
    dialog->callMethod("EXPORTPDF");
    EXPECT_EQ(report::test::pdfPageCount(root() / "Export" / "Liste.pdf"), 1);
}

TEST_F(PreviewTest, OpenReportAsksAndChoosesAnotherTemplate)
{
    int asked = 0;
    std::string chosen;
    gui::StandardDialogHooks dialogs;
    dialogs.open = [&](const gui::FileDialogRequest& request) {
        ++asked;
        EXPECT_EQ(request.filters.at(0).pattern, "*.rpt");
        return chosen.empty() ? gui::FileDialogAnswer{} : gui::FileDialogAnswer{true, chosen, false, 1};
    };
    gui::ScopedStandardDialogHooks scopedDialogs(dialogs);
    DLGDUNAPDRUCK* dialog = openPreview(5);

    {
        test::BoxRecorder no([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        dialog->callMethod("OPENREPORT");
        EXPECT_EQ(no.boxes.at(0).text,
                  "Das \xD6"
                  "ffnen von benutzerdefinierten Druckausgaben wird diese Ansicht schliessen");
    }
    EXPECT_EQ(asked, 0);
    test::BoxRecorder yes;
    dialog->callMethod("OPENREPORT");  // the file dialog is cancelled
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(host.rerun, "");

    chosen = "C:\\Temp\\andere.rpt";
    dialog->callMethod("OPENREPORT");
    EXPECT_EQ(host.rerun, "C:\\Temp\\andere.rpt");
    EXPECT_TRUE(host.preview.isNull());
    EXPECT_FALSE(job->OWNER);
    EXPECT_TRUE(engineUse().AJOBLIST->empty());
}

TEST_F(PreviewTest, EndingThePreviewClosesItsJob)
{
    DLGDUNAPDRUCK* dialog = openPreview(5);
    QPointer<DLGDUNAPDRUCK> guard = dialog;
    dialog->control<QPushButton>("ENDE")->click();
    EXPECT_TRUE(host.preview.isNull());
    EXPECT_TRUE(engineUse().AJOBLIST->empty());
    EXPECT_FALSE(engineUse().LENGINEOPEN);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(PreviewTest, AMissingTemplateLeavesNoDialogOpen)
{
    job = std::make_unique<CRWREP>(&host, "C:\\Temp\\fehlt.rpt");
    EXPECT_FALSE(job->DUNAPDRUCK("C:\\Temp\\fehlt.rpt"));
    EXPECT_TRUE(host.preview.isNull());
    const auto reports = job->takeReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].code, "ECCR504");
    EXPECT_EQ(reports[0].method, "CRW:Init");
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const CrwReport& report) {
        return report.method == "dlgDunapDruck:Init" && report.function == "PEOutputToWindow";
    }));
}

TEST(BusyIndicator, TurnsThroughFourSigns)
{
    EXPECT_EQ(DLGDUNAPDRUCK::nextBusyCharacter("|"), "/");
    EXPECT_EQ(DLGDUNAPDRUCK::nextBusyCharacter("/"), "--");
    EXPECT_EQ(DLGDUNAPDRUCK::nextBusyCharacter("--"), "\\");
    EXPECT_EQ(DLGDUNAPDRUCK::nextBusyCharacter("\\"), "|");
}

}  // namespace
}  // namespace velm::print
