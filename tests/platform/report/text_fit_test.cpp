// A text that does not fit its box is drawn smaller (or, with "wrap", broken at blanks
// first) until it fits; one that fits at no size is an overflow.

#include "platform/report/page_painter.h"

#include "platform/gui/gui_test_app.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace velm::report {
namespace {

PageElement textBox(double width, double height, double points, bool wrap = false, bool bold = false)
{
    PageElement element;
    element.kind = PageElement::Text;
    element.width = width;
    element.height = height;
    element.font.family = "Arial";
    element.font.pointSize = points;
    element.font.bold = bold;
    element.wrap = wrap;
    return element;
}

TEST(TextFit, ShrinksWrapsOrOverflows)
{
    velm::test::guiApplication();
    struct Case {
        const char* what;
        PageElement box;
        const char* text;
        bool shrunk;
        bool fits;
    } cases[] = {
        {"fits as it is", textBox(40, 5, 9), "Dressur", false, true},
        {"too wide for a mark column", textBox(10.5, 9, 7, true, true), "Durchschnitt", true, true},
        {"wraps at blanks before it shrinks", textBox(12, 9, 7, true), "Pflicht 1", false, true},
        {"too tall for its line", textBox(50, 3.5, 12), "Theorie", true, true},
        {"fits at no size", textBox(5, 5, 12), "Durchschnitt", true, false},
        {"nothing to fit", textBox(1, 1, 30), "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextFit fit = fitText(c.box, c.text);
        EXPECT_EQ(fit.fits, c.fits);
        EXPECT_EQ(fit.scale < 1.0, c.shrunk) << fit.scale;
        EXPECT_GE(fit.scale, 0.5);
    }
    // Never below 4 pt: a 6 pt text shrinks to two thirds at most.
    EXPECT_NEAR(fitText(textBox(3, 3, 6), "Durchschnitt").scale, 4.0 / 6.0, 0.051);
}

// The left- and rightmost columns (in mm) in which the text element leaves ink when drawn
// alone on a white page at `dotsPerMm`.
std::pair<double, double> inkColumns(const PageElement& element, double dotsPerMm)
{
    PageSet pages;
    pages.pages.resize(1);
    pages.pages[0].elements = {element};
    QImage image(static_cast<int>(120 * dotsPerMm), static_cast<int>(20 * dotsPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, pages, 0, dotsPerMm);
    }
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    return {left / dotsPerMm, right / dotsPerMm};
}

// A list's columns lie side by side. A name drawn smaller to fit its column, and a mark
// drawn at the right end of its column, still leave a gap to the next column.
TEST(TextFit, TextsOfBoxesSideBySideNeverTouch)
{
    velm::test::guiApplication();
    struct Case {
        const char* what;
        double width;
        const char* text;
        Align align;
    } cases[] = {
        {"shrunk to its column", 45, "M\xFCller-L\xFC" "denscheidt, Maximiliane", Align::Left},
        {"at the right end of its column", 15, "7.80", Align::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageElement name = textBox(c.width, 5, 9);
        name.x = 8;
        name.y = 2;
        name.text = c.text;
        name.align = c.align;
        PageElement born = textBox(20, 5, 9);
        born.x = name.x + name.width;
        born.y = 2;
        born.text = "01.02.2003";
        for (const double dotsPerMm : {96 / 25.4, 600 / 25.4}) {
            const double nameEnds = inkColumns(name, dotsPerMm).second;
            const double bornStarts = inkColumns(born, dotsPerMm).first;
            EXPECT_GE(bornStarts - nameEnds, 0.5) << dotsPerMm * 25.4 << " dpi";
            EXPECT_LE(nameEnds, name.x + name.width) << dotsPerMm * 25.4 << " dpi";
        }
    }
}

TEST(TextFit, OverflowsAreFoundOnTheirPage)
{
    velm::test::guiApplication();
    PageSet pages;
    pages.pages.resize(2);
    PageElement fitting = textBox(60, 6, 10);
    fitting.text = "Teilnehmerliste";
    PageElement overflowing = textBox(4, 4, 10);
    overflowing.text = "Ergebnisliste Nachweisbogen";
    PageElement line;
    line.kind = PageElement::Line;
    line.width = 1;
    pages.pages[0].elements = {fitting, line};
    pages.pages[1].elements = {fitting, overflowing};
    const std::vector<Overflow> found = findOverflows(pages);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].page, 1u);
    EXPECT_EQ(found[0].text, "Ergebnisliste Nachweisbogen");
    EXPECT_DOUBLE_EQ(found[0].width, 4);
}

}  // namespace
}  // namespace velm::report
