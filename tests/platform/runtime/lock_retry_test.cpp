// A lock another station holds: the retry takes it without a sign when the station lets it
// go within a moment (two stations on the same exam record for the length of a write), and
// shows the wait through the installed display only when it lasts longer, between the
// writes or inside one as the caller says; a lock never let go is refused once the patience
// has run out, the wait shown until then.

#include "platform/runtime/lock_wait.h"
#include "platform/runtime/os_file.h"
#include "support/lock_waits_recorded.h"
#include "support/temp_folders.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace velm::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kRecordLockByte = 0x7FFFFFF0;

class LockRetry : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        auto created = rt::OsFile::create(file(), true);
        ASSERT_TRUE(created.ok());
        auto mine = rt::OsFile::open(file(), rt::OpenMode::ReadWrite);
        auto other = rt::OsFile::open(file(), rt::OpenMode::ReadWrite);
        ASSERT_TRUE(mine.ok() && other.ok());
        mine_ = std::move(*mine);
        otherStation_ = std::move(*other);
        rt::setLockWaitDisplay(shown.display());
    }
    void TearDown() override
    {
        rt::setLockWaitDisplay({});
        IsolatedFolders::TearDown();
    }
    std::filesystem::path file() const { return dataFolder() / "APRSTAMM.DBF"; }

    // Tries the lock while the other station holds it for `held` (for good when negative).
    bool retryWhileHeld(std::chrono::milliseconds held, std::chrono::milliseconds patience,
                        rt::LockWaitPlace place = rt::LockWaitPlace::BetweenWrites)
    {
        EXPECT_TRUE(otherStation_.lock(kRecordLockByte, 1, true).ok());
        std::thread letGo;
        if (held.count() >= 0)
            letGo = std::thread([this, held] {
                std::this_thread::sleep_for(held);
                otherStation_.unlock(kRecordLockByte, 1);
            });
        const bool taken = rt::retryLock([this] { return mine_.lock(kRecordLockByte, 1, true).ok(); }, patience,
                                         "APRSTAMM.DBF", {}, place);
        if (letGo.joinable())
            letGo.join();
        else
            otherStation_.unlock(kRecordLockByte, 1);
        if (taken)
            mine_.unlock(kRecordLockByte, 1);
        return taken;
    }

    ShownWaits shown;

private:
    rt::OsFile mine_;
    rt::OsFile otherStation_;
};

TEST_F(LockRetry, ALockHeldForAMomentIsTakenWithoutAWaitShown)
{
    EXPECT_TRUE(retryWhileHeld(30ms, 3s));
    EXPECT_TRUE(shown.calls.empty()) << shown.calls.front();
}

TEST_F(LockRetry, ALockHeldLongerShowsTheWaitUntilItIsTaken)
{
    const struct {
        rt::LockWaitPlace place;
        const char* where;
    } places[] = {{rt::LockWaitPlace::BetweenWrites, "between writes"},
                  {rt::LockWaitPlace::InsideWrite, "inside a write"}};
    for (const auto& place : places) {
        shown.calls.clear();
        EXPECT_TRUE(retryWhileHeld(500ms, 3s, place.place));
        EXPECT_EQ(shown.calls,
                  (std::vector<std::string>{std::string("begins APRSTAMM.DBF ") + place.where, "pauses", "ends"}));
    }
}

TEST_F(LockRetry, ALockNeverLetGoIsRefusedAfterThePatienceWithTheWaitShown)
{
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(retryWhileHeld(-1ms, 400ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);
    EXPECT_EQ(shown.calls, (std::vector<std::string>{"begins APRSTAMM.DBF between writes", "pauses", "ends"}));
}

}  // namespace
}  // namespace velm::test
