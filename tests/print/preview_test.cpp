// The program's report preview with the report engine and a list template: rendering into
// the dialog, page jump, the layout at any size, printing through the print dialog (on a
// printer or into a file), failures shown while the preview is open, exports, opening
// another template, a template that cannot be shown, and ending the preview (or its owner)
// while it renders.

#include "print/crwrep.h"
#include "print/dlgcrystal.h"
#include "print/dlgdunapdruck.h"
#include "print/report_host.h"

#include "platform/gui/standard_dialogs.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_fixture.h"
#include "platform/report/report_printer.h"
#include "support/box_recorder.h"
#include "support/focus_chain.h"
#include "support/help_documents.h"
#include "support/internal_names.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <functional>
#include <utility>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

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
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Teilnehmerliste"));  // the report's title
    EXPECT_EQ(dialog->controlText("TXTWAITCHARACTER"), "");
    EXPECT_TRUE(dialog->control("GRBCRYSTAL")->isHidden());
    // Its button bar shows no code of the form beside the buttons.
    test::expectNoInternalNames(*dialog);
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

// From the keyboard the preview reads as the other dialogs do: it opens on "Ende", as its own
// code puts it there, Tab goes through its tool bar in reading order and back, and every button
// with a word marks a letter of its own, those of the report's tool bar among them (also the
// export buttons some callers show).
TEST_F(PreviewTest, TabsThroughItsControlsInReadingOrder)
{
    DLGDUNAPDRUCK* dialog = openPreview(120);
    ASSERT_NE(dialog, nullptr);
    dialog->SHOWEXPORTBUTTONS("Liste");
    test::expectFocusChain(*dialog, "ENDE", {}, nullptr, false, test::Letters::OnEveryControl);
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
    // Its page buttons show their arrows alone, and no code of the form stands beside them.
    test::expectNoInternalNames(*dialog);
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

    QPointer<DLGCRYSTAL> open(dialog);
    dialog->callMethod("PSHOK");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    EXPECT_FALSE(engineUse().LENGINEOPEN);
}

TEST_F(PreviewTest, PageFieldJumpsToThePage)
{
    DLGDUNAPDRUCK* dialog = openPreview(150);
    dialog->control<QLineEdit>("SLESEITE")->setText("3");
    dialog->callMethod("GOTOPAGE");
    EXPECT_EQ(job->NDISPLAYPAGEN, 3);
}

// At any size the report area lies below the dialog's own controls and inside the dialog:
// no click on a button lands on the report.
void expectNoControlUnderTheReport(gui::ResourceDialog& dialog, std::int16_t job)
{
    QWidget* preview = report::PEGetWindowHandle(job);
    ASSERT_NE(preview, nullptr);
    for (const QSize size : {QSize(300, 200), QSize(756, 330), QSize(1280, 1024), QSize(2400, 1500)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        dialog.resize(size);
        QCoreApplication::processEvents();
        const QRect report = preview->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), dialog.size()).contains(report));
        for (const auto& built : dialog.controls().all()) {
            if (built.widget && built.widget != dialog.control("GRBCRYSTAL")) {
                EXPECT_FALSE(built.widget->geometry().intersects(report)) << built.spec->name;
            }
        }
    }
}

TEST_F(PreviewTest, NoControlCoversTheReportAtAnySize)
{
    DLGDUNAPDRUCK* dialog = openPreview(20);
    expectNoControlUnderTheReport(*dialog, job->SIJOB);
    delete host.preview.data();

    job = std::make_unique<CRWREP>(&host, listReport(20));
    ASSERT_TRUE(job->DLGOUTPUTTOWINDOW("Liste"));
    DLGCRYSTAL* generic = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<DLGCRYSTAL*>(widget); found && found->OCRW)
            generic = found;
    ASSERT_NE(generic, nullptr);
    expectNoControlUnderTheReport(*generic, job->SIJOB);
    generic->ENDDIALOG();
}

// The preview opens nearly as large as the screen's free area, so that a page can be read:
// on a 1280 x 1024 screen an A4 page fits at full size; at 144 dpi (the same screen in
// device-independent pixels) the dialog still stays within the free area.
TEST_F(PreviewTest, OpensLargeEnoughToReadAPageWithinTheFreeArea)
{
    const QRect plain(0, 0, 1280, 1024 - 40);  // a task bar below
    const QRect scaled(0, 0, 853, 683);        // 1280 x 1024 at 144 dpi
    for (const QRect& area : {plain, scaled}) {
        const QRect place = readablePreviewPlace(area);
        EXPECT_TRUE(area.contains(place));
        EXPECT_GE(place.width(), area.width() * 9 / 10);
        EXPECT_GE(place.height(), area.height() * 9 / 10);
    }
    DLGDUNAPDRUCK* dialog = openPreview(20);
    dialog->setGeometry(readablePreviewPlace(plain));
    QCoreApplication::processEvents();
    const double a4WidthAtFullSize = 210.0 * dialog->logicalDpiX() / 25.4;
    EXPECT_GT(dialog->previewPlace().width(), a4WidthAtFullSize);
    EXPECT_GT(dialog->previewPlace().height(), 800);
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

// "Drucker ändern" with "print to file" chosen: the file gets the report's pages, no
// printer is needed, and nothing is reported.
TEST_F(PreviewTest, PrinterChoicePrintsIntoTheChosenFile)
{
    const auto chosen = scratchFolder() / "Liste aus Vorschau.pdf";
    report::ScopedPrinterHooks printers(report::test::noPrinters());
    gui::StandardDialogHooks dialogs;
    dialogs.print = [&](QWidget*, QPrinter& printer) {
        report::test::choosePrintFile(printer, chosen);
        return true;
    };
    gui::ScopedStandardDialogHooks scopedDialogs(dialogs);
    test::BoxRecorder boxes;

    DLGDUNAPDRUCK* dialog = openPreview(150);
    job->GETJOBSTATUS();
    const int pages = job->NLATESTPAGEN;
    ASSERT_GT(pages, 2);
    dialog->callMethod("DRUCKEDIT");
    EXPECT_EQ(report::test::pdfPageCount(chosen), pages);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(dialog->isVisible());

    // The next print dialog of the session offers that file again, "Drucker ändern" and the
    // report window's own "Drucken", in this preview and in the next one.
    QString offered;
    gui::StandardDialogHooks looking;
    looking.print = [&](QWidget*, QPrinter& printer) {
        offered = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
        return false;
    };
    gui::ScopedStandardDialogHooks scopedLooking(looking);
    const auto toolBarPrint = [&] {
        report::PEGetWindowHandle(job->SIJOB)->findChild<QAction*>(QStringLiteral("print"))->trigger();
    };
    for (int preview = 0; preview < 2; ++preview) {
        if (preview == 1) {
            delete host.preview.data();
            dialog = openPreview(5);
        }
        for (const auto& [what, print] : {std::pair<const char*, std::function<void()>>{
                                              "Drucker \xE4ndern", [&] { dialog->callMethod("DRUCKEDIT"); }},
                                          {"Drucken", toolBarPrint}}) {
            offered.clear();
            print();
            EXPECT_EQ(offered.toStdString(), chosen.string()) << what << " in preview " << preview;
        }
    }

    // A file chosen in the report window's print dialog is the one offered next.
    const auto other = scratchFolder() / "Zweite Liste.pdf";
    gui::StandardDialogHooks choosingOther;
    choosingOther.print = [&](QWidget*, QPrinter& printer) {
        printer.setOutputFileName(QString::fromStdString(other.string()));
        return true;
    };
    {
        gui::ScopedStandardDialogHooks scopedOther(choosingOther);
        toolBarPrint();
    }
    EXPECT_EQ(report::test::pdfPageCount(other), 1);
    dialog->callMethod("DRUCKEDIT");
    EXPECT_EQ(offered.toStdString(), other.string());
    EXPECT_TRUE(boxes.boxes.empty());
}

// A print that fails is shown at once, while the preview is still open: from the printer
// choice, and from the report window's own tool bar (print and export).
TEST_F(PreviewTest, FailuresAreShownWhileThePreviewIsOpen)
{
    const auto unreachable = scratchFolder() / "fehlt" / "nirgends" / "x.pdf";
    report::ScopedPrinterHooks printers(report::test::printerIntoFile(unreachable));
    gui::StandardDialogHooks dialogs;
    dialogs.print = [](QWidget*, QPrinter&) { return true; };
    dialogs.saveAs = [&](const gui::FileDialogRequest&) {
        return gui::FileDialogAnswer{true, unreachable.string(), false, 1};
    };
    gui::ScopedStandardDialogHooks scopedDialogs(dialogs);
    DLGDUNAPDRUCK* dialog = openPreview(5);
    QWidget* window = report::PEGetWindowHandle(job->SIJOB);
    ASSERT_NE(window, nullptr);

    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"printer choice", [&] { dialog->callMethod("DRUCKEDIT"); }},
        {"tool bar print", [&] { window->findChild<QAction*>(QStringLiteral("print"))->trigger(); }},
        {"tool bar export", [&] { window->findChild<QAction*>(QStringLiteral("export"))->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> openWhenShown;
        test::BoxRecorder boxes([&](const gui::MessageBoxRequest&) {
            openWhenShown.push_back(!host.preview.isNull() && host.preview->isVisible());
            return gui::MsgAnswer::Ok;
        });
        c.act();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(openWhenShown, std::vector<bool>{true});
        EXPECT_NE(boxes.boxes[0].text.find("CCR"), std::string::npos) << boxes.boxes[0].text;
        EXPECT_TRUE(job->takeReports().empty());  // shown once, not again when the preview ends
    }
}

// Tab reaches the buttons of the report window's tool bar as it reaches the dialog's own, and
// Enter presses the one that has the focus, also again after the dialog it asked with: not
// "Ende", which had the focus when the preview opened and which a dialog would press as its
// default. The preview stays open behind the dialog each button asks with.
TEST_F(PreviewTest, TabReachesTheToolBarButtonsAndEnterPressesThem)
{
    std::vector<std::string> asked;
    gui::StandardDialogHooks dialogs;
    dialogs.print = [&](QWidget*, QPrinter&) {
        asked.emplace_back("print");
        return false;
    };
    dialogs.printerSetup = [&](QWidget*, QPrinter&) {
        asked.emplace_back("printerSetup");
        return false;
    };
    dialogs.saveAs = [&](const gui::FileDialogRequest&) {
        asked.emplace_back("saveAs");
        return gui::FileDialogAnswer{};
    };
    gui::ScopedStandardDialogHooks scopedDialogs(dialogs);
    test::BoxRecorder boxes;
    DLGDUNAPDRUCK* dialog = openPreview(5);
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    ASSERT_TRUE(test::becomesActive(dialog));
    QWidget* window = report::PEGetWindowHandle(job->SIJOB);
    ASSERT_NE(window, nullptr);
    auto* toolBar = window->findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);

    const struct {
        const char* action;
        const char* asks;
    } cases[] = {{"export", "saveAs"}, {"print", "print"}, {"printerSetup", "printerSetup"}};
    for (const auto& [action, asks] : cases) {
        SCOPED_TRACE(action);
        asked.clear();
        QWidget* button = toolBar->widgetForAction(window->findChild<QAction*>(QString::fromLatin1(action)));
        ASSERT_NE(button, nullptr);
        dialog->control("ENDE")->setFocus(Qt::TabFocusReason);
        for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != button; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(test::focusComesTo(button)) << "Tab never reaches the button";
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_TRUE(test::focusComesTo(button));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(asked, (std::vector<std::string>{asks, asks}));
        ASSERT_TRUE(host.preview);
        EXPECT_TRUE(host.preview->isVisible());
    }
}

// Runs `end` once, from the event loop, as soon as the open preview's job has laid out at
// least `pages` pages (0: at the first turn of the loop while it renders).
class EndWhenRendered {
public:
    EndWhenRendered(const CRW& job, std::uint16_t pages, std::function<bool()> end)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, &job, pages, end] {
            report::JobInfo info;
            if (report::PEGetJobStatus(job.SIJOB, info) != report::pe_status::InProgress)
                return;
            if (info.latestPageN >= pages && end()) {
                ended = true;
                timer_.stop();
            }
        });
        timer_.start(0);
    }
    bool ended = false;

private:
    QTimer timer_;
};

// Closing the preview (Escape, the close box, its own end) while it renders, or losing its
// owner then, ends the rendering: the program lives on, no job stays open, nothing is
// reported or printed.
TEST_F(PreviewTest, EndingWhileRenderingLeavesNoJobOpen)
{
    struct Case {
        const char* what;
        std::uint16_t afterPages;
        std::function<void(QDialog&)> end;
    } cases[] = {
        {"Escape at once", 0, [](QDialog& d) { d.reject(); }},
        {"close box after the first page", 1, [](QDialog& d) { d.close(); }},
        {"ENDDIALOG after 10 pages", 10,
         [](QDialog& d) { dynamic_cast<gui::MethodTarget&>(d).callMethod("ENDDIALOG"); }},
        {"Escape after 30 pages", 30, [](QDialog& d) { d.reject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::BoxRecorder boxes;
        job = std::make_unique<CRWREP>(&host, listReport(1500));
        EndWhenRendered end(*job, c.afterPages, [&] {
            auto* dialog = qobject_cast<QDialog*>(host.preview.data());
            if (dialog)
                c.end(*dialog);
            return dialog != nullptr;
        });
        EXPECT_FALSE(job->DUNAPDRUCK("C:\\Temp\\liste.rpt"));
        EXPECT_TRUE(end.ended);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(host.preview.isNull());
        EXPECT_TRUE(engineUse().AJOBLIST->empty());
        EXPECT_FALSE(engineUse().LENGINEOPEN);
        EXPECT_TRUE(job->takeReports().empty());
        EXPECT_TRUE(boxes.boxes.empty());
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<DLGDUNAPDRUCK*>(widget), nullptr);
    }

    // The owner goes while the preview renders: the dialog goes with it.
    {
        auto* owner = new QWidget;
        owner->show();
        job = std::make_unique<CRWREP>(&host, listReport(1500));
        EndWhenRendered end(*job, 5, [&owner] {
            delete std::exchange(owner, nullptr);
            return true;
        });
        EXPECT_FALSE(job->DUNAPDRUCK("C:\\Temp\\liste.rpt", owner));
        EXPECT_TRUE(end.ended);
        EXPECT_TRUE(host.preview.isNull());
        EXPECT_TRUE(engineUse().AJOBLIST->empty());
    }

    // The generic preview likewise.
    for (std::uint16_t afterPages : {0, 10}) {
        job = std::make_unique<CRWREP>(&host, listReport(1500));
        EndWhenRendered end(*job, afterPages, [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<DLGCRYSTAL*>(widget); dialog && dialog->OCRW) {
                    dialog->reject();
                    return true;
                }
            return false;
        });
        EXPECT_FALSE(job->DLGOUTPUTTOWINDOW("Liste"));
        EXPECT_TRUE(end.ended);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(engineUse().AJOBLIST->empty());
        EXPECT_TRUE(job->takeReports().empty());
    }
}

// "Abbrechen" of the report's tool bar while the pages are made, at several moments: the
// preview then works on the pages it has (its close button, "Gehe zu Seite", "Drucken" and
// "Exportieren" act, the busy sign is off, the count has no "+"), or closes when it has none.
// The export buttons are not offered while the pages are made.
TEST_F(PreviewTest, CancellingWhileRenderingLeavesAWorkingPreviewOfThePagesMade)
{
    for (const std::uint16_t afterPages : {0, 1, 5, 13}) {
        SCOPED_TRACE(afterPages);
        test::BoxRecorder boxes;
        host.wordFolder = (root() / "Export").string();
        job = std::make_unique<CRWREP>(&host, listReport(1500));
        bool exportOffered = false;
        EndWhenRendered cancel(*job, afterPages, [&] {
            auto* dialog = qobject_cast<DLGDUNAPDRUCK*>(host.preview.data());
            QWidget* preview = report::PEGetWindowHandle(job->SIJOB);
            if (!dialog || !preview)
                return false;
            for (const char* name : {"EXPORTWORD", "EXPORTHTM", "EXPORTPDF"})
                exportOffered = exportOffered || !dialog->control(name)->isHidden();
            preview->findChild<QAction*>(QStringLiteral("cancel"))->trigger();
            return true;
        });
        const bool open = job->DUNAPDRUCK("C:\\Temp\\liste.rpt", nullptr, "Liste");
        EXPECT_TRUE(cancel.ended);
        EXPECT_FALSE(exportOffered);
        auto* dialog = qobject_cast<DLGDUNAPDRUCK*>(host.preview.data());
        report::JobInfo info;
        report::PEGetJobStatus(job->SIJOB, info);
        if (afterPages == 0 && !open) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(host.preview.isNull()) << "a preview without pages stays open";
            continue;
        }
        ASSERT_TRUE(open);
        ASSERT_NE(dialog, nullptr);
        EXPECT_GE(info.latestPageN, afterPages);
        EXPECT_EQ(dialog->controlText("TXTWAITCHARACTER"), "");
        for (const char* name : {"ENDE", "GOTOPAGE", "SLESEITE"})
            EXPECT_TRUE(dialog->control(name)->isEnabled()) << name;
        QWidget* preview = report::PEGetWindowHandle(job->SIJOB);
        ASSERT_NE(preview, nullptr);
        for (const char* name : {"print", "export"})
            EXPECT_TRUE(preview->findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
        auto* window = qobject_cast<report::PreviewWindow*>(preview);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->pages()->complete) << "the count shows more pages to come";
        dialog->setControlText("SLESEITE", std::to_string(info.latestPageN));
        dialog->callMethod("GOTOPAGE");
        EXPECT_EQ(job->NDISPLAYPAGEN, info.latestPageN);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        dialog->callMethod("ENDE");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(host.preview.isNull());
    }
}

// A preview cancelled while its 1,503 rows are laid out shows the pages it has, but no print
// or export hands those out as the whole list: the report window's "Drucken" and
// "Exportieren", its print without dialog and "Drucker ändern" each give every row, footed
// with the whole count ("Seite n von n"); the tool bar says how it is. Its close button acts
// while the pages are made.
TEST_F(PreviewTest, ACancelledPreviewPrintsAndExportsTheWholeList)
{
    constexpr int kRows = 1503;
    const auto exported = scratchFolder() / "Export.pdf";
    const auto printed = scratchFolder() / "Gedruckt.pdf";
    const auto changed = scratchFolder() / "Anderer Drucker.pdf";
    const auto direct = scratchFolder() / "Direkt.pdf";
    // The printer "Halle" prints into a file of its own; a file chosen in a dialog stays.
    report::PrinterHooks halle = report::test::printerIntoFile(direct);
    halle.beforePrint = [&](QPrinter& printer, const std::string&) {
        if (printer.outputFileName().isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(direct.string()));
        }
    };
    report::ScopedPrinterHooks printers(halle);
    std::filesystem::path printInto = printed;
    gui::StandardDialogHooks dialogs;
    dialogs.print = [&](QWidget*, QPrinter& printer) {
        report::test::choosePrintFile(printer, printInto);
        return true;
    };
    dialogs.saveAs = [&](const gui::FileDialogRequest&) {
        return gui::FileDialogAnswer{true, exported.string(), false, 1};
    };
    gui::ScopedStandardDialogHooks scopedDialogs(dialogs);
    test::BoxRecorder boxes;

    job = std::make_unique<CRWREP>(&host, listReport(kRows));
    bool closeButtonActs = false;
    EndWhenRendered cancel(*job, 5, [&] {
        auto* dialog = qobject_cast<DLGDUNAPDRUCK*>(host.preview.data());
        QWidget* preview = report::PEGetWindowHandle(job->SIJOB);
        if (!dialog || !preview)
            return false;
        closeButtonActs = dialog->control("ENDE")->isEnabled();
        preview->findChild<QAction*>(QStringLiteral("cancel"))->trigger();
        return true;
    });
    ASSERT_TRUE(job->DUNAPDRUCK("C:\\Temp\\liste.rpt"));
    EXPECT_TRUE(closeButtonActs) << "the close button is greyed while the list is made";
    auto* dialog = qobject_cast<DLGDUNAPDRUCK*>(host.preview.data());
    ASSERT_NE(dialog, nullptr);
    auto* window = qobject_cast<report::PreviewWindow*>(report::PEGetWindowHandle(job->SIJOB));
    ASSERT_NE(window, nullptr);
    const int shown = window->pageCount();
    ASSERT_TRUE(window->pages()->cutShort);
    QLabel* state = nullptr;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Aufbereitung abgebrochen")))
            state = label;
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->text().contains(QStringLiteral("ganzen Bericht"))) << state->text().toStdString();

    window->findChild<QAction*>(QStringLiteral("export"))->trigger();
    window->findChild<QAction*>(QStringLiteral("print"))->trigger();
    dialog->callMethod("PSHPRINTWINDOW");
    printInto = changed;
    dialog->callMethod("DRUCKEDIT");
    for (const auto& file : {exported, printed, direct, changed}) {
        SCOPED_TRACE(file.filename().string());
        const int pages = report::test::pdfPageCount(file);
        EXPECT_GT(pages, shown);
        const std::string text = test::pdfText(file);
        EXPECT_NE(text.find("Name" + std::to_string(kRows) + " "), std::string::npos) << "the last row is missing";
        const std::string count = std::to_string(pages);
        EXPECT_NE(text.find("Seite " + count + " von " + count), std::string::npos);
        EXPECT_EQ(text.find("von " + std::to_string(shown) + " "), std::string::npos) << "a cut count";
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    EXPECT_EQ(window->pageCount(), shown) << "the preview keeps the pages it shows";
}

// The preview ended at once after "Drucker ändern" started a print of 1,503 rows (its close
// box, Escape, its close button, the window it belongs to closed), or the generic preview
// closed while its "Drucken" prints: the print runs to its end with every row, the preview goes
// after it, and no job stays open; nothing is reported.
TEST_F(PreviewTest, EndingThePreviewWhileItPrintsWaitsForThePrint)
{
    constexpr int kRows = 1503;
    report::ScopedPrinterHooks printers(report::test::noPrinters());
    std::filesystem::path printInto;
    gui::StandardDialogHooks dialogs;
    dialogs.print = [&](QWidget*, QPrinter& printer) {
        report::test::choosePrintFile(printer, printInto);
        return true;
    };
    gui::ScopedStandardDialogHooks scopedDialogs(dialogs);

    struct Case {
        const char* what;
        std::function<void(QDialog&)> end;
        bool generic = false;
    } cases[] = {
        {"close box", [](QDialog& d) { d.close(); }},
        {"Escape", [](QDialog& d) { d.reject(); }},
        {"close button", [](QDialog& d) { dynamic_cast<gui::MethodTarget&>(d).callMethod("ENDE"); }},
        {"its window closed", [](QDialog& d) { delete d.parentWidget(); }},
        {"the generic preview closed", [](QDialog& d) { d.reject(); }, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::BoxRecorder boxes;
        printInto = scratchFolder() / ("Liste" + std::to_string(++number) + ".pdf");
        auto* owner = new QWidget;
        QPointer<QWidget> ownerAlive = owner;
        job = std::make_unique<CRWREP>(&host, listReport(kRows));
        QPointer<QDialog> preview;
        if (c.generic) {
            ASSERT_TRUE(job->DLGOUTPUTTOWINDOW("Liste", owner));
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* generic = qobject_cast<DLGCRYSTAL*>(widget); generic && generic->OCRW == job.get())
                    preview = generic;
        } else {
            ASSERT_TRUE(job->DUNAPDRUCK("C:\\Temp\\liste.rpt", owner));
            preview = qobject_cast<QDialog*>(host.preview.data());
        }
        ASSERT_NE(preview, nullptr);
        // At the first turn of the event loop, while the print is laid out on a job of its own.
        std::size_t jobsWhenEnded = 0;
        QTimer::singleShot(0, preview, [&] {
            jobsWhenEnded = engineUse().AJOBLIST->size();
            c.end(*preview);
        });
        dynamic_cast<gui::MethodTarget&>(*preview).callMethod(c.generic ? "PSHPRINTON" : "DRUCKEDIT");
        EXPECT_EQ(jobsWhenEnded, 2u) << "the preview did not end while its print was laid out";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(preview.isNull());
        EXPECT_TRUE(host.preview.isNull());
        const std::string text = test::pdfText(printInto);
        EXPECT_NE(text.find("Name" + std::to_string(kRows) + " "), std::string::npos) << "the last row is missing";
        EXPECT_TRUE(engineUse().AJOBLIST->empty());
        EXPECT_FALSE(engineUse().LENGINEOPEN);
        EXPECT_TRUE(job->takeReports().empty());
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        delete ownerAlive.data();
    }
}

// The printer chosen in the report window's "Drucker einrichten" is the one "Drucker ändern"
// offers and prints on next (as its paper and its file are), over the main printer set-up's.
// (The set-up's choice reaches the job as PESelectPrinter: no QPrinter here holds a printer
// the system lacks.)
TEST_F(PreviewTest, PrinterChangePrintsOnThePrinterOfThePreviewsSetUp)
{
    std::vector<std::string> printedOn;
    const auto pdf = scratchFolder() / "gedruckt.pdf";
    report::ScopedPrinterHooks printers({.printerNames = [] { return std::vector<std::string>{"Halle", "Buero"}; },
                                         .defaultPrinterName = [] { return std::string("Halle"); },
                                         .beforePrint =
                                             [&](QPrinter& printer, const std::string& name) {
                                                 printedOn.push_back(name);
                                                 printer.setOutputFormat(QPrinter::PdfFormat);
                                                 printer.setOutputFileName(QString::fromStdString(pdf.string()));
                                             }});
    gui::StandardDialogHooks dialogs;
    dialogs.print = [](QWidget*, QPrinter&) { return true; };
    gui::ScopedStandardDialogHooks scopedDialogs(dialogs);
    for (const std::string mainChoice : {"", "Halle"}) {
        SCOPED_TRACE(mainChoice);
        host.printerName = mainChoice;
        if (host.preview)
            delete host.preview.data();
        printedOn.clear();
        DLGDUNAPDRUCK* dialog = openPreview(5);
        dialog->callMethod("DRUCKEDIT");
        ASSERT_TRUE(report::PESelectPrinter(job->SIJOB, "", "Buero", "", nullptr));
        dialog->callMethod("DRUCKEDIT");
        EXPECT_EQ(printedOn, (std::vector<std::string>{"Halle", "Buero"}));
        EXPECT_TRUE(job->takeReports().empty());
    }
}

// The generic preview's "Abbruch" while the pages are made: it then works on the pages it has
// (paging, "Gehe zu Seite", printing, export and "OK" are offered, the busy sign is off, the
// count has no "..."), or closes when it has none; no error is reported for the cancel.
TEST_F(PreviewTest, CancellingTheGenericPreviewLeavesItWorkingOnThePagesMade)
{
    const auto genericDialog = []() -> DLGCRYSTAL* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<DLGCRYSTAL*>(widget); dialog && dialog->OCRW)
                return dialog;
        return nullptr;
    };
    for (const std::uint16_t afterPages : {0, 1, 13}) {
        SCOPED_TRACE(afterPages);
        test::BoxRecorder boxes;
        job = std::make_unique<CRWREP>(&host, listReport(1500));
        EndWhenRendered cancel(*job, afterPages, [&] {
            DLGCRYSTAL* dialog = genericDialog();
            if (dialog)
                dialog->callMethod("PSHCANCEL");
            return dialog != nullptr;
        });
        const bool open = job->DLGOUTPUTTOWINDOW("Liste");
        EXPECT_TRUE(cancel.ended);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        QPointer<DLGCRYSTAL> dialog(genericDialog());
        if (afterPages == 0 && !open) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(genericDialog() == nullptr) << "a preview without pages stays open";
            continue;
        }
        ASSERT_TRUE(open);
        ASSERT_FALSE(dialog.isNull());
        report::JobInfo info;
        report::PEGetJobStatus(job->SIJOB, info);
        EXPECT_GE(info.latestPageN, afterPages);
        EXPECT_EQ(dialog->controlText("TXTWAITCHARACTER"), "");
        EXPECT_EQ(dialog->controlText("TXTPAGE"),
                  "Seite 1 von " + std::to_string(info.latestPageN));
        for (const char* name : {"PSHEXPORT", "PSHPRINTON", "PSHPRINTDIRECT", "PSHGOTOPAGE", "PSHOK", "SLESEITE"})
            EXPECT_TRUE(dialog->control(name)->isEnabled()) << name;
        EXPECT_FALSE(dialog->control("PSHCANCEL")->isEnabled());
        dialog->setControlText("SLESEITE", std::to_string(info.latestPageN));
        dialog->callMethod("PSHGOTOPAGE");
        EXPECT_EQ(job->NDISPLAYPAGEN, info.latestPageN);
        dialog->callMethod("PSHOK");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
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
