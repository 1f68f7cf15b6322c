#pragma once
// A command that reads or writes tables looks at each of them before it asks anything, so
// that nothing is asked, read or written from a damaged table: the one look for damage every
// check takes (dbs::DbServer::checkForDamage: what the open finds, the index against the
// records) is given to the table as the command opened it. A damaged table is named with what
// is wrong and where it is repaired, which each side says in its own words: Velm's start
// offers the repair of its tables, "VelmTables repair" mends the tournament tables.

#include "data/data_host.h"
#include "data/table_server.h"
#include "platform/dbserver/table_check.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::data {

struct TableDamage {
    // What is wrong, on one line, without the table's name.
    std::string reason;
    dbs::TableFinding finding = dbs::TableFinding::Damaged;
    // The table did not open: too damaged to open (which no repair mends), or a file of no
    // bytes (which a repair makes anew).
    bool opens = true;
    bool emptyFile = false;
};

// What is wrong with the table of `server`, opened (for writing or reading) or refused by the
// open. Nothing when it is sound, and when it did not open for another reason than its
// damage (the command names that reason as it uses the table); a failure when the look could
// not be taken (its index held by another station too long). An open table found damaged is
// marked so (read-only) on the server.
rt::Result<std::optional<TableDamage>> findDamage(dbs::DbServer& server, std::string_view name);

// "Die Tabelle <name> ist beschädigt:", the reason on the next line and `below` after it.
std::string damagedTableText(std::string_view name, const TableDamage& damage, std::string_view below);

// Where the repair of a table the start found damaged is offered, when its repair was declined.
inline constexpr std::string_view kRepairAtNextStartText =
    "Velm bietet die Reparatur beim n\xE4"
    "chsten Start an (vorher werden ihre Dateien gesichert).";
// The same for a table the system lets read but not write: no start can repair it as it is.
inline constexpr std::string_view kRepairAfterRightsText =
    "Velm kann die Tabelle nicht reparieren, solange sie nur gelesen werden kann. Lassen Sie sich von Ihrem "
    "Systembetreuer Schreibrechte f\xFCr die Datei geben und starten Sie Velm dann neu: Der Start bietet die "
    "Reparatur dann an (vorher werden ihre Dateien gesichert).";

// Where the repair of a damaged table of Velm (at `table`) is offered once its repair was
// declined. A table the system lets read but not write is repaired by no one: the way is the
// right to write it first. The start-up check (at Velm's next start, or after a reorganisation) repairs the
// tables of the data folder and the results table of the event the data folder names as
// active; the results table of an event that another station's "Auswahl" has replaced there
// is repaired when the event is activated again with "Auswahl", which the offer then says
// (with both events).
struct RepairOffer {
    std::string where;
    // A table of no bytes is made anew where the repair is offered (the start does; the
    // activation refuses an event whose results table does not open).
    bool renewsEmpty = true;
};
RepairOffer repairOffer(const std::filesystem::path& table);

// The way to the repair of a table of Velm that stays damaged after the start, because its
// repair was declined or could not be made (another station held the table): said below
// every refusal of a window that stems from it.
inline constexpr std::string_view kRepairWayText =
    "Zur Reparatur starten Sie Velm neu und antworten Sie auf die Frage nach der Reparatur mit \"Ja\". "
    "Benutzt ein anderer Arbeitsplatz die Tabelle, schlie\xDF"
    "en Sie Velm dort und w\xE4hlen Sie im Men\xFC \"System\" \"Reorganisation der Daten\": Sie bietet die "
    "Reparatur ebenfalls an.";

// The same for a table in an older layout: the reorganisation does not take such a table (it
// waits for its adaptation), so its repair is reached by the start alone.
inline constexpr std::string_view kOlderLayoutRepairWayText =
    "Zur Reparatur starten Sie Velm neu und antworten Sie auf die Frage nach der Reparatur mit \"Ja\"; "
    "benutzt ein anderer Arbeitsplatz die Tabelle, schlie\xDF"
    "en Sie Velm dort vorher.";

// What a command does with a table: a command that writes it needs it whole; one that only
// reads it (a print, the report file) is served by whole records whose index cannot be trusted
// (out of step, or its file lost): their orders come from the records.
enum class TableUse { Writes, ReadsOnly };

// The refusal of a command of Velm whose table (`name`, its file name) is damaged: what is
// wrong and the start's repair, or for a table too damaged to open the advice to replace its
// files. Success when the table serves `use` (see findDamage).
rt::Status refuseDamagedTable(dbs::DbServer& server, std::string_view name, TableUse use = TableUse::Writes);

// The same for a table of a server class, opened for reading as a command reads it and
// closed again.
template <typename Server>
rt::Status refuseDamagedTable(const DataHost& host, TableUse use = TableUse::Writes)
{
    Server server(host, OpenArgs::forReading());
    return refuseDamagedTable(server, server.CNAME(), use);
}

// The tables of the server classes, looked at in the order given: the refusal of the first
// that is damaged.
template <typename... Servers>
rt::Status refuseDamagedTables(const DataHost& host, TableUse use = TableUse::Writes)
{
    rt::Status refused;
    (void)((refused = refuseDamagedTable<Servers>(host, use), static_cast<bool>(refused)) && ...);
    return refused;
}

}  // namespace velm::data
