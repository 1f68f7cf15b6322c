#pragma once
// The scratch tables of the entry-file import, made anew in the scratch folder (the folder
// the program calls "C:\Temp") before the import fills them: the starter table "vapr.dbf"
// (115 text fields), the horse table "FEItemppf.dbf" (77 fields) and the rider table
// "TempRt.dbf" (65 fields, three tags). Each goes together with its index file, so no
// index of an earlier table is ever opened with a new one. A table that cannot be made
// anew stops the import: old rows are never reused.

#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <filesystem>

namespace velm::exchange {

const dbs::TableLayout& scratchStarterLayout();
const dbs::TableLayout& scratchHorseLayout();
const dbs::TableLayout& scratchRiderLayout();

struct ScratchTables {
    std::filesystem::path starters;  // vapr.dbf
    std::filesystem::path horses;    // FEItemppf.dbf
    std::filesystem::path riders;    // TempRt.dbf
};

// The scratch tables' paths in `folder`.
ScratchTables scratchTablesIn(const std::filesystem::path& folder);

// FEICREATEVAPRTEMP, FEICREATEPFTEMP and the rider table's preparation: removes each
// table and its index file and creates it empty. Fails with the table's name and cause.
rt::Status makeScratchTables(const ScratchTables& tables);

// FEICREATEPFTEMP(FALSE): the horse table "temppf.dbf" in `folder` with the fields of
// "FEItemppf.dbf" but its last (PFXINFO), made anew in the same way. Nothing of the import
// asks for it.
const dbs::TableLayout& scratchHorseCopyLayout();
rt::Status makeScratchHorseCopy(const std::filesystem::path& folder);

}  // namespace velm::exchange
