/*
 * Turns an error into the German sentence or list line a user reads, and builds the refusals whose
 * messages carry their own reason. The texts for an error try the special refusals first, then the
 * damage the table layer described, then the words for the kind, and the system's text when there
 * is a system error. Refusals are recognised again by kind, system error and message, so the
 * constants they are built from serve as text and as mark at once. damageReason cuts table names
 * out of damage messages for both uses.
 */
#include "data/table_messages.h"

#include "data/event_presence.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/file_naming.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/strings.h"

#include <array>

namespace velm::data {

namespace {

struct KindTexts {
    rt::ErrorKind kind;
    std::string_view sentence;  // follows "Die Tabelle <name> "
    std::string_view phrase;    // follows "<name>: " in a list
};

// Other has to stay the last entry, as textsOf falls back to it. The size is written out, so a new
// kind needs the 8 raised as well.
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
    // A kind without an entry of its own gets the general words of Other.
    return kKindTexts.back();
}

// What the table layer said of a damaged table, when it said anything.
std::string damageOf(std::string_view table, const rt::Error& error)
{
    // An empty result means there is no description to show; with a system error the callers go on
    // to the system's text instead.
    if (error.kind != rt::ErrorKind::Damaged || error.systemError != 0)
        return {};
    return damageReason(table, error.message);
}

// `line` without `before` + the table's name + `after` in front; as it is when it does not
// begin so.
std::string_view withoutName(std::string_view line, std::string_view name, std::string_view before,
                             std::string_view after)
{
    const std::size_t length = before.size() + name.size() + after.size();
    // The size test comes first so that the substr calls below stay within the line, and a line
    // that is nothing but the prefix is kept whole. Only the line's part is upper-cased, so `name`
    // must come in upper case.
    if (line.size() <= length || !line.starts_with(before) ||
        rt::Upper(line.substr(before.size(), name.size())) != name ||
        line.substr(before.size() + name.size(), after.size()) != after)
        return line;
    return line.substr(length);
}

}  // namespace

// Works line by line on a view of the message. For the table "d/x.dbf", the lines "X.DBF: a" and
// "Tabelle "X.DBF": b" become "a; b". Text without these prefixes keeps its words, so a reason
// that was already shortened can be passed in again.
std::string damageReason(std::string_view table, std::string_view damage)
{
    const std::size_t slash = table.find_last_of("/\\");
    const std::string name = rt::Upper(slash == std::string_view::npos ? table : table.substr(slash + 1));
    std::string reason;
    while (!damage.empty()) {
        const std::size_t end = damage.find('\n');
        std::string_view line = damage.substr(0, end);
        // Without a further line break the whole rest is taken, which ends the loop.
        damage.remove_prefix(end == std::string_view::npos ? damage.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Both forms are tried in this order, so a line with the plain name in front of the quoted
        // one loses both.
        line = withoutName(line, name, "", ": ");
        line = withoutName(line, name, "Tabelle \"", "\": ");
        if (!line.empty())
            reason += (reason.empty() ? "" : "; ") + std::string(line);
    }
    return reason;
}

bool isOlderLayoutRefusal(const rt::Error& error)
{
    // The plain reason has to match whole, while the damaged one is matched at its end because the
    // damage of the particular table stands before it. Text added after either message would stop
    // it from being recognised.
    return error.kind == rt::ErrorKind::ReadOnly && error.systemError == 0 &&
           (error.message == kOlderLayoutReason || error.message.ends_with(kOlderLayoutDamagedReason));
}

rt::Error olderLayoutRefusal()
{
    return rt::fail(rt::ErrorKind::ReadOnly, std::string(kOlderLayoutReason));
}

rt::Error olderLayoutDamagedRefusal(std::string_view table, std::string_view damage)
{
    return rt::fail(rt::ErrorKind::ReadOnly, "besch\xE4"
                                             "digt (" +
                                                 damageReason(table, damage) + "); " +
                                                 std::string(kOlderLayoutDamagedReason));
}

rt::Error uncheckedRefusal()
{
    return rt::fail(rt::ErrorKind::ReadOnly, std::string(kUncheckedReason));
}

rt::Error notLookedAtRefusal()
{
    return rt::fail(rt::ErrorKind::ReadOnly, std::string(kNotLookedAtReason));
}

rt::Error notLookedAtOlderRefusal()
{
    return rt::fail(rt::ErrorKind::ReadOnly, std::string(kOlderNotLookedAtReason));
}

bool isHoldRefusal(const rt::Error& error)
{
    const auto saysItself = [&error](std::string_view reason) { return error.message == reason; };
    // The tournament reason is compared by its start only, as the constant ends in the middle of
    // the sentence.
    return isOlderLayoutRefusal(error) ||
           (error.kind == rt::ErrorKind::ReadOnly && error.systemError == 0 &&
            (saysItself(kUncheckedReason) || saysItself(kNotLookedAtReason) || saysItself(kOlderNotLookedAtReason) ||
             error.message.starts_with(kOlderTournamentLayoutReasonStart)));
}

bool isRightsRefusal(const rt::Error& error)
{
    // The system error is what tells this from a hold, which is ReadOnly too but has none; no
    // error counts as both.
    return error.kind == rt::ErrorKind::ReadOnly && error.systemError != 0;
}

std::string unrepairableTableAdvice(std::string_view folder)
{
    return "Ersetzen Sie eine Tabelle, die nicht repariert werden kann, im Ordner " + std::string(folder) +
           " durch eine unbesch\xE4"
           "digte Kopie (etwa aus einer Sicherung des Ordners), samt ihren Index- und Memodateien, wenn kein "
           "Programm den Ordner benutzt (auch an keinem anderen Arbeitsplatz).";
}

std::string tableErrorText(std::string_view table, rt::ErrorKind kind)
{
    return "Die Tabelle " + std::string(table) + " " + std::string(textsOf(kind).sentence);
}

std::string tableErrorText(std::string_view table, const rt::Error& error)
{
    // Holds have to be caught before the kind is used: they are ReadOnly without a system error,
    // and would otherwise read as plain write protection, without their reason.
    if (isHoldRefusal(error))
        return "Die Tabelle " + std::string(table) + " kann nur gelesen werden: " + error.message + ".";
    if (isEventGoneRefusal(error))
        return error.message;
    if (auto refusal = rt::missingCharacterRefusalText(error))
        return *refusal;
    // A damaged table with an empty message falls through to the kind's sentence, which says only
    // that it is damaged.
    if (const std::string damage = damageOf(table, error); !damage.empty())
        return "Die Tabelle " + std::string(table) + " ist besch\xE4" "digt: " + damage + ".";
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
    // These refusals keep their own message here too, with the table named by namingFile instead
    // of the sentence around it.
    if (isHoldRefusal(error) || isEventGoneRefusal(error))
        return rt::namingFile(table, error).message;
    // The kind's phrase comes first and the details follow in brackets, so damage "a; b" ends the
    // line as "(a; b)".
    if (const std::string damage = damageOf(table, error); !damage.empty())
        return tableErrorLine(table, error.kind) + " (" + damage + ")";
    if (error.systemError == 0)
        return tableErrorLine(table, error.kind);
    return std::string(table) + ": " + rt::systemErrorText(error.systemError);
}

}  // namespace velm::data
