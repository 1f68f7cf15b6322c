// The grid's window of cached rows: it slides over a row outside it, keeps the rows that
// stay inside and never holds more rows than its capacity.

#include <gtest/gtest.h>

#include "platform/gui/row_window.h"

namespace velm::test {
namespace {

using gui::RowWindow;

RowWindow::Values valuesOf(int row)
{
    return {std::to_string(row)};
}

TEST(RowWindowTest, SlidesOverARowOutsideAndKeepsTheOverlap)
{
    RowWindow window(10);
    for (int row = 0; row < 10; ++row)
        window.store(row, valuesOf(row));
    EXPECT_EQ(window.filled(), 10);

    window.store(12, valuesOf(12));  // outside: the window moves to rows 7..16
    EXPECT_EQ(window.first(), 7);
    EXPECT_EQ(window.find(6), nullptr);
    ASSERT_NE(window.find(9), nullptr);
    EXPECT_EQ(window.find(9)->front(), "9");
    EXPECT_EQ(window.filled(), 4);  // 7, 8, 9 and 12

    window.store(3, valuesOf(3));  // back up: rows 0..9, keeping 7, 8, 9
    EXPECT_EQ(window.first(), 0);
    EXPECT_EQ(window.filled(), 4);
    EXPECT_EQ(window.find(12), nullptr);
    EXPECT_EQ(window.find(8)->front(), "8");

    window.store(100000, valuesOf(100000));  // a far jump keeps nothing of the old rows
    EXPECT_EQ(window.first(), 100000 - 5);
    EXPECT_EQ(window.filled(), 1);

    window.forget(100000);
    EXPECT_EQ(window.find(100000), nullptr);
    window.store(100001, valuesOf(100001));
    window.clear();
    EXPECT_EQ(window.filled(), 0);
    EXPECT_EQ(window.find(100001), nullptr);
}

}  // namespace
}  // namespace velm::test
