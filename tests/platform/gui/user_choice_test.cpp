// A drop-down list reports the user's choice: a click or an arrow key at once, letters
// typed into the closed list once their search has ended, with the entry they found.

#include "platform/gui/user_choice.h"

#include "platform/gui/gui_test_app.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velm::test {
namespace {

TEST(UserChoice, TypedLettersReportTheEntryTheyFoundOnceTheTypingEnds)
{
    guiApplication();
    QComboBox box;
    box.addItems({QStringLiteral("Anna"), QStringLiteral("Bernd"), QStringLiteral("Berta")});
    box.setCurrentIndex(-1);
    std::vector<std::string> reported;
    gui::onUserChoice(&box, [&] { reported.push_back(box.currentText().toStdString()); });
    box.show();
    box.activateWindow();
    box.setFocus();
    auto pause = [] { QTest::qWait(QApplication::keyboardInputInterval() + 100); };

    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(reported, (std::vector<std::string>{"Anna"}));  // an arrow key chooses at once

    reported.clear();
    QTest::keyClicks(&box, QStringLiteral("Bert"));  // passes "Bernd"
    EXPECT_EQ(box.currentText(), QStringLiteral("Berta"));
    EXPECT_TRUE(reported.empty());
    pause();
    EXPECT_EQ(reported, (std::vector<std::string>{"Berta"}));

    reported.clear();
    QTest::keyClicks(&box, QStringLiteral("A"));
    gui::settleUserChoice(&box);  // an action that follows at once
    EXPECT_EQ(reported, (std::vector<std::string>{"Anna"}));
    pause();
    EXPECT_EQ(reported.size(), 1u);

    reported.clear();
    QTest::keyClicks(&box, QStringLiteral("Bern"));
    box.hide();  // the dialog was left
    pause();
    EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace velm::test
