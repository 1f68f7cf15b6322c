#pragma once
// Report templates named by the list catalogue (FILENAM, RES1..RES3) or by the fee capture
// itself lie in the report folder: a name must be a bare file name, so that no catalogue
// row can point at a file elsewhere.

#include "platform/runtime/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm::tournament::fees {

inline constexpr std::string_view kReportExtension = ".rpt";

// The template's full path: the report folder, the trimmed name and, when the name has
// none, the report extension. An empty name, or one with a folder part, a drive or "..",
// is refused (Invalid) with a message naming it.
rt::Result<std::string> reportInFolder(std::string_view reportFolder, std::string_view name);

}  // namespace velm::tournament::fees
