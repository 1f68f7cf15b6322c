// The full structural check of a table and the repair of a damaged one (exclusive use,
// backups first, the file never shortened).

#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace velm::xbase {
namespace {

constexpr std::size_t kTableRepairScanBytes = 1u << 20;

// Every entry of the tag stands for a record that has exactly that key and passes the FOR
// condition, no record twice, and the tag holds as many entries as there are such
// records (for a unique tag: at most one per distinct key): then tag and records agree.
rt::Status compareOrderWithRecords(Table& table, const Table::Order& order, std::uint32_t count, bool oem,
                                   rt::CodePage page)
{
    const auto length = static_cast<std::size_t>(order.info.keyLength);
    std::vector<unsigned char> expected(length * (static_cast<std::size_t>(count) + 1));
    std::vector<bool> included(static_cast<std::size_t>(count) + 1, false);
    ImageSource source(table);
    const std::size_t recordLength = table.recordLength();
    const std::size_t perBlock = std::max<std::size_t>(1, kTableRepairScanBytes / recordLength);
    std::string block(perBlock * recordLength, '\0');
    std::uint64_t wanted = 0;
    for (std::uint32_t first = 1; first <= count; first += static_cast<std::uint32_t>(perBlock)) {
        const auto n = std::min<std::uint32_t>(static_cast<std::uint32_t>(perBlock), count - first + 1);
        const std::uint64_t offset =
            table.headerLength() + static_cast<std::uint64_t>(first - 1) * recordLength;
        if (auto status = table.dbfFile().readExact(offset, block.data(), n * recordLength); !status)
            return status;
        for (std::uint32_t i = 0; i < n; ++i) {
            source.set(std::string_view(block).substr(i * recordLength, recordLength), first + i);
            if (!evaluateOrderCondition(order, source))
                continue;
            evaluateOrderKey(order, source, oem, page, expected.data() + (first + i) * length);
            included[first + i] = true;
            ++wanted;
        }
    }
    if (order.info.unique) {
        std::vector<std::string> keys;
        for (std::uint32_t r = 1; r <= count; ++r)
            if (included[r])
                keys.emplace_back(reinterpret_cast<const char*>(expected.data() + r * length), length);
        std::sort(keys.begin(), keys.end());
        wanted = static_cast<std::uint64_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
    }

    CdxCursor cursor(*order.index->cdx, order.tag);
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
    std::uint64_t entries = 0;
    for (auto step = cursor.first();; step = cursor.next()) {
        if (!step)
            return step;
        if (cursor.eof())
            break;
        const std::uint32_t recno = cursor.recno();
        if (recno < 1 || recno > count || !included[recno] || seen[recno] ||
            std::memcmp(cursor.key().data(), expected.data() + recno * length, length) != 0)
            return rt::fail(rt::ErrorKind::Damaged, "ein Eintrag passt nicht zu seinem Datensatz");
        seen[recno] = true;
        ++entries;
    }
    // A unique tag holds at most one entry per key value, and none for a value whose entry
    // went with its holder's change (no other record takes it over before a reindex).
    if (order.info.unique ? entries > wanted : entries != wanted)
        return rt::fail(rt::ErrorKind::Damaged, "die Sortierung h\xE4lt " + std::to_string(entries) +
                                                    " Eintr\xE4ge, die Datens\xE4tze ergeben " + std::to_string(wanted));
    return {};
}

}  // namespace

rt::Status Table::checkStructure()
{
    if (auto status = flush(); !status)
        return status;
    dropBatchLock();
    auto inHeader = storedRecordCount();
    if (!inHeader)
        return inHeader.failure();
    if (*inHeader > fileRecordCount())
        markDamaged(recordCountDamage(fileRecordCount()));
    for (auto& index : impl_->indexes) {
        CdxReadLock lock(*index->cdx);
        if (!lock.ok())
            return lock.status();
        (void)refreshCount();
        // Records are written before their keys, so keys of a record another handle is
        // appending lie within the file's records even before the header counts them.
        const std::uint32_t bound = std::max(impl_->count, fileRecordCount());
        for (auto& order : impl_->orders) {
            if (order->index != index.get() || !order->damage.empty())
                continue;
            auto status = index->cdx->checkTag(order->tag, bound);
            if (status && !impl_->shared)
                status = compareOrderWithRecords(*this, *order, impl_->count, impl_->oem, impl_->codePage);
            if (!status && !status.is(rt::ErrorKind::Damaged) && !status.is(rt::ErrorKind::Other))
                return status;
            if (!status)
                markOrderDamaged(*order, status.error());
        }
    }
    if (damaged())
        return rt::fail(rt::ErrorKind::Damaged, impl_->damage);
    return {};
}

rt::Status Table::checkKeyCounts()
{
    if (auto status = flush(); !status)
        return status;
    dropBatchLock();
    for (auto& index : impl_->indexes) {
        // Under the index's read lock every counted record has its keys: a writer adds
        // the keys of a record before the header counts it.
        CdxReadLock lock(*index->cdx);
        if (!lock.ok())
            return lock.status();
        (void)refreshCount();
        // The rows another tool appended lack their keys in every tag alike: the tags that
        // lack the same number of entries are named on one line, not one line each.
        std::map<std::uint64_t, std::vector<Order*>> lacking;
        for (auto& order : impl_->orders) {
            if (order->index != index.get() || !order->damage.empty() || order->info.unique ||
                !order->info.forExpression.empty())
                continue;
            auto keys = index->cdx->keyCount(order->tag);
            if (!keys && !keys.is(rt::ErrorKind::Damaged))
                return keys.failure();
            if (!keys)
                markOrderDamaged(*order, keys.error());
            else if (*keys < impl_->count)
                lacking[*keys].push_back(order.get());
        }
        for (const auto& [keys, orders] : lacking)
            markOrdersLackingKeys(orders, keyCountDamage(keys, impl_->count));
    }
    if (damaged())
        return rt::fail(rt::ErrorKind::Damaged, impl_->damage);
    return {};
}

// Marks the tags `orders` of one index, each lacking the same entries (`reason`): one tag is
// named as any damaged tag is, several by their number, on one line.
void Table::markOrdersLackingKeys(const std::vector<Order*>& orders, const std::string& reason)
{
    if (orders.size() == 1)
        return markOrderDamaged(*orders.front(), reason);
    for (Order* order : orders)
        order->damage = reason;
    markDamaged("Index \"" + orders.front()->index->path.filename().string() + "\", " + std::to_string(orders.size()) +
                " Sortierungen: je " + reason);
}

rt::Result<std::string> Table::repair(const std::filesystem::path& path)
{
    OpenOptions options;
    options.shared = false;
    auto opened = open(path, options);
    if (!opened)
        return opened.failure();
    return (*opened)->repairHere();
}

rt::Result<std::string> Table::repairHere(const std::vector<OrderSpec>& lostIndexTags)
{
    // A damaged table is what this is for: only the exclusive use is asked for.
    if (impl_->shared)
        return rt::fail(rt::ErrorKind::Invalid, "Die Reparatur braucht die Tabelle \"" +
                                                    impl_->dbf.path().filename().string() + "\" f\xFCr sich allein");
    std::string report;
    if (auto status = repairFiles(report, lostIndexTags); !status)
        return status.failure();
    return report;
}

// Builds the given tags into a new structural index; the words for the report.
rt::Result<std::string> Table::buildLostIndex(const std::vector<OrderSpec>& tags)
{
    std::string names;
    for (const auto& tag : tags) {
        if (auto status = orderCreate(tag); !status)
            return status.failure();
        names += (names.empty() ? "" : ", ") + tag.tagName;
    }
    return " mit den Sortierungen " + names + " neu angelegt";
}

// Runs on a table this handle holds exclusively: back up, count the whole records, rebuild.
rt::Status Table::repairFiles(std::string& report, const std::vector<OrderSpec>& lostIndexTags)
{
    const std::string name = impl_->dbf.path().filename().string();
    std::vector<std::filesystem::path> files{impl_->dbf.path()};
    if (impl_->memo)
        files.push_back(impl_->memo->path());
    const auto index = rt::findExisting(companionPath(impl_->dbf.path(), "cdx"));
    if (index)
        files.push_back(*index);
    auto copies = backUpFiles(files);
    if (!copies)
        return copies.failure();
    report = "Tabelle \"" + name + "\": gesichert in";
    for (const auto& copy : *copies)
        report += " \"" + copy.filename().string() + "\"";

    // Start again from the files as they are, now writable.
    closeIndexes();
    impl_->damage.clear();
    impl_->warning.clear();
    impl_->readOnly = false;
    auto inHeader = storedRecordCount();
    if (!inHeader)
        return inHeader.failure();
    const std::uint32_t inFile = fileRecordCount();
    impl_->count = inFile;
    if (*inHeader != inFile) {
        if (auto status = writeHeaderCount(); !status)
            return status;
        // The header's old count is not repeated: a damaged header may hold any number.
        report += "; Zahl der Datens\xE4tze auf " + std::to_string(inFile) + " gesetzt (die vollst\xE4ndigen der Datei)";
        const std::uint64_t whole =
            impl_->header.headerLength + static_cast<std::uint64_t>(inFile) * impl_->header.recordLength;
        const auto size = impl_->dbf.size();
        if (*inHeader > inFile && size && *size > whole + 1)
            report += " (der unvollst\xE4ndige Datensatz " + std::to_string(inFile + 1) +
                      " bleibt in der Sicherung erhalten)";
    }
    const bool headerNamesIndex = (impl_->header.flags & dbf::kFlagStructuralIndex) != 0;
    if (index) {
        if (auto status = openStructuralIndex(); !status)
            return status;
        // What the open finds wrong with the index is what is mended now.
        impl_->damage.clear();
        impl_->warning.clear();
        impl_->readOnly = false;
        if (impl_->indexes.empty()) {
            // Tags that cannot be read cannot be rebuilt: the file goes (it is in the
            // backup) and the given tags, or else the table's owner, build it again.
            if (auto status = rt::removeFile(*index); !status)
                return status;
            if (auto status = markStructuralIndex(impl_->dbf, impl_->header, false); !status)
                return status;
            report += "; Index \"" + index->filename().string() + "\" entfernt";
            if (!lostIndexTags.empty()) {
                auto built = buildLostIndex(lostIndexTags);
                if (!built)
                    return built.failure();
                report += " und" + *built;
            }
        } else {
            for (auto& order : impl_->orders)
                order->damage.clear();
            if (auto status = rebuildIndexes(); !status)
                return status;
            report += "; Index \"" + index->filename().string() + "\" neu aufgebaut";
        }
    } else if (headerNamesIndex || !lostIndexTags.empty()) {
        // Which tags the lost index held is not known here: the header stops naming it, and
        // the given tags, or else the table's owner, build it again as for a table without
        // an index.
        if (auto status = markStructuralIndex(impl_->dbf, impl_->header, false); !status)
            return status;
        impl_->structuralMissing = false;
        const std::string lost = companionPath(impl_->dbf.path(), "cdx").filename().string();
        if (lostIndexTags.empty()) {
            report += "; der fehlende Index \"" + lost + "\" wird vom Programm neu angelegt";
        } else {
            auto built = buildLostIndex(lostIndexTags);
            if (!built)
                return built.failure();
            report += "; der fehlende Index \"" + lost + "\" wurde" + *built;
        }
    }
    impl_->damage.clear();
    impl_->warning.clear();
    return commit();
}

rt::Result<std::vector<std::filesystem::path>> backupNames(const std::vector<std::filesystem::path>& files)
{
    for (int n = 1; n < 1000; ++n) {
        std::vector<std::filesystem::path> copies;
        for (const auto& file : files)
            copies.push_back(file.string() + "." + std::to_string(n) + ".bak");
        if (std::none_of(copies.begin(), copies.end(), [](const auto& copy) { return rt::findExisting(copy); }))
            return copies;
    }
    return rt::fail(rt::ErrorKind::IO,
                    "Kein freier Name f\xFCr eine Sicherung von \"" + files.front().string() + "\"");
}

rt::Result<std::vector<std::filesystem::path>> backUpFiles(const std::vector<std::filesystem::path>& files)
{
    auto copies = backupNames(files);
    if (!copies)
        return copies.failure();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (auto status = rt::copyFileChecked(files[i], (*copies)[i]); !status)
            return rt::failAs(status.failure(), "Die Sicherung \"" + (*copies)[i].string() +
                                                    "\" kann nicht geschrieben werden: " + status.error());
    return copies;
}

}  // namespace velm::xbase
