// A button's letter presses it at once, and keys typed while its action runs never reach
// the fields the action reads: a form with an edit and "&Speichern", whose action first lets
// the window events run (as a save does while it waits for another station's lock) and then
// reads the edit. Real key strokes: Alt+S and a digit right after it.

#include "platform/gui/gui_test_app.h"
#include "platform/gui/message_box.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace velm::test {
namespace {

class KeysAfterMnemonic : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        ASSERT_TRUE(parkPointer());
        form = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(form.get());
        place = new QLineEdit(QStringLiteral("Worms"), form.get());
        layout->addWidget(place);
        auto* save = new QPushButton(QStringLiteral("&Speichern"), form.get());
        layout->addWidget(save);
        QObject::connect(save, &QPushButton::clicked, form.get(), [this] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < waitMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (refuse)
                (void)gui::showMessageBox(
                    {form.get(), "Stop !", "Der Ort ist gesperrt.", gui::MsgIcon::Stop, gui::MsgButtons::Ok});
            saved.push_back(place->text());
        });
        form->show();
        form->activateWindow();
        place->setFocus();
        place->end(false);
    }

    std::unique_ptr<QDialog> form;
    QLineEdit* place = nullptr;
    int waitMs = 400;
    bool refuse = false;
    QStringList saved;
};

// The action reads the field as it stood at Alt+S; the digit typed meanwhile goes into the
// field afterwards, where the focus still is.
TEST_F(KeysAfterMnemonic, KeysTypedWhileTheActionRunsComeAfterIt)
{
    KeyRoad road({{"the field has the keyboard", [this] { return holdsTheKeyboard(place); }, {"alt+s", "5"}},
                  {"the action has read the field", [this] { return saved.size() == 1; }, {}},
                  {"the digit came after it", [this] { return place->text() == QStringLiteral("Worms5"); }, {}}});
    EXPECT_TRUE(road.run()) << road.failure() << ": " << place->text().toStdString();
    EXPECT_EQ(saved.join(u'|').toStdString(), "Worms");
}

// An action that refuses with a box: the digit typed before the box came goes nowhere.
TEST_F(KeysAfterMnemonic, KeysTypedBeforeARefusalAreDropped)
{
    refuse = true;
    KeyRoad road({{"the field has the keyboard", [this] { return holdsTheKeyboard(place); }, {"alt+s", "5"}},
                  {"the refusal is shown", [] { return activeBoxSaying(QStringLiteral("gesperrt")) != nullptr; },
                   {"Return"}},
                  {"the action has read the field", [this] { return saved.size() == 1; }, {}}});
    EXPECT_TRUE(road.run()) << road.failure();
    EXPECT_EQ(saved.join(u'|').toStdString(), "Worms");
    EXPECT_EQ(place->text().toStdString(), "Worms");
}

}  // namespace
}  // namespace velm::test
