/*
 * Caches row values in a deque where slot i stands for row first_ + i and an empty slot is a row
 * without values. store() moves the window through centreOn() when needed; find() only looks.
 */
#include "platform/gui/row_window.h"

#include <algorithm>

namespace velm::gui {

const RowWindow::Values* RowWindow::find(int row) const
{
    const int slot = row - first_;
    if (slot < 0 || slot >= static_cast<int>(slots_.size()) || !slots_[slot])
        return nullptr;
    return &*slots_[slot];
}

const RowWindow::Values& RowWindow::store(int row, Values values)
{
    if (row < first_ || row >= first_ + capacity_)
        centreOn(row);
    const auto slot = static_cast<std::size_t>(row - first_);
    // Slots grow on demand, so there may be fewer than capacity_.
    if (slot >= slots_.size())
        slots_.resize(slot + 1);
    slots_[slot] = std::move(values);
    return *slots_[slot];
}

void RowWindow::forget(int row)
{
    const int slot = row - first_;
    if (slot >= 0 && slot < static_cast<int>(slots_.size()))
        slots_[slot].reset();
}

void RowWindow::clear()
{
    slots_.clear();
    first_ = 0;
}

int RowWindow::filled() const
{
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s.has_value(); }));
}

void RowWindow::centreOn(int row)
{
    const int first = std::max(0, row - capacity_ / 2);
    // Drop the rows that fall out at either end; the overlap keeps its values.
    const int shift = first - first_;
    if (shift >= capacity_ || -shift >= capacity_) {
        slots_.clear();
    } else if (shift > 0) {
        // With capacity 100 and first_ 0, row 120 gives first = 70; 70 slots go, and rows 70 to 99
        // become slots 0 to 29.
        slots_.erase(slots_.begin(), slots_.begin() + std::min<std::size_t>(shift, slots_.size()));
    } else if (shift < 0) {
        // Back from first_ 70 to 10, at most 40 slots stay behind 60 new empty ones, which keeps
        // the total within 100.
        slots_.resize(std::min<std::size_t>(slots_.size(), capacity_ + shift));
        slots_.insert(slots_.begin(), static_cast<std::size_t>(-shift), std::nullopt);
    }
    first_ = first;
}

}  // namespace velm::gui
