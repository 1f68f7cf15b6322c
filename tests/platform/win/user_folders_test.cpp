// The user's folders follow the desktop's conventions: HOME, XDG_CONFIG_HOME and the
// desktop's user folders, the user database only where HOME names no absolute folder; a
// folder set for a test wins.

#include "platform/win/user_folders.h"

#include "support/scoped_environment.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <fstream>
#include <optional>

namespace velm::win {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnvironment;

fs::path homeInUserDatabase()
{
    // getpwuid may return static storage that a later call overwrites, so the folder is copied
    // into a path at once.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_dir != nullptr ? fs::path(entry->pw_dir) : fs::path();
}

TEST(UserFoldersTest, FollowHomeAndTheConfigurationFolderOfTheEnvironment)
{
    // The overrides are shared by the tests in this process and win over the environment, so they
    // are cleared before the variables are tried.
    userFolders() = {};
    test::TempDir root;
    const fs::path home = root / "home";
    const fs::path config = root / "config";
    const fs::path database = homeInUserDatabase();
    ASSERT_FALSE(database.empty()) << "the user running the tests has a home folder";
    const struct {
        const char* what;
        // Nothing means the variable is unset, while an empty string means it is set but empty;
        // the table has rows for both.
        std::optional<std::string> home;
        std::optional<std::string> configuration;
        fs::path homeFolder;
        fs::path applicationData;
    } cases[] = {
        {"HOME alone", home.string(), std::nullopt, home, home / ".config" / "velm"},
        {"HOME with a trailing slash", home.string() + "/", std::nullopt, home, home / ".config" / "velm"},
        {"XDG_CONFIG_HOME", home.string(), config.string(), home, config / "velm"},
        {"XDG_CONFIG_HOME empty", home.string(), "", home, home / ".config" / "velm"},
        {"XDG_CONFIG_HOME relative", home.string(), "config", home, home / ".config" / "velm"},
        {"HOME unset", std::nullopt, std::nullopt, database, database / ".config" / "velm"},
        {"HOME relative", "home", std::nullopt, database, database / ".config" / "velm"},
        {"HOME unset, XDG_CONFIG_HOME", std::nullopt, config.string(), database, config / "velm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row and undone at the end of the loop body, so no row sees the
        // variables of the one before.
        const ScopedEnvironment homeVariable("HOME", c.home);
        const ScopedEnvironment configurationVariable("XDG_CONFIG_HOME", c.configuration);
        // Path equality compares element by element, so "/x/home/" would differ from "/x/home":
        // the trailing slash row passes only if the slash is dropped.
        EXPECT_EQ(homeFolder(), c.homeFolder);
        EXPECT_EQ(applicationDataFolder(), c.applicationData);
    }
}

// The documents folder is the one the desktop's user folders name, "$HOME" standing for the
// home folder, else "<home>/Documents"; a folder that is not there gives the home folder.
TEST(UserFoldersTest, DocumentsAreTheDesktopsDocumentsFolder)
{
    userFolders() = {};
    test::TempDir root;
    const fs::path home = root / "home";
    const fs::path config = root / "config";
    // The home folder gets "Dokumente" but no "Documents" yet, so rows that fall back expect the
    // home folder itself.
    fs::create_directories(home / "Dokumente");
    fs::create_directories(root / "elsewhere" / "Docs");
    fs::create_directories(config);
    const ScopedEnvironment homeVariable("HOME", home.string());
    const ScopedEnvironment configurationVariable("XDG_CONFIG_HOME", config.string());
    const struct {
        const char* what;
        std::optional<std::string> userDirs;  // the file "user-dirs.dirs"; nothing: none
        fs::path documents;
    } cases[] = {
        {"no user folders, no Documents", std::nullopt, home},
        {"German desktop",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         home / "Dokumente"},
        {"absolute, unquoted, trailing slash, CR LF",
         "XDG_DOCUMENTS_DIR=" + (root / "elsewhere" / "Docs").string() + "/\r\n",
         root / "elsewhere" / "Docs"},
        {"the last line counts", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         home / "Dokumente"},
        {"a folder that is not there", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", home},
        {"a relative path means nothing", "XDG_DOCUMENTS_DIR=\"Dokumente\"\n", home},
        {"no documents line", "XDG_DESKTOP_DIR=\"$HOME/Dokumente\"\n", home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts without the file, so a row that gives no text really runs without one.
        fs::remove(config / "user-dirs.dirs");
        if (c.userDirs)
            std::ofstream(config / "user-dirs.dirs", std::ios::binary) << *c.userDirs;
        // For the row with two lines, "$HOME/Gone" is replaced by "$HOME/Dokumente", which exists
        // and is returned; with "$HOME/Gone" alone the folder is missing and the result is the
        // home folder.
        EXPECT_EQ(documentsFolder(), c.documents);
    }
    fs::remove(config / "user-dirs.dirs");
    // Made only after the loop: had it been there earlier, the rows without a documents line would
    // have found it instead of the home folder.
    fs::create_directories(home / "Documents");
    EXPECT_EQ(documentsFolder(), home / "Documents");
}

TEST(UserFoldersTest, AFolderSetForATestWins)
{
    test::TempDir dir;
    userFolders() = {dir / "AppData", dir / "Documents"};
    EXPECT_EQ(applicationDataFolder(), dir / "AppData");
    EXPECT_EQ(documentsFolder(), dir / "Documents");
    // Cleared again so that the temporary folders, gone when this test ends, are not handed to
    // later code in the process.
    userFolders() = {};
}

}  // namespace
}  // namespace velm::win
