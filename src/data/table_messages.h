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
// otherwise by its kind; a damaged table with what is wrong
// ("Die Tabelle X ist beschädigt (die Tabellenversion ist unbekannt).").
std::string tableErrorText(std::string_view table, const rt::Error& error);

// The sentence for the last failure of an open or a write of this server's table.
std::string tableErrorText(std::string_view table, const dbs::DbServer& server);

// A line of a list of tables: "X: in Benutzung an einem anderen Arbeitsplatz".
std::string tableErrorLine(std::string_view table, rt::ErrorKind kind);
// The same for a failure, by its system error when it has one ("X: keine Berechtigung ..."),
// a damaged table with what is wrong ("X: beschädigt (die Tabellenversion ist unbekannt)").
std::string tableErrorLine(std::string_view table, const rt::Error& error);

// What is wrong with the damaged table `table`, as the table layer says it, on one line: the
// table's own name, which the layer puts in front of the message and of each of its lines
// ("X.DBF: ", "Tabelle \"X.DBF\": "), is left out, as the text around it names the table;
// several lines are joined by "; ".
std::string damageReason(std::string_view table, std::string_view damage);

// Why the program takes no writes into a table the start-up check left in an older layout
// (the user declined its upgrade, or it could not be made): it reads the table and writes
// it only once a start has adapted it. The refusal has the kind ReadOnly; the texts above
// give its reason in place of the kind's words.
inline constexpr std::string_view kOlderLayoutReason =
    "\xE4lterer Aufbau, noch nicht angepasst (Velm bietet die Datenanpassung beim n\xE4"
    "chsten Start wieder an)";
rt::Error olderLayoutRefusal();
// The same for a table in an older layout that the start found damaged, its repair declined
// or not made: "besch�digt (<what is wrong>); " goes before this.
inline constexpr std::string_view kOlderLayoutDamagedReason =
    "\xE4lterer Aufbau, noch nicht angepasst (Velm bietet beim n\xE4"
    "chsten Start die Reparatur und danach die Datenanpassung an)";
rt::Error olderLayoutDamagedRefusal(std::string_view table, std::string_view damage);
// Whether `error` is one of these two refusals.
bool isOlderLayoutRefusal(const rt::Error& error);
// Why the program takes no writes into a table the start-up check could not look at because
// another station held it: once it is free, it is written only after a check has found it sound.
inline constexpr std::string_view kUncheckedReason =
    "beim Start an einem anderen Arbeitsplatz benutzt und deshalb nicht gepr\xFC"
    "ft (Velm pr\xFC"
    "ft sie beim n\xE4"
    "chsten Start)";
rt::Error uncheckedRefusal();
// Why the program takes no writes into a table no check of this session has looked at, whose
// open would have had to build its missing index file (data/unasked_open.h): it reads it
// until a check has looked at it.
inline constexpr std::string_view kNotLookedAtReason =
    "noch von keiner Pr\xFC"
    "fung der Tabellen angesehen (Velm pr\xFC"
    "ft sie beim n\xE4"
    "chsten Start, die Ergebnistabelle einer Veranstaltung auch bei ihrer \"Auswahl\")";
rt::Error notLookedAtRefusal();
// The same for such a table in an older layout: its adaptation is asked for first.
inline constexpr std::string_view kOlderNotLookedAtReason =
    "\xE4lterer Aufbau, noch von keiner Pr\xFC"
    "fung der Tabellen angesehen (Velm bietet die Datenanpassung beim n\xE4"
    "chsten Start an, f\xFCr die Ergebnistabelle einer Veranstaltung auch bei ihrer \"Auswahl\")";
rt::Error notLookedAtOlderRefusal();
// Why VelmTurnier takes no writes into one of its own tables an older release left in an older
// layout without its index: no start of Velm adapts the tournament tables, the tables tool's
// repair does (data/tournament/repair_advice.h gives the whole reason, naming the folder).
inline constexpr std::string_view kOlderTournamentLayoutReasonStart =
    "\xE4lterer Aufbau, noch nicht angepasst (anzupassen mit \x84VelmTables repair ";
// Whether `error` is a refusal of a table the start-up check holds (see data/table_hold.h) that
// says its reason itself: the texts above give it in place of the kind's words.
bool isHoldRefusal(const rt::Error& error);

// Below a table the system refuses (a file of mode 000 or 444): the way on, as the start says
// it and every window that cannot read such a table.
inline constexpr std::string_view kTableRightsWayText =
    "Lassen Sie sich von Ihrem Systembetreuer Lese- und Schreibrechte f\xFCr diese Dateien geben und starten "
    "Sie Velm dann neu.";
// Whether `error` is the system's refusal of a file (no right to read or write it).
bool isRightsRefusal(const rt::Error& error);

// What the user does with a table too damaged to open (its header cannot be read), which no
// repair can mend, in the folder `folder`: replace its files by sound copies.
std::string unrepairableTableAdvice(std::string_view folder);

}  // namespace velm::data
