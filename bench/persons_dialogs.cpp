// Speed of the person dialogs over a large data folder: the participant dialog opening
// (its club list reads 20,000 result records) and saving (its identity checks read them
// again), the judge archive opening over 5,000 judges and a qualification selection in
// it, and a surname search in a participant archive of 50,000 persons.

#include "data/apr.h"
#include "data/landdb.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/tarchiv.h"
#include "data/text_helpers.h"
#include "data/ve.h"
#include "persons/judge_archive.h"
#include "persons/participant_archive.h"
#include "persons/participant_dialog.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "scratch_folder.h"
#include "velm_benchmark.h"

#include <QApplication>
#include <QCheckBox>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

using namespace velm;

using velm::bench::ScratchFolder;

// The person dialogs and archives are run without a user over one large data folder. DataFolder
// fills the tables through fillTable, which locks a table, appends the rows and lets a callback
// set their fields; number() pads the keys with zeros to fixed widths. All benchmarks share that
// folder through dataFolder() and call it before their loops, so filling is not timed. Opening is
// measured by building the dialog or archive in each iteration, while selecting and searching use
// one archive opened beforehand.
std::string number(int value, int width)
{
    std::string text = std::to_string(value);
    return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, '0') + text;
}

// Appends `count` records under the table lock, filled by `fill(server, i)`.
template <class Server, class Fill>
void fillTable(const data::DataHost& host, int count, Fill fill)
{
    Server server(host);
    // One lock on the table serves all the appends. Taking a record lock for each of up to 50,000
    // rows would only lengthen the preparation.
    if (!server.FLOCK())
        velm::bench::stop();
    for (int i = 0; i < count; ++i) {
        require(server.APPEND(false));
        fill(server, i);
    }
    require(server.UNLOCK());
}

struct DataFolder {
    DataFolder()
    {
        rt::settings().deletedHidden = true;
        host.setEventNumber("S000000001");
        std::filesystem::create_directories(folder.path() / "DATA");
        host.setFolder(folder.path() / "DATA");
        // These two tables are created explicitly before anything opens them. VEREIN stays empty,
        // so the clubs in this folder exist only as entries in the results.
        if (!dbs::ensureTable(host.CDATAPATH() / "VEREIN.DBF", data::VE::LAYOUT()) ||
            !dbs::ensureTable(host.CDATAPATH() / "RICHTER.DBF", data::RICHTERDB::LAYOUT()))
            velm::bench::stop();
        fillTable<data::LANDDB>(host, 3, [](data::LANDDB& s, int i) {
            // The first record is "Deutschland" with "D"; the others are "Land 1" with "1" and
            // "Land 2" with "2".
            require(s.LAND(i == 0 ? "Deutschland" : "Land " + std::to_string(i)));
            require(s.KURZ(i == 0 ? "D" : std::to_string(i)));
        });
        // The active event's exam the new participants join (a participant is saved while
        // its exam's record is held).
        fillTable<data::PRSTAMM>(host, 1, [](data::PRSTAMM& s, int) {
            require(s.VANUM("S000000001"));
            // Has to equal the CPRNUMMER the participant dialogs are given below.
            require(s.PRNUM("001"));
            require(s.ID("0000000225"));
            require(s.DATISO("2026-05-11"));
        });
        fillTable<data::APR>(host, 20000, [](data::APR& s, int i) {
            // The numbers run from "000" to "049", so each exam number has 400 of the 20,000
            // records, "001" among them.
            require(s.PRNUM(number(i % 50, 3)));
            require(s.TID(number(i, 19)));
            require(s.NNAME("Teilnehmer " + std::to_string(i)));
            require(s.SUCHNAME("TEILNEHMER " + std::to_string(i)));
            require(s.RPNR(number(i, 7)));
            // Name and number come from the same i % 300, so each club name has exactly one
            // number. The 20,000 records hold 300 different clubs, each repeated 66 or 67 times.
            require(s.VEREIN("Verein " + std::to_string(i % 300)));
            require(s.VNUMMER(number(i % 300, 9)));
        });
        fillTable<data::TARCHIV>(host, 50000, [](data::TARCHIV& s, int i) {
            const std::string last = "Person" + number(i, 6);
            require(s.ID(number(i, 19)));
            require(s.NNAME(last));
            require(s.VNAME("Vorname"));
            // The search name is the surname as MAKESUCHNAME forms it, followed by the first name
            // in capitals, so a search by surname matches its beginning.
            require(s.SUCHNAME(data::MAKESUCHNAME(last) + "VORNAME"));
        });
        fillTable<data::RICHTERDB>(host, 5000, [](data::RICHTERDB& s, int i) {
            const std::string last = "Richter" + number(i, 5);
            require(s.PNR(number(i, 7)));
            require(s.NNAME(last));
            require(s.NAME("Rita " + last));
            require(s.SUCHNAME(data::MAKESUCHNAME(last)));
            require(s.RI(i % 2 ? "R" : ""));
            // Multiples of 7 get "SMS" (715 judges) and multiples of 11 get "SM*" in the next
            // field (455). 65 judges have both, so 1,105 of the 5,000 carry at least one of the
            // two that the selection below asks for.
            require(s.R_QUAL(i % 7 ? "M, S" : "SMS"));
            require(s.PC_QUAL(i % 11 ? "" : "SM*"));
        });
    }

    ScratchFolder folder;
    data::FixedDataHost host{{}};
};

DataFolder& dataFolder()
{
    // Built on the first call and kept until the program ends. Participants saved by one benchmark
    // therefore remain for those that run after it.
    static DataFolder folder;
    return folder;
}

void BM_ParticipantDialogOpens(benchmark::State& state)
{
    auto& data = dataFolder();
    for (auto _ : state) {
        // The dialog is made and destroyed within the iteration, so closing it counts as well. The
        // exam number is set before SETUP, as in the saving benchmark.
        persons::VAREITER dialog(nullptr, data.host);
        dialog.CPRNUMMER = "001";
        dialog.SETUP(0);
        benchmark::DoNotOptimize(dialog.AVEREIN.size());
    }
}
VELM_BENCHMARK(BM_ParticipantDialogOpens)->Unit(benchmark::kMillisecond);

void BM_ParticipantDialogSaves(benchmark::State& state)
{
    auto& data = dataFolder();
    int n = 0;
    for (auto _ : state) {
        // Opening the dialog and filling in its fields happen with the clock stopped, which leaves
        // the saving as the measured part.
        state.PauseTiming();
        auto dialog = std::make_unique<persons::VAREITER>(nullptr, data.host);
        dialog->CPRNUMMER = "001";
        dialog->SETUP(0);
        dialog->setControlText("VNAME", "Anna");
        // The counter gives a new surname each time, "Neu1", "Neu2" and so on, so within a run the
        // identity checks do not meet the person saved just before.
        dialog->setControlText("NNAME", "Neu" + std::to_string(++n));
        dialog->setControlText("PLZ", "12345");
        dialog->setControlText("ORT", "Ort");
        // No club is entered, so the box for a participant without one is ticked.
        dialog->noClubBox()->setChecked(true);
        state.ResumeTiming();
        dialog->SPEICHERN();
        // A result of 0 means that the dialog did not finish with a save. The run ends there,
        // since the time of a refused save would say nothing.
        if (dialog->dialogResult() == 0) {
            state.SkipWithError("the participant was not saved");
            return;
        }
    }
}
VELM_BENCHMARK(BM_ParticipantDialogSaves)->Unit(benchmark::kMillisecond);

void BM_JudgeArchiveOpens(benchmark::State& state)
{
    auto& data = dataFolder();
    for (auto _ : state) {
        persons::ARCHIVRICHTER archive(nullptr, data.host);
        // Asking the browser's model for its row count uses the opened archive, so its contents
        // are really reached.
        benchmark::DoNotOptimize(archive.browser()->model()->rowCount());
    }
}
VELM_BENCHMARK(BM_JudgeArchiveOpens)->Unit(benchmark::kMillisecond);

void BM_QualificationSelection(benchmark::State& state)
{
    auto& data = dataFolder();
    // Opened once outside the loop, so the 5,000 judges are loaded before timing and only the
    // selection is measured.
    persons::ARCHIVRICHTER archive(nullptr, data.host);
    for (auto _ : state)
        benchmark::DoNotOptimize(archive.selectQualification("SMS,SM*", persons::QualificationScope::Both));
}
VELM_BENCHMARK(BM_QualificationSelection)->Unit(benchmark::kMillisecond);

void BM_ParticipantArchiveSearch(benchmark::State& state)
{
    auto& data = dataFolder();
    persons::AARCHIV archive(nullptr, data.host);
    archive.SETUP();
    // Steps of 7919 scatter the searches over the archive: 0, 7919, 15838, and at the seventh step
    // 55433 % 50000 = 5433, giving "person005433". As 7919 shares no factor with 50,000, every
    // person is searched once before one repeats. The term is in lower case, unlike the stored
    // surnames.
    int i = 0;
    for (auto _ : state)
        archive.SEARCHTERM("person" + number((i++ * 7919) % 50000, 6));
}
VELM_BENCHMARK(BM_ParticipantArchiveSearch)->Unit(benchmark::kMillisecond);

}  // namespace
