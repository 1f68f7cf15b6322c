#include "data/dbinterface.h"

#include "data/table_messages.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_system.h"

namespace velm::data {
namespace {

const char* const kEventCopy = "Qmstamm.dbf";
const char* const kExamCopy = "AprStamm.dbf";

// Removes the scratch copy of the last import; the reason, in German, when it stays.
std::string removedOrWhy(const std::filesystem::path& path)
{
    const auto found = dbs::findFile(path);
    if (!found)
        return {};
    const rt::Status removed = rt::removeFile(*found);
    if (removed || removed.is(rt::ErrorKind::NotFound))
        return {};
    return tableErrorText(found->string(), removed.kind()) + "\r\n" + std::string(kOldCopyStaysText);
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

// The mark of the data folder's table `fileName` (read only, never made); 0 when it is missing
// or does not open.
unsigned char dataFolderMark(const DataHost& host, const std::string& fileName)
{
    const auto found = dbs::findFile(host.CDATAPATH() / fileName);
    if (!found)
        return 0;
    const dbs::DbServer table(dbs::OpenSpec{.file = *found, .shared = true, .readOnly = true});
    return table.isOpen() ? table.codePageMark() : 0;
}

// A new scratch copy takes the mark of the data folder's table its rows go into where that
// mark names a page the program does not convert (852): the file's letters are then folded
// for that page as they are written into the copy, a letter it lacks named, and the copy's
// rows go on into the data folder's table letter for letter.
void takeDataFolderMarks(DBINTERFACE& holder, const DataHost& host)
{
    const std::pair<dbs::DbServer*, const std::string&> copies[] = {
        {holder.OVA.get(), VASTAMM::LAYOUT().fileName}, {holder.OPRSTAMM.get(), PRSTAMM::LAYOUT().fileName}};
    for (const auto& [copy, fileName] : copies)
        if (copy && copy->isOpen() && copy->LASTREC() == 0)
            if (const unsigned char mark = dataFolderMark(host, fileName); mark != 0)
                (void)copy->takeCodePageMark(mark);  // a mark the program converts leaves the copy as it is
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
    // A copy that stays would hand its old rows to the new import: no copy is opened then.
    for (const char* copy : {kEventCopy, kExamCopy}) {
        holder.failure = removedOrWhy(scratchFolder / copy);
        if (!holder.failure.empty())
            return holder;
    }
    (void)dbs::deleteIndexFile(scratchFolder / kExamCopy);  // rebuilt by the open below
    openCopies(holder, scratchFolder);
    takeDataFolderMarks(holder, host);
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
