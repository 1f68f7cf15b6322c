/*
 * Installs an event filter on a window's own data browser so that the window sees the browser's
 * keys first. HANDLEBROWSEKEYS must be called once the browser exists; until then no key is
 * redirected. Double clicks take a separate path through the grid's owner.
 */
#include "toolkit/browse_key_windows.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace velm::toolkit {

BrowseKeyHook::BrowseKeyHook(QWidget* window, gui::MethodTarget* windowAsOwner, BrowseKeyOwner* handler)
    : window_(window), owner_(windowAsOwner), handler_(handler)
{}

bool BrowseKeyHook::HANDLEBROWSEKEYS()
{
    // The QPointer turns null when the browser is destroyed, so a later call can hook its
    // successor.
    if (browser_)
        return true;  // installed once
    for (gui::DataGrid* browser : window_->findChildren<gui::DataGrid*>()) {
        if (browser->owner() != owner_)
            continue;  // a browser of a nested window belongs to that window
        browser_ = browser;
        browser->installEventFilter(this);
        return true;
    }
    return false;
}

bool BrowseKeyHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == browser_ && handler_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<bool> pass =
            event->type() == QEvent::KeyPress ? handler_->BROWSEKEYDOWN(*key) : handler_->BROWSEKEYUP(*key);
        // No answer counts as true: the event goes on to the browser.
        if (pass.has_value() && !*pass)
            return true;  // swallowed: the browser never sees the key
    }
    return QObject::eventFilter(watched, event);
}

void MYDATABROWSER::mouseDoubleClickEvent(QMouseEvent* event)
{
    DataGrid::mouseDoubleClickEvent(event);
    // An owner that is no BrowseKeyOwner yields null and is skipped.
    if (auto* window = dynamic_cast<BrowseKeyOwner*>(owner()))
        window->CELLDOUBLECLICK(*event);
}

}  // namespace velm::toolkit
