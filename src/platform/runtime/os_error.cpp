/*
 * Turns errno values into an ErrorKind and into German or English reasons, and builds errors that
 * carry them. osError sets kind, message and systemError together; the reason functions read
 * systemError first and fall back on the kind or the message when it is 0. Both languages share
 * one table, but kindOfErrno has its own switch, so a new errno may need an entry in each.
 */
#include "platform/runtime/os_error.h"

#include <array>
#include <cerrno>

namespace velm::rt {

namespace {

struct SystemText {
    int error;
    // A hex escape takes in every hex digit after it, so a letter from a to f right behind one
    // needs a split literal.
    std::string_view text;     // Windows-1252
    std::string_view english;  // for the programs whose texts are English
};

// The errors a user meets on a data folder: rights, space, missing and read-only files,
// locks and files in use. Others are named by their number.
constexpr std::array<SystemText, 18> kSystemTexts{{
    {EACCES, "keine Berechtigung (Zugriff verweigert)", "permission denied"},
    {EPERM, "keine Berechtigung (Vorgang nicht erlaubt)", "operation not permitted"},
    {EROFS, "der Datentr\xE4ger ist schreibgesch\xFCtzt", "the disk is write-protected"},
    {ENOSPC, "kein Speicherplatz mehr auf dem Datentr\xE4ger", "no space left on the disk"},
    {EDQUOT, "der zugeteilte Speicherplatz ist ersch\xF6pft", "the disk quota is exhausted"},
    {EFBIG, "die Datei ist zu gro\xDF", "the file is too large"},
    {ENOENT, "Datei oder Ordner nicht vorhanden", "no such file or folder"},
    {ENOTDIR, "ein Teil des Pfades ist kein Ordner", "a part of the path is not a folder"},
    {EISDIR, "der Name bezeichnet einen Ordner", "the name is a folder"},
    {EEXIST, "die Datei ist bereits vorhanden", "the file already exists"},
    {ENOTEMPTY, "der Ordner ist nicht leer", "the folder is not empty"},
    {EAGAIN, "von einem anderen Programm gesperrt", "locked by another program"},
    {EDEADLK, "Sperre nicht m\xF6glich (gegenseitige Blockade)", "the lock would deadlock"},
    {ENOLCK, "keine Sperre mehr verf\xFCgbar", "no lock available"},
    {EBUSY, "in Benutzung", "in use"},
    {ETXTBSY, "in Benutzung", "in use"},
    {EIO, "Ein-/Ausgabefehler des Datentr\xE4gers", "input/output error of the disk"},
    {ENAMETOOLONG, "der Dateiname ist zu lang", "the file name is too long"},
}};

}  // namespace

ErrorKind kindOfErrno(int error)
{
    // Several numbers share a kind, so the kind alone cannot give back the exact reason; that is
    // why errors also carry systemError.
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorKind::ReadOnly;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK: return ErrorKind::Locked;
    case EEXIST:
    case EBUSY:
    case ETXTBSY: return ErrorKind::InUse;
    // A full disk ends here as well, which is why isOutOfSpace looks at the number and not at the
    // kind.
    default: return ErrorKind::IO;
    }
}

std::string systemErrorText(int error)
{
    for (const SystemText& entry : kSystemTexts)
        if (entry.error == error)
            return std::string(entry.text);
    return "Systemfehler " + std::to_string(error);
}

std::string systemErrorText(const std::error_code& error)
{
    if (!error)
        return {};
    // Only these two categories are looked up as errno values; a number from another category
    // could hit an unrelated entry of the table.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return systemErrorText(error.value());
    return "Systemfehler " + std::to_string(error.value());
}

bool isOutOfSpace(const Error& error)
{
    // EDQUOT counts too: the user's quota can be used up while the disk still has room.
    return error.systemError == ENOSPC || error.systemError == EDQUOT;
}

std::string reasonText(const Error& error)
{
    // 0 stands for no system error, as in an error raised by the program itself.
    if (error.systemError != 0)
        return systemErrorText(error.systemError);
    return std::string(kindName(error.kind));
}

std::string reasonOrMessage(const Error& error)
{
    return error.systemError != 0 ? systemErrorText(error.systemError) : error.message;
}

std::string englishReasonText(const Error& error)
{
    if (error.systemError != 0) {
        // Same lookup as the German one, so a number missing from the table is named by its number
        // in both languages.
        for (const SystemText& entry : kSystemTexts)
            if (entry.error == error.systemError)
                return std::string(entry.english);
        return "system error " + std::to_string(error.systemError);
    }
    // Reached only without a system error. There is no default, so a compiler can warn when a new
    // kind has no text here.
    switch (error.kind) {
    case ErrorKind::NotFound: return "it is not there";
    case ErrorKind::InUse: return "it is in use elsewhere";
    case ErrorKind::Locked: return "it is locked by another program";
    case ErrorKind::Damaged: return "it is damaged";
    case ErrorKind::ReadOnly: return "it is read-only";
    case ErrorKind::IO: return "an input/output error";
    case ErrorKind::Invalid: return "it is not valid";
    case ErrorKind::Deleted: return "it has been deleted";
    case ErrorKind::Other: break;
    }
    return "an error";
}

Error osError(const char* action, const std::filesystem::path& path, int error)
{
    // "Schreiben" on /d/a.dbf with ENOSPC gives kind IO and the message: Schreiben von "/d/a.dbf"
    // nicht möglich: kein Speicherplatz mehr auf dem Datenträger.
    Error result = fail(kindOfErrno(error), std::string(action) + " von \"" + path.string() +
                                                "\" nicht m\xF6glich: " + systemErrorText(error));
    // Without the number, isOutOfSpace would answer false and the reason functions would fall back
    // on the kind or the whole message.
    result.systemError = error;
    return result;
}

}  // namespace velm::rt
