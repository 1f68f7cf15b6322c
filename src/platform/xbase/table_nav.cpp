// Moving through a table: record order and index order, with scopes, the filter and
// hidden deleted records; BOF/EOF as the run time defines them.

#include "platform/runtime/settings.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

namespace velm::xbase {

void Table::position(std::uint32_t recno)
{
    // A key of a record beyond the known count: another handle may have counted it since.
    if (shared_ && recno > count_)
        (void)refreshCount();
    recno_ = recno;
    loaded_ = false;
    ansiValid_ = false;
    bof_ = eof_ = false;
    dirty_ = false;
    newRecord_ = false;
    pendingMemos_.clear();
}

// Stands on the record of the cursor's key. Keys are written before the header counts
// their records, so a key of a record the file holds beyond the count belongs to an append
// not yet counted (or to a writer killed before it counted): the record does not exist for
// this handle yet and visible() passes it by. A record number outside the file's records
// means that the index does not fit the table: a damaged-index error, the table at EOF.
rt::Status Table::positionOnKey()
{
    const std::uint32_t recno = cursor_->recno();
    position(recno);
    if (recno >= 1 && (recno <= count_ || recno <= fileRecordCount()))
        return {};
    const std::uint32_t records = count_;
    positionEof();
    const Order* order = currentOrder();
    return rt::fail(rt::ErrorKind::Damaged, "Index \"" + order->index->path.filename().string() +
                                                "\" is damaged: order " + order->info.name +
                                                " holds record number " + std::to_string(recno) +
                                                ", the table \"" + dbf_.path().filename().string() +
                                                "\" has " + std::to_string(records) + " records");
}

void Table::positionEof()
{
    position(count_ + 1);
    eof_ = true;
    cursorValid_ = false;
}

bool Table::visible()
{
    if (recno_ > count_)
        return false;  // an uncounted record met in an index walk
    if (rt::settings().deletedHidden && deleted())
        return false;
    if (filter_ && !filter_())
        return false;
    return true;
}

// Before a move that may read the index: a pending append batch goes out, a read batch
// holds its lock, and the record count is current.
rt::Status Table::beforeIndexRead(bool refresh)
{
    if (currentOrder())
        if (auto status = settleAppends(); !status)
            return status;
    holdBatchLock();
    // In index order a record beyond the known count refreshes it when met (position()).
    if (refresh && !batchIndex_ && !currentOrder())
        (void)refreshCount();
    return {};
}

rt::Status Table::afterMove()
{
    if (moveListener_)
        moveListener_();
    return {};
}

rt::Status Table::goTo(std::uint32_t recno)
{
    if (auto status = flushRecord(); !status)
        return status;
    walking_ = false;
    dropSharedReads();
    if (recno > count_)
        (void)refreshCount();
    found_ = false;
    if (recno < 1 || recno > count_) {
        positionEof();
    } else {
        position(recno);
        cursorValid_ = false;
    }
    return afterMove();
}

rt::Status Table::goTop()
{
    if (auto status = flushRecord(); !status)
        return status;
    walking_ = true;
    dropSharedReads();  // a new walk reads what other writers have written since the last
    if (auto status = beforeIndexRead(); !status)
        return status;
    found_ = false;
    if (Order* order = currentOrder()) {
        if (auto status = cursor_->first(); !status)
            return status;
        cursorValid_ = true;
        while (!cursor_->eof()) {
            if (auto status = positionOnKey(); !status)
                return status;
            if (visible())
                return afterMove();
            if (auto status = cursor_->next(); !status)
                return status;
        }
        (void)order;
    } else {
        for (std::uint32_t r = 1; r <= count_; ++r) {
            position(r);
            if (visible())
                return afterMove();
        }
    }
    positionEof();
    bof_ = true;
    return afterMove();
}

rt::Status Table::goBottom()
{
    if (auto status = flushRecord(); !status)
        return status;
    walking_ = true;
    dropSharedReads();
    if (auto status = beforeIndexRead(); !status)
        return status;
    found_ = false;
    if (currentOrder()) {
        if (auto status = cursor_->last(); !status)
            return status;
        cursorValid_ = true;
        while (!cursor_->eof() && !cursor_->bof()) {
            if (auto status = positionOnKey(); !status)
                return status;
            if (visible())
                return afterMove();
            if (auto status = cursor_->prev(); !status)
                return status;
        }
    } else {
        for (std::uint32_t r = count_; r >= 1; --r) {
            position(r);
            if (visible())
                return afterMove();
        }
    }
    positionEof();
    bof_ = true;
    return afterMove();
}

rt::Status Table::skip(std::int64_t count)
{
    if (auto status = flushRecord(); !status)
        return status;
    found_ = false;
    walking_ = true;
    if (count == 0) {
        // Re-read the current record.
        dropSharedReads();
        loaded_ = false;
        ansiValid_ = false;
        return afterMove();
    }
    if (currentOrder())
        if (auto status = beforeIndexRead(false); !status)
            return status;
    auto status = currentOrder() ? skipOrdered(count) : skipNatural(count);
    if (!status)
        return status;
    return afterMove();
}

rt::Status Table::skipNatural(std::int64_t count)
{
    if (count > 0) {
        if (eof_)
            return {};
        std::uint32_t r = recno_;
        while (count > 0) {
            ++r;
            if (r > count_)
                (void)refreshCount();
            if (r > count_) {
                positionEof();
                return {};
            }
            position(r);
            if (visible())
                --count;
        }
        return {};
    }
    std::uint32_t r = eof_ ? count_ + 1 : recno_;
    if (eof_)
        (void)refreshCount();
    if (eof_)
        r = count_ + 1;
    const std::uint32_t start = recno_;
    while (count < 0) {
        if (r <= 1) {
            // Before the first record: stand on the first visible one with BOF.
            std::uint32_t first = 1;
            for (; first <= count_; ++first) {
                position(first);
                if (visible())
                    break;
            }
            if (first > count_) {
                positionEof();
            }
            bof_ = true;
            (void)start;
            return {};
        }
        --r;
        position(r);
        if (visible())
            ++count;
    }
    return {};
}

rt::Status Table::skipOrdered(std::int64_t count)
{
    if (count > 0) {
        if (eof_)
            return {};
        if (auto status = syncCursorToRecord(); !status)
            return status;
        bool takeCurrent = between_ == Between::Ahead;
        while (count > 0) {
            if (!takeCurrent)
                if (auto status = cursor_->next(); !status)
                    return status;
            takeCurrent = false;
            if (cursor_->eof()) {
                positionEof();
                return {};
            }
            if (auto status = positionOnKey(); !status)
                return status;
            if (visible())
                --count;
        }
        return {};
    }
    if (eof_) {
        between_ = Between::No;
        if (auto status = cursor_->last(); !status)
            return status;
        cursorValid_ = true;
        if (cursor_->eof()) {
            positionEof();
            bof_ = true;
            return {};
        }
        if (auto status = positionOnKey(); !status)
            return status;
        if (visible())
            ++count;
    } else if (auto status = syncCursorToRecord(); !status) {
        return status;
    }
    bool takeCurrent = between_ == Between::Behind;
    while (count < 0) {
        if (!takeCurrent)
            if (auto status = cursor_->prev(); !status)
                return status;
        takeCurrent = false;
        if (cursor_->bof() || cursor_->eof()) {
            // Before the first key: stand on the first visible record with BOF.
            if (auto status = cursor_->first(); !status)
                return status;
            while (!cursor_->eof()) {
                if (auto status = positionOnKey(); !status)
                    return status;
                if (visible())
                    break;
                if (auto status = cursor_->next(); !status)
                    return status;
            }
            if (cursor_->eof())
                positionEof();
            bof_ = true;
            return {};
        }
        if (auto status = positionOnKey(); !status)
            return status;
        if (visible())
            ++count;
    }
    return {};
}

}  // namespace velm::xbase
