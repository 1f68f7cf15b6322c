/*
 * Runs a real VelmRun process in a temporary program folder and judges it by its exit code and by
 * a marker file that a fake Velm writes. The fixture points VELM_GUARD_DIR at a private folder, so
 * the restarter and a guard held by the test meet on the same mutex while an installed Velm stays
 * out of it. Each test decides whether a Velm is there and whether the guard is held before it
 * starts the restarter.
 */
#include "platform/win/named_mutex.h"
#include "platform/win/process.h"

#include "support/child_process.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

namespace velm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The folder of the test builds of the programs.
fs::path builtProgramFolder()
{
    if (const char* bin = std::getenv("VELM_TEST_PROGRAMS"); bin != nullptr && *bin)
        return bin;
    return win::executableFolder() / "program";
}

// Polls every 10 ms for a first line. The shell creates the redirected file before echo fills it,
// so an empty file counts as not yet written.
std::optional<std::string> waitForFile(const fs::path& path, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line))
            return line;
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

// A program folder with a copy of (the test build of) VelmRun and a fake Velm that notes
// where it was started from; the guard folder is private to the test.
class RestarterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Unset and empty stay distinct here, so TearDown can put back exactly what was there.
        if (const char* old = std::getenv("VELM_GUARD_DIR"))
            savedGuardDir_ = old;
        fs::create_directory(programFolder());
        fs::create_directory(guardFolder());
        ::setenv("VELM_GUARD_DIR", guardFolder().c_str(), 1);
        // Copied rather than run in place, because the restarter starts the Velm beside itself.
        const fs::path built = builtProgramFolder() / "VelmRun";
        ASSERT_TRUE(fs::exists(built)) << built;
        fs::copy_file(built, restarter());
        ::chmod(restarter().c_str(), 0755);
    }
    void TearDown() override
    {
        if (savedGuardDir_)
            ::setenv("VELM_GUARD_DIR", savedGuardDir_->c_str(), 1);
        else
            ::unsetenv("VELM_GUARD_DIR");
    }

    fs::path programFolder() const { return root_ / "Velm"; }
    fs::path guardFolder() const { return root_ / "guard"; }
    fs::path restarter() const { return programFolder() / "VelmRun"; }
    fs::path marker() const { return programFolder() / "started.txt"; }

    void installFakeVelm()
    {
        const fs::path velm = programFolder() / "Velm";
        // Notes the path it was started by and its argument count; a start without arguments ends
        // in " 0".
        std::ofstream(velm) << "#!/bin/sh\necho \"$0 $#\" > \"$(dirname \"$0\")/started.txt\"\n";
        ::chmod(velm.c_str(), 0755);
    }

    // The guard is held for as long as the returned object lives, so callers must keep it.
    win::NamedMutex holdGuard()
    {
        auto guard = win::NamedMutex::createOwned(win::kVelmMutexName, guardFolder());
        EXPECT_TRUE(guard.ok() && guard->owned());
        return std::move(*guard);
    }

private:
    test::TempDir root_;
    std::optional<std::string> savedGuardDir_;
};

TEST_F(RestarterTest, StartsVelmFromItsOwnFolderWhenNoInstanceRuns)
{
    installFakeVelm();
    auto pid = win::startProgram(restarter());
    ASSERT_TRUE(pid.ok()) << pid.error();
    EXPECT_EQ(win::waitForProgram(*pid, test::kPatience), 0);
    EXPECT_EQ(waitForFile(marker(), test::kPatience), (programFolder() / "Velm").string() + " 0");
}

TEST_F(RestarterTest, WaitsUntilTheRunningInstanceHasEnded)
{
    installFakeVelm();
    // Optional, so that reset() can release the guard in the middle of the test.
    std::optional<win::NamedMutex> running = holdGuard();
    auto pid = win::startProgram(restarter());
    ASSERT_TRUE(pid.ok()) << pid.error();
    // No value means the restarter is still running after 400 ms.
    EXPECT_FALSE(win::waitForProgram(*pid, 400ms).has_value());
    EXPECT_FALSE(fs::exists(marker()));

    running.reset();  // the old instance ends
    EXPECT_EQ(win::waitForProgram(*pid, test::kPatience), 0);
    EXPECT_TRUE(waitForFile(marker(), test::kPatience).has_value());
}

TEST_F(RestarterTest, GivesUpWhenTheInstanceDoesNotEnd)
{
    installFakeVelm();
    auto running = holdGuard();
    auto pid = win::startProgram(restarter(), {"--timeout", "1"});
    ASSERT_TRUE(pid.ok()) << pid.error();
    EXPECT_EQ(win::waitForProgram(*pid, test::kPatience), 1);
    // Leaves a wrongly started Velm time to write its marker before its absence is checked.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fs::exists(marker()));
}

TEST_F(RestarterTest, ReportsAMissingProgram)
{
    // No fake Velm was installed, so there is nothing to start.
    auto pid = win::startProgram(restarter());
    ASSERT_TRUE(pid.ok()) << pid.error();
    EXPECT_EQ(win::waitForProgram(*pid, test::kPatience), 3);
}

}  // namespace
}  // namespace velm
