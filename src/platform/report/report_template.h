#pragma once
// A report template as read from its file: page, tables, selection, named formulas and
// bands of items. Positions and sizes are in millimetres; a band's items are placed
// relative to the band's top-left corner inside the page margins. Text is Windows-1252.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velm::report {

struct PageSetup {
    double width = 210.0;  // mm, as printed (landscape already applied)
    double height = 297.0;
    bool landscape = false;
    double marginTop = 15.0;
    double marginRight = 15.0;
    double marginBottom = 15.0;
    double marginLeft = 15.0;
};

struct FontSpec {
    std::string family = "Arial";
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class Align { Left, Center, Right };

enum class ItemKind {
    Text,     // fixed text
    Field,    // an expression over the tables (a field name is one)
    Formula,  // a named formula of the template
    Line,     // from (x, y) to (x + width, y + height)
    Box,
    Image,       // a picture file beside the template (found when the template is read)
    PageNumber,  // "Seite n von m"
    PrintDate,   // the day of printing, DD.MM.YYYY
};

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    double x = 0, y = 0, width = 0, height = 0;
    std::string content;  // the text, the expression, the formula's name or the picture's native path
    FontSpec font;
    Align align = Align::Left;
    bool wrap = false;
    bool suppressWhenEmpty = false;
    std::string condition;   // an expression: the item is shown only where it is true; empty: always
    double lineWidth = 0.3;  // mm, lines and boxes
    std::string origin;      // "file:line", for messages
};

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter, NoData };

struct Band {
    double height = 0;
    bool newPageBefore = false;  // every instance starts a page (certificates: one per record)
    std::string condition;       // an expression: the band is placed only where it is true; empty: always
    std::vector<ReportItem> items;
};

// A group: its header and footer bands, printed where the value of `expression` changes.
struct ReportGroup {
    std::string expression;
    Band header;
    Band footer;
};

struct ReportTable {
    std::string location;  // Windows form, e.g. "C:\Temp\TMPAPR.DBF"
    std::string alias;     // for ALIAS->FIELD; the file's base name in upper case by default
};

struct NamedFormula {
    std::string text;
    std::string origin;
};

struct ReportTemplate {
    std::filesystem::path file;  // the template's own file (pictures are found beside it)
    std::string title;           // the report's title (a preview's caption); empty: none given
    PageSetup page;
    std::vector<ReportTable> tables;               // the first is the one whose records make the detail lines
    std::string selection;                         // record selection; empty: every record
    std::string sortOrder;                         // the detail lines' order; empty: the table's
    std::map<std::string, NamedFormula> formulas;  // by upper-case name, without "@"
    // What a field item prints in place of a stored value (exact, trailing blanks aside):
    // a stored code such as "true" in the words of the report.
    std::map<std::string, std::string> fieldTexts;
    Band reportHeader, pageHeader, detail, pageFooter, reportFooter;
    Band noData;  // in place of the detail lines when no record was selected, before the report footer
    std::vector<ReportGroup> groups;  // outermost first
};

}  // namespace velm::report
