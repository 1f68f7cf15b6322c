#pragma once
// The leading columns of a data grid that stay in place when the grid scrolls sideways: a
// second view over the same model and selection, laid over the grid's left edge, showing
// only those columns and following the grid's vertical scrolling and column widths.

#include <QTableView>

namespace velm::gui {

class DataGrid;

class FrozenColumns : public QTableView {
    Q_OBJECT
public:
    explicit FrozenColumns(DataGrid* grid);

    void setCount(int count);
    int count() const { return count_; }
    // Shows the frozen columns again after the grid's columns changed, and lays the view
    // over the grid's left edge.
    void refresh();
    void place();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DataGrid* grid_;
    int count_ = 0;
};

}  // namespace velm::gui
