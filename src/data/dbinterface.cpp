#include "data/dbinterface.h"

#include "platform/dbserver/table_files.h"

namespace velm::data {
namespace {

const char* const kEventCopy = "Qmstamm.dbf";
const char* const kExamCopy = "AprStamm.dbf";

void removeIfPresent(const std::filesystem::path& path)
{
    if (auto found = dbs::findFile(path)) {
        std::error_code ec;
        std::filesystem::remove(*found, ec);
    }
}

template <typename Server>
void closeAndReset(std::unique_ptr<Server>& server)
{
    if (server)
        server->CLOSE();
    server.reset();
}

// Opens the two scratch copies; their creation steps work in the scratch folder.
void openCopies(DBINTERFACE& holder, const std::filesystem::path& scratchFolder)
{
    const FixedDataHost scratch(scratchFolder);
    OpenArgs exclusive;
    exclusive.shared = false;
    exclusive.readOnly = false;
    exclusive.file = scratchFolder / kEventCopy;
    holder.OVA = std::make_unique<VASTAMM>(scratch, exclusive);
    exclusive.file = scratchFolder / kExamCopy;
    holder.OPRSTAMM = std::make_unique<PRSTAMM>(scratch, exclusive);
}

}  // namespace

DBINTERFACE& DBINTERFACE::CLOSEALL()
{
    closeAndReset(OVA);
    closeAndReset(OPRSTAMM);
    closeAndReset(OABZTYP);
    closeAndReset(ONOFOL);
    closeAndReset(OLVB);
    return *this;
}

DBINTERFACE OPENDBINTERFACE(const DataHost& host, const std::filesystem::path& scratchFolder)
{
    DBINTERFACE holder;
    removeIfPresent(scratchFolder / kEventCopy);
    removeIfPresent(scratchFolder / kExamCopy);
    (void)dbs::deleteIndexFile(scratchFolder / kExamCopy);
    openCopies(holder, scratchFolder);
    holder.OABZTYP = std::make_unique<ABZEICHENTYP>(host);
    holder.OABZTYP->SETORDER(1);
    holder.OABZTYP->GOTOP();
    holder.ONOFOL = std::make_unique<NOTFOL>(host);
    holder.OLVB = std::make_unique<LVB1>(host);
    return holder;
}

DBINTERFACE OPENDBINTERFACEIMPORT(const std::filesystem::path& scratchFolder)
{
    DBINTERFACE holder;
    (void)dbs::deleteIndexFile(scratchFolder / kExamCopy);
    openCopies(holder, scratchFolder);
    return holder;
}

}  // namespace velm::data
