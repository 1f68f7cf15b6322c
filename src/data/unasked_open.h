#pragma once
// What an open of an existing table may write into it before anyone has asked. An open
// builds the index file a table lacks (and sets the header's mark of it); that is a write,
// and a table no check of this session has looked at gets none: its damage (an index file its
// header names but that is gone) or its older layout would be hidden or written over before
// the repair or the adaptation is asked for. Such a table is read with orders from its
// records, as a held table is read, until a check has looked at it.

#include "data/data_host.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>

namespace velm::data {

struct UnaskedOpen {
    bool buildsIndex = true;                  // the open builds the missing index file
    std::optional<rt::Error> writesRefused;  // and, when not, why writes wait for a check
};

// What the open of the existing table `table` of `layout` on `host` may do:
// - a table a check of this session looked at, one whose index file is there, and one its
//   owner rebuilds as a matter of course on a host that runs no check (packed, or copied
//   without its index, its header marking none, in the current layout) get their index;
// - one in an older layout is read until a check offers its adaptation;
// - on a host that checks its tables, every other one is read until a check looks at it;
// - on a host that runs no check, one whose header marks the missing index opens as the
//   damaged table it is (read only, its orders from its records, the damage named);
// - a table of the private scratch folder (the program's own working copies) is built as before.
UnaskedOpen unaskedOpen(const std::filesystem::path& table, const dbs::TableLayout& layout, const DataHost* host);

}  // namespace velm::data
