// The full structural check of a table and the repair of a damaged one (exclusive use,
// backups first; the repaired file ends after its last whole record).

#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/xbase/index_distrust.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <vector>

namespace velm::xbase {

rt::Status Table::checkStructure()
{
    if (auto status = flush(); !status)
        return status;
    dropBatchLock();
    auto inHeader = storedRecordCount();
    if (!inHeader)
        return inHeader.failure();
    if (*inHeader > fileRecordCount()) {
        impl_->recordsDamaged = true;
        markDamaged(recordCountDamage(fileRecordCount()));
    }
    if (auto status = checkOrders(); !status && !status.is(rt::ErrorKind::Damaged))
        return status;
    if (damaged())
        return rt::fail(rt::ErrorKind::Damaged, impl_->damage);
    return {};
}

// Marks the tags `orders` of one index, each with the same fault (`reason`): one tag is
// named as any damaged tag is, several by their names, on one line.
std::string Table::markOrdersDamaged(const std::vector<Order*>& orders, const std::string& reason)
{
    if (orders.size() == 1)
        return markOrderDamaged(*orders.front(), reason);
    std::string names;
    for (Order* order : orders) {
        order->damage = reason;
        names += (names.empty() ? "" : ", ") + order->info.name;
    }
    const std::string line = "Index \"" + orders.front()->index->path.filename().string() +
                             "\", Sortierungen " + names + ": je " + reason;
    distrust(*orders.front()->index, line);
    return line;
}

rt::Result<std::string> Table::repair(const std::filesystem::path& path, std::vector<std::filesystem::path>* backups)
{
    OpenOptions options;
    options.shared = false;
    auto opened = open(path, options);
    if (!opened)
        return opened.failure();
    return (*opened)->repairHere({}, backups);
}

rt::Result<std::string> Table::repairHere(const std::vector<OrderSpec>& lostIndexTags,
                                          std::vector<std::filesystem::path>* backups)
{
    // A damaged table is what this is for: only the exclusive use is asked for.
    if (impl_->shared)
        return rt::fail(rt::ErrorKind::Invalid, "Die Reparatur braucht die Tabelle \"" +
                                                    impl_->dbf.path().filename().string() + "\" f\xFCr sich allein");
    std::string report;
    if (auto status = repairFiles(report, lostIndexTags, backups); !status)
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

// Ends the file after its `records` whole records with the end-of-file mark, as every other
// dBase program expects it: the bytes of a record a crash left half written go (the backup
// keeps them). Whether such bytes were there.
rt::Result<bool> Table::endAfterWholeRecords(std::uint32_t records)
{
    const std::uint64_t whole =
        impl_->header.headerLength + static_cast<std::uint64_t>(records) * impl_->header.recordLength;
    const auto size = impl_->dbf.size();
    if (!size)
        return size.failure();
    char last = 0;
    if (*size == whole + 1)
        if (auto read = impl_->dbf.readAt(whole, &last, 1); !read)
            return read.failure();
    if (*size == whole + 1 && last == dbf::kEndOfFile)
        return false;
    impl_->readAhead.clear();
    const char endMark = dbf::kEndOfFile;
    if (auto marked = impl_->dbf.writeAt(whole, &endMark, 1); !marked)
        return marked.failure();
    if (auto cut = impl_->dbf.truncate(whole + 1); !cut)
        return cut.failure();
    return *size > whole + 1;
}

// Runs on a table this handle holds exclusively: back up, count the whole records, rebuild.
rt::Status Table::repairFiles(std::string& report, const std::vector<OrderSpec>& lostIndexTags,
                              std::vector<std::filesystem::path>* backups)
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
    if (backups)
        *backups = *copies;

    // Start again from the files as they are, now writable; what a check of this process
    // found in the index is mended now.
    closeIndexes();
    if (index)
        trustIndex(*index);
    impl_->recordsDamaged = false;
    impl_->indexLost = false;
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
    }
    auto torn = endAfterWholeRecords(inFile);
    if (!torn)
        return torn.failure();
    if (*torn)
        report += "; der unvollst\xE4ndige Datensatz " + std::to_string(inFile + 1) +
                  " wurde entfernt (er bleibt in der Sicherung erhalten)";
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
            for (auto& order : impl_->orders) {
                order->damage.clear();
                order->fromRecords = false;
            }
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
