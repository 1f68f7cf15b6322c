#pragma once
// How far a window may use a table it opens: for writing; for reading only, when the system
// refuses writes (a read-only file or share) or the table is marked damaged (its repair was
// refused at the start); or not at all. A window learns this when it opens the table, says it
// at once (toolkit/table_access_boxes.h) and refuses every write at once, instead of listing
// nothing or failing at the end of a save.

#include "data/data_host.h"
#include "data/table_damage.h"
#include "data/table_messages.h"
#include "data/table_server.h"
#include "platform/dbserver/table_files.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velm::data {

struct TableAccess {
    enum class Level { Writable, ReadOnly, Unreadable };
    Level level = Level::Writable;
    // The table and why it takes no writes or cannot be read
    // ("APRSTAMM.DBF: keine Berechtigung (Zugriff verweigert)"); empty when it is writable.
    std::string reason;
    // The table is marked damaged (its repair declined, or not possible at the start): the
    // reason says what is wrong, and for a table of Velm the way to its repair below it.
    bool damaged = false;

    bool writable() const { return level == Level::Writable; }
    bool readable() const { return level != Level::Unreadable; }
};

// What a window does when its table cannot be read, said below the reason.
inline constexpr std::string_view kWindowClosesText = "Das Fenster wird geschlossen.";
inline constexpr std::string_view kListStaysEmptyText = "Die Liste bleibt leer.";
// Below a table a command needs to read, which it then refuses at once.
inline constexpr std::string_view kCommandRefusedText =
    "Der Befehl kann ohne diese Tabelle nicht ausgef\xFChrt werden.";
// Below a table a dialog reads for one of its choice lists (countries, federations).
inline constexpr std::string_view kChoiceStaysEmptyText = "Die Auswahlliste bleibt leer.";

// "Die Tabelle kann nur gelesen werden:" above the reason, and that nothing is stored.
std::string tableReadOnlyText(std::string_view reason);
// "Die Tabelle kann nicht gelesen werden:" above the reason, and what the window does then.
std::string tableUnreadableText(std::string_view reason, std::string_view consequence = kWindowClosesText);
// The refusal of a write on a table of this access: read-only or unreadable, with the reason.
std::string tableWriteRefusedText(const TableAccess& access);

// Why a table cannot be read, one line naming it ("VEREIN.DBF: keine Berechtigung ..."), and
// below it, for a file the system refuses, the way on the start gives (rights from the
// administrator).
std::string unreadableReason(std::string_view table, const rt::Error& error);

// The access a server gives that was opened for writing: writable, or read-only when the table
// is marked damaged (it then opened for reading only). A closed server is not judged here.
TableAccess accessOfOpened(const dbs::DbServer& server, std::string_view table);

// The access of a table the system refused to open for writing (`refused`), judged by the
// open for reading that followed: read-only when that one opened, else unreadable.
TableAccess accessAfterRefusal(std::string_view table, const rt::Error& refused, const dbs::DbServer& readable);

// The access to a table file a command is about to remove or replace, opened plain (nothing
// is created or built, as its server would on a missing index) and closed again.
TableAccess fileAccess(const std::filesystem::path& table);

// The one guard every path asks before it writes or replaces a table file as a whole (the
// reorganisation's packs and repairs, a server's PACKDB, the upgrade's rebuilds): the host's
// refusal first (a table the start left in an older layout, DataHost::writeRefusal, which
// refuses the windows' writes too), then exclusive use of the table, which the system
// refuses for a write-protected file and while any station has the table open. The failure
// has the refusal's kind (ReadOnly, InUse, Damaged, NotFound, ...).
rt::Result<dbs::ExclusiveTable> holdForWriting(const DataHost& host, const std::filesystem::path& table,
                                               dbs::HeldIndex index = dbs::HeldIndex::Closed);

template <typename Server>
struct ReadableTable {
    std::unique_ptr<Server> server;  // open for writing or for reading; closed when unreadable
    TableAccess access;

    bool readable() const { return access.readable(); }
};

// Opens the table for writing or, when the system refuses that, for reading only; a table that
// cannot even be read leaves the server closed. The access names the table by its file name.
// `open` makes the server for the open arguments it is given (std::unique_ptr<Server>).
template <typename Server, typename Open>
ReadableTable<Server> openReadableWith(Open open)
{
    ReadableTable<Server> table{open(OpenArgs{}), {}};
    const std::string name = table.server->CNAME();
    if (table.server->isOpen()) {
        table.access = accessOfOpened(*table.server, name);
        return table;
    }
    auto readable = open(OpenArgs::forReading());
    table.access = accessAfterRefusal(name, table.server->statusError(), *readable);
    if (readable->isOpen())
        table.server = std::move(readable);
    return table;
}

// Below the reason of a damaged table of Velm: how its repair is reached (kRepairWayText).
void addRepairWay(TableAccess& access);

template <typename Server>
ReadableTable<Server> openReadable(const DataHost& host)
{
    auto table =
        openReadableWith<Server>([&host](const OpenArgs& args) { return std::make_unique<Server>(host, args); });
    addRepairWay(table.access);
    return table;
}

// Opens a table the window only reads, for reading: a table the system lets read but not write
// serves as well. One that cannot be read leaves the server closed, and the access says why;
// the access of a table that opened says only that it takes no writes through this server.
template <typename Server, typename Open>
ReadableTable<Server> openForReadingWith(Open open)
{
    ReadableTable<Server> table{open(OpenArgs::forReading()), {TableAccess::Level::ReadOnly, {}}};
    if (!table.server->isOpen())
        table.access = {TableAccess::Level::Unreadable, unreadableReason(table.server->CNAME(), table.server->statusError())};
    return table;
}

template <typename Server>
ReadableTable<Server> openForReading(const DataHost& host)
{
    return openForReadingWith<Server>(
        [&host](const OpenArgs& args) { return std::make_unique<Server>(host, args); });
}

// The access to a table for a command that decides before it offers a write: the table is
// opened as a window opens it and closed again.
template <typename Server>
TableAccess tableAccess(const DataHost& host)
{
    return openReadable<Server>(host).access;
}

}  // namespace velm::data
