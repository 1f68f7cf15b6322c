// A question is read from the moment it has the keyboard on the screen, not from its show: a
// window manager may focus it a while after it was shown, and a stream of keys typed on
// meanwhile (one key every 120 ms, meant for the fields behind it) answers nothing; a key after
// a pause does. The window manager's delay is played here by giving the X server's keyboard
// focus back to the form as the question shows, and to the question 0.35 s later.

#include "platform/gui/gui_test_app.h"
#include "platform/gui/keys_typed_ahead.h"
#include "platform/gui/message_box.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace velm::test {
namespace {

// How long the window manager takes to focus the question.
constexpr int kFocusDelayMs = 350;

QMessageBox* shownBox()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

bool focusWindow(const QWidget& window)
{
    return runXdotool({QStringLiteral("windowfocus"), QString::number(window.winId())});
}

TEST(BoxReadOnceFocused, AStreamOfKeysAnswersNoQuestionFocusedLate)
{
    guiApplication();
    ASSERT_TRUE(parkPointer());
    QDialog form;
    form.move(0, 0);
    auto* field = new QLineEdit(&form);
    (new QVBoxLayout(&form))->addWidget(field);
    std::optional<gui::MsgAnswer> answer;
    auto* ask = new QAction(&form);
    ask->setShortcut(QKeySequence(Qt::Key_F5));
    form.addAction(ask);
    QObject::connect(ask, &QAction::triggered, &form, [&] {
        answer = gui::showMessageBox({.owner = &form,
                                      .caption = "Frage",
                                      .text = "Ist das Kind heute geboren?",
                                      .icon = gui::MsgIcon::Question,
                                      .buttons = gui::MsgButtons::YesNo});
    });
    form.show();
    form.activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([field] { return holdsTheKeyboard(field); }, kRealKeyPatienceMs));

    // As the question shows, the window manager keeps the keyboard on the form for a while.
    bool delayed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QMessageBox* box = shownBox();
        if (!box || delayed)
            return;
        delayed = true;
        focusWindow(form);
        QTimer::singleShot(kFocusDelayMs, box, [box] { focusWindow(*box); });
    });
    watch.start(5);

    // F5, then "j" every 120 ms, as a typist goes on typing; after a pause the question takes
    // the answer. The steps run inside the question's own loop.
    QStringList keys{QStringLiteral("key"), QStringLiteral("F5")};
    for (int typed = 0; typed < 12; ++typed)
        keys += {QStringLiteral("sleep"), QStringLiteral("0.12"), QStringLiteral("key"), QStringLiteral("j")};
    QProcess typist;
    bool answeredByTheStream = false;
    KeyRoad road({{"the form has the keyboard", [field] { return holdsTheKeyboard(field); }, {},
                   [&] {
                       typist.start(QStringLiteral("xdotool"), keys);
                       return typist.waitForStarted(kRealKeyPatienceMs);
                   }},
                  {"the typing has ended with the question on the screen",
                   [&] {
                       if (typist.state() != QProcess::NotRunning)
                           return false;
                       answeredByTheStream = answer.has_value();
                       return answeredByTheStream || QApplication::activeWindow() == shownBox();
                   },
                   {QStringLiteral("n")}},
                  {"the question is answered", [&] { return answer.has_value(); }, {}}});
    EXPECT_TRUE(road.run()) << road.failure();
    EXPECT_TRUE(delayed) << "the question never showed";
    EXPECT_FALSE(answeredByTheStream) << "the stream of keys answered the question";
    EXPECT_EQ(answer, gui::MsgAnswer::No);
}

}  // namespace
}  // namespace velm::test
