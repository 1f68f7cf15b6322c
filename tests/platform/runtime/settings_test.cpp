// The default scratch folder lies in the system's temp folder, TMPDIR where it names an
// absolute folder, and is used only while it is a private folder of this user.

#include "platform/runtime/settings.h"

#include "platform/runtime/file_system.h"

#include "support/scoped_environment.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>

namespace velm::rt {
namespace {

TEST(SettingsTest, DefaultScratchFolderLiesInTheSystemsTempFolder)
{
    test::TempDir elsewhere;
    const std::string perUser = "velm-" + std::to_string(::getuid());
    const struct {
        std::optional<std::string> tmpdir;
        std::filesystem::path folder;
    } cases[] = {
        {elsewhere.path().string(), elsewhere.path() / perUser / "Temp"},
        {elsewhere.path().string() + "/", elsewhere.path() / perUser / "Temp"},
        {std::nullopt, std::filesystem::path("/tmp") / perUser / "Temp"},
        {"", std::filesystem::path("/tmp") / perUser / "Temp"},
        {"relative", std::filesystem::path("/tmp") / perUser / "Temp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpdir.value_or("(unset)"));
        const test::ScopedEnvironment tmpdir("TMPDIR", c.tmpdir);
        resetSettings();
        EXPECT_EQ(settings().scratchFolder, c.folder);
    }
    {
        const test::ScopedEnvironment tmpdir("TMPDIR", elsewhere.path().string());
        resetSettings();
        EXPECT_EQ(scratchFolder(), elsewhere.path() / perUser / "Temp");
        EXPECT_TRUE(std::filesystem::is_directory(elsewhere.path() / perUser / "Temp"));
    }
    resetSettings();
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// A private folder is made closed to others, an open one of this user is closed, and a
// name that is not this user's real folder is refused.
TEST(SettingsTest, PrivateFolderIsThisUsersOwnAndClosed)
{
    test::TempDir root;
    const auto made = root.path() / "made";
    ASSERT_TRUE(ensurePrivateFolder(made));
    EXPECT_EQ(modeOf(made) & 0777, 0700u);

    const auto open = root.path() / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_TRUE(ensurePrivateFolder(open));
    EXPECT_EQ(modeOf(open) & 0777, 0700u);

    const auto link = root.path() / "link";
    std::filesystem::create_directory_symlink(made, link);
    EXPECT_TRUE(ensurePrivateFolder(link).is(ErrorKind::Invalid));

    const auto file = root.path() / "file";
    {
        std::ofstream(file) << "x";
    }
    EXPECT_FALSE(ensurePrivateFolder(file));

    if (::geteuid() == 0) {  // only root can give a folder to another user
        const auto foreign = root.path() / "foreign";
        ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_TRUE(ensurePrivateFolder(foreign).is(ErrorKind::Invalid));
    }
}

// A folder path is made down to its last folder, the new ones with the bits asked for;
// folders already there keep theirs, and a file in the way stops it with the German reason.
TEST(SettingsTest, FolderPathIsMadeWithTheBitsOnlyForNewFolders)
{
    test::TempDir root;
    const auto existing = root.path() / "da";
    ASSERT_EQ(::mkdir(existing.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(existing.c_str(), 0755), 0);
    const auto deepest = existing / "a" / "b";
    ASSERT_TRUE(makeFolders(existing / "a" / "b" / "", 0700));
    EXPECT_EQ(modeOf(existing) & 0777, 0755u);
    EXPECT_EQ(modeOf(existing / "a") & 0777, 0700u);
    EXPECT_EQ(modeOf(deepest) & 0777, 0700u);
    EXPECT_TRUE(makeFolders(deepest, 0700));  // all there already

    const auto file = existing / "datei";
    {
        std::ofstream(file) << "x";
    }
    const Status blocked = makeFolders(file / "unter", 0700);
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.error().find("Anlegen des Ordners von \"" + file.string() + "\" nicht m\xF6glich"),
              std::string::npos)
        << blocked.error();
    EXPECT_FALSE(std::filesystem::exists(file / "unter"));
}

// The scratch folder is not taken over when its name under the shared parent is held by
// something this user cannot trust: a fresh private folder serves instead.
TEST(SettingsTest, ScratchFolderHeldBySomethingElseIsReplacedByAFreshPrivateOne)
{
    test::TempDir root;
    test::TempDir target;
    const auto parent = root.path() / "velm";
    ASSERT_TRUE(ensurePrivateFolder(parent));
    const auto wanted = parent / "Temp";
    EXPECT_EQ(trustedPrivateFolder(wanted), wanted);

    std::filesystem::remove(wanted);
    std::filesystem::create_directory_symlink(target.path(), wanted);
    const auto chosen = trustedPrivateFolder(wanted);
    EXPECT_NE(chosen, wanted);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    EXPECT_EQ(modeOf(chosen) & 0777, 0700u);
    EXPECT_EQ(modeOf(chosen.parent_path()) & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
    std::filesystem::remove_all(chosen.parent_path());
}

}  // namespace
}  // namespace velm::rt
