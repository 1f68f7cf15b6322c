#pragma once
// The code page a table's text is stored in, read from its header (version and code-page
// mark) without opening the table.

#include "platform/dbserver/table_layout.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velm::dbs {

// Ansi for Windows-1252 text, Oem for a DOS code page; an error naming the file when its
// header cannot be read.
rt::Result<TableCodePage> storedCodePage(const std::filesystem::path& table);

// The code page the table's text is stored in, by its mark: 437, 850 or 1252; none for a
// mark of another code page (852, 866, 737, a Windows page other than 1252), whose number
// `markedPage` names ("852"; empty for a mark no code page is known of).
struct StoredTextPage {
    std::optional<rt::CodePage> page;
    unsigned char mark = 0;
    std::string markedPage;
};
// An error naming the file when its header cannot be read.
rt::Result<StoredTextPage> storedTextCodePage(const std::filesystem::path& table);

}  // namespace velm::dbs
