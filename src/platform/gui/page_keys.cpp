#include "platform/gui/page_keys.h"

#include "platform/gui/tab_order.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace velm::gui {

namespace {

// Shows the page `step` pages on (round at either end), skipping disabled ones.
void turnPage(QTabWidget& pages, int step)
{
    const int count = pages.count();
    if (count < 2)
        return;
    int index = pages.currentIndex();
    for (int tried = 1; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (pages.isTabEnabled(index) && pages.isTabVisible(index))
            break;
    }
    // The keyboard leaves the old page first: the page control would otherwise hand it on to
    // the new page itself, and the first field would then take it as no Tab does, its text
    // not selected for typing over.
    if (QWidget* focus = pages.window()->focusWidget(); focus && pages.isAncestorOf(focus))
        focus->clearFocus();
    pages.setCurrentIndex(index);
    if (QWidget* first = firstInputField(pages.currentWidget()))
        first->setFocus(Qt::TabFocusReason);
    else
        pages.setFocus(Qt::TabFocusReason);
}

}  // namespace

void usePageKeys(QTabWidget& pages)
{
    struct PageKey {
        QKeyCombination key;
        int step;
    };
    // Qt reports Shift+Tab as Backtab, with or without the Shift it came with.
    static constexpr PageKey kPageKeys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    QWidget* window = pages.window();
    for (const PageKey& pageKey : kPageKeys) {
        auto* shortcut = new QShortcut(QKeySequence(pageKey.key), window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &pages,
                         [&pages, step = pageKey.step] { turnPage(pages, step); });
    }
}

}  // namespace velm::gui
