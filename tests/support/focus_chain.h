#pragma once
// The Tab order of a window as the keyboard walks it, and its check against the places of
// the controls on the screen.
//
// Reading order, as this check counts it: two controls stand in the same row when their
// heights overlap by more than kRowSlack pixels, and in the same column when their widths
// do. A control reads before another when it stands left of it in the same row, or above it
// in the same column (not in the same row); controls in neither relation (a column of buttons
// beside a list, say) may come in either order, so that a form read column by column passes
// as well as one read row by row. The walk, taken round from a suitable start, must never
// reach a control that reads before one it has already passed. The focus wraps round once
// (from the last control to the first), so one start of the round is looked for.
//
// A control is the named widget of the form around the focused widget: the line edit inside
// a date field or an editable box counts as the field, the tabs of a page control as the page
// control; a page control stands where its tabs stand, and the fields of its page are
// controls of their own, read after it. A group box's fields are controls like any other:
// the frame is no control, and the check reads them by their places in the window.
//
// The same walk checks the window's letters: no two captions shown as it opens mark the
// same letter (Alt with a letter reaches one control only), nor one that a menu of the menu
// bar it shows under marks; where asked, every button, check box and option button marks one.
// It also checks that none of its texts is one of the program's internal names
// (support/internal_names.h), and that Alt with a key no control uses types nothing into the
// fields it passes (support/alt_typing.h).

#include <memory>
#include <functional>
#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <algorithm>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/event_pump.h"
#include "platform/gui/form_builder.h"
#include "platform/gui/mnemonics.h"
#include "support/alt_typing.h"
#include "support/internal_names.h"
#include "support/focus_waits.h"

namespace velm::test {

inline constexpr int kRowSlack = 3;

struct ChainControl {
    QWidget* widget = nullptr;
    std::string name;
    QRect rect;  // in the window's coordinates
};

// The control of the form a focused widget belongs to (see above).
inline QWidget* controlOf(QWidget* focus, const QWidget* window)
{
    for (QWidget* widget = focus; widget && widget != window; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QStringLiteral("qt_")))
            return widget;
    }
    return focus;
}

inline ChainControl chainControl(QWidget* widget, const QWidget* window)
{
    ChainControl control{widget, widget->objectName().toStdString(), {}};
    if (control.name.empty())
        control.name = widget->metaObject()->className();
    const QWidget* placed = widget;
    if (auto* pages = qobject_cast<QTabWidget*>(widget))
        placed = pages->tabBar();
    control.rect = QRect(placed->mapTo(window, QPoint(0, 0)), placed->size());
    return control;
}

// Walks Tab (or Shift+Tab) from the focused control until the focus comes back to it; stops
// after `limit` steps or when the focus leaves the window or comes round without passing the
// start.
inline std::vector<ChainControl> walkFocusChain(QWidget* window, bool forward = true, int limit = 80)
{
    std::vector<ChainControl> chain;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus))
        return chain;
    QWidget* first = controlOf(focus, window);
    chain.push_back(chainControl(first, window));
    for (int step = 0; step < limit; ++step) {
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        if (!now || !window->isAncestorOf(now))
            break;
        QWidget* control = controlOf(now, window);
        if (control == first)
            break;
        const bool seen =
            std::any_of(chain.begin(), chain.end(), [&](const ChainControl& c) { return c.widget == control; });
        chain.push_back(chainControl(control, window));
        if (seen)
            break;
    }
    return chain;
}

inline std::vector<std::string> namesOf(const std::vector<ChainControl>& chain)
{
    std::vector<std::string> names;
    for (const ChainControl& control : chain)
        names.push_back(control.name);
    return names;
}

inline int overlap(int from1, int length1, int from2, int length2)
{
    return std::min(from1 + length1, from2 + length2) - std::max(from1, from2);
}

// Whether `b` reads before `a` (see above).
inline bool readsBefore(const QRect& b, const QRect& a)
{
    const bool sameRow = overlap(a.top(), a.height(), b.top(), b.height()) > kRowSlack;
    const bool sameColumn = overlap(a.left(), a.width(), b.left(), b.width()) > kRowSlack;
    if (sameRow)
        return b.left() + b.width() <= a.left() + kRowSlack;
    return sameColumn && b.top() + b.height() <= a.top() + kRowSlack;
}

// The first pair of the round from `start` that goes against the reading order, as a text;
// empty when there is none.
inline std::string firstStepBack(const std::vector<ChainControl>& chain, std::size_t start)
{
    const std::size_t count = chain.size();
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j) {
            const ChainControl& earlier = chain[(start + i) % count];
            const ChainControl& later = chain[(start + j) % count];
            if (readsBefore(later.rect, earlier.rect))
                return later.name + " reads before " + earlier.name;
        }
    return {};
}

// Checks the walk against the reading order; the message names the walk and the first
// control out of order.
inline ::testing::AssertionResult followsReadingOrder(const std::vector<ChainControl>& chain)
{
    std::string fault;
    for (std::size_t start = 0; start < chain.size(); ++start) {
        const std::string step = firstStepBack(chain, start);
        if (step.empty())
            return ::testing::AssertionSuccess();
        if (fault.empty())
            fault = step;
    }
    std::string walk;
    for (const ChainControl& control : chain)
        walk += (walk.empty() ? "" : " > ") + control.name;
    return ::testing::AssertionFailure() << "Tab goes " << walk << ": " << fault;
}

// Every shown, enabled control that takes the focus by Tab is passed by the walk: the
// named controls of the window that are not in the walk.
inline std::vector<std::string> missedControls(const QWidget* window, const std::vector<ChainControl>& chain)
{
    std::vector<std::string> missed;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (qobject_cast<QTabBar*>(widget) || widget->objectName().isEmpty() ||
            widget->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        if (widget->inherits("QRadioButton"))
            continue;  // a group of radio buttons is one stop: Tab meets its checked button
        const QWidget* control = controlOf(widget, window);
        if (std::none_of(chain.begin(), chain.end(), [&](const ChainControl& c) { return c.widget == control; }))
            missed.push_back(widget->objectName().toStdString());
    }
    return missed;
}

// The letters the shown window's captions mark, each with its caption, and those of the
// menus of `bar`, the menu bar the window shows under (its letters reach the menus while the
// window is active); a letter marked twice is named in `twice`.
inline std::map<QChar, QString> markedLetters(const QWidget& window, const QMenuBar* bar = nullptr,
                                              std::vector<std::string>* twice = nullptr)
{
    std::map<QChar, QString> marked;
    const auto mark = [&](QChar letter, const QString& text) {
        const auto [first, added] = marked.emplace(letter, text);
        if (!added && twice)
            twice->push_back("Alt+" + QString(letter).toStdString() + " marks \"" + first->second.toStdString() +
                             "\" and \"" + text.toStdString() + "\"");
    };
    if (bar)
        for (const QAction* menu : bar->actions())
            if (const QChar letter = gui::markedLetter(menu->text()); !letter.isNull())
                mark(letter, QStringLiteral("menu ") + menu->text());
    for (const gui::MarkedCaption& caption : gui::markedCaptions(&window)) {
        if (!caption.control->isVisibleTo(&window))
            continue;
        if (auto* tabs = qobject_cast<QTabBar*>(caption.control); tabs && !tabs->isTabVisible(caption.tab))
            continue;
        mark(caption.letter, caption.text);
    }
    return marked;
}

// Every letter the captions of the shown window (and the menus of the menu bar it shows
// under) mark is marked once.
inline void expectUniqueMnemonics(const QWidget& window, const QMenuBar* bar = nullptr)
{
    std::vector<std::string> twice;
    markedLetters(window, bar, &twice);
    EXPECT_EQ(twice, std::vector<std::string>{}) << "letters that Alt cannot tell apart";
}

// The shown buttons, check boxes and option buttons of the window (not of the windows it
// owns) that mark no letter although their caption holds one that nothing else the window
// shows marks: Alt could reach them and does not. A caption whose every letter is marked
// elsewhere (a button "G" beside "&Gebühren") goes without.
inline std::vector<std::string> controlsWithoutLetter(const QWidget& window, const QMenuBar* bar = nullptr)
{
    const std::map<QChar, QString> marked = markedLetters(window, bar);
    std::vector<std::string> without;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window))
            continue;
        const QWidget* owner = button->parentWidget();
        while (owner && owner != &window && !owner->isWindow())
            owner = owner->parentWidget();
        if (owner != &window)
            continue;  // a control of a window this one owns
        const QString text = button->text();
        if (!gui::markedLetter(text).isNull())
            continue;
        if (std::any_of(text.begin(), text.end(),
                        [&](QChar c) { return c.isLetter() && !marked.contains(c.toUpper()); }))
            without.push_back(button->objectName().toStdString() + " \"" + text.toStdString() + "\"");
    }
    return without;
}

// What the walk asks of the window's letters (see above).
enum class Letters {
    Unique,          // no letter marked twice
    OnEveryControl,  // and every control that can have a letter marks one
};

// Checks the window's letters as `letters` asks; `bar` is the menu bar it shows under.
inline void expectLetters(const QWidget& window, Letters letters, const QMenuBar* bar = nullptr)
{
    expectUniqueMnemonics(window, bar);
    if (letters == Letters::OnEveryControl) {
        EXPECT_EQ(controlsWithoutLetter(window, bar), std::vector<std::string>{})
            << "controls whose caption marks no letter";
    }
}

// Whether the window holds a form whose Tab order follows the numbers of its table, or an
// order its code gives, rather than the reading order (the window itself, or a page of it).
inline bool holdsNumberedForm(const QWidget& window)
{
    const auto ordered = [](const QWidget* w) {
        return w->property(gui::kTabByNumbersProperty).toBool() || w->property(gui::kFocusOrderProperty).isValid();
    };
    if (ordered(&window))
        return true;
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    return std::any_of(all.begin(), all.end(), ordered);
}

// Shows the window (or the window `shown` that holds it), checks the control focused as it
// opens and its letters, and walks its Tab order both ways: every control that takes Tab is
// met once, in reading order (a window that holds a form read by its numbers gives its
// `order`), Shift+Tab goes the same way back, and where `order` is given the walk is exactly
// that. `shown` is hidden again when `closeAfter`. A main window `shown` (or the window
// itself, when it is one) lends its menu bar to the letter check: Alt with a letter reaches
// its menus too, so no caption may mark a letter a menu marks.
inline void expectFocusChain(QWidget& window, std::string_view firstField, const std::vector<std::string_view>& order = {},
                             QWidget* shown = nullptr, bool closeAfter = true, Letters letters = Letters::Unique)
{
    QWidget& top = shown ? *shown : window;
    top.show();
    top.activateWindow();
    ASSERT_TRUE(test::becomesActive(&top));
    // A window that has just become active gets its focus widget from the events that follow.
    (void)QTest::qWaitFor([&] { return window.isAncestorOf(QApplication::focusWidget()); }, kWindowPatienceMs);
    QWidget* focus = QApplication::focusWidget();
    const std::string first =
        focus && window.isAncestorOf(focus) ? chainControl(controlOf(focus, &window), &window).name : "(no control)";
    EXPECT_EQ(first, firstField) << "the control focused when the window opens";
    // Alt with a letter reaches the menus of the bar the window shows under: the bar of the
    // main window it shows in, or its own when it is a main window.
    const auto* main = qobject_cast<const QMainWindow*>(shown ? shown : &window);
    expectLetters(window, letters, main ? main->menuBar() : nullptr);
    expectNoInternalNames(window);

    const std::vector<ChainControl> forward = walkFocusChain(&window);
    ASSERT_FALSE(forward.empty());
    if (holdsNumberedForm(window))
        EXPECT_FALSE(order.empty()) << "a form read by its numbers or its own order is walked against that order";
    else
        EXPECT_TRUE(followsReadingOrder(forward));
    EXPECT_EQ(missedControls(&window, forward), std::vector<std::string>{}) << "controls that Tab never reaches";
    if (!order.empty()) {
        EXPECT_EQ(namesOf(forward), std::vector<std::string>(order.begin(), order.end()));
    }
    std::vector<std::string> backward = namesOf(walkFocusChain(&window, false));
    if (!backward.empty())
        std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, namesOf(forward)) << "Shift+Tab goes back the way Tab came";
    std::vector<QWidget*> fields;
    for (const ChainControl& control : forward)
        fields.push_back(control.widget);
    EXPECT_EQ(altTypedInto(window, fields, main ? main->menuBar() : nullptr), std::vector<std::string>{})
        << "fields that Alt with a key no control uses typed into";
    forward.front().widget->setFocus(Qt::OtherFocusReason);
    if (closeAfter)
        top.hide();
}

// Enter and Up in the program's edits move on as Tab and Shift+Tab do: each edit of the Tab
// walk `chain` (one of the key-scheme edits, which move on by these keys) is focused, Enter
// pressed, and the focus must stand on the control after it in the walk; so with Up and the
// control before it. Enter on every other field of the walk (a date or time field, a list
// box, a check box, an option button) must go where Tab goes as well, without the window's
// default button; Up there keeps its own meaning (it chooses). The steps that go elsewhere are
// named; an edit whose key does not move the focus is passed over, and so is Enter in the
// edits `enterActs` names, where Enter does the window's work (books a row) rather than move
// on.
inline std::vector<std::string> keysApartFromTab(QWidget& window, const std::vector<ChainControl>& chain,
                                                 const std::vector<std::string>& enterActs = {})
{
    std::vector<std::string> apart;
    const std::size_t count = chain.size();
    for (std::size_t at = 0; at < count; ++at) {
        QWidget* edit = chain[at].widget;
        const bool schemeEdit = edit->inherits("velm::toolkit::KeySchemeEdit");
        const bool otherField = edit->inherits("QAbstractSpinBox") || edit->inherits("QComboBox") ||
                                edit->inherits("QCheckBox") || edit->inherits("QRadioButton");
        if (!schemeEdit && !otherField)
            continue;
        const bool enterActsHere =
            std::find(enterActs.begin(), enterActs.end(), chain[at].name) != enterActs.end();
        const std::pair<Qt::Key, std::size_t> keys[] = {{Qt::Key_Return, at + 1}, {Qt::Key_Up, at + count - 1}};
        for (const auto& [key, tabbed] : keys) {
            if (key == Qt::Key_Return && enterActsHere)
                continue;
            if (key == Qt::Key_Up && !schemeEdit)
                continue;
            if (!window.isVisible())
                break;  // a default button that Enter pressed closed the window
            edit->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(edit, key);
            gui::processPendingEvents();  // the edits post their moves
            QWidget* now = QApplication::focusWidget();
            QWidget* reached = now && window.isAncestorOf(now) ? controlOf(now, &window) : nullptr;
            if (reached == edit && schemeEdit)
                continue;
            const ChainControl& expected = chain[tabbed % count];
            if (reached != expected.widget)
                apart.push_back((key == Qt::Key_Return ? "Enter in " : "Up in ") + chain[at].name + " goes to " +
                                (reached ? chainControl(reached, &window).name : std::string("no control")) +
                                (key == Qt::Key_Return ? ", Tab to " : ", Shift+Tab to ") + expected.name);
        }
    }
    return apart;
}

// Checks Enter and Up against Tab and Shift+Tab (keysApartFromTab) in the shown window, from
// its focused control round its Tab order.
inline void expectKeysFollowTab(QWidget& window, const std::vector<std::string>& enterActs = {})
{
    const std::vector<ChainControl> chain = walkFocusChain(&window);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(keysApartFromTab(window, chain, enterActs), std::vector<std::string>{});
}

// A dialog of a focus-chain table: its name for the trace, how it is built, and the control
// that has the focus when it opens.
struct FocusWindow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> build;
    const char* firstField;
};

// A dialog that is built with no parent and no data.
template <class Dialog>
std::function<std::unique_ptr<QWidget>()> builtAlone()
{
    return [] { return std::make_unique<Dialog>(nullptr); };
}

// Builds each dialog of the table and checks where it opens, that Tab reads it in order and
// its letters as `letters` asks.
template <std::size_t N>
void expectFocusChains(const FocusWindow (&windows)[N], Letters letters = Letters::Unique)
{
    for (const FocusWindow& window : windows) {
        SCOPED_TRACE(window.name);
        const std::unique_ptr<QWidget> dialog = window.build();
        expectFocusChain(*dialog, window.firstField, {}, nullptr, true, letters);
    }
}

}  // namespace velm::test
