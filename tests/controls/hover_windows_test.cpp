// Hover windows: how the hover dialog ends, the tooltip control of the windows that offer
// one, and the tiled background of the B variants.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QHelpEvent>
#include <QImage>
#include <QPointer>
#include <QToolTip>
#include <functional>

#include "controls/hover_data_dialog.h"
#include "controls/hover_data_window.h"
#include "controls/hover_dialog_window.h"
#include "platform/gui/gui_test_app.h"
#include "toolkit/image_resources.h"
#include "toolkit/tooltips.h"

namespace velm::test {
namespace {

// clang-format off
const gui::ControlSpec kButtons[] = {
    {.id = 1, .kind = gui::ControlKind::PushButton, .name = "PBOK", .caption = "OK", .tooltip = "Speichern",
     .x = 10, .y = 10, .width = 50, .height = 14},
    {.id = 2, .kind = gui::ControlKind::PushButton, .name = "PBABBRECHEN", .caption = "Abbrechen",
     .x = 70, .y = 10, .width = 50, .height = 14},
};
// clang-format on
const gui::DialogSpec kForm{
    .name = "HOVERTEST", .caption = "Hover", .width = 160, .height = 60, .controls = kButtons};
// Has no controls, so every pixel sampled in the background tests belongs to the background. Its
// size must give a grab of more than 160 by 158 pixels, or expectTiledBackground stops at its size
// checks.
const gui::DialogSpec kEmptyForm{.name = "LEER", .caption = "Leer", .width = 200, .height = 120};

// A hover dialog whose cancel button has a method; it notes how the dialog stood when the
// method ran.
class CancelDialog : public controls::HOVERDIALOGWINDOW {
public:
    using HOVERDIALOGWINDOW::HOVERDIALOGWINDOW;
    int cancelRuns = 0;
    bool openWhenCancelRan = false;

    void PBABBRECHEN()
    {
        ++cancelRuns;
        // Visibility is read inside the method, because after the click returns the dialog is
        // closed whichever of the two came first.
        openWhenCancelRan = isVisible();
    }
    static const gui::MethodTable<CancelDialog>& methods()
    {
        // Built on the first call and shared by all instances. The key has to match the control
        // name in kButtons, since that name ties the button to the method.
        static const gui::MethodTable<CancelDialog> table{{"PBABBRECHEN", &CancelDialog::PBABBRECHEN}};
        return table;
    }
    VELM_METHODS_FROM_TABLE()
};

class HoverWindowsTest : public ::testing::Test {
protected:
    // Qt needs the application object before the first widget; the tests build their windows as
    // locals of the test body, which runs after this.
    void SetUp() override { guiApplication(); }
    // Qt keeps one tooltip for the whole application, so a tip left showing would carry over into
    // the next test.
    void TearDown() override { QToolTip::hideText(); }

    static QAbstractButton* button(gui::ResourceDialog& dialog, std::string_view name)
    {
        return dialog.control<QAbstractButton>(name);
    }
};

TEST_F(HoverWindowsTest, EndDialogReturnsAtOnceAndTheDialogClosesLaterWithTheResult)
{
    struct Case {
        const char* what;
        std::function<void(controls::HOVERDIALOGWINDOW&)> end;
        int expected;
    };
    // The last case shows the cut to 16 bits: 0x10007 is 65543, and its low word 0x0007 gives 7.
    const Case cases[] = {
        {"ENDDIALOG(5)", [](auto& d) { d.ENDDIALOG(5); }, 5},
        {"ENDDIALOG()", [](auto& d) { d.ENDDIALOG(); }, 0},
        {"low 16 bits", [](auto& d) { d.ENDDIALOG(0x10007); }, 7},
    };
    for (const Case& c : cases) {
        controls::HOVERDIALOGWINDOW dialog(kForm, nullptr, gui::DialogMode::Modal);
        // The preset 3 differs from each expected result, so the case without an argument proves
        // that ENDDIALOG() stores 0 and does not merely leave the old value.
        dialog.setDialogResult(3);
        bool openAfterCall = false;
        int storedAfterCall = -1;
        controls::HOVERDIALOGWINDOW* returned = nullptr;
        // Has to be arranged before showModal, which blocks until the dialog ends. The callback
        // runs while the dialog is up, so it can see the state right after ENDDIALOG: still
        // visible, result already stored.
        whenModal([&](QWidget*) {
            c.end(dialog);
            returned = &dialog;
            openAfterCall = dialog.isVisible();
            storedAfterCall = dialog.dialogResult();
        });
        EXPECT_EQ(dialog.showModal(), c.expected) << c.what;
        EXPECT_EQ(returned, &dialog) << c.what;
        EXPECT_TRUE(openAfterCall) << c.what;
        EXPECT_EQ(storedAfterCall, c.expected) << c.what;
        EXPECT_FALSE(dialog.isVisible()) << c.what;
    }
}

TEST_F(HoverWindowsTest, ModelessDialogEndsOnceWhenThePostedCommandComesRound)
{
    controls::HOVERDIALOGWINDOW dialog(kForm, nullptr, gui::DialogMode::Modeless);
    std::vector<int> ended;
    // Collects each signal instead of keeping the last value, so that a second ending would show
    // up as a second entry.
    QObject::connect(&dialog, &gui::ResourceDialog::ended, [&](int result) { ended.push_back(result); });
    dialog.showModeless();
    EXPECT_EQ(dialog.ENDDIALOG(4), &dialog);
    dialog.ENDDIALOG(6);  // a second call before the close: the later result counts
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(ended.empty());
    // Delivers what the two ENDDIALOG calls posted. The first command closes the dialog with the
    // stored 6, and the second must not signal again, hence exactly one entry.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ended, std::vector<int>{6});

    // A window destroyed before its posted command comes round is not touched.
    auto* gone = new controls::HOVERDIALOGWINDOW(kForm, nullptr, gui::DialogMode::Modeless);
    gone->showModeless();
    gone->ENDDIALOG(1);
    delete gone;
    // Nothing is asserted here: the check is that running the event loop after the delete gets by
    // without reaching the destroyed window.
    QCoreApplication::processEvents();
}

TEST_F(HoverWindowsTest, EscapeCloseBoxAndCancelButtonCloseKeepingTheStoredResult)
{
    struct Case {
        const char* what;
        std::function<void(CancelDialog&)> close;
    };
    const Case cases[] = {
        {"Escape", [](CancelDialog& d) { pressKey(&d, Qt::Key_Escape); }},
        {"close box", [](CancelDialog& d) { d.close(); }},
        {"cancel button", [](CancelDialog& d) { button(d, "PBABBRECHEN")->click(); }},
    };
    for (const Case& c : cases) {
        CancelDialog dialog(kForm, nullptr, gui::DialogMode::Modal);
        // None of the three ways of closing passes a result, so the 9 set here must come back from
        // showModal unchanged.
        dialog.setDialogResult(9);
        whenModal([&](QWidget*) { c.close(dialog); });
        EXPECT_EQ(dialog.showModal(), 9) << c.what;
        EXPECT_FALSE(dialog.isVisible()) << c.what;
    }
}

TEST_F(HoverWindowsTest, CancelButtonClosesTheDialogBeforeItsMethodRuns)
{
    CancelDialog dialog(kForm, nullptr, gui::DialogMode::Modeless);
    dialog.showModeless();
    button(dialog, "PBABBRECHEN")->click();
    // The count has to be checked too, as openWhenCancelRan starts out false and would look right
    // even if the method had never run.
    EXPECT_EQ(dialog.cancelRuns, 1);
    EXPECT_FALSE(dialog.openWhenCancelRan);

    // Another button does not close the dialog.
    dialog.showModeless();
    button(dialog, "PBOK")->click();
    EXPECT_TRUE(dialog.isVisible());
}

// The tip shown when the mouse rests on the control; empty when none is shown. (A hidden
// tip lingers a moment, so a marker tip stands in for "nothing shown since".)
QString tipShownFor(QWidget* control)
{
    const QString marker = QStringLiteral("-");
    QToolTip::showText(QPoint(0, 0), marker);
    // The event carries the same point twice, in the control's and in screen coordinates. It is
    // sent, not posted, so the tip is decided by the time the text is read below.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(control, &help);
    const QString text = QToolTip::text();
    return text == marker ? QString() : text;
}

// Needs a window whose tooltips were never enabled, and a control whose own tip is "Speichern".
// The steps build on each other: untouched, switched on twice, switched off, switched on again.
template <class Window>
void expectTooltipSwitch(Window& window, QWidget* control)
{
    EXPECT_FALSE(window.ENABLETOOLTIPS(false));  // before any set-up: nothing happens
    EXPECT_EQ(window.tooltipControl(), nullptr);
    EXPECT_TRUE(window.template findChildren<toolkit::FormTooltips*>().isEmpty());
    EXPECT_EQ(tipShownFor(control), QStringLiteral("Speichern"));  // the control's own tip as before

    EXPECT_TRUE(window.ENABLETOOLTIPS());
    // Kept to compare addresses after the second call; a control made anew would differ, and the
    // child counts below would catch one left beside it.
    const controls::TooltipControl* created = window.tooltipControl();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(window.ENABLETOOLTIPS(true));
    EXPECT_EQ(window.tooltipControl(), created);  // one tooltip set-up, only switched on again
    EXPECT_EQ(window.template findChildren<controls::TooltipControl*>().size(), 1);
    EXPECT_EQ(window.template findChildren<toolkit::FormTooltips*>().size(), 1);
    EXPECT_EQ(created->autoPopMilliseconds(), 5000);
    EXPECT_EQ(tipShownFor(control), QStringLiteral("Speichern"));

    EXPECT_FALSE(window.ENABLETOOLTIPS(false));
    EXPECT_FALSE(created->active());
    // Switching off after the set-up silences even the control's own tip, whereas the same call
    // before any set-up left it showing.
    EXPECT_TRUE(tipShownFor(control).isEmpty());
    EXPECT_TRUE(window.ENABLETOOLTIPS(true));
    EXPECT_EQ(tipShownFor(control), QStringLiteral("Speichern"));
}

TEST_F(HoverWindowsTest, DialogTooltipControlIsMadeOnceThenOnlySwitched)
{
    controls::HOVERDIALOGWINDOW dialog(kForm, nullptr, gui::DialogMode::Modeless);
    dialog.showModeless();
    expectTooltipSwitch(dialog, button(dialog, "PBOK"));
}

TEST_F(HoverWindowsTest, DataWindowTooltipControlCoversItsForm)
{
    controls::HOVERDATAWINDOW window;
    gui::ResourceForm* form = window.setForm(kForm);
    window.show();
    // The switch is called on the window, but the button is looked up in the form it holds.
    expectTooltipSwitch(window, form->control("PBOK"));
}

TEST_F(HoverWindowsTest, TooltipLookFollowsTheStyleAtSetUp)
{
    // The first half relies on style 1, and StyleScope puts back that fixed value, not the one it
    // found.
    ASSERT_EQ(toolkit::TOOLTIPSTYLE, 1);
    controls::HOVERDIALOGWINDOW plain(kForm, nullptr, gui::DialogMode::Modeless);
    plain.showModeless();
    plain.ENABLETOOLTIPS();
    EXPECT_FALSE(plain.tooltipControl()->look().balloon);
    EXPECT_FALSE(plain.tooltipControl()->look().title);
    EXPECT_EQ(tipShownFor(button(plain, "PBOK")), QStringLiteral("Speichern"));

    // The other looks, which nothing in the program selects: a title above the tip.
    struct StyleScope {
        explicit StyleScope(int style) { toolkit::TOOLTIPSTYLE = style; }
        ~StyleScope() { toolkit::TOOLTIPSTYLE = 1; }
    } scope(4);
    // A second dialog is needed because the first already has its tooltip control. The style is
    // set before ENABLETOOLTIPS, when the look is chosen.
    controls::HOVERDIALOGWINDOW titled(kForm, nullptr, gui::DialogMode::Modeless);
    titled.showModeless();
    titled.ENABLETOOLTIPS();
    EXPECT_TRUE(titled.tooltipControl()->look().balloon);
    EXPECT_TRUE(titled.tooltipControl()->look().title);
    const QString shown = tipShownFor(button(titled, "PBOK"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<b>Information</b>"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Speichern")));
}

void expectTiledBackground(QWidget& window)
{
    const QImage shot = window.grab().toImage();
    const QImage tile = toolkit::MAINBITMAP2().toImage();
    ASSERT_EQ(tile.size(), QSize(80, 79));
    // 160 and 158 are two tile widths and two tile heights, so the grab reaches into a third tile
    // each way.
    ASSERT_GT(shot.width(), 160);  // the bitmap repeats in both directions
    ASSERT_GT(shot.height(), 158);
    // Samples a grid instead of each pixel. The steps 17 and 13 share no factor with 80 and 79, so
    // the samples fall on changing places in the tile: x = 85 compares with column 5, y = 91 with
    // row 12.
    for (int y = 0; y < shot.height(); y += 13)
        for (int x = 0; x < shot.width(); x += 17)
            ASSERT_EQ(shot.pixel(x, y), tile.pixel(x % 80, y % 79)) << x << "," << y;
}

TEST_F(HoverWindowsTest, BVariantsPaintTheTiledBitmap)
{
    controls::HOVERBDIALOGWINDOW dialog(kEmptyForm, nullptr, gui::DialogMode::Modeless);
    dialog.showModeless();
    expectTiledBackground(dialog);

    // The first dialog may stay open, since grab() renders the widget itself and not what the
    // screen shows.
    controls::HOVERBDATADIALOG dataDialog(kEmptyForm, nullptr, gui::DialogMode::Modeless);
    dataDialog.showModeless();
    expectTiledBackground(dataDialog);
}

}  // namespace
}  // namespace velm::test
