// The data dialog over a table server: controls bound by name, following the server's
// moves, writing back under the record lock, refused while another handle holds the lock,
// keeping a lock the program held, and checking values through the field specs first.

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include "platform/dbserver/array_server.h"
#include "platform/gui/data_dialog.h"
#include "platform/gui/data_window.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/rich_edit.h"
#include "platform/gui/rider_table_fixture.h"
#include "support/lock_let_go.h"

namespace velm::test {
namespace {

class DataDialogTest : public RiderTableTest {
protected:
    static QString text(gui::DataDialog& dialog, const char* name)
    {
        if (auto* edit = dialog.control<QLineEdit>(name))
            return edit->text();
        if (auto* label = dialog.control<QLabel>(name))
            return label->text();
        return QStringLiteral("<none>");
    }
};

TEST_F(DataDialogTest, BindsControlsNamedLikeFieldsAndFollowsTheServer)
{
    dbs::DbServer riders(spec());
    riders.GOTOP();
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    auto* rich = new gui::RichEdit;
    dialog.controls().replace("REMARK", rich);
    ASSERT_TRUE(dialog.Use(&riders));
    EXPECT_EQ(dialog.Server(), &riders);

    // Names match without regard to case; SEARCH has no field and OK is a button.
    EXPECT_EQ(dialog.binding().boundControls(),
              (std::vector<std::string>{"NAME", "Score", "paid", "BORN", "CLUB", "REMARK"}));
    EXPECT_FALSE(dialog.binding().isBound("SEARCH"));

    auto* paid = dialog.control<QCheckBox>("PAID");
    auto* born = dialog.control<QDateEdit>("BORN");
    EXPECT_EQ(text(dialog, "NAME"), "Carl");
    EXPECT_EQ(text(dialog, "SCORE"), "7.50");
    EXPECT_TRUE(paid->isChecked());
    EXPECT_EQ(born->date(), QDate(2001, 5, 17));
    EXPECT_EQ(text(dialog, "CLUB"), "RV Au");

    riders.SKIP(1);
    EXPECT_EQ(text(dialog, "NAME"), "Anna");
    EXPECT_EQ(text(dialog, "SCORE"), "9.25");
    EXPECT_FALSE(paid->isChecked());
    riders.GOTO(4);
    EXPECT_EQ(text(dialog, "NAME"), "Dora");
    EXPECT_EQ(born->text().trimmed(), "");  // the empty date shows blank
    riders.GOTOP();
    EXPECT_EQ(text(dialog, "NAME"), "Carl");
    riders.GOBOTTOM();
    riders.SKIP(1);  // end of file: blank values
    EXPECT_EQ(text(dialog, "NAME"), "");

    // A write through the server shows at once; closing the server unbinds.
    riders.GOTO(3);
    EXPECT_TRUE(riders.FIELDPUT("CLUB", std::string("RFV")));
    EXPECT_EQ(text(dialog, "CLUB"), "RFV");
    EXPECT_TRUE(riders.COMMIT());
    riders.CLOSE();
    EXPECT_EQ(dialog.Server(), nullptr);
    EXPECT_TRUE(dialog.binding().boundControls().empty());
}

TEST_F(DataDialogTest, EditedControlIsWrittenWhenItLosesTheFocus)
{
    dbs::DbServer riders(spec());
    riders.GOTO(2);
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    ASSERT_TRUE(dialog.Use(&riders));
    auto* name = dialog.control<QLineEdit>("NAME");
    name->setText("Annabell");
    EXPECT_TRUE(dialog.binding().isModified("NAME"));
    EXPECT_EQ(onDisk(2, "NAME"), dbs::FieldValue(std::string("Anna      ")));
    leave(name);
    EXPECT_EQ(onDisk(2, "NAME"), dbs::FieldValue(std::string("Annabell  ")));
    EXPECT_FALSE(dialog.binding().isModified("NAME"));
    EXPECT_FALSE(riders.isLocked(2));  // the binding's lock is gone after the write
    dbs::DbServer other(spec());
    EXPECT_TRUE(other.RLOCK(2));
    EXPECT_TRUE(other.UNLOCK());

    // Typed controls: a number, a check box and a date, written together on commit.
    dialog.control<QLineEdit>("SCORE")->setText("8,5");
    dialog.control<QCheckBox>("PAID")->setChecked(true);
    dialog.control<QDateEdit>("BORN")->setDate(QDate(2000, 1, 2));
    EXPECT_TRUE(dialog.commit());
    EXPECT_EQ(onDisk(2, "SCORE"), dbs::FieldValue(8.5));
    EXPECT_EQ(onDisk(2, "PAID"), dbs::FieldValue(true));
    EXPECT_EQ(onDisk(2, "BORN"), dbs::FieldValue(*rt::Date::fromYmd(2000, 1, 2)));
    EXPECT_EQ(text(dialog, "SCORE"), "8.50");
    EXPECT_TRUE(messages.empty());

    // Leaving a control unchanged writes nothing. An edit not yet written when the server
    // moves goes to the record it was typed for, never to the one the server moves to.
    const auto stamp = std::filesystem::last_write_time(table());
    leave(dialog.control<QLineEdit>("SCORE"));
    EXPECT_EQ(std::filesystem::last_write_time(table()), stamp);
    name->setText("Nobody");
    riders.GOTO(3);
    EXPECT_EQ(onDisk(2, "NAME"), dbs::FieldValue(std::string("Nobody    ")));
    EXPECT_EQ(onDisk(3, "NAME"), dbs::FieldValue(std::string("Berta     ")));
    EXPECT_EQ(name->text(), "Berta");
    leave(name);
    EXPECT_EQ(onDisk(3, "NAME"), dbs::FieldValue(std::string("Berta     ")));

    // The same when the server closes with an edit pending.
    name->setText("Bertha");
    riders.CLOSE();
    EXPECT_EQ(onDisk(3, "NAME"), dbs::FieldValue(std::string("Bertha    ")));
    EXPECT_TRUE(messages.empty());
}

// Another station holds the record past the patience: the write waits, then is refused.
TEST_F(DataDialogTest, WriteIsRefusedWhileAnotherHandleHoldsTheRecordLock)
{
    dbs::DbServer riders(spec());
    riders.GOTO(1);
    dbs::DbServer holder(spec());
    ASSERT_TRUE(holder.RLOCK(1));
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    ASSERT_TRUE(dialog.Use(&riders));

    auto* score = dialog.control<QLineEdit>("SCORE");
    score->setText("1.00");
    leave(score);
    EXPECT_EQ(messages, std::vector<std::string>{gui::kRecordLockedText});
    EXPECT_EQ(onDisk(1, "SCORE"), dbs::FieldValue(7.5));
    EXPECT_EQ(score->text(), "1.00");  // the typed value is kept for another try
    EXPECT_TRUE(dialog.binding().isModified("SCORE"));
    EXPECT_FALSE(riders.isLocked(1));
    EXPECT_TRUE(holder.isLocked(1));

    // Once the holder lets go during the wait of the next try, the same edit goes through.
    {
        test::LockLetGo held([&holder] { EXPECT_TRUE(holder.UNLOCK(1)); }, std::chrono::milliseconds(1000));
        EXPECT_TRUE(dialog.commit());
        EXPECT_TRUE(held.waited());
    }
    EXPECT_EQ(onDisk(1, "SCORE"), dbs::FieldValue(1.0));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(DataDialogTest, WriteKeepsALockTheProgramAlreadyHeld)
{
    dbs::DbServer riders(spec());
    riders.GOTO(4);
    ASSERT_TRUE(riders.RLOCK(4));
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    ASSERT_TRUE(dialog.Use(&riders));
    dialog.control<QLineEdit>("NAME")->setText("Doris");
    EXPECT_TRUE(dialog.commit());
    EXPECT_EQ(onDisk(4, "NAME"), dbs::FieldValue(std::string("Doris     ")));
    EXPECT_TRUE(riders.isLocked(4));  // still the program's to release
    dbs::DbServer other(spec());
    EXPECT_FALSE(other.RLOCK(4));
}

TEST_F(DataDialogTest, InvalidValueSetsTheStatusAndLeavesTheFieldAlone)
{
    dbs::DbServer riders(spec());
    riders.GOTOP();
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    auto* rich = new gui::RichEdit;
    dialog.controls().replace("REMARK", rich);
    dbs::FieldSpec remark(dbs::HyperLabel{"REMARK", "Bemerkung", "", ""}, 'C', 20, 0);
    remark.SetMinLength(3);
    dialog.binding().setFieldSpec("remark", remark);
    ASSERT_TRUE(dialog.Use(&riders, [](std::string_view field) -> std::optional<dbs::FieldSpec> {
        if (field != "SCORE")
            return std::nullopt;
        dbs::FieldSpec score(dbs::HyperLabel{"SCORE", "Punkte", "", ""}, 'N', 6, 2);
        score.SetRange(0.0, 10.0);
        return score;
    }));

    auto* score = dialog.control<QLineEdit>("SCORE");
    for (const char* bad : {"12", "abc"}) {
        score->setText(bad);
        leave(score);
        EXPECT_EQ(onDisk(1, "SCORE"), dbs::FieldValue(7.5)) << bad;
        EXPECT_EQ(score->text(), bad);  // left for the user to correct
        ASSERT_TRUE(dialog.binding().status("SCORE").has_value());
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"Punkte: der Wert muss zwischen 0.00 und 10.00 liegen.",
                                                  "Punkte: abc ist keine g\xFCltige Zahl."}));
    EXPECT_FALSE(riders.isLocked(1));
    score->setText("9");
    EXPECT_TRUE(dialog.commit());
    EXPECT_FALSE(dialog.binding().status("SCORE").has_value());
    EXPECT_EQ(onDisk(1, "SCORE"), dbs::FieldValue(9.0));

    // The rich edit checks through the field spec it was given, and carries the status itself.
    ASSERT_NE(rich->fieldSpec(), nullptr);
    rich->setPlainText("ab");
    EXPECT_FALSE(dialog.commit());
    ASSERT_TRUE(rich->status().has_value());
    EXPECT_EQ(rich->status()->description, "Bemerkung: mindestens 3 Zeichen.");
    EXPECT_EQ(onDisk(1, "REMARK"), dbs::FieldValue(std::string(20, ' ')));
    rich->setPlainText("abc");
    EXPECT_TRUE(dialog.commit());
    EXPECT_FALSE(rich->status().has_value());
    EXPECT_EQ(onDisk(1, "REMARK"), dbs::FieldValue("abc" + std::string(17, ' ')));
}

TEST_F(DataDialogTest, FieldLabelCompletesTheControlsLabelAndTip)
{
    dbs::DbServer riders(spec());
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    ASSERT_TRUE(dialog.Use(&riders, [](std::string_view field) -> std::optional<dbs::FieldSpec> {
        const std::string name(field);
        return dbs::FieldSpec(dbs::HyperLabel{name, "Cap " + name, "Tip " + name, "Help_" + name}, 'C', 10,
                              0);
    }));
    const gui::HyperLabel* name = dialog.binding().label("NAME");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, (gui::HyperLabel{"NAME", "Cap NAME", "Tip NAME", "Help_NAME"}));
    // The name edit asks for its label's description as tip; the score edit does not.
    EXPECT_EQ(dialog.control("NAME")->toolTip(), "Tip NAME");
    EXPECT_EQ(dialog.control("NAME")->statusTip(), "Tip NAME");
    EXPECT_EQ(dialog.control("SCORE")->toolTip(), "");
    EXPECT_EQ(dialog.control("SCORE")->statusTip(), "Tip SCORE");
    // The check box keeps its own caption.
    EXPECT_EQ(dialog.binding().label("PAID")->caption, "Bezahlt");
}

TEST_F(DataDialogTest, EndingTheDialogWritesNothing)
{
    dbs::DbServer riders(spec());
    riders.GOTOP();
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    ASSERT_TRUE(dialog.Use(&riders));
    dialog.showModeless();
    auto* name = dialog.control<QLineEdit>("NAME");
    name->setText("Escaped");
    dialog.endDialog(0);
    leave(name);
    EXPECT_EQ(onDisk(1, "NAME"), dbs::FieldValue(std::string("Carl      ")));
}

TEST_F(DataDialogTest, ServerForgetsADialogThatIsGoneOrUnbound)
{
    dbs::DbServer riders(spec());
    riders.GOTOP();
    auto dialog = std::make_unique<gui::DataDialog>(kRiderForm, nullptr, gui::DialogMode::Modeless);
    ASSERT_TRUE(dialog->Use(&riders));
    ASSERT_TRUE(dialog->Use(nullptr));
    riders.SKIP(1);
    EXPECT_EQ(text(*dialog, "NAME"), "Carl");  // no longer follows
    ASSERT_TRUE(dialog->Use(&riders));
    EXPECT_EQ(text(*dialog, "NAME"), "Anna");
    dialog.reset();
    riders.SKIP(1);  // nobody left to tell
    EXPECT_TRUE(riders.FIELDPUT("NAME", std::string("Bea")));
    EXPECT_TRUE(riders.COMMIT());
}

TEST_F(DataDialogTest, ClosedTableServerIsNotUsed)
{
    dbs::DbServer closed;
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    EXPECT_FALSE(dialog.Use(&closed));
    EXPECT_EQ(dialog.Server(), nullptr);
}

TEST_F(DataDialogTest, InMemoryServerIsWrittenWithoutLocks)
{
    dbs::ArrayServer server({{"NAME", 'C', 10, 0}, {"SCORE", 'N', 5, 1}},
                            {{std::string("Erik"), 3.5}, {std::string("Frida"), 4.0}});
    server.GOTOP();
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    ASSERT_TRUE(dialog.Use(&server));
    EXPECT_EQ(dialog.binding().boundControls(), (std::vector<std::string>{"NAME", "Score"}));
    server.SKIP(1);
    EXPECT_EQ(text(dialog, "NAME"), "Frida");
    dialog.control<QLineEdit>("SCORE")->setText("4.5");
    EXPECT_TRUE(dialog.commit());
    EXPECT_EQ(server.rows()[1][1], dbs::FieldValue(4.5));
}

// A list server that declares a field spec for SCORE, as the program's table servers do.
class DescribedScores : public dbs::ArrayServer {
public:
    DescribedScores()
        : ArrayServer({{"NAME", 'C', 10, 0}, {"SCORE", 'N', 5, 1}}, {{std::string("Erik"), 3.5}})
    {}
    bool describeField(std::string_view field, dbs::FieldSpec& spec) const override
    {
        if (field != "SCORE")
            return false;
        spec = dbs::FieldSpec(dbs::HyperLabel{"SCORE", "Wertnote", "Note von 0 bis 10", "Noten_SCORE"}, 'N',
                              5, 1);
        spec.SetRange(0.0, 10.0);
        return true;
    }
};

TEST_F(DataDialogTest, ServerDeclaredFieldSpecsLabelAndCheckTheirControls)
{
    DescribedScores server;
    server.GOTOP();
    gui::DataDialog dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    ASSERT_TRUE(dialog.Use(&server));
    ASSERT_NE(dialog.binding().label("SCORE"), nullptr);
    EXPECT_EQ(dialog.binding().label("SCORE")->caption, "Wertnote");
    EXPECT_EQ(dialog.binding().fieldSpec("NAME")->label.caption, "NAME");  // none declared

    dialog.control<QLineEdit>("SCORE")->setText("12");
    EXPECT_FALSE(dialog.commit());
    EXPECT_EQ(server.rows()[0][1], dbs::FieldValue(3.5));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Wertnote: der Wert muss zwischen 0.0 und 10.0 liegen.");
}

TEST_F(DataDialogTest, DataWindowBindsItsFormSurfaceLikeADataDialog)
{
    dbs::DbServer riders(spec());
    riders.GOTO(2);
    gui::DataWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns the window
    EXPECT_FALSE(window.Use(&riders));                 // no form surface yet
    gui::ResourceForm* form = window.setForm(kRiderForm);
    ASSERT_TRUE(window.Use(&riders));
    EXPECT_EQ(window.Server(), &riders);
    auto* name = form->control<QLineEdit>("NAME");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Anna");

    name->setText("Anja");
    riders.SKIP(1);  // the pending edit goes to record 2 before the move
    EXPECT_EQ(onDisk(2, "NAME"), dbs::FieldValue(std::string("Anja      ")));
    EXPECT_EQ(name->text(), "Berta");

    // Closing the window writes what is still being typed.
    name->setText("Bea");
    window.close();
    EXPECT_EQ(onDisk(3, "NAME"), dbs::FieldValue(std::string("Bea       ")));

    // A new form surface drops the binding; a server closed later is not touched.
    window.setForm(kRiderForm);
    EXPECT_EQ(window.Server(), nullptr);
    riders.GOTOP();
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace velm::test
