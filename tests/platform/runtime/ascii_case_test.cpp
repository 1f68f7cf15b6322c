// Case of names: ASCII letters change, every other byte (digits, "_", Windows-1252 and
// code page 850 letters) stays as it is.

#include <gtest/gtest.h>

#include "platform/runtime/ascii_case.h"

namespace velm::test {
namespace {

TEST(AsciiCaseTest, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(rt::upperAscii("kunden_1.dbf"), "KUNDEN_1.DBF");
    EXPECT_EQ(rt::upperAscii("m\xFCller \x84"), "M\xFCLLER \x84");  // umlauts are not names' letters
    EXPECT_EQ(rt::lowerAscii('Q'), 'q');
    EXPECT_EQ(rt::lowerAscii('\xDC'), '\xDC');
    EXPECT_TRUE(rt::equalsNoCaseAscii("Vname", "VNAME"));
    EXPECT_FALSE(rt::equalsNoCaseAscii("VNAM", "VNAME"));
    EXPECT_FALSE(rt::equalsNoCaseAscii("\xE4", "\xC4"));
    EXPECT_TRUE(rt::equalsNoCaseAscii("", ""));
}

}  // namespace
}  // namespace velm::test
