// Moving through a table: record order and index order, with scopes, the filter and
// hidden deleted records; BOF/EOF as the run time defines them.

#include "platform/runtime/settings.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

namespace velm::xbase {

void Table::position(std::uint32_t recno)
{
    // A key of a record beyond the known count: another handle may have counted it since.
    if (impl_->shared && recno > impl_->count)
        (void)refreshCount();
    impl_->recno = recno;
    impl_->loaded = false;
    impl_->ansiValid = false;
    impl_->bof = impl_->eof = false;
    impl_->dirty = false;
    impl_->newRecord = false;
    impl_->pendingMemos.clear();
}

// Stands on the record of the cursor's key. Keys are written before the header counts
// their records, so a key of a record the file holds beyond the count belongs to an append
// not yet counted (or to a writer killed before it counted): the record does not exist for
// this handle yet and visible() passes it by. A record number outside the file's records
// means that the index does not fit the table: a damaged-index error, the table at EOF.
rt::Status Table::positionOnKey()
{
    const std::uint32_t recno = impl_->cursor->recno();
    position(recno);
    if (recno >= 1 && (recno <= impl_->count || recno <= fileRecordCount()))
        return {};
    const std::uint32_t records = impl_->count;
    positionEof();
    const Order* order = currentOrder();
    return rt::fail(rt::ErrorKind::Damaged, "Index \"" + order->index->path.filename().string() +
                                                "\" ist besch\xE4"
                                                "digt: die Sortierung " +
                                                order->info.name + " enth\xE4lt eine Satznummer au\xDF" "erhalb der Tabelle \"" +
                                                impl_->dbf.path().filename().string() + "\" (" + std::to_string(records) +
                                                " Datens\xE4tze)");
}

void Table::positionEof()
{
    position(impl_->count + 1);
    impl_->eof = true;
    impl_->cursorValid = false;
}

bool Table::visible()
{
    if (impl_->recno > impl_->count)
        return false;  // an uncounted record met in an index walk
    if (rt::settings().deletedHidden && deleted())
        return false;
    if (impl_->filter && !impl_->filter())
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
    if (refresh && !impl_->batchIndex && !currentOrder())
        (void)refreshCount();
    return {};
}

rt::Status Table::afterMove()
{
    if (impl_->moveListener)
        impl_->moveListener();
    return {};
}

rt::Status Table::goTo(std::uint32_t recno)
{
    if (auto status = flushRecord(); !status)
        return status;
    impl_->walking = false;
    dropSharedReads();
    if (recno > impl_->count)
        (void)refreshCount();
    impl_->found = false;
    if (recno < 1 || recno > impl_->count) {
        positionEof();
    } else {
        position(recno);
        impl_->cursorValid = false;
    }
    return afterMove();
}

rt::Status Table::goTop()
{
    return moveToTop(true);
}

rt::Status Table::moveToTop(bool refreshCount)
{
    if (auto status = flushRecord(); !status)
        return status;
    impl_->walking = true;
    dropSharedReads();  // a new walk reads what other writers have written since the last
    if (auto status = readyCurrentOrder(true); !status)
        return status;
    if (auto status = beforeIndexRead(refreshCount); !status)
        return status;
    impl_->found = false;
    if (Order* order = currentOrder()) {
        if (auto status = impl_->cursor->first(); !status)
            return status;
        impl_->cursorValid = true;
        while (!impl_->cursor->eof()) {
            if (auto status = positionOnKey(); !status)
                return status;
            if (visible())
                return afterMove();
            if (auto status = impl_->cursor->next(); !status)
                return status;
        }
        (void)order;
    } else {
        for (std::uint32_t r = 1; r <= impl_->count; ++r) {
            position(r);
            if (visible())
                return afterMove();
        }
    }
    positionEof();
    impl_->bof = true;
    return afterMove();
}

rt::Status Table::goBottom()
{
    if (auto status = flushRecord(); !status)
        return status;
    impl_->walking = true;
    dropSharedReads();
    if (auto status = readyCurrentOrder(true); !status)
        return status;
    if (auto status = beforeIndexRead(); !status)
        return status;
    impl_->found = false;
    if (currentOrder()) {
        if (auto status = impl_->cursor->last(); !status)
            return status;
        impl_->cursorValid = true;
        while (!impl_->cursor->eof() && !impl_->cursor->bof()) {
            if (auto status = positionOnKey(); !status)
                return status;
            if (visible())
                return afterMove();
            if (auto status = impl_->cursor->prev(); !status)
                return status;
        }
    } else {
        for (std::uint32_t r = impl_->count; r >= 1; --r) {
            position(r);
            if (visible())
                return afterMove();
        }
    }
    positionEof();
    impl_->bof = true;
    return afterMove();
}

rt::Status Table::skip(std::int64_t count)
{
    if (auto status = flushRecord(); !status)
        return status;
    impl_->found = false;
    impl_->walking = true;
    if (count == 0) {
        // Re-read the current record.
        dropSharedReads();
        impl_->loaded = false;
        impl_->ansiValid = false;
        return afterMove();
    }
    if (currentOrder()) {
        if (auto status = readyCurrentOrder(false); !status)
            return status;
        if (auto status = beforeIndexRead(false); !status)
            return status;
    }
    auto status = currentOrder() ? skipOrdered(count) : skipNatural(count);
    if (!status)
        return status;
    return afterMove();
}

rt::Status Table::skipNatural(std::int64_t count)
{
    if (count > 0) {
        if (impl_->eof)
            return {};
        std::uint32_t r = impl_->recno;
        while (count > 0) {
            ++r;
            if (r > impl_->count)
                (void)refreshCount();
            if (r > impl_->count) {
                positionEof();
                return {};
            }
            position(r);
            if (visible())
                --count;
        }
        return {};
    }
    std::uint32_t r = impl_->eof ? impl_->count + 1 : impl_->recno;
    if (impl_->eof)
        (void)refreshCount();
    if (impl_->eof)
        r = impl_->count + 1;
    const std::uint32_t start = impl_->recno;
    while (count < 0) {
        if (r <= 1) {
            // Before the first record: stand on the first visible one with BOF.
            std::uint32_t first = 1;
            for (; first <= impl_->count; ++first) {
                position(first);
                if (visible())
                    break;
            }
            if (first > impl_->count) {
                positionEof();
            }
            impl_->bof = true;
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
        if (impl_->eof)
            return {};
        if (auto status = syncCursorToRecord(); !status)
            return status;
        bool takeCurrent = impl_->between == Impl::Between::Ahead;
        while (count > 0) {
            if (!takeCurrent)
                if (auto status = impl_->cursor->next(); !status)
                    return status;
            takeCurrent = false;
            if (impl_->cursor->eof()) {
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
    if (impl_->eof) {
        impl_->between = Impl::Between::No;
        if (auto status = impl_->cursor->last(); !status)
            return status;
        impl_->cursorValid = true;
        if (impl_->cursor->eof()) {
            positionEof();
            impl_->bof = true;
            return {};
        }
        if (auto status = positionOnKey(); !status)
            return status;
        if (visible())
            ++count;
    } else if (auto status = syncCursorToRecord(); !status) {
        return status;
    }
    bool takeCurrent = impl_->between == Impl::Between::Behind;
    while (count < 0) {
        if (!takeCurrent)
            if (auto status = impl_->cursor->prev(); !status)
                return status;
        takeCurrent = false;
        if (impl_->cursor->bof() || impl_->cursor->eof()) {
            // Before the first key: stand on the first visible record with BOF.
            if (auto status = impl_->cursor->first(); !status)
                return status;
            while (!impl_->cursor->eof()) {
                if (auto status = positionOnKey(); !status)
                    return status;
                if (visible())
                    break;
                if (auto status = impl_->cursor->next(); !status)
                    return status;
            }
            if (impl_->cursor->eof())
                positionEof();
            impl_->bof = true;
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
