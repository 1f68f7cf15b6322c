#pragma once
// The data grid: a table view over a row source with columns declared in a table. The
// grid's current row is the source's record pointer in both directions; notices of the
// source refresh what is shown. In-place edits take the row's lock first and write nothing
// when the lock is refused. Keys can be bound to methods of the grid's owner.

#include <QAbstractTableModel>
#include <QKeyCombination>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/column_fit.h"
#include "platform/gui/method_target.h"
#include "platform/gui/row_source.h"
#include "platform/gui/row_window.h"

namespace velm::gui {

enum class ColumnAlign { Left, Right, Centre };

struct ColumnSpec {
    std::string field{};
    std::string caption{};
    int width = 10;  // characters of the grid's font
    ColumnAlign align = ColumnAlign::Left;
    std::string picture{};  // "@!" upper case; "999.99" numbers with that many decimals
    bool readOnly = false;
    // A computed column shows a function of the row's record instead of a field (and is
    // never edited in place); its text is what the function returns.
    std::function<std::string(const RowSource& source, int row)> compute{};
    // Logical values ("T" true, anything else false) are drawn as check boxes.
    bool checkBox = false;
};

// Text of a value as the column's picture shows it.
std::string applyPicture(std::string_view value, std::string_view picture);

class GridModel : public QAbstractTableModel, public RowSourceListener {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    void setSource(RowSource* source, std::span<const ColumnSpec> columns);
    RowSource* source() const { return source_; }
    const ColumnSpec& column(int index) const { return columns_[index]; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    // The rows whose values the model keeps: a window around the rows shown.
    static constexpr int kCachedRows = 512;
    const RowWindow& cache() const { return cache_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void rowSourceChanged(RowNotice notice, int row) override;
    void rowSourceGone(RowSource* source) override;

signals:
    void positionChanged(int row);
    void editRefused(int row);                          // the row's lock was not granted; nothing was written
    void valueRefused(int row, const QString& reason);  // the typed value does not fit the field

private:
    const std::vector<std::string>& rowValues(int row) const;

    RowSource* source_ = nullptr;
    std::vector<ColumnSpec> columns_;
    bool readOnly_ = true;
    int rows_ = 0;
    mutable RowWindow cache_;
};

class Menu;
class FrozenColumns;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Shows the source with these columns. Each column is as wide as its declared number of
    // average characters, its heading and the longest text of the rows around the current
    // one (up to kWidestFit average characters), so that proportional text is not cut.
    void setSource(RowSource* source, std::span<const ColumnSpec> columns);
    GridModel* gridModel() const { return model_; }
    static constexpr int kMeasuredRows = kMeasuredColumnRows;
    static constexpr int kWidestFit = kWidestColumnFit;

    // The size that shows every column and `rows` rows without scrolling sideways: the
    // columns, the heading, the frame and the scroll bars.
    QSize fullSizeHint(int rows) const;
    void setReadOnly(bool readOnly);

    // Sorting by column: a click on a column's header asks the handler to put the source in
    // that column's order (a table server changes its index); the source's notice then
    // refreshes the grid. Without a handler the headers do nothing.
    void setSortHandler(std::function<bool(int column, std::string_view field)> handler);

    // The window whose methods the key bindings (and double clicks) call.
    void setOwner(MethodTarget* owner) { owner_ = owner; }
    MethodTarget* owner() const { return owner_; }
    // Binds a key with exactly these modifiers to a method of the owner.
    void bindKey(QKeyCombination key, std::string method);
    void clearKeyBindings() { bindings_.clear(); }

    // The first `count` columns stay in place when the grid is scrolled sideways; 0 lets
    // every column scroll again.
    void freezeColumns(int count);
    int frozenColumns() const;

    // The pop-up shown on a right click in the grid; choosing an item calls the owner's
    // method of the item's symbol (nothing when the owner has none). The grid keeps the menu.
    void setContextMenu(std::unique_ptr<Menu> menu);
    Menu* contextMenu() const { return contextMenu_.get(); }
    // Runs the owner's method of a context-menu command; false when nothing ran.
    bool routeContextCommand(int id);

signals:
    void cellDoubleClicked(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void fitColumns();
    void followSource(int row);
    void refreshFrozenColumns();

    GridModel* model_;
    MethodTarget* owner_ = nullptr;
    std::vector<std::pair<QKeyCombination, std::string>> bindings_;
    std::function<bool(int, std::string_view)> sortHandler_;
    bool following_ = false;
    std::unique_ptr<Menu> contextMenu_;
    FrozenColumns* frozen_ = nullptr;
};

}  // namespace velm::gui
