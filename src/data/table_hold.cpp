/*
 * Keeps, in memory, one entry for each table held back, with up to three independent reasons, and
 * a separate list of the tables already looked at. The hold methods add a reason to the entry;
 * setOlderLayout and releaseChecked take reasons away and then drop the entries left without one.
 * Both lists are matched through sameTableFile, and holdRefusal turns an entry's reasons into the
 * one error a write gets.
 */
#include "data/table_hold.h"

#include "data/table_messages.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::data {

namespace {

bool heldForNothing(const HeldTable& held)
{
    // The three reasons must be listed in full here: one left out would let the clean-up drop a
    // table still held for it.
    return !held.olderLayout && held.damage.empty() && !held.unchecked;
}

}  // namespace

bool sameTableFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // The folders are compared as text, with case, and without asking the file system:
    // "d/e/../f/apr.dbf" and "d/f/APR.DBF" match, but a link to the same folder does not.
    return rt::Upper(a.filename().string()) == rt::Upper(b.filename().string()) &&
           a.parent_path().lexically_normal() == b.parent_path().lexically_normal();
}

HeldTable& TableHold::entry(const std::filesystem::path& table)
{
    // Finding before adding keeps one entry per table, so reasons set by different calls gather in
    // it. The reference returned is good only until the list next changes.
    const auto found = std::find_if(tables_.begin(), tables_.end(),
                                    [&table](const HeldTable& held) { return sameTableFile(held.table, table); });
    if (found != tables_.end())
        return *found;
    HeldTable held;
    held.table = table;
    return tables_.emplace_back(std::move(held));
}

void TableHold::holdOlderLayout(const std::filesystem::path& table)
{
    entry(table).olderLayout = true;
}

void TableHold::holdDamaged(const std::filesystem::path& table, std::string damage)
{
    entry(table).damage = std::move(damage);
}

void TableHold::holdUnchecked(const std::filesystem::path& table)
{
    entry(table).unchecked = true;
}

void TableHold::setOlderLayout(const std::vector<std::filesystem::path>& tables)
{
    // The entries are only unmarked at first and erased at the end, so a table also held for
    // damage or as unchecked keeps those reasons.
    for (HeldTable& held : tables_)
        held.olderLayout = false;
    for (const auto& table : tables)
        holdOlderLayout(table);
    std::erase_if(tables_, heldForNothing);
}

void TableHold::releaseChecked(const std::filesystem::path& table)
{
    for (HeldTable& held : tables_)
        if (sameTableFile(held.table, table)) {
            held.damage.clear();
            held.unchecked = false;
        }
    std::erase_if(tables_, heldForNothing);
}

void TableHold::noteLookedAt(const std::filesystem::path& table)
{
    if (!lookedAt(table))
        lookedAt_.push_back(table);
}

bool TableHold::lookedAt(const std::filesystem::path& table) const
{
    return std::any_of(lookedAt_.begin(), lookedAt_.end(),
                       [&table](const std::filesystem::path& looked) { return sameTableFile(looked, table); });
}

const HeldTable* TableHold::find(const std::filesystem::path& table) const
{
    // The pointer leads into the list itself; adding or erasing a hold can make it invalid.
    const auto found = std::find_if(tables_.begin(), tables_.end(),
                                    [&table](const HeldTable& held) { return sameTableFile(held.table, table); });
    return found == tables_.end() ? nullptr : &*found;
}

std::optional<rt::Error> TableHold::refusal(const std::filesystem::path& table) const
{
    if (const HeldTable* held = find(table))
        return holdRefusal(*held);
    return std::nullopt;
}

std::vector<std::filesystem::path> TableHold::olderLayout() const
{
    std::vector<std::filesystem::path> older;
    for (const HeldTable& held : tables_)
        if (held.olderLayout)
            older.push_back(held.table);
    return older;
}

rt::Error holdRefusal(const HeldTable& held)
{
    if (!held.damage.empty()) {
        // A damaged table of the current layout is refused as the table layer refuses it, so
        // that every window names its damage and the way to its repair alike.
        if (!held.olderLayout)
            return rt::Error{held.damage, rt::ErrorKind::Damaged};
        // Damage in an older layout is refused as ReadOnly, not Damaged, so isHoldRefusal
        // recognises it and its own reason is shown.
        return olderLayoutDamagedRefusal(held.table.filename().string(), held.damage);
    }
    if (held.olderLayout)
        return olderLayoutRefusal();
    return uncheckedRefusal();
}

}  // namespace velm::data
