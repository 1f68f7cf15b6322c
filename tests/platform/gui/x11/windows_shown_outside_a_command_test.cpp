// A dialog or box shown outside a command (from a call posted for later, as the question after
// a choice in a list or the box saying a record has gone) gets the keyboard handed over as one
// a command shows: keys typed before the dialog has the keyboard go into it, keys typed before
// a box has it are dropped, and none of them is lost in the window it blocks. Real key
// strokes on an X server without a window manager.

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/sound.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QThread>
#include <QVBoxLayout>

namespace velm::test {
namespace {

// The posted call works this long before it shows its window; the keys come while it works.
constexpr int kPostedWorkMs = 250;
constexpr int kKeysAfterMs = 100;

enum class PostedWindow { Dialog, Box };

// A main window whose F6 posts a call that works a while, then shows a dialog or a box.
class PostingOffice {
public:
    explicit PostingOffice(PostedWindow shows)
    {
        window.resize(400, 200);
        field = new QLineEdit(QStringLiteral("Worms"), &window);
        window.setCentralWidget(field);
        auto* post = new QAction(&window);
        post->setShortcut(QKeySequence(Qt::Key_F6));
        QObject::connect(post, &QAction::triggered, &window, [this, shows] {
            gui::postCommand(&window, [this, shows] {
                QThread::msleep(kPostedWorkMs);
                if (shows == PostedWindow::Dialog)
                    showDialog();
                else
                    showBox();
            });
        });
        window.addAction(post);
        window.show();
        window.activateWindow();
        field->setFocus();
        field->end(false);
    }

    void showDialog()
    {
        QDialog dialog(&window);
        dialog.setWindowTitle(QStringLiteral("Teilnehmer"));
        auto* entry = new QLineEdit(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(entry);
        dialogField = entry;
        dialog.exec();
        typedIntoDialog = entry->text();
    }

    void showBox()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("Speichern?"),
                        QMessageBox::Yes | QMessageBox::No, &window);
        shownBox = &box;
        boxAnswer = box.exec();
    }

    QMainWindow window;
    QLineEdit* field = nullptr;
    QPointer<QLineEdit> dialogField;
    QString typedIntoDialog;
    QPointer<QMessageBox> shownBox;
    int boxAnswer = -1;
};

TEST(WindowsShownOutsideACommand, APostedDialogTakesTheKeysTypedBeforeItHadTheKeyboard)
{
    guiApplication();
    ASSERT_TRUE(parkPointer());
    PostingOffice office(PostedWindow::Dialog);
    TypingAhead typist;
    KeyRoad road({
        {"the field has the keyboard", [&] { return holdsTheKeyboard(office.field); }, {},
         [&typist] { return typist.start({QStringLiteral("F6")}, kKeysAfterMs, QStringLiteral("ab")); }},
        {"the dialog's field has the keys typed before it showed",
         [&] { return office.dialogField && office.dialogField->text() == QStringLiteral("ab"); }, {},
         [&] {
             office.dialogField->window()->close();
             return true;
         }},
    });
    const bool passed = road.run();
    EXPECT_TRUE(typist.finished());
    ASSERT_TRUE(passed) << road.failure() << "; dialog \""
                        << (office.dialogField ? office.dialogField->text().toStdString() : std::string()) << "\", field \""
                        << office.field->text().toStdString() << "\"";
    EXPECT_EQ(office.field->text().toStdString(), "Worms");
}

TEST(WindowsShownOutsideACommand, APostedBoxDropsTheStreamAndTakesAKeyAfterAPause)
{
    guiApplication();
    ASSERT_TRUE(parkPointer());
    PostingOffice office(PostedWindow::Box);
    int beeps = 0;
    gui::BeepHook previousBeep = gui::setBeepHook([&beeps](unsigned) { ++beeps; });
    TypingAhead typist;
    KeyRoad road({
        {"the field has the keyboard", [&] { return holdsTheKeyboard(office.field); }, {},
         [&typist] { return typist.start({QStringLiteral("F6")}, kKeysAfterMs, QStringLiteral("j7")); }},
        {"the box has the keyboard", [&] { return office.shownBox && office.shownBox->isActiveWindow(); }, {},
         [&typist] {
             // A pause after the stream: the next key is read as an answer.
             QTest::qWait(2 * gui::kBoxReadingMs);
             return typist.finished() && typist.start({QStringLiteral("n")}, 0, QString());
         }},
        {"the box is answered", [&] { return office.boxAnswer != -1; }, {}},
    });
    const bool passed = road.run();
    gui::setBeepHook(std::move(previousBeep));
    EXPECT_TRUE(typist.finished());
    ASSERT_TRUE(passed) << road.failure();
    EXPECT_GE(beeps, 1) << "the keys typed before the box were dropped without a beep";
    EXPECT_EQ(office.boxAnswer, QMessageBox::No) << "a key of the stream answered the box";
    EXPECT_EQ(office.field->text().toStdString(), "Worms") << "a key typed before the box reached the field";
}

}  // namespace
}  // namespace velm::test
