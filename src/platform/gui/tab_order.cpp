#include "platform/gui/tab_order.h"

#include "platform/gui/form_builder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <climits>

namespace velm::gui {

namespace {

using Indexes = std::vector<std::size_t>;

// Splits rectangles into bands along one axis: a new band begins where a rectangle starts
// below (or right of) everything before it, less the slack. Rows split at every gap; columns
// only at the widest one, so that controls beside a tall neighbour, once parted from it, can
// still be read as rows among themselves.
std::vector<Indexes> bands(std::span<const QRect> rects, Indexes items, bool downwards)
{
    const auto start = [&](std::size_t i) { return downwards ? rects[i].top() : rects[i].left(); };
    const auto end = [&](std::size_t i) {
        return downwards ? rects[i].top() + rects[i].height() : rects[i].left() + rects[i].width();
    };
    std::stable_sort(items.begin(), items.end(), [&](std::size_t a, std::size_t b) { return start(a) < start(b); });
    std::vector<Indexes> result;
    int reach = INT_MIN;
    int widestGap = INT_MIN;
    std::size_t widestAt = 0;
    for (std::size_t at = 0; at < items.size(); ++at) {
        const std::size_t i = items[at];
        if (result.empty() || start(i) >= reach - kReadingOrderSlack) {
            if (!result.empty() && start(i) - reach > widestGap)
                widestGap = start(i) - reach, widestAt = at;
            result.emplace_back();
        }
        result.back().push_back(i);
        reach = std::max(reach, end(i));
    }
    if (downwards || result.size() <= 1)
        return result;
    const auto cut = items.begin() + static_cast<std::ptrdiff_t>(widestAt);
    return {Indexes(items.begin(), cut), Indexes(cut, items.end())};
}

void appendInReadingOrder(std::span<const QRect> rects, Indexes items, Indexes& into)
{
    if (items.size() <= 1) {
        into.insert(into.end(), items.begin(), items.end());
        return;
    }
    for (const bool downwards : {true, false}) {
        std::vector<Indexes> parts = bands(rects, items, downwards);
        if (parts.size() > 1) {
            for (Indexes& part : parts)
                appendInReadingOrder(rects, std::move(part), into);
            return;
        }
    }
    // Every rectangle overlaps the others both ways: read them by their top-left corners.
    std::stable_sort(items.begin(), items.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(rects[a].top(), rects[a].left()) < std::pair(rects[b].top(), rects[b].left());
    });
    into.insert(into.end(), items.begin(), items.end());
}

// One thing a form shows at its level: a control (with, for a page control, the controls of
// its page after it), a container's controls, or the frame of a group box.
struct Placed {
    QRect rect;
    std::vector<QWidget*> stops;
    bool frame = false;
    int holder = -1;  // the smallest frame around it
};

// A group box that frames the controls beside it (the form builder makes every control a
// child of the form, the group boxes included).
bool isFrame(const QWidget* widget)
{
    const auto* group = qobject_cast<const QGroupBox*>(widget);
    return group && !group->isCheckable() && group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

std::vector<QWidget*> inReadingOrder(const std::vector<Placed>& placed, int holder)
{
    std::vector<QRect> rects;
    std::vector<std::vector<QWidget*>> contents;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (placed[i].holder != holder)
            continue;
        std::vector<QWidget*> stops = placed[i].frame ? inReadingOrder(placed, static_cast<int>(i)) : placed[i].stops;
        if (stops.empty())
            continue;  // a frame around labels alone is no block of the order
        rects.push_back(placed[i].rect);
        contents.push_back(std::move(stops));
    }
    std::vector<QWidget*> result;
    for (std::size_t i : readingOrder(rects))
        result.insert(result.end(), contents[i].begin(), contents[i].end());
    return result;
}

// An unchecked radio button of a group that has a checked one: Tab reaches the group at its
// checked button, the arrow keys move within it.
bool passedOverInGroup(const QRadioButton* radio)
{
    if (!radio->autoExclusive() || radio->isChecked())
        return false;
    for (const QRadioButton* sibling : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (sibling != radio && sibling->autoExclusive() && sibling->isChecked())
            return true;
    return false;
}

// The controls of the form a scroll area holds, in reading order: such an area is read as the
// form it scrolls, not as one stop of its own. Empty for any other widget, and for an area
// that scrolls no controls (a page preview).
std::vector<QWidget*> scrolledForm(const QWidget* widget)
{
    const auto* scroll = qobject_cast<const QScrollArea*>(widget);
    return scroll && scroll->widget() ? tabStops(scroll->widget()) : std::vector<QWidget*>{};
}

int depthOf(const QWidget* widget)
{
    int depth = 0;
    for (; widget; widget = widget->parentWidget())
        ++depth;
    return depth;
}

// Puts the focus on the first control after (or before) `order[at]` that takes Tab now,
// going round at either end; leaves it where it is when no other control does.
void focusNextTakingTab(const std::vector<QWidget*>& order, std::size_t at, bool next)
{
    const std::size_t count = order.size();
    for (std::size_t step = 1; step < count; ++step) {
        QWidget* candidate = order[(at + (next ? step : count - step)) % count];
        if (takesTab(candidate)) {
            // A key moved the focus: the window shows where it went (a button its focus
            // frame), as Qt does for the Tab key itself but not for a move made later.
            candidate->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// The stops of one control of a form: a page control with the controls of the page it
// shows, the form a scroll area holds, a control that takes Tab, or the controls of a
// container; none for a label or a frame.
std::vector<QWidget*> stopsOf(QWidget* child)
{
    if (auto* pages = qobject_cast<QTabWidget*>(child)) {
        std::vector<QWidget*> stops{child};
        if (const QWidget* shown = pages->currentWidget()) {
            const std::vector<QWidget*> fields = tabStops(shown);
            stops.insert(stops.end(), fields.begin(), fields.end());
        }
        return stops;
    }
    if (std::vector<QWidget*> form = scrolledForm(child); !form.empty())
        return form;
    if (child->focusPolicy() & Qt::TabFocus)
        return {child};
    if (isFrame(child))
        return {};
    return tabStops(child);
}

// The stops of a form whose Tab order follows the numbers of its table: its numbered
// controls by their numbers; a control the form's code added without a number after them,
// in reading order.
std::vector<QWidget*> numberedStops(const QWidget* surface)
{
    std::vector<std::pair<int, std::vector<QWidget*>>> numbered;
    std::vector<QRect> rects;
    std::vector<std::vector<QWidget*>> unnumbered;
    for (QWidget* child : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisibleTo(surface))
            continue;
        std::vector<QWidget*> stops = stopsOf(child);
        if (stops.empty())
            continue;
        if (const QVariant id = child->property(kControlIdProperty); id.isValid()) {
            numbered.emplace_back(id.toInt(), std::move(stops));
        } else {
            rects.push_back(child->geometry());
            unnumbered.push_back(std::move(stops));
        }
    }
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QWidget*> result;
    for (const auto& [id, stops] : numbered)
        result.insert(result.end(), stops.begin(), stops.end());
    for (std::size_t i : readingOrder(rects))
        result.insert(result.end(), unnumbered[i].begin(), unnumbered[i].end());
    return result;
}

bool takesInput(const QWidget* control)
{
    return !qobject_cast<const QPushButton*>(control) && !qobject_cast<const QToolButton*>(control) &&
           !qobject_cast<const QTabWidget*>(control) && !qobject_cast<const QTabBar*>(control);
}

}  // namespace

std::vector<std::size_t> readingOrder(std::span<const QRect> rects)
{
    Indexes all(rects.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    Indexes order;
    order.reserve(all.size());
    appendInReadingOrder(rects, std::move(all), order);
    return order;
}

std::vector<QWidget*> tabStops(const QWidget* surface)
{
    if (const QVariant order = surface->property(kFocusOrderProperty); order.isValid()) {
        std::vector<QWidget*> stops;
        for (QWidget* control : order.value<QWidgetList>())
            if (control->isVisibleTo(surface))
                for (QWidget* stop : stopsOf(control))
                    stops.push_back(stop);
        return stops;
    }
    if (surface->property(kTabByNumbersProperty).toBool())
        return numberedStops(surface);
    std::vector<Placed> placed;
    for (QWidget* child : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisibleTo(surface))
            continue;
        if (std::vector<QWidget*> stops = stopsOf(child); !stops.empty())
            placed.push_back({child->geometry(), std::move(stops)});
        else if (isFrame(child))
            placed.push_back({child->geometry(), {}, true});
    }
    // Each control, and each frame within a larger one, belongs to the smallest frame that
    // holds its centre.
    const auto area = [](const QRect& rect) { return qint64(rect.width()) * rect.height(); };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const QPoint centre = placed[i].rect.center();
        for (std::size_t f = 0; f < placed.size(); ++f) {
            if (f == i || !placed[f].frame || !placed[f].rect.contains(centre))
                continue;
            if (placed[i].frame && area(placed[f].rect) <= area(placed[i].rect))
                continue;
            if (placed[i].holder < 0 || area(placed[f].rect) < area(placed[static_cast<std::size_t>(placed[i].holder)].rect))
                placed[i].holder = static_cast<int>(f);
        }
    }
    return inReadingOrder(placed, -1);
}

bool takesTab(const QWidget* control)
{
    if (!control || !control->isVisible() || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    const auto* radio = qobject_cast<const QRadioButton*>(control);
    return !radio || !passedOverInGroup(radio);
}

bool moveTabFocus(const QWidget* window, bool next)
{
    return moveTabFocusFrom(window, QApplication::focusWidget(), next);
}

bool moveTabFocusFrom(const QWidget* window, const QWidget* focus, bool next)
{
    if (!focus)
        return false;
    const std::vector<QWidget*> stops = tabStops(window);
    // The control that holds the focus: the focused widget itself, else the innermost control
    // around it (a page control holds the fields of its page, but they are stops of their own).
    std::ptrdiff_t at = -1;
    int depth = -1;
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const QWidget* stop = stops[static_cast<std::size_t>(i)];
        if (stop == focus) {
            at = i;
            break;
        }
        if (stop->isAncestorOf(focus) && depthOf(stop) > depth)
            at = i, depth = depthOf(stop);
    }
    if (at < 0)
        return false;
    focusNextTakingTab(stops, static_cast<std::size_t>(at), next);
    return true;
}

bool moveFocusByNumber(const QWidget* from, bool next)
{
    const QWidget* surface = from ? from->parentWidget() : nullptr;
    if (!surface || !from->property(kControlIdProperty).isValid())
        return false;
    // A form whose Tab follows its numbers goes the way Tab goes, also past its last control
    // when it lies within another window's form (a page of a page control): to the window's
    // next control.
    if (surface->property(kTabByNumbersProperty).toBool())
        return moveTabFocusFrom(from->window(), from, next);
    // A form with an order of its own goes that way, round within the form.
    if (surface->property(kFocusOrderProperty).isValid())
        return moveTabFocusFrom(surface, from, next);
    std::vector<std::pair<int, QWidget*>> numbered;
    for (QWidget* control : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant id = control->property(kControlIdProperty);
        if (id.isValid())
            numbered.emplace_back(id.toInt(), control);
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QWidget*> order;
    order.reserve(numbered.size());
    for (const auto& [id, control] : numbered)
        order.push_back(control);
    const auto at = std::find(order.begin(), order.end(), from);
    focusNextTakingTab(order, static_cast<std::size_t>(at - order.begin()), next);
    return true;
}

void setFocusOrder(QWidget* surface, const std::vector<QWidget*>& order)
{
    surface->setProperty(kFocusOrderProperty, QVariant::fromValue(QWidgetList(order.begin(), order.end())));
}

QWidget* firstInputField(const QWidget* window)
{
    for (QWidget* stop : tabStops(window))
        if (takesInput(stop) && takesTab(stop))
            return stop;
    return nullptr;
}

void focusFirstInputField(QWidget* window)
{
    const QWidget* chosen = window->focusWidget();
    if (chosen && chosen != window && chosen->isVisible() && chosen->isEnabled())
        return;
    if (QWidget* first = firstInputField(window))
        first->setFocus(Qt::OtherFocusReason);
}

}  // namespace velm::gui
