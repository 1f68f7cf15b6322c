#pragma once
// Adds an outline (the bookmarks a PDF viewer lists beside the pages) to a finished PDF file
// by an incremental update: the file's bytes stay as written, the outline objects, a new
// catalog that names them and a cross-reference section for both follow at its end.

#include <QByteArray>
#include <QString>

#include <vector>

namespace velm::helpdocs {

struct OutlineEntry {
    QString title;
    int level = 1;         // 1 for a chapter, 2 for a section beneath the chapter before it
    int page = 0;          // the page the entry leads to, counted from 0
    double topPoints = 0;  // the entry's top on its page, in points from the page's top
};

struct OutlineResult {
    bool ok = false;
    QString error;  // why the outline could not be added, in German, when !ok
};

// `pdf`: the whole file as QPdfWriter wrote it (one cross-reference table, one page tree).
// On success `pdf` holds the file with the outline; else it is left as it was.
OutlineResult appendOutline(QByteArray& pdf, const std::vector<OutlineEntry>& entries);

}  // namespace velm::helpdocs
