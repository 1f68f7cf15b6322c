// Dropping what a handle changed or appended but has not written, after one of its writes
// failed: the files keep the table as it was before the failed action, and nothing of the
// change reaches them later (at an unlock, a move or the close).

#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>

namespace velm::xbase {

// Called when an append batch begins: the first batch since the header last counted sets
// the count to go back to. Later batches before that header write keep it, since their
// records are just as uncounted.
void Table::noteUncountedBase()
{
    if (impl_->uncountedBase)
        return;
    impl_->uncountedBase = impl_->count;
    impl_->uncountedHeaderDirty = impl_->headerDirty;
    impl_->uncountedFailed = false;
}

// A write of the appended records the header does not count yet failed: a discard now
// drops them all, as the action that made them cannot be told they were written.
rt::Status Table::uncountedWriteFailed(rt::Status failure)
{
    if (impl_->uncountedBase)
        impl_->uncountedFailed = true;
    return failure;
}

rt::Status Table::discardPending()
{
    dropBatchLock();
    if (impl_->appendPending) {
        dropPendingAppend();
        return {};
    }
    // The current record's change: the image before it comes back (for a record appended
    // in the batch that is its blank image; the record itself goes below).
    const bool appended = impl_->newRecord;
    if (impl_->dirty && !appended)
        impl_->record = impl_->before;
    impl_->before = impl_->record;
    impl_->pendingMemos.clear();
    impl_->dirty = false;
    impl_->newRecord = false;
    impl_->ansiValid = false;
    if (!impl_->uncountedBase)
        return {};
    if (impl_->uncountedFailed)
        return dropAppendsFrom(*impl_->uncountedBase + 1);
    if (appended)
        return dropAppendsFrom(impl_->recno);
    return {};
}

// The record appended in shared use, still waiting under the header lock, goes: nothing of
// it reached the files, its number is free again and the handle stands at EOF.
void Table::dropPendingAppend()
{
    const std::uint32_t recno = impl_->tailStart;
    impl_->appendPending = false;
    impl_->newRecord = false;
    impl_->dirty = false;
    impl_->pendingMemos.clear();
    impl_->tail.clear();
    forgetAppended(recno);
}

void Table::forgetAppended(std::uint32_t recno)
{
    const auto counted = storedRecordCount();
    impl_->count = counted ? std::min(*counted, recno - 1) : recno - 1;
    impl_->locks.erase(recno);
    impl_->dbf.unlock(lockscheme::record(recno), 1);
    unlockHeader();
    positionEof();
}

// Drops the uncounted records from `first` on with the keys they were given or that wait
// for them; the file ends before them again (with its end mark) where it already held
// some of them beyond the header's count. Only
// this handle can have written there: it appends in exclusive use or under the file lock,
// which keeps every other appender out.
rt::Status Table::dropAppendsFrom(std::uint32_t first)
{
    const std::uint32_t base = *impl_->uncountedBase;
    const std::size_t length = impl_->header.recordLength;
    rt::Status result;
    const auto note = [&result](const rt::Status& status) {
        if (result && !status)
            result = status;
    };
    // After a failed write, keys may have reached the index pages (before the count, in
    // exclusive use even before the records reach the file): whatever keys the records were
    // given go again. A record not yet committed has none.
    if (!impl_->orders.empty() && impl_->uncountedFailed) {
        std::string image(length, ' ');
        for (std::uint32_t recno = first; recno <= impl_->count; ++recno) {
            if (auto read = readRecordAt(recno, image.data()); !read) {
                note(read);
                continue;
            }
            note(removeAllKeys(recno, image));
        }
        for (auto& index : impl_->indexes)
            note(index->cdx->flush());
    }
    // Also the bytes of a tail whose write failed half way.
    const std::uint64_t end = impl_->header.headerLength + static_cast<std::uint64_t>(first - 1) * length;
    if (const auto size = impl_->dbf.size(); !size) {
        note(size.failure());
    } else if (*size > end + 1) {
        const char endMark = dbf::kEndOfFile;
        if (auto marked = impl_->dbf.writeAt(end, &endMark, 1); marked)
            note(impl_->dbf.truncate(end + 1));
        else
            note(marked);
    }
    if (!impl_->tail.empty())
        impl_->tail.resize(impl_->tailStart >= first ? 0 : (first - impl_->tailStart) * length);
    for (auto& pending : impl_->pendingKeys) {
        if (pending.recnos.empty())
            continue;
        const std::size_t keyLength = pending.keys.size() / pending.recnos.size();
        std::size_t kept = 0;
        for (std::size_t at = 0; at < pending.recnos.size(); ++at) {
            if (pending.recnos[at] >= first)
                continue;
            std::copy_n(pending.keys.begin() + static_cast<std::ptrdiff_t>(at * keyLength), keyLength,
                        pending.keys.begin() + static_cast<std::ptrdiff_t>(kept * keyLength));
            pending.recnos[kept++] = pending.recnos[at];
        }
        pending.recnos.resize(kept);
        pending.keys.resize(kept * keyLength);
    }
    impl_->pendingRecords = std::min<std::size_t>(impl_->pendingRecords, first - 1 - base);
    impl_->count = first - 1;
    if (impl_->count == base) {
        impl_->appendBatch = false;
        startPendingKeys();
        impl_->headerDirty = impl_->uncountedHeaderDirty;
        impl_->uncountedBase.reset();
        impl_->uncountedFailed = false;
    }
    impl_->readAhead.clear();
    impl_->cursorValid = false;
    if (impl_->recno > impl_->count)
        positionEof();
    if (!result)
        return rt::failAs(result.failure(),
                          "Tabelle \"" + impl_->dbf.path().filename().string() +
                              "\": angeh\xE4ngte Datens\xE4tze konnten nicht zur\xFC" "ckgenommen werden: " + result.error());
    return {};
}

}  // namespace velm::xbase
