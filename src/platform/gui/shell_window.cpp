#include "platform/gui/shell_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <utility>
#include <QStatusTipEvent>
#include <QTime>
#include <QTimer>
#include <QToolBar>

#include "platform/gui/data_window.h"
#include "platform/gui/dialog_registry.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/screen_fit.h"
#include "platform/gui/tab_order.h"
#include "platform/gui/text.h"
#include "platform/gui/window_keys.h"

namespace velm::gui {

ShellWindow::ShellWindow(QWidget* parent) : QMainWindow(parent)
{
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    shelf_ = new QWidget(this);
    shelf_->hide();
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub)
            lastActive_ = sub;
        applyMenu();
        emit childActivated(activeChild());
    });

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    messageTimer_ = new QTimer(this);
    messageTimer_->setSingleShot(true);
    connect(messageTimer_, &QTimer::timeout, this, [this] { setStatusMessage({}); });
    clock_ = new QLabel(this);
    clock_->setObjectName(QStringLiteral("clock"));
    statusBar()->addWidget(message_, 1);
    statusBar()->addPermanentWidget(clock_);
    clockTimer_ = new QTimer(this);
    connect(clockTimer_, &QTimer::timeout, this, &ShellWindow::updateClock);
    clockTimer_->start(1000);
    updateClock();

    qApp->installEventFilter(this);
    // The keys of a Windows main window; owned by this window.
    new WindowKeys(*this, mdi_, [this](QKeyCombination key) { return acceleratorCommand(key) != 0; });
}

ShellWindow::~ShellWindow()
{
    qApp->removeEventFilter(this);
    // Children go first: their menus must not outlive the window that shows them.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        delete sub;
}

void ShellWindow::updateClock()
{
    clock_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void ShellWindow::setShellMenu(std::unique_ptr<Menu> menu)
{
    menu_ = std::move(menu);
    applyMenu();
}

Menu* ShellWindow::showingMenu() const
{
    if (DataWindow* child = activeChild(); child && child->menu())
        return child->menu();
    return menu_.get();
}

void ShellWindow::applyMenu()
{
    Menu* showing = showingMenu();
    if (showing == applied_ &&
        (!showing || menuBar()->actions().size() == qsizetype(showing->topMenus().size())))
        return;
    for (QAction* action : menuBar()->actions())
        menuBar()->removeAction(action);
    if (appliedBar_) {
        // Still owned by its menu, the bar waits on the shelf, a widget never shown: a call
        // that shows it there (a window that brings the main tool bar back as its last child
        // closes) leaves it out of sight. A bar without a parent would show as a window of its
        // own that takes the keyboard from this one, and once it is put back no window has it.
        removeToolBar(appliedBar_);
        appliedBar_->setParent(shelf_);
        appliedBar_->hide();
    }
    applied_ = showing;
    appliedBar_ = nullptr;
    if (!showing)
        return;
    for (QMenu* menu : showing->topMenus())
        menuBar()->addMenu(menu);
    hookMenu(showing);
    if (QToolBar* bar = showing->toolBar(this)) {
        addToolBar(Qt::TopToolBarArea, bar);
        bar->setVisible(toolBarVisible_);
        appliedBar_ = bar;
    }
}

void ShellWindow::hookMenu(Menu* menu)
{
    // Each menu is connected once, the first time it shows in this window.
    const char* hooked = "velmShellHooked";
    if (menu->property(hooked).toBool())
        return;
    menu->setProperty(hooked, true);
    connect(menu, &Menu::command, this, [this](int id) { dispatchCommand(id); });
    if (QMenu* list = menu->windowListMenu())
        connect(list, &QMenu::aboutToShow, this, [this, list] { fillWindowList(list); });
}

void ShellWindow::fillWindowList(QMenu* menu)
{
    for (QAction* action : windowListActions_) {
        menu->removeAction(action);
        delete action;
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    if (subs.isEmpty())
        return;
    windowListActions_.push_back(menu->addSeparator());
    int number = 1;
    for (QMdiSubWindow* sub : subs) {
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(sub->windowTitle()));
        action->setCheckable(true);
        action->setChecked(sub == mdi_->activeSubWindow());
        QPointer<QMdiSubWindow> target = sub;
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                mdi_->setActiveSubWindow(target);
        });
        windowListActions_.push_back(action);
    }
}

QMdiSubWindow* ShellWindow::addChild(DataWindow* child)
{
    // The control the window's own code put the focus on; the subwindow's activation would
    // otherwise leave it on the first control Qt knows of, a button as often as not.
    const bool focusChosen = child->focusWidget() != nullptr;
    QMdiSubWindow* sub = mdi_->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(child->windowTitle());
    sub->setWindowIcon(child->windowIcon());
    connect(child, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    connect(child, &DataWindow::menuChanged, this, &ShellWindow::applyMenu);
    connect(child, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            applyMenu();
            emit childrenChanged();
        });
    });
    sub->show();
    mdi_->setActiveSubWindow(sub);
    if (QWidget* first = focusChosen ? nullptr : firstInputField(child))
        first->setFocus(Qt::OtherFocusReason);
    applyMenu();
    emit childrenChanged();
    return sub;
}

void ShellWindow::keepChildrenInside()
{
    // As the main window's free area shrinks, a child larger than it shrinks with it and one
    // reaching over its edge moves back, its title bar and close box in reach.
    const QRect area = mdi_->viewport()->rect();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->isMaximized() || sub->isMinimized())
            continue;
        if (const QRect fitted = fitInto(sub->geometry(), area); fitted != sub->geometry())
            sub->setGeometry(fitted);
    }
}

DataWindow* ShellWindow::activeChild() const
{
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    // While another program has the keyboard no child is active: the one last active is.
    if (!sub && lastActive_ && mdi_->subWindowList().contains(lastActive_.data()))
        sub = lastActive_;
    return sub ? qobject_cast<DataWindow*>(sub->widget()) : nullptr;
}

void ShellWindow::bringToFront(DataWindow* child)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
        mdi_->setActiveSubWindow(frame);
}

std::vector<DataWindow*> ShellWindow::children() const
{
    std::vector<DataWindow*> list;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (auto* child = qobject_cast<DataWindow*>(sub->widget()))
            list.push_back(child);
    return list;
}

bool ShellWindow::dispatchCommand(int id)
{
    applyMenu();
    Menu* menu = showingMenu();
    if (!menu)
        return false;
    const std::string_view symbol = menu->symbolFor(id);
    if (symbol.empty())
        return false;
    return routeSymbol(std::string(symbol));
}

bool ShellWindow::routeSymbol(std::string_view symbol)
{
    if (DataWindow* child = activeChild(); child && child->callMethod(symbol))
        return true;
    if (callMethod(symbol))
        return true;
    if (DialogFactory factory = dialogClass(symbol)) {
        QDialog* dialog = factory(this);
        if (!dialog)
            return false;
        auto* resource = qobject_cast<ResourceDialog*>(dialog);
        if (dialog->isModal() || (resource && resource->isModalDialog())) {
            if (resource)
                resource->showModal();
            else
                dialog->exec();
            delete dialog;
        } else {
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        }
        return true;
    }
    return false;
}

bool ShellWindow::callMethod(std::string_view name)
{
    if (sameSymbol(name, "WINDOWCASCADE"))
        mdi_->cascadeSubWindows();
    else if (sameSymbol(name, "WINDOWTILE"))
        mdi_->tileSubWindows();
    else if (sameSymbol(name, "WINDOWARRANGE") || sameSymbol(name, "ARRANGEICONS")) {
        // Minimised children line up along the bottom; tiling does this for all.
        mdi_->tileSubWindows();
    } else if (sameSymbol(name, "CLOSEALLCHILDREN"))
        mdi_->closeAllSubWindows();
    else
        return false;
    return true;
}

bool ShellWindow::hasMethod(std::string_view name) const
{
    for (const char* own :
         {"WINDOWCASCADE", "WINDOWTILE", "WINDOWARRANGE", "ARRANGEICONS", "CLOSEALLCHILDREN"})
        if (sameSymbol(name, own))
            return true;
    return false;
}

void ShellWindow::setToolBarVisible(bool visible)
{
    toolBarVisible_ = visible;
    if (appliedBar_)
        appliedBar_->setVisible(visible);
}

bool ShellWindow::event(QEvent* event)
{
    // The status bar would paint a tip over its left part only, cut where the clock begins:
    // the message line shows it instead, wrapped as any message.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty()) {
            if (!std::exchange(tipShown_, true))
                heldMessage_ = message_->text();
            message_->setText(tip);
        } else if (std::exchange(tipShown_, false)) {
            message_->setText(heldMessage_);
        }
        fitMessage();
        return true;
    }
    return QMainWindow::event(event);
}

void ShellWindow::setStatusMessage(std::string_view text, double seconds)
{
    tipShown_ = false;
    message_->setText(toQt(text));
    fitMessage();
    messageTimer_->stop();
    if (seconds > 0)
        messageTimer_->start(static_cast<int>(std::min(seconds, 86400.0) * 1000));
}

void ShellWindow::fitMessage()
{
    // The status bar gives its widgets the height they ask for at least: a wrapped text asks
    // for the lines it needs at the label's width.
    const int width = message_->width();
    message_->setMinimumHeight(width > 0 && !message_->text().isEmpty() ? message_->heightForWidth(width) : 0);
}

std::string ShellWindow::statusMessage() const
{
    return fromQt(message_->text());
}

bool ShellWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == message_ && event->type() == QEvent::Resize)
        fitMessage();
    if (watched == mdi_->viewport() && event->type() == QEvent::Resize)
        keepChildrenInside();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !QApplication::activePopupWidget()) {
        auto* widget = static_cast<QWidget*>(watched);
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (takesAccelerator(widget, key) || closesOnAltF4(widget, key) || opensHelp(widget, key))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Accelerator keys of the showing menu, for any widget inside this window (as the Windows
// message loop translates them before the focused control sees the key).
int ShellWindow::acceleratorCommand(QKeyCombination key) const
{
    const Menu* menu = showingMenu();
    const int id = menu ? menu->commandForKey(key) : 0;
    if (id == 0)
        return 0;
    const QAction* item = menu->itemAction(id);
    return item && !item->isEnabled() ? 0 : id;
}

bool ShellWindow::takesAccelerator(QWidget* widget, const QKeyEvent& key)
{
    if (widget->window() != this)
        return false;
    const int id = acceleratorCommand(key.keyCombination());
    if (id == 0)
        return false;
    dispatchCommand(id);
    return true;
}

// Alt+F4 closes the main window whatever menu shows, as Windows closes the top-level window
// on it when no accelerator takes the key: a child's own menu (the fee capture's) has none,
// and without a window manager, which takes the key before the program sees it, nothing
// else would. The close runs as the window's close box does.
bool ShellWindow::closesOnAltF4(QWidget* widget, const QKeyEvent& key)
{
    if (widget->window() != this || key.keyCombination() != QKeyCombination(Qt::AltModifier, Qt::Key_F4))
        return false;
    close();
    return true;
}

bool ShellWindow::opensHelp(QWidget* widget, const QKeyEvent& key)
{
    if (!help_ || key.keyCombination() != QKeyCombination(Qt::Key_F1))
        return false;
    // The windows this one owns, through any number of owners; a window without an owner
    // belongs to the program as well (a box shown before any window was there).
    QWidget* window = widget->window();
    for (QWidget* owner = window; owner && owner != this;) {
        if (qobject_cast<ShellWindow*>(owner))
            return false;  // another main window's
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    }
    help_(window);
    return true;
}

}  // namespace velm::gui
