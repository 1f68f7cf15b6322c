#pragma once
// The entry of a menu bar that the user finds by its text: `item` in the pop-up `popup`, or
// in a pop-up nested in it, both named as they read (without their letters' marks and the
// shortcut after the tab).

#include "platform/gui/form_builder.h"
#include "platform/gui/text.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace velm::turnier {

inline QAction* menuEntry(const QMenuBar& bar, const char* popup, const char* item)
{
    const auto reads = [](const QAction* action, const char* text) {
        return gui::withoutMnemonic(action->text().section(u'\t', 0, 0)) ==
               gui::withoutMnemonic(gui::toQt(text));
    };
    for (QAction* top : bar.actions())
        if (top->menu() && reads(top, popup))
            for (QAction* action : top->menu()->actions()) {
                if (reads(action, item))
                    return action;
                if (action->menu())
                    for (QAction* inner : action->menu()->actions())
                        if (reads(inner, item))
                            return inner;
            }
    return nullptr;
}

}  // namespace velm::turnier
