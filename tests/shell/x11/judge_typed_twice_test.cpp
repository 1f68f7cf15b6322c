// A judge chosen by typing the first letters of his name into a judge box of the exam dialog,
// who already stands in another box: the dialog refuses him as the choice is made, whichever
// way the typing ends (a pause, Tab, Enter, a click elsewhere, Alt+S at once), and the box is
// emptied; "Speichern" pressed right behind the letters stores nothing then. Real keys and
// clicks on the test's own X server, the letters 0, 100 and 150 ms apart.

#include "exams/exam_master_dialog.h"
#include "exams/exam_test_support.h"
#include "platform/gui/keys_typed_ahead.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text.h"
#include "support/real_keys.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QTest>

namespace velm::test {
namespace {

QMessageBox* shownBoxSaying(const QString& text)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->text().contains(text))
            return box;
    return nullptr;
}

struct Ending {
    const char* name;
    QStringList keys;  // pressed after the letters; none: a click on the date field, or a pause
    bool click = false;
};

class JudgeTypedTwice : public ExamTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        ASSERT_TRUE(parkPointer());
        installBadgeTypes();
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "RICHTER.DBF", data::RICHTERDB::LAYOUT()));
        add<data::RICHTERDB>({{"PNR", "1000001"}, {"NAME", "Anna Abel"}, {"NNAME", "Abel"}});
        add<data::RICHTERDB>({{"PNR", "1000002"}, {"NAME", "Bernd Brand"}, {"NNAME", "Brand"}});
        host->judges = {{"Anna Abel", "1000001"}, {"Bernd Brand", "1000002"}};
        host->lk = {"Anna Abel", "1000001"};
    }

    // Types `letters` into the box one by one at the case's pace, then ends the typing.
    bool typeInto(const QString& letters, const Ending& ending, QWidget* elsewhere)
    {
        // "type" takes every argument after it as text: the ending's keys go in a call of their own.
        if (!runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(GetParam()), letters}))
            return false;
        if (!ending.keys.isEmpty() &&
            !runXdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + ending.keys))
            return false;
        if (ending.click)
            return clickRealMouse(*elsewhere);
        return true;
    }
};

TEST_P(JudgeTypedTwice, IsRefusedWhenTheChoiceIsMadeHoweverTheTypingEnds)
{
    const Ending endings[] = {
        {"a pause", {}},
        {"Tab", {QStringLiteral("Tab")}},
        {"Enter", {QStringLiteral("Return")}},
        {"a click elsewhere", {}, true},
        {"Alt+S at once", {QStringLiteral("alt+s")}},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        gui::ScopedMessageBoxHook realBoxes({});
        exams::PRSTAMMDAT dialog(nullptr, *host);
        ASSERT_TRUE(dialog.SETDATA(badgeTypeRecord("0000000101"), true));
        QComboBox* first = dialog.judgeBox(1);
        QComboBox* lk = dialog.judgeBox(2);
        first->setCurrentIndex(first->findText(QStringLiteral("Bernd Brand")));
        lk->setCurrentIndex(-1);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(test::becomesActive(&dialog));
        lk->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([lk] { return holdsTheKeyboard(lk); }, kRealKeyPatienceMs)) << keyboardState();

        // The refusal is a real box on the screen, read and answered by Enter after a pause.
        // It may run its own loop inside the wait below: it is looked for and answered from a
        // timer, which runs in that loop too.
        const QString refusal = QStringLiteral("Dieser Richter ist bereits als Richter1 eingetragen");
        bool refused = false;
        bool answeredByKey = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QMessageBox* box = shownBoxSaying(refusal);
            if (!box || refused)
                return;
            refused = true;
            QTimer::singleShot(2 * gui::kBoxReadingMs, box, [&answeredByKey] {
                answeredByKey = pressRealKeys({QStringLiteral("Return")});
            });
            // A box that never takes the key is closed all the same, and the case fails.
            QTimer::singleShot(kRealKeyPatienceMs, box, [box] { box->done(QMessageBox::Ok); });
        });
        look.start(20);
        ASSERT_TRUE(typeInto(QStringLiteral("Bern"), ending, dialog.datePicker()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return refused && !shownBoxSaying(refusal); },
                                    QApplication::keyboardInputInterval() + 1500))
            << "no refusal, or none answered; the LK box shows \"" << lk->currentText().toStdString() << "\", "
            << keyboardState();
        EXPECT_TRUE(answeredByKey);
        look.stop();
        EXPECT_EQ(lk->currentIndex(), -1) << lk->currentText().toStdString();
        EXPECT_EQ(first->currentText(), QStringLiteral("Bernd Brand"));
        // Nothing is stored: Alt+S right behind the letters stops at the refusal, the dialog
        // open and the keyboard in the emptied box, where the user chooses again.
        EXPECT_EQ(data::PRSTAMM(dataHost()).LASTREC(), 0u) << "an exam was stored past the refusal";
        if (ending.keys == QStringList{QStringLiteral("alt+s")}) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(QTest::qWaitFor([lk] { return holdsTheKeyboard(lk); }, kRealKeyPatienceMs))
                << keyboardState();
        }
        dialog.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Paces, JudgeTypedTwice, ::testing::Values(0, 100, 150),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

}  // namespace
}  // namespace velm::test
