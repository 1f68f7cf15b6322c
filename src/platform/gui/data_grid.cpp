/*
 * Shows the records of a row source in a table view and writes edited cells back. GridModel reads
 * a row through the source once, keeps its raw values in a row cache and applies pictures when a
 * cell is painted; notices from the source drop cached rows or reset the model. An edit runs
 * through setData as lock, write, unlock, and a refusal leaves as a signal that DataGrid turns
 * into a message box. DataGrid also keeps the view's current row and the source's record the same
 * in both directions, with following_ stopping the one update from setting off the other. The
 * source must announce its end through rowSourceGone, since the model holds a plain pointer to it.
 */
#include "platform/gui/data_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdlib>

#include "platform/gui/column_fit.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/frozen_columns.h"
#include "platform/gui/menu.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text.h"

namespace velm::gui {

namespace {

// Cell editors that take the characters the page of the source's table holds, as an edit that
// shows a table's text does (edit_text.h).
class PagedCellEditors : public QStyledItemDelegate {
public:
    PagedCellEditors(const GridModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (model_.source())
            setEditPage(editor, model_.source()->textPage());
        return editor;
    }

private:
    // Asked for its source each time an editor is created, so an editor opened after setSource
    // takes the new source's page.
    const GridModel& model_;
};

// Counts the characters after the first point: "999.99" has size 6 and its point at 3, which gives
// 6 - 3 - 1 = 2. A picture without a point gives 0.
int decimalsOf(std::string_view picture)
{
    const std::size_t dot = picture.find('.');
    return dot == std::string_view::npos ? 0 : static_cast<int>(picture.size() - dot - 1);
}

bool numericPicture(std::string_view picture)
{
    // The loop below would accept an empty picture, and plain text columns would then be formatted
    // as numbers.
    if (picture.empty())
        return false;
    for (char c : picture)
        if (c != '9' && c != '.' && c != ',')
            return false;
    return true;
}

}  // namespace

std::string applyPicture(std::string_view value, std::string_view picture)
{
    if (picture == "@!") {
        std::string upper(value);
        for (char& c : upper) {
            // Compared as unsigned, because a plain char may be signed and bytes from 0x80 up
            // would then be negative and miss the range test below.
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte >= 'a' && byte <= 'z')
                c = static_cast<char>(byte - 32);
            else if (byte >= 0xe0 && byte <= 0xfe && byte != 0xf7)  // Windows-1252 accented letters
                c = static_cast<char>(byte - 32);
        }
        return upper;
    }
    if (numericPicture(picture)) {
        std::string trimmed(value);
        const std::size_t start = trimmed.find_first_not_of(' ');
        // An empty or blank value stays empty instead of showing as a zero.
        if (start == std::string::npos)
            return {};
        trimmed = trimmed.substr(start);
        // A decimal comma is read like a point: "  12,5" under "999.99" becomes "12.5" and shows
        // as "12.50".
        std::replace(trimmed.begin(), trimmed.end(), ',', '.');
        char* end = nullptr;
        const double number = std::strtod(trimmed.c_str(), &end);
        // strtod leaves end at the start when it finds no number; such a value is shown unchanged,
        // with its leading blanks.
        if (end == trimmed.c_str())
            return std::string(value);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimalsOf(picture), number);
        return buffer;
    }
    return std::string(value);
}

// Answers just the check state and the alignment. With no display text, the cell shows the box
// without the stored letter beside it.
static QVariant checkBoxData(std::string_view value, int role)
{
    switch (role) {
    case Qt::CheckStateRole: return value == "T" ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
    }
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), cache_(kCachedRows) {}

GridModel::~GridModel()
{
    // The source may live longer than the model and must not send notices to a destroyed listener.
    if (source_)
        source_->removeListener(this);
}

// Swaps source and columns inside one model reset, so views never see the new columns with the old
// row count. The old source is left before the new one is joined, which keeps the model from being
// registered twice when the same source is set again. A null source leaves an empty grid.
void GridModel::setSource(RowSource* source, std::span<const ColumnSpec> columns)
{
    beginResetModel();
    if (source_)
        source_->removeListener(this);
    source_ = source;
    columns_.assign(columns.begin(), columns.end());
    cache_.clear();
    rows_ = source_ ? source_->rowCount() : 0;
    if (source_)
        source_->addListener(this);
    endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0, as Qt expects of a flat model.
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Fetches the whole row on the first request and answers later cells of it from the cache. The
// values are kept as the source gives them, before any picture. It uses source_ unchecked, so
// callers must make sure there is one, as data() does.
const std::vector<std::string>& GridModel::rowValues(int row) const
{
    if (const auto* cached = cache_.find(row))
        return *cached;
    std::vector<std::string> values;
    values.reserve(columns_.size());
    for (const ColumnSpec& column : columns_)
        values.push_back(column.compute ? column.compute(*source_, row)
                                        : source_->fieldValue(row, column.field));
    return cache_.store(row, std::move(values));
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!source_ || !index.isValid() || index.row() >= rows_)
        return {};
    // Check box columns leave here, before the roles below could give them text to show or edit.
    const ColumnSpec& column = columns_[index.column()];
    if (column.checkBox)
        return checkBoxData(rowValues(index.row())[index.column()], role);
    switch (role) {
    // Shown and edited with the characters the table holds: the cell editor reads back by the
    // table's page (PagedCellEditors), so that a value left as it was writes back the table's
    // bytes, and a letter of that page typed there is written as that letter.
    case Qt::DisplayRole:
        return toQt(applyPicture(rowValues(index.row())[index.column()], column.picture), source_->textPage());
    // The editor gets the value without its picture, so a shortened number or a capitalised text
    // is not what gets written back.
    case Qt::EditRole: return toQt(rowValues(index.row())[index.column()], source_->textPage());
    case Qt::TextAlignmentRole:
        switch (column.align) {
        case ColumnAlign::Left: return int(Qt::AlignLeft | Qt::AlignVCenter);
        case ColumnAlign::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
        case ColumnAlign::Centre: return int(Qt::AlignCenter);
        }
        return {};
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation != Qt::Horizontal || section >= static_cast<int>(columns_.size()))
        return {};
    const ColumnSpec& column = columns_[section];
    // A column without a caption of its own is headed as the source describes its field.
    if (column.caption.empty() && source_ && !column.compute)
        return toQt(source_->fieldCaption(column.field));
    return toQt(column.caption);
}

// A cell is editable when the model and its column are both writable and the column shows a field
// as text. The model starts read-only, so nothing can be edited before setReadOnly(false).
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && !readOnly_ && !columns_[index.column()].readOnly &&
        !columns_[index.column()].compute && !columns_[index.column()].checkBox)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Writes one cell under the row's lock. A refused lock ends the edit before anything is written;
// otherwise the lock is released whether or not the write succeeded.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!source_ || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    if (!source_->lockRow(row)) {
        emit editRefused(row);
        return false;
    }
    const bool written =
        source_->writeField(row, columns_[index.column()].field, fromQt(value.toString(), source_->textPage()));
    // Released before valueRefused is emitted, because the grid answers that signal with a message
    // box and the row should not stay locked while it is open.
    source_->unlockRow(row);
    if (!written && !source_->refusal().empty())
        emit valueRefused(row, toQt(source_->refusal()));
    // Done after a failed write too, so the row is read again and the cells show what the source
    // really holds.
    cache_.forget(row);
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return written;
}

void GridModel::rowSourceChanged(RowNotice notice, int row)
{
    switch (notice) {
    case RowNotice::Position: emit positionChanged(row); break;
    case RowNotice::RowChanged:
        // A row outside the known range has no index to report; a change in the number of rows
        // arrives as RowsChanged.
        if (row >= 0 && row < rows_) {
            cache_.forget(row);
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
        break;
    case RowNotice::RowsChanged:
        // The row count is taken anew inside the reset, because cached rows may now belong to
        // other records.
        beginResetModel();
        cache_.clear();
        rows_ = source_ ? source_->rowCount() : 0;
        endResetModel();
        if (source_)
            emit positionChanged(source_->currentRow());
        break;
    }
}

// Lets go of the source without calling removeListener on it. Clearing source_ also keeps the
// destructor and a later setSource from touching it. The columns stay, so their headings remain.
void GridModel::rowSourceGone(RowSource* source)
{
    if (source != source_)
        return;
    beginResetModel();
    source_ = nullptr;  // a closed server: the grid shows nothing and touches nothing
    cache_.clear();
    rows_ = 0;
    endResetModel();
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this))
{
    setModel(model_);
    setItemDelegate(new PagedCellEditors(*model_, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Tab moves on to the next control of the window instead of walking through the cells.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->hide();
    connect(model_, &GridModel::positionChanged, this, &DataGrid::followSource);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The sort mark moves only when the handler reports success, so a refused order leaves it
        // on the column that still rules.
        if (sortHandler_ && column >= 0 && column < model_->columnCount() &&
            sortHandler_(column, model_->column(column).field))
            horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit cellDoubleClicked(index.row(), index.column()); });
    // A write refused for another station's lock is said, so the typing is not lost unseen.
    connect(model_, &GridModel::editRefused, this, [this](int) {
        MessageBoxRequest request;
        request.owner = this;
        request.caption = fromQt(window()->windowTitle());
        request.text = model_->source() ? model_->source()->lockRefusal() : std::string(kRecordLockedText);
        request.icon = MsgIcon::Warning;
        showMessageBox(request);
    });
    // So is a value the field refuses: the stored value stays, the reason names the field.
    connect(model_, &GridModel::valueRefused, this, [this](int, const QString& reason) {
        MessageBoxRequest request;
        request.owner = this;
        request.caption = fromQt(window()->windowTitle());
        request.text = fromQt(reason);
        request.icon = MsgIcon::Stop;
        showMessageBox(request);
    });
}

void DataGrid::setSource(RowSource* source, std::span<const ColumnSpec> columns)
{
    // The model comes first, since the widths are measured from its columns and rows. The position
    // is followed last, once the grid has rows to stand on.
    model_->setSource(source, columns);
    fitColumns();
    refreshFrozenColumns();
    if (source)
        followSource(source->currentRow());
}

void DataGrid::fitColumns()
{
    const int charWidth = fontMetrics().averageCharWidth();
    const int rows = model_->rowCount();
    // The rows measured: those around the current row, which the grid shows first.
    const int current = model_->source() ? std::max(0, model_->source()->currentRow()) : 0;
    // Centres the measured rows on the current one and keeps them within the table. With a window
    // of 100, 1000 rows and current row 990, first goes from 940 down to 900 and last is 1000. The
    // inner max keeps the upper limit from falling below 0 in a short table.
    const int first = std::clamp(current - kMeasuredRows / 2, 0, std::max(0, rows - kMeasuredRows));
    const int last = std::min(rows, first + kMeasuredRows);
    const int gridLine = showGrid() ? 1 : 0;
    for (int column = 0; column < model_->columnCount(); ++column)
        setColumnWidth(column, fittedColumnWidth(*this, *horizontalHeader(), column,
                                                 model_->column(column).width * charWidth + 8, first, last,
                                                 gridLine));
}

QSize DataGrid::fullSizeHint(int rows) const
{
    const int frame = 2 * frameWidth();
    // isHidden() tells whether a header was hidden on purpose, so the sum is also right before the
    // grid is first shown.
    const int width = frame + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width()) +
                      horizontalHeader()->length() + verticalScrollBar()->sizeHint().width();
    const int height =
        frame + (horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height()) +
        rows * verticalHeader()->defaultSectionSize() + horizontalScrollBar()->sizeHint().height();
    return {width, height};
}

void DataGrid::setSortHandler(std::function<bool(int, std::string_view)> handler)
{
    sortHandler_ = std::move(handler);
    // Tests the member, as the parameter has been moved from. An empty handler turns both clicks
    // and sort mark off.
    horizontalHeader()->setSectionsClickable(static_cast<bool>(sortHandler_));
    horizontalHeader()->setSortIndicatorShown(static_cast<bool>(sortHandler_));
}

void DataGrid::setReadOnly(bool readOnly)
{
    model_->setReadOnly(readOnly);
}

// Moves the view to the source's row. following_ is set around setCurrentIndex because that calls
// currentChanged at once, which would otherwise send the move back to the source.
void DataGrid::followSource(int row)
{
    if (row >= model_->rowCount())
        return;
    following_ = true;
    if (row < 0) {
        // The source stands on no row (past the end, or on a record the grid does not
        // show): no row shows as current, since no command would act on it.
        clearSelection();
        setCurrentIndex(QModelIndex());
        following_ = false;
        return;
    }
    // Keeps the column the user was in; with no current cell the column is -1 and becomes 0.
    const QModelIndex target = model_->index(row, std::max(0, currentIndex().column()));
    setCurrentIndex(target);
    scrollTo(target);
    following_ = false;
}

// Passes a move made in the view on to the source. A move within the same row changes no record
// and stops at the row comparison.
void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    RowSource* source = model_->source();
    if (following_ || !source || !current.isValid() || current.row() == source->currentRow())
        return;
    if (!source->goToRow(current.row()))
        followSource(source->currentRow());  // the source refused: show where it stands
}

// Bindings are searched in the order they were added, so the first one for a key wins over a later
// one for the same key.
void DataGrid::bindKey(QKeyCombination key, std::string method)
{
    bindings_.emplace_back(key, std::move(method));
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // While a cell is being edited the bindings are passed over, so a bound key cannot run a
    // command in the middle of typing.
    if (owner_ && state() != QAbstractItemView::EditingState) {
        for (const auto& [key, method] : bindings_) {
            if (key == event->keyCombination()) {
                if (owner_->callMethod(method)) {
                    event->accept();
                    return;
                }
                break;  // the owner has no such method: the key does nothing of its own
            }
        }
    }
    QTableView::keyPressEvent(event);
}

}  // namespace velm::gui
