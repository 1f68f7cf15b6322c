#pragma once
// Errors of the OS gateway: the action, the file and the German text of errno, with the
// kind that errno stands for. The one table of German texts for the operating system's
// error numbers lives here; every program of the family shows its system errors through it.

#include "platform/runtime/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace velm::rt {

// The kind errno stands for: missing file or folder -> NotFound, refused permission or
// a read-only file system -> ReadOnly, a lock held elsewhere -> Locked, else IO.
ErrorKind kindOfErrno(int error);

// The German text of an operating-system error number ("keine Berechtigung", "kein
// Speicherplatz mehr auf dem Datentr\xE4ger"); an unknown number gives "Systemfehler <n>".
std::string systemErrorText(int error);
// The same for an error code of the standard library (its system or generic category);
// an empty text for success.
std::string systemErrorText(const std::error_code& error);

// Whether the operating system refused a write because the disk (or the user's share of it)
// is full: the way on is to make room or to write elsewhere, not to ask for rights.
bool isOutOfSpace(const Error& error);

// The German reason of an error for a message box: the system error's text when the
// operating system gave one, otherwise the short name of its kind.
std::string reasonText(const Error& error);

// The reason of a failed step whose own sentence says more than its kind (a copy that does
// not read back as written): the system error's text when the operating system gave one,
// otherwise the error's message.
std::string reasonOrMessage(const Error& error);

// The same reason in English, for the programs whose texts are English (the table-to-XML
// converter), so that none of their messages mixes two languages: "permission denied",
// "no such file or folder"; without a system error what the kind says ("it is damaged").
std::string englishReasonText(const Error& error);

// "<action> von "<path>" nicht m\xF6glich: <German text of errno>", of the kind errno
// stands for and carrying errno. `action` is a German noun ("Anlegen", "Schreiben").
Error osError(const char* action, const std::filesystem::path& path, int error);

}  // namespace velm::rt
