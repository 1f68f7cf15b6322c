/*
 * Lays out a table model as text on a printer in two passes over the rows: the first measures the
 * cells to fix the column widths, the second draws line by line. A running y position, shared by
 * the drawing lambdas in printList, decides when a page is full, and a new page begins again with
 * the title and column headers. Failures come back as a status; once painting is attempted, their
 * text is chosen from the printer's output format and name.
 */
#include "platform/gui/list_printer.h"

#include "platform/gui/printing_device.h"
#include "platform/gui/text.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <vector>

namespace velm::gui {
namespace {

// Why a printer refused to start.
std::string refusalText(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return "F\xFCr die Ausgabe in eine PDF-Datei ist keine Datei angegeben.";
        return "Die Datei \"" + fromQt(printer.outputFileName()) + "\" kann nicht geschrieben werden.";
    }
    if (printer.printerName().isEmpty())
        return "Es ist kein Drucker eingerichtet. Bitte w\xE4hlen Sie einen Drucker oder die Ausgabe in "
               "eine PDF-Datei.";
    return "Der Drucker \"" + fromQt(printer.printerName()) + "\" kann nicht drucken.";
}

QString cellText(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

bool rightAligned(const QAbstractItemModel& model, int row, int column)
{
    // Only the AlignRight bit is tested, so right combined with a vertical alignment still counts.
    // A cell without an alignment is drawn at the left.
    const QVariant align = model.data(model.index(row, column), Qt::TextAlignmentRole);
    return align.isValid() && (align.toInt() & Qt::AlignRight) != 0;
}

// Widths of the columns in device pixels: the longest text of each, shrunk in proportion
// when the whole is wider than the page.
std::vector<int> columnWidths(const QAbstractItemModel& model, const QFontMetrics& metrics, int pageWidth,
                              int gap)
{
    const int columns = model.columnCount();
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    for (int column = 0; column < columns; ++column) {
        int& width = widths[static_cast<std::size_t>(column)];
        width =
            metrics.horizontalAdvance(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int row = 0; row < model.rowCount(); ++row)
            width = std::max(width, metrics.horizontalAdvance(cellText(model, row, column)));
    }
    int total = gap * std::max(0, columns - 1);
    for (int width : widths)
        total += width;
    // The second test avoids a division by zero below when the texts have no width and the gaps
    // alone overrun the page.
    if (total > pageWidth && total > gap * std::max(0, columns - 1)) {
        const int gaps = gap * std::max(0, columns - 1);
        // The gaps keep their size and only the texts shrink. With a page of 1000, a gap of 10 and
        // widths 600, 300 and 290, the factor is 980 / 1190, which gives 494, 247 and 238, or 999
        // with the gaps. Where the gaps leave too little room, the lower bounds still give each
        // column at least one pixel.
        const double factor = double(std::max(columns, pageWidth - gaps)) / (total - gaps);
        for (int& width : widths)
            width = std::max(1, int(width * factor));
    }
    return widths;
}

}  // namespace

rt::Status printList(QPrinter& printer, const QAbstractItemModel& model, const std::string& title)
{
    // Asked before begin(), so that a refusal leaves the printer unstarted.
    if (auto allowed = outputFileReplaceable(printer); !allowed)
        return allowed;
    QPainter painter;
    if (!painter.begin(&printer))
        return rt::fail(rt::ErrorKind::IO, refusalText(printer));

    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    // Measured for the printer, so that text widths and the viewport are in the same device
    // pixels.
    const QFontMetrics metrics(font, &printer);
    const QRect page = painter.viewport();
    const int lineHeight = metrics.height();
    const int gap = metrics.horizontalAdvance(QStringLiteral("  "));
    const std::vector<int> widths = columnWidths(model, metrics, page.width(), gap);

    int y = 0;
    // Draws one line and moves y below it. The widths are computed once, so the model must not
    // gain columns while it prints.
    auto drawLine = [&](auto textOf, auto rightOf) {
        int x = 0;
        for (int column = 0; column < model.columnCount(); ++column) {
            const int width = widths[static_cast<std::size_t>(column)];
            const QString text = metrics.elidedText(textOf(column), Qt::ElideRight, width);
            const Qt::Alignment align = (rightOf(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            painter.drawText(QRect(x, y, width, lineHeight), int(align), text);
            x += width + gap;
        }
        y += lineHeight;
    };
    auto header = [&] {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRect(0, y, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         toQt(title));
        painter.setFont(font);
        y += lineHeight * 3 / 2;
        drawLine(
            [&](int column) { return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); },
            [](int) { return false; });
        painter.drawLine(0, y, page.width(), y);
        y += lineHeight / 4;
    };

    header();
    for (int row = 0; row < model.rowCount(); ++row) {
        // Tested before a row is drawn, so that no row runs over the page end. With a page height
        // of 1000 and a line height of 30, the header takes 45 + 30 + 7 = 82, which leaves room
        // for 30 rows.
        if (y + lineHeight > page.height()) {
            if (!printer.newPage()) {
                painter.end();
                return rt::fail(rt::ErrorKind::IO, refusalText(printer));
            }
            y = 0;
            header();
        }
        drawLine([&](int column) { return cellText(model, row, column); },
                 [&](int column) { return rightAligned(model, row, column); });
    }
    // Ended here and not left to the destructor, which would drop the result.
    if (!painter.end())
        return rt::fail(rt::ErrorKind::IO, refusalText(printer));
    return rt::Status::success();
}

}  // namespace velm::gui
