/*
 * Keeps a table of text rows in memory and moves a current-row pointer through it, reporting
 * changes through notify. GOTOP, GOBOTTOM and SKIP end in goToRow, which checks the range and
 * sends the Position notice. A write needs lockRow on the same row first; setValueElsewhere goes
 * past locks, counters and notices.
 */
#include "support/array_row_source.h"

#include <algorithm>

#include "platform/gui/method_target.h"

namespace velm::test {

ArrayRowSource::ArrayRowSource(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)), current_(rows_.empty() ? -1 : 0)
{
    // Pads short rows with empty text and cuts long ones, so a column number from fieldIndex is
    // valid in each row.
    for (auto& row : rows_)
        row.resize(fields_.size());
}

int ArrayRowSource::rowCount() const
{
    return static_cast<int>(rows_.size());
}

int ArrayRowSource::currentRow() const
{
    return current_;
}

bool ArrayRowSource::goToRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    if (row != current_) {
        current_ = row;
        notify(gui::RowNotice::Position, row);
    }
    return true;
}

bool ArrayRowSource::GOTOP()
{
    return goToRow(0);
}

bool ArrayRowSource::GOBOTTOM()
{
    // With no rows this asks for row -1, which goToRow refuses.
    return goToRow(rowCount() - 1);
}

bool ArrayRowSource::SKIP(int count)
{
    // Without rows the upper bound below would be -1, and std::clamp needs its bounds in order.
    if (rows_.empty())
        return false;
    // With three rows and row 1 current, SKIP(5) wants row 6, moves to row 2 and returns false.
    const int wanted = current_ + count;
    const int target = std::clamp(wanted, 0, rowCount() - 1);
    goToRow(target);
    return wanted == target;  // false when the move ran into the first or last row
}

int ArrayRowSource::fieldIndex(std::string_view field) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (gui::sameSymbol(fields_[i], field))
            return static_cast<int>(i);
    return -1;
}

std::string ArrayRowSource::fieldValue(int row, std::string_view field) const
{
    const int column = fieldIndex(field);
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    ++reads_;
    return rows_[row][column];
}

bool ArrayRowSource::isLocked(int row) const
{
    return std::find(ownLocks_.begin(), ownLocks_.end(), row) != ownLocks_.end();
}

bool ArrayRowSource::lockRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    if (std::find(otherLocks_.begin(), otherLocks_.end(), row) != otherLocks_.end())
        return false;
    // Locking a held row again succeeds without a second entry, so locks do not nest.
    if (!isLocked(row))
        ownLocks_.push_back(row);
    return true;
}

void ArrayRowSource::unlockRow(int row)
{
    std::erase(ownLocks_, row);
}

bool ArrayRowSource::writeField(int row, std::string_view field, std::string_view value)
{
    const int column = fieldIndex(field);
    // A held lock also proves the row is in range, since lockRow refuses other numbers.
    if (!isLocked(row) || column < 0) {
        ++refused_;
        return false;
    }
    rows_[row][column] = std::string(value);
    ++writes_;
    notify(gui::RowNotice::RowChanged, row);
    return true;
}

void ArrayRowSource::setValueElsewhere(int row, std::string_view field, std::string_view value)
{
    const int column = fieldIndex(field);
    if (row >= 0 && row < rowCount() && column >= 0)
        rows_[row][column] = std::string(value);
}

void ArrayRowSource::lockElsewhere(int row, bool locked)
{
    std::erase(otherLocks_, row);
    if (locked)
        otherLocks_.push_back(row);
}

void ArrayRowSource::appendRow(std::vector<std::string> values)
{
    values.resize(fields_.size());
    rows_.push_back(std::move(values));
    if (current_ < 0)
        current_ = 0;
    notify(gui::RowNotice::RowsChanged);
}

bool ArrayRowSource::sortBy(std::string_view field)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return false;
    std::vector<std::string> current;
    if (current_ >= 0)
        current = rows_[current_];
    // Values compare as text, so "10" sorts before "9"; rows with equal values keep their order.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [column](const auto& a, const auto& b) { return a[column] < b[column]; });
    if (current_ >= 0)
        current_ = static_cast<int>(std::find(rows_.begin(), rows_.end(), current) - rows_.begin());
    // Locks are held by row number, which may mean a different row after sorting.
    ownLocks_.clear();
    notify(gui::RowNotice::RowsChanged);
    return true;
}

}  // namespace velm::test
