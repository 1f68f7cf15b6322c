#pragma once
// Rows written as a save of Velm's windows writes them: appended, each field set from its
// text, committed and unlocked.

#include "data/data_host.h"
#include "platform/dbserver/dbserver.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>

namespace velm::test {

// Appends a row to the table of `Server` in the data folder of `host`; its record number.
template <class Server>
std::uint32_t appendRow(const data::DataHost& host, const std::map<std::string, std::string>& fields)
{
    Server server(host);
    EXPECT_TRUE(server.APPEND()) << server.STATUS();
    for (const auto& [field, value] : fields)
        EXPECT_TRUE(server.FIELDPUT(field, dbs::FieldValue(value))) << field;
    const std::uint32_t record = server.RECNO();
    EXPECT_TRUE(server.COMMIT() && server.UNLOCK());
    return record;
}

}  // namespace velm::test
