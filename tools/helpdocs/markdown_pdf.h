#pragma once
// Renders a Markdown text into an A4 PDF file with the layout of the program's help
// documents: a title from the document's first heading, page numbers at the foot, and the
// pictures the text names (![text](file.png)) read from a picture folder.

#include <QString>

namespace velm::helpdocs {

struct RenderResult {
    bool ok = false;
    QString error;  // why the PDF could not be written, in German, when !ok
    int pages = 0;
};

// `pictureFolder`: where the pictures the text names lie; a picture that is not there stops
// the rendering.
RenderResult renderMarkdownToPdf(const QString& markdown, const QString& pdfPath, const QString& pictureFolder = {});

// The text of the first level-one heading ("# Titel"), or an empty text.
QString documentTitle(const QString& markdown);

}  // namespace velm::helpdocs
