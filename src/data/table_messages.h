#pragma once
// The German texts a user reads when a table fails. The table engine reports its failures
// in its own words and with a kind (in use, locked, damaged, ...); a message box says by
// that kind, in German, what happened to which table.

#include "platform/runtime/result.h"

#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::data {

// One sentence naming the table (its file name as given) and what happened, by kind:
// "Die Tabelle X wird an einem anderen Arbeitsplatz benutzt."
std::string tableErrorText(std::string_view table, rt::ErrorKind kind);

// The sentence for a failure: by its system error when the operating system gave one
// ("Die Tabelle X kann nicht benutzt werden: keine Berechtigung (Zugriff verweigert)."),
// otherwise by its kind.
std::string tableErrorText(std::string_view table, const rt::Error& error);

// The sentence for the last failure of an open or a write of this server's table.
std::string tableErrorText(std::string_view table, const dbs::DbServer& server);

// A line of a list of tables: "X: in Benutzung an einem anderen Arbeitsplatz".
std::string tableErrorLine(std::string_view table, rt::ErrorKind kind);
// The same for a failure, by its system error when it has one ("X: keine Berechtigung ...").
std::string tableErrorLine(std::string_view table, const rt::Error& error);

}  // namespace velm::data
