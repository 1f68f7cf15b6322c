#include "data/installation_data.h"

#include "data/landdb.h"
#include "data/lvb1.h"

namespace velm::data {

bool seedIfEmpty(TableServer& table, const std::vector<SeedRow>& rows)
{
    if (!table.isOpen())
        return false;
    table.GOTOP();
    if (!table.eof())
        return false;
    for (const SeedRow& row : rows) {
        if (!table.APPEND())
            return false;
        for (const auto& [field, value] : row)
            table.FIELDPUT(field, dbs::FieldValue(std::string(value)));
        table.COMMIT();
        table.UNLOCK();
    }
    return true;
}

void seedInstallationTables(const DataHost& host)
{
    LANDDB countries(host);
    seedIfEmpty(countries, {{{"LAND", "Deutschland"}, {"LANDSUCH", "DEUTSCHLAND"}, {"KURZ", "D-"}}});
    countries.CLOSE();
    LVB1 federations(host);
    seedIfEmpty(federations, {{{"KVSCHL", "27"}, {"VSCHL", "2700000"}, {"VBKURZ", "TestVB"},
                               {"VBNAME", "TestVB - Bitte neu w\xE4hlen"}}});
    federations.CLOSE();
}

}  // namespace velm::data
