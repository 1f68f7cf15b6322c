#pragma once
// The list catalogue ("Listdef.DBF", one copy per further locale) and the standard-list
// table ("Liststat.DBF") of the data folder. A missing file is created (never replacing one
// another station has just made); a catalogue of another locale is filled from
// "Listdef.DBF" when it is first made. Each open returns an owning server: the table
// closes with it. Writers lock each record themselves (no automatic locks).

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace velm::print {

using ListTable = std::unique_ptr<dbs::DbServer>;

// The catalogue file of a locale: "Listdef.DBF" for "DE" or an empty code, else "Listdef"
// + code + ".DBF". A code of other than letters and digits is refused (Invalid), so it can
// never reach into another folder.
rt::Result<std::filesystem::path> listCatalogueFile(const std::filesystem::path& dataFolder,
                                                    std::string_view localeCode);

// Opens the catalogue of the locale (exclusively when asked), creating it when missing,
// on its first record. Every failure names the table and the reason; without a data
// folder nothing is made.
rt::Result<ListTable> CREATELISTDEF(const std::filesystem::path& dataFolder, std::string_view localeCode,
                                    bool exclusive = false);
// Opens "Liststat.DBF" shared, creating it when missing, on its first record.
rt::Result<ListTable> OPENLISTSTAT(const std::filesystem::path& dataFolder);

// A text field of the current record, as stored (blank-padded); empty for a missing field.
std::string fieldText(const dbs::DbServer& table, std::string_view name);

}  // namespace velm::print
