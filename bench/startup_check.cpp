// The data passes of the start-up check on a big office: 100 events, 2,000 exams,
// 5,000 results of the active event, 300 judges and clubs and an archive of 30,000, 50,000
// (and 100,000) persons, everything already in line, as at most starts. Every table is
// opened and every entry of its index held against its record, as the check does. Target:
// well under a second; the index check may cost at most as much again as the rest.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/data_host.h"
#include "data/installation_data.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "data/ve.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/settings.h"
#include "office_tables.h"
#include "scratch_folder.h"
#include "table_fill.h"
#include "shell/active_event_judges.h"
#include "shell/badge_type_check.h"
#include "shell/judges_tables.h"
#include "shell/shell_state.h"
#include "shell/table_upgrade.h"
#include "velm_benchmark.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

namespace fs = std::filesystem;
using namespace velm;
using velm::bench::appendRows;
using velm::bench::padded;
using velm::bench::put;

constexpr int kEvents = 100;
constexpr int kExamsPerEvent = 20;
constexpr int kResults = 5000;
constexpr int kActiveEvent = 50;
constexpr int kJudgesAndClubs = 300;

std::string eventNumber(int event)
{
    return "S" + padded(event, 9);
}

std::string personId(long long person)
{
    return "P" + padded(person, 18);
}


class OfficeFolder {
public:
    explicit OfficeFolder(long long archived) : host_(folder_.path() / "DATA", eventNumber(kActiveEvent))
    {
        rt::settings().scratchFolder = folder_.path() / "Temp";
        rt::settings().deletedHidden = true;
        fs::create_directories(rt::settings().scratchFolder);
        const fs::path data = host_.CDATAPATH();
        fs::create_directories(data);
        // Every table made once by its server (with its tags), then filled.
        velm::bench::makeOfficeTables(host_);
        appendRows(data / data::VASTAMM::LAYOUT().fileName, kEvents,
                   [](dbs::DbServer& t, long long n) { put(t, "VANUM", eventNumber(int(n) + 1)); });
        appendRows(data / data::VASTAMMLOC::LAYOUT().fileName, 1,
                   [](dbs::DbServer& t, long long) { put(t, "VANUM", eventNumber(kActiveEvent)); });
        appendRows(data / data::PRSTAMM::LAYOUT().fileName, kEvents * kExamsPerEvent,
                   [](dbs::DbServer& t, long long n) {
                       put(t, "VANUM", eventNumber(int(n / kExamsPerEvent) + 1));
                       put(t, "PRNUM", padded(n % kExamsPerEvent + 1, 3));
                       put(t, "ID", "0000000225");
                       put(t, "RICHTER1", "Richter " + std::to_string(n % 7));
                       put(t, "RIRPNR1", padded(n % 7, 6));
                       put(t, "RICHTER2", "Richter LK " + std::to_string(n % 5));
                       put(t, "RIRPNR2", padded(100 + n % 5, 6));
                   });
        // The results' participants are the archive's last persons, so their identifiers
        // lie spread over the archive's ID order and are all archived.
        appendRows(data / data::TARCHIV::LAYOUT().fileName, archived, [](dbs::DbServer& t, long long n) {
            put(t, "ID", personId(n * 7919 % 1000003));
            put(t, "NNAME", "Name" + std::to_string(n));
            put(t, "VNAME", "Anna");
            put(t, "SUCHNAME", "NAME" + std::to_string(n) + "ANNA");
            put(t, "VNUMMER", "123451067");
        });
        appendRows(data / (eventNumber(kActiveEvent) + data::APR::LAYOUT().fileName), kResults,
                   [archived](dbs::DbServer& t, long long n) {
                       const long long person = archived - kResults + n;
                       put(t, "TID", personId(person * 7919 % 1000003));
                       put(t, "VANUM", eventNumber(kActiveEvent));
                       put(t, "PRNUM", padded(n % kExamsPerEvent + 1, 3));
                       put(t, "NNAME", "Name" + std::to_string(person));
                       put(t, "VNAME", "Anna");
                       put(t, "VNUMMER", "123451067");
                   });
        require(shell::ensureJudgesTable(data).ok());
        require(shell::ensureClubsTable(data).ok());
        appendRows(data / data::RICHTERDB::LAYOUT().fileName, kJudgesAndClubs, [](dbs::DbServer& t, long long n) {
            put(t, "PNR", padded(n, 7));
            put(t, "NNAME", "Richter" + std::to_string(n));
            put(t, "SUCHNAME", "RICHTER" + std::to_string(n));
        });
        appendRows(data / data::VE::LAYOUT().fileName, kJudgesAndClubs, [](dbs::DbServer& t, long long n) {
            put(t, "VSCHL", padded(n, 9));
            put(t, "VNAME", "Verein " + std::to_string(n));
            put(t, "VSUCHNAME", "VEREIN" + std::to_string(n));
        });
        // Exams brought into line once, as the first start does.
        shell::CHECKABZTYP(host_);
        state_._CVANUMMER = eventNumber(kActiveEvent);
    }

    const data::DataHost& host() const { return host_; }
    shell::ShellState& state() { return state_; }

private:
    bench::ScratchFolder folder_;
    data::FixedDataHost host_;
    shell::ShellState state_;
};

OfficeFolder& office(long long archived)
{
    static std::map<long long, std::unique_ptr<OfficeFolder>> folders;
    auto& folder = folders[archived];
    if (!folder)
        folder = std::make_unique<OfficeFolder>(archived);
    return *folder;
}

// Opens a table as the check does: its index held against its records, then closed.
template <typename Server>
void openAndCheck(const data::DataHost& host, bool check = true)
{
    Server table(host);
    if (check) {
        const auto checked = table.checkForDamage();
        require(checked.ok() && checked->sound());
    }
    table.CLOSE();
}

// The passes of the check that read the tables' contents: opening each table with the
// check of its index, the upgrade probes and results pass, the badge-type refresh and the
// active event's judges.
void BM_StartupCheck(benchmark::State& state)
{
    OfficeFolder& folder = office(state.range(0));
    const data::DataHost& host = folder.host();
    const bool check = state.range(1) != 0;
    for (auto _ : state) {
        openAndCheck<data::TARCHIV>(host, check);
        openAndCheck<data::ABZEICHENTYP>(host, check);
        openAndCheck<data::NOTFOL>(host, check);
        openAndCheck<data::RICHTERDB>(host, check);
        openAndCheck<data::VE>(host, check);
        openAndCheck<data::PRSTAMM>(host, check);
        openAndCheck<data::VASTAMM>(host, check);
        openAndCheck<data::VASTAMMLOC>(host, check);
        shell::GETRICHTERLK(folder.state(), host);
        shell::GETRICHTERSTANDARD(folder.state(), host);
        openAndCheck<data::APR>(host, check);
        benchmark::DoNotOptimize(shell::MODIFYTABLES(folder.state(), host));
        benchmark::DoNotOptimize(shell::CHECKABZTYP(host));
    }
}
// The second argument: 1 with the index check, 0 without it (the check before it had one).
VELM_BENCHMARK(BM_StartupCheck)
    ->Args({30000, 1})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// The passes one by one, to see where the time of the whole goes.
void BM_OpenTables(benchmark::State& state)
{
    const data::DataHost& host = office(state.range(0)).host();
    for (auto _ : state) {
        data::TARCHIV(host).CLOSE();
        data::ABZEICHENTYP(host).CLOSE();
        data::NOTFOL(host).CLOSE();
        data::PRSTAMM(host).CLOSE();
        data::VASTAMM(host).CLOSE();
        data::VASTAMMLOC(host).CLOSE();
        data::APR(host).CLOSE();
    }
}
VELM_BENCHMARK(BM_OpenTables)->Arg(50000)->Unit(benchmark::kMillisecond);

// Every tag's entries held against the records, the part the index check adds.
void BM_IndexCounts(benchmark::State& state)
{
    const data::DataHost& host = office(state.range(0)).host();
    for (auto _ : state) {
        openAndCheck<data::TARCHIV>(host);
        openAndCheck<data::RICHTERDB>(host);
        openAndCheck<data::VE>(host);
        openAndCheck<data::PRSTAMM>(host);
        openAndCheck<data::APR>(host);
    }
}
VELM_BENCHMARK(BM_IndexCounts)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ActiveEventJudges(benchmark::State& state)
{
    OfficeFolder& folder = office(state.range(0));
    for (auto _ : state) {
        shell::GETRICHTERLK(folder.state(), folder.host());
        shell::GETRICHTERSTANDARD(folder.state(), folder.host());
    }
}
VELM_BENCHMARK(BM_ActiveEventJudges)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_Upgrade(benchmark::State& state)
{
    OfficeFolder& folder = office(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::MODIFYTABLES(folder.state(), folder.host()));
}
VELM_BENCHMARK(BM_Upgrade)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_BadgeTypeCheck(benchmark::State& state)
{
    OfficeFolder& folder = office(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::CHECKABZTYP(folder.host()));
}
VELM_BENCHMARK(BM_BadgeTypeCheck)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
