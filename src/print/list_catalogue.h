#pragma once
// The list catalogue ("Listdef.DBF", one copy per further locale) and the standard-list
// table ("Liststat.DBF") of the data folder, opened in work areas under the aliases LDF and
// LDS. A missing file is created (it never replaces one another station made); a catalogue
// of another locale is filled from "Listdef.DBF" when it is first made. Each open returns
// an owning handle: the work area closes with it.

#include "platform/runtime/result.h"
#include "platform/xbase/workarea.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace velm::print {

using AreaHandle = std::unique_ptr<xbase::WorkArea>;

// The catalogue file of a locale: "Listdef.DBF" for "DE" or an empty code, else "Listdef"
// + code + ".DBF". A code of other than letters and digits is refused (Invalid), so it can
// never reach into another folder.
rt::Result<std::filesystem::path> listCatalogueFile(const std::filesystem::path& dataFolder,
                                                    std::string_view localeCode);

// Opens the catalogue of the locale as LDF (exclusively when asked), creating it when
// missing, and stands on its first record.
rt::Result<AreaHandle> CREATELISTDEF(const std::filesystem::path& dataFolder, std::string_view localeCode,
                                     bool exclusive = false);
// Opens "Liststat.DBF" shared as LDS, creating it when missing, on its first record.
rt::Result<AreaHandle> OPENLISTSTAT(const std::filesystem::path& dataFolder);

// The record number of the current work area (0 when none is selected).
std::uint32_t CURRENTRECNO();

// A text field of the current record, as stored (blank-padded); empty for a missing field.
std::string fieldText(xbase::Table& table, std::string_view name);

}  // namespace velm::print
