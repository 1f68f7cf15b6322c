/*
 * Checks how a style number is turned into balloon and title, and how tool tips are switched on
 * and off for a whole form. The form tests build a window with one button that counts the tip
 * requests reaching it. A suppressed tip never gets as far as the button, so an unchanged count
 * means that tips are off.
 */
#include <gtest/gtest.h>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

#include "platform/gui/gui_test_app.h"
#include "toolkit/tooltips.h"

namespace velm::test {
namespace {

TEST(TooltipLookTest, StyleSelectsBalloonAndTitle)
{
    struct Case {
        int style;
        bool balloon;
        bool title;
    };
    // Styles 0 to 3 each have their own combination; numbers outside that range, here 4 and -1,
    // get both balloon and title.
    const Case cases[] = {{0, true, false}, {1, false, false}, {2, true, false},
                          {3, false, true}, {4, true, true},   {-1, true, true}};
    for (const Case& c : cases) {
        const toolkit::TooltipLook look = toolkit::tooltipLook(c.style);
        EXPECT_EQ(look.balloon, c.balloon) << c.style;
        EXPECT_EQ(look.title, c.title) << c.style;
    }
    EXPECT_EQ(toolkit::TOOLTIPSTYLE, 1);
}

// A button that counts the tip requests reaching it.
class TipProbe : public QPushButton {
public:
    using QPushButton::QPushButton;
    int requests = 0;

protected:
    bool event(QEvent* event) override
    {
        // The request is counted on arrival and then handled by the button as usual, so the probe
        // does not change what it measures.
        if (event->type() == QEvent::ToolTip)
            ++requests;
        return QPushButton::event(event);
    }
};

class FormTooltipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        surface = std::make_unique<QWidget>();
        surface->resize(200, 100);
        button = new TipProbe(QStringLiteral("OK"), surface.get());
        button->setGeometry(10, 10, 80, 24);
        button->setToolTip(QStringLiteral("Speichern"));
        surface->show();
    }
    // Qt's tool tip is shared by the whole application and could outlast the form that caused it.
    void TearDown() override { QToolTip::hideText(); }

    // Answers whether a request got through to the button, not whether a tip window is on the
    // screen.
    bool tipShown()
    {
        const int before = button->requests;
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        return button->requests > before;
    }

    std::unique_ptr<QWidget> surface;  // made in SetUp, after the application
    // Owned by the surface as its child, so it must not be deleted separately.
    TipProbe* button = nullptr;
};

TEST_F(FormTooltipsTest, SwitchCreatesOnceThenOnlyActivates)
{
    toolkit::FormTooltips tips(surface.get());
    EXPECT_FALSE(tips.ENABLETOOLTIPS(false));  // before any "true": nothing happens
    EXPECT_FALSE(tips.created());
    // As long as nothing has been created, Qt's normal tips work, even after a call with false.
    EXPECT_TRUE(tipShown());
    EXPECT_TRUE(tips.ENABLETOOLTIPS(true));
    EXPECT_TRUE(tips.created());
    EXPECT_TRUE(tipShown());
    EXPECT_FALSE(tips.ENABLETOOLTIPS(false));
    EXPECT_FALSE(tipShown());
    // Without an argument the call means true; it wakes the existing object again.
    EXPECT_TRUE(tips.ENABLETOOLTIPS());
    EXPECT_TRUE(tips.active());
    EXPECT_TRUE(tipShown());
}

}  // namespace
}  // namespace velm::test
