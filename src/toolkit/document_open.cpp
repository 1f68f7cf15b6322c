/*
 * Completes a set of hooks for opening documents: a hook the caller supplied stays, an empty one
 * gets a default. The wait hook returns a function that closes the box it opened.
 */
#include "toolkit/document_open.h"

#include "platform/win/shell_open.h"
#include "toolkit/edit_owner.h"
#include "toolkit/message_boxes.h"
#include "toolkit/wait_dialogs.h"

#include <QPointer>

namespace velm::toolkit {

data::DocumentOpenHooks documentOpenHooks(data::DocumentOpenHooks hooks, QWidget* owner)
{
    if (!hooks.shellOpen)
        hooks.shellOpen = win::openDocument;
    if (!hooks.showWait)
        hooks.showWait = [owner](std::string_view text) -> std::function<void()> {
            // The box may be destroyed before the closing function runs; the QPointer is then null
            // and nothing is closed twice.
            QPointer<WARTE> wait = new WARTE(owner);
            wait->SETTEXT(text);
            wait->SHOW();
            return [wait] {
                if (wait) {
                    wait->ENDDIALOG();
                    wait->deleteLater();
                }
            };
        };
    if (!hooks.reportFailure)
        hooks.reportFailure = [](std::string_view text, std::string_view caption) {
            MessageBeep(kSimpleBeep);
            INFOBOX(text, caption);
        };
    return hooks;
}

}  // namespace velm::toolkit
