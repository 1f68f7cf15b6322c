#include "markdown_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

namespace velm::helpdocs {
namespace {

constexpr int kResolution = 300;       // dots per inch of the PDF's user space
constexpr qreal kMarginMm = 20.0;      // page margin on every side
constexpr qreal kFooterMm = 8.0;       // room for the page number beneath the text

qreal dotsFromMm(qreal mm)
{
    return mm / 25.4 * kResolution;
}

}  // namespace

QString documentTitle(const QString& markdown)
{
    static const QRegularExpression heading(QStringLiteral("^#\\s+(.+?)\\s*$"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = heading.match(markdown);
    return match.hasMatch() ? match.captured(1) : QString();
}

RenderResult renderMarkdownToPdf(const QString& markdown, const QString& pdfPath)
{
    RenderResult result;
    QPdfWriter writer(pdfPath);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setTitle(documentTitle(markdown));
    writer.setCreator(QStringLiteral("Velm"));

    QTextDocument document;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(QStringLiteral("h1 { color: #1f3b63; } h2 { color: #1f3b63; } "
                                                 "h3 { color: #333333; } code { font-family: monospace; }"));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);

    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    const qreal margin = dotsFromMm(kMarginMm);
    const qreal footer = dotsFromMm(kFooterMm);
    const QSizeF body(page.width() - 2 * margin, page.height() - 2 * margin - footer);
    // The document lays itself out in the writer's dots, so that fonts keep their point size.
    document.documentLayout()->setPaintDevice(&writer);
    document.setPageSize(body);

    QPainter painter;
    if (!painter.begin(&writer)) {
        result.error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(pdfPath);
        return result;
    }
    const int pageCount = document.pageCount();
    QFont footerFont = font;
    footerFont.setPointSizeF(8.5);
    for (int index = 0; index < pageCount; ++index) {
        if (index > 0 && !writer.newPage()) {
            result.error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(pdfPath);
            return result;
        }
        painter.save();
        painter.translate(margin, margin - index * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, index * body.height(), body.width(), body.height());
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        const QRectF footerRect(margin, page.height() - margin - footer + dotsFromMm(2), body.width(), footer);
        painter.drawText(footerRect, Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("%1 – Seite %2 von %3").arg(documentTitle(markdown)).arg(index + 1).arg(pageCount));
    }
    if (!painter.end()) {
        result.error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(pdfPath);
        return result;
    }
    result.ok = true;
    result.pages = pageCount;
    return result;
}

}  // namespace velm::helpdocs
