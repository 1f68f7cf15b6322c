// Windows stay on the screen: too large ones shrink to the available area, ones over an
// edge or on a screen that is gone come back onto it.

#include "platform/gui/screen_fit.h"

#include "gui_test_app.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace velm::gui {
namespace {

TEST(ScreenFit, AFrameShrinksToTheAreaAndMovesInside)
{
    const QRect area(0, 0, 853, 683);  // 1280x1024 at 144 dpi, in device-independent pixels
    struct Case {
        const char* what;
        QRect frame;
        QRect fitted;
    } cases[] = {
        {"fits already", QRect(10, 20, 400, 300), QRect(10, 20, 400, 300)},
        {"too large", QRect(0, 0, 1024, 740), QRect(0, 0, 853, 683)},
        {"too large and shifted", QRect(100, 50, 1024, 740), QRect(0, 0, 853, 683)},
        {"over the right and bottom edges", QRect(700, 600, 400, 300), QRect(453, 383, 400, 300)},
        {"above and left of the area", QRect(-50, -30, 400, 300), QRect(0, 0, 400, 300)},
        {"on a screen that is gone", QRect(3000, 1200, 400, 300), QRect(453, 383, 400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fitInto(c.frame, area), c.fitted);
    }
    // An area offset on the desktop (a second screen) keeps its own origin.
    EXPECT_EQ(fitInto(QRect(0, 0, 300, 200), QRect(1280, 0, 1024, 768)), QRect(1280, 0, 300, 200));
}

TEST(ScreenFit, WindowsAndDialogsAreFittedWhenShown)
{
    test::guiApplication();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();

    QMainWindow main;
    main.resize(area.width() + 300, area.height() + 200);
    main.move(area.topLeft() + QPoint(40, 40));
    main.show();
    EXPECT_TRUE(area.contains(main.frameGeometry()))
        << main.frameGeometry().width() << "x" << main.frameGeometry().height();

    // A dialog placed on a screen that no longer exists comes onto this one.
    QDialog dialog;
    dialog.resize(200, 100);
    dialog.move(area.right() + 5000, area.bottom() + 5000);
    dialog.show();
    EXPECT_TRUE(area.contains(dialog.frameGeometry()));
    EXPECT_EQ(dialog.size(), QSize(200, 100));
}

TEST(ScreenFit, ASavedPlaceOffTheScreensComesBack)
{
    test::guiApplication();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect saved(area.right() + 2000, area.top() + 10, 300, 200);
    const QRect fitted = fitOnScreen(saved);
    EXPECT_TRUE(area.contains(fitted));
    EXPECT_EQ(fitted.size(), saved.size());
}

}  // namespace
}  // namespace velm::gui
