#include "markdown_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace velm::helpdocs {
namespace {

constexpr int kResolution = 300;       // dots per inch of the PDF's user space
constexpr qreal kMarginMm = 20.0;      // page margin on every side
constexpr qreal kFooterMm = 8.0;       // room for the page number beneath the text
constexpr qreal kPictureDpi = 110.0;   // a window's picture is printed at this many pixels per inch
constexpr qreal kLayoutDpi = 96.0;     // the resolution the text layout sizes images in

qreal dotsFromMm(qreal mm)
{
    return mm / 25.4 * kResolution;
}

// Hands the document each picture it names, with its printed size: its pixels at
// kPictureDpi, no wider than the text. Done before the first layout: a size set on a laid-out
// document leaves the text after it out of the layout. Returns the name of a picture that
// cannot be read, or an empty text.
QString loadPictures(QTextDocument& document, const QString& pictureFolder, qreal textWidth)
{
    // Found first and sized afterwards: a new format changes the fragments being walked.
    std::vector<std::pair<int, QTextImageFormat>> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment fragment = it.fragment(); fragment.charFormat().isImageFormat())
                pictures.emplace_back(fragment.position(), fragment.charFormat().toImageFormat());
    // The layout measures images in pixels of the standard 96 dpi.
    const qreal textWidthInPixels = textWidth * kLayoutDpi / kResolution;
    for (auto& [position, format] : pictures) {
        const QImage image(QDir(pictureFolder).filePath(format.name()));
        if (pictureFolder.isEmpty() || image.isNull())
            return format.name();
        document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
        format.setWidth(std::min(textWidthInPixels, image.width() * kLayoutDpi / kPictureDpi));
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    return {};
}

}  // namespace

QString documentTitle(const QString& markdown)
{
    static const QRegularExpression heading(QStringLiteral("^#\\s+(.+?)\\s*$"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = heading.match(markdown);
    return match.hasMatch() ? match.captured(1) : QString();
}

RenderResult renderMarkdownToPdf(const QString& markdown, const QString& pdfPath, const QString& pictureFolder)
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
    // The pictures get their size before the first layout.
    if (const QString missing = loadPictures(document, pictureFolder, body.width()); !missing.isEmpty()) {
        result.error = QStringLiteral("Das Bild %1 fehlt.").arg(missing);
        return result;
    }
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
