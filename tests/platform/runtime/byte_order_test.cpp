// Byte order of file formats: each width and order against bytes written out by hand, and
// a write read back, including the values whose top bit is set.

#include <gtest/gtest.h>

#include "platform/runtime/byte_order.h"

namespace velm::test {
namespace {

TEST(ByteOrderTest, ReadsAndWritesEachWidthInItsOrder)
{
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x85, 0x86, 0x87, 0xF8};
    EXPECT_EQ(rt::getLe16(bytes), 0x0201u);
    EXPECT_EQ(rt::getLe32(bytes), 0x04030201u);
    EXPECT_EQ(rt::getLe32(bytes + 4), 0xF8878685u);
    EXPECT_EQ(rt::getLe64(bytes), 0xF887868504030201ull);
    EXPECT_EQ(rt::getBe16(bytes + 6), 0x87F8u);
    EXPECT_EQ(rt::getBe32(bytes), 0x01020304u);
    EXPECT_EQ(rt::getBe32(bytes + 4), 0x858687F8u);

    unsigned char out[4] = {};
    rt::putLe16(out, 0xBEEF);
    EXPECT_EQ(out[0], 0xEF);
    EXPECT_EQ(out[1], 0xBE);
    rt::putBe16(out, 0xBEEF);
    EXPECT_EQ(out[0], 0xBE);
    EXPECT_EQ(out[1], 0xEF);
    for (const std::uint32_t value : {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u}) {
        rt::putLe32(out, value);
        EXPECT_EQ(rt::getLe32(out), value);
        EXPECT_EQ(out[0], static_cast<unsigned char>(value));
        rt::putBe32(out, value);
        EXPECT_EQ(rt::getBe32(out), value);
        EXPECT_EQ(out[3], static_cast<unsigned char>(value));
    }
}

}  // namespace
}  // namespace velm::test
