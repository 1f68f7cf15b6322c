/*
 * Keeps a process-wide, mutex-guarded map from index file path to the faults noted for it and the
 * file stamp they belong to. Lookups return what was noted without comparing stamps; whether the
 * file has changed since is for the caller to decide.
 */
#include "platform/xbase/index_distrust.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace velm::xbase {
namespace {

// Index files are named by their full path as the table found them.
std::filesystem::path keyOf(const std::filesystem::path& index)
{
    // Makes relative and dotted spellings of a path meet in one entry. This works on the text
    // alone, so links are not followed; if no absolute path can be formed, the given one is used.
    std::error_code error;
    const auto full = std::filesystem::absolute(index, error);
    return (error ? index : full).lexically_normal();
}

struct DistrustList {
    std::mutex mutex;
    std::map<std::filesystem::path, IndexDistrust> indexes;
};

DistrustList& distrustList()
{
    static DistrustList list;
    return list;
}

}  // namespace

void noteIndexFault(const std::filesystem::path& index, const rt::FileStamp& stamp, const std::string& fault)
{
    DistrustList& list = distrustList();
    const std::lock_guard lock(list.mutex);
    IndexDistrust& noted = list.indexes[keyOf(index)];
    // A new entry has no faults yet, so its first note also takes this branch and sets the stamp.
    if (noted.stamp != stamp || noted.faults.empty())
        noted = IndexDistrust{stamp, {}};
    if (std::find(noted.faults.begin(), noted.faults.end(), fault) == noted.faults.end())
        noted.faults.push_back(fault);
}

std::optional<IndexDistrust> indexDistrust(const std::filesystem::path& index)
{
    DistrustList& list = distrustList();
    const std::lock_guard lock(list.mutex);
    const auto found = list.indexes.find(keyOf(index));
    if (found == list.indexes.end())
        return std::nullopt;
    // Returned as a copy, so the caller can read it after the lock is released.
    return found->second;
}

void trustIndex(const std::filesystem::path& index)
{
    DistrustList& list = distrustList();
    const std::lock_guard lock(list.mutex);
    list.indexes.erase(keyOf(index));
}

}  // namespace velm::xbase
