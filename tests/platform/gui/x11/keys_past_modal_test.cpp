// A command's modal dialog that never takes the keyboard (the window system refuses it): once
// the program stops waiting for it, the keys typed meanwhile never land in the window the
// dialog blocks, the window that held the keyboard for the dialog gives it up, and the window
// under the dialog takes keys again once the dialog has closed. Real key strokes on an X
// server without a window manager.

#include "platform/gui/gui_test_app.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>

namespace velm::test {
namespace {

// Longer than the program waits for a shown window to take the keyboard.
constexpr int kRefusedForMs = 3600;

// True when the keyboard is with a window of the program's widgets, or with none: not with a
// window that only held it for a dialog.
bool noBridgeHoldsTheKeyboard()
{
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus)
        return true;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == focus)
            return true;
    return false;
}

TEST(KeysPastAModalDialog, TheWindowItBlocksGetsNoHeldKeyAndTheKeyboardComesBack)
{
    guiApplication();
    ASSERT_TRUE(parkPointer());
    QMainWindow main;
    main.resize(400, 200);
    auto* field = new QLineEdit(QStringLiteral("Worms"), &main);
    main.setCentralWidget(field);
    QPointer<QDialog> shown;
    QElapsedTimer shownFor;
    auto* open = new QAction(&main);
    open->setShortcut(QKeySequence(Qt::Key_F6));
    QObject::connect(open, &QAction::triggered, &main, [&] {
        QDialog dialog(&main);
        dialog.setWindowTitle(QStringLiteral("Archiv"));
        dialog.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        (new QVBoxLayout(&dialog))->addWidget(new QLineEdit(&dialog));
        shown = &dialog;
        shownFor.start();
        dialog.exec();
    });
    main.addAction(open);
    main.show();
    main.activateWindow();
    field->setFocus();
    field->end(false);

    TypingAhead typist;
    KeyRoad road({
        {"the field has the keyboard", [field] { return holdsTheKeyboard(field); }, {},
         [&typist] { return typist.start({QStringLiteral("F6")}, 30, QStringLiteral("ab")); }},
        {"the program has stopped waiting for the dialog to take the keyboard",
         [&] { return shown && shown->isVisible() && shownFor.elapsed() > kRefusedForMs; }, {}},
        {"no window holds the keyboard for the dialog any more", [] { return noBridgeHoldsTheKeyboard(); }, {},
         [&shown] {
             shown->reject();
             return true;
         }},
        {"the field has the keyboard again", [field] { return holdsTheKeyboard(field); }, {"1"}},
        {"the key typed now reaches it", [field] { return field->text().endsWith(QStringLiteral("1")); }, {}},
    });
    const bool passed = road.run();
    EXPECT_TRUE(typist.finished());
    ASSERT_TRUE(passed) << road.failure() << "; field \"" << field->text().toStdString() << "\"";
    EXPECT_EQ(field->text().toStdString(), "Worms1") << "a key held for the dialog was typed into the window it blocked";
}

}  // namespace
}  // namespace velm::test
