// Message boxes and dialogs one after the other on an X server without a window manager:
// after the last one the keyboard is back in the field of the window they came from, and a
// real key typed then arrives there. Without a window manager nobody but the program gives a
// window the keyboard; a box that closes leaves the server's focus nowhere unless the program
// hands it back.

#include "platform/gui/gui_test_app.h"
#include "platform/gui/message_box.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace velm::test {
namespace {

enum class Kind { Box, Dialog };

// What a command shows, one after the other without a turn of the event loop between them.
struct Sequence {
    const char* name;
    std::vector<Kind> shown;
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

// A main window with a child window and a field in it, as the result window sits in Velm's
// main window; F5 runs the command.
class Office {
public:
    Office()
    {
        main_.resize(800, 600);
        auto* area = new QMdiArea(&main_);
        main_.setCentralWidget(area);
        auto* child = new QWidget;
        auto* layout = new QVBoxLayout(child);
        field = new QLineEdit(child);
        layout->addWidget(field);
        area->addSubWindow(child)->showMaximized();
        command = new QAction(&main_);
        command->setShortcut(QKeySequence(Qt::Key_F5));
        main_.addAction(command);
    }
    void show()
    {
        main_.show();
        main_.activateWindow();
        field->setFocus();
    }
    QMainWindow main_;
    QLineEdit* field = nullptr;
    QAction* command = nullptr;
};

// A dialog of the program's kind: a field and an OK button that is its default.
void runDialog(int number)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Dialog %1").arg(number));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLineEdit(&dialog));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok);
    dialog.exec();
}

class KeyboardAfterBoxes : public ::testing::TestWithParam<Sequence> {
protected:
    void SetUp() override
    {
        guiApplication();
        ASSERT_TRUE(parkPointer());
    }
};

TEST_P(KeyboardAfterBoxes, TheKeyboardIsBackInTheFieldAndTakesTheNextKey)
{
    Office office;
    const Sequence& sequence = GetParam();
    QObject::connect(office.command, &QAction::triggered, [&sequence] {
        int number = 0;
        for (Kind kind : sequence.shown) {
            ++number;
            if (kind == Kind::Box)
                gui::showMessageBox({nullptr, "Frage", "Frage " + std::to_string(number),
                                     gui::MsgIcon::Question, gui::MsgButtons::YesNo, 1});
            else
                runDialog(number);
        }
    });
    office.show();

    std::vector<KeyRoad::Step> steps{
        {"the field has the keyboard", [&] { return holdsTheKeyboard(office.field); }, {"F5"}}};
    int number = 0;
    for (Kind kind : sequence.shown) {
        ++number;
        const QString title = QStringLiteral("%1").arg(number);
        if (kind == Kind::Box)
            steps.push_back({"box " + std::to_string(number) + " has the keyboard",
                             [title] { return activeBoxSaying(QStringLiteral("Frage ") + title) != nullptr; },
                             {number % 2 ? "j" : "n"}});
        else
            steps.push_back({"dialog " + std::to_string(number) + " has the keyboard",
                             [title] {
                                 const QWidget* active = QApplication::activeWindow();
                                 return active &&
                                        active->windowTitle() == QStringLiteral("Dialog ") + title &&
                                        QApplication::focusWidget();
                             },
                             {"Return"}});
    }
    steps.push_back(
        {"the field has the keyboard again", [&] { return holdsTheKeyboard(office.field); }, {"x"}});
    KeyRoad road(std::move(steps));
    EXPECT_TRUE(road.run()) << road.failure();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return office.field->text() == QStringLiteral("x"); }, kRealKeyPatienceMs))
        << keyboardState();
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyboardAfterBoxes,
                         ::testing::Values(Sequence{"OneBox", {Kind::Box}},
                                           Sequence{"TwoBoxes", {Kind::Box, Kind::Box}},
                                           Sequence{"ThreeBoxes", {Kind::Box, Kind::Box, Kind::Box}},
                                           Sequence{"DialogThenBox", {Kind::Dialog, Kind::Box}},
                                           Sequence{"BoxDialogBox", {Kind::Box, Kind::Dialog, Kind::Box}}),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velm::test
