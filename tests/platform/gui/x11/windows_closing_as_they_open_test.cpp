// Windows that close themselves while they open, as a window does whose table cannot be read:
// it says so in a box and closes once the box is answered, before its own loop has begun.
// Keys typed right after the command that opens it, 0, 12 and 150 ms apart, never end or
// freeze the program: once the box is answered the window under it takes keys and clicks,
// and what was typed in it before stays. Real key strokes on an X server without a window
// manager.

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/message_box.h"
#include "platform/gui/sound.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace velm::test {
namespace {

constexpr const char* kUnreadableTable = "Die Tabelle kann nicht gelesen werden. Das Fenster wird geschlossen.";

// Says that its table cannot be read and closes as it opens, as the program's windows do: the
// box first, then the close posted for once the window's loop runs.
void refuseAndClose(QWidget& window, const std::function<void()>& close)
{
    QThread::msleep(40);  // the table is looked at
    gui::showMessageBox({&window, "Stop !", kUnreadableTable, gui::MsgIcon::Stop, gui::MsgButtons::Ok});
    gui::postCommand(&window, close);
}

// A main window with a child window (as the result window sits in Velm's main window) and two
// commands: "Liste" (Alt+L) opens a list whose "Öffnen" (Alt+O) opens a child window that
// closes as it opens; "Teilnehmer" (Alt+T) opens a dialog whose "Archiv" (Alt+A) opens a
// dialog that closes as it opens.
class ClosingWindowsOffice {
public:
    ClosingWindowsOffice()
    {
        main.resize(800, 600);
        area = new QMdiArea(&main);
        main.setCentralWidget(area);
        auto* child = new QWidget;
        auto* layout = new QVBoxLayout(child);
        field = new QLineEdit(QStringLiteral("Worms"), child);
        layout->addWidget(field);
        button(*layout, "&Liste", [this] { openList(); });
        button(*layout, "&Teilnehmer", [this] { openParticipant(); });
        clickMe = button(*layout, "&Zaehlen", [this] { ++clicks; });
        area->addSubWindow(child)->showMaximized();
    }

    QPushButton* button(QVBoxLayout& layout, const char* caption, std::function<void()> action)
    {
        auto* pushButton = new QPushButton(QString::fromUtf8(caption), layout.parentWidget());
        layout.addWidget(pushButton);
        QObject::connect(pushButton, &QPushButton::clicked, pushButton, std::move(action));
        return pushButton;
    }

    void show()
    {
        main.show();
        main.activateWindow();
        field->setFocus();
        field->end(false);
    }

    void openList()
    {
        QDialog list(&main);
        list.setWindowTitle(QStringLiteral("Prüfungen"));
        auto* layout = new QVBoxLayout(&list);
        layout->addWidget(new QLineEdit(&list));
        auto* open = new QPushButton(QStringLiteral("Ö&ffnen"), &list);
        layout->addWidget(open);
        QObject::connect(open, &QPushButton::clicked, &list, [this, &list] {
            // The list ends, and the window opens from the main window's loop.
            gui::postCommand(&main, [this] { openClosingChild(); });
            list.done(0);
        });
        listShown = true;
        list.exec();
    }

    void openClosingChild()
    {
        auto* child = new QWidget;
        child->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(child);
        layout->addWidget(new QLineEdit(child));
        QMdiSubWindow* sub = area->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        QPointer<QMdiSubWindow> guard = sub;
        refuseAndClose(*child, [guard] {
            if (guard)
                guard->close();
        });
        ++childrenOpened;
    }

    void openParticipant()
    {
        QDialog participant(&main);
        participant.setWindowTitle(QStringLiteral("Teilnehmer"));
        auto* layout = new QVBoxLayout(&participant);
        participantField = new QLineEdit(&participant);
        layout->addWidget(participantField);
        auto* archive = new QPushButton(QStringLiteral("&Archiv"), &participant);
        layout->addWidget(archive);
        QObject::connect(archive, &QPushButton::clicked, &participant, [this, &participant] {
            QDialog closing(&participant);
            closing.setWindowTitle(QStringLiteral("Archiv"));
            auto* inner = new QVBoxLayout(&closing);
            inner->addWidget(new QLineEdit(&closing));
            refuseAndClose(closing, [&closing] { closing.done(0); });
            closing.exec();
            ++archivesEnded;
        });
        auto* ok = new QPushButton(QStringLiteral("&Speichern"), &participant);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &participant, [this, &participant] {
            stored = participantField->text();
            participant.accept();
        });
        participant.exec();
        participantField = nullptr;
    }

    QMainWindow main;
    QMdiArea* area = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* clickMe = nullptr;
    QPointer<QLineEdit> participantField;
    bool listShown = false;
    int childrenOpened = 0;
    int archivesEnded = 0;
    int clicks = 0;
    QString stored;
};

// The active window, when it is a dialog titled `title` with the focus inside.
bool dialogTitledActive(const char* title)
{
    QWidget* window = QApplication::activeWindow();
    return window && window->windowTitle() == QString::fromUtf8(title) && QApplication::focusWidget() &&
           QApplication::focusWidget()->window() == window;
}

// The keys of the command and the ones after it, typed `delayMs` apart.
QStringList keysApart(const QStringList& keys, int delayMs)
{
    QStringList arguments;
    for (const QString& key : keys) {
        if (!arguments.isEmpty() && delayMs > 0)
            arguments += {QStringLiteral("sleep"), QString::number(delayMs / 1000.0, 'f', 3)};
        arguments += {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), key};
    }
    return arguments;
}

class WindowsClosingAsTheyOpen : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        guiApplication();
        ASSERT_TRUE(parkPointer());
        office = std::make_unique<ClosingWindowsOffice>();
        office->show();
    }
    void TearDown() override
    {
        if (typist.state() != QProcess::NotRunning)
            typist.waitForFinished(kRealKeyPatienceMs);
        office.reset();
        gui::setBeepHook(std::move(previousBeep));
    }

    // Types the keys `GetParam()` ms apart while the program goes on.
    bool typeApart(const QStringList& keys)
    {
        typist.start(QStringLiteral("xdotool"), keysApart(keys, GetParam()));
        return typist.waitForStarted(kRealKeyPatienceMs);
    }
    bool typed()
    {
        return QTest::qWaitFor([this] { return typist.state() == QProcess::NotRunning; }, kRealKeyPatienceMs);
    }

    std::unique_ptr<ClosingWindowsOffice> office;
    QProcess typist;
    int beeps = 0;
    gui::BeepHook previousBeep = gui::setBeepHook([this](unsigned) { ++beeps; });
};

// The box is answered, and the window under it takes a key typed now and a click.
std::vector<KeyRoad::Step> answeredAndUsable(ClosingWindowsOffice& office, QLineEdit* const& field, const char* where)
{
    return {
        {"the box waits to be read", [] { return activeBoxSaying(QStringLiteral("nicht gelesen")) != nullptr; },
         {"Return"}},
        {std::string(where) + " has the keyboard again", [&field] { return field && holdsTheKeyboard(field); },
         {"1", "2"}},
        {"the keys typed now reach the field", [&field] { return field && field->text().endsWith(QStringLiteral("12")); },
         {}, [&office] { return clickRealMouse(*office.clickMe); }},
    };
}

TEST_P(WindowsClosingAsTheyOpen, AChildWindowOpenedFromAListLeavesTheMainWindowUsable)
{
    QLineEdit* field = office->field;
    std::vector<KeyRoad::Step> steps{
        {"the main window has the keyboard", [field] { return holdsTheKeyboard(field); }, {"alt+l"}},
        {"the list has the keyboard", [] { return dialogTitledActive("Prüfungen"); }, {},
         [this] { return typeApart({"alt+f", "a", "b", "c"}); }},
    };
    for (KeyRoad::Step& step : answeredAndUsable(*office, field, "the main window"))
        steps.push_back(std::move(step));
    KeyRoad road(std::move(steps));
    const bool passed = road.run();
    EXPECT_TRUE(typed());
    ASSERT_TRUE(passed) << road.failure() << "; field \"" << office->field->text().toStdString() << "\"";
    EXPECT_EQ(office->childrenOpened, 1);
    EXPECT_EQ(office->field->text().toStdString(), "Worms12");
    EXPECT_TRUE(QTest::qWaitFor([this] { return office->clicks == 1; }, kRealKeyPatienceMs))
        << "the main window took no click";
}

TEST_P(WindowsClosingAsTheyOpen, ADialogOpenedFromADialogLeavesItUsable)
{
    QLineEdit* field = office->field;
    std::vector<KeyRoad::Step> steps{
        {"the main window has the keyboard", [field] { return holdsTheKeyboard(field); }, {"alt+t"}},
        {"the participant dialog has the keyboard", [] { return dialogTitledActive("Teilnehmer"); }, {},
         [this] {
             office->participantField->setText(QStringLiteral("Anna"));
             return typeApart({"alt+a", "x", "y"});
         }},
    };
    steps.push_back({"the box waits to be read",
                     [] { return activeBoxSaying(QStringLiteral("nicht gelesen")) != nullptr; },
                     {"Return"}});
    steps.push_back({"the participant dialog has the keyboard again",
                     [this] { return office->archivesEnded == 1 && dialogTitledActive("Teilnehmer"); },
                     {"1", "2"}});
    steps.push_back({"the keys typed now reach its field",
                     [this] { return office->participantField && office->participantField->text().endsWith(QStringLiteral("12")); },
                     {"alt+s"}});
    steps.push_back({"the dialog has saved", [this] { return !office->stored.isEmpty(); }, {}});
    KeyRoad road(std::move(steps));
    const bool passed = road.run();
    EXPECT_TRUE(typed());
    ASSERT_TRUE(passed) << road.failure();
    EXPECT_TRUE(office->stored.startsWith(QStringLiteral("Anna"))) << office->stored.toStdString();
    EXPECT_TRUE(office->stored.endsWith(QStringLiteral("12"))) << office->stored.toStdString();
}

INSTANTIATE_TEST_SUITE_P(KeysApart, WindowsClosingAsTheyOpen, ::testing::Values(0, 12, 150),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "msApart";
                         });

}  // namespace
}  // namespace velm::test
