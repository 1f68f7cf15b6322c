#pragma once
// INI files with the semantics of the Windows private-profile functions
// (GetPrivateProfileString, GetPrivateProfileInt, WritePrivateProfileString):
// - sections and keys are found without regard to case (Windows-1252 letters included);
//   the first section and the first key of a name win;
// - blanks around names and values are dropped on reading, and a value enclosed in a pair of
//   quotes loses them;
// - lines starting with ";" are comments; lines before the first section belong to none;
// - a missing file, section or key gives the default, whose trailing blanks are dropped;
// - a read returns at most bufferSize - 1 characters, as Windows does with its buffer;
// - a write creates the file, the section and the key when missing and keeps every other
//   line and comment in place and in order;
// - a file that begins with the UTF-8 byte-order mark holds UTF-8: its names and values are
//   read as Windows-1252 and written as UTF-8 (a value that is no UTF-8 is read as it is),
//   and the mark stays;
// - other text is stored as it is given (Windows-1252 bytes); CR LF, LF and CR alone each end
//   a line when read, and a write keeps every line's end as the file has it (a line added
//   ends as the file's first line does, with CR LF in a new file);
// - a write changes only the line of the value it changes: a line whose value stays keeps its
//   spelling, blanks and quotes.
//
// A write never changes the file in place: it writes a temporary file in the same folder and
// renames it over the old one, so a reader sees either the old or the new file. Writers of one
// folder are serialised by a lock on the folder, so two processes that change different keys
// of one file keep both changes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::win {

// Buffer size of the program's profile reads: at most 2047 characters come back.
inline constexpr std::size_t kProfileBufferSize = 2048;

// GetPrivateProfileString with a section and a key.
std::string getPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::filesystem::path& file,
                                    std::size_t bufferSize = kProfileBufferSize);

// The stored value in full (blanks around it and enclosing quotes dropped), or nothing when
// the file, section or key is missing. For callers that must tell "missing" from "empty" or
// must not shorten a long value.
std::optional<std::string> readProfileValue(std::string_view section, std::string_view key,
                                            const std::filesystem::path& file);

// GetPrivateProfileInt: the integer that the value begins with (an optional sign, then
// digits; none gives 0), the default when the key is missing. Out-of-range numbers are
// clamped to the 64-bit range.
std::int64_t getPrivateProfileInt(std::string_view section, std::string_view key, std::int64_t defaultValue,
                                  const std::filesystem::path& file);

// GetPrivateProfileString without a key, and without a section: the key names of a section,
// and the section names, in file order. Only names that fit completely into a list of
// NUL-terminated names plus a final NUL within bufferSize bytes are returned.
std::vector<std::string> getPrivateProfileKeys(std::string_view section, const std::filesystem::path& file,
                                               std::size_t bufferSize = kProfileBufferSize);
std::vector<std::string> getPrivateProfileSections(const std::filesystem::path& file,
                                                   std::size_t bufferSize = kProfileBufferSize);

// WritePrivateProfileString: no key removes the section with all its lines, no value
// removes the key's line; otherwise the key is set to the value. Returns false when the file
// cannot be written (read-only folder or file, missing folder) and when a name or the value
// cannot be stored in an INI line (a line break in any of them, "]" in a section name, "="
// in a key name, an empty key name): the file then stays as it was. A value that the reading
// would not give back whole (blanks at its ends, or enclosed in a pair of quotes itself) is
// written enclosed in double quotes. A write that would not change the file's content
// succeeds without touching it.
bool writePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::filesystem::path& file);

// Why the profile file `file` cannot be read as text, or nothing when it can (a missing
// file reads as an empty one): it cannot be opened or read (the reason the system gives, in
// German), or it holds bytes no text file
// holds (NUL and the control characters other than tab, the line breaks, form feed and the
// end-of-file mark Ctrl-Z), as random bytes or a binary file copied over it hold them, and as
// a file saved as UTF-16 ("Unicode") holds them, which the reason then names. The
// reads above take such a file for one without its keys and give their defaults; a caller
// that must not work on with them asks this first.
struct ProfileRefusal {
    std::string reason;
    bool unicode = false;  // saved as UTF-16: the same text saved as ANSI reads
    bool denied = false;   // the system refuses the read: the right to read it is the way on
};
std::optional<ProfileRefusal> unreadableProfileReason(const std::filesystem::path& file);

// The file that a profile call on `file` uses: the existing file whose name matches without
// regard to case when there is no exact match (INI files copied from Windows), else `file`.
std::filesystem::path resolveProfileFile(const std::filesystem::path& file);

}  // namespace velm::win
