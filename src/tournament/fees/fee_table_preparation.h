#pragma once
// The fee capture's open routines (OPENGEBDAT, OPENPRUEFDAT, OPENNGBDAT, OPENSCHECKDAT) as
// one step before its tables are opened: every fee table of the event that is missing is
// created with its tags (the catalogue with its template or default rows). A create that
// fails is reported with the table's name; the tables that exist are left as they are.

#include "platform/runtime/result.h"

#include <filesystem>
#include <string_view>

namespace velm::tournament::fees {

rt::Status prepareFeeTables(const std::filesystem::path& dataFolder, std::string_view eventNumber);

}  // namespace velm::tournament::fees
