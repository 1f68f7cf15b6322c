#pragma once
// The tables a run of the start-up check holds back until the next run asks again: one whose
// adaptation to the current layout is still to come (declined, not possible, or waiting for
// its repair), one found damaged whose repair the user declined or that could not be made,
// and one the check could not look at because another station held it. A held table is read,
// never written: no open of it creates, builds or writes anything (its index file included,
// whose orders then come from its records), and every write is refused with the hold's
// reason (DataHost::writeRefusal). The next start, and the check an activation, a restore or
// the reorganisation runs, asks again and holds anew. Beside the holds it keeps the tables the
// check has looked at: an open of a table no check has looked at builds nothing in it
// (DataHost::sessionCheck). A check that stops before it looks keeps both as they were.

#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velm::data {

struct HeldTable {
    std::filesystem::path table;
    bool olderLayout = false;  // in an older layout: read until its adaptation
    std::string damage;        // found damaged (what is wrong), its repair declined or not made
    bool unchecked = false;    // another station held it while the check ran
};

class TableHold {
public:
    void holdOlderLayout(const std::filesystem::path& table);
    void holdDamaged(const std::filesystem::path& table, std::string damage);
    void holdUnchecked(const std::filesystem::path& table);
    // The tables in an older layout are exactly `tables` from now on (the adaptation made the
    // others current): the others lose that hold, and a table held for nothing else goes.
    void setOlderLayout(const std::vector<std::filesystem::path>& tables);
    // A check found `table` sound, or it was repaired: only its older layout (if any) holds it.
    void releaseChecked(const std::filesystem::path& table);
    // A check that asks again begins: every hold and every look of the checks before goes.
    void clear()
    {
        tables_.clear();
        lookedAt_.clear();
    }
    // The check looks at `table` now: from here on an open of it builds what it lacks (its
    // index file), unless a hold stands (see data/unasked_open.h for the tables no check has
    // looked at).
    void noteLookedAt(const std::filesystem::path& table);
    bool lookedAt(const std::filesystem::path& table) const;

    // The hold of `table` (its file name compared without regard to case, in the same folder);
    // none when it is not held.
    const HeldTable* find(const std::filesystem::path& table) const;
    // Why `table` takes no writes: its damage first (the repair comes before anything else),
    // then its older layout, then the check it missed. None when it is not held.
    std::optional<rt::Error> refusal(const std::filesystem::path& table) const;
    const std::vector<HeldTable>& tables() const { return tables_; }
    std::vector<std::filesystem::path> olderLayout() const;
    bool empty() const { return tables_.empty(); }

private:
    HeldTable& entry(const std::filesystem::path& table);

    std::vector<HeldTable> tables_;
    std::vector<std::filesystem::path> lookedAt_;
};

// Whether `a` and `b` name the same table: the file name without regard to case, as the servers
// find it, in the same folder.
bool sameTableFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The refusal of writes into a held table (see TableHold::refusal).
rt::Error holdRefusal(const HeldTable& held);

}  // namespace velm::data
