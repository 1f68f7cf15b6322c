#pragma once
// The wait windows ("Dokument öffnen" and the like) still shown: a test notes them when a
// message box comes up, which should stand alone.

#include "toolkit/wait_dialogs.h"

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

namespace velm::test {

// The captions of the wait windows that are shown now.
inline std::vector<std::string> shownWaitWindows()
{
    std::vector<std::string> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<toolkit::WARTE*>(widget) && widget->isVisible())
            shown.push_back(widget->windowTitle().toStdString());
    return shown;
}

}  // namespace velm::test
