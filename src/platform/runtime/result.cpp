/*
 * Gives each error kind its fixed German name, as Windows-1252 bytes.
 */
#include "platform/runtime/result.h"

namespace velm::rt {

std::string_view kindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Other: return "Fehler";
    case ErrorKind::NotFound: return "nicht gefunden";
    case ErrorKind::InUse: return "in Benutzung";
    case ErrorKind::Locked: return "gesperrt";
    case ErrorKind::Damaged:
        // The literal is split because "d" is a hex digit and would otherwise be read as part of
        // the escape \xE4.
        return "besch\xE4"
               "digt";
    case ErrorKind::ReadOnly: return "schreibgesch\xFCtzt";
    case ErrorKind::IO: return "Ein-/Ausgabefehler";
    case ErrorKind::Invalid: return "ung\xFCltig";
    case ErrorKind::Deleted: return "gel\xF6scht";
    }
    return "Fehler";
}

}  // namespace velm::rt
