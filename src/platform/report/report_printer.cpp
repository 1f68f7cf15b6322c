/*
 * Picks a printer, brings a QPrinter onto a report's paper and paints the laid-out pages on it.
 * Paper and orientation pass between PageSetup, PageChoice and the printer's own layout, with the
 * paper held as short and long side and the turning kept apart. setUpPrinter has to run before
 * printPages, which takes the sheet size and resolution from the printer as it finds them. One
 * process-wide set of hooks can stand in for the system's printers.
 */
#include "platform/report/report_printer.h"

#include "platform/gui/printing_device.h"
#include "platform/gui/text.h"
#include "platform/report/page_painter.h"
#include "platform/runtime/strings.h"

#include <QPageLayout>
#include <algorithm>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace velm::report {

namespace {

PrinterHooks& hooks()
{
    static PrinterHooks installed;
    return installed;
}

}  // namespace

PrinterHooks setPrinterHooks(PrinterHooks replacement)
{
    PrinterHooks previous = std::move(hooks());
    hooks() = std::move(replacement);
    return previous;
}

std::vector<std::string> installedPrinters()
{
    if (hooks().printerNames)
        return hooks().printerNames();
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(gui::fromQt(name));
    return names;
}

std::string defaultPrinterName()
{
    if (hooks().defaultPrinterName)
        return hooks().defaultPrinterName();
    return gui::fromQt(QPrinterInfo::defaultPrinterName());
}

std::string findPrinter(std::string_view name)
{
    // The result has the installed spelling, not the caller's: asked for "LASER 1" it gives back
    // "Laser 1". The first match wins.
    for (const std::string& installed : installedPrinters())
        if (rt::Upper(installed) == rt::Upper(std::string(name)))
            return installed;
    return {};
}

void setUpPrinter(QPrinter& printer, const PageSetup& setup, const std::string& printerName, int copies,
                  const std::string& outputFile)
{
    if (!printerName.empty())
        printer.setPrinterName(gui::toQt(printerName));
    // Comes after the printer name, because Qt puts a PDF printer back to native output when it is
    // given a valid name. The format is set explicitly, so the file name needs no .pdf ending.
    if (!outputFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(gui::toQt(outputFile));
    }
    printer.setCopyCount(std::max(copies, 1));
    printer.setFullPage(true);
    // The paper in its upright form; a landscape report turns it.
    const double shortSide = std::min(setup.width, setup.height);
    // A landscape A4 setup of 297 x 210 becomes paper of 210 x 297 plus the Landscape flag.
    // Passing 297 x 210 with that flag would turn the sheet twice.
    const double longSide = std::max(setup.width, setup.height);
    QPageSize paper(QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    printer.setPageLayout(QPageLayout(paper, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
}

PageSetup chosenPage(PageSetup page, const PageChoice& choice)
{
    if (choice.landscape)
        page.landscape = *choice.landscape;
    if (choice.paper) {
        // The orientation must be settled by now, since it decides which side becomes the width:
        // A5 (148, 210) on a landscape page gives 210 x 148.
        const auto [shortSide, longSide] = *choice.paper;
        page.width = page.landscape ? longSide : shortSide;
        page.height = page.landscape ? shortSide : longSide;
    }
    return page;
}

PageChoice pageChoiceOf(const QPrinter& printer)
{
    PageChoice choice;
    choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    if (!paper.isEmpty())
        choice.paper = std::pair{std::min(paper.width(), paper.height()), std::max(paper.width(), paper.height())};
    return choice;
}

void showPageChoice(QPrinter& printer, const PageChoice& choice)
{
    // Without this return an empty choice would still reset the printer's margins to zero below.
    if (choice == PageChoice{})
        return;
    const QPageLayout shown = printer.pageLayout();
    QPageSize paper = shown.pageSize();
    if (choice.paper) {
        const auto [shortSide, longSide] = *choice.paper;
        paper = QPageSize(QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    }
    const bool landscape = choice.landscape ? *choice.landscape : shown.orientation() == QPageLayout::Landscape;
    printer.setPageLayout(
        QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

rt::Status printPages(QPrinter& printer, const PageSet& pages, const std::string& printerName)
{
    // The hook may still redirect the printer, so it runs before the output file is checked and
    // before painting begins.
    if (hooks().beforePrint)
        hooks().beforePrint(printer, printerName);
    if (auto allowed = gui::outputFileReplaceable(printer); !allowed)
        return allowed;
    QPainter painter;
    if (!painter.begin(&printer))
        return rt::fail(rt::ErrorKind::IO, "der Drucker \"" + printerName + "\" kann den Druck nicht beginnen");
    // Pages laid out for a larger sheet than the paper chosen (an A4 list on A5) are made
    // smaller to fit; on the paper they were laid out for they print at their own size.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    double fit = 1.0;
    // An A4 page on A5 gives min(1, 148/210, 210/297), about 0.705. The 1.0 keeps pages from being
    // enlarged, and a size of zero leaves the scale alone instead of dividing by it.
    if (pages.setup.width > 0 && pages.setup.height > 0 && !paper.isEmpty())
        fit = std::min({1.0, paper.width() / pages.setup.width, paper.height() / pages.setup.height});
    const double pixelsPerMm = printer.resolution() / 25.4 * fit;
    for (std::size_t index = 0; index < pages.pages.size(); ++index) {
        // Beginning the painter has already opened the first sheet, so only later pages ask for a
        // new one.
        if (index > 0 && !printer.newPage())
            return rt::fail(rt::ErrorKind::IO, "der Drucker nimmt keine neue Seite an");
        paintPage(painter, pages, index, pixelsPerMm);
    }
    // Ended here and not left to the destructor, which could not report a failure.
    if (!painter.end())
        return rt::fail(rt::ErrorKind::IO, "der Drucker hat den Auftrag nicht beendet");
    return {};
}

}  // namespace velm::report
