#pragma once
// The save of a row being edited whose key (a club's key, a judge's person number) the form
// changed: the key is checked again under the whole table's lock, so that no other station
// stores the same key between the check and the write, and again at every try of the save.
// The row's own lock, held since the form opened, stays held while the table lock is waited
// for (a station opening the row meanwhile finds it held; none writes it), and when the table
// lock ends, without a moment between in which another station could take the row. A refusal
// of the key comes up once the table lock has ended: no other station waits for the table
// while the user reads it.
//
// A form whose row lock was lost (a clean-up after a refused write that failed) takes the row
// again at its next save and compares it with what the form was read from: the form is never
// written over a row another station changed meanwhile, and no refusal closes it.

#include "platform/runtime/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::toolkit {
class BoxesAfterRelease;
}

namespace velm::persons {

enum class ChangedKeyLock {
    Held,     // the table is locked and the key is free: write, commit and UNLOCK()
    Taken,    // `refuseTaken` refused the key; the row is held
    Refused,  // the table lock was refused (another station holds a row of it), said; the row is held
    RowLost,  // the row's own lock is not held (the table lock is let go): the caller says so, the form stays
};

// Takes the table lock for the save of row `record` with a changed key and runs
// `refuseTaken` under it (true: the key is taken; its refusal is kept in the boxes given, which
// come up once the table lock has ended). A table lock refused because another station holds a
// row is said by `refuseHeld` with the server's refusal (which names the table), any other
// refusal by its own message.
[[nodiscard]] ChangedKeyLock lockTableForChangedKey(dbs::DbServer& table, std::uint32_t record,
                                                    const std::function<bool(toolkit::BoxesAfterRelease&)>& refuseTaken,
                                                    const std::function<void(const rt::Error&)>& refuseHeld);

// After the save under the table lock failed and its writes were thrown away: ends the table
// lock and keeps the row's, so that the save can be tried again over what the form was read
// from. False, with the table's STATUS() saying why, when that failed.
[[nodiscard]] bool keepRowAfterFailure(dbs::DbServer& table, std::uint32_t record);

// The row `record` as the form read it (its record image), to be compared when its lock has to
// be taken again.
std::string rowAsRead(dbs::DbServer& table, std::uint32_t record);

// The row `record` held for a save: still held since the form opened, or, its lock lost, taken
// again and compared with `read` (rowAsRead when the form was filled). Otherwise the refusal is
// said (`changedText` when another station changed or deleted the row meanwhile, the held row
// named when another station holds it) and the answer is false; the form keeps its entries.
[[nodiscard]] bool holdRowForSave(dbs::DbServer& table, std::uint32_t record, const std::string& read,
                                  std::string_view changedText);

// The refused save of row `record` (with its key changed under the table lock or not): its
// writes are thrown away, a table lock ends, and the row's own lock stays, so that the form
// keeps its entries for the next try. The failure to report, with what the clean-up met.
[[nodiscard]] rt::Error keepRowAfterRefusedSave(dbs::DbServer& table, rt::Error failure, std::uint32_t record);

}  // namespace velm::persons
