// Dropping what a handle changed or appended but has not written, after one of its writes
// failed: the files keep the table as it was before the failed action, and nothing of the
// change reaches them later (at an unlock, a move or the close).

#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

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
}

rt::Status Table::discardPending()
{
    dropBatchLock();
    // The current record's change: the image before it comes back (for a record appended
    // in the batch that is its blank image; the record itself goes below).
    if (impl_->dirty && !impl_->newRecord)
        impl_->record = impl_->before;
    impl_->before = impl_->record;
    impl_->pendingMemos.clear();
    impl_->dirty = false;
    impl_->newRecord = false;
    impl_->ansiValid = false;
    if (!impl_->uncountedBase) {
        impl_->appendBatch = false;
        startPendingKeys();
        return {};
    }
    return dropUncountedAppends();
}

// The records appended since the header last counted: those still in memory are forgotten;
// those the file already holds beyond the header's count lose the keys they may have been
// given, and the file ends behind the counted records again (with its end mark). Only this handle can have
// written there: it appends in exclusive use or under the file lock, which keeps every
// other appender out.
rt::Status Table::dropUncountedAppends()
{
    const std::uint32_t base = *impl_->uncountedBase;
    const std::uint32_t inMemoryFrom = impl_->tail.empty() ? impl_->count + 1 : impl_->tailStart;
    rt::Status result;
    const auto note = [&result](const rt::Status& status) {
        if (result && !status)
            result = status;
    };
    if (inMemoryFrom > base + 1) {
        std::string image(impl_->header.recordLength, ' ');
        for (std::uint32_t recno = base + 1; recno < inMemoryFrom; ++recno) {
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
    const std::uint64_t end =
        impl_->header.headerLength + static_cast<std::uint64_t>(base) * impl_->header.recordLength;
    if (const auto size = impl_->dbf.size(); !size) {
        note(size.failure());
    } else if (*size > end + 1) {
        const char endMark = dbf::kEndOfFile;
        if (auto marked = impl_->dbf.writeAt(end, &endMark, 1); marked)
            note(impl_->dbf.truncate(end + 1));
        else
            note(marked);
    }
    impl_->tail.clear();
    startPendingKeys();
    impl_->appendBatch = false;
    impl_->count = base;
    impl_->headerDirty = impl_->uncountedHeaderDirty;
    impl_->uncountedBase.reset();
    impl_->readAhead.clear();
    impl_->cursorValid = false;
    if (impl_->recno > base)
        positionEof();
    if (!result)
        return rt::failAs(result.failure(), "Table \"" + impl_->dbf.path().filename().string() +
                                                "\": appended records could not be taken back: " +
                                                result.error());
    return {};
}

}  // namespace velm::xbase
