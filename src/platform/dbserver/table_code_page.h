#pragma once
// The code page a table's text is stored in, read from its header (version and code-page
// mark) without opening the table.

#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <filesystem>

namespace velm::dbs {

// Ansi for Windows-1252 text, Oem for a DOS code page; an error naming the file when its
// header cannot be read.
rt::Result<TableCodePage> storedCodePage(const std::filesystem::path& table);

}  // namespace velm::dbs
