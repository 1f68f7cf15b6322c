// The data grid's frozen leading columns and its context menu.

#include <QContextMenuEvent>
#include <QMenu>

#include "platform/gui/data_grid.h"
#include "platform/gui/frozen_columns.h"
#include "platform/gui/menu.h"

namespace velm::gui {

// Defined here, where menu.h is included, because destroying the owned Menu needs its complete
// type.
DataGrid::~DataGrid() = default;

void DataGrid::freezeColumns(int count)
{
    // Zero or less creates nothing, yet once frozen_ exists such a count still reaches setCount,
    // so a freeze of 2 can be followed by 0.
    if (!frozen_ && count <= 0)
        return;
    if (!frozen_)
        frozen_ = new FrozenColumns(this);
    frozen_->setCount(count);
}

int DataGrid::frozenColumns() const
{
    return frozen_ ? frozen_->count() : 0;
}

void DataGrid::refreshFrozenColumns()
{
    if (frozen_)
        frozen_->refresh();
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (frozen_)
        frozen_->place();
}

void DataGrid::updateGeometries()
{
    // The base class goes first, so that place() works from the grid's updated geometry.
    QTableView::updateGeometries();
    if (frozen_)
        frozen_->place();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (frozen_)
        frozen_->viewport()->update();
}

void DataGrid::setContextMenu(std::unique_ptr<Menu> menu)
{
    // Replacing the menu destroys the previous one, which also ends its command connection; null
    // leaves the grid without one.
    contextMenu_ = std::move(menu);
    if (contextMenu_)
        connect(contextMenu_.get(), &Menu::command, this, [this](int id) { routeContextCommand(id); });
}

bool DataGrid::routeContextCommand(int id)
{
    if (!contextMenu_ || !owner_)
        return false;
    const std::string_view symbol = contextMenu_->symbolFor(id);
    // An id without a symbol yields false and never reaches the owner.
    return !symbol.empty() && owner_->callMethod(symbol);
}

void DataGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (!contextMenu_ || contextMenu_->topMenus().empty()) {
        QTableView::contextMenuEvent(event);
        return;
    }
    // Only the first top menu pops up, at the event's screen position.
    contextMenu_->topMenus().front()->popup(event->globalPos());
    event->accept();
}

}  // namespace velm::gui
