// Batches of a shared handle: the index read lock held over a run of reads, and appends
// under the file lock written out together (records, then keys, then the header count).

#include "platform/runtime/byte_order.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <cstring>

namespace velm::xbase {
namespace {

// An append batch is written out when it holds this many record bytes or records, so
// that other users do not wait long for the records and memory stays small.
constexpr std::size_t kBatchRecordBytes = 4u << 20;
constexpr std::size_t kBatchRecords = 65536;

}  // namespace

// ---- read batch -----------------------------------------------------------------------

void Table::endReadBatch()
{
    if (impl_->readBatchDepth > 0 && --impl_->readBatchDepth == 0) {
        dropBatchLock();
        impl_->batchYielding = false;
    }
}

// Called at the start of every index read: inside a read batch, makes sure the read lock
// of the controlling order's index is held (taking it re-reads the change counter, and the
// header count is refreshed with it). Every kBatchSpan steps it looks whether a writer
// waits for the lock; then the lock is let go, and operations lock one by one until the
// writer is through.
void Table::holdBatchLock()
{
    if (impl_->readBatchDepth == 0 || !impl_->shared)
        return;
    Order* order = currentOrder();
    CdxIndex* wanted = order ? order->index->cdx.get() : nullptr;
    if (impl_->batchIndex && impl_->batchIndex != wanted)
        dropBatchLock();
    if (impl_->batchIndex) {
        if (++impl_->batchSteps < kBatchSpan)
            return;
        impl_->batchSteps = 0;
        if (!impl_->batchIndex->writerWaiting())
            return;
        dropBatchLock();
        impl_->batchYielding = true;
    }
    if (!wanted || (impl_->batchYielding && wanted->writerWaiting()))
        return;
    impl_->batchYielding = false;
    if (!wanted->acquire(false))
        return;  // every operation then takes the lock itself and reports the failure
    impl_->batchIndex = wanted;
    impl_->batchSteps = 0;
    dropSharedReads();  // the lock was let go: writers may have been in since
    (void)refreshCount();
}

void Table::dropBatchLock()
{
    if (impl_->batchIndex) {
        impl_->batchIndex->release();
        impl_->batchIndex = nullptr;
    }
}

// ---- append batch -----------------------------------------------------------------------

rt::Result<std::uint32_t> Table::storedRecordCount() const
{
    unsigned char bytes[4];
    if (auto read = impl_->dbf.readExact(4, bytes, 4); !read)
        return rt::failAs(read.failure(),
                          "Tabelle \"" + impl_->dbf.path().filename().string() + "\": der Kopf kann nicht gelesen werden");
    return rt::getLe32(bytes);
}

// The header's count for an append in shared use (under the header lock), given the whole
// records the file holds. When those are exactly the records this handle counts, the header
// holds that count: the file never holds fewer records than the header counts (an append
// takes away only records beyond the count), and the header never counts fewer than a
// handle last knew (counted records go only under exclusive use, which the shared flock()
// of every shared handle keeps out). Only a file of another size needs the header read
// (another writer appended, or one died before counting its records).
rt::Result<std::uint32_t> Table::headerCountBeforeAppend(std::uint32_t inFile) const
{
    if (inFile == impl_->count)
        return impl_->count;
    return storedRecordCount();
}

// Starts buffering appends (exclusive use, or the file lock in shared use). In shared use
// nobody else can append now (the new record's lock byte lies in our file lock), so the
// count taken here stays ours.
rt::Status Table::beginAppendBatch()
{
    dropBatchLock();
    if (!impl_->shared) {
        // Records a killed writer left beyond the count go with their keys, as at a shared
        // append (the rule beside Table::append); the batch writes over them.
        if (auto status = dropUncounted(impl_->count, fileRecordCount()); !status)
            return status;
        noteUncountedBase();
        startPendingKeys();
        impl_->appendBatch = true;
        return {};
    }
    const AppendHeaderLock headerLock(*this);
    if (!headerLock)
        return headerLock.error();
    const std::uint32_t inFile = fileRecordCount();
    auto inHeader = headerCountBeforeAppend(inFile);
    if (!inHeader)
        return inHeader.failure();
    if (auto status = dropUncounted(*inHeader, inFile); !status)
        return status;
    impl_->count = *inHeader;
    noteUncountedBase();
    startPendingKeys();
    impl_->appendBatch = true;
    return {};
}

// Empty key queues, one per order, keeping their buffers from the last batch.
void Table::startPendingKeys()
{
    impl_->pendingKeys.resize(impl_->orders.size());
    for (auto& pending : impl_->pendingKeys) {
        pending.keys.clear();
        pending.recnos.clear();
    }
    impl_->pendingRecords = 0;
}

bool Table::appendBatchDue() const
{
    return impl_->tail.size() >= kBatchRecordBytes || impl_->pendingRecords >= kBatchRecords;
}

// Keys of a record appended in the batch, inserted when the batch is written out.
void Table::queueKeys(std::uint32_t recno, const std::string& image)
{
    ImageSource source(*this);
    source.set(image, recno);
    for (std::size_t i = 0; i < impl_->orders.size() && i < impl_->pendingKeys.size(); ++i) {
        const Order& order = *impl_->orders[i];
        if (!evaluateOrderCondition(order, source))
            continue;
        auto& pending = impl_->pendingKeys[i];
        const auto length = static_cast<std::size_t>(order.info.keyLength);
        const std::size_t at = pending.keys.size();
        if (pending.keys.capacity() < at + length)
            pending.keys.reserve(std::max<std::size_t>(2 * (at + length), 256 * length));
        pending.keys.resize(at + length);
        evaluateOrderKey(order, source, impl_->oem, impl_->codePage, pending.keys.data() + at);
        pending.recnos.push_back(recno);
    }
    ++impl_->pendingRecords;
}

// Inserts the queued keys, one write-lock session per index file, as sorted runs: each
// leaf they fall into is rewritten once.
rt::Status Table::applyPendingKeys()
{
    for (auto& index : impl_->indexes) {
        bool any = false;
        for (std::size_t i = 0; i < impl_->orders.size() && i < impl_->pendingKeys.size(); ++i)
            any = any || (impl_->orders[i]->index == index.get() && !impl_->pendingKeys[i].recnos.empty());
        if (!any)
            continue;
        CdxIndex& cdx = *index->cdx;
        CdxWriteLock lock(cdx);
        if (!lock.ok())
            return lock.status();
        // Sorted by the first eight key bytes as one number, the rest compared only on ties.
        struct Item {
            std::uint64_t prefix;
            std::uint32_t at;
        };
        std::vector<Item> sequence;
        std::vector<CdxIndex::KeyPair> run;
        for (std::size_t i = 0; i < impl_->orders.size() && i < impl_->pendingKeys.size(); ++i) {
            const Order& order = *impl_->orders[i];
            const auto& pending = impl_->pendingKeys[i];
            if (order.index != index.get() || pending.recnos.empty())
                continue;
            const auto length = static_cast<std::size_t>(order.info.keyLength);
            const unsigned char* keys = pending.keys.data();
            sequence.resize(pending.recnos.size());
            const std::size_t head = std::min<std::size_t>(length, 8);
            for (std::uint32_t at = 0; at < sequence.size(); ++at) {
                std::uint64_t prefix = 0;
                for (std::size_t b = 0; b < 8; ++b)
                    prefix = (prefix << 8) | (b < head ? keys[at * length + b] : 0u);
                sequence[at] = {prefix, at};
            }
            std::sort(sequence.begin(), sequence.end(), [&](const Item& a, const Item& b) {
                if (a.prefix != b.prefix)
                    return a.prefix < b.prefix;
                const int c = length > head ? std::memcmp(keys + a.at * length + head,
                                                          keys + b.at * length + head, length - head)
                                            : 0;
                return c != 0 ? c < 0 : pending.recnos[a.at] < pending.recnos[b.at];
            });
            run.clear();
            for (const Item& item : sequence)
                run.emplace_back(
                    std::string_view(reinterpret_cast<const char*>(keys + item.at * length), length),
                    pending.recnos[item.at]);
            if (auto inserted = cdx.insertSorted(order.tag, run); !inserted)
                return inserted.failure();
        }
        // Written while the lock is held, so that a failure is reported here (in exclusive
        // use the pages stay in memory until the table is flushed).
        if (impl_->shared)
            if (auto status = cdx.flush(); !status)
                return status;
        // This file has its keys: a retry after a failure in a later file leaves it alone.
        for (std::size_t i = 0; i < impl_->orders.size() && i < impl_->pendingKeys.size(); ++i)
            if (impl_->orders[i]->index == index.get()) {
                impl_->pendingKeys[i].keys.clear();
                impl_->pendingKeys[i].recnos.clear();
            }
    }
    impl_->cursorValid = false;
    return {};
}

// Writes the batch out in the order that keeps the files consistent for a crash at any
// point: the records (a killed process leaves them beyond the count, for the next append
// to write over or the start-up check to take in), then their keys (never ahead of the
// records), then the count. In exclusive use only the keys go in (into the index pages in
// memory); records, pages and count follow at flush() in the same order.
rt::Status Table::endAppendBatch()
{
    if (!impl_->appendBatch)
        return {};
    dropBatchLock();
    rt::Status status;
    if (impl_->shared)
        status = flushTail();
    if (status)
        status = applyPendingKeys();
    // A failure keeps the batch: the records not written stay in the tail and the keys
    // not inserted stay queued, so that the next settle writes both, never records
    // without their keys.
    if (!status)
        return uncountedWriteFailed(status);
    impl_->appendBatch = false;
    startPendingKeys();
    if (!impl_->shared)
        return status;
    if (!lockHeader())
        return uncountedWriteFailed(rt::fail(
            rt::ErrorKind::Locked,
            "Tabelle \"" + impl_->dbf.path().filename().string() +
                "\": die Zahl der Datens\xE4tze kann nicht geschrieben werden, der Kopf der Tabelle ist von einem anderen Benutzer gesperrt"));
    status = writeHeaderCount();
    unlockHeader();
    return status;
}

// Writes a pending append (or append batch) before this handle reads its indexes or
// changes a record already counted.
rt::Status Table::settleAppends()
{
    if (impl_->appendPending)
        return flushRecord();
    if (!impl_->appendBatch)
        return {};
    if (auto status = flushRecord(); !status)
        return status;
    return endAppendBatch();
}

}  // namespace velm::xbase
