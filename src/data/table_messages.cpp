#include "data/table_messages.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/os_error.h"

#include <array>

namespace velm::data {

namespace {

struct KindTexts {
    rt::ErrorKind kind;
    std::string_view sentence;  // follows "Die Tabelle <name> "
    std::string_view phrase;    // follows "<name>: " in a list
};

constexpr std::array<KindTexts, 8> kKindTexts{{
    {rt::ErrorKind::InUse, "wird an einem anderen Arbeitsplatz benutzt.",
     "in Benutzung an einem anderen Arbeitsplatz"},
    {rt::ErrorKind::Locked, "ist von einem anderen Arbeitsplatz gesperrt.",
     "gesperrt von einem anderen Arbeitsplatz"},
    {rt::ErrorKind::Damaged,
     "ist besch\xE4"
     "digt.",
     "besch\xE4"
     "digt"},
    {rt::ErrorKind::NotFound, "wurde nicht gefunden.", "nicht vorhanden"},
    {rt::ErrorKind::ReadOnly, "ist schreibgesch\xFCtzt.", "schreibgesch\xFCtzt"},
    {rt::ErrorKind::IO, "konnte nicht gelesen oder geschrieben werden (Fehler beim Dateizugriff).",
     "Fehler beim Dateizugriff"},
    {rt::ErrorKind::Invalid, "kann so nicht verarbeitet werden (ung\xFCltige Angabe).",
     "ung\xFCltige Angabe"},
    {rt::ErrorKind::Other, "konnte nicht verarbeitet werden.", "nicht verarbeitbar"},
}};

const KindTexts& textsOf(rt::ErrorKind kind)
{
    for (const KindTexts& texts : kKindTexts)
        if (texts.kind == kind)
            return texts;
    return kKindTexts.back();
}

}  // namespace

std::string tableErrorText(std::string_view table, rt::ErrorKind kind)
{
    return "Die Tabelle " + std::string(table) + " " + std::string(textsOf(kind).sentence);
}

std::string tableErrorText(std::string_view table, const rt::Error& error)
{
    if (error.systemError == 0)
        return tableErrorText(table, error.kind);
    return "Die Tabelle " + std::string(table) + " kann nicht benutzt werden: " +
           rt::systemErrorText(error.systemError) + ".";
}

std::string tableErrorText(std::string_view table, const dbs::DbServer& server)
{
    return tableErrorText(table, server.failure());
}

std::string tableErrorLine(std::string_view table, rt::ErrorKind kind)
{
    return std::string(table) + ": " + std::string(textsOf(kind).phrase);
}

std::string tableErrorLine(std::string_view table, const rt::Error& error)
{
    if (error.systemError == 0)
        return tableErrorLine(table, error.kind);
    return std::string(table) + ": " + rt::systemErrorText(error.systemError);
}

}  // namespace velm::data
