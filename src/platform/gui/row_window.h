#pragma once
// The grid's cache of row values: a window of consecutive rows around the rows being
// shown. A row outside the window moves it so that the row stands in its middle; the rows
// that stay inside keep their values, so scrolling reads each row once, and the memory
// stays bounded however many rows the source has. Rows inside the window are read lazily.

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace velm::gui {

class RowWindow {
public:
    using Values = std::vector<std::string>;

    explicit RowWindow(int capacity) : capacity_(capacity) {}

    // The values of a row when the window holds them.
    const Values* find(int row) const;
    // Keeps the values of a row, moving the window over the row first when it lies outside.
    const Values& store(int row, Values values);
    void forget(int row);
    void clear();

    int first() const { return first_; }
    int capacity() const { return capacity_; }
    // How many rows hold values (for tests).
    int filled() const;

private:
    void centreOn(int row);

    int capacity_;
    int first_ = 0;
    std::deque<std::optional<Values>> slots_;  // rows first_ .. first_ + size - 1
};

}  // namespace velm::gui
