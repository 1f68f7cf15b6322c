#include "platform/gui/data_window.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "platform/gui/resource_dialog.h"
#include "platform/gui/text.h"

namespace velm::gui {

DataWindow::DataWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

DataWindow::~DataWindow() = default;

void DataWindow::setMenu(std::unique_ptr<Menu> menu)
{
    menu_ = std::move(menu);
    emit menuChanged();
}

ResourceForm* DataWindow::setForm(const DialogSpec& spec)
{
    delete surface_;
    surface_ = new ResourceForm(spec, this, this);
    if (!layout()) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout()->addWidget(surface_);
    setWindowTitle(toQt(spec.caption));
    resize(surface_->size());
    return surface_;
}

void DataWindow::setCaption(std::string_view caption)
{
    setWindowTitle(toQt(caption));
}

bool DataWindow::closeWindow()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame->close();
    return close();
}

bool DataWindow::callMethod(std::string_view)
{
    return false;
}

bool DataWindow::hasMethod(std::string_view) const
{
    return false;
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
