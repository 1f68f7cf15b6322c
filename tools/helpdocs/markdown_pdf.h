#pragma once
// Renders a Markdown text into an A4 PDF file with the layout of the program's help
// documents: a title from the document's first heading, page numbers at the foot.

#include <QString>

namespace velm::helpdocs {

struct RenderResult {
    bool ok = false;
    QString error;  // why the PDF could not be written, in German, when !ok
    int pages = 0;
};

RenderResult renderMarkdownToPdf(const QString& markdown, const QString& pdfPath);

// The text of the first level-one heading ("# Titel"), or an empty text.
QString documentTitle(const QString& markdown);

}  // namespace velm::helpdocs
