// The table swap of a rebuild seen from other stations (real processes): a station that
// keeps trying to open the table while it is rebuilt gets in only once the new table has
// taken its name, so what it writes is never lost with the old file.

#include "data/table_rebuild.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "startup_check_support.h"
#include "support/child_process.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

dbs::TableLayout layoutWithNameWidth(int width)
{
    dbs::TableLayout layout;
    layout.fileName = "LISTE.DBF";
    layout.fields = {{"NAME", 'C', width, 0}};
    return layout;
}

// A station in a child process: waits for the go, then tries to open the table until it
// is let in, appends one record named `name` and ends with 0 (1: never let in).
int stationWritingOnce(const fs::path& table, const std::string& name, const Signal& go)
{
    if (!go.wait())
        return 2;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (std::chrono::steady_clock::now() < giveUp) {
        dbs::DbServer station(dbs::OpenSpec{table});
        if (!station.isOpen())
            continue;
        if (!station.APPEND() || !station.FIELDPUT("NAME", dbs::FieldValue(name)) || !station.COMMIT())
            return 3;
        station.CLOSE();
        return 0;
    }
    return 1;
}

std::set<std::string> namesIn(const fs::path& table)
{
    std::set<std::string> names;
    dbs::DbServer server(dbs::OpenSpec{table});
    for (server.GOTOP(); !server.eof(); server.SKIP(1))
        names.insert(rt::RTrim(dbs::asText(server.FIELDGET("NAME"))));
    return names;
}

class TableSwap : public IsolatedFolders {};

TEST_F(TableSwap, StationsOpeningDuringTheRebuildWriteIntoTheNewTable)
{
    fs::create_directories(dataFolder());
    const fs::path table = dataFolder() / "LISTE.DBF";
    const dbs::TableLayout wider = layoutWithNameWidth(20);
    // Several rounds with several stations: each round is a fresh chance to slip into a gap.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        writeTable(table, layoutWithNameWidth(10), {{{"NAME", "ALT1"}}, {{"NAME", "ALT2"}}});
        Signal go;
        std::vector<pid_t> stations;
        for (int station = 0; station < 3; ++station)
            stations.push_back(spawn(
                [&, station] { return stationWritingOnce(table, "STATION" + std::to_string(station), go); }));
        bool started = false;
        data::RebuildRequest request{table, &wider, {}, [&] {
                                          if (started)
                                              return;
                                          started = true;
                                          for (std::size_t i = 0; i < stations.size(); ++i)
                                              go.send();
                                          // Let the stations knock while the old table is held.
                                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                      }};
        auto rebuilt = data::rebuildTable(request);
        ASSERT_TRUE(rebuilt) << rebuilt.error();
        for (pid_t station : stations)
            EXPECT_EQ(waitFor(station), 0);

        const std::set<std::string> names = namesIn(table);
        for (const char* expected : {"ALT1", "ALT2", "STATION0", "STATION1", "STATION2"})
            EXPECT_TRUE(names.count(expected)) << expected;
        dbs::DbServer server(dbs::OpenSpec{table});
        EXPECT_EQ(server.fieldInfo(server.FIELDPOS("NAME")).length, 20);
    }
}

// Refuses every rename onto the table's own name: the new table cannot take it, and the old
// one cannot be put back.
class RenameOntoRefused : public rt::FaultInjector {
public:
    explicit RenameOntoRefused(fs::path table) : table_(std::move(table)) {}
    std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
    {
        if (op == rt::FileOp::Rename && path == table_)
            return rt::Error{"Umbenennen verweigert", rt::ErrorKind::IO, EACCES};
        return std::nullopt;
    }

private:
    fs::path table_;
};

// The swap fails and the old table cannot be put back under its name: the failure says
// where it lies, and the backups of the old files are kept, so nothing of it is lost.
TEST_F(TableSwap, AnOldTableThatCannotBePutBackIsNamedWhereItLiesAndKeepsItsBackups)
{
    fs::create_directories(dataFolder());
    const fs::path table = dataFolder() / "LISTE.DBF";
    writeTable(table, layoutWithNameWidth(10), {{{"NAME", "ALT1"}}});
    const dbs::TableLayout wider = layoutWithNameWidth(20);
    RenameOntoRefused refusal(table);
    rt::Result<data::RebuildOutcome> rebuilt = rt::fail("not run");
    {
        rt::ScopedFaultInjector injected(refusal);
        rebuilt = data::rebuildTable(data::RebuildRequest{table, &wider, {}, {}});
    }
    ASSERT_FALSE(rebuilt);
    EXPECT_NE(rebuilt.error().find("Die bisherige Tabelle liegt unter"), std::string::npos) << rebuilt.error();
    EXPECT_FALSE(fs::exists(table));
    bool backupKept = false;
    for (const auto& entry : fs::directory_iterator(dataFolder()))
        backupKept = backupKept || entry.path().filename().string().ends_with(".bak");
    EXPECT_TRUE(backupKept) << "the old table's backups stay";
}

// Calls `then` once, just before the new table takes the table's name: the moment the old
// table and its memo file have left their names and the new memo file has taken its own.
class BeforeTheTableTakesItsName : public rt::FaultInjector {
public:
    BeforeTheTableTakesItsName(fs::path table, std::function<void()> then)
        : table_(std::move(table)), then_(std::move(then))
    {}
    std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
    {
        if (op == rt::FileOp::Rename && path == table_ && !called_) {
            called_ = true;
            then_();
        }
        return std::nullopt;
    }

private:
    fs::path table_;
    std::function<void()> then_;
    bool called_ = false;
};

// A station whose program makes a missing table (as every table server of Velm does) while
// the swap has the table's name free neither makes an empty table there nor its empty memo
// file over the new one: it waits until the new table has its name, and every memo text
// arrives.
TEST_F(TableSwap, AStationMakingTheMissingTableDuringTheSwapWaitsAndNoMemoTextIsLost)
{
    fs::create_directories(dataFolder());
    const fs::path table = dataFolder() / "LISTE.DBF";
    dbs::TableLayout older;
    older.fileName = "LISTE.DBF";
    older.fields = {{"NAME", 'C', 10, 0}, {"NOTIZ", 'M', 10, 0}};
    const std::vector<std::string> notes{"erste Notiz", "zweite Notiz"};
    writeTable(table, older, {{{"NAME", "ALT1"}, {"NOTIZ", notes[0]}}, {{"NAME", "ALT2"}, {"NOTIZ", notes[1]}}});
    dbs::TableLayout wider = older;
    wider.fields[0].length = 20;

    // The station is started before the rebuild: a child forked while the folder's lock is
    // held would hold it too.
    Signal go;
    Signal made;
    const pid_t station = spawn([&] {
        if (!go.wait())
            return 2;
        const auto ensured = dbs::ensureTable(table, wider);
        made.send();
        return ensured ? 0 : 1;
    });
    bool inTheGap = false;
    bool madeInTheGap = false;
    BeforeTheTableTakesItsName gap(table, [&] {
        inTheGap = true;
        go.send();
        // Long enough for a station that is not kept out to make the table.
        madeInTheGap = made.wait(500);
    });
    rt::Result<data::RebuildOutcome> rebuilt = rt::fail("not run");
    {
        rt::ScopedFaultInjector injected(gap);
        rebuilt = data::rebuildTable(data::RebuildRequest{table, &wider, {}, {}});
    }
    if (!inTheGap)
        go.send();
    EXPECT_EQ(waitFor(station), 0);
    ASSERT_TRUE(inTheGap) << "the swap never came to the table's name";
    ASSERT_TRUE(rebuilt) << rebuilt.error();
    EXPECT_FALSE(madeInTheGap) << "the station made the table while its name was free";

    dbs::DbServer server(dbs::OpenSpec{table, false, true});
    ASSERT_TRUE(server.isOpen()) << server.STATUS();
    ASSERT_EQ(server.LASTREC(), notes.size());
    for (std::uint32_t record = 1; record <= notes.size(); ++record) {
        ASSERT_TRUE(server.GOTO(record));
        EXPECT_EQ(dbs::asText(server.FIELDGET("NOTIZ")), notes[record - 1]) << record;
    }
}

}  // namespace
}  // namespace velm::test
