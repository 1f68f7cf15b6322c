// Tips of a tab control on a form surface: the tip of the page under the mouse, else the tab
// control's own tip; the surface's tooltip switch silences both.

#include <gtest/gtest.h>
#include <QHelpEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>

#include "platform/gui/gui_test_app.h"
#include "toolkit/tooltips.h"

namespace velm::test {
namespace {

class TabTooltipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        surface = std::make_unique<QWidget>();
        surface->resize(400, 200);
        tabs = new QTabWidget(surface.get());
        tabs->setGeometry(10, 10, 380, 180);
        tabs->addTab(new QWidget, QStringLiteral("Person"));
        tabs->addTab(new QWidget, QStringLiteral("Pr\u00fcfungen"));
        tabs->setTabToolTip(0, QStringLiteral("Angaben zur Person"));
        tabs->setToolTip(QStringLiteral("Karteikarten"));
        surface->show();
    }
    void TearDown() override { QToolTip::hideText(); }

    // The tip shown when the mouse rests on the given tab.
    QString tipOverTab(int index)
    {
        QToolTip::showText(QPoint(), QString());  // an empty text hides the tip at once
        QTabBar* bar = tabs->tabBar();
        const QPoint at = bar->tabRect(index).center();
        QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    std::unique_ptr<QWidget> surface;
    QTabWidget* tabs = nullptr;
};

TEST_F(TabTooltipsTest, PageTipElseTheTabControlsOwnTip)
{
    EXPECT_EQ(tipOverTab(0), QStringLiteral("Angaben zur Person"));
    EXPECT_EQ(tipOverTab(1), QStringLiteral("Karteikarten"));
}

// Counts the tip requests that reach the tab bar.
class TipCounter : public QObject {
public:
    int requests = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            ++requests;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(TabTooltipsTest, SurfaceSwitchSilencesPageTips)
{
    TipCounter counter;
    tabs->tabBar()->installEventFilter(&counter);
    toolkit::FormTooltips tips(surface.get());
    tips.ENABLETOOLTIPS(true);
    EXPECT_EQ(tipOverTab(0), QStringLiteral("Angaben zur Person"));
    EXPECT_EQ(counter.requests, 1);
    tips.ENABLETOOLTIPS(false);
    tipOverTab(0);
    tipOverTab(1);
    EXPECT_EQ(counter.requests, 1);  // neither page tip nor the control's own tip is asked for
    tips.ENABLETOOLTIPS(true);
    tipOverTab(1);
    EXPECT_EQ(counter.requests, 2);
}

}  // namespace
}  // namespace velm::test
