// Enter on a focused button and the focus frame that shows where the keys put the focus.

#include <gtest/gtest.h>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/gui/data_window.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/sample_dialog.h"
#include "platform/gui/tab_order.h"
#include "platform/gui/text.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

class ChildForm;

class ButtonKeysTest : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }
    // The sample form as a child window of the active main window; null when the main window
    // does not become active.
    ChildForm* openChild();

    std::unique_ptr<QMainWindow> main;
};

// The sample form as a child window of a main window: no dialog, so Qt's buttons on it leave
// Enter to the window. It records the buttons' methods.
class ChildForm : public gui::DataWindow {
public:
    ChildForm() { setForm(kSampleDialog); }
    std::vector<std::string> calls;
    bool callMethod(std::string_view name) override
    {
        if (!hasMethod(name))
            return DataWindow::callMethod(name);
        calls.emplace_back(name);
        return true;
    }
    bool hasMethod(std::string_view name) const override
    {
        return gui::sameSymbol(name, "NEU") || gui::sameSymbol(name, "OK") ||
               gui::sameSymbol(name, "ABBRUCH");
    }
};

ChildForm* ButtonKeysTest::openChild()
{
    main = std::make_unique<QMainWindow>();
    auto* area = new QMdiArea(main.get());
    main->setCentralWidget(area);
    auto* child = new ChildForm;
    area->addSubWindow(child);
    main->show();
    main->activateWindow();
    return test::becomesActive(main.get()) ? child : nullptr;
}

// The default frame marks where Enter acts: while the keyboard is on another button ("Abbruch")
// the dialog's default button ("Auswahl") does not wear it (the focused button shows its focus
// frame); back in a field the default button has it again. Enter on "Abbruch" presses
// "Abbruch" alone.
TEST_F(ButtonKeysTest, TheDefaultFrameIsOnTheFocusedButtonOnly)
{
    SampleDialog dialog(nullptr);
    auto* ok = dialog.control<QPushButton>("OK");
    auto* cancel = dialog.control<QPushButton>("ABBRUCH");
    auto* neu = dialog.control<QPushButton>("NEU");
    std::vector<std::pair<std::string, std::vector<bool>>> seen;
    whenModal([&](QWidget*) {
        const auto look = [&](const char* where) {
            QCoreApplication::processEvents();
            seen.push_back({where, {ok->isDefault(), cancel->isDefault(), neu->isDefault()}});
        };
        look("opened");
        cancel->setFocus(Qt::TabFocusReason);
        look("Abbruch");
        neu->setFocus(Qt::TabFocusReason);
        look("Neuer Eintrag");
        dialog.control("SUCHE")->setFocus(Qt::TabFocusReason);
        look("Suche");
        ok->setFocus(Qt::TabFocusReason);
        look("Auswahl");
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Return);
    });
    dialog.showModal();
    using Look = std::vector<bool>;
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, Look>>{{"opened", Look{true, false, false}},
                                                               {"Abbruch", Look{false, false, false}},
                                                               {"Neuer Eintrag", Look{false, false, false}},
                                                               {"Suche", Look{true, false, false}},
                                                               {"Auswahl", Look{true, false, false}}}));
    EXPECT_EQ(dialog.calls, std::vector<std::string>{"ABBRUCH"});
}

// A dialog's button kept from becoming the default (as the program's dialogs keep theirs, so
// that Enter in an edit presses nothing) takes Enter while it has the focus, and the dialog's
// default button ("Auswahl") stays untouched.
TEST_F(ButtonKeysTest, EnterPressesTheFocusedButtonOfADialogAndNotItsDefault)
{
    SampleDialog dialog(nullptr);
    auto* neu = dialog.control<QPushButton>("NEU");
    neu->setAutoDefault(false);
    whenModal([neu](QWidget* modal) {
        neu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(neu, Qt::Key_Return);
        QTest::keyClick(neu, Qt::Key_Enter, Qt::KeypadModifier);
        static_cast<SampleDialog*>(modal)->ABBRUCH();
    });
    dialog.showModal();
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"NEU", "NEU", "ABBRUCH"}));
}

// A child window of the main window is no dialog: its focused button takes Enter all the same,
// once, and Enter with Ctrl or Alt is no press.
TEST_F(ButtonKeysTest, EnterPressesTheFocusedButtonOfAChildWindow)
{
    ChildForm* child = openChild();
    ASSERT_TRUE(child);
    auto* neu = child->surface()->control<QPushButton>("NEU");
    neu->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::focusComesTo(neu));
    QTest::keyClick(neu, Qt::Key_Return);
    QTest::keyClick(neu, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(neu, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(child->calls, (std::vector<std::string>{"NEU"}));

    // Enter in a field of the window presses no button.
    child->surface()->control("SUCHE")->setFocus();
    QTest::keyClick(child->surface()->control("SUCHE"), Qt::Key_Return);
    EXPECT_EQ(child->calls, (std::vector<std::string>{"NEU"}));
}

// A button that the keys moved the focus to (as Enter in a field moves it on, after the key)
// is drawn with its focus frame, as one reached by Tab is: the user sees which button Enter
// will press.
TEST_F(ButtonKeysTest, AButtonReachedByTheKeysShowsItsFocusFrame)
{
    ChildForm* child = openChild();
    ASSERT_TRUE(child);
    auto* button = child->surface()->control<QPushButton>("OHNEMETHODE");
    child->surface()->control("SUCHE")->setFocus(Qt::MouseFocusReason);
    main->setAttribute(Qt::WA_KeyboardFocusChange, false);
    const QImage unfocused = button->grab().toImage();
    // The next control after "Neuer Eintrag" by the form's numbers is the button.
    ASSERT_TRUE(gui::moveFocusByNumber(child->surface()->control("NEU"), true));
    ASSERT_TRUE(test::focusComesTo(button));
    EXPECT_NE(button->grab().toImage(), unfocused);
}

}  // namespace
}  // namespace velm::test
