#pragma once
// The boxes of a window whose table cannot be written or read (data/table_access.h): one box
// when the window opens, naming the table and the reason, and a refusal of every write at
// once. Every window that opens a table says this through these two calls.

#include "data/table_access.h"

#include <string_view>

namespace velm::toolkit {

// Says at once what a window may do with its table: nothing when it can be written, a note
// when it can only be read, a stop box with `whenUnreadable` (what the window does then) when
// it cannot be read. True when the table can be read.
bool announceTableAccess(const data::TableAccess& access,
                         std::string_view whenUnreadable = data::kWindowClosesText);

// The same for a window that may be opened many times: a table it can only read is said
// at its first opening since the start-up check (data::DataHost::firstNotice, `window`
// names it), one it cannot read at every opening, as the window closes then.
bool announceTableAccessOnce(const data::DataHost& host, std::string_view window, const data::TableAccess& access,
                             std::string_view whenUnreadable = data::kWindowClosesText);

// True, after a stop box naming the table and the reason, when the table takes no writes.
bool refuseTableWrite(const data::TableAccess& access);

// True, after a stop box naming the table and the reason, when the table cannot be read:
// a command that reads it refuses at once, before it asks anything.
bool refuseTableRead(const data::TableAccess& access);

// True, after a stop box naming the event and what the user can do, when another station
// deleted the host's active event (DataHost::activeEventRefusal): a command that works in the
// active event refuses at once.
bool refuseGoneActiveEvent(const data::DataHost& host);

}  // namespace velm::toolkit
