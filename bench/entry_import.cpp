// The entry-file import: a generated HorseSport file with 2,000 start places (one event,
// ten competitions, 200 athletes with one horse each) parsed, checked, written into the
// scratch tables and taken over into an empty fixture event. Target: under 1 s.

#include "exchange/entry_import.h"
#include "data/tournament/table_creation.h"
#include "platform/runtime/settings.h"
#include "scratch_folder.h"
#include "velm_benchmark.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace velm;

// Times exchange::importEntryFile on an entry file made in memory. entryFile builds the XML once;
// each round then creates a new data folder with empty event tables, and BenchHost points the
// import at it while ConfirmAll answers its questions. A round counts only if the import reports
// one start place for each pair of competition and athlete.
constexpr int kCompetitions = 10;
constexpr int kAthletes = 200;
constexpr const char* kEvent = "S000000001";

std::string entryFile()
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HorseSport>\n"
        "<Generated SoftwareVersion=\"3.0\"/>\n<Show FEIID=\"2026_CI_0001\" TypeCode=\"CSI\">\n"
        "<Event FEIID=\"2026_CI_0001_S_S_01\" DisciplineCode=\"S\" CategoryCode=\"S\" Code=\"CSI2*\" "
        "StartDate=\"2026-05-17\">\n";
    for (int c = 1; c <= kCompetitions; ++c)
        xml += "<Competition FEIID=\"2026_CI_0001_S_S_01_" + std::to_string(c) + "\" Name=\"Springen " +
               std::to_string(c) + "\" ScheduleCompetitionNr=\"" + std::to_string(c) + "\"/>\n";
    // The entries name athletes and horses by number only, and the loops after the event must
    // build the same numbers again: a = 0 gives athlete 10100000 and horse 10410000 in both
    // places. A change to one of these loops has to be made in its partner too.
    for (int a = 0; a < kAthletes; ++a)
        xml += "<AthleteEntry FEIID=\"10" + std::to_string(100000 + a) +
               "\" Accepted=\"true\"><HorseEntry FEIID=\"104" + std::to_string(10000 + a) +
               "\" Accepted=\"true\"/></AthleteEntry>\n";
    xml += "</Event>\n";
    for (int a = 0; a < kAthletes; ++a)
        xml += "<Athlete FEIID=\"10" + std::to_string(100000 + a) +
               "\" FirstName=\"Vorname\" FamilyName=\"Reiter" + std::to_string(a) +
               "\" Gender=\"F\" BirthDate=\"1990-01-01\" CompetingFor=\"AUT\"/>\n";
    // The sum 1000000000 + a still fits an int and keeps ten digits, so each UELN has 15 digits
    // and differs from the others.
    for (int a = 0; a < kAthletes; ++a)
        xml += "<Horse FEIID=\"104" + std::to_string(10000 + a) + "\" Name=\"Pferd" + std::to_string(a) +
               "\" Gender=\"Female\" BirthDate=\"2015-01-01\" UELN=\"27600" + std::to_string(1000000000 + a) +
               "\"/>\n";
    xml += "</Show>\n</HorseSport>\n";
    return xml;
}

// Gives the import the data folder and the event number through FixedDataHost. Progress and info
// boxes are dropped, so no window takes part in the measured time.
class BenchHost : public exchange::ExchangeHost {
public:
    explicit BenchHost(const fs::path& folder) : data_(folder, kEvent) {}
    const data::DataHost& dataHost() const override { return data_; }
    void MSGSETINFO(std::string_view, double) override {}
    data::DBINTERFACE OPENDBINTERFACE() override { return {}; }
    void INFOBOX(std::string_view, std::string_view) override {}

private:
    data::FixedDataHost data_;
};

// Stands in for the user: says yes to each question and hands the file's competitions back
// unchanged, without looking at the existing ones.
class ConfirmAll : public exchange::EntryImportUi {
public:
    bool ask(std::string_view) override { return true; }
    std::optional<std::vector<exchange::EntryRow>> mapCompetitions(
        const std::vector<exchange::EntryRow>& competitions, const std::string&,
        const std::vector<exchange::ExistingCompetition>&) override
    {
        return competitions;
    }
};

void BM_EntryFileIntoEvent(benchmark::State& state)
{
    bench::ScratchFolder root;
    // Set before the first import and created at once, so that the folder is there when the import
    // runs.
    rt::settings().scratchFolder = root.path() / "Temp";
    fs::create_directories(rt::settings().scratchFolder);
    const std::string bytes = entryFile();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter gives each round a folder of its own (data0, data1, data2), so no round
        // finds the start places of the one before.
        const fs::path folder = root.path() / ("data" + std::to_string(round++));
        fs::create_directories(folder);
        // Creating the tables falls into the paused part; only the import and the clean-up at the
        // end of the round are timed.
        for (const char* name : {"PR", "PR1", "PF", "RT", "VAPR"})
            if (!data::tournament::createFromLayout(*data::tournament::findTable(name), folder, kEvent))
                state.SkipWithError("fixture event");
        BenchHost host(folder);
        ConfirmAll ui;
        state.ResumeTiming();
        auto outcome = exchange::importEntryFile(bytes, "entries.xml", host, ui);
        // An import that succeeds but adds another number than 10 * 200 = 2000 start places also
        // fails the run, since its time would not be comparable.
        if (!outcome || outcome->startPlacesAdded != kCompetitions * kAthletes)
            state.SkipWithError("import");
    }
    state.counters["start places"] = kCompetitions * kAthletes;
}
VELM_BENCHMARK(BM_EntryFileIntoEvent)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
