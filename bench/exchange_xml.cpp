// Event data exchange: the report file of an event with 1,000 participants in two exams,
// written from the tables (VELMXML: tables read, lines composed, file written), and that
// file read back into a report. Target: each under 0.2 s.

#include "data/apr.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/vastamm.h"
#include "exchange/file_object.h"
#include "exchange/report_reader.h"
#include "exchange/velm_xml.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "scratch_folder.h"
#include "velm_benchmark.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

namespace fs = std::filesystem;
using namespace velm;

// An event is written into tables once and then taken through the exchange in both directions.
// Fixture creates the folder and fillEvent puts in the event, the mark sequence, the judge, the
// exams and the participants, tied together by their keys. The write benchmark turns these tables
// into the report file through VELMXML; the read benchmark first writes the same file itself, then
// times opening, reading and parsing it. Both use the one static fixture.
constexpr int kParticipants = 1000;

using bench::ScratchFolder;

// Gives the exchange its tables and swallows progress and message calls, so no display work enters
// the times.
class BenchHost : public exchange::ExchangeHost {
public:
    // The event number has to equal the VANUM that fillEvent writes, as it names the active event.
    explicit BenchHost(fs::path data) : data_(std::move(data), "S000000001") {}
    const data::DataHost& dataHost() const override { return data_; }
    void MSGSETINFO(std::string_view, double) override {}
    data::DBINTERFACE OPENDBINTERFACE() override { return {}; }
    void INFOBOX(std::string_view, std::string_view) override {}

private:
    data::FixedDataHost data_;
};

// The active event, two exams with a mark sequence of four positions and the participants.
void fillEvent(const data::DataHost& host)
{
    data::VASTAMM event(host);
    require(event.APPEND());
    require(event.VANUM("S000000001"));
    require(event.VABEZ("Sommerabzeichen"));
    require(event.BEGINN("2026-05-11"));
    require(event.COMMIT());
    require(event.UNLOCK());
    event.CLOSE();

    data::NOTFOL sequences(host);
    require(sequences.APPEND());
    require(sequences.ID("N225"));
    // Four codes are set here, and each participant below gets four values, FELD1 to FELD4, the
    // last of them "true" and not a number.
    require(sequences.XML1("GES"));
    require(sequences.XML2("NSY"));
    require(sequences.XML3("THE"));
    require(sequences.XML4("CHK"));
    require(sequences.COMMIT());
    sequences.CLOSE();

    // The exams' judge, in the judges table the start-up check creates.
    require(dbs::ensureTable(host.CDATAPATH() / "RICHTER.DBF", data::RICHTERDB::LAYOUT()).ok());
    data::RICHTERDB judges(host);
    require(judges.APPEND());
    // The exams refer to the judge by this number in RIRPNR1, so the two have to stay equal.
    require(judges.PNR("0000001"));
    require(judges.VNAME("Rita"));
    require(judges.NNAME("Richter"));
    require(judges.SEX("2"));
    // Umlauts are written as single bytes: FC is ü, as in the Windows and Latin-1 character sets.
    // The source file's own encoding therefore has no effect on what reaches the table.
    require(judges.ORT("M\xFCnster"));
    require(judges.COMMIT());
    require(judges.UNLOCK());
    judges.CLOSE();

    data::PRSTAMM exams(host);
    for (const char* number : {"001", "002"}) {
        require(exams.APPEND());
        require(exams.VANUM("S000000001"));
        require(exams.PRNUM(number));
        require(exams.ID("0000000225"));
        // Has to match the ID of the sequence record above, "N225".
        require(exams.NOFOL("N225"));
        require(exams.DATISO("2026-05-11"));
        require(exams.RIRPNR1("0000001"));
        require(exams.COMMIT());
        require(exams.UNLOCK());
    }
    exams.CLOSE();

    data::APR results(host);
    for (int i = 0; i < kParticipants; ++i) {
        require(results.APPEND());
        // Even i goes to exam 001 and odd i to 002, 500 participants each.
        require(results.PRNUM(i % 2 ? "002" : "001"));
        require(results.ID("0000000225"));
        require(results.SUCHNAME("TEILNEHMER" + std::to_string(i)));
        require(results.VNAME("J\xF6rg"));
        // A bare ampersand is not allowed in XML text, so every name makes the writer escape and
        // the reader turn it back.
        require(results.NNAME("M\xFCller & S\xF6hne " + std::to_string(i)));
        require(results.SEX(i % 2 ? "W" : "M"));
        // The literal is split on purpose. A hex escape takes in all hex digits that follow it, so
        // an "e" directly after \xDF would be read as part of the number. The two pieces are
        // joined only after the escapes are resolved, giving "Hauptstraße 1".
        require(
            results.STRASSE("Hauptstra\xDF"
                            "e 1"));
        require(results.ORT("M\xFCnster"));
        require(results.KFSA(i % 3 ? "" : "1"));
        // Every fourth participant fails, 250 in all. Multiples of 4 are even, so all of them are
        // in exam 001, while everyone in exam 002 passes.
        require(results.BESTANDEN(i % 4 != 0));
        require(results.FELD1("7.5"));
        require(results.FELD2("8"));
        require(results.FELD3("6.25"));
        require(results.FELD4("true"));
        require(results.COMMIT());
        require(results.UNLOCK());
    }
    results.CLOSE();
}

struct Fixture {
    Fixture()
    {
        rt::settings().deletedHidden = true;
        fs::create_directories(data);
        fillEvent(host.dataHost());
    }
    // The order of these members matters: data is derived from root and host from data. They are
    // all ready before the constructor body creates the folder and fills the tables.
    ScratchFolder root;
    fs::path data = root.path() / "DATA";
    BenchHost host{data};
    fs::path file = root.path() / "AEXS000000001.XML";
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_ReportFileOf1000Participants(benchmark::State& state)
{
    Fixture& f = fixture();
    rt::FileSpec target(f.file);
    for (auto _ : state) {
        // A new writer is made for each iteration, so nothing it holds can carry over from the run
        // before.
        exchange::VELMXML writer(f.host);
        if (auto written = writer.WRITEXML(target); !written) {
            state.SkipWithError(("the report file could not be written: " + written.error()).c_str());
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(f.file));
}
VELM_BENCHMARK(BM_ReportFileOf1000Participants)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadReportFileOf1000Participants(benchmark::State& state)
{
    Fixture& f = fixture();
    exchange::VELMXML writer(f.host);
    // Writing the file here lets this benchmark run alone under a filter. Without the file there
    // is nothing to read, so a failure stops the program and does not just skip.
    if (auto written = writer.WRITEXML(rt::FileSpec(f.file)); !written)
        velm::bench::stop(written.error());
    std::size_t participations = 0;
    for (auto _ : state) {
        exchange::FILEOBJECT file(f.file);
        file.OPEN();
        // The position at the end of the file is its size in bytes. GOTOP then has to come before
        // READSTR, or reading would begin at the end.
        const std::uint64_t size = file.GOBOTTOM();
        file.GOTOP();
        auto report = exchange::parseEventReport(file.READSTR(static_cast<std::size_t>(size)));
        // Closed before the result is checked, so the early return on a parse error leaves no open
        // file behind.
        file.CLOSE();
        if (!report) {
            state.SkipWithError(report.error().c_str());
            return;
        }
        // Set anew in each iteration and not summed, so the counter shows the participations of
        // one report.
        participations = report->participations.size();
    }
    state.counters["participations"] = static_cast<double>(participations);
}
VELM_BENCHMARK(BM_ReadReportFileOf1000Participants)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
