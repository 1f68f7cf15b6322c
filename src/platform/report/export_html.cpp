/*
 * Builds one HTML string from a laid-out page set, with the styles inside it and nothing kept
 * between calls. The style sheet takes the page size from the setup; each page then becomes a div,
 * and its texts, lines and boxes become absolutely positioned divs within it, in element order.
 * Measures stay in millimetres throughout, and text is converted to UTF-8 before it is escaped.
 */
#include "platform/report/report_export.h"

#include "platform/runtime/codepage.h"

#include <cstdio>

namespace velm::report {

namespace {

// Text (UTF-8) as HTML text.
std::string escaped(std::string_view utf8)
{
    // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so none matches a case below.
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string mm(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2fmm", value);
    return buffer;
}

std::string box(const PageElement& e)
{
    // The offsets count from the page's own corner, because .page is position:relative and its
    // child divs are absolute.
    return "left:" + mm(e.x) + ";top:" + mm(e.y) + ";width:" + mm(e.width) + ";height:" + mm(e.height);
}

}  // namespace

std::string htmlDocument(const PageSet& pages, std::string_view title)
{
    // Texts stay on one line unless their div has the class wrap; what reaches past the edge of a
    // div or page is cut off by overflow:hidden.
    std::string html = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                       escaped(rt::toUtf8(title)) +
                       "</title>\n<style>\n"
                       ".page{position:relative;margin:0 auto 8mm auto;border:1px solid #ccc;overflow:hidden;"
                       "page-break-after:always;width:" +
                       mm(pages.setup.width) + ";height:" + mm(pages.setup.height) +
                       "}\n"
                       ".page>div{position:absolute;overflow:hidden;white-space:nowrap}\n"
                       ".page>div.wrap{white-space:normal}\n"
                       "</style>\n</head>\n<body>\n";
    for (std::size_t index = 0; index < pages.pages.size(); ++index) {
        html += "<div class=\"page\">\n";
        for (const PageElement& e : pages.pages[index].elements) {
            switch (e.kind) {
            case PageElement::Text: {
                const char* align = e.align == Align::Center  ? "center"
                                    : e.align == Align::Right ? "right"
                                                              : "left";
                // Holds only parts of bounded length; the family name, which can be long, is
                // appended outside this buffer.
                char font[160];
                std::snprintf(font, sizeof font, ";font-size:%.1fpt;text-align:%s%s%s%s", e.font.pointSize,
                              align, e.font.bold ? ";font-weight:bold" : "",
                              e.font.italic ? ";font-style:italic" : "",
                              e.font.underline ? ";text-decoration:underline" : "");
                // textOf needs the page index for "Seite n von m", so the text is fetched here per
                // page and only then converted and escaped.
                html += std::string("<div") + (e.wrap ? " class=\"wrap\"" : "") + " style=\"" + box(e) +
                        ";font-family:'" + escaped(rt::toUtf8(e.font.family)) + "'" + font + "\">" +
                        escaped(shownUtf8(e, pages.textOf(e, index))) + "</div>\n";
                break;
            }
            case PageElement::Line: {
                PageElement r = e;
                // CSS takes no negative width or height, so the line is turned to start at its
                // other end: x 50 with width -20 becomes x 30 with width 20.
                if (r.width < 0)
                    r.x += r.width, r.width = -r.width;
                if (r.height < 0)
                    r.y += r.height, r.height = -r.height;
                // The line is one border of an otherwise empty div: the top one when the height is
                // exactly 0, else the left one.
                const std::string edge = mm(e.lineWidth) + " solid #000";
                html += "<div style=\"" + box(r) + ";" + (r.height == 0 ? "border-top:" : "border-left:") +
                        edge + "\"></div>\n";
                break;
            }
            case PageElement::Box:
                html += "<div style=\"" + box(e) + ";border:" + mm(e.lineWidth) + " solid #000\"></div>\n";
                break;
            case PageElement::Image: break;  // pictures stay in the PDF and the printout
            }
        }
        html += "</div>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

}  // namespace velm::report
