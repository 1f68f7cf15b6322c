// Keys typed right after a command's key, before the program has answered it, go where the
// user meant them: into the window the command opens, never into a question or refusal the
// user has not seen yet (nor one on the screen for less than a moment), and after a wait into
// the field that has the focus. A window of the
// program's kind with a command of each sort, on an X server without a window manager; the
// command's key and the keys after it (0 to 120 ms later) are real key strokes that xdotool
// types on its own while the program works.

#include "platform/gui/gui_test_app.h"
#include "platform/gui/keys_typed_ahead.h"
#include "platform/gui/message_box.h"
#include "platform/gui/sound.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace velm::test {
namespace {

// What the command does after its key.
enum class CommandOutcome {
    SlowDialog,  // works a while without looking at the window, then opens a dialog
    Dialog,      // opens a dialog at once
    Question,    // works a while, then asks
    QuickQuestion,  // asks at once: keys typed a moment later find it on the screen
    Refusal,     // works a while, then refuses with a box
    Wait,        // waits for a lock with a wait window, then saves the field
};

struct TypedCommand {
    const char* name;
    QStringList commandKeys;  // as xdotool names them
    CommandOutcome outcome;
    bool fromButton = false;  // the focus on the command's button instead of the field
};

constexpr int kWorkMs = 250;

// A main window with a field, a menu and buttons for each sort of command.
class TypistsOffice {
public:
    TypistsOffice()
    {
        window.resize(600, 300);
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        field = new QLineEdit(QStringLiteral("Worms"), central);
        layout->addWidget(field);
        const auto button = [&](const char* caption, CommandOutcome outcome) {
            auto* pushButton = new QPushButton(QString::fromLatin1(caption), central);
            layout->addWidget(pushButton);
            QObject::connect(pushButton, &QPushButton::clicked, central, [this, outcome] { run(outcome); });
            return pushButton;
        };
        dialogButton = button("&Dialog", CommandOutcome::SlowDialog);
        button("&Frage", CommandOutcome::Question);
        button("&Nachfragen", CommandOutcome::QuickQuestion);
        button("&Ablehnen", CommandOutcome::Refusal);
        button("&Speichern", CommandOutcome::Wait);
        window.setCentralWidget(central);
        QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Liste"));
        menu->addAction(QStringLiteral("&Dialog zeigen"), central, [this] { run(CommandOutcome::SlowDialog); });
        auto* accelerator = new QAction(&window);
        accelerator->setShortcut(QKeySequence(Qt::Key_F5));
        QObject::connect(accelerator, &QAction::triggered, central, [this] { run(CommandOutcome::Dialog); });
        window.addAction(accelerator);
    }

    void show()
    {
        window.show();
        window.activateWindow();
        field->setFocus();
        field->end(false);
    }

    void run(CommandOutcome outcome)
    {
        switch (outcome) {
        case CommandOutcome::SlowDialog:
            QThread::msleep(kWorkMs);  // a window that takes its time to be made
            [[fallthrough]];
        case CommandOutcome::Dialog: {
            QDialog dialog(&window);
            dialog.setWindowTitle(QStringLiteral("Erfassung"));
            auto* layout = new QVBoxLayout(&dialog);
            auto* entry = new QLineEdit(&dialog);
            layout->addWidget(entry);
            dialogField = entry;
            dialog.exec();
            dialogText = entry->text();
            break;
        }
        case CommandOutcome::Question:
            QThread::msleep(kWorkMs);
            [[fallthrough]];
        case CommandOutcome::QuickQuestion:
            answer = gui::showMessageBox({&window, "Frage", "Die Eingaben sind noch nicht gespeichert. Jetzt speichern?",
                                          gui::MsgIcon::Question, gui::MsgButtons::YesNo});
            break;
        case CommandOutcome::Refusal:
            QThread::msleep(kWorkMs);
            answer = gui::showMessageBox({&window, "Stop !", "Der Ort ist gesperrt.", gui::MsgIcon::Stop,
                                          gui::MsgButtons::Ok});
            break;
        case CommandOutcome::Wait: {
            // As a save waits for another station's lock: a wait window, the events running.
            QDialog wait(&window);
            gui::markAsWaitWindow(wait);
            wait.setWindowTitle(QStringLiteral("Warte auf"));
            wait.setModal(true);
            wait.show();
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 2 * kWorkMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            wait.close();
            saved = field->text();
            break;
        }
        }
    }

    QMainWindow window;
    QLineEdit* field = nullptr;
    QPushButton* dialogButton = nullptr;
    QPointer<QLineEdit> dialogField;
    std::optional<QString> dialogText;
    std::optional<gui::MsgAnswer> answer;
    std::optional<QString> saved;
};

const TypedCommand kTypedCommands[] = {
    {"ButtonLetterOpensASlowDialog", {"alt+d"}, CommandOutcome::SlowDialog},
    {"MenuEntryOpensASlowDialog", {"alt+l", "d"}, CommandOutcome::SlowDialog},
    {"EnterOnAButtonOpensASlowDialog", {"Return"}, CommandOutcome::SlowDialog, true},
    {"AcceleratorOpensADialog", {"F5"}, CommandOutcome::Dialog},
    {"ButtonLetterAsksAQuestion", {"alt+f"}, CommandOutcome::Question},
    {"ButtonLetterAsksAtOnce", {"alt+n"}, CommandOutcome::QuickQuestion},
    {"ButtonLetterRefuses", {"alt+a"}, CommandOutcome::Refusal},
    {"ButtonLetterWaitsForALock", {"alt+s"}, CommandOutcome::Wait},
};

constexpr int kDelaysMs[] = {0, 10, 30, 60, 120};

struct TypedCase {
    TypedCommand command;
    int delayMs;
};

void PrintTo(const TypedCase& parameter, std::ostream* out)
{
    *out << parameter.command.name << " after " << parameter.delayMs << " ms";
}

std::vector<TypedCase> parameters()
{
    std::vector<TypedCase> all;
    for (const TypedCommand& command : kTypedCommands)
        for (int delay : kDelaysMs)
            all.push_back({command, delay});
    return all;
}

class KeysTypedAheadTest : public ::testing::TestWithParam<TypedCase> {
protected:
    void SetUp() override
    {
        guiApplication();
        ASSERT_TRUE(parkPointer());
        office = std::make_unique<TypistsOffice>();
        office->show();
        if (GetParam().command.fromButton)
            office->dialogButton->setFocus();
    }

    bool startsWithKeyboard() const
    {
        QWidget* start = GetParam().command.fromButton ? static_cast<QWidget*>(office->dialogButton) : office->field;
        return holdsTheKeyboard(start);
    }

    std::unique_ptr<TypistsOffice> office;
    TypingAhead typist;
    int beeps = 0;
    gui::BeepHook previousBeep = gui::setBeepHook([this](unsigned) { ++beeps; });
    ~KeysTypedAheadTest() override { gui::setBeepHook(std::move(previousBeep)); }
};

// The keys typed after the command's key, whatever the command does.
QString typedAfter(CommandOutcome outcome)
{
    switch (outcome) {
    case CommandOutcome::SlowDialog:
    case CommandOutcome::Dialog: return QStringLiteral("Anna");
    case CommandOutcome::Question:
    case CommandOutcome::QuickQuestion: return QStringLiteral("n");  // would answer "Nein"
    case CommandOutcome::Refusal: return QStringLiteral("\n");   // would close the box
    case CommandOutcome::Wait: return QStringLiteral("12");
    }
    return {};
}

TEST_P(KeysTypedAheadTest, TheKeysGoWhereTheUserMeantThem)
{
    const TypedCase& parameter = GetParam();
    const CommandOutcome outcome = parameter.command.outcome;
    const QString typed = typedAfter(outcome);
    std::vector<KeyRoad::Step> steps{{"the window has the keyboard", [this] { return startsWithKeyboard(); }, {},
                                      [&] { return typist.start(parameter.command.commandKeys, parameter.delayMs, typed); }}};
    switch (outcome) {
    case CommandOutcome::SlowDialog:
    case CommandOutcome::Dialog:
        steps.push_back({"the dialog's field holds every key typed",
                         [this, typed] { return office->dialogField && office->dialogField->text() == typed; },
                         {"Escape"}});
        steps.push_back({"the dialog has closed", [this] { return office->dialogText.has_value(); }, {}});
        break;
    case CommandOutcome::Question:
    case CommandOutcome::QuickQuestion:
        steps.push_back({"the question waits for its answer", [] { return activeBoxSaying(QStringLiteral("Jetzt speichern")) != nullptr; },
                         {"j"}});
        steps.push_back({"the question is answered", [this] { return office->answer.has_value(); }, {}});
        break;
    case CommandOutcome::Refusal:
        steps.push_back({"the refusal waits to be read", [] { return activeBoxSaying(QStringLiteral("gesperrt")) != nullptr; },
                         {"Return"}});
        steps.push_back({"the refusal is closed", [this] { return office->answer.has_value(); }, {}});
        break;
    case CommandOutcome::Wait:
        steps.push_back({"the keys come after the save",
                         [this] { return office->saved && office->field->text() == QStringLiteral("Worms12"); }, {}});
        break;
    }
    KeyRoad road(std::move(steps));
    const bool passed = road.run();
    EXPECT_TRUE(typist.finished());
    ASSERT_TRUE(passed) << road.failure() << "; field \"" << office->field->text().toStdString() << "\"";
    switch (outcome) {
    case CommandOutcome::SlowDialog:
    case CommandOutcome::Dialog:
        EXPECT_EQ(office->field->text().toStdString(), "Worms");
        EXPECT_EQ(beeps, 0);
        break;
    case CommandOutcome::Question:
    case CommandOutcome::QuickQuestion:
        EXPECT_EQ(office->answer, gui::MsgAnswer::Yes);
        EXPECT_GE(beeps, 1) << "the key typed before the question was dropped without a beep";
        EXPECT_EQ(office->field->text().toStdString(), "Worms");
        break;
    case CommandOutcome::Refusal:
        EXPECT_GE(beeps, 1);
        EXPECT_EQ(office->field->text().toStdString(), "Worms");
        break;
    case CommandOutcome::Wait:
        EXPECT_EQ(office->saved->toStdString(), "Worms");
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, KeysTypedAheadTest, ::testing::ValuesIn(parameters()),
                         [](const ::testing::TestParamInfo<TypedCase>& info) {
                             return std::string(info.param.command.name) + "After" +
                                    std::to_string(info.param.delayMs) + "ms";
                         });

}  // namespace
}  // namespace velm::test
