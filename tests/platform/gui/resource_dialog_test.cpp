#include <gtest/gtest.h>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/data_window.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/fonts.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/list_items.h"
#include "platform/gui/sample_dialog.h"
#include "platform/gui/text.h"

namespace velm::test {
namespace {

class ResourceDialogTest : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }
};

TEST(DialogUnitsTest, MulDivRoundsHalfAwayFromZeroLikeWindows)
{
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {276, 6, 4, 414}, {3, 13, 8, 5}, {1, 6, 4, 2}, {-1, 6, 4, -2}, {5, 13, 8, 8}, {0, 7, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::mulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST_F(ResourceDialogTest, BaseUnitsComeFromTheAverageLetterWidthAndHeight)
{
    const QFont font = gui::makeFont(gui::defaultDialogFont());
    const QFontMetrics metrics(font);
    int total = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        total += metrics.horizontalAdvance(QChar(c)) + metrics.horizontalAdvance(QChar(c - 'A' + 'a'));
    const gui::DialogBaseUnits base = gui::baseUnitsOf(font);
    EXPECT_NEAR(base.cx, total / 52.0, 1.0);
    EXPECT_EQ(base.cy, metrics.height());
}

TEST_F(ResourceDialogTest, ControlsStandWhereTheTablePutsThemInDialogUnits)
{
    SampleDialog dialog(nullptr);
    const gui::DialogBaseUnits base = gui::baseUnitsOf(gui::makeFont(kSampleDialog.font));
    auto px = [&](int x, int y, int w, int h) {
        return QRect(x * base.cx / 4.0 + 0.5, y * base.cy / 8.0 + 0.5, w * base.cx / 4.0 + 0.5,
                     h * base.cy / 8.0 + 0.5);
    };
    for (const ControlSpec& spec : kSampleControls) {
        QWidget* widget = dialog.controlById(spec.id);
        ASSERT_NE(widget, nullptr) << spec.name;
        EXPECT_EQ(widget->geometry(), px(spec.x, spec.y, spec.width, spec.height)) << spec.name;
        EXPECT_EQ(widget->parentWidget(), &dialog);
    }
    EXPECT_EQ(dialog.size(), px(0, 0, 383, 310).size());

    // A control's own font changes its text, not its place: positions use the dialog font.
    QWidget* info = dialog.control("INFO");
    EXPECT_TRUE(info->font().bold());
    EXPECT_EQ(info->font().pointSize(), 10);
    EXPECT_EQ(info->geometry().topLeft(), px(12, 284, 0, 0).topLeft());
}

TEST_F(ResourceDialogTest, WidgetsFollowKindStyleAndText)
{
    SampleDialog dialog(nullptr);
    EXPECT_TRUE(dialog.control<QPushButton>("OK")->isDefault());
    EXPECT_FALSE(dialog.control<QPushButton>("NEU")->isDefault());
    EXPECT_FALSE(dialog.control<QCheckBox>("NURAKTIVE")->isEnabled());
    EXPECT_EQ(dialog.control<QLabel>("AKTIV")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_FALSE(dialog.control<QLabel>("BITMAP1")->pixmap().isNull());
    // Windows-1252 text of the table becomes Unicode on the widget, and back.
    EXPECT_EQ(dialog.control<QPushButton>("AENDERN")->text(), QStringLiteral("Eintrag ändern"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auswahl der Einträge"));
    EXPECT_EQ(dialog.controlText("AENDERN"), "Eintrag \xe4ndern");
    dialog.setControlText("AKTIV", "S000000001 - Fr\xfchjahr");
    EXPECT_EQ(dialog.control<QLabel>("AKTIV")->text(), QStringLiteral("S000000001 - Frühjahr"));
    // Names are found without regard to case, as the symbols of the original were.
    EXPECT_EQ(dialog.control("liste"), dialog.controlById(104));
    const gui::HyperLabel* label = dialog.controlLabel("OK");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->caption, "Auswahl");
    EXPECT_EQ(label->helpContext, "Inhalt");
}

// The form designer names every new dialog "Dialog Caption" and every new data window
// "DataWindow Caption": no title bar shows such a name, whether it comes with the form or is
// set later, while a title of the window's own shows as given.
TEST_F(ResourceDialogTest, TheDesignersPlaceholderCaptionIsNoTitle)
{
    for (const char* placeholder : {"Dialog Caption", "DataWindow Caption"}) {
        SCOPED_TRACE(placeholder);
        const gui::DialogSpec spec{.name = "Platzhalter", .caption = placeholder, .width = 100, .height = 40};
        gui::ResourceDialog dialog(spec, nullptr, gui::DialogMode::Modal);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "");
        dialog.setCaption("Teilnehmerarchiv");
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Teilnehmerarchiv");
        dialog.setCaption(placeholder);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "");

        gui::DataWindow window;
        window.setForm(spec);
        EXPECT_EQ(window.windowTitle().toStdString(), "");
        window.setCaption("Geb\xFChren");
        EXPECT_EQ(window.windowTitle().toStdString(), "Gebühren");
        window.setCaption(placeholder);
        EXPECT_EQ(window.windowTitle().toStdString(), "");
    }
}

// A dialog of fixed size is as wide as its title bar needs for its caption, also for a
// caption set later; a short caption leaves its width as the table gives it.
TEST_F(ResourceDialogTest, AFixedDialogIsWideEnoughForItsCaption)
{
    const char* longCaption = "Geb\xFChren Nenner/Starter (Bei Steuern sind die Angaben %)";
    const gui::DialogSpec narrow{.name = "Schmal", .caption = longCaption, .width = 100, .height = 40};
    gui::ResourceDialog dialog(narrow, nullptr, gui::DialogMode::Modal);
    const QFontMetrics metrics(QApplication::font());
    EXPECT_GT(dialog.width(), metrics.horizontalAdvance(dialog.windowTitle()));

    const gui::DialogSpec wide{.name = "Breit", .caption = "Kurz", .width = 300, .height = 40};
    gui::ResourceDialog wideDialog(wide, nullptr, gui::DialogMode::Modal);
    EXPECT_EQ(wideDialog.width(), gui::dialogUnitsToPixels(QSize(300, 40), wideDialog.controls().baseUnits()).width());
    wideDialog.setCaption(std::string(longCaption) + std::string(longCaption));
    EXPECT_GT(wideDialog.width(), metrics.horizontalAdvance(wideDialog.windowTitle()));
}

TEST_F(ResourceDialogTest, TooltipComesFromTheTipTextElseFromTheHyperLabelWhenAsked)
{
    SampleDialog dialog(nullptr);
    // Own tip text.
    EXPECT_EQ(dialog.control("AENDERN")->toolTip(), QStringLiteral("Ändern des gewählten Eintrags"));
    // No tip text, hyper-label marked for tips: its description.
    EXPECT_EQ(dialog.control("OK")->toolTip(), QStringLiteral("Auswählen und aktivieren"));
    // A description without the mark gives no tip (it is still the status text).
    EXPECT_TRUE(dialog.control("ABBRUCH")->toolTip().isEmpty());
    EXPECT_EQ(dialog.control("ABBRUCH")->statusTip(), QStringLiteral("Auswahl abbrechen"));
}

TEST_F(ResourceDialogTest, EachButtonCallsTheMethodOfItsName)
{
    SampleDialog dialog(nullptr, gui::DialogMode::Modeless);
    dialog.showModeless();
    dialog.control<QPushButton>("NEU")->click();
    dialog.control<QPushButton>("AENDERN")->click();
    dialog.control<QPushButton>("OHNEMETHODE")->click();  // no method of that name: nothing
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"NEU", "AENDERN"}));
    EXPECT_TRUE(dialog.isVisible());
    dialog.control<QPushButton>("OK")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.dialogResult(), 4711);
    EXPECT_EQ(dialog.closings, 1);
}

TEST_F(ResourceDialogTest, ModalDialogReturnsTheResultItEndedWith)
{
    SampleDialog dialog(nullptr);
    whenModal([](QWidget* modal) {
        auto* shown = static_cast<SampleDialog*>(modal);
        shown->control<QPushButton>("NEU")->click();
        shown->control<QPushButton>("OK")->click();
    });
    EXPECT_EQ(dialog.showModal(), 4711);
    EXPECT_EQ(dialog.dialogResult(), 4711);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"NEU", "OK"}));
}

TEST_F(ResourceDialogTest, EscapeAndCloseBoxEndWithZeroAndCloseOnce)
{
    {
        SampleDialog dialog(nullptr);
        whenModal([](QWidget* modal) { pressKey(modal, Qt::Key_Escape); });
        EXPECT_EQ(dialog.showModal(), 0);
        EXPECT_EQ(dialog.closings, 1);
        EXPECT_TRUE(dialog.calls.empty());
    }
    {
        SampleDialog dialog(nullptr);
        dialog.setDialogResult(9998);
        whenModal([](QWidget* modal) { modal->close(); });
        EXPECT_EQ(dialog.showModal(), 0);
        EXPECT_EQ(dialog.closings, 1);
    }
}

TEST_F(ResourceDialogTest, EnterRunsTheDefaultButton)
{
    SampleDialog dialog(nullptr);
    whenModal([](QWidget* modal) {
        auto* shown = static_cast<SampleDialog*>(modal);
        shown->control("SUCHE")->setFocus();
        pressKey(shown->control("SUCHE"), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.showModal(), 4711);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"OK"}));
}

// A sorted box orders its items as a German reader expects (case aside, an umlaut with its
// base letter: "�rmelkanal" under A, not after Z), and each item keeps its value.
TEST_F(ResourceDialogTest, SortedListKeepsEachValueWithItsTextInGermanOrder)
{
    SampleDialog dialog(nullptr);
    auto* list = dialog.control<QListWidget>("LISTE");
    QComboBox combo;
    combo.setProperty(gui::kSortedProperty, true);
    const std::vector<std::pair<std::string, int>> added = {
        {"sommerturnier[S000000002]", 2}, {"Abzeichen[S000000001]", 1}, {"Sommerturnier[S000000003]", 3},
        {"\xDC" "bung[S000000004]", 4},    {"\xC4rmelkanal[S000000005]", 5}, {"Wedekind[S000000006]", 6},
        {"\xD6zt\xFCrk[S000000007]", 7},
    };
    for (const auto& [text, value] : added) {
        gui::addListItem(list, text, value);
        gui::addComboItem(&combo, text, value);
    }
    const std::vector<int> order = {1, 5, 7, 2, 3, 4, 6};
    ASSERT_EQ(list->count(), static_cast<int>(order.size()));
    ASSERT_EQ(combo.count(), static_cast<int>(order.size()));
    for (std::size_t row = 0; row < order.size(); ++row) {
        const int r = static_cast<int>(row);
        EXPECT_EQ(gui::listItemValue(list, r).toInt(), order[row]) << gui::listItemText(list, r);
        EXPECT_EQ(combo.itemData(r).toInt(), order[row]) << gui::fromQt(combo.itemText(r));
    }
    EXPECT_EQ(gui::listItemText(list, 1), "\xC4rmelkanal[S000000005]");
}

// An item that shows a record keeps the record's number (its value) and its key, byte for byte,
// wherever the sort puts it.
TEST_F(ResourceDialogTest, ARecordItemKeepsNumberAndKeyWhereverTheSortPutsIt)
{
    SampleDialog dialog(nullptr);
    auto* list = dialog.control<QListWidget>("LISTE");
    gui::addRecordItem(list, "Zucht[S000000002]", {2, "S000000002"});
    gui::addRecordItem(list, "Abzeichen[S000000001]", {9999, "M\xFCnster|001"});
    EXPECT_EQ(gui::listedRecord(list, 0).record, 9999u);
    EXPECT_EQ(gui::listedRecord(list, 0).key, "M\xFCnster|001");
    EXPECT_EQ(gui::listItemValue(list, 1).toUInt(), 2u);
    EXPECT_EQ(gui::listedRecord(list, 1).key, "S000000002");
    EXPECT_TRUE(gui::listedRecord(list, 2).empty());
    EXPECT_TRUE(gui::listedRecord(list, gui::chosenRow(list)).empty());
}

// A list shown with no item chosen, its caret on an item as the focus puts it there: the
// first Down or Home chooses the first item, the first Up or End the last, wherever the
// caret stands (Qt's list alone would go from the caret, or choose nothing at either end).
TEST_F(ResourceDialogTest, AListWithNothingChosenTakesTheFirstArrowKeyAsAChoice)
{
    struct Case {
        int items;
        int caret;  // -1: none; else the caret's row, nothing chosen
        Qt::Key key;
        int chosen;
    };
    const Case cases[] = {
        {1, 0, Qt::Key_Down, 0}, {1, 0, Qt::Key_Up, 0},   {3, 0, Qt::Key_Up, 2},   {3, 0, Qt::Key_Down, 0},
        {3, 0, Qt::Key_End, 2},  {3, 2, Qt::Key_Home, 0}, {3, 2, Qt::Key_Down, 0}, {3, -1, Qt::Key_Down, 0},
        {3, -1, Qt::Key_Up, 2},
    };
    for (const Case& c : cases) {
        SampleDialog dialog(nullptr);
        auto* list = dialog.control<QListWidget>("LISTE");
        for (int i = 0; i < c.items; ++i)
            gui::addListItem(list, "Pr\xFC" "fung " + std::to_string(i), i);
        list->setCurrentRow(-1);
        if (c.caret >= 0)
            list->selectionModel()->setCurrentIndex(list->model()->index(c.caret, 0), QItemSelectionModel::NoUpdate);
        QTest::keyClick(list, c.key);
        EXPECT_EQ(list->currentRow(), c.chosen) << c.items << " items, caret " << c.caret << ", key " << c.key;
        EXPECT_EQ(list->selectedItems().size(), 1) << c.items << " items, caret " << c.caret << ", key " << c.key;
    }
    // Once an item is chosen the keys are the list's own.
    SampleDialog dialog(nullptr);
    auto* list = dialog.control<QListWidget>("LISTE");
    for (int i = 0; i < 3; ++i)
        gui::addListItem(list, "Pr\xFC" "fung " + std::to_string(i), i);
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 2);
}

// A list box's current item is its chosen one, as in a Windows list box: when the choice goes
// or was never made, no item is current (Qt keeps one apart from the choice), so that a command
// that reads the current item acts on nothing. And a current item Qt puts apart from the choice
// is not taken.
TEST_F(ResourceDialogTest, AListWithoutAChoiceHasNoCurrentItem)
{
    struct Case {
        const char* name;
        int chosenBefore;  // -1: nothing chosen
        std::function<void(QListWidget* list)> act;
    };
    auto itemCentre = [](QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); };
    const Case cases[] = {
        {"a click on the empty part", 1,
         [](QListWidget* list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               QPoint(5, list->viewport()->height() - 5));
         }},
        {"Ctrl and a click on the chosen item", 1,
         [&](QListWidget* list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, itemCentre(list, 1));
         }},
        {"the program takes the choice away", 1, [](QListWidget* list) { list->clearSelection(); }},
        {"the list takes the focus", -1,
         [](QListWidget* list) {
             list->setFocus(Qt::TabFocusReason);
             QApplication::processEvents();
         }},
        {"a current item set apart from the choice", -1,
         [](QListWidget* list) {
             list->selectionModel()->setCurrentIndex(list->model()->index(2, 0), QItemSelectionModel::NoUpdate);
         }},
    };
    for (const Case& c : cases) {
        SampleDialog dialog(nullptr);
        auto* list = dialog.control<QListWidget>("LISTE");
        for (int i = 0; i < 3; ++i)
            gui::addListItem(list, "Pr\xFC" "fung " + std::to_string(i), i);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.control("SUCHE")->setFocus();
        list->setCurrentRow(c.chosenBefore);
        std::vector<int> reported;
        QObject::connect(list, &QListWidget::currentRowChanged, [&reported](int row) { reported.push_back(row); });
        c.act(list);
        EXPECT_EQ(list->currentRow(), -1) << c.name;
        EXPECT_EQ(gui::chosenRow(list), -1) << c.name;
        EXPECT_TRUE(list->selectedItems().isEmpty()) << c.name;
        // The list reports no row that was not chosen.
        for (const int row : reported)
            EXPECT_EQ(row, -1) << c.name;
        // A click on an item chooses it and makes it current; a listener of the selection
        // hears of the item clicked.
        std::vector<int> heard;
        QObject::connect(list, &QListWidget::itemSelectionChanged,
                         [&heard, list] { heard.push_back(gui::chosenRow(list)); });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre(list, 2));
        EXPECT_EQ(list->currentRow(), 2) << c.name;
        EXPECT_EQ(gui::chosenRow(list), 2) << c.name;
        EXPECT_EQ(heard, std::vector<int>{2}) << c.name;
    }
}

TEST_F(ResourceDialogTest, WindowsFacesMapToInstalledMetricTwins)
{
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"MS Sans Serif", "Liberation Sans"},    {"microsoft sans serif", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},           {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"Some Other Face", "Some Other Face"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::mappedFamily(c.face), QString::fromLatin1(c.family)) << c.face;
}

TEST_F(ResourceDialogTest, ChildFormRoutesButtonsToItsTarget)
{
    struct Target : gui::MethodTarget {
        std::vector<std::string> calls;
        bool callMethod(std::string_view name) override
        {
            if (!gui::sameSymbol(name, "NEU"))
                return false;
            calls.emplace_back(name);
            return true;
        }
        bool hasMethod(std::string_view name) const override { return gui::sameSymbol(name, "NEU"); }
    } target;
    gui::ResourceForm form(kSampleDialog, &target);
    form.control<QPushButton>("NEU")->click();
    form.control<QPushButton>("OK")->click();
    EXPECT_EQ(target.calls, (std::vector<std::string>{"NEU"}));
    EXPECT_EQ(form.control("LISTE")->parentWidget(), &form);
}

}  // namespace
}  // namespace velm::test
