// The fee capture's accounts over an event with 3,000 payments (300 participants of ten
// rows, each row with two competitions) and 10,000 booked fees: the balance of one
// participant (target under 2 ms) and the pre-capture overview of all of them into TKONTO
// (target under 1 s).

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/settings.h"
#include "scratch_folder.h"
#include "tournament/fees/account.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/competition_slots.h"
#include "velm_benchmark.h"

#include <cstdlib>
#include <memory>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

using namespace velm;

// Four tournament tables are created and filled once, and the account functions are then timed
// over them. openTable makes and opens each table, fill writes its rows under one lock, and Event
// bundles the servers with the event key into the AccountTables both benchmarks pass on. One
// benchmark computes a single participant's balance; the other makes new scratch tables in each
// iteration and has the overview of all participants written there.
constexpr std::string_view kEvent = "S000000001";
constexpr int kParticipants = 300;
constexpr int kRowsEach = 10;
constexpr int kFees = 10000;

// Adding 1,000,000 gives each index a number of seven digits, so 150 becomes "1000150". The
// payments and the booked fees use the same function, which is what links them to one participant.
std::string participant(int index)
{
    const std::string digits = std::to_string(1000000 + index);
    return digits.substr(digits.size() - 7);
}

// Creates the table from its layout and then opens it. Any failure stops the program, because the
// accounts need all four tables.
std::unique_ptr<dbs::DbServer> openTable(const std::filesystem::path& folder, std::string_view className)
{
    const auto* table = data::tournament::findTable(className);
    if (!table || !data::tournament::createFromLayout(*table, folder, kEvent))
        velm::bench::stop();
    auto server = std::make_unique<dbs::DbServer>(
        dbs::OpenSpec{*data::tournament::pathIn(*table, folder, kEvent), true, false});
    if (!server->isOpen())
        velm::bench::stop();
    return server;
}

template <class Write>
void fill(dbs::DbServer& table, int count, const Write& write)
{
    // With concurrency control off, the rows are covered by the table lock taken next and not by a
    // lock for each record. One COMMIT after the loop then writes them out together.
    table.CONCURRENCYCONTROL(dbs::ccNone);
    if (!table.FLOCK())
        velm::bench::stop();
    for (int i = 0; i < count; ++i) {
        require(table.APPEND(false));
        write(table, i);
    }
    require(table.COMMIT());
    require(table.UNLOCK());
}

struct Event {
    // Declared first, so that the folder exists before the servers are opened in it and is removed
    // only after they are gone.
    bench::ScratchFolder folder;
    // Created but given no rows; only the other three tables are filled.
    std::unique_ptr<dbs::DbServer> catalogue = openTable(folder.path(), "GST");
    std::unique_ptr<dbs::DbServer> competitions = openTable(folder.path(), "PR");
    std::unique_ptr<dbs::DbServer> bookedFees = openTable(folder.path(), "NENNGB");
    std::unique_ptr<dbs::DbServer> payments = openTable(folder.path(), "SCHECK");
    // Dereferences the four servers, so it has to be declared after them.
    tournament::fees::AccountTables tables{*catalogue, *competitions, *bookedFees, *payments,
                                           *data::tournament::competitionEventKey(kEvent)};

    Event()
    {
        const std::string eventKey = tables.eventKey;
        // The competitions are numbered "10" to "29". VNR takes the key from competitionEventKey,
        // the same one the accounts are given, and not the raw event number.
        fill(*competitions, 20, [&](dbs::DbServer& t, int i) {
            const std::string number = std::to_string(10 + i);
            require(t.FIELDPUT("VNR", dbs::FieldValue(eventKey)));
            require(t.FIELDPUT("PRNR", dbs::FieldValue(number)));
            require(t.FIELDPUT("NENNGELD", dbs::FieldValue(std::string("12.50"))));
            require(t.FIELDPUT("LK", dbs::FieldValue(std::string("0"))));
        });
        // Both competitions, "11" and "17", lie within the numbers created above. The text is made
        // once, as all payment rows share it.
        const std::string assignment = tournament::fees::writeSlots({{"11", 2}, {"17", 1}});
        fill(*payments, kParticipants * kRowsEach, [&](dbs::DbServer& t, int i) {
            // The rows of one participant lie 300 apart: index 150 has rows 150, 450 and so on up
            // to 2,850. That is ten payments of 25.0, or 250 in all.
            require(t.FIELDPUT("RPNR", dbs::FieldValue(participant(i % kParticipants))));
            require(t.FIELDPUT("ARPNR", dbs::FieldValue(participant(i % kParticipants))));
            require(t.FIELDPUT("NAME", dbs::FieldValue("Teilnehmer " + std::to_string(i % kParticipants))));
            require(t.FIELDPUT("BUCHART", dbs::FieldValue(std::string("N"))));
            require(t.FIELDPUT("BUCHART2", dbs::FieldValue(std::string("R"))));
            require(t.FIELDPUT("BAR", dbs::FieldValue(25.0)));
            require(t.FIELDPUT("PRUEFUNG", dbs::FieldValue(assignment)));
        });
        fill(*bookedFees, kFees, [&](dbs::DbServer& t, int i) {
            require(t.FIELDPUT("RPNR", dbs::FieldValue(participant(i % kParticipants))));
            // 300 is divisible by 5, so all the fees of one participant carry the same letter:
            // index 150 has only "G", index 151 only "L". As 10,000 is 33 * 300 + 100, the first
            // 100 participants have 34 fees and the others 33.
            require(t.FIELDPUT("RESDAT3", dbs::FieldValue(std::string(i % 5 == 0 ? "G" : "L"))));
            require(t.FIELDPUT("ANZAHL", dbs::FieldValue(1.0)));
            require(t.FIELDPUT("GEBDM", dbs::FieldValue(7.5)));
        });
    }
};

Event& event()
{
    static Event instance;
    return instance;
}

void BM_BalanceOfOneParticipant(benchmark::State& state)
{
    Event& e = event();
    for (auto _ : state)
        benchmark::DoNotOptimize(tournament::fees::GETABRECHNUNGSDATEN4(e.tables, participant(150)));
}
VELM_BENCHMARK(BM_BalanceOfOneParticipant)->Unit(benchmark::kMillisecond);

void BM_PreCaptureOverview(benchmark::State& state)
{
    Event& e = event();
    const std::filesystem::path scratch = e.folder / "Temp";
    // Does nothing when the folder is already there, so the library can call this function more
    // than once.
    std::filesystem::create_directories(scratch);
    for (auto _ : state) {
        // Making the scratch tables is part of the measured time, and each overview starts from
        // new ones.
        if (!tournament::fees::MAKEDB2(scratch)) {
            state.SkipWithError("the scratch tables of the overview could not be made");
            break;
        }
        // Opened inside the loop and destroyed at the end of each iteration, so the file is no
        // longer held when MAKEDB2 makes it again.
        dbs::DbServer accounts(
            dbs::OpenSpec{scratch / std::string(tournament::fees::kScratchAccountFile), false, false});
        benchmark::DoNotOptimize(tournament::fees::GETABRECHNUNGSDATEN3(e.tables, accounts));
    }
}
VELM_BENCHMARK(BM_PreCaptureOverview)->Unit(benchmark::kMillisecond);

}  // namespace
