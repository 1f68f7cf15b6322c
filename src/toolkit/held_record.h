#pragma once
// A window that opens, changes or deletes a record another station holds says so with what is
// held and what to do: what the refusal means here, then the table and the record as the
// server's refused lock names them (dbs::DbServer::nameRecordsBy: "Der Datensatz der Tabelle
// "VEREIN.DBF" (Verein RV Alpha) wird gerade von einer anderen Station bearbeitet."), then the
// way on. One text for every such window, so that each names the record the same way.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <string_view>

namespace velm::toolkit {

// Below a save's refusal for a record or table another station holds, where the dialog stays
// open with what was typed: the way on.
inline constexpr std::string_view kSaveAgainWhenFreeText =
    "Ihre Eingaben stehen weiter im Dialog: Speichern Sie erneut, sobald die andere Station fertig ist.";

// The refusal of a lock `server` was refused: `text` (what it means here), the server's reason
// with the record's key as its table holds it, and `wayOn`. A refusal of another kind (a table
// that takes no writes, a read that failed) carries the server's reason the same way.
rt::Error recordHeldRefusal(const dbs::DbServer& server, std::string_view text, std::string_view wayOn);
// The same with a reason taken from the server before (DbServer::failure()), for a window
// that locked something else since.
rt::Error recordHeldRefusal(const rt::Error& reason, std::string_view text, std::string_view wayOn);

// STOPBOX with that refusal.
void RECORDHELD(const dbs::DbServer& server, std::string_view text, std::string_view wayOn);

}  // namespace velm::toolkit
