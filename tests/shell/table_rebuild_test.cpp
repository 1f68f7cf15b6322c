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

}  // namespace
}  // namespace velm::test
