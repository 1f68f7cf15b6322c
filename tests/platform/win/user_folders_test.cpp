// The user's folders come from the user database, never from the environment a program
// was started with, and a folder set for a test wins.

#include "platform/win/user_folders.h"

#include "support/scoped_environment.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

namespace velm::win {
namespace {

using test::ScopedEnvironment;

TEST(UserFoldersTest, FollowTheUserDatabaseNotTheEnvironment)
{
    userFolders() = {};
    const std::filesystem::path home = homeFolder();
    ASSERT_FALSE(home.empty()) << "the user running the tests has a home folder";
    const auto applicationData = applicationDataFolder();
    const auto documents = documentsFolder();
    EXPECT_EQ(applicationData, home / ".config" / "velm");

    test::TempDir elsewhere;
    const ScopedEnvironment fakeHome("HOME", (elsewhere / "home").string());
    const ScopedEnvironment fakeConfig("XDG_CONFIG_HOME", (elsewhere / "config").string());
    const ScopedEnvironment fakeData("XDG_DATA_HOME", (elsewhere / "data").string());
    EXPECT_EQ(homeFolder(), home);
    EXPECT_EQ(applicationDataFolder(), applicationData);
    EXPECT_EQ(documentsFolder(), documents);
}

TEST(UserFoldersTest, AFolderSetForATestWins)
{
    test::TempDir dir;
    userFolders() = {dir / "AppData", dir / "Documents"};
    EXPECT_EQ(applicationDataFolder(), dir / "AppData");
    EXPECT_EQ(documentsFolder(), dir / "Documents");
    userFolders() = {};
}

}  // namespace
}  // namespace velm::win
