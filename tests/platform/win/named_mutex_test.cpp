/*
 * Checks that a named guard has one owner at a time, within a process and across processes, and
 * where its folder lies. Cases inside one process compare NamedMutex objects; the others start
 * velm_guard_holder, whose printed line tells that it has tried for the guard and with what
 * result. Guards are created in the fixture's TempDir rather than in the default folder. The
 * folder tests cover the rights that mutexFolder sets and the folders it refuses.
 */
#include "platform/win/named_mutex.h"

#include "platform/win/child_process.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace velm::win {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for a scope and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // An empty old_ means the variable was not set at all, which differs from being set to an
        // empty text; the destructor then removes it.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

class NamedMutexTest : public ::testing::Test {
protected:
    test::TempDir dir;

    std::unique_ptr<test::ChildProcess> startHolder(std::string_view name = kVelmMutexName)
    {
        // The holder takes the folder first and the name second, the reverse of
        // NamedMutex::createOwned. A started holder need not have the guard yet: the tests read
        // its line before they rely on it.
        auto child = std::make_unique<test::ChildProcess>(
            test::testProgramFolder() / "velm_guard_holder",
            std::vector<std::string>{dir.path().string(), std::string(name)});
        EXPECT_TRUE(child->started());
        return child;
    }

    bool createOwned(std::string_view name = kVelmMutexName)
    {
        // The guard is a local, so it is released on return and a true result leaves the name free
        // again.
        auto guard = NamedMutex::createOwned(name, dir.path());
        EXPECT_TRUE(guard.ok()) << (guard.ok() ? "" : guard.error());
        return guard.ok() && guard->owned();
    }
};

TEST_F(NamedMutexTest, SecondCreateReportsAlreadyExistsUntilTheFirstIsReleased)
{
    auto first = NamedMutex::createOwned(kVelmMutexName, dir.path());
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first->owned());
    EXPECT_FALSE(first->alreadyExists());

    auto second = NamedMutex::createOwned(kVelmMutexName, dir.path());
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(second->alreadyExists());
    EXPECT_TRUE(createOwned("OTHER"));  // another name is another guard

    NamedMutex moved = std::move(*first);  // moving keeps the ownership
    EXPECT_FALSE(createOwned());
    {
        NamedMutex released = std::move(moved);
    }
    // The object second is still alive here, so this also shows that one which merely found the
    // guard taken does not hold it.
    EXPECT_TRUE(createOwned());
}

TEST_F(NamedMutexTest, GuardsAcrossProcesses)
{
    auto holder = startHolder();
    ASSERT_EQ(holder->readLine(), "owned");
    EXPECT_FALSE(createOwned());
    auto second = startHolder();
    EXPECT_EQ(second->readLine(), "exists");

    holder->closeInput();  // the holder ends normally
    // Waiting until the holder is reaped makes sure that its process has ended before the next
    // attempt.
    ASSERT_EQ(holder->wait(), 0);
    EXPECT_TRUE(createOwned());
}

TEST_F(NamedMutexTest, KilledOwnerNeverBlocksTheNextStart)
{
    auto holder = startHolder();
    ASSERT_EQ(holder->readLine(), "owned");
    holder->kill(SIGKILL);
    ASSERT_EQ(holder->wait(), 128 + SIGKILL);
    EXPECT_TRUE(fs::exists(dir / "ZUVADOR.lock"));  // the stale file stays and does no harm
    auto next = startHolder();
    EXPECT_EQ(next->readLine(), "owned");
}

TEST_F(NamedMutexTest, DefaultFolderIsTheSameWhateverTheEnvironmentSays)
{
    // The program and its restarter must find one guard, however each was started.
    const fs::path before = defaultMutexFolder();
    fs::path moved;
    {
        const ScopedEnv tmp("TMPDIR", dir.path().string());
        const ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
        moved = defaultMutexFolder();
    }
    EXPECT_EQ(moved, before);
    // For user id 1000 this is /tmp/velm-1000/guard.
    EXPECT_EQ(before, fs::path("/tmp") / ("velm-" + std::to_string(::geteuid())) / "guard");
    EXPECT_EQ(before, fs::path("/tmp") / ("velm-" + std::to_string(::geteuid())) / "guard");
}

// A guard that cannot be made is refused with a German reason naming its file.
TEST_F(NamedMutexTest, AGuardThatCannotBeMadeIsRefusedInGerman)
{
    auto unnamed = NamedMutex::createOwned("", dir.path());
    ASSERT_FALSE(unnamed.ok());
    EXPECT_EQ(unnamed.error(), "Eine benannte Sperre braucht einen Namen");

    auto nowhere = NamedMutex::createOwned(kVelmMutexName, dir / "gone");
    ASSERT_FALSE(nowhere.ok());
    EXPECT_TRUE(nowhere.is(rt::ErrorKind::NotFound)) << nowhere.error();
    // With position 0, rfind matches only at the very start, so this is a prefix check. The
    // literal is split after \xD6 because the letters ff would otherwise be read as more hex
    // digits.
    EXPECT_EQ(nowhere.error().rfind("\xD6" "ffnen der Sperrdatei von \"" + (dir / "gone").string() + "/", 0), 0u)
        << nowhere.error();
    EXPECT_NE(nowhere.error().find("nicht m\xF6glich: "), std::string::npos) << nowhere.error();
}

class MutexFolderTest : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(MutexFolderTest, CreatesAPrivateFolder)
{
    const fs::path folder = dir / "guard";
    auto result = mutexFolder(folder);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, folder);
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);  // a folder of ours that others may enter
    // Accepting the existing folder is not enough: its mode must be back from 0777 to 0700
    // afterwards.
    ASSERT_TRUE(mutexFolder(folder).ok());
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(MutexFolderTest, RefusesFoldersThatAreNotPrivateFoldersOfThisUser)
{
    fs::create_directory(dir / "real");
    // The link leads to a folder this user has just made, so a check that followed links would see
    // nothing wrong with it.
    fs::create_directory_symlink(dir / "real", dir / "link");
    std::ofstream(dir / "file") << "x";
    for (const char* name : {"link", "file"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(mutexFolder(dir / name).ok());
    }
    // Giving a folder to another user takes root's rights, so this case runs only then.
    if (::geteuid() == 0) {
        fs::create_directory(dir / "foreign");
        ASSERT_EQ(::chown((dir / "foreign").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(mutexFolder(dir / "foreign").ok());
    }
}

}  // namespace
}  // namespace velm::win
