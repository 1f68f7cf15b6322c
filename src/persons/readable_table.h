#pragma once
// The judges and clubs tables as the archives and the judge dialog open them: for writing,
// or, when the system refuses that (a read-only file or share), for reading only, with the
// refusal kept to name it; a table that cannot even be read is named with its reason by
// the window that needs it, never shown as an empty list.

#include "data/data_host.h"
#include "data/table_messages.h"
#include "data/table_server.h"
#include "platform/runtime/result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velm::persons {

inline std::string tableReadOnlyText(std::string_view reason)
{
    return "Die Tabelle kann nur gelesen werden:\r\n" + std::string(reason) +
           "\r\nDie Eintr\xE4ge werden nur angezeigt; \xC4nderungen k\xF6nnen nicht gespeichert werden.";
}

inline std::string tableUnreadableText(std::string_view reason)
{
    return "Die Tabelle kann nicht gelesen werden:\r\n" + std::string(reason) +
           "\r\nDas Fenster wird geschlossen.";
}

template <typename Server>
struct ReadableTable {
    std::unique_ptr<Server> server;
    // Why the table takes no writes; empty when it opened for writing.
    std::optional<rt::Error> refused;

    bool readable() const { return server && server->isOpen(); }
    // "RICHTER.DBF: keine Berechtigung (Zugriff verweigert)"; empty when nothing was refused.
    std::string refusal() const
    {
        return refused ? data::tableErrorLine(Server::LAYOUT().fileName, *refused) : std::string();
    }
};

template <typename Server>
ReadableTable<Server> openReadable(const data::DataHost& host)
{
    ReadableTable<Server> table{std::make_unique<Server>(host), std::nullopt};
    if (table.server->isOpen())
        return table;
    table.refused = table.server->statusError();
    if (auto readable = std::make_unique<Server>(host, data::OpenArgs{.readOnly = true}); readable->isOpen())
        table.server = std::move(readable);
    return table;
}

}  // namespace velm::persons
