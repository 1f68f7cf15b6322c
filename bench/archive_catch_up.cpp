// The start of an office whose active event has 20,000 participants the participant archive
// does not hold yet (an event read in from elsewhere, an archive put back from an older
// backup), beside the same start once all of them are in the archive, which holds 30,000
// other persons as well. Each run puts the archive back as it was before the catch-up, then
// times the start that catches up and, at once after it, the start that finds everything in
// the archive. Target: the start that catches up costs no more than five times the other
// ("ratio" below); the catch-up writes in batches under one table lock, so that it does not
// wait for the disk once per person.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/data_host.h"
#include "data/installation_data.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "office_tables.h"
#include "scratch_folder.h"
#include "table_fill.h"
#include "shell/badge_type_check.h"
#include "shell/judges_tables.h"
#include "shell/shell_state.h"
#include "shell/table_upgrade.h"
#include "velm_benchmark.h"
#include "require.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using velm::bench::require;

namespace {

namespace fs = std::filesystem;
using namespace velm;
using velm::bench::appendRows;
using velm::bench::padded;
using velm::bench::put;

constexpr long long kToCatchUp = 20000;
constexpr long long kOthersArchived = 30000;
const std::string kEvent = "S000000001";

// Identifiers spread over the archive's ID order.
std::string personId(long long person)
{
    return "P" + padded(person * 7919 % 1000003, 18);
}


class CatchUpFolder {
public:
    CatchUpFolder() : host_(folder_.path() / "DATA", kEvent)
    {
        rt::settings().scratchFolder = folder_.path() / "Temp";
        rt::settings().deletedHidden = true;
        fs::create_directories(rt::settings().scratchFolder);
        const fs::path data = host_.CDATAPATH();
        fs::create_directories(data);
        velm::bench::makeOfficeTables(host_);
        require(shell::ensureJudgesTable(data).ok());
        require(shell::ensureClubsTable(data).ok());
        appendRows(data / data::VASTAMM::LAYOUT().fileName, 1,
                   [](dbs::DbServer& t, long long) { put(t, "VANUM", kEvent); });
        appendRows(data / data::VASTAMMLOC::LAYOUT().fileName, 1,
                   [](dbs::DbServer& t, long long) { put(t, "VANUM", kEvent); });
        archive_ = data / data::TARCHIV::LAYOUT().fileName;
        appendRows(archive_, kOthersArchived, [](dbs::DbServer& t, long long n) {
            put(t, "ID", personId(kToCatchUp + n));
            put(t, "NNAME", "Name" + std::to_string(kToCatchUp + n));
            put(t, "VNAME", "Anna");
            put(t, "SUCHNAME", "NAME" + std::to_string(kToCatchUp + n) + "ANNA");
            put(t, "VNUMMER", "123451067");
        });
        appendRows(data / (kEvent + data::APR::LAYOUT().fileName), kToCatchUp, [](dbs::DbServer& t, long long n) {
            put(t, "TID", personId(n));
            put(t, "VANUM", kEvent);
            put(t, "PRNUM", padded(n % 20 + 1, 3));
            put(t, "NNAME", "Name" + std::to_string(n));
            put(t, "VNAME", "Anna");
            put(t, "VNUMMER", "123451067");
        });
        shell::CHECKABZTYP(host_);
        state_._CVANUMMER = kEvent;
        // The archive as the start meets it, kept to be put back before every run.
        for (const fs::path& file : archiveFiles())
            fs::copy_file(file, kept(file), fs::copy_options::overwrite_existing);
    }

    void putArchiveBack() const
    {
        for (const fs::path& file : archiveFiles())
            fs::copy_file(kept(file), file, fs::copy_options::overwrite_existing);
    }

    // The start's passes over the archive and the results: each opened with the check of its
    // index, then the upgrade's probes and the results pass with its catch-up.
    void start()
    {
        for (const bool results : {false, true}) {
            std::unique_ptr<dbs::DbServer> table;
            if (results)
                table = std::make_unique<data::APR>(host_);
            else
                table = std::make_unique<data::TARCHIV>(host_);
            const auto checked = table->checkForDamage();
            require(checked.ok() && checked->sound());
            table->CLOSE();
        }
        benchmark::DoNotOptimize(shell::MODIFYTABLES(state_, host_));
    }

    long long archived() const
    {
        data::TARCHIV archive(host_);
        return archive.LASTREC();
    }

private:
    std::vector<fs::path> archiveFiles() const { return {archive_, dbs::indexPathFor(archive_)}; }
    fs::path kept(const fs::path& file) const { return folder_.path() / (file.filename().string() + ".kept"); }

    bench::ScratchFolder folder_;
    data::FixedDataHost host_;
    shell::ShellState state_;
    fs::path archive_;
};

void BM_StartCatchingUpBesideAllArchived(benchmark::State& state)
{
    static CatchUpFolder folder;
    using Clock = std::chrono::steady_clock;
    double catchingUp = 0;
    double allArchived = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folder.putArchiveBack();
        state.ResumeTiming();
        const auto begun = Clock::now();
        folder.start();
        const auto caughtUp = Clock::now();
        folder.start();
        const auto ended = Clock::now();
        catchingUp += std::chrono::duration<double, std::milli>(caughtUp - begun).count();
        allArchived += std::chrono::duration<double, std::milli>(ended - caughtUp).count();
    }
    require(folder.archived() == kToCatchUp + kOthersArchived);
    const double runs = static_cast<double>(state.iterations());
    state.counters["catching_up_ms"] = catchingUp / runs;
    state.counters["all_archived_ms"] = allArchived / runs;
    state.counters["ratio"] = allArchived > 0 ? catchingUp / allArchived : 0;
}
VELM_BENCHMARK(BM_StartCatchingUpBesideAllArchived)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
