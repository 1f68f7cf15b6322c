/*
 * Words the German messages that tell a user how to get a damaged or older table working again.
 * The advice functions build a sentence around a repair command with the folder quoted for a
 * shell. The last two functions choose between repair and replacement, one from the state of a
 * server, the other from a fresh look for damage. The texts are bytes of the Windows code page, in
 * which \x84 and \x93 are the German quotation marks.
 */
#include "data/tournament/repair_advice.h"

#include "data/table_damage.h"
#include "data/table_messages.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/codepage.h"

namespace velm::data::tournament {

namespace {

// Made absolute first, because a bare file name such as RLS.DBF has an empty parent path. With the
// error code the call reports a failure by an empty path instead of throwing.
std::filesystem::path folderOf(const std::filesystem::path& tableFile)
{
    std::error_code error;
    return std::filesystem::absolute(tableFile, error).parent_path();
}

// A native folder as program text, as the user pastes it back into the command.
std::string shown(const std::filesystem::path& folder)
{
    return rt::fromUtf8(folder.string());
}

// A folder as the argument of a command the user pastes into a shell: in single quotes where
// the shell would otherwise split it at a blank or read one of its characters itself.
std::string commandArgument(const std::filesystem::path& folder)
{
    const std::string text = shown(folder);
    // The backslash is in the set, so a Windows path such as C:\Data is quoted even without a
    // blank.
    if (text.find_first_of(" \t'\"\\$`!*?[]{}()&;|<>~#") == std::string::npos)
        return text;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes: it closes the quotation, follows escaped
    // and opens a new one. The folder O'X becomes 'O'\''X'.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string repairAdvice(const std::filesystem::path& tableFile)
{
    return "Reparieren Sie die Tabelle mit \x84VelmTables repair " + commandArgument(folderOf(tableFile)) +
           "\x93, wenn kein Programm diesen Ordner benutzt (auch an keinem anderen Arbeitsplatz).";
}

std::string folderRepairAdvice(const std::filesystem::path& folder)
{
    // The literal is split after \xE4 because the d that follows is a hex digit and would be read
    // as part of the escape.
    return "Reparieren Sie die besch\xE4" "digten Tabellen mit \x84VelmTables repair " + commandArgument(folder) +
           "\x93, wenn kein Programm diesen Ordner benutzt (auch an keinem anderen Arbeitsplatz).";
}

rt::Error olderLayoutRefusal(const std::filesystem::path& tableFile)
{
    return rt::fail(rt::ErrorKind::ReadOnly,
                    std::string(kOlderTournamentLayoutReasonStart) + commandArgument(folderOf(tableFile)) +
                        "\x93, wenn kein Programm diesen Ordner benutzt, auch an keinem anderen Arbeitsplatz; vorher "
                        "werden ihre Dateien gesichert)");
}

std::string folderAdaptationAdvice(const std::filesystem::path& folder)
{
    return "Passen Sie die Tabellen \xE4lteren Aufbaus mit \x84VelmTables repair " + commandArgument(folder) +
           "\x93 an, wenn kein Programm diesen Ordner benutzt (auch an keinem anderen Arbeitsplatz); vorher werden "
           "ihre Dateien gesichert.";
}

std::string folderValueAdvice(const std::filesystem::path& folder)
{
    return "Berichtigen Sie den genannten Wert mit dem Programm, das ihn gespeichert hat, oder einem "
           "dBase-Werkzeug, oder legen Sie eine Kopie der Tabelle zur\xFC" "ck, deren Werte passen, und passen Sie "
           "die Tabelle dann mit \x84VelmTables repair " + commandArgument(folder) +
           "\x93 an, wenn kein Programm diesen Ordner benutzt (auch an keinem anderen Arbeitsplatz).";
}

std::string damageAdvice(const dbs::DbServer& server)
{
    const std::filesystem::path& table = server.filePath();
    if (server.isDamaged() || (!server.isOpen() && dbs::isEmptyFile(table)))
        return repairAdvice(table);
    // Comes after the test for a file of no bytes, which gets the repair advice even if its status
    // is Damaged as well.
    if (!server.isOpen() && server.statusKind() == rt::ErrorKind::Damaged)
        return unrepairableTableAdvice(shown(folderOf(table)));
    return {};
}

rt::Status refuseDamagedTable(dbs::DbServer& server)
{
    const std::filesystem::path& table = server.filePath();
    const std::string name = table.filename().string();
    const auto damage = findDamage(server, name);
    // The look itself failed, so nothing is known about damage; the failure keeps its own kind
    // instead of becoming Damaged.
    if (!damage)
        return rt::fail(damage.failure().kind, tableErrorText(name, damage.failure()));
    if (!*damage)
        return {};
    // A table that opens, or an empty file, can be repaired; otherwise the advice is for one that
    // no repair mends.
    const std::string advice = (*damage)->opens || (*damage)->emptyFile
                                   ? repairAdvice(table)
                                   : unrepairableTableAdvice(shown(folderOf(table)));
    return rt::fail(rt::ErrorKind::Damaged, damagedTableText(name, **damage, advice));
}

}  // namespace velm::data::tournament
