#pragma once
// Where the index page cache finds a page: a hash table from page number to cached page,
// open addressing with linear probing and deletion by shifting the following entries
// back. Its size follows the pages held (at most half its slots are used), not the size
// of the file; the page numbers sit in an array of their own, so that a probe touches no
// page.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velm::xbase {

template <class Page>
class CdxPageTable {
public:
    CdxPageTable() { reset(kMinSlots); }

    Page* find(std::uint32_t number) const
    {
        const std::uint32_t key = number + 1;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key)
                return pages_[i];
            if (keys_[i] == 0)
                return nullptr;
        }
    }

    // `number` must not be in the table.
    void insert(std::uint32_t number, Page* page)
    {
        if (2 * (count_ + 1) > keys_.size())
            rehash(2 * keys_.size());
        place(number + 1, page);
        ++count_;
    }

    void erase(std::uint32_t number)
    {
        const std::uint32_t key = number + 1;
        for (std::size_t i = home(key); keys_[i] != 0; i = (i + 1) & mask_)
            if (keys_[i] == key) {
                eraseAt(i);
                return;
            }
    }

    // Slot by slot, for a walk over the held pages (the clock of the cache): the page in
    // the slot, or null for an empty one.
    std::size_t slots() const { return keys_.size(); }
    Page* at(std::size_t slot) const { return pages_[slot]; }
    std::uint32_t numberAt(std::size_t slot) const { return keys_[slot] - 1; }
    // Empties the slot; an entry further on may move into it.
    void eraseAt(std::size_t slot)
    {
        std::size_t hole = slot;
        for (std::size_t i = (hole + 1) & mask_; keys_[i] != 0; i = (i + 1) & mask_) {
            // The entry at i may fill the hole when its home does not lie in (hole, i].
            const std::size_t from = home(keys_[i]);
            const bool between = hole <= i ? (hole < from && from <= i) : (hole < from || from <= i);
            if (!between) {
                keys_[hole] = keys_[i];
                pages_[hole] = pages_[i];
                hole = i;
            }
        }
        keys_[hole] = 0;
        pages_[hole] = nullptr;
        --count_;
    }

    std::size_t size() const { return count_; }

    // Back to the fewest slots that hold `pages` pages and an eighth more at half load
    // (never fewer than the pages held now need): the few pages an operation adds beyond
    // `pages` do not make the table grow, and the next fit shrink it again.
    void fit(std::size_t pages)
    {
        const std::size_t room = std::max(pages + pages / 8, count_);
        std::size_t wanted = kMinSlots;
        while (wanted < 2 * room)
            wanted *= 2;
        if (wanted < keys_.size())
            rehash(wanted);
    }

    void clear() { reset(kMinSlots); }

private:
    static constexpr std::size_t kMinSlots = 64;

    std::size_t home(std::uint32_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B1u) >> shift_) & mask_;
    }

    void place(std::uint32_t key, Page* page)
    {
        std::size_t i = home(key);
        while (keys_[i] != 0)
            i = (i + 1) & mask_;
        keys_[i] = key;
        pages_[i] = page;
    }

    void reset(std::size_t slots)
    {
        keys_.assign(slots, 0);
        pages_.assign(slots, nullptr);
        mask_ = slots - 1;
        int bits = 0;
        while ((std::size_t{1} << bits) < slots)
            ++bits;
        shift_ = 32 - bits;
        count_ = 0;
    }

    void rehash(std::size_t slots)
    {
        std::vector<std::uint32_t> keys;
        std::vector<Page*> pages;
        keys.swap(keys_);
        pages.swap(pages_);
        const std::size_t count = count_;
        reset(slots);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != 0)
                place(keys[i], pages[i]);
        count_ = count;
    }

    std::vector<std::uint32_t> keys_;  // page number + 1; 0 marks an empty slot
    std::vector<Page*> pages_;
    std::size_t mask_ = 0;
    int shift_ = 32;
    std::size_t count_ = 0;
};

}  // namespace velm::xbase
