// The forms of the result commands: a numeric field takes only the characters of numbers,
// and "&OK" takes the form only when each numeric field shows a number of its kind, handed on
// in plain form; a text that shows none is named by its label and the form stays open.

#include "tournament/result_forms.h"

#include "platform/gui/gui_test_app.h"
#include "support/box_recorder.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <tuple>

namespace velm::tournament {
namespace {

constexpr data::NumberFormat kTime{.decimals = 2, .thousands = false};

const EditField kFields[] = {
    {"STECHYN", "Stechen (J/N)"},
    {"ANZUM", "Anzahl Uml\xE4ufe", &data::kWholeNumberFormat},
    {"ZEIT1", "Erlaubte Zeit Umlauf 1", &kTime},
};

class ResultForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::guiApplication();
        owned = std::make_unique<EditForm>(spec, nullptr, kFields);
        form().show();
        form().activateWindow();
        ASSERT_TRUE(test::becomesActive(&form()));
    }

    void type(const char* field, const char* keys)
    {
        auto* edit = form().control<QLineEdit>(field);
        edit->clear();
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    }

    const std::vector<gui::ControlSpec> controls = editControls(kFields);
    const gui::DialogSpec spec = formSpec("_TEST", "Ergebnisse berechnen", controls);
    std::unique_ptr<EditForm> owned;
    EditForm& form() { return *owned; }
    test::BoxRecorder boxes;
};

TEST_F(ResultForm, ATimeIsHandedOnAsTheNumberItsFieldShows)
{
    type("STECHYN", "ja");
    type("ANZUM", "2x");
    type("ZEIT1", "72,5s");
    EXPECT_EQ(form().controlText("ZEIT1"), "72,5");
    ASSERT_TRUE(form().callMethod("OK"));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form().dialogResult(), 1);
    EXPECT_EQ(form().get("ZEIT1"), "72.5");  // not 72, as a comma read as the end would make it
    EXPECT_EQ(form().get("ANZUM"), "2");
    EXPECT_EQ(form().get("STECHYN"), "ja");
}

TEST_F(ResultForm, AFieldThatShowsNoNumberOfItsKindIsNamedAndTheFormStays)
{
    for (const auto& [field, typed, label] : {std::tuple{"ZEIT1", "72,5,1", "Erlaubte Zeit Umlauf 1"},
                                              std::tuple{"ZEIT1", "72,555", "Erlaubte Zeit Umlauf 1"}}) {
        type(field, typed);
        ASSERT_TRUE(form().callMethod("OK"));
        ASSERT_EQ(boxes.boxes.size(), 1u) << typed;
        EXPECT_EQ(boxes.boxes[0].text, data::notANumberText(label, typed, kTime));
        EXPECT_NE(form().dialogResult(), 1);
        EXPECT_TRUE(test::focusComesTo(form().control(field)));
        EXPECT_EQ(form().controlText(field), typed);
        boxes.boxes.clear();
    }
    type("ZEIT1", "72");
    form().setControlText("ANZUM", "1,5");
    ASSERT_TRUE(form().callMethod("OK"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, data::notANumberText("Anzahl Uml\xE4ufe", "1,5", data::kWholeNumberFormat));
}

// The jump-off setting of the computation's form takes J, N or nothing: another program's "1"
// is shown as it stands and named at "&OK", and the form stays until it holds an answer.
TEST_F(ResultForm, AJumpOffSettingThatIsNeitherJNorNIsNamedAndTheFormStays)
{
    EditForm settings(jumpingSettingsForm(), nullptr);
    settings.show();
    settings.set("STECHYN", "1");
    ASSERT_TRUE(settings.callMethod("OK"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, yesNoAnswerText("Stechen (J/N)", "1"));
    EXPECT_NE(settings.dialogResult(), 1);
    for (const char* answer : {"j", "N", ""}) {
        SCOPED_TRACE(answer);
        boxes.boxes.clear();
        settings.set("STECHYN", answer);
        ASSERT_TRUE(settings.callMethod("OK"));
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(settings.dialogResult(), 1);
    }
}

}  // namespace
}  // namespace velm::tournament
