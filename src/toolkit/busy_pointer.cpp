/*
 * Both functions set a window's own cursor and ignore a null window.
 */
#include "toolkit/busy_pointer.h"

#include <QWidget>

namespace velm::toolkit {

void SETHOURGLASS(QWidget* window)
{
    if (window)
        window->setCursor(Qt::WaitCursor);
}

void SETARROW(QWidget* window)
{
    if (window)
        window->setCursor(Qt::ArrowCursor);
}

}  // namespace velm::toolkit
