#include "tournament/fees/fee_table_preparation.h"

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"

namespace velm::tournament::fees {

rt::Status prepareFeeTables(const std::filesystem::path& dataFolder, std::string_view eventNumber)
{
    if (auto catalogue = data::tournament::prepareFeeCatalogue(dataFolder, eventNumber); !catalogue)
        return rt::failAs(catalogue.failure(), "GEB: " + catalogue.error());
    for (const char* className : {"PR", "NENNGB", "SCHECK"}) {
        const data::tournament::TournamentTable* table = data::tournament::findTable(className);
        if (!table)
            return rt::fail(rt::ErrorKind::NotFound, std::string(className) + ": keine Tabelle");
        if (auto created = data::tournament::createIfMissing(*table, dataFolder, eventNumber); !created)
            return rt::failAs(created.failure(), std::string(table->fileLiteral) + ": " + created.error());
    }
    return {};
}

}  // namespace velm::tournament::fees
