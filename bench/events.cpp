// Event windows: filling the event list from 5,000 events, and the backup and the
// restore of an event with 100 exams and 2,000 participants in a data folder of 20,000
// exams, each with the packer VelmZip (built beside the benchmark program) included.

#include "data/apr.h"
#include "data/prstamm.h"
#include "data/vastamm.h"
#include "events/event_backup.h"
#include "events/event_host.h"
#include "events/event_list.h"
#include "events/event_restore.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/message_box.h"
#include "platform/runtime/settings.h"
#include "scratch_folder.h"
#include "velm_benchmark.h"

#include <unistd.h>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

namespace fs = std::filesystem;
using namespace velm;

using velm::bench::ScratchFolder;

// Times the event list, the backup and the restore on generated installations. An Installation
// lays out a program and a data folder under one root and owns a BenchHost that leads the event
// code to both; the fill functions then write the tables. The list is built from one installation,
// while the backup goes from a source installation into an archive that a second one restores. The
// host keeps just the import flag and ignores the other setters, and a message box hook has to be
// in place first so that no question waits for a user.
class BenchHost : public events::EventHost {
public:
    BenchHost(fs::path data, fs::path program)
        : data_(std::move(data), "S000000001"), program_(std::move(program))
    {}
    const data::DataHost& dataHost() const override { return data_; }
    QWidget* ownerWindow() override { return &window_; }
    data::EventSummary activeEvent() override { return {.name = "Aktiv", .firstDay = rt::today()}; }
    fs::path programFolder() const override { return program_; }
    fs::path backupFolder() const override { return program_ / "BCKData"; }
    std::uint32_t backupRecord() const override { return 0; }
    void setBackupRecord(std::uint32_t) override {}
    void setBackupFileName(std::string_view) override {}
    bool importOk() const override { return ok_; }
    void setImportOk(bool ok) override { ok_ = ok; }
    std::uint32_t activeRecord() const override { return 0; }
    void setActiveRecord(std::uint32_t) override {}
    void eventActivatedHere(std::string_view) override {}
    std::optional<std::string> checkCannotRun() override { return std::nullopt; }
    events::TablesCheck CHECKTABLES() override { return {}; }
    void tellEventLeft(std::string_view) override {}
    void HIDELOGO() override {}
    void SHOWLOGO() override {}
    std::string caption() const override { return {}; }
    void setCaption(std::string_view) override {}
    events::EventFileReader* eventFileReader() override { return nullptr; }
    void setCommandsHeld(bool) override {}

private:
    data::FixedDataHost data_;
    fs::path program_;
    QWidget window_;
    bool ok_ = false;
};

std::string number(int i)
{
    // Gives the ten-character event number, 42 becoming "S000000042". The number may have nine
    // digits at most: with more, the unsigned subtraction below would wrap.
    std::string text = std::to_string(i);
    return "S" + std::string(9 - text.size(), '0') + text;
}

// The event windows' questions are answered No here (the program's main answers Yes).
gui::MessageBoxHook answerNo()
{
    return [](const gui::MessageBoxRequest& request) {
        // Boxes with other buttons than Yes and No get Ok, so they are answered as well.
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
    };
}

// Needs a root not used by an earlier Installation: creating the link to the packer throws when
// the link is already there.
struct Installation {
    explicit Installation(const fs::path& root)
        : program(root / "Velm"), data(root / "DATA"), host(data, program)
    {
        fs::create_directories(program / "BCKData");
        fs::create_directories(data);
        const char* bench = std::getenv("VELM_BENCH_BIN");
        // Without VELM_BENCH_BIN the packer is looked for beside the folder of the running
        // program: a program at build/bench/x leads to build/bin/VelmZip.
        const fs::path packer =
            bench ? fs::path(bench) / "VelmZip"
                  : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "VelmZip";
        fs::create_symlink(packer, program / "VelmZip");
    }
    fs::path program;
    fs::path data;
    // Must stay below the two paths: members are initialised in the order of their declaration,
    // and the host is built from both.
    BenchHost host;
};

// Holds the file lock over all the appends instead of taking it for each record. The names count
// down while the numbers count up: with 5000 events, number 1 is "Veranstaltung 4999" and number
// 5000 is "Veranstaltung 0".
void fillEvents(const data::DataHost& host, int count)
{
    data::VASTAMM events(host);
    require(events.FLOCK());
    for (int i = 1; i <= count; ++i) {
        require(events.APPEND(false));
        require(events.VANUM(number(i)));
        require(events.VABEZ("Veranstaltung " + std::to_string(count - i)));
    }
    require(events.UNLOCK());
    events.CLOSE();
}

// Numbers the exams from 001 within each event. perEvent may be 999 at most, because the padding
// to three digits would wrap below zero for a longer number.
void fillExams(const data::DataHost& host, int events, int perEvent)
{
    data::PRSTAMM exams(host);
    require(exams.FLOCK());
    for (int event = 1; event <= events; ++event) {
        for (int exam = 1; exam <= perEvent; ++exam) {
            require(exams.APPEND(false));
            require(exams.VANUM(number(event)));
            std::string prnum = std::to_string(exam);
            require(exams.PRNUM(std::string(3 - prnum.size(), '0') + prnum));
        }
    }
    require(exams.UNLOCK());
    exams.CLOSE();
}

void fillResults(const fs::path& file, int participants)
{
    if (!dbs::recreateTable(file, data::APR::LAYOUT()))
        velm::bench::stop();
    dbs::OpenSpec spec{file};
    // Opened for exclusive use, so the appends below go without the file lock that the other fill
    // functions take.
    spec.shared = false;
    dbs::DbServer table(spec);
    for (int i = 0; i < participants; ++i) {
        require(table.APPEND());
        // All participants go into exam 001; the other exams of the event get no results.
        require(table.FIELDPUT("PRNUM", dbs::FieldValue(std::string("001"))));
        require(table.FIELDPUT("VNAME", dbs::FieldValue("Vorname " + std::to_string(i))));
    }
    table.CLOSE();
}

void BM_EventListOf5000(benchmark::State& state)
{
    gui::ScopedMessageBoxHook quiet(answerNo());
    ScratchFolder root;
    rt::settings().scratchFolder = root.path() / "Temp";
    fs::create_directories(rt::settings().scratchFolder);
    Installation installation(root.path());
    fillEvents(installation.host.dataHost(), 5000);
    for (auto _ : state) {
        // Building the list window and destroying it again are both timed; the events were written
        // before the loop.
        events::VERANSTALTUNG list(installation.host, nullptr);
        benchmark::DoNotOptimize(list.NRECNO);
    }
}
VELM_BENCHMARK(BM_EventListOf5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BackupAndRestoreOf100ExamsIn20000(benchmark::State& state)
{
    gui::ScopedMessageBoxHook quiet(answerNo());
    ScratchFolder root;
    rt::settings().scratchFolder = root.path() / "Temp";
    fs::create_directories(rt::settings().scratchFolder);
    Installation source(root.path() / "A");
    fillEvents(source.host.dataHost(), 200);
    fillExams(source.host.dataHost(), 200, 100);  // 20,000 exams
    // The file name carries the event number, which ties the results to event 42, the one that is
    // backed up below. It has to be among the 200 events filled above.
    fillResults(source.data / "S000000042APR.DBF", 2000);
    fs::create_directories(root.path() / "Stick");
    const std::string archive = (root.path() / "Stick" / "S000000042.zip").string();
    int round = 0;
    for (auto _ : state) {
        // A new target for each round, so that no restore meets the result of an earlier one.
        // Setting it up is not paused, so the benchmark's own time includes it; the two counters
        // do not.
        Installation target(root.path() / ("B" + std::to_string(round++)));
        // These exams include 100 of event 42, so the restore meets exams under the number it
        // brings in. No events are added to the target.
        fillExams(target.host.dataHost(), 200, 100);
        data::VASTAMM(target.host.dataHost()).CLOSE();
        // Takes away the archive of the round before, so that each backup starts without one; in
        // the first round there is nothing to remove.
        fs::remove(archive);
        const auto started = std::chrono::steady_clock::now();
        const bool saved = events::DOEXPORT(source.host, "S000000042", archive);
        const auto saving = std::chrono::steady_clock::now() - started;
        const std::uint32_t restored = events::DOIMPORT(target.host, archive);
        // The time since the start less the backup's share: 5 s in all with 2 s of saving leaves 3
        // s for the restore.
        const auto restoring = std::chrono::steady_clock::now() - started - saving;
        if (!saved || restored == 0)
            state.SkipWithError("backup or restore failed");
        // Assigned and not added up, so the counters show the last round and no mean.
        state.counters["backup_s"] = std::chrono::duration<double>(saving).count();
        state.counters["restore_s"] = std::chrono::duration<double>(restoring).count();
    }
}
VELM_BENCHMARK(BM_BackupAndRestoreOf100ExamsIn20000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
