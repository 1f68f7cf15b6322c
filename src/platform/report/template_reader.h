#pragma once
// Reads report templates: UTF-8 text, one statement a line, first line "VELMREPORT 1".
//
//   VELMREPORT 1
//   # a comment
//   include "certificate_base.rpt"          parts shared by several reports, beside this file
//   title "Teilnehmerliste"                 the report's title, the preview's caption
//   page A4 portrait                        A4, A5, A3, LETTER or <width> <height> in mm
//   margins 15 15 15 20                     top right bottom left, mm
//   table "C:\Temp\TMPAPR.DBF" alias TMP    the first table gives the detail records
//   select {!EMPTY(NNAME)}                  record selection, an xBase expression
//   sort {GRUPPE + UPPER(NAME)}             order of the detail records, ascending (rows of
//                                           the same key keep the table's order)
//   formula NAME {TRIM(VNAME)+" "+NNAME}    a named formula (a later one replaces it)
//   fieldtext "false" "nicht bestanden"     a field whose value is exactly "false" (trailing
//                                           blanks aside) prints "nicht bestanden"
//   font "Arial" 10 bold                    font of the items that follow
//   band pageheader height 25               reportheader pageheader detail pagefooter
//                                           reportfooter, groupheader/groupfooter {expr},
//                                           nodata (in place of the detail lines when no
//                                           record was selected);
//                                           "newpage": each instance starts a page;
//                                           "when {expr}": placed only where it is true
//   text 0 0 80 6 "Teilnehmerliste" center  items: x y width height, then what to show
//   field 0 8 60 5 {NNAME} suppress         an expression; @NAME shows a named formula
//   formula 0 14 60 5 @NAME wrap
//   line 0 20 180 0 width 0.5               from (x, y) by (width, height)
//   box 0 22 10 6
//   image 150 0 30 20 "logo.png"
//   pagenumber 0 0 180 5 right              "Seite n von m"
//   printdate 0 0 40 5
// Item options: bold italic underline, font "family" size, size N, left center right,
// wrap, suppress (nothing shown when the value is empty), width N (lines and boxes),
// when {expr} (the item is shown only where the condition is true).
// A text keeps half a millimetre from the left and right edge of its item's box, so that
// items side by side never touch. A text that does not fit is shrunk, never cut: it is
// drawn smaller, in steps of 5 % down to half its size (never below 4 pt), until it fits
// its width and height; with "wrap" it is first broken into lines at blanks and shrunk
// only when a word or the lines still do not fit. A text that fits at no size is drawn at
// the smallest and counts as an overflow (findOverflows, page_painter.h); our templates
// have none.
// Reopening a band adds items to it, so an including report states only what differs.

#include "platform/report/report_template.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm::report {

// A piece of a template as a message quotes it: control characters as "?", and no more
// than 40 characters ("..." after them), so that a damaged file shows no junk of its own.
std::string shownTemplateText(std::string_view text);

// Reads a template file. NotFound when it is missing; Invalid with "file, line n: fault"
// when it is no template of ours or a statement is wrong.
rt::Result<ReportTemplate> readTemplate(const std::filesystem::path& file);

// Reads template text as if it were the file `file` (includes are found beside it).
rt::Result<ReportTemplate> parseTemplate(std::string_view utf8Text, const std::filesystem::path& file);

}  // namespace velm::report
