/*
 * Builds a report template's path in the report folder, checking the name before any path is put
 * together.
 */
#include "tournament/fees/report_names.h"

#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"

namespace velm::tournament::fees {

rt::Result<std::string> reportInFolder(std::string_view reportFolder, std::string_view name)
{
    const std::string bare = rt::AllTrim(name);
    if (bare.empty())
        return rt::fail(rt::ErrorKind::Invalid, "Es ist kein Report angegeben.");
    // The colon is barred too because "C:x.rpt" names a drive without a slash.
    if (bare.find_first_of("/\\:") != std::string::npos || bare == "." || bare == "..")
        return rt::fail(rt::ErrorKind::Invalid,
                        "Der Report \"" + bare + "\" muss ein Dateiname im Report-Ordner sein.");
    rt::FileSpec spec;
    spec.setPath(std::string(reportFolder));
    spec.setFileName(bare);
    // A name with its own extension keeps it; substr(1) drops the dot of kReportExtension.
    if (std::filesystem::path(bare).extension().empty())
        spec.setExtension(std::string(kReportExtension.substr(1)));
    return spec.fullPath();
}

}  // namespace velm::tournament::fees
