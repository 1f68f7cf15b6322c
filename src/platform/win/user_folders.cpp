/*
 * Finds the user's folders, each from the first source that names one. The home folder leads to
 * the configuration folder, and that one to both the application data and the desktop's entry for
 * the documents. Paths set in userFolders() come before all of this and are looked at on each
 * call, so they must be set before the first path is asked for. Only makeUserFolder creates
 * anything.
 */
#include "platform/win/user_folders.h"

#include "platform/runtime/file_system.h"
#include "platform/runtime/settings.h"

#include <pwd.h>
#include <unistd.h>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace velm::win {

namespace {

namespace fs = std::filesystem;

fs::path homeFromUserDatabase()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes serve then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // The call returns 0 for a user without an entry too, so found is tested as well. pw_dir
    // points into buffer, and the returned path copies it before the buffer goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

// The documents folder the desktop's user folders name: the last line
// XDG_DOCUMENTS_DIR="…" of "user-dirs.dirs", "$HOME" at its start standing for the home
// folder. Nothing when the file or the line is missing or the path is not absolute.
std::optional<fs::path> desktopDocumentsFolder(const fs::path& configuration, const fs::path& home)
{
    std::ifstream in(configuration / "user-dirs.dirs", std::ios::binary);
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
    std::optional<std::string> value;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with(key))
            value = line.substr(key.size());
    }
    if (!value)
        return std::nullopt;
    std::string text = *value;
    // With home /home/u, "$HOME/Dokumente/" loses its quotes here, becomes /home/u/Dokumente/ and
    // ends as /home/u/Dokumente. A bare pair of quotes is left as it is and fails the test for a
    // leading slash.
    if (text.size() > 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    constexpr std::string_view homeMark = "$HOME";
    if (text.starts_with(homeMark))
        text = home.string() + text.substr(homeMark.size());
    if (text.empty() || text.front() != '/')
        return std::nullopt;
    // The size test keeps the root folder "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text);
}

}  // namespace

UserFolders& userFolders()
{
    static UserFolders folders;
    return folders;
}

fs::path homeFolder()
{
    if (auto home = rt::environmentFolder("HOME"))
        return *home;
    return homeFromUserDatabase();
}

fs::path configurationFolder()
{
    if (auto configuration = rt::environmentFolder("XDG_CONFIG_HOME"))
        return *configuration;
    const fs::path home = homeFolder();
    return home.empty() ? fs::path() : home / ".config";
}

fs::path applicationDataFolder()
{
    if (!userFolders().applicationData.empty())
        return userFolders().applicationData;
    const fs::path configuration = configurationFolder();
    if (configuration.empty())
        return fs::path("/tmp") / ("velm-" + std::to_string(::geteuid())) / "config";
    return configuration / "velm";
}

rt::Status makeUserFolder(const fs::path& folder)
{
    return rt::makeFolders(folder, 0700);
}

fs::path documentsFolder()
{
    if (!userFolders().documents.empty())
        return userFolders().documents;
    const fs::path home = homeFolder();
    if (home.empty())
        return fs::path("/tmp");
    const fs::path documents =
        desktopDocumentsFolder(configurationFolder(), home).value_or(home / "Documents");
    std::error_code ec;
    // With ec given, a folder that cannot be examined counts as missing instead of throwing.
    return fs::is_directory(documents, ec) ? documents : home;
}

std::string computerName()
{
    // gethostname may leave a cut name without its NUL; the zeroed last byte, which it is never
    // offered, ends the string.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return std::string(name).substr(0, 31);
}

}  // namespace velm::win
