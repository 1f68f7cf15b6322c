/*
 * Checks a progress window that shows a percentage as a two-part bar with a text on it, and a
 * variant that works the percentage out from a count and a maximum. The tests set values through
 * the window's own calls and read back geometry, colours, texts and, once, painted pixels.
 * Warnings raised on the way go through a hook into a list in the fixture, so a test can state
 * exactly which ones came, or that none did.
 */
#include <gtest/gtest.h>
#include <QImage>
#include <string>
#include <vector>

#include "platform/gui/gui_test_app.h"
#include "platform/gui/message_box.h"
#include "toolkit/percent_progress_window.h"

namespace velm::toolkit {
namespace {

class PercentWindowTest : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Records the warnings instead of showing them.
    std::vector<std::string> warnings;
    // The answer Ok lets the call that raised the warning go on without a user. The hook stands
    // after the list because members are destroyed in reverse order: it goes first, while the
    // vector its callback writes to still exists.
    gui::ScopedMessageBoxHook hook{[this](const gui::MessageBoxRequest& request) {
        EXPECT_EQ(request.caption, "Error");
        EXPECT_EQ(request.icon, gui::MsgIcon::Warning);
        warnings.push_back(request.text);
        return gui::MsgAnswer::Ok;
    }};
};

TEST_F(PercentWindowTest, DefaultsAndTheBarBox)
{
    CALLPROGRESWIN window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Default Caption"));
    EXPECT_EQ(window.controlText("THEFIXEDTEXT1"), "Default Message");
    EXPECT_EQ(window.PERCENT(), 0);
    const QRect frame = window.control("PROGGB")->geometry();
    EXPECT_EQ(window.GETPROGBARBOUNDINGBOX(), frame.adjusted(1, 1, -1, -1));
}

TEST_F(PercentWindowTest, BarAndTextFollowThePercentage)
{
    CALLPROGRESWIN window(nullptr, "Export", "Bitte warten");
    const QRect box = window.GETPROGBARBOUNDINGBOX();
    struct Case {
        double percent;
        // Expected width in pixels, cut to a whole number: a box 151 wide at 42 percent gives
        // 63.42, so 63.
        int filled;
        const char* text;
    } cases[] = {
        {0, 0, "0 %"},
        {42, int(box.width() / 100.0 * 42), "42 %"},
        {100, box.width(), "100 %"},
    };
    for (const Case& c : cases) {
        window.PERCENT(c.percent);
        const auto parts = window.GETRECTOBJECTS();
        EXPECT_EQ(parts[0].rect, QRect(box.left(), box.top(), c.filled, box.height())) << c.percent;
        // The second part begins where the first ends and takes the rest, so the two cover the box
        // without gap or overlap. At 0 the first is empty, at 100 the second.
        EXPECT_EQ(parts[1].rect,
                  QRect(box.left() + c.filled, box.top(), box.width() - c.filled, box.height()));
        EXPECT_EQ(parts[0].fill, window.GETFILLCOLOR());
        EXPECT_EQ(parts[1].fill, window.GETBACKCOLOR());
        const auto text = window.GETTEXTOBJECT();
        EXPECT_EQ(text.text, c.text);
        EXPECT_TRUE(box.contains(text.at)) << c.percent;
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PercentWindowTest, PaintedBarIsFilledUpToThePercentage)
{
    CALLPROGRESWIN window;
    window.SHOW();
    window.PERCENT(50);
    const QRect box = window.GETPROGBARBOUNDINGBOX();
    const QImage image = window.grab().toImage();
    const int y = box.top() + 1;  // the text sits in the middle, so look along the top edge
    EXPECT_EQ(image.pixelColor(box.left() + 2, y), window.GETFILLCOLOR());
    // Three pixels on either side of the half leave room for rounding of the edge.
    EXPECT_EQ(image.pixelColor(box.left() + box.width() / 2 - 3, y), window.GETFILLCOLOR());
    EXPECT_EQ(image.pixelColor(box.left() + box.width() / 2 + 3, y), window.GETBACKCOLOR());
    EXPECT_EQ(image.pixelColor(box.right() - 2, y), window.GETBACKCOLOR());
    window.ENDIALOG();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PercentWindowTest, WrongValuesAreReportedAndReplaced)
{
    CALLPROGRESWIN window;
    window.PERCENT(30);
    // The 30 set before each wrong value gives the 0 its meaning: the value was replaced, not
    // merely left at its start.
    window.PERCENT(101);
    EXPECT_EQ(window.PERCENT(), 0);
    window.PERCENT(30);
    window.PERCENT(-1);
    EXPECT_EQ(window.PERCENT(), 0);
    window.PERCENT(30);
    window.PERCENT("50");
    EXPECT_EQ(window.PERCENT(), 0);
    EXPECT_EQ(window.GETTEXTOBJECT().text, "0 %");
    window.MESSAGE(12);
    EXPECT_EQ(window.MESSAGE(), "No good");
    EXPECT_EQ(window.controlText("THEFIXEDTEXT1"), "No good");
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "Percent must be,  0 < Percent < 100 ", "Percent must be,  0 < Percent < 100 ",
                            "Percent := STRING , or what.", "Message := INT , or what."}));
}

TEST_F(PercentWindowTest, CountOfAMaximumShowsOnlyPercentagesInside)
{
    PROGRES window(nullptr, "Import", 200);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Import"));
    EXPECT_EQ(window.MESSAGE(), "Default Message");
    window.SETCOUNT(14);
    EXPECT_EQ(window.PERCENT(), 7);
    EXPECT_EQ(window.MESSAGE(), "7% fertig");
    window.SETCOUNT(84);
    EXPECT_EQ(window.PERCENT(), 42);
    EXPECT_EQ(window.controlText("THEFIXEDTEXT1"), "42% fertig");
    // With a maximum of 200 these are 0, 0.5, 100 and 175 percent. None of them moves the bar or
    // the message, which stay at the 42 from count 84.
    for (long long count : {0LL, 1LL, 200LL, 350LL}) {
        window.SETCOUNT(count);
        EXPECT_EQ(window.PERCENT(), 42) << count;
        EXPECT_EQ(window.MESSAGE(), "42% fertig") << count;
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PercentWindowTest, CallsAfterTheEndDoNothing)
{
    PROGRES window(nullptr, "Import", 10);
    window.SHOW();
    window.SETCOUNT(5);
    window.ENDIALOG();
    // On an open window each of these calls would change the value or raise a warning. After the
    // end the state of count 5, half of 10, stays.
    window.SETCOUNT(8);
    window.PERCENT(200);
    window.MESSAGE(3);
    EXPECT_EQ(window.PERCENT(), 50);
    EXPECT_EQ(window.MESSAGE(), "50% fertig");
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace velm::toolkit
