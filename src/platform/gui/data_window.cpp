#include "platform/gui/data_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/gui/resource_dialog.h"
#include "platform/gui/tab_order.h"
#include "platform/gui/text.h"

namespace velm::gui {

DataWindow::DataWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

DataWindow::~DataWindow()
{
    dropBinding();
}

void DataWindow::dropBinding()
{
    if (!binding_)
        return;
    // The form is going away: focus changes from now on are no edits.
    binding_->setClosed(true);
    binding_->use(nullptr);
    binding_.reset();
}

bool DataWindow::Use(dbs::DataServer* server, FieldSpecLookup specs)
{
    if (!server) {
        dropBinding();
        return true;
    }
    if (!surface_)
        return false;
    if (!binding_)
        binding_ = std::make_unique<ServerBinding>(surface_->controls(), this);
    return binding_->use(server, std::move(specs));
}

void DataWindow::setMenu(std::unique_ptr<Menu> menu)
{
    menu_ = std::move(menu);
    emit menuChanged();
}

void DataWindow::closeEvent(QCloseEvent* event)
{
    // Typing the user has not yet left goes to the record before the window closes.
    if (binding_)
        (void)binding_->commit();  // a refused value or write has been shown to the user by the binding
    QWidget::closeEvent(event);
}

ResourceForm* DataWindow::setForm(const DialogSpec& spec)
{
    dropBinding();
    delete surface_;
    if (!scroller_) {
        // The form lies in a scroll area: kept within a main window made smaller than the
        // form, the window shrinks and its form scrolls, the focused control in view.
        if (!layout()) {
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        scroller_ = new QScrollArea(this);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setFocusPolicy(Qt::NoFocus);
        layout()->addWidget(scroller_);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || !surface_ || !surface_->isAncestorOf(now))
                return;
            // Once pending layouts are done, so that the scroll bars the view has are known.
            QTimer::singleShot(0, this, [this, focused = QPointer<QWidget>(now)] {
                if (focused && scroller_)
                    scroller_->ensureWidgetVisible(focused);
            });
        });
    }
    surface_ = new ResourceForm(spec, this);
    scroller_->setWidget(surface_);
    setWindowTitle(windowTitleOf(spec.caption));
    resize(surface_->size());
    return surface_;
}

QSize DataWindow::sizeHint() const
{
    return surface_ ? surface_->size() : QWidget::sizeHint();
}

void DataWindow::setCaption(std::string_view caption)
{
    setWindowTitle(windowTitleOf(caption));
}

bool DataWindow::closeWindow()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame->close();
    return close();
}

namespace {

// The clipboard commands every data window handles for its focused edit.
bool clipboardCommand(QWidget* focus, std::string_view name)
{
    auto* line = qobject_cast<QLineEdit*>(focus);
    auto* text = qobject_cast<QPlainTextEdit*>(focus);
    if (sameSymbol(name, "CUT")) {
        if (line)
            line->cut();
        if (text)
            text->cut();
    } else if (sameSymbol(name, "COPY")) {
        if (line)
            line->copy();
        if (text)
            text->copy();
    } else if (sameSymbol(name, "PASTE")) {
        if (line)
            line->paste();
        if (text)
            text->paste();
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool DataWindow::callMethod(std::string_view name)
{
    // The control of this window that has (or last had) the focus.
    return clipboardCommand(focusWidget(), name);
}

bool DataWindow::hasMethod(std::string_view name) const
{
    return sameSymbol(name, "CUT") || sameSymbol(name, "COPY") || sameSymbol(name, "PASTE");
}

bool DataWindow::focusNextPrevChild(bool next)
{
    if (moveTabFocus(this, next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void DataWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelCommand();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace velm::gui
