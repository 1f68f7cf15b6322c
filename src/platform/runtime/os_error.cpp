#include "platform/runtime/os_error.h"

#include <array>
#include <cerrno>

namespace velm::rt {

namespace {

struct SystemText {
    int error;
    std::string_view text;  // Windows-1252
};

// The errors a user meets on a data folder: rights, space, missing and read-only files,
// locks and files in use. Others are named by their number.
constexpr std::array<SystemText, 18> kSystemTexts{{
    {EACCES, "keine Berechtigung (Zugriff verweigert)"},
    {EPERM, "keine Berechtigung (Vorgang nicht erlaubt)"},
    {EROFS, "der Datentr\xE4ger ist schreibgesch\xFCtzt"},
    {ENOSPC, "kein Speicherplatz mehr auf dem Datentr\xE4ger"},
    {EDQUOT, "der zugeteilte Speicherplatz ist ersch\xF6pft"},
    {EFBIG, "die Datei ist zu gro\xDF"},
    {ENOENT, "Datei oder Ordner nicht vorhanden"},
    {ENOTDIR, "ein Teil des Pfades ist kein Ordner"},
    {EISDIR, "der Name bezeichnet einen Ordner"},
    {EEXIST, "die Datei ist bereits vorhanden"},
    {ENOTEMPTY, "der Ordner ist nicht leer"},
    {EAGAIN, "von einem anderen Programm gesperrt"},
    {EDEADLK, "Sperre nicht m\xF6glich (gegenseitige Blockade)"},
    {ENOLCK, "keine Sperre mehr verf\xFCgbar"},
    {EBUSY, "in Benutzung"},
    {ETXTBSY, "in Benutzung"},
    {EIO, "Ein-/Ausgabefehler des Datentr\xE4gers"},
    {ENAMETOOLONG, "der Dateiname ist zu lang"},
}};

}  // namespace

ErrorKind kindOfErrno(int error)
{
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
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return systemErrorText(error.value());
    return "Systemfehler " + std::to_string(error.value());
}

std::string reasonText(const Error& error)
{
    if (error.systemError != 0)
        return systemErrorText(error.systemError);
    return std::string(kindName(error.kind));
}

Error osError(const char* action, const std::filesystem::path& path, int error)
{
    Error result = fail(kindOfErrno(error), std::string(action) + " von \"" + path.string() +
                                                "\" nicht m\xF6glich: " + systemErrorText(error));
    result.systemError = error;
    return result;
}

}  // namespace velm::rt
