// An append while another station holds the table's header lock (its own append batch): the
// wait shows itself after a moment through the installed display, as a wait inside a write,
// naming the table; the append goes on once the lock is free, and one that never gets it is
// refused naming the table once and the way on.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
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

// The header (append) lock of the lock scheme every engine of a data folder shares.
constexpr std::uint64_t kHeaderLockByte = 0x7FFFFFFE;

const dbs::TableLayout& layout()
{
    static const dbs::TableLayout layout{"CLUB.DBF", {{"CLUB", 'C', 3, 0}}, {}};
    return layout;
}

class HeaderLockWaitTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        ASSERT_TRUE(dbs::ensureTable(file(), layout()));
        rt::setLockWaitDisplay(shown.display());
        auto opened = rt::OsFile::open(file(), rt::OpenMode::ReadWrite);
        ASSERT_TRUE(opened.ok());
        otherStation = std::move(*opened);
        ASSERT_TRUE(otherStation.lock(kHeaderLockByte, 1, true).ok());
    }
    void TearDown() override
    {
        rt::setLockWaitDisplay({});
        IsolatedFolders::TearDown();
    }
    std::filesystem::path file() const { return dataFolder() / "CLUB.DBF"; }

    ShownWaits shown;
    rt::OsFile otherStation;
};

TEST_F(HeaderLockWaitTest, TheWaitShowsItselfAndTheAppendGoesOnOnceTheLockIsFree)
{
    dbs::DbServer clubs(dbs::OpenSpec{file()});
    std::thread letGo([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        otherStation.unlock(kHeaderLockByte, 1);
    });
    const bool appended = clubs.APPEND();
    letGo.join();
    ASSERT_TRUE(appended) << clubs.STATUS();
    EXPECT_EQ(shown.calls, (std::vector<std::string>{"begins CLUB.DBF inside a write", "pauses", "ends"}));
    EXPECT_TRUE(clubs.UNLOCK());
    EXPECT_EQ(clubs.LASTREC(), 1u);
}

TEST_F(HeaderLockWaitTest, AnAppendThatNeverGetsTheLockNamesTheTableOnceAndTheWayOn)
{
    dbs::DbServer clubs(dbs::OpenSpec{file()});
    EXPECT_FALSE(clubs.APPEND());
    EXPECT_EQ(clubs.failure().message,
              "Tabelle \"CLUB.DBF\": Ein anderer Arbeitsplatz schreibt gerade neue Datens\xE4tze in diese Tabelle, "
              "es wurde nichts angeh\xE4ngt. Bitte versuchen Sie es in einem Moment noch einmal.");
    EXPECT_EQ(shown.calls, (std::vector<std::string>{"begins CLUB.DBF inside a write", "pauses", "ends"}));
    EXPECT_EQ(clubs.LASTREC(), 0u);
}

}  // namespace
}  // namespace velm::test
