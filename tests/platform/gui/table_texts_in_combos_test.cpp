// A combo box entry or kept value read from a code-page-850 table that holds a letter
// Windows-1252 lacks (the dotless i of "Yıldız") shows that letter, and the box gives back the
// program text the table layer read, byte for byte, however the entry is chosen.

#include <gtest/gtest.h>
#include <QComboBox>
#include <string>

#include "platform/gui/gui_test_app.h"
#include "platform/gui/list_items.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/text.h"
#include "platform/runtime/codepage.h"
#include "support/stored_by_other_program.h"

namespace velm::test {
namespace {

// "Ali Yıldız" as the table layer hands it over from a code-page-850 table: with stand-ins.
std::string heldName()
{
    return "Ali " + rt::convert(kYildizOem850, rt::CodePage::Oem850, rt::CodePage::Windows1252);
}

const QString kShownName = QString::fromUtf8("Ali ") + QString::fromUtf8(kYildizUtf8.data(), kYildizUtf8.size());

struct BoxKind {
    const char* what;
    bool editable;
    bool sorted;
};

constexpr BoxKind kBoxKinds[] = {
    {"drop-down list", false, false},
    {"sorted drop-down list", false, true},
    {"editable box", true, false},
};

// Fills a box with a judge list: a name another program stored, and two plain ones.
void fill(QComboBox& box, const BoxKind& kind)
{
    box.setEditable(kind.editable);
    box.setProperty(gui::kSortedProperty, kind.sorted);
    gui::addComboItem(&box, "Zora Zeh", QStringLiteral("9"));
    gui::addComboItem(&box, heldName(), QStringLiteral("3"), rt::CodePage::Oem850);
    gui::addComboItem(&box, "Anna Abel", QStringLiteral("1"));
    box.setCurrentIndex(-1);
}

class TableTextsInCombos : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }
};

TEST_F(TableTextsInCombos, AnEntryShowsTheTablesLettersAndIsChosenWithItsProgramText)
{
    for (const BoxKind& kind : kBoxKinds) {
        SCOPED_TRACE(kind.what);
        QComboBox box;
        fill(box, kind);
        const int row = gui::findComboItemText(&box, heldName());
        ASSERT_GE(row, 0);
        EXPECT_EQ(box.itemText(row), kShownName);
        EXPECT_EQ(gui::comboItemText(&box, row), heldName());
        // The sort goes by the program text: "Ali ..." before "Anna" and "Zora".
        if (kind.sorted) {
            EXPECT_EQ(row, 0);
        }

        box.setCurrentIndex(row);
        const gui::ShownChoice chosen = gui::takeShownChoice(&box);
        EXPECT_EQ(chosen.kind, gui::ShownChoice::Kind::Entry);
        EXPECT_EQ(chosen.entry, row);
        EXPECT_EQ(chosen.text, heldName());
        EXPECT_EQ(chosen.value, "3");
    }
}

// An editable box whose text the user completed to the entry (as the box's completion shows
// it, in other letter case too) names that entry: its program text, not the shown letters
// turned into program text, is the choice.
TEST_F(TableTextsInCombos, TextTypedIntoAnEditableBoxNamesTheEntryItShows)
{
    QComboBox box;
    fill(box, kBoxKinds[2]);
    box.setEditText(kShownName.toLower() + QStringLiteral("  "));
    const gui::ShownChoice chosen = gui::takeShownChoice(&box);
    EXPECT_EQ(chosen.kind, gui::ShownChoice::Kind::Entry);
    EXPECT_EQ(chosen.text, heldName());
    EXPECT_EQ(chosen.value, "3");
    EXPECT_EQ(box.currentText(), kShownName);
}

// A stored name the list lacks is shown with the table's letters and kept as stored.
TEST_F(TableTextsInCombos, AKeptNameShowsTheTablesLettersAndIsGivenBackAsStored)
{
    for (const BoxKind& kind : kBoxKinds) {
        SCOPED_TRACE(kind.what);
        QComboBox box;
        fill(box, kind);
        gui::showKeptValue(&box, "7", heldName() + "  ", rt::CodePage::Oem850);
        EXPECT_EQ(kind.editable ? box.currentText() : box.placeholderText(), kShownName);
        const gui::ShownChoice kept = gui::takeShownChoice(&box);
        EXPECT_EQ(kept.kind, gui::ShownChoice::Kind::Kept);
        EXPECT_EQ(kept.text, heldName());
        EXPECT_EQ(kept.value, "7");
    }
}

}  // namespace
}  // namespace velm::test
