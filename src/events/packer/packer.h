#pragma once
// The event packer. Its work comes as a command file of one line, the archive's absolute
// path taken whole (whatever characters it holds) and ended by CR LF: "zip.out" asks to
// pack the backup set of the backup folder into that archive, "lzh.in" to unpack that
// archive into the backup folder. The command file is deleted when the work is complete,
// and only then; one that holds more than that line is refused.
//
// An archive is written under a temporary name and renamed when complete. Unpacking takes
// only plain file entries named "QMSTAMM.DBF", "APRSTAMM.DBF" or an event's results table
// (ten letters or digits followed by "APR.DBF"), in any case, each under a size cap; an
// entry with any other name (a folder, a separator, "..", a drive, an absolute path) or a
// link refuses the whole archive, and nothing is written then.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velm::packer {

inline constexpr std::string_view kPackCommandFile = "zip.out";
inline constexpr std::string_view kUnpackCommandFile = "lzh.in";
inline constexpr std::uint64_t kEntrySizeCap = 1ull << 30;

// Empty when the work succeeded; the reason otherwise.
using Failure = std::string;

// Whether an archive may carry an entry of this name.
bool isAllowedEntryName(std::string_view name);

Failure packBackupSet(const std::filesystem::path& backupFolder, const std::filesystem::path& archive);
Failure unpackArchive(const std::filesystem::path& archive, const std::filesystem::path& backupFolder,
                      std::uint64_t sizeCap = kEntrySizeCap);

// Whether the archive holds exactly the backup set that lies in `setFolder` (the files
// packBackupSet takes): the same names, each entry as long as its file, read through with
// its checksum and equal to the file byte for byte. Empty when it does; the reason when not
// (an empty file and one cut short are named as such).
Failure verifyArchive(const std::filesystem::path& archive, const std::filesystem::path& setFolder);

// Does what the command file asks and deletes it when done.
Failure runCommandFile(const std::filesystem::path& commandFile, const std::filesystem::path& backupFolder);

}  // namespace velm::packer
