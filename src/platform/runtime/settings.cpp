#include "platform/runtime/settings.h"

#include "platform/runtime/file_system.h"

#include <unistd.h>
#include <cstdlib>
#include <string>
#include <system_error>

namespace velm::rt {
namespace {

// The system's temp folder: TMPDIR when it names an absolute folder (the desktop's
// convention, which Qt's own temporary files follow too), else /tmp. This is the one
// place that reads TMPDIR.
std::filesystem::path systemTempFolder()
{
    return environmentFolder("TMPDIR").value_or("/tmp");
}

// The per-user folder under the system's temp folder: every program of one user started
// with the same environment shares it.
std::filesystem::path defaultScratchFolder()
{
    return systemTempFolder() / ("velm-" + std::to_string(::getuid())) / "Temp";
}

// A new folder "velm-<uid>-XXXXXX" under the system's temp folder that only this user may
// enter, for when the per-user name is held by a folder this user cannot trust (made by
// someone else, or not a folder). Empty when none can be made.
std::filesystem::path freshPrivateFolder()
{
    std::string pattern = (systemTempFolder() / ("velm-" + std::to_string(::getuid()) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return std::filesystem::path(pattern) / "Temp";
}

RuntimeSettings makeDefaults()
{
    RuntimeSettings s;
    s.scratchFolder = defaultScratchFolder();
    return s;
}

}  // namespace

std::optional<std::filesystem::path> environmentFolder(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    std::filesystem::path folder = std::filesystem::path(value).lexically_normal();
    if (!folder.has_filename() && folder != folder.root_path())
        folder = folder.parent_path();
    return folder;
}

std::filesystem::path trustedPrivateFolder(const std::filesystem::path& wanted)
{
    if (ensurePrivateFolder(wanted.parent_path()) && ensurePrivateFolder(wanted))
        return wanted;
    if (auto fresh = freshPrivateFolder(); !fresh.empty() && ensurePrivateFolder(fresh))
        return fresh;
    return wanted;
}

RuntimeSettings& settings()
{
    static RuntimeSettings instance = makeDefaults();
    return instance;
}

std::filesystem::path scratchFolder()
{
    auto& folder = settings().scratchFolder;
    if (folder == defaultScratchFolder()) {
        folder = trustedPrivateFolder(folder);
        return folder;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        // Only folders made here are closed to other users: a parent that already
        // existed (a folder the user chose) keeps the rights its owner gave it.
        const bool parentIsNew = !std::filesystem::exists(folder.parent_path(), ec);
        std::filesystem::create_directories(folder, ec);
        if (parentIsNew) {
            std::filesystem::permissions(folder.parent_path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
        }
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
    return folder;
}

void resetSettings()
{
    settings() = makeDefaults();
}

}  // namespace velm::rt
