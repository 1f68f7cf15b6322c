#pragma once
// Rows of an event's tables for the fee capture's window tests: a row added by field name
// (numbers written exactly as given), and the three accounts the settlement tests use.

#include "data/data_host.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/decimal_field.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace velm::tournament::fees::test {

// Appends the row to the event's table of that registry class; the new record's number.
inline std::uint32_t addRow(const data::DataHost& host, std::string_view className,
                            const std::map<std::string, std::string>& row)
{
    data::tournament::TournamentServer table(*data::tournament::findTable(className), host);
    EXPECT_TRUE(table.APPEND()) << table.STATUS();
    for (const auto& [field, value] : row)
        if (table.fieldInfo(table.FIELDPOS(field)).type == 'N')
            EXPECT_TRUE(dbs::putDecimal(table, field, *rt::Decimal::parse(value)).ok()) << field;
        else
            EXPECT_TRUE(table.FIELDPUT(field, dbs::FieldValue(value)));
    EXPECT_TRUE(table.COMMIT());
    const std::uint32_t record = table.RECNO();
    EXPECT_TRUE(table.UNLOCK());
    return record;
}

// Anton owes 12.50, Berta has 8.00 credit, Carl is even.
inline void threeAccounts(const data::DataHost& host)
{
    addRow(host, "SCHECK", {{"RPNR", "1000001"}, {"NAME", "Anton"}, {"BUKEY", "00011000001"}});
    addRow(host, "NENNGB",
           {{"RPNR", "1000001"}, {"GEBART", "Box"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "12.50"}});
    addRow(host, "SCHECK", {{"RPNR", "1000002"}, {"NAME", "Berta"}, {"BAR", "8"}});
    addRow(host, "SCHECK", {{"RPNR", "1000003"}, {"NAME", "Carl"}});
}

}  // namespace velm::tournament::fees::test
