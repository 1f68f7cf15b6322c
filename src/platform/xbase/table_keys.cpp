// Keeping every tag current when a record changes. A changed record reaches the file only
// together with its keys: each key change is worked out and checked before anything is
// written, the index files take the changes as one undoable group each, and the record is
// written last; a failure at any step puts the files back as they were before the change.
//
// UNIQUE tags behave as in the other engines that write these files: only one record of
// each key value has an entry. A record without one (a duplicate, or a record whose value
// lost its entry when the holder changed its key) changes nothing there; a new key that is
// already present adds no entry; when the holder changes its key, its entry goes and no
// other record takes it over before a reindex. In an ordinary tag a missing old key means
// the tag does not match the table: damage, reported and never repaired here.

#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velm::xbase {
namespace {

// What one tag needs for a changed record: the entry to remove and the one to add.
struct KeyChange {
    Table::Order* order = nullptr;
    std::optional<std::string> oldKey;
    std::optional<std::string> newKey;
};

}  // namespace

// The index files a change writes to, each under its write lock (shared use) and as one
// undoable group. Whatever is not kept is taken back when the object ends.
class Table::IndexGroup {
public:
    explicit IndexGroup(bool shared) : shared_(shared) {}
    ~IndexGroup() { (void)rollBack(); }
    IndexGroup(const IndexGroup&) = delete;
    IndexGroup& operator=(const IndexGroup&) = delete;

    rt::Status join(CdxIndex& cdx)
    {
        for (const auto& member : members_)
            if (member.cdx == &cdx)
                return {};
        members_.push_back({&cdx, nullptr, false});
        Member& member = members_.back();
        if (shared_) {
            member.lock = std::make_unique<CdxWriteLock>(cdx);
            if (!member.lock->ok())
                return member.lock->status();
        }
        if (auto status = cdx.beginUndoable(); !status)
            return status;
        member.undoable = true;
        return {};
    }

    // The pages go out while the write locks are held: a failed write is this change's
    // error here, where releasing the lock could only drop it.
    rt::Status flush()
    {
        for (auto& member : members_)
            if (auto status = member.cdx->flush(); !status)
                return status;
        return {};
    }

    void keep()
    {
        for (auto& member : members_)
            if (member.undoable)
                member.cdx->keepUndoable();
        members_.clear();
    }

    // Puts every index file back; the first failure to do so is returned.
    rt::Status rollBack()
    {
        rt::Status result;
        for (auto& member : members_)
            if (member.undoable)
                if (auto status = member.cdx->rollBack(); !status && result)
                    result = status;
        members_.clear();
        return result;
    }

private:
    struct Member {
        CdxIndex* cdx;
        std::unique_ptr<CdxWriteLock> lock;
        bool undoable;
    };
    bool shared_;
    std::vector<Member> members_;
};

rt::Status Table::writeChange(std::uint32_t recno)
{
    if (impl_->orders.empty()) {
        if (auto status = writePendingMemos(); !status)
            return status;
        return writeRecordAt(recno, impl_->record.data());
    }
    // A change to a record counted before the append batch: the batch goes out first, so
    // that the keys stay in step.
    if (impl_->appendBatch)
        if (auto status = endAppendBatch(); !status)
            return status;
    dropBatchLock();

    // 1. Every tag's change, worked out from the images alone.
    ImageSource oldSource(*this);
    ImageSource newSource(*this);
    oldSource.set(impl_->before, recno);
    newSource.set(impl_->record, recno);
    std::vector<KeyChange> changes;
    for (auto& order : impl_->orders) {
        const auto length = static_cast<std::size_t>(order->info.keyLength);
        KeyChange change{order.get(), std::nullopt, std::nullopt};
        if (evaluateOrderCondition(*order, oldSource)) {
            change.oldKey.emplace(length, '\0');
            evaluateOrderKey(*order, oldSource, impl_->oem, impl_->codePage,
                             reinterpret_cast<unsigned char*>(change.oldKey->data()));
        }
        if (evaluateOrderCondition(*order, newSource)) {
            change.newKey.emplace(length, '\0');
            evaluateOrderKey(*order, newSource, impl_->oem, impl_->codePage,
                             reinterpret_cast<unsigned char*>(change.newKey->data()));
        }
        if (change.oldKey != change.newKey)
            changes.push_back(std::move(change));
    }
    if (changes.empty()) {
        if (auto status = writePendingMemos(); !status)
            return status;
        return writeRecordAt(recno, impl_->record.data());
    }

    // 2. The index files under their locks, each as one undoable group.
    IndexGroup group(impl_->shared);
    for (const auto& change : changes)
        if (auto status = group.join(*change.order->index->cdx); !status)
            return status;
    const auto abandon = [&](const rt::Status& failure) {
        if (auto undone = group.rollBack(); !undone) {
            for (const auto& change : changes)
                markOrderDamaged(*change.order, undone.error());
            return rt::Status(rt::fail(rt::ErrorKind::Damaged, failure.error() + "\n" + undone.error()));
        }
        return failure;
    };

    // 3. The old entries checked before anything changes.
    for (auto& change : changes) {
        if (!change.oldKey)
            continue;
        auto& cdx = *change.order->index->cdx;
        auto held = cdx.holdsKey(change.order->tag, *change.oldKey, recno);
        if (!held) {
            if (held.is(rt::ErrorKind::Damaged))
                markOrderDamaged(*change.order, held.error());
            return abandon(held.failure());
        }
        if (*held)
            continue;
        if (change.order->info.unique) {
            change.oldKey.reset();  // the record had no entry in the tag
            continue;
        }
        // The tag holds keys this program does not build (another engine's collation, a
        // damaged page): it cannot be trusted.
        markOrderDamaged(*change.order, "der alte Schl\xFCssel von Datensatz " + std::to_string(recno) + " fehlt");
        return abandon(rt::fail(rt::ErrorKind::Damaged, impl_->damage));
    }

    // 4. The memo values, the keys, their pages, then the record.
    if (auto status = writePendingMemos(); !status)
        return abandon(status);
    impl_->cursorValid = false;
    for (const auto& change : changes) {
        auto& cdx = *change.order->index->cdx;
        if (change.oldKey)
            if (auto removed = cdx.deleteKey(change.order->tag, *change.oldKey, recno); !removed)
                return abandon(removed.failure());
        if (change.newKey)
            if (auto inserted = cdx.insertKey(change.order->tag, *change.newKey, recno); !inserted)
                return abandon(inserted.failure());
    }
    if (auto status = group.flush(); !status)
        return abandon(status);
    if (auto status = writeRecordAt(recno, impl_->record.data()); !status)
        return abandon(status);
    group.keep();
    return {};
}

rt::Status Table::forEachKey(std::uint32_t recno, const std::string& image,
                             const std::function<rt::Status(Order&, std::string_view)>& visit)
{
    ImageSource source(*this);
    source.set(image, recno);
    std::vector<unsigned char> key;
    for (auto& order : impl_->orders) {
        if (!evaluateOrderCondition(*order, source))
            continue;
        key.resize(static_cast<std::size_t>(order->info.keyLength));
        evaluateOrderKey(*order, source, impl_->oem, impl_->codePage, key.data());
        if (auto status = visit(*order, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
            !status)
            return status;
    }
    return {};
}

// Inserts the keys of record `recno` (stored image) into every tag whose FOR it passes,
// each index file joining `group`.
rt::Status Table::insertKeys(IndexGroup& group, std::uint32_t recno, const std::string& image)
{
    return forEachKey(recno, image, [&](Order& order, std::string_view key) -> rt::Status {
        auto& cdx = *order.index->cdx;
        if (auto status = group.join(cdx); !status)
            return status;
        impl_->cursorValid = false;
        auto inserted = cdx.insertKey(order.tag, key, recno);
        if (!inserted)
            return inserted.failure();
        return {};
    });
}

// The keys of a new record (or of one taken in after a writer died): queued with the append
// batch, or inserted at once, all or none.
rt::Status Table::insertAllKeys(std::uint32_t recno, const std::string& image)
{
    if (impl_->orders.empty())
        return {};
    if (impl_->appendBatch) {
        queueKeys(recno, image);
        return {};
    }
    dropBatchLock();
    IndexGroup group(impl_->shared);
    if (auto status = insertKeys(group, recno, image); !status)
        return status;
    // The pages go out while the write locks are held, so that a failed write is reported.
    if (auto status = group.flush(); !status)
        return status;
    group.keep();
    return {};
}

// The record appended in shared use goes to the files in the order that keeps them
// consistent for a process killed at any point, all under the header lock taken by
// append(): memo values, the record (beyond the count, seen by nobody), its keys (a key of
// an uncounted record is passed by), then the count. A writer killed before the count
// leaves a record beyond it, which the next append writes over (the rule beside append()). A failed step
// takes back what this append wrote, so the files hold the table as it was before; the
// append is then dropped and the handle stands at the end of the table.
rt::Status Table::writeAppended(bool releaseLocks, bool keepHeader)
{
    const std::uint32_t recno = impl_->tailStart;
    impl_->appendPending = false;
    dropBatchLock();
    const std::uint64_t offset =
        impl_->header.headerLength + static_cast<std::uint64_t>(recno - 1) * impl_->header.recordLength;
    IndexGroup group(impl_->shared);
    bool recordWritten = false;
    const auto abandon = [&](const rt::Status& failure) {
        rt::Status answer = failure;
        if (auto undone = group.rollBack(); !undone) {
            for (auto& order : impl_->orders)
                markOrderDamaged(*order, undone.error());
            answer = rt::fail(rt::ErrorKind::Damaged, failure.error() + "\n" + undone.error());
        }
        if (recordWritten) {
            const char eofMark = dbf::kEndOfFile;
            if (impl_->dbf.writeAt(offset, &eofMark, 1))
                (void)impl_->dbf.truncate(offset + 1);
        }
        impl_->tail.clear();
        impl_->readAhead.clear();
        forgetAppended(recno);
        return answer;
    };

    if (auto status = writePendingMemos(); !status)
        return abandon(status);
    impl_->tail.assign(impl_->record);
    recordWritten = true;
    if (auto status = flushTail(); !status)
        return abandon(status);
    impl_->readAhead.update(recno, impl_->record.data());
    if (auto status = insertKeys(group, recno, impl_->record); !status)
        return abandon(status);
    if (auto status = group.flush(); !status)
        return abandon(status);
    if (auto status = writeHeaderCount(); !status)
        return abandon(status);
    group.keep();
    // The locks of records 1 to the new one (every record lock of this handle: no record
    // lies beyond the new one) are one range, and the header lock's byte lies next to it:
    // one call lets them all go.
    if (releaseLocks) {
        impl_->dbf.unlock(lockscheme::record(recno), std::uint64_t(recno) + (keepHeader ? 0 : 1));
        impl_->headerLocked = impl_->headerLocked && keepHeader;
        impl_->locks.clear();
    } else if (!keepHeader) {
        unlockHeader();
    }
    impl_->before = impl_->record;
    impl_->dirty = false;
    impl_->newRecord = false;
    return {};
}

// Removes the keys a record may have; a key that is not there is no fault (the keys of a
// record a writer left beyond the count may never have been written).
rt::Status Table::removeAllKeys(std::uint32_t recno, const std::string& image)
{
    dropBatchLock();
    return forEachKey(recno, image, [&](Order& order, std::string_view key) -> rt::Status {
        auto removed = order.index->cdx->deleteKey(order.tag, key, recno);
        if (!removed && !removed.is(rt::ErrorKind::Damaged))
            return removed.failure();
        return {};
    });
}

}  // namespace velm::xbase
