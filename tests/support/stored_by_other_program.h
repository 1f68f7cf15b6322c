#pragma once
// Texts another program stored in an OEM table with letters of the table's code page that
// Windows-1252 lacks (the dotless i of "Yıldız", code page 850 byte 0xD5).

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm::test {

// "Yıldız" as code page 850 bytes.
inline constexpr std::string_view kYildizOem850 = "Y\xD5ld\xD5z";
// "Yıldız" as UTF-8, as a box shows it.
inline constexpr std::string_view kYildizUtf8 = "Y\xC4\xB1ld\xC4\xB1z";

// Writes the code page 850 bytes `oemBytes` into `field` of record `record`, as another
// program stores them: the table layer hands them over as program text with stand-ins, which
// a copied field keeps.
inline void storeAsOtherProgram(dbs::DbServer& server, std::uint32_t record, std::string_view field,
                                std::string_view oemBytes)
{
    ASSERT_EQ(server.codePage(), rt::CodePage::Oem850);
    ASSERT_TRUE(server.GOTO(record) && server.RLOCK());
    const std::string held = rt::convert(oemBytes, rt::CodePage::Oem850, rt::CodePage::Windows1252);
    ASSERT_TRUE(server.putCopiedField(server.FIELDPOS(field), dbs::FieldValue(held)));
    ASSERT_TRUE(server.COMMIT() && server.UNLOCK());
}

}  // namespace velm::test
