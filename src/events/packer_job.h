#pragma once
// One job of the sibling packer VelmZip: the command file in the scratch folder ("zip.out"
// to pack, "lzh.in" to unpack) holds the archive's path; the packer is started from the
// program folder with the command file's path and deletes the command file when its work
// is complete. The wait lets window events run; "Abbruch" in the progress dialog stops
// the packer, and a packer that is missing or ends with a failure ends the wait.

#include "toolkit/info_dialogs.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm::events {

inline constexpr std::string_view kPackerName = "VelmZip";

struct PackerJob {
    enum class End {
        Finished,           // the command file is gone and the packer ended well
        CommandFileFailed,  // the command file could not be written; nothing was started
        Cancelled,          // "Abbruch": the packer was stopped
        Failed,             // the packer is missing, could not start, or failed
    };
    End end = End::Failed;
    std::string reason;  // the system's or the packer's text when it did not finish
};

// Runs one job. `commandName` is "zip.out" or "lzh.in"; `waitText` is shown as the
// progress dialog's first value while the packer works. The command file is gone when
// this returns.
PackerJob runPackerJob(const std::filesystem::path& programFolder, std::string_view commandName,
                       const std::filesystem::path& archive, toolkit::INFODIALOG& progress,
                       std::string_view waitText);

}  // namespace velm::events
