#pragma once
// The index files a full check in this process found out of step with their tables (a tag
// lacking entries, holding entries of no record or stale keys, or with pages that cannot
// be read), with what it found and the state of the file at that moment. Until the table
// is repaired, every later open of such a table in this process takes the orders of that
// index from the records and takes no writes (Table::open). An index file that has changed
// since (another station wrote to it, or repaired it) is checked again in full when its
// table opens, and forgotten here when it is found sound.
//
// One list for the process, as the run time keeps one list of work areas: every window
// opens the tables it needs with a handle of its own, and each handle must know what the
// check found.

#include "platform/runtime/os_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velm::xbase {

struct IndexDistrust {
    rt::FileStamp stamp;              // the index file when it was found out of step
    std::vector<std::string> faults;  // what was found, one line each, as the table names damage
};

// Notes a fault found in the index file `index` in the state `stamp`: beside what was noted
// of that state, or in place of what was noted of an earlier one.
void noteIndexFault(const std::filesystem::path& index, const rt::FileStamp& stamp, const std::string& fault);
// What a check of this process found wrong with `index`; nothing when it is trusted.
std::optional<IndexDistrust> indexDistrust(const std::filesystem::path& index);
// Forgets `index`: it was repaired, rebuilt, removed or found sound again.
void trustIndex(const std::filesystem::path& index);

}  // namespace velm::xbase
