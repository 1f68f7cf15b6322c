// A cursor over one tag. It keeps the decoded leaf of its position and walks it directly;
// only crossing to a sibling leaf or a change of the index (own writes or another
// process's, seen as a new generation) touches the page cache again.

#include "platform/xbase/cdx_impl.h"

namespace velm::xbase {

using namespace cdx;

struct CdxCursor::State {
    CdxTree tree;
    bool descending = false;
    std::uint64_t generation = 0;
    LeafKeys leaf;
    NodeHeader header;
    std::uint32_t leafOffset = kNoPage;
    int index = 0;
    bool positioned = false;  // on an entry
};

namespace {

// Result of moving in ascending key order.
enum class Move { Ok, OffEnd, OffStart };

std::string_view bounded(const std::optional<std::string>& bound, int keyLength)
{
    if (!bound)
        return {};
    return std::string_view(*bound).substr(0, static_cast<std::size_t>(keyLength));
}

}  // namespace

namespace {

// The pair a walk leaves a leaf with, to check the pair it reaches against.
class Boundary {
public:
    explicit Boundary(const CdxCursor::State& s)
        : key_(s.leaf.key(static_cast<std::size_t>(s.index)),
               s.leaf.key(static_cast<std::size_t>(s.index)) + s.tree.keyLength),
          recno_(s.leaf.recnos[static_cast<std::size_t>(s.index)])
    {}
    // Whether the entry the cursor stands on now lies beyond this pair in the walk's direction.
    bool continuedBy(const CdxCursor::State& s, bool rightwards) const
    {
        const auto i = static_cast<std::size_t>(s.index);
        const int c = comparePairs(key_.data(), recno_, s.leaf.key(i), s.leaf.recnos[i], s.tree.keyLength);
        return rightwards ? c < 0 : c > 0;
    }

private:
    std::vector<std::uint8_t> key_;
    std::uint32_t recno_;
};

}  // namespace

// Everything the cursor does on the pages, in ascending order.
class CdxCursorOps {
public:
    CdxCursorOps(CdxIndex::Impl& impl, CdxCursor::State& state) : m_(impl), s_(state) {}

    // Loads the leaf at `offset`. The cursor stands on no entry until the caller places it.
    rt::Status load(std::uint32_t offset)
    {
        s_.positioned = false;
        if (auto st = m_.readLeaf(s_.tree, offset, s_.leaf, s_.header); !st)
            return st;
        s_.leafOffset = offset;
        return {};
    }

    // Moves from leaf `next` along the sibling links (rightwards or leftwards) until a
    // non-empty leaf, standing on its first key (rightwards) or last key (leftwards), or off
    // that end of the tag. With `from` (the pair the walk leaves) the pair reached must
    // continue the key order: links that lead back or sideways are damage, and a walk
    // along them would never end. Leftwards from the leaf at `origin`, a left link that a
    // split has not caught up with yet is followed to the leaf that links back.
    rt::Result<Move> stepFrom(std::uint32_t next, bool rightwards, const Boundary* from = nullptr,
                              std::uint32_t origin = kNoPage)
    {
        for (std::uint64_t guard = 0; guard <= m_.pageLimit(); ++guard) {
            if (next == kNoPage) {
                s_.positioned = false;
                return rightwards ? Move::OffEnd : Move::OffStart;
            }
            // The cursor keeps its leaf decoded, not the page: a walk inside one lock
            // (a read batch) stays within the cache's size.
            m_.trimDuringWalk();
            if (!rightwards && origin != kNoPage) {
                auto neighbour = m_.leftNeighbour(origin, next);
                if (!neighbour)
                    return neighbour.failure();
                next = *neighbour;
            }
            if (auto st = load(next); !st)
                return st.failure();
            if (s_.leaf.size() > 0) {
                s_.index = rightwards ? 0 : static_cast<int>(s_.leaf.size()) - 1;
                if (from && !from->continuedBy(s_, rightwards)) {
                    return m_.damaged("die Verkettung der Bl\xE4tter st\xF6rt die Reihenfolge der Schl\xFCssel");
                }
                s_.positioned = true;
                return Move::Ok;
            }
            origin = next;
            next = rightwards ? s_.header.right : s_.header.left;
        }
        return m_.damaged("die Verkettung der Bl\xE4tter bildet eine Schleife");
    }

    rt::Result<Move> first()
    {
        auto pos = m_.firstLeaf(s_.tree);
        if (!pos)
            return pos.failure();
        return stepFrom(pos->leaf, true);
    }

    rt::Result<Move> last()
    {
        auto pos = m_.lastLeaf(s_.tree);
        if (!pos)
            return pos.failure();
        return stepFrom(pos->leaf, false);
    }

    rt::Result<Move> next()
    {
        if (!s_.positioned)
            return Move::OffEnd;
        if (++s_.index < static_cast<int>(s_.leaf.size()))
            return Move::Ok;
        --s_.index;
        const Boundary from(s_);
        return stepFrom(s_.header.right, true, &from);
    }

    rt::Result<Move> prev()
    {
        if (!s_.positioned)
            return last();
        if (--s_.index >= 0)
            return Move::Ok;
        ++s_.index;
        const Boundary from(s_);
        return stepFrom(s_.header.left, false, &from, s_.leafOffset);
    }

    rt::Result<Move> seek(const CdxTarget& target)
    {
        s_.positioned = false;
        auto pos = m_.locate(s_.tree, target, s_.leaf, s_.header);
        if (!pos)
            return pos.failure();
        if (pos->leaf == kNoPage) {
            s_.positioned = false;
            return Move::OffEnd;
        }
        s_.leafOffset = pos->leaf;
        s_.index = pos->index;
        s_.positioned = true;
        return Move::Ok;
    }

    // Ordinal (0-based) of the first entry not before the target.
    rt::Result<std::uint64_t> ordinalOf(const CdxTarget& target)
    {
        LeafKeys leaf;
        NodeHeader header;
        auto pos = m_.locate(s_.tree, target, leaf, header);
        if (!pos)
            return pos.failure();
        return m_.ordinal(s_.tree, *pos);
    }

private:
    CdxIndex::Impl& m_;
    CdxCursor::State& s_;
};

// Runs one cursor operation as an index read (indexRead). When a read on the cached pages
// has to be redone under the lock, the cursor starts again from the pair it stood on: the
// state is put back as a leaf of that one pair and an unknown generation, so that prepare()
// seeks the pair again in the index as it is now. Inside a lock held around many
// operations (a read batch) no operation is the outermost, whose start trims the cache:
// each one starts as a walk's step does (the cursor holds no page between operations).
template <class Op>
auto CdxCursor::cursorRead(Op op) -> decltype(op())
{
    CdxIndex::Impl& impl = index_->impl();
    return indexRead(
        impl,
        [&] {
            impl.trimDuringWalk();
            return op();
        },
        [&] {
            const State& s = *state_;
            saved_.positioned = s.positioned;
            saved_.recno = recno();
            const std::string_view current = key();
            saved_.key.assign(current.begin(), current.end());
            saved_.eof = eof_;
            saved_.bof = bof_;
        },
        [&] {
            State& s = *state_;
            s.generation = 0;
            s.positioned = saved_.positioned;
            s.index = 0;
            s.leaf.keyLength = static_cast<int>(saved_.key.size());
            s.leaf.keys.assign(saved_.key.begin(), saved_.key.end());
            s.leaf.recnos.assign(1, saved_.recno);
            eof_ = saved_.eof;
            bof_ = saved_.bof;
        });
}

CdxCursor::CdxCursor(CdxIndex& index, int tag) : index_(&index), tag_(tag), state_(std::make_unique<State>())
{}

CdxCursor::~CdxCursor() = default;
CdxCursor::CdxCursor(CdxCursor&&) noexcept = default;

void CdxCursor::setScope(CdxScope scope)
{
    scope_ = std::move(scope);
}

std::string_view CdxCursor::key() const
{
    if (!state_->positioned)
        return {};
    return {reinterpret_cast<const char*>(state_->leaf.key(static_cast<std::size_t>(state_->index))),
            static_cast<std::size_t>(state_->tree.keyLength)};
}

std::uint32_t CdxCursor::recno() const
{
    return state_->positioned ? state_->leaf.recnos[static_cast<std::size_t>(state_->index)] : 0;
}

namespace {

// Lower and upper scope bounds in ascending key order.
struct AscendingScope {
    std::string_view low;
    std::string_view high;
    bool hasLow = false;
    bool hasHigh = false;
};

AscendingScope ascendingScope(const CdxScope& scope, bool descending, int keyLength)
{
    const auto& lo = descending ? scope.bottom : scope.top;
    const auto& hi = descending ? scope.top : scope.bottom;
    return {bounded(lo, keyLength), bounded(hi, keyLength), lo.has_value(), hi.has_value()};
}

CdxTarget lowerTarget(std::string_view key)
{
    return {reinterpret_cast<const std::uint8_t*>(key.data()), static_cast<int>(key.size()), false, 0, false};
}

CdxTarget upperTarget(std::string_view key)
{
    return {reinterpret_cast<const std::uint8_t*>(key.data()), static_cast<int>(key.size()), false, 0, true};
}

}  // namespace

namespace {

bool inLow(const CdxCursor::State& s, const AscendingScope& sc)
{
    if (!sc.hasLow)
        return true;
    return std::memcmp(s.leaf.key(static_cast<std::size_t>(s.index)), sc.low.data(), sc.low.size()) >= 0;
}

bool inHigh(const CdxCursor::State& s, const AscendingScope& sc)
{
    if (!sc.hasHigh)
        return true;
    return std::memcmp(s.leaf.key(static_cast<std::size_t>(s.index)), sc.high.data(), sc.high.size()) <= 0;
}

}  // namespace

// Called with the index lock held by every operation: makes sure the tag is known and,
// after a change of the index, re-seeks the current pair. Returns whether the pair is
// still there (if not, the cursor now stands on its successor).
rt::Result<bool> CdxCursor::prepare(CdxCursorOps& ops)
{
    if (state_->generation == index_->generation())
        return true;
    State& s = *state_;
    auto tree = index_->impl().tree(tag_);
    if (!tree)
        return tree.failure();
    s.tree = *tree;
    s.descending = index_->impl().tagList[static_cast<std::size_t>(tag_)].descending;
    s.generation = index_->generation();
    if (!s.positioned)
        return true;
    std::string key(this->key());
    const std::uint32_t rec = recno();
    CdxTarget target{reinterpret_cast<const std::uint8_t*>(key.data()), s.tree.keyLength, true, rec, false};
    auto moved = ops.seek(target);
    if (!moved)
        return moved.failure();
    if (*moved != Move::Ok)
        return false;
    return recno() == rec && this->key() == key;
}

// Moves one entry forward in traversal order; `stay` when the cursor already stands on
// the successor after a re-seek.
rt::Status CdxCursor::step(CdxCursorOps& ops, bool forward, bool stay)
{
    State& s = *state_;
    const AscendingScope sc = ascendingScope(scope_, s.descending, s.tree.keyLength);
    const bool ascending = forward != s.descending;
    if (eof_ && !s.positioned) {
        if (forward)
            return {};
        return last();  // back from EOF: the last entry
    }
    Move move = Move::Ok;
    if (ascending) {
        if (!stay) {
            auto m = ops.next();
            if (!m)
                return m.failure();
            move = *m;
        } else if (!s.positioned) {
            move = Move::OffEnd;
        }
    } else {
        auto m = ops.prev();
        if (!m)
            return m.failure();
        move = *m;
    }
    const bool outside = move != Move::Ok || !inLow(s, sc) || !inHigh(s, sc);
    bof_ = false;
    eof_ = false;
    if (!outside)
        return {};
    if (forward) {
        s.positioned = false;
        eof_ = true;
        return {};
    }
    // Before the first entry: stand on the first one with BOF set.
    auto st = first();
    if (!st)
        return st;
    bof_ = true;
    return {};
}

rt::Status CdxCursor::first()
{
    return moveToEnd(true);
}

rt::Status CdxCursor::last()
{
    return moveToEnd(false);
}

// The first or last entry in the tag's traversal order within the scope. A descending tag
// is stored ascending, so its logical first entry is the stored last one.
rt::Status CdxCursor::moveToEnd(bool logicalFirst)
{
    return cursorRead([&]() -> rt::Status {
        CdxCursorOps ops(index_->impl(), *state_);
        auto ready = prepare(ops);
        if (!ready)
            return ready.failure();
        State& s = *state_;
        const AscendingScope sc = ascendingScope(scope_, s.descending, s.tree.keyLength);
        rt::Result<Move> moved = Move::Ok;
        if (logicalFirst != s.descending) {
            moved = sc.hasLow ? ops.seek(lowerTarget(sc.low)) : ops.first();
        } else if (sc.hasHigh) {
            moved = ops.seek(upperTarget(sc.high));
            if (moved)
                moved = *moved == Move::OffEnd ? ops.last() : ops.prev();
        } else {
            moved = ops.last();
        }
        if (!moved)
            return moved.failure();
        const bool ok = *moved == Move::Ok && inLow(s, sc) && inHigh(s, sc);
        if (!ok)
            s.positioned = false;
        eof_ = bof_ = !ok;
        return {};
    });
}

rt::Status CdxCursor::next()
{
    return stepOnce(true);
}
rt::Status CdxCursor::prev()
{
    return stepOnce(false);
}

rt::Status CdxCursor::stepOnce(bool forward)
{
    return cursorRead([&]() -> rt::Status {
        CdxCursorOps ops(index_->impl(), *state_);
        auto ready = prepare(ops);
        if (!ready)
            return ready.failure();
        const bool exact = *ready;
        // Moving forward in an ascending tag, or back in a descending one, goes up in key order.
        const bool ascending = forward != state_->descending;
        return step(ops, forward, ascending && !exact);
    });
}

rt::Status CdxCursor::skip(std::int64_t count)
{
    return cursorRead([&]() -> rt::Status {
        std::int64_t left = count;  // counted down afresh when the read is redone
        for (; left > 0 && !eof_; --left)
            if (auto s = next(); !s)
                return s;
        for (; left < 0; ++left) {
            if (auto s = prev(); !s)
                return s;
            if (bof_)
                break;
        }
        return {};
    });
}

rt::Result<bool> CdxCursor::seek(std::string_view key, SeekMode mode, bool last)
{
    return cursorRead([&]() -> rt::Result<bool> {
        CdxCursorOps ops(index_->impl(), *state_);
        auto ready = prepare(ops);
        if (!ready)
            return ready.failure();
        State& s = *state_;
        const std::string_view wanted = key.substr(0, static_cast<std::size_t>(s.tree.keyLength));
        auto matches = [&] {
            return s.positioned && std::memcmp(s.leaf.key(static_cast<std::size_t>(s.index)), wanted.data(),
                                               wanted.size()) == 0;
        };
        const bool fromBelow = s.descending == last;  // first match in ascending order
        rt::Result<Move> moved = Move::Ok;
        bool found = false;
        if (fromBelow) {
            moved = ops.seek(lowerTarget(wanted));
            if (!moved)
                return moved.failure();
            found = matches();
            if (!found && mode == SeekMode::Soft && s.descending) {
                moved = s.positioned ? ops.prev() : ops.last();  // the greatest key below
                if (!moved)
                    return moved.failure();
            }
        } else {
            moved = ops.seek(upperTarget(wanted));
            if (moved)
                moved = *moved == Move::OffEnd ? ops.last() : ops.prev();
            if (!moved)
                return moved.failure();
            found = matches();
            if (!found && mode == SeekMode::Soft && !s.descending) {
                moved = s.positioned ? ops.next() : ops.first();  // the smallest key above
                if (!moved)
                    return moved.failure();
            }
        }
        const AscendingScope sc = ascendingScope(scope_, s.descending, s.tree.keyLength);
        bool standing = s.positioned && (found || mode == SeekMode::Soft);
        if (standing && !(inLow(s, sc) && inHigh(s, sc))) {
            standing = false;
            found = false;
        }
        if (!standing)
            s.positioned = false;
        eof_ = !standing;
        bof_ = false;
        return found;
    });
}

rt::Result<bool> CdxCursor::seekPair(std::string_view key, std::uint32_t recno)
{
    return cursorRead([&]() -> rt::Result<bool> {
        CdxCursorOps ops(index_->impl(), *state_);
        auto ready = prepare(ops);
        if (!ready)
            return ready.failure();
        State& s = *state_;
        std::string full(static_cast<std::size_t>(s.tree.keyLength), static_cast<char>(s.tree.pad));
        full.replace(0, std::min(key.size(), full.size()), key.substr(0, full.size()));
        CdxTarget target{reinterpret_cast<const std::uint8_t*>(full.data()), s.tree.keyLength, true, recno,
                         false};
        auto moved = ops.seek(target);
        if (!moved)
            return moved.failure();
        eof_ = !s.positioned;
        bof_ = false;
        return s.positioned && this->recno() == recno && this->key() == full;
    });
}

rt::Result<std::uint64_t> CdxCursor::position(bool withinScope)
{
    return cursorRead([&]() -> rt::Result<std::uint64_t> {
        CdxCursorOps ops(index_->impl(), *state_);
        auto ready = prepare(ops);
        if (!ready)
            return ready.failure();
        State& s = *state_;
        if (!s.positioned)
            return std::uint64_t{0};
        CdxIndex::Impl& m = index_->impl();
        auto before = m.ordinal(s.tree, {s.leafOffset, s.index});
        if (!before)
            return before.failure();
        const std::uint64_t ordinal = *before + 1;
        const CdxScope whole;
        const AscendingScope sc =
            ascendingScope(withinScope ? scope_ : whole, s.descending, s.tree.keyLength);
        if (!s.descending) {
            if (!sc.hasLow)
                return ordinal;
            auto low = ops.ordinalOf(lowerTarget(sc.low));
            if (!low)
                return low.failure();
            return ordinal > *low ? ordinal - *low : 0;
        }
        std::uint64_t upTo = 0;  // entries up to the high bound
        if (sc.hasHigh) {
            auto high = ops.ordinalOf(upperTarget(sc.high));
            if (!high)
                return high.failure();
            upTo = *high;
        } else {
            auto all = m.count(s.tree);
            if (!all)
                return all.failure();
            upTo = *all;
        }
        return upTo + 1 > ordinal ? upTo + 1 - ordinal : 0;
    });
}

// --- key count --------------------------------------------------------------------------

rt::Result<std::uint64_t> CdxIndex::keyCount(int tag, const CdxScope& scope)
{
    return indexRead(*impl_, [&]() -> rt::Result<std::uint64_t> {
        auto tree = impl_->tree(tag);
        if (!tree)
            return tree.failure();
        if (scope.empty())
            return impl_->count(*tree);
        const bool descending = impl_->tagList[static_cast<std::size_t>(tag)].descending;
        const AscendingScope sc = ascendingScope(scope, descending, tree->keyLength);
        LeafKeys leaf;
        NodeHeader header;
        // Entries before the first one not before `target`.
        const auto before = [&](const CdxTarget& target) -> rt::Result<std::uint64_t> {
            auto pos = impl_->locate(*tree, target, leaf, header);
            if (!pos)
                return pos.failure();
            return impl_->ordinal(*tree, *pos);
        };
        auto low = sc.hasLow ? before(lowerTarget(sc.low)) : std::uint64_t{0};
        if (!low)
            return low;
        auto high = sc.hasHigh ? before(upperTarget(sc.high)) : impl_->count(*tree);
        if (!high)
            return high;
        return *high > *low ? *high - *low : 0;
    });
}

}  // namespace velm::xbase
