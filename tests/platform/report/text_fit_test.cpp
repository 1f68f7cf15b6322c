// A text that does not fit its box is drawn smaller (or, with "wrap", broken at blanks
// first) until it fits; one that fits at no size is an overflow.

#include "platform/report/page_painter.h"

#include "platform/gui/gui_test_app.h"

#include <gtest/gtest.h>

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
        {"too wide for a mark column", textBox(9.5, 9, 7, true, true), "Durchschnitt", true, true},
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
