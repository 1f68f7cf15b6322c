#pragma once
// DBINTERFACE: the open servers an event-file import works with: scratch copies of the
// event and exam tables in the scratch folder, and the data folder's badge types, mark
// sequences and regional federations. The holder owns its servers; CLOSEALL closes them.

#include "data/abzeichentyp.h"
#include "data/data_host.h"
#include "data/lvb1.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/vastamm.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace velm::data {

struct DBINTERFACE {
    std::unique_ptr<VASTAMM> OVA;
    std::unique_ptr<PRSTAMM> OPRSTAMM;
    std::unique_ptr<ABZEICHENTYP> OABZTYP;
    std::unique_ptr<NOTFOL> ONOFOL;
    std::unique_ptr<LVB1> OLVB;
    // Why no server was opened (German); empty when the holder was opened as asked.
    std::string failure;

    // Closes every server held, in field order, and empties all five fields.
    DBINTERFACE& CLOSEALL();
};

inline constexpr std::string_view kOldCopyStaysText =
    "Die Arbeitskopie der letzten Einlesung kann nicht entfernt werden; die Datei wird nicht eingelesen.";

// First stage of an import: throws away the scratch copies of the last import, opens new
// empty ones (exclusive) in `scratchFolder`, and the three lookup servers over the host's
// data folder. The host's data folder is only read, never switched. When a copy of the last
// import cannot be removed, nothing is opened and `failure` says why.
DBINTERFACE OPENDBINTERFACE(const DataHost& host, const std::filesystem::path& scratchFolder);

// Second stage: opens the scratch copies as the reader left them (exclusive), with the
// exam copy's index built anew; no lookup server.
DBINTERFACE OPENDBINTERFACEIMPORT(const std::filesystem::path& scratchFolder);

}  // namespace velm::data
