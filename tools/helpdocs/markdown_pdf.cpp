#include "markdown_pdf.h"

#include "pdf_outline.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace velm::helpdocs {
namespace {

constexpr int kResolution = 300;       // dots per inch of the PDF's user space
constexpr qreal kMarginMm = 20.0;      // page margin on every side
constexpr qreal kFooterMm = 8.0;       // room for the page number beneath the text
constexpr qreal kPictureDpi = 110.0;   // a window's picture is printed at this many pixels per inch
constexpr qreal kLayoutDpi = 96.0;     // the resolution the text layout sizes images in
// A document longer than this many pages starts with a page of contents; a shorter one is
// read through as it is.
constexpr int kPagesWithoutContents = 4;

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

// A chapter ("## …") or a section ("### …") of the document, where the layout put it.
struct Heading {
    QString title;
    int level = 1;  // 1 for a chapter, 2 for a section
    int page = 0;   // counted from 0
    qreal topInPage = 0;  // in the writer's dots from the top of the page's text
};

// The chapters and sections of a laid-out document, with their pages.
std::vector<Heading> headingsOf(const QTextDocument& document, qreal pageHeight)
{
    std::vector<Heading> headings;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level != 2 && level != 3)
            continue;
        // Where its first line stands: a heading the page break moved on has its margin at
        // the foot of the page before and its text on the next.
        qreal top = document.documentLayout()->blockBoundingRect(block).top();
        if (const QTextLayout* lines = block.layout(); lines && lines->lineCount() > 0)
            top += lines->lineAt(0).y();
        const int page = static_cast<int>(top / pageHeight);
        headings.push_back({block.text().trimmed(), level - 1, page, top - page * pageHeight});
    }
    return headings;
}

// Writes the contents page behind the document's title: "Inhalt", then each chapter and,
// indented beneath it, each section, with its page number at the right edge (counted from 1,
// as the foot of every page counts). The text after the contents begins on a new page.
void insertContents(QTextDocument& document, const std::vector<Heading>& headings, qreal textWidth)
{
    QTextBlock title = document.begin();
    if (!title.isValid() || title.blockFormat().headingLevel() != 1 || !title.next().isValid())
        return;
    QTextBlockFormat nextPage = title.next().blockFormat();
    nextPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(title.next()).setBlockFormat(nextPage);

    QTextCursor cursor(title);
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextBlockFormat captionFormat;
    captionFormat.setTopMargin(textWidth / 40);
    captionFormat.setBottomMargin(textWidth / 80);
    QTextCharFormat captionText;
    captionText.setFontWeight(QFont::Bold);
    captionText.setFontPointSize(13);
    captionText.setForeground(QColor(0x1f, 0x3b, 0x63));
    cursor.insertBlock(captionFormat, captionText);
    cursor.insertText(QStringLiteral("Inhalt"));
    // A table without lines: the titles on the left, chapters bold and sections indented
    // beneath them, the page numbers right-aligned on the right.
    QTextTableFormat tableFormat;
    tableFormat.setBorder(0);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tableFormat.setCellPadding(0);
    tableFormat.setCellSpacing(0);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 92),
                                           QTextLength(QTextLength::PercentageLength, 8)});
    QTextTable* table = cursor.insertTable(static_cast<int>(headings.size()), 2, tableFormat);
    for (std::size_t row = 0; row < headings.size(); ++row) {
        const Heading& heading = headings[row];
        QTextCharFormat text;
        text.setFontWeight(heading.level > 1 ? QFont::Normal : QFont::Bold);
        QTextBlockFormat titleLine;
        titleLine.setLeftMargin(heading.level > 1 ? textWidth / 20 : 0);
        titleLine.setTopMargin(heading.level > 1 || row == 0 ? 0 : textWidth / 150);
        QTextCursor title = table->cellAt(static_cast<int>(row), 0).firstCursorPosition();
        title.setBlockFormat(titleLine);
        title.insertText(heading.title, text);
        QTextBlockFormat pageLine = titleLine;
        pageLine.setLeftMargin(0);
        pageLine.setAlignment(Qt::AlignRight);
        QTextCursor page = table->cellAt(static_cast<int>(row), 1).firstCursorPosition();
        page.setBlockFormat(pageLine);
        page.insertText(QString::number(heading.page + 1), text);
    }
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

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10.5);
    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    const qreal margin = dotsFromMm(kMarginMm);
    const qreal footer = dotsFromMm(kFooterMm);
    const QSizeF body(page.width() - 2 * margin, page.height() - 2 * margin - footer);

    // Lays the document out, with a contents page naming `contents` when it is not empty.
    QString missingPicture;
    const auto layOut = [&](QTextDocument& document, const std::vector<Heading>* contents) {
        document.setDefaultFont(font);
        document.setDefaultStyleSheet(QStringLiteral("h1 { color: #1f3b63; } h2 { color: #1f3b63; } "
                                                     "h3 { color: #333333; } code { font-family: monospace; }"));
        document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        if (contents)
            insertContents(document, *contents, body.width());
        // The pictures get their size before the first layout.
        missingPicture = loadPictures(document, pictureFolder, body.width());
        // The document lays itself out in the writer's dots, so that fonts keep their point size.
        document.documentLayout()->setPaintDevice(&writer);
        document.setPageSize(body);
        return missingPicture.isEmpty();
    };

    auto document = std::make_unique<QTextDocument>();
    if (!layOut(*document, nullptr)) {
        result.error = QStringLiteral("Das Bild %1 fehlt.").arg(missingPicture);
        return result;
    }
    // A long document gets its contents page. The page numbers it gives are those of the
    // layout with the contents in place: laid out again until they hold (the contents' own
    // length changes only when a number gains a digit).
    std::vector<Heading> headings = headingsOf(*document, body.height());
    if (document->pageCount() > kPagesWithoutContents && !headings.empty()) {
        for (int pass = 0; pass < 5; ++pass) {
            document = std::make_unique<QTextDocument>();
            layOut(*document, &headings);
            std::vector<Heading> placed = headingsOf(*document, body.height());
            const bool settled = std::ranges::equal(placed, headings, {}, &Heading::page, &Heading::page);
            headings = std::move(placed);
            if (settled)
                break;
        }
    }

    QPainter painter;
    if (!painter.begin(&writer)) {
        result.error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(pdfPath);
        return result;
    }
    const int pageCount = document->pageCount();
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
        document->documentLayout()->draw(&painter, context);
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
    // The outline beside the pages: every chapter and section, leading to its heading.
    std::vector<OutlineEntry> outline;
    const qreal pointsPerDot = 72.0 / kResolution;
    for (const Heading& heading : headings)
        outline.push_back({heading.title, heading.level, heading.page, (margin + heading.topInPage) * pointsPerDot});
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(pdfPath);
        return result;
    }
    QByteArray pdf = file.readAll();
    file.close();
    if (const OutlineResult added = appendOutline(pdf, outline); !added.ok) {
        result.error = added.error;
        return result;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pdf) != pdf.size() || !file.flush()) {
        result.error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(pdfPath);
        return result;
    }
    file.close();
    result.ok = true;
    result.pages = pageCount;
    return result;
}

}  // namespace velm::helpdocs
