// The array-backed server: the same positioning rules as a table server over rows in
// memory, with appends and removals.

#include "platform/dbserver/array_server.h"

#include <gtest/gtest.h>

namespace velm::test {
namespace {

using dbs::ArrayServer;

// Checks that a server over in-memory rows moves, reads and writes by record number, at and beyond
// both ends, and renumbers its rows on removal. Each test builds its own two-row server here, so
// changes in one cannot reach the other.
ArrayServer twoRows()
{
    return ArrayServer({{"NAME", 'C', 5}, {"COUNT", 'N', 3}},
                       {{std::string("Anna"), 1.0}, {std::string("Bert")}});
}

TEST(ArrayServer, PositionsLikeATable)
{
    ArrayServer rows = twoRows();
    EXPECT_EQ(rows.LASTREC(), 2u);
    EXPECT_EQ(dbs::asText(rows.FIELDGET("name")), "Anna");
    EXPECT_EQ(dbs::asNumber(rows.FIELDGET(2)), 1.0);
    EXPECT_TRUE(rows.SKIP(1));
    EXPECT_EQ(dbs::asNumber(rows.FIELDGET("COUNT")), 0.0);  // a short row is padded blank
    EXPECT_FALSE(rows.SKIP(1));
    EXPECT_TRUE(rows.eof());
    EXPECT_EQ(rows.RECNO(), 3u);
    EXPECT_EQ(dbs::asText(rows.FIELDGET("NAME")), "     ");
    EXPECT_FALSE(rows.FIELDPUT("NAME", std::string("x")));
    // From position 3 a step of -5 would reach -2, so the move stops at record 1 and sets bof.
    EXPECT_FALSE(rows.SKIP(-5));
    EXPECT_TRUE(rows.bof());
    EXPECT_EQ(rows.RECNO(), 1u);
    EXPECT_FALSE(rows.GOTO(0));
    EXPECT_TRUE(rows.eof());

    ArrayServer empty({{"NAME", 'C', 5}});
    EXPECT_FALSE(empty.GOTOP());
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
}

TEST(ArrayServer, AppendsAndRemovesRows)
{
    ArrayServer rows = twoRows();
    ASSERT_TRUE(rows.APPEND());
    EXPECT_EQ(rows.RECNO(), 3u);
    EXPECT_TRUE(rows.FIELDPUT("NAME", std::string("Carl")));
    rows.GOTO(1);
    ASSERT_TRUE(rows.DELETE());
    EXPECT_EQ(rows.LASTREC(), 2u);
    // The removal closes the gap at once: Bert moves from record 2 to 1, where the position
    // stayed.
    EXPECT_EQ(dbs::asText(rows.FIELDGET("NAME")), "Bert");
    rows.GOBOTTOM();
    EXPECT_EQ(dbs::asText(rows.FIELDGET("NAME")), "Carl");
    ASSERT_TRUE(rows.DELETE());
    // With the last row gone the position has no row under it, so a second removal fails.
    EXPECT_TRUE(rows.eof());
    EXPECT_FALSE(rows.DELETE());
}

}  // namespace
}  // namespace velm::test
