// The rich edit's validation: through its field spec when it has one, always valid without.

#include <gtest/gtest.h>

#include "platform/gui/gui_test_app.h"
#include "platform/gui/rich_edit.h"

namespace velm::test {
namespace {

class RichEditTest : public ::testing::Test {
protected:
    // The widgets built in the tests need a running QApplication, so it is fetched before each
    // test body.
    void SetUp() override { guiApplication(); }
};

TEST_F(RichEditTest, WithoutFieldSpecEveryValueIsValid)
{
    gui::RichEdit edit;
    // Plants an old failure first, so the missing status below shows that a passing validation
    // clears it.
    edit.setStatus(gui::HyperLabel{"OLD", "", "earlier failure", ""});
    edit.setPlainText(QString(500, u'x'));
    EXPECT_TRUE(edit.PERFORMVALIDATIONS());
    EXPECT_FALSE(edit.status().has_value());
    EXPECT_EQ(edit.value(), dbs::FieldValue(std::string(500, 'x')));
}

TEST_F(RichEditTest, FieldSpecDecidesAndItsStatusBecomesTheControls)
{
    gui::RichEdit edit;
    dbs::FieldSpec spec(dbs::HyperLabel{"NOTE", "Notiz", "", ""}, 'C', 12, 0);
    // The control is still empty, so the first validation fails on this rule and its label is
    // expected back field for field.
    spec.SetRequired(true, dbs::HyperLabel{"NOTE", "", "Bitte eine Notiz eingeben", "Note_Help"});
    edit.setFieldSpec(spec);

    EXPECT_FALSE(edit.PERFORMVALIDATIONS());
    ASSERT_TRUE(edit.status().has_value());
    EXPECT_EQ(*edit.status(), (gui::HyperLabel{"NOTE", "", "Bitte eine Notiz eingeben", "Note_Help"}));

    // "zu lange Notiz" has 14 characters, two over the field's 12.
    edit.setHtml("<b>zu</b> lange Notiz");  // the plain text counts, not the markup
    EXPECT_FALSE(edit.PERFORMVALIDATIONS());
    EXPECT_EQ(edit.status()->description,
              "Notiz: h\xF6"
              "chstens 12 Zeichen.");

    // With its tags this text has 13 characters, without them 6, so it passes only if the markup
    // is left out.
    edit.setHtml(QStringLiteral("<b>kurz</b> ") + QChar(0xe4));
    EXPECT_TRUE(edit.PERFORMVALIDATIONS());
    EXPECT_FALSE(edit.status().has_value());
    EXPECT_EQ(edit.textValue(), "kurz \xe4");
}

TEST_F(RichEditTest, ValueTakesTheFieldSpecsType)
{
    gui::RichEdit edit;
    // The label has a name but no caption, so the message below starts with SCORE where the
    // previous test's starts with "Notiz".
    edit.setFieldSpec(dbs::FieldSpec(dbs::HyperLabel{"SCORE", {}, {}, {}}, 'N', 6, 2));
    edit.setValue(7.5);
    EXPECT_EQ(edit.toPlainText(), "7.50");
    EXPECT_EQ(edit.value(), dbs::FieldValue(7.5));
    edit.setPlainText("sieben");
    EXPECT_FALSE(edit.PERFORMVALIDATIONS());
    EXPECT_EQ(edit.status()->description, "SCORE: sieben ist keine g\xFCltige Zahl.");
}

}  // namespace
}  // namespace velm::test
