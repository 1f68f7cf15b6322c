/*
 * Turns a backslash-separated document name into a path under the host's program folder and opens
 * it through the host's hooks; a second lookup picks the document by the window's dynamic type.
 */
#include "tournament/fee_help.h"

#include "platform/runtime/file_location.h"
#include "toolkit/document_open.h"
#include "tournament/auswahl.h"
#include "tournament/fee_capture_host.h"
#include "tournament/gelderfassung.h"
#include "tournament/nenndlg.h"

namespace velm::tournament {
namespace {

// The program folder followed by the document's parts, found without regard to case as on
// Windows.
std::filesystem::path documentPath(const std::filesystem::path& programFolder, std::string_view document)
{
    std::filesystem::path path = programFolder;
    // "help\DE\a.htm" adds three parts. After the last one end equals the size, so start passes it
    // and the loop stops; empty parts are skipped.
    for (std::size_t start = 0; start <= document.size();) {
        const std::size_t end = std::min(document.find('\\', start), document.size());
        if (end > start)
            path /= std::string(document.substr(start, end - start));
        start = end + 1;
    }
    return rt::findExisting(path).value_or(path);
}

}  // namespace

bool openHelpDocument(const FeeCaptureHost& host, QWidget* owner, std::string_view document)
{
    return data::OPENDOCUMENT(documentPath(host.dataHost().CAPPLPATH(), document),
                              toolkit::documentOpenHooks(host.documentOpening(), owner));
}

std::string_view helpDocumentFor(const QWidget* window)
{
    // A null window fails both casts and gets the general document.
    if (dynamic_cast<const NENNDLG*>(window) || dynamic_cast<const AUSWAHL*>(window))
        return kPaymentHelpDocument;
    return kHelpDocument;
}

}  // namespace velm::tournament
