#pragma once
// Where the index page cache finds a page: a hash table from page number to cached page,
// open addressing with linear probing and deletion by shifting the following entries
// back. Its size follows the pages held (at most three quarters of its slots are used),
// not the size of the file; a slot holds the page number beside the page, so that a probe
// reads one cache line and no page.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velm::xbase {

template <class Page>
class CdxPageTable {
public:
    CdxPageTable() { reset(kMinSlots); }

    // The page found last is remembered: a search finds its leaf on the way down and then
    // reads it.
    Page* find(std::uint32_t number) const
    {
        const std::uint32_t key = number + 1;
        if (last_.key == key)
            return last_.page;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.key == key) {
                last_ = slot;
                return slot.page;
            }
            if (slot.key == 0)
                return nullptr;
        }
    }

    // `number` must not be in the table.
    void insert(std::uint32_t number, Page* page)
    {
        if (!roomFor(count_ + 1, slots_.size()))
            rehash(2 * slots_.size());
        place(number + 1, page);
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
    Page* at(std::size_t slot) const { return slots_[slot].page; }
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
        last_ = Slot{};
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
    struct Slot {
        std::uint32_t key = 0;  // page number + 1; 0 marks an empty slot
        Page* page = nullptr;
    };
    static constexpr std::size_t kMinSlots = 64;

    static bool roomFor(std::size_t pages, std::size_t slots) { return 4 * pages <= 3 * slots; }

    std::size_t home(std::uint32_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B1u) >> shift_) & mask_;
    }

    void place(std::uint32_t key, Page* page)
    {
        std::size_t i = home(key);
        while (slots_[i].key != 0)
            i = (i + 1) & mask_;
        slots_[i] = Slot{key, page};
    }

    void reset(std::size_t slots)
    {
        slots_.assign(slots, Slot{});
        mask_ = slots - 1;
        last_ = Slot{};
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
                place(slot.key, slot.page);
        count_ = count;
    }

    std::vector<Slot> slots_;
    mutable Slot last_;
    std::size_t mask_ = 0;
    int shift_ = 32;
    std::size_t count_ = 0;
};

}  // namespace velm::xbase
