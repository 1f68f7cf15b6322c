#include "platform/gui/control_focus.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>
#include <vector>

namespace velm::gui {

namespace {

// The page of the page control that holds the control; null when none does.
QWidget* pageHolding(const QTabWidget& tabs, const QWidget* control)
{
    for (int index = 0; index < tabs.count(); ++index)
        if (QWidget* page = tabs.widget(index); page == control || page->isAncestorOf(control))
            return page;
    return nullptr;
}

}  // namespace

void focusControl(QWidget* control)
{
    if (!control)
        return;
    std::vector<QTabWidget*> pageControls;
    for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(parent))
            pageControls.push_back(tabs);
        if (parent->isWindow())
            break;
    }
    // From the outermost page control inwards: an inner one shows once its own page does.
    for (auto tabs = pageControls.rbegin(); tabs != pageControls.rend(); ++tabs)
        if (QWidget* page = pageHolding(**tabs, control))
            (*tabs)->setCurrentWidget(page);
    control->setFocus(Qt::OtherFocusReason);
    // The entry is selected, as Tab selects it: what is typed next takes its place (the
    // correction a message about the field asks for), never lands beside it.
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    else if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit())
        box->lineEdit()->selectAll();
    QEvent placed(kFocusPlaced);
    QCoreApplication::sendEvent(control, &placed);
}

}  // namespace velm::gui
