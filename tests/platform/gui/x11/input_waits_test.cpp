// Work that keeps the windows painted while no command of the user may start under it (a
// print laid out): keys that come meanwhile wait and act once it is done, one after the other,
// never inside it. Real key strokes: Space on "Drucken" starts the work, Space again while it
// runs.

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace velm::test {
namespace {

TEST(InputWaits, AKeyGivenWhileTheWorkRunsActsAfterIt)
{
    guiApplication();
    ASSERT_TRUE(parkPointer());
    auto form = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(form.get());
    auto* print = new QPushButton(QStringLiteral("&Drucken"), form.get());
    layout->addWidget(print);
    int depth = 0;
    int deepest = 0;
    int done = 0;
    bool running = false;
    QObject::connect(print, &QPushButton::clicked, form.get(), [&] {
        deepest = std::max(deepest, ++depth);
        running = true;
        QElapsedTimer laidOut;
        laidOut.start();
        while (laidOut.elapsed() < 1500)
            gui::processPendingEventsExceptInput();
        running = false;
        gui::deliverWaitingInput();
        --depth;
        ++done;
    });
    form->show();
    form->activateWindow();
    print->setFocus();

    KeyRoad road({{"the button has the keyboard", [&] { return holdsTheKeyboard(print); }, {"space"}},
                  {"the work runs", [&] { return running; }, {"space"}},
                  {"the first work is done", [&] { return done >= 1; }, {}},
                  {"the key given meanwhile acted after it", [&] { return done == 2; }, {}}});
    EXPECT_TRUE(road.run()) << road.failure();
    EXPECT_EQ(deepest, 1) << "a command started inside the work";
}

}  // namespace
}  // namespace velm::test
