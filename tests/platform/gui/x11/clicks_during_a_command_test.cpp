// A click while a command is at work runs no second command inside it: a save that waits for
// another station's lock lets the windows' events run at its end (the wait's window goes, the
// keyboard is claimed back), and a click queued meanwhile on "Speichern", on "Abbruch" or in
// another window would run there, before the first save has written anything. Such a click is
// dropped with a beep; a click once the command is done acts as ever. Real clicks on an X
// server without a window manager.

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/keys_typed_ahead.h"
#include "platform/gui/sound.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

namespace velm::test {
namespace {

// How long the save waits for the lock: long enough for a click to come meanwhile.
constexpr int kWaitMs = 1500;

class ClickedDuringASave : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        ASSERT_TRUE(parkPointer());
        previousBeep_ = gui::setBeepHook([this](unsigned) { ++beeps; });
        form = std::make_unique<QDialog>();
        form->move(0, 0);
        auto* layout = new QVBoxLayout(form.get());
        save = new QPushButton(QStringLiteral("&Speichern"), form.get());
        cancel = new QPushButton(QStringLiteral("A&bbruch"), form.get());
        layout->addWidget(save);
        layout->addWidget(cancel);
        QObject::connect(save, &QPushButton::clicked, form.get(), [this] { runSave(); });
        QObject::connect(cancel, &QPushButton::clicked, form.get(), [this] { ++cancelled; });
        other = std::make_unique<QDialog>();
        other->move(400, 0);
        otherButton = new QPushButton(QStringLiteral("&Neu"), other.get());
        (new QVBoxLayout(other.get()))->addWidget(otherButton);
        QObject::connect(otherButton, &QPushButton::clicked, other.get(), [this] { ++otherRuns; });
        other->show();
        form->show();
        form->activateWindow();
        save->setFocus();
    }
    void TearDown() override { gui::setBeepHook(std::move(previousBeep_)); }

    // The save: a wait for the lock, shown in a window that does not take the keyboard and
    // keeps the windows painted, during which the user clicks `clickedMeanwhile`; at its end
    // the wait's window goes and every pending event runs a moment, as the keyboard claimed
    // back lets them.
    void runSave()
    {
        deepest = std::max(deepest, ++depth);
        QWidget wait;
        wait.setAttribute(Qt::WA_ShowWithoutActivating);
        gui::markAsWaitWindow(wait);
        wait.setGeometry(0, 300, 200, 50);
        wait.show();
        QProcess clicker;
        if (QPushButton* clicked = std::exchange(clickedMeanwhile, nullptr)) {
            const QPoint at = clicked->mapToGlobal(clicked->rect().center());
            clicker.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                      QString::number(at.y()), QStringLiteral("click"),
                                                      QStringLiteral("1")});
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kWaitMs ||
               (clicker.state() != QProcess::NotRunning && waited.elapsed() < kRealKeyPatienceMs))
            gui::processPendingEventsExceptInput();
        wait.hide();
        QElapsedTimer ending;
        ending.start();
        while (ending.elapsed() < 300)
            gui::processPendingEvents();
        otherRunsInsideTheSave = std::max(otherRunsInsideTheSave, otherRuns + cancelled);
        --depth;
        ++saves;
    }

    std::unique_ptr<QDialog> form;
    std::unique_ptr<QDialog> other;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* otherButton = nullptr;
    int depth = 0;
    int deepest = 0;
    int saves = 0;
    int cancelled = 0;
    int otherRuns = 0;
    int otherRunsInsideTheSave = 0;
    int beeps = 0;
    QPushButton* clickedMeanwhile = nullptr;

private:
    gui::BeepHook previousBeep_;
};

TEST_F(ClickedDuringASave, AClickDuringTheWaitRunsNothingInsideIt)
{
    struct Case {
        const char* name;
        QPushButton* clicked;
    };
    for (const Case& clickCase :
         {Case{"Speichern again", save}, Case{"Abbruch", cancel}, Case{"a button of another window", otherButton}}) {
        SCOPED_TRACE(clickCase.name);
        saves = deepest = cancelled = otherRuns = otherRunsInsideTheSave = beeps = 0;
        clickedMeanwhile = clickCase.clicked;
        KeyRoad road({{"the form has the keyboard", [this] { return holdsTheKeyboard(save); }, {}, [this] {
                           return clickRealMouse(*save);
                       }},
                      {"the save is done", [this] { return saves >= 1 && depth == 0; }, {}}});
        ASSERT_TRUE(road.run()) << road.failure();
        gui::processPendingEvents();
        EXPECT_EQ(deepest, 1) << "a second save ran inside the first";
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(otherRunsInsideTheSave, 0) << "a command ran inside the save";
        EXPECT_EQ(cancelled + otherRuns, 0) << "the click given during the save acted after it";
        EXPECT_GE(beeps, 1) << "the click was dropped without a beep";
        // Once the save is done, a click acts as ever.
        ASSERT_TRUE(parkPointer());
        ASSERT_TRUE(clickRealMouse(*cancel));
        EXPECT_TRUE(QTest::qWaitFor([this] { return cancelled == 1; }, kRealKeyPatienceMs));
        form->activateWindow();
        save->setFocus();
    }
}

}  // namespace
}  // namespace velm::test
