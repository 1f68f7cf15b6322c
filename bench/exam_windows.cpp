// Speed of the result window over a large results table: opening the window of an exam
// with 500 participants in a results table of 20,000 (target: under 0.3 s), and saving a
// participant's grades and moving on to the next (target: under 0.1 s).

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/installation_data.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/text_helpers.h"
#include "exams/exam_host.h"
#include "exams/result_window.h"
#include "platform/runtime/settings.h"
#include "scratch_folder.h"
#include "toolkit/sle_numeric.h"
#include "velm_benchmark.h"

#include <QListWidget>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

using namespace velm;

using velm::bench::ScratchFolder;

// A seeded data folder is built once, and the real result window is then driven over it without a
// user. DataFolder writes the tables, BenchHost hands its data host to the window and answers the
// other calls with fixed or empty values, and openWindow joins the two for exam 001. One benchmark
// opens a new window in each iteration; the other keeps a single window and saves row after row.
// Both check the name list, so a window that did no work reports an error and not a good time.
constexpr int kResults = 20000;
constexpr int kExams = 40;  // exam 001 gets every 40th record: 500 participants

// Pads with zeros on the left: number(7, 3) gives "007". A text already as long as the width is
// returned unchanged; comparing before subtracting keeps the unsigned difference from wrapping
// round.
std::string number(int value, int width)
{
    std::string text = std::to_string(value);
    return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, '0') + text;
}

// The main window as the result window sees it, with nothing to show or print.
class BenchHost : public exams::ExamHost {
public:
    explicit BenchHost(const data::DataHost& host) : host_(host) {}
    const data::DataHost& dataHost() const override { return host_; }
    QWidget* ownerWindow() override { return nullptr; }
    // The event begins and ends today, and the stored texts are made from the same day as the date
    // fields, so the two forms agree.
    data::EventSummary activeEvent() override
    {
        return {.name = "Benchmark",
                .storedFirstDay = data::DATUMZUTEXT(rt::today()),
                .storedLastDay = data::DATUMZUTEXT(rt::today()),
                .firstDay = rt::today(),
                .lastDay = rt::today()};
    }
    void setChosenExam(std::string_view, std::string_view, rt::TextPage) override {}
    rt::HeldText chosenExamName() const override { return {"Basispass"}; }
    void postOpenExam() override {}
    std::vector<exams::EventJudge> eventJudges() const override { return {}; }
    bool CHECKRICHTERARRAY(const exams::EventJudge&) override { return true; }
    exams::EventJudge lkJudge() override { return {}; }
    exams::EventJudge standardJudge() override { return {}; }
    void withdrawEventJudge(std::string_view) override {}
    void REMOVECHILD() override {}
    void MSGWND(std::string_view, int) override {}
    std::string reportFolder() const override { return {}; }
    exams::PrintChoice askPrintChoice(const exams::PrintChoiceOffer&) override { return exams::PrintChoice::None; }
    void printReport(const exams::PrintRequest&) override {}

private:
    // Held by reference, so the data host has to outlive the window that owns this object. The
    // static DataFolder meets that.
    const data::DataHost& host_;
};

struct DataFolder {
    DataFolder()
    {
        rt::settings().deletedHidden = true;
        std::filesystem::create_directories(folder.path() / "DATA");
        // The folder and the event number are set before the first server is made, since the
        // servers take their place from this host.
        host.setFolder(folder.path() / "DATA");
        host.setEventNumber("S000000001");
        data::ABZEICHENTYP types(host);
        data::NOTFOL sequences(host);
        const auto typesSeeded = data::seedIfCreated(types, data::badgeTypeSeedRows());
        const auto sequencesSeeded = data::seedIfCreated(sequences, data::markSequenceSeedRows());
        // Two things are checked for each table: that seeding succeeded, and that it really wrote
        // rows. The folder is new, so a false value would mean that the table was already there
        // and its contents are unknown.
        if (!typesSeeded.ok() || !*typesSeeded || !sequencesSeeded.ok() || !*sequencesSeeded)
            velm::bench::stop();
        data::PRSTAMM exams(host);
        for (int exam = 1; exam <= kExams; ++exam) {
            require(exams.APPEND());
            require(exams.VANUM("S000000001"));
            require(exams.PRNUM(number(exam, 3)));
            require(exams.ID("0000000101"));
            require(exams.NOFOL("BASIS"));
            require(exams.FELD1("Dressur"));
            require(exams.FELD2("Springen"));
            require(exams.FELD3("Theorie"));
            require(exams.FELD4("Durchschnitt"));
            require(exams.COMMIT());
            require(exams.UNLOCK());
        }
        data::APR results(host);
        // One lock on the whole table covers all 20,000 appends, where the exams above are
        // committed and unlocked one by one.
        if (!results.FLOCK())
            velm::bench::stop();
        for (int i = 0; i < kResults; ++i) {
            require(results.APPEND(false));
            // Record 0 goes to exam 001, record 39 to 040 and record 40 to 001 again, so the
            // participants of one exam are spread over the whole file.
            require(results.PRNUM(number(i % kExams + 1, 3)));
            // The running number makes each TID different, which keeps the participants distinct
            // although they share first name and grades.
            require(results.TID(number(i, 19)));
            require(results.NNAME("Teilnehmer " + number(i, 5)));
            require(results.VNAME("Vorname"));
            require(results.FELD1("7"));
            require(results.FELD2("8"));
            require(results.FELD3("6"));
        }
        require(results.UNLOCK());
    }

    ScratchFolder folder;
    // Starts out empty and is filled in the constructor body, because the DATA folder exists only
    // from then on.
    data::FixedDataHost host{{}};
};

DataFolder& dataFolder()
{
    static DataFolder folder;
    return folder;
}

std::unique_ptr<exams::ERGDAT> openWindow()
{
    // The window has no parent widget, so the returned pointer is its only owner, and the window
    // in turn owns its host.
    auto window = std::make_unique<exams::ERGDAT>(nullptr, std::make_unique<BenchHost>(dataFolder().host));
    // The exam is chosen before SETUP runs, so the window is set up for 001.
    window->CPRNUMMER = "001";
    window->show();
    window->SETUP();
    return window;
}

void BM_ResultWindowOpens(benchmark::State& state)
{
    // Builds the tables before the clock starts; otherwise the first iteration would pay for
    // writing them.
    dataFolder();
    for (auto _ : state) {
        auto window = openWindow();
        // 20,000 / 40 = 500 names are expected. The window is destroyed at the end of each
        // iteration, so closing it is part of the measured time.
        if (window->nameBox()->count() != kResults / kExams)
            state.SkipWithError("wrong participant count");
    }
}
VELM_BENCHMARK(BM_ResultWindowOpens)->Unit(benchmark::kMillisecond);

void BM_SaveAndMoveOn(benchmark::State& state)
{
    auto window = openWindow();
    int grade = 0;
    for (auto _ : state) {
        // The grades run 5, 6, 7, 8, 9 and start again. A pass from row 0 saves 499 rows before
        // the jump back, and 499 % 5 is 4, so a row gets a different grade on the next pass.
        window->gradeEdit(1)->setTEXTVALUE(std::to_string(5 + grade++ % 5));
        const int before = window->nameBox()->currentRow();
        window->SPEICHERN();
        // Staying on the same row is an error unless it is the last one, where there is no next
        // participant to move to.
        if (window->nameBox()->currentRow() == before && before + 1 < window->nameBox()->count())
            state.SkipWithError("did not move on");
        // On reaching the last row the list goes back to the first, so the run can last for any
        // number of iterations. The clock stands still meanwhile, because this jump is not part of
        // saving.
        if (window->nameBox()->currentRow() + 1 >= window->nameBox()->count()) {
            state.PauseTiming();
            window->nameBox()->setCurrentRow(0);
            state.ResumeTiming();
        }
    }
}
VELM_BENCHMARK(BM_SaveAndMoveOn)->Unit(benchmark::kMillisecond);

}  // namespace
