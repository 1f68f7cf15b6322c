#pragma once
// Where the index page cache finds a page: a hash table from page number to cached page,
// open addressing with linear probing and deletion by shifting the following entries
// back. Its size follows the pages held (at most three quarters of its slots are used),
// not the size of the file; a slot holds the page number and the cache's count of uses
// (see CdxIndex::Impl::letPagesGo) beside the page, so that a probe and the clock read
// one cache line and no page.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velm::xbase {

template <class Page>
class CdxPageTable {
public:
    struct Slot {
        std::uint32_t key = 0;  // page number + 1; 0 marks an empty slot
        std::uint8_t uses = 0;
        Page* page = nullptr;
    };

    CdxPageTable() { reset(kMinSlots); }

    Page* find(std::uint32_t number) const
    {
        const std::size_t i = indexOf(number);
        return i == kNone ? nullptr : slots_[i].page;
    }

    // The slot of the page, or null.
    Slot* slotOf(std::uint32_t number)
    {
        const std::size_t i = indexOf(number);
        return i == kNone ? nullptr : &slots_[i];
    }

    // `number` must not be in the table.
    void insert(std::uint32_t number, Page* page, std::uint8_t uses)
    {
        if (!roomFor(count_ + 1, slots_.size()))
            rehash(2 * slots_.size());
        place(Slot{number + 1, uses, page});
        ++count_;
    }

    void erase(std::uint32_t number)
    {
        const std::uint32_t key = number + 1;
        for (std::size_t i = home(key); slots_[i].key != 0; i = (i + 1) & mask_)
            if (slots_[i].key == key) {
                eraseAt(i);
                return;
            }
    }

    // Slot by slot, for a walk over the held pages (the clock of the cache): the page in
    // the slot, or null for an empty one.
    std::size_t slots() const { return slots_.size(); }
    Slot& at(std::size_t slot) { return slots_[slot]; }
    const Slot& at(std::size_t slot) const { return slots_[slot]; }
    std::uint32_t numberAt(std::size_t slot) const { return slots_[slot].key - 1; }
    // Empties the slot; an entry further on may move into it.
    void eraseAt(std::size_t slot)
    {
        std::size_t hole = slot;
        for (std::size_t i = (hole + 1) & mask_; slots_[i].key != 0; i = (i + 1) & mask_) {
            // The entry at i may fill the hole when its home does not lie in (hole, i].
            const std::size_t from = home(slots_[i].key);
            const bool between = hole <= i ? (hole < from && from <= i) : (hole < from || from <= i);
            if (!between) {
                slots_[hole] = slots_[i];
                hole = i;
            }
        }
        slots_[hole] = Slot{};
        --count_;
        last_ = 0;
    }

    std::size_t size() const { return count_; }

    // Back to the fewest slots that hold `pages` pages and an eighth more (never fewer than
    // the pages held now need): the few pages an operation adds beyond `pages` do not make
    // the table grow, and the next fit shrink it again.
    void fit(std::size_t pages)
    {
        const std::size_t room = std::max(pages + pages / 8, count_);
        std::size_t wanted = kMinSlots;
        while (!roomFor(room, wanted))
            wanted *= 2;
        if (wanted < slots_.size())
            rehash(wanted);
    }

    void clear() { reset(kMinSlots); }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};

    // The slot found last is remembered: a search finds its leaf on the way down and then
    // reads it.
    std::size_t indexOf(std::uint32_t number) const
    {
        const std::uint32_t key = number + 1;
        if (slots_[last_].key == key)
            return last_;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) {
                last_ = i;
                return i;
            }
            if (slots_[i].key == 0)
                return kNone;
        }
    }

    static constexpr std::size_t kMinSlots = 64;

    static bool roomFor(std::size_t pages, std::size_t slots) { return 4 * pages <= 3 * slots; }

    std::size_t home(std::uint32_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B1u) >> shift_) & mask_;
    }

    void place(const Slot& entry)
    {
        std::size_t i = home(entry.key);
        while (slots_[i].key != 0)
            i = (i + 1) & mask_;
        slots_[i] = entry;
    }

    void reset(std::size_t slots)
    {
        slots_.assign(slots, Slot{});
        mask_ = slots - 1;
        last_ = 0;
        int bits = 0;
        while ((std::size_t{1} << bits) < slots)
            ++bits;
        shift_ = 32 - bits;
        count_ = 0;
    }

    void rehash(std::size_t slots)
    {
        std::vector<Slot> old;
        old.swap(slots_);
        const std::size_t count = count_;
        reset(slots);
        for (const Slot& slot : old)
            if (slot.key != 0)
                place(slot);
        count_ = count;
    }

    std::vector<Slot> slots_;
    mutable std::size_t last_ = 0;  // a slot index; its key is checked before use
    std::size_t mask_ = 0;
    int shift_ = 32;
    std::size_t count_ = 0;
};

}  // namespace velm::xbase
