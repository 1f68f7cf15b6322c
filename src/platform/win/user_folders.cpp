#include "platform/win/user_folders.h"

#include "platform/runtime/file_system.h"

#include <pwd.h>
#include <unistd.h>
#include <system_error>
#include <vector>

namespace velm::win {

UserFolders& userFolders()
{
    static UserFolders folders;
    return folders;
}

std::filesystem::path homeFolder()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

std::filesystem::path applicationDataFolder()
{
    if (!userFolders().applicationData.empty())
        return userFolders().applicationData;
    const std::filesystem::path home = homeFolder();
    if (home.empty())
        return std::filesystem::path("/tmp") / ("velm-" + std::to_string(::geteuid())) / "config";
    return home / ".config" / "velm";
}

rt::Status makeUserFolder(const std::filesystem::path& folder)
{
    return rt::makeFolders(folder, 0700);
}

std::filesystem::path documentsFolder()
{
    if (!userFolders().documents.empty())
        return userFolders().documents;
    const std::filesystem::path home = homeFolder();
    std::error_code ec;
    if (!home.empty() && std::filesystem::is_directory(home / "Documents", ec))
        return home / "Documents";
    return home.empty() ? std::filesystem::path("/tmp") : home;
}

std::string computerName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return std::string(name).substr(0, 31);
}

}  // namespace velm::win
