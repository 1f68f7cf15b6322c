// An open drop-down list takes Enter as the choice of its highlighted entry and closes, so
// that the keys typed after Enter reach the form: F4 opens the list on the box's entry or on
// its first one, and Enter with nothing highlighted takes the first entry. Real keys on an X
// server without a window manager: F4, Enter, Tab and digits typed at once after it.

#include "platform/gui/drop_down_keys.h"
#include "platform/gui/gui_test_app.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace velm::test {
namespace {

struct BoxCase {
    const char* name;
    bool editable;
    QStringList entries;
    int current;       // the box's entry before F4 (-1: none)
    QString typed;     // typed into an editable box before F4
    int highlighted;   // the row F4 highlights (-1: none)
    int chosen;        // the box's entry after Enter (-1: none)
    QString shown;     // what the box shows after Enter
};

const QString kFederation = QStringLiteral("[27]-TestVB - Bitte neu w\u00E4hlen");
const QStringList kSexes = {QStringLiteral("M"), QStringLiteral("W"), QStringLiteral("X")};

const BoxCase kBoxCases[] = {
    {"empty list of one entry", false, {kFederation}, -1, {}, 0, 0, kFederation},
    {"empty list of three", false, kSexes, -1, {}, 0, 0, QStringLiteral("M")},
    {"list on its second entry", false, kSexes, 1, {}, 1, 1, QStringLiteral("W")},
    {"editable box, empty", true, kSexes, -1, {}, 0, 0, QStringLiteral("M")},
    {"editable box holding a text that is no entry", true, kSexes, -1, QStringLiteral("Q"), 0, 0, QStringLiteral("M")},
};

class DropDownByRealKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        ASSERT_TRUE(parkPointer());
    }

    void build(const BoxCase& boxCase)
    {
        form = std::make_unique<QDialog>();
        form->move(0, 0);
        auto* layout = new QVBoxLayout(form.get());
        box = new QComboBox(form.get());
        box->setEditable(boxCase.editable);
        box->addItems(boxCase.entries);
        box->setCurrentIndex(boxCase.current);
        if (boxCase.editable)
            box->setEditText(boxCase.typed);
        gui::useWindowsDropDownKeys(box);
        next = new QLineEdit(form.get());
        layout->addWidget(box);
        layout->addWidget(next);
        form->show();
        form->activateWindow();
        box->setFocus();
    }

    bool listOpen() const { return box->view()->isVisible(); }
    // The row the open list shows highlighted (selected), -1 for none.
    int highlightedRow() const
    {
        const QModelIndexList selected = box->view()->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.first().row();
    }

    std::unique_ptr<QDialog> form;
    QComboBox* box = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(DropDownByRealKeys, EnterInTheOpenListChoosesAndTheKeysAfterItReachTheForm)
{
    for (const BoxCase& boxCase : kBoxCases) {
        SCOPED_TRACE(boxCase.name);
        build(boxCase);
        int highlighted = -2;
        KeyRoad road({{"the box has the keyboard", [this] { return holdsTheKeyboard(box); }, {QStringLiteral("F4")}},
                      {"the list is open",
                       [&] {
                           if (!listOpen())
                               return false;
                           highlighted = highlightedRow();
                           return true;
                       },
                       {QStringLiteral("Return"), QStringLiteral("Tab"), QStringLiteral("1"), QStringLiteral("2")}},
                      {"the digits are in the next field", [this] { return next->text() == QStringLiteral("12"); }, {}}});
        ASSERT_TRUE(road.run()) << road.failure() << ", list open: " << listOpen();
        EXPECT_EQ(highlighted, boxCase.highlighted) << "F4 highlighted another row";
        EXPECT_FALSE(listOpen());
        EXPECT_EQ(box->currentIndex(), boxCase.chosen);
        EXPECT_EQ(box->currentText(), boxCase.shown);
        form.reset();
    }
}

// F4, Enter, Tab and the digits typed at once, before the list has even taken the keyboard.
TEST_F(DropDownByRealKeys, KeysTypedAtOnceThroughTheOpenListChooseAndReachTheForm)
{
    for (const BoxCase& boxCase : kBoxCases) {
        SCOPED_TRACE(boxCase.name);
        build(boxCase);
        KeyRoad road({{"the box has the keyboard", [this] { return holdsTheKeyboard(box); }, {}, [] {
                           return runXdotool({"key", "--delay", "0", "F4", "Return", "Tab", "1", "2"});
                       }},
                      {"the digits are in the next field", [this] { return next->text() == QStringLiteral("12"); }, {}}});
        ASSERT_TRUE(road.run()) << road.failure() << ", list open: " << listOpen();
        EXPECT_FALSE(listOpen());
        EXPECT_EQ(box->currentIndex(), boxCase.chosen);
        EXPECT_EQ(box->currentText(), boxCase.shown);
        form.reset();
    }
}

TEST_F(DropDownByRealKeys, EscapeLeavesAnEmptyBoxEmptyAfterTheFirstEntryWasHighlighted)
{
    build(kBoxCases[1]);
    int highlighted = -2;
    KeyRoad road({{"the box has the keyboard", [this] { return holdsTheKeyboard(box); }, {QStringLiteral("F4")}},
                  {"the list is open",
                   [&] {
                       if (!listOpen())
                           return false;
                       highlighted = highlightedRow();
                       return true;
                   },
                   {QStringLiteral("Escape")}},
                  {"the list is closed", [this] { return !listOpen(); }, {}}});
    ASSERT_TRUE(road.run()) << road.failure();
    EXPECT_EQ(highlighted, 0);
    EXPECT_EQ(box->currentIndex(), -1);
}

}  // namespace
}  // namespace velm::test
