// Result window core: one run of the pass rule over an exam of twelve positions (target
// under 50 us), and the report fillings for an exam of 500 participants in a results table
// of 20,000 (target under 0.5 s per filling).

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "exams/model/grade_model.h"
#include "exams/model/report_filling.h"
#include "platform/runtime/settings.h"
#include "scratch_folder.h"
#include "velm_benchmark.h"

#include <filesystem>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

namespace fs = std::filesystem;
using namespace velm;

// Two independent measurements share this code. The pass rule runs on a grade model held in
// memory, loaded once and judged again in each iteration, and touches no table. The fillings need
// tables on disk, which ResultsFolder writes when resultsFolder() is first called, before the
// timed loop starts. Both filling benchmarks go through runFilling, which builds one ReportFilling
// over the folder's host and print context and then repeats the chosen filling on it.
constexpr const char* kEvent = "S000000001";
constexpr int kExams = 40;
constexpr int kParticipantsPerExam = 500;

using velm::bench::ScratchFolder;

// Twelve positions: grades, a pass/fail item at 4, a second minimum at 9, the average at 12.
exams::ExamDefinition twelvePositions()
{
    exams::ExamDefinition exam;
    exam.found = true;
    exam.CID = "0000000100";
    exam.CNOTENFOLGE = "A19       ";
    exam.sequenceFound = true;
    for (int p = 1; p <= 12; ++p)
        exam.labels[p - 1] = "Position " + std::to_string(p);
    // The arrays count from 0 and the positions from 1, so index 3 is position 4, index 8 is
    // position 9 and index 11 is position 12.
    exam.codes[3] = "NSY";
    exam.codes[8] = "NSG";
    exam.codes[11] = "NDU";
    exam.NNOTEMIN = 5;
    exam.NNOTESG = 6;
    exam.NNOTEAV = 6;
    return exam;
}

void BM_PassRule(benchmark::State& state)
{
    exams::GradeModel model(twelvePositions());
    exams::GradeRecord record;
    // The values follow the positions: "true" falls on the pass/fail item at 4, "6.5" on the
    // second minimum at 9, and the average at 12 is left empty. "6,5" and "7.5.1" differ in
    // spelling from the plain decimals, so the rule meets more than one form of grade text.
    record.fields = {"7.5", "6,5", "4", "true", "8", "7.5.1", "9", "5", "6.5", "7", "8", ""};
    model.load(record);
    // Building and loading the model stay outside the loop, so only the judgement is timed.
    // DoNotOptimize keeps the compiler from dropping a call whose result nobody reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(model.ERGEBNISOK());
}
VELM_BENCHMARK(BM_PassRule)->Unit(benchmark::kMicrosecond);

class ResultsFolder {
public:
    ResultsFolder() : host_(folder_.path() / "DATA", kEvent)
    {
        rt::settings().scratchFolder = folder_.path() / "Temp";
        rt::settings().deletedHidden = true;
        fs::create_directories(rt::settings().scratchFolder);
        fs::create_directories(host_.CDATAPATH());
        {
            // The block destroys this server before the exams table is opened; the next block does
            // the same for the exams before the results are written.
            data::ABZEICHENTYP badgeTypes(host_);
            require(badgeTypes.APPEND());
            require(badgeTypes.ID("0000000100"));
            require(badgeTypes.NOFOL("A19"));
            require(badgeTypes.KURZ("RA4"));
            require(badgeTypes.BEZEICH("Reitabzeichen 4"));
            require(badgeTypes.COMMIT());
        }
        {
            data::PRSTAMM exams(host_);
            for (int e = 1; e <= kExams; ++e) {
                require(exams.APPEND());
                require(exams.VANUM(kEvent));
                require(exams.PRNUM(number(e)));
                require(exams.ID("0000000100"));
                require(exams.NOFOL("A19"));
                require(exams.RICHTER1("Richter Eins"));
                require(exams.COMMIT());
            }
        }
        data::APR results(host_);
        // Participants of the exams interleaved, as several exams are entered at once; the
        // file lock lets the records reach the disk together.
        require(results.FLOCK());
        // With the exams in the inner loop, the rows of one exam lie 40 apart. Exam 020 has rows
        // 20, 60, 100 and so on up to 19,980, so its 500 participants are scattered over the whole
        // table and not stored in one stretch.
        for (int i = 0; i < kParticipantsPerExam; ++i) {
            for (int e = 1; e <= kExams; ++e) {
                require(results.APPEND(false));
                require(results.VANUM(kEvent));
                require(results.PRNUM(number(e)));
                require(results.ID("0000000100"));
                require(results.NNAME("Teilnehmer " + std::to_string(i)));
                require(results.VNAME("Anna"));
                require(results.GEBURT("2001-03-07"));
                require(results.FELD1("7.5"));
                require(results.FELD4("true"));
                // Every third participant fails: i = 0, 3, ... 498 makes 167 failed and 333 passed
                // in each exam.
                require(results.BESTANDEN(i % 3 != 0));
                require(results.COMMIT());
            }
        }
        require(results.UNLOCK());
        // The number must have the same padded form as PRNUM in the rows above. 40 / 2 gives
        // "020", an exam from the middle of the table.
        context_.examNumber = number(kExams / 2);
        context_.examName = {context_.examNumber + " - Reitabzeichen"};
        context_.eventName = "Reitertage";
        context_.eventPostcode = "12345";
        context_.eventPlace = "Musterort";
    }

    const data::DataHost& host() const { return host_; }
    const exams::PrintContext& context() const { return context_; }

private:
    // Pads to three digits, so 7 becomes "007". The argument may have three digits at most,
    // because 3 - text.size() is unsigned and a longer text would wrap it round to a huge length.
    static std::string number(int exam)
    {
        std::string text = std::to_string(exam);
        return std::string(3 - text.size(), '0') + text;
    }

    // Members are built in this order, and host_ takes its path from folder_, so folder_ has to
    // stay first. It is also destroyed last, after the host that points into it.
    ScratchFolder folder_;
    data::FixedDataHost host_;
    exams::PrintContext context_;
};

ResultsFolder& resultsFolder()
{
    // The library may call a benchmark function several times while it looks for an iteration
    // count; the static keeps the 20,000 rows from being written again each time.
    static ResultsFolder folder;
    return folder;
}

// Runs one filling per iteration over the exam of the prepared folder.
template <typename Fill>
void runFilling(benchmark::State& state, Fill fill)
{
    ResultsFolder& folder = resultsFolder();
    exams::ReportFilling filling(folder.host(), folder.context());
    for (auto _ : state) {
        if (!fill(filling))
            state.SkipWithError("filling failed");
    }
    // Each filling covers one exam, so the item rate reads as participants per second.
    state.SetItemsProcessed(state.iterations() * kParticipantsPerExam);
}

void BM_FillParticipantList(benchmark::State& state)
{
    runFilling(state, [](exams::ReportFilling& filling) { return filling.GETDATATYP0().ok(); });
}
VELM_BENCHMARK(BM_FillParticipantList)->Unit(benchmark::kMillisecond);

void BM_FillBlankForms(benchmark::State& state)
{
    runFilling(state, [](exams::ReportFilling& filling) { return filling.GETDATATYP30().ok(); });
}
VELM_BENCHMARK(BM_FillBlankForms)->Unit(benchmark::kMillisecond);

}  // namespace
