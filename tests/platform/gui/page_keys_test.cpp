// The keys of a page control: Ctrl+Tab and its kin show another page and put the keyboard on
// its first input field as Tab would, its text selected so that typing replaces it.

#include "platform/gui/page_keys.h"

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace velm::test {
namespace {

TEST(PageKeys, TheFirstFieldOfThePageShownHasItsTextSelectedAsAfterTab)
{
    guiApplication();
    QDialog dialog;
    auto* pages = new QTabWidget(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(pages);
    QLineEdit* fields[3] = {};
    for (int page = 0; page < 3; ++page) {
        auto* surface = new QWidget;
        fields[page] = new QLineEdit(QStringLiteral("Text %1").arg(page + 1), surface);
        new QLineEdit(QStringLiteral("zweites Feld"), surface);
        pages->addTab(surface, QStringLiteral("Seite %1").arg(page + 1));
    }
    gui::usePageKeys(*pages);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    gui::processPendingEvents();
    fields[0]->setFocus(Qt::OtherFocusReason);
    fields[0]->deselect();
    gui::processPendingEvents();

    const struct {
        QKeyCombination key;
        int page;
    } steps[] = {{Qt::ControlModifier | Qt::Key_Tab, 1},
                 {Qt::ControlModifier | Qt::Key_PageDown, 2},
                 {Qt::ControlModifier | Qt::Key_PageUp, 1},
                 {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.page);
        QTest::keyClick(QApplication::focusWidget(), step.key.key(), step.key.keyboardModifiers());
        gui::processPendingEvents();
        EXPECT_EQ(pages->currentIndex(), step.page);
        ASSERT_TRUE(test::focusComesTo(fields[step.page]));
        EXPECT_EQ(fields[step.page]->selectedText(), fields[step.page]->text());
    }
    // Typing replaces the text, as after Tab.
    QTest::keyClicks(fields[0], QStringLiteral("Neu"));
    EXPECT_EQ(fields[0]->text(), QStringLiteral("Neu"));
}

}  // namespace
}  // namespace velm::test
