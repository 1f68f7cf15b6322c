// Orders that come from the records. A tag whose index file cannot be trusted (the open
// found it damaged, a check found it out of step with the records, or a check of this
// process did so earlier: index_distrust.h) is not read to answer: the order is built from
// the table's records with the engine's own key sorter and tree builder into an index on an
// unnamed scratch file, and seeks, scopes, counts and walks in that order read it in place
// of the index file, which stays as it is. The table takes no writes meanwhile (it is marked
// damaged), so such an order changes only with what other stations write: when the table
// file has changed since the order was built, the next walk or seek from the start builds
// it again. A table opened read-only without any index file is served the same way: it
// takes no writes from this handle either.

#include "platform/runtime/settings.h"
#include "platform/xbase/index_distrust.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>

namespace velm::xbase {

// Marks every order of `index` as one that comes from the records, and the table damaged
// with `line`; the index file is noted as distrusted for the process.
void Table::distrust(OpenIndex& index, const std::string& line)
{
    markDamaged(line);
    if (index.fromRecords)
        return;
    for (auto& order : impl_->orders)
        if (order->index == &index) {
            order->fromRecords = true;
            if (order->damage.empty())
                order->damage = line;
        }
    if (auto stamp = index.cdx->fileStamp())
        noteIndexFault(index.path, *stamp, line);
}

// What a check of this process found wrong with the index file just opened: while the file
// is as it was then, its orders come from the records and the table is damaged with what
// was found. A file that has changed since is checked again in full (a repair elsewhere
// makes it sound; another station's keys do not).
rt::Status Table::applyNotedDistrust(OpenIndex& index)
{
    const auto noted = indexDistrust(index.path);
    if (!noted)
        return {};
    const auto stamp = index.cdx->fileStamp();
    const auto apply = [&] {
        for (const std::string& line : noted->faults)
            distrust(index, line);
    };
    if (stamp && *stamp == noted->stamp) {
        apply();
        return {};
    }
    trustIndex(index.path);
    auto checked = checkOrders();
    if (checked || checked.is(rt::ErrorKind::Damaged))
        return {};
    // Not checked (the index lock waited for in vain): what was found stands.
    apply();
    return {};
}

rt::Status Table::serveOrdersFromRecords(const std::vector<OrderSpec>& specs)
{
    // A table opened only for reading without any index file (a copy that left it behind,
    // held back from every write) takes nothing the orders would miss, as a damaged one.
    const bool readWithoutIndex = impl_->readOnly && impl_->indexes.empty();
    if (!impl_->orders.empty() || !(impl_->indexLost || readWithoutIndex))
        return {};
    const std::filesystem::path index = companionPath(impl_->dbf.path(), "cdx");
    for (const OrderSpec& spec : specs) {
        auto order = compileOrder(spec);
        if (!order)
            return order.failure();
        (*order)->info.indexFile = index;
        (*order)->fromRecords = true;
        (*order)->damage = impl_->damage;
        impl_->orders.push_back(std::move(*order));
    }
    return {};
}

// Builds `order` from the records when it comes from them and has not been built, or (with
// `whenChanged`) when the table file has changed since it was built. The controlling order
// gets a cursor on the new build; it finds its place again by the current record.
rt::Status Table::readyOrderFromRecords(Order& order, bool whenChanged)
{
    if (!order.fromRecords)
        return {};
    const bool built = order.index && order.index->fromRecords;
    if (built && !whenChanged)
        return {};
    auto stamp = impl_->dbf.stamp();
    if (!stamp)
        return stamp.failure();
    if (built && order.builtFrom == *stamp)
        return {};
    (void)refreshCount();
    auto cdx = CdxIndex::createScratch(rt::scratchFolder(), order.info.indexFile);
    if (!cdx)
        return cdx.failure();
    auto entry = std::make_unique<OpenIndex>();
    entry->cdx = std::move(cdx.value());
    entry->path = order.info.indexFile;
    entry->fromRecords = true;
    OpenIndex* previous = order.index;
    const int previousTag = order.tag;
    order.index = entry.get();
    if (auto status = buildOrder(order, impl_->count); !status) {
        order.index = previous;
        order.tag = previousTag;
        return status;
    }
    order.builtFrom = *stamp;
    impl_->recordIndexes.push_back(std::move(entry));
    if (currentOrder() == &order) {
        if (impl_->batchIndex == (previous ? previous->cdx.get() : nullptr))
            dropBatchLock();
        impl_->cursor = std::make_unique<CdxCursor>(*order.index->cdx, order.tag);
        impl_->cursor->setScope(order.scope);
        impl_->cursorValid = false;
    }
    if (previous && previous->fromRecords)
        std::erase_if(impl_->recordIndexes, [previous](const auto& kept) { return kept.get() == previous; });
    return {};
}

rt::Status Table::readyCurrentOrder(bool whenChanged)
{
    Order* order = currentOrder();
    return order ? readyOrderFromRecords(*order, whenChanged) : rt::Status();
}

}  // namespace velm::xbase
