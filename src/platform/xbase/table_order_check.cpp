// The check of every order against the records. Each tag's tree is walked in full (the
// structural check of cdx_check.cpp) and every entry held against the key its record
// gives, computed as the index build computes it: the tag's expression and FOR condition,
// deleted records keeping their keys as in every engine, one entry per key value in a
// UNIQUE tag. A tag that lacks entries, holds entries of no record or keys its records no
// longer give is out of step: it is named with how many entries differ, the table is
// marked damaged (read-only), its orders come from the records from then on, and the index
// file is noted for the process (index_distrust.h), so that every later open does the same
// until the repair.
//
// One pass over the records computes the keys of the tags of an index (as many tags at
// once as fit kKeyBudget bytes), then each tag's pages are walked once. In shared use both
// run under the index's read lock: a writer changes a record's keys and then the record
// under the write lock, so the records read and the entries walked belong to one moment;
// keys of records an appender has written but not yet counted are passed by.

#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velm::xbase {
namespace {

constexpr std::size_t kScanBytes = 1u << 20;
// The keys of one record pass: tags whose keys together need more are computed in further
// passes, so that a large table costs at most this much memory.
constexpr std::size_t kKeyBudget = std::size_t{64} << 20;

// What the walk of one tag met against the records.
struct Tally {
    std::uint64_t stale = 0;    // entries of a record whose key is another now
    std::uint64_t foreign = 0;  // entries of no record: beyond the table, of a record the FOR
                                // condition leaves out, a second one of a record
    std::uint64_t missing = 0;  // records the tag should hold and does not
    std::uint64_t entries = 0;  // entries of counted records
    std::uint64_t wanted = 0;   // records the tag should hold

    std::uint64_t differing() const { return stale + foreign + missing; }
};

// The keys one tag's records give, and which records the tag holds.
struct ExpectedKeys {
    Table::Order* order = nullptr;
    std::size_t length = 0;
    std::vector<unsigned char> keys;  // the key of record r at r * length
    // Per record: 0 not in the tag, 1 in the tag and not met yet, 2 met in the walk.
    std::vector<std::uint8_t> state;
    bool compareKeys = true;  // false for keys of a collation this engine does not build
};

std::string entries(std::uint64_t n)
{
    return std::to_string(n) + (n == 1 ? " Eintrag" : " Eintr\xE4ge");
}

// How a tag differs from its records, for the user. Rows another program appended without
// their keys are said as the tag's entries against the records; anything else as the
// entries that differ, by kind.
std::string tallyText(const Tally& tally)
{
    if (tally.stale == 0 && tally.foreign == 0)
        return keyCountDamage(tally.entries, static_cast<std::uint32_t>(tally.wanted));
    std::string kinds;
    const auto add = [&kinds](std::uint64_t n, const std::string& text) {
        if (n > 0)
            kinds += (kinds.empty() ? "" : ", ") + std::to_string(n) + " " + text;
    };
    add(tally.stale, "mit veraltetem Schl\xFCssel");
    add(tally.foreign, "ohne passenden Datensatz");
    add(tally.missing, tally.missing == 1 ? "fehlt" : "fehlen");
    const std::uint64_t n = tally.differing();
    return entries(n) + (n == 1 ? " weicht" : " weichen") + " von den Datens\xE4tzen ab (" + kinds + ")";
}

// Computes the keys of `group` for records 1..count in one pass over the file.
rt::Status computeExpectedKeys(Table& table, std::vector<ExpectedKeys>& group, std::uint32_t count, bool oem,
                               rt::CodePage page)
{
    for (ExpectedKeys& expected : group) {
        expected.keys.assign(expected.length * (static_cast<std::size_t>(count) + 1), 0);
        expected.state.assign(static_cast<std::size_t>(count) + 1, 0);
    }
    ImageSource source(table);
    const std::size_t recordLength = table.recordLength();
    const std::size_t perBlock = std::max<std::size_t>(1, kScanBytes / recordLength);
    std::string block(perBlock * recordLength, '\0');
    for (std::uint32_t first = 1; first <= count; first += static_cast<std::uint32_t>(perBlock)) {
        const auto n = std::min<std::uint32_t>(static_cast<std::uint32_t>(perBlock), count - first + 1);
        const std::uint64_t offset =
            table.headerLength() + static_cast<std::uint64_t>(first - 1) * recordLength;
        if (auto status = table.dbfFile().readExact(offset, block.data(), n * recordLength); !status)
            return rt::failAs(status.failure(), "Tabelle \"" + table.path().filename().string() +
                                                    "\" kann nicht gelesen werden: " + status.error());
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t recno = first + i;
            source.set(std::string_view(block).substr(i * recordLength, recordLength), recno);
            for (ExpectedKeys& expected : group) {
                if (!evaluateOrderCondition(*expected.order, source))
                    continue;
                expected.state[recno] = 1;
                if (expected.compareKeys)
                    evaluateOrderKey(*expected.order, source, oem, page,
                                     expected.keys.data() + recno * expected.length);
            }
        }
    }
    return {};
}

}  // namespace

rt::Status Table::checkOrders()
{
    if (auto status = flush(); !status)
        return status;
    dropBatchLock();
    for (auto& index : impl_->indexes) {
        CdxReadLock lock(*index->cdx);
        if (!lock.ok())
            return lock.status();
        (void)refreshCount();
        const std::uint32_t count = impl_->count;
        // Records are written before their keys, so keys of a record another handle is
        // appending lie within the file's records even before the header counts them.
        const std::uint32_t bound = std::max(count, fileRecordCount());
        auto tags = index->cdx->tags();
        if (!tags)
            return tags.failure();

        std::vector<Order*> checked;
        for (auto& order : impl_->orders)
            if (order->index == index.get() && order->damage.empty() && !order->fromRecords)
                checked.push_back(order.get());
        // The faults found, each with the tags it was found in (tags with the same fault share
        // a line), in the order of the tags.
        std::vector<std::pair<std::string, std::vector<Order*>>> faults;
        const auto noteFault = [&faults](const std::string& fault, Order* order) {
            for (auto& [text, orders] : faults)
                if (text == fault) {
                    orders.push_back(order);
                    return;
                }
            faults.push_back({fault, {order}});
        };
        std::vector<std::pair<Order*, std::string>> broken;  // trees the walk could not follow

        for (std::size_t first = 0; first < checked.size();) {
            // As many tags as fit the budget, at least one.
            std::vector<ExpectedKeys> group;
            std::size_t bytes = 0;
            for (; first < checked.size(); ++first) {
                Order* order = checked[first];
                const auto length = static_cast<std::size_t>(order->info.keyLength);
                const std::size_t need = (length + 1) * (static_cast<std::size_t>(count) + 1);
                if (!group.empty() && bytes + need > kKeyBudget)
                    break;
                bytes += need;
                const auto tag = static_cast<std::size_t>(order->tag);
                const bool foreign = tag < tags->size() && (*tags)[tag].foreignCollation;
                group.push_back({order, length, {}, {}, !foreign});
            }
            if (auto status = computeExpectedKeys(*this, group, count, impl_->oem, impl_->codePage); !status)
                return status;
            for (ExpectedKeys& expected : group) {
                Tally tally;
                const bool unique = expected.order->info.unique;
                const auto visit = [&](const std::uint8_t* key, std::uint32_t recno) {
                    if (recno > count && recno <= bound)
                        return;  // a record being appended: not counted yet
                    if (recno == 0 || recno > count || expected.state[recno] != 1) {
                        ++tally.foreign;
                        return;
                    }
                    expected.state[recno] = 2;
                    ++tally.entries;
                    const unsigned char* given = expected.keys.data() + recno * expected.length;
                    if (expected.compareKeys && std::memcmp(key, given, expected.length) != 0)
                        ++tally.stale;
                };
                auto walked = index->cdx->checkTag(expected.order->tag, std::nullopt, visit);
                if (!walked && !walked.is(rt::ErrorKind::Damaged) && !walked.is(rt::ErrorKind::Other))
                    return walked;
                if (!walked) {
                    broken.push_back({expected.order, walked.error()});
                    continue;
                }
                for (std::uint32_t r = 1; r <= count; ++r)
                    if (expected.state[r] != 0) {
                        ++tally.wanted;
                        // A UNIQUE tag holds one entry per key value; a record whose value
                        // another record holds, or whose value lost its entry when its holder
                        // changed, has none (as in every engine that writes these files).
                        if (expected.state[r] == 1 && !unique)
                            ++tally.missing;
                    }
                if (tally.differing() > 0)
                    noteFault(tallyText(tally), expected.order);
            }
        }
        for (const auto& [order, fault] : broken)
            markOrderDamaged(*order, fault);
        for (const auto& [fault, orders] : faults)
            markOrdersDamaged(orders, fault);
    }
    if (damaged())
        return rt::fail(rt::ErrorKind::Damaged, impl_->damage);
    return {};
}

}  // namespace velm::xbase
