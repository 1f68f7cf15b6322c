/*
 * Rules on each file operation announced to before(): a returned error refuses it, nullopt lets it
 * pass. Ahead of a write or truncate, before() also saves the file's content in a snapshot, which
 * synced() discards and dropUnsyncedData() writes back. The files are read, spoiled and restored
 * through the standard library directly, so this work does not advance the plan's own counters.
 */
#include "support/fault_plan.h"

#include "platform/runtime/os_error.h"

#include <fstream>
#include <iterator>

namespace velm::test {
namespace fs = std::filesystem;
namespace {

const char* opName(rt::FileOp op)
{
    switch (op) {
    case rt::FileOp::Open: return "open";
    case rt::FileOp::OpenForWrite: return "open for writing";
    case rt::FileOp::Read: return "read";
    case rt::FileOp::Write: return "write";
    case rt::FileOp::Truncate: return "truncate";
    case rt::FileOp::Sync: return "sync";
    case rt::FileOp::Lock: return "lock";
    case rt::FileOp::Rename: return "rename";
    case rt::FileOp::Remove: return "remove";
    case rt::FileOp::MakeFolder: return "make folder";
    case rt::FileOp::SyncFolder: return "sync folder";
    case rt::FileOp::Map: return "map";
    case rt::FileOp::QueryFileSystem: return "query file system";
    }
    return "?";
}

// The operation as the OS gateway names it in its messages.
const char* actionName(rt::FileOp op)
{
    switch (op) {
    // The literal is split because a hex escape takes in every hex digit that follows: the "ff"
    // would otherwise become part of \xD6.
    case rt::FileOp::Open: return "\xD6" "ffnen";
    case rt::FileOp::OpenForWrite: return "\xD6" "ffnen";
    case rt::FileOp::Read: return "Lesen";
    case rt::FileOp::Write: return "Schreiben";
    case rt::FileOp::Truncate: return "K\xFCrzen";
    case rt::FileOp::Sync: return "Sichern auf den Datentr\xE4ger";
    case rt::FileOp::Lock: return "Sperren";
    case rt::FileOp::Rename: return "Umbenennen in";
    case rt::FileOp::Remove: return "L\xF6schen";
    case rt::FileOp::MakeFolder: return "Anlegen des Ordners";
    case rt::FileOp::SyncFolder: return "Sichern des Ordners";
    case rt::FileOp::Map: return "Einblenden";
    case rt::FileOp::QueryFileSystem: return "Pr\xFC" "fen des Dateisystems";
    }
    return "Zugriff auf";
}

bool endsWith(const fs::path& path, const std::string& suffix)
{
    const std::string name = path.filename().string();
    // The size check comes first because the subtraction is unsigned and would wrap for a short
    // name. For "PEOPLE.CDX" and ".CDX" the comparison starts at 10 - 4 = 6.
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool FaultPlan::changesFiles(rt::FileOp op)
{
    switch (op) {
    case rt::FileOp::Write:
    case rt::FileOp::Truncate:
    case rt::FileOp::Sync:
    case rt::FileOp::Rename:
    case rt::FileOp::Remove:
    case rt::FileOp::SyncFolder: return true;
    default: return false;
    }
}

void FaultPlan::remember(const fs::path& path)
{
    // The first snapshot since a sync must stand: a second one would record data that was never
    // synced.
    if (snapshots_.count(path))
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        snapshots_[path] = std::nullopt;
        return;
    }
    snapshots_[path] = std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<rt::Error> FaultPlan::before(rt::FileOp op, const fs::path& path)
{
    // This has to run before the operation, while the old content is still on disk.
    if (op == rt::FileOp::Write || op == rt::FileOp::Truncate)
        remember(path);
    const auto refuse = [&](int systemError) -> rt::Error {
        failedOnce_ = true;
        failedOn_ = std::string(opName(op)) + " " + path.filename().string();
        if (systemError != 0)
            return rt::osError(actionName(op), path, systemError);
        return rt::fail(rt::ErrorKind::IO, "injected fault on \"" + path.string() + "\"");
    };
    // A refusal here returns ahead of both counters, so it shifts neither numbering.
    if (auto it = failing_.find(op); it != failing_.end() && endsWith(path, it->second.suffix))
        return refuse(it->second.systemError);
    // The order of the tests matters: writes_ advances just for matching writes while a number is
    // set. With failWriteAt_ 3, writes 1 and 2 pass, 3 is refused, and 4 is refused only if
    // failLaterWrites_ is set.
    if (op == rt::FileOp::Write && failWriteAt_ > 0 && endsWith(path, writeSuffix_) &&
        (++writes_ == failWriteAt_ || (failLaterWrites_ && writes_ > failWriteAt_)))
        return refuse(0);
    if (!changesFiles(op))
        return std::nullopt;
    // Counting starts at 1, so a failAt_ of 0 refuses nothing and changes() still gives the total
    // of a full run.
    if (++changes_ == failAt_)
        return refuse(0);
    return std::nullopt;
}

void FaultPlan::synced(const fs::path& path)
{
    snapshots_.erase(path);
    if (!spoiling_ || !endsWith(path, *spoiling_))
        return;
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    const int first = file.get();
    if (first == std::char_traits<char>::eof())
        return;
    // The stream needs a seek between reading and writing, and this one returns to the byte just
    // read. The XOR flips one bit, so the byte differs whatever it was (0x41 becomes 0x61) and the
    // file keeps its length.
    file.seekp(0);
    file.put(static_cast<char>(first ^ 0x20));
    spoiledOnce_ = true;
}

void FaultPlan::dropUnsyncedData()
{
    for (const auto& [path, content] : snapshots_) {
        std::error_code ec;
        if (!content) {
            // The error code keeps remove from throwing.
            fs::remove(path, ec);
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content->data(), static_cast<std::streamsize>(content->size()));
    }
    snapshots_.clear();
}

}  // namespace velm::test
