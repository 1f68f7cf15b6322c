/*
 * Judges a table from the state its server is in and turns a damaged one into a refusal the user
 * can read. refuseDamagedTable takes the verdict from findDamage, lets a table without damage
 * pass, and otherwise chooses between the place repairOffer names and the advice to replace the
 * files. damagedTableText then joins name, reason and advice into one message. No state is kept
 * here between calls.
 */
#include "data/table_damage.h"

#include "data/event_summary.h"
#include "data/table_messages.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"

namespace velm::data {

rt::Result<std::optional<TableDamage>> findDamage(dbs::DbServer& server, std::string_view name)
{
    if (!server.isOpen()) {
        // The size is asked before the status, so a file of no bytes gets its own reason and the
        // emptyFile mark whatever kind of failure the open reported.
        if (dbs::isEmptyFile(server.filePath()))
            return std::optional(
                TableDamage{.reason = "die Datei ist leer (0 Byte)", .opens = false, .emptyFile = true});
        if (server.statusKind() == rt::ErrorKind::Damaged)
            return std::optional(TableDamage{.reason = damageReason(name, server.STATUS()), .opens = false});
        return std::optional<TableDamage>();
    }
    const auto checked = server.checkForDamage();
    if (!checked)
        return checked.failure();
    if (checked->sound())
        return std::optional<TableDamage>();
    return std::optional(
        TableDamage{.reason = damageReason(name, checked->damage), .finding = checked->finding});
}

std::string damagedTableText(std::string_view name, const TableDamage& damage, std::string_view below)
{
    // The literal is split after \xE4 because a hex escape takes in every hex digit that follows
    // it, and the d of "digt" is one.
    return "Die Tabelle " + std::string(name) +
           " ist besch\xE4"
           "digt:\r\n" +
           damage.reason + "\r\n" + std::string(below);
}

RepairOffer repairOffer(const std::filesystem::path& table)
{
    // A table the system will not let the program write (mode 444) can be repaired by no one.
    if (rt::refusesWrites(dbs::existingOrGiven(table)))
        return {std::string(kRepairAfterRightsText), false};
    // A results table is named "<event number>APR.DBF".
    const std::string name = rt::Upper(table.filename().string());
    constexpr std::string_view kResultsEnd = "APR.DBF";
    // For "12apr.dbf" the upper-cased name gives the event "12"; a name without the ending gives
    // an empty one.
    const std::string event =
        name.ends_with(kResultsEnd) ? name.substr(0, name.size() - kResultsEnd.size()) : "";
    const std::string active = isValidEventNumber(event) ? dataFolderActiveEvent(table.parent_path()) : "";
    if (active.empty() || active == event)
        return {std::string(kRepairAtNextStartText), true};
    return {"Velm bietet die Reparatur an, wenn Sie die Veranstaltung " + event +
                " unter \x84Stammdaten\x93 - \x84Veranstaltung\x93 erneut mit \x84"
                "Auswahl\x93 aktivieren (vorher "
                "werden ihre Dateien gesichert). Der n\xE4"
                "chste Start bietet sie nicht an: Er pr\xFC"
                "ft die "
                "Ergebnistabelle der Veranstaltung " +
                active +
                ", die ein anderer Arbeitsplatz zuletzt aktiviert hat.",
            false};
}

rt::Status refuseDamagedTable(dbs::DbServer& server, std::string_view name, TableUse use)
{
    const auto damage = findDamage(server, name);
    if (!damage)
        return rt::fail(damage.failure().kind, tableErrorText(name, damage.failure()));
    // The result holds an optional: *damage is the verdict, which may be empty, and **damage the
    // damage itself.
    if (!*damage)
        return {};
    // Whole records read in the order of their records serve a command that only reads them.
    if (use == TableUse::ReadsOnly && (*damage)->opens && (*damage)->finding == dbs::TableFinding::IndexOutOfStep)
        return {};
    const RepairOffer repair = repairOffer(server.filePath());
    // A file of no bytes gets the repair's place only where the repair would make it anew. If it
    // is also write-protected, renewsEmpty is false and the advice is to replace it.
    const std::string advice =
        (*damage)->opens || ((*damage)->emptyFile && repair.renewsEmpty)
            ? repair.where
            : unrepairableTableAdvice(rt::FileSpec(server.filePath().parent_path()).shownPath());
    return rt::fail(rt::ErrorKind::Damaged, damagedTableText(name, **damage, advice));
}

}  // namespace velm::data
