/*
 * Keeps a second table view in step with its grid through connections made once in the
 * constructor; model and selection are shared, so neither needs copying. A new count or a model
 * reset runs through refresh(), which hides the other columns, copies the widths and ends in
 * place(), which works out the geometry from the grid's current measures. Nothing here watches the
 * grid's size, so a resize takes a call to place() from outside.
 */
#include "platform/gui/frozen_columns.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>

#include "platform/gui/data_grid.h"

namespace velm::gui {

FrozenColumns::FrozenColumns(DataGrid* grid) : QTableView(grid), grid_(grid)
{
    setModel(grid->model());
    setSelectionModel(grid->selectionModel());
    setSelectionBehavior(grid->selectionBehavior());
    setSelectionMode(grid->selectionMode());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    grid->viewport()->stackUnder(this);

    // The bars are hidden but still carry the scroll position. The two connections do not loop
    // endlessly, since a bar emits valueChanged only when its value really changes.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(), &QScrollBar::setValue);
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < count_) {
            setColumnWidth(column, size);
            place();
        }
    });
    connect(this, &QAbstractItemView::doubleClicked, grid,
            [grid](const QModelIndex& index) { emit grid->cellDoubleClicked(index.row(), index.column()); });
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] { refresh(); });
    hide();
}

void FrozenColumns::setCount(int count)
{
    count_ = std::max(0, count);
    refresh();
}

void FrozenColumns::refresh()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        setColumnHidden(column, column >= count_);
        if (column < count_)
            setColumnWidth(column, grid_->columnWidth(column));
    }
    // Visibility is set first because place() returns at once for a view that is not visible.
    setVisible(count_ > 0 && columns > 0);
    place();
}

void FrozenColumns::place()
{
    if (!isVisible())
        return;
    int width = 0;
    for (int column = 0; column < count_ && column < model()->columnCount(); ++column)
        width += grid_->columnWidth(column);
    const int frame = grid_->frameWidth();
    horizontalHeader()->setFixedHeight(grid_->horizontalHeader()->height());
    // With a frame of 1, a row header 30 wide and columns of 60 and 90, the view starts at (31, 1)
    // and is 150 wide.
    setGeometry(frame + (grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0), frame,
                width, grid_->viewport()->height() + grid_->horizontalHeader()->height());
    raise();
}

// The position is mapped anew from global coordinates, as the event's own is relative to this
// view.
void FrozenColumns::contextMenuEvent(QContextMenuEvent* event)
{
    // The grid's own pop-up, wherever in the grid the right click lands.
    QContextMenuEvent forwarded(event->reason(), grid_->viewport()->mapFromGlobal(event->globalPos()),
                                event->globalPos(), event->modifiers());
    QCoreApplication::sendEvent(grid_->viewport(), &forwarded);
}

}  // namespace velm::gui
