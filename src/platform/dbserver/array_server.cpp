/*
 * Keeps rows of field values in memory behind the positioning and field calls of a table server.
 * Callers count records and fields from 1, while the current row is kept as an index from 0; at
 * end of file reads give blanks and writes fail. The positioning calls, setRows and APPEND tell
 * observers first, while the old row is still current, so that pending edits can reach it.
 */
#include "platform/dbserver/array_server.h"

namespace velm::dbs {

ArrayServer::ArrayServer(std::vector<FieldInfo> columns) : columns_(std::move(columns)) {}

ArrayServer::ArrayServer(std::vector<FieldInfo> columns, std::vector<std::vector<FieldValue>> rows)
    : columns_(std::move(columns))
{
    // The columns must be in place by now, since setRows pads the rows to their number.
    setRows(std::move(rows));
}

ArrayServer::~ArrayServer()
{
    // Done here and not in a base destructor: calls an observer makes in reply still reach this
    // class and its rows.
    notifyGone();
}

void ArrayServer::setRows(std::vector<std::vector<FieldValue>> rows)
{
    notifyBeforeMove();
    rows_ = std::move(rows);
    // FIELDGET indexes a row by any valid position, so short rows are filled up: with 3 columns, a
    // row of 1 value gains blanks at positions 2 and 3.
    for (auto& row : rows_)
        for (std::size_t i = row.size(); i < columns_.size(); ++i)
            row.push_back(blank(static_cast<int>(i) + 1));
    current_ = 0;
    bof_ = rows_.empty();
    notify(Notice::FileChange);
}

bool ArrayServer::GOTOP()
{
    notifyBeforeMove();
    // Without rows, index 0 equals the row count, so eof and bof are both true.
    current_ = 0;
    bof_ = rows_.empty();
    notify(Notice::FileChange);
    return !rows_.empty();
}

bool ArrayServer::GOBOTTOM()
{
    notifyBeforeMove();
    current_ = rows_.empty() ? 0 : rows_.size() - 1;
    bof_ = rows_.empty();
    notify(Notice::FileChange);
    return !rows_.empty();
}

bool ArrayServer::GOTO(std::uint32_t recordNumber)
{
    notifyBeforeMove();
    bof_ = false;
    if (recordNumber == 0 || recordNumber > rows_.size()) {
        // An invalid number parks at end of file: with 3 rows, GOTO(7) leaves RECNO at 4.
        current_ = rows_.size();
        notify(Notice::RecordChange);
        return false;
    }
    current_ = recordNumber - 1;
    notify(Notice::RecordChange);
    return true;
}

bool ArrayServer::SKIP(long count)
{
    notifyBeforeMove();
    bof_ = false;
    if (rows_.empty()) {
        bof_ = true;
        return false;
    }
    // Signed, so that a skip backwards can fall below 0. With 3 rows and record 3 current, SKIP(1)
    // gives target 3, end of file; SKIP(-5) gives -3 and stops at record 1 with bof set.
    const long target = static_cast<long>(current_) + count;
    bool moved = true;
    if (target < 0) {
        current_ = 0;
        bof_ = true;
        moved = false;
    } else if (target >= static_cast<long>(rows_.size())) {
        current_ = rows_.size();
        moved = false;
    } else {
        current_ = static_cast<std::size_t>(target);
    }
    notify(Notice::RecordChange);
    return moved;
}

bool ArrayServer::eof() const
{
    return current_ >= rows_.size();
}
bool ArrayServer::bof() const
{
    return bof_;
}

std::uint32_t ArrayServer::RECNO() const
{
    return static_cast<std::uint32_t>(eof() ? rows_.size() + 1 : current_ + 1);
}

std::uint32_t ArrayServer::LASTREC() const
{
    return static_cast<std::uint32_t>(rows_.size());
}

int ArrayServer::FCOUNT() const
{
    return static_cast<int>(columns_.size());
}

bool ArrayServer::validPosition(int position) const
{
    return position >= 1 && position <= FCOUNT();
}

FieldInfo ArrayServer::fieldInfo(int position) const
{
    return validPosition(position) ? columns_[position - 1] : FieldInfo{};
}

FieldValue ArrayServer::blank(int position) const
{
    switch (fieldInfo(position).type) {
    case 'N': return 0.0;
    case 'D': return rt::Date();
    case 'L': return false;
    case 'C': return std::string(static_cast<std::size_t>(fieldInfo(position).length), ' ');
    default: return std::string();
    }
}

FieldValue ArrayServer::FIELDGET(int position) const
{
    if (!validPosition(position))
        return std::string();
    if (eof())
        return blank(position);
    return rows_[current_][position - 1];
}

bool ArrayServer::FIELDPUT(int position, const FieldValue& value)
{
    if (!validPosition(position) || eof())
        return false;
    // Stored as given; matching the column's type and length is up to the caller.
    rows_[current_][position - 1] = value;
    notify(Notice::FieldChange, position);
    return true;
}

bool ArrayServer::APPEND(bool)
{
    notifyBeforeMove();
    std::vector<FieldValue> row;
    for (int i = 1; i <= FCOUNT(); ++i)
        row.push_back(blank(i));
    rows_.push_back(std::move(row));
    current_ = rows_.size() - 1;
    bof_ = false;
    notify(Notice::Append);
    return true;
}

bool ArrayServer::DELETE()
{
    if (eof())
        return false;
    // The index stays put; after the last row is erased it equals the new row count, which is end
    // of file.
    rows_.erase(rows_.begin() + static_cast<long>(current_));
    notify(Notice::Delete);
    return true;
}

}  // namespace velm::dbs
