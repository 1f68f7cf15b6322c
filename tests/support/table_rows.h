#pragma once
// Rows written as a save of Velm's windows writes them: appended, each field set from its
// text, committed and unlocked; and what a table holds, read back through a server of its own.

#include "data/data_host.h"
#include "data/prstamm.h"
#include "data/table_access.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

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

// A field of record `record` of the table of `Server`, without the blanks around it.
template <class Server>
std::string storedText(const data::DataHost& host, std::uint32_t record, std::string_view field)
{
    Server server(host, data::OpenArgs::forReading());
    EXPECT_TRUE(server.GOTO(record));
    return rt::AllTrim(dbs::asText(server.FIELDGET(field)));
}

// The record of the exam numbered `number` in the exams table; 0 when there is none.
inline std::uint32_t examRecordOf(const data::DataHost& host, std::string_view number)
{
    data::PRSTAMM exams(host, data::OpenArgs::forReading());
    for (exams.GOTOP(); !exams.eof(); exams.SKIP())
        if (rt::AllTrim(exams.PRNUM()) == number)
            return exams.RECNO();
    return 0;
}

}  // namespace velm::test
