/*
 * Turns the outcome of opening a table into an access level and the message the user sees. Opening
 * for writing is tried first: accessOfOpened() judges a success, and accessAfterRefusal() judges a
 * refusal by a second open for reading. holdForWriting() stands apart and yields the exclusive
 * table itself or the reason it was refused.
 */
#include "data/table_access.h"

#include "platform/dbserver/dbserver.h"

namespace velm::data {

std::string tableReadOnlyText(std::string_view reason)
{
    return "Die Tabelle kann nur gelesen werden:\r\n" + std::string(reason) +
           "\r\nDie Eintr\xE4ge werden nur angezeigt; \xC4nderungen k\xF6nnen nicht gespeichert werden.";
}

std::string tableUnreadableText(std::string_view reason, std::string_view consequence)
{
    return "Die Tabelle kann nicht gelesen werden:\r\n" + std::string(reason) + "\r\n" + std::string(consequence);
}

// Meant for an access that is not writable: every level except Unreadable gets the read-only
// wording.
std::string tableWriteRefusedText(const TableAccess& access)
{
    if (access.level == TableAccess::Level::Unreadable)
        return tableUnreadableText(access.reason, "\xC4nderungen k\xF6nnen nicht gespeichert werden.");
    return tableReadOnlyText(access.reason);
}

// A damaged table still counts as readable, so its level is ReadOnly and the damage becomes the
// reason.
TableAccess accessOfOpened(const dbs::DbServer& server, std::string_view table)
{
    if (!server.isDamaged())
        return {};
    return {TableAccess::Level::ReadOnly, tableErrorLine(table, rt::Error{server.damage(), rt::ErrorKind::Damaged}),
            true};
}

std::string unreadableReason(std::string_view table, const rt::Error& error)
{
    // One the system will not let be read names the way the start gives for it.
    return tableErrorLine(table, error) + (isRightsRefusal(error) ? "\r\n" + std::string(kTableRightsWayText) : "");
}

// The text is appended, so a second call on the same access would repeat it; openReadable() calls
// this once.
void addRepairWay(TableAccess& access)
{
    if (access.damaged && !access.writable())
        access.reason += "\r\n" + std::string(kRepairWayText);
}

TableAccess accessAfterRefusal(std::string_view table, const rt::Error& refused, const dbs::DbServer& readable)
{
    // A table the start held back for its damage is refused for it (data/table_hold.h): the
    // way to its repair follows its reason, as for a table that opened damaged.
    if (readable.isOpen())
        return {TableAccess::Level::ReadOnly, tableErrorLine(table, refused),
                refused.kind == rt::ErrorKind::Damaged && refused.systemError == 0};
    // The reason comes from the failed open for reading, since `refused` only explains why writing
    // was not possible.
    return {TableAccess::Level::Unreadable, unreadableReason(table, readable.statusError())};
}

TableAccess fileAccess(const std::filesystem::path& table)
{
    const std::string name = table.filename().string();
    const dbs::DbServer writable(dbs::OpenSpec{.file = table});
    if (writable.isOpen())
        return accessOfOpened(writable, name);
    const dbs::DbServer readable(dbs::OpenSpec{.file = table, .readOnly = true});
    return accessAfterRefusal(name, writable.statusError(), readable);
}

rt::Result<dbs::ExclusiveTable> holdForWriting(const DataHost& host, const std::filesystem::path& table,
                                               dbs::HeldIndex index)
{
    // Asking the host first means a table it refuses is never taken for exclusive use.
    if (auto refusal = host.writeRefusal(dbs::existingOrGiven(table)))
        return *refusal;
    return dbs::ExclusiveTable::hold(table, index);
}

}  // namespace velm::data
