// Key and condition evaluation per second over records held in memory, as an index build
// or a filtered scan drives them: one compiled expression, evaluated on every record.

#include "platform/xbase/expression.h"
#include "velm_benchmark.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using velm::xbase::Expression;
using velm::xbase::RecordSource;
using velm::xbase::SourceField;

// Fixed-width records in one buffer, like a table's record block.
class RecordBlock : public RecordSource {
public:
    // Lays out records of 2 + 1 + 40 + 40 + 10 + 10 + 8 + 1 = 112 bytes and fills 200,000 of them,
    // 22,400,000 bytes in all. The values depend on the record number alone, so every run
    // evaluates the same data.
    RecordBlock()
        : fields_{{"PRNUM", 'C', 2, 0},      {"ABTEILUNG", 'C', 1, 0}, {"STARTNAM", 'C', 40, 0},
                  {"PSTARTNAM", 'C', 40, 0}, {"SUCHNAME", 'C', 10, 0}, {"BETRAG", 'N', 10, 2},
                  {"GEBDAT", 'D', 8, 0},     {"AKTIV", 'L', 1, 0}}
    {
        // Running sum of the lengths: the offsets come out as 0, 2, 3, 43, 83, 93, 103 and 111.
        for (const auto& f : fields_) {
            offsets_.push_back(recordLength_);
            recordLength_ += f.length;
        }
        const int count = 200000;
        data_.reserve(static_cast<std::size_t>(count) * recordLength_);
        char text[64];
        for (int i = 0; i < count; ++i) {
            // Unsigned, so the product wraps without undefined behaviour. The factor is odd, which
            // keeps n different for every record while neighbours get scattered values. Record
            // index 1 gives n % 100 = 61, so PRNUM "61".
            const unsigned n = static_cast<unsigned>(i) * 2654435761u;
            std::snprintf(text, sizeof text, "%02u", n % 100);
            // The put calls name no field: there has to be one for each field, in the order of
            // fields_, or every later value lands in the wrong column.
            put(text);
            put(n % 2 ? "1" : "2");
            std::snprintf(text, sizeof text, "Reiter %08u", n % 99991);
            put(text);
            std::snprintf(text, sizeof text, "Pferd %08u", n % 7919);
            put(text);
            std::snprintf(text, sizeof text, "SN%08u", n % 100003);
            put(text);
            // Ranges from -1000.00 to 999.99, which fits the ten characters; for index 1 it is
            // 357.61 - 1000 = -642.39.
            std::snprintf(text, sizeof text, "%10.2f", (n % 200000) / 100.0 - 1000.0);
            put(text);
            // Days stop at 28, so the date exists in every month.
            std::snprintf(text, sizeof text, "%04u%02u%02u", 1950 + n % 70, 1 + n % 12, 1 + n % 28);
            put(text);
            put(n % 3 ? "T" : "F");
        }
        count_ = count;
    }

    // Takes an index from 0 and doesn't check it; the caller keeps it below count(). recNo()
    // counts from 1, so go(0) makes it 1.
    void go(int index) { current_ = static_cast<std::size_t>(index) * recordLength_; }
    int count() const { return count_; }

    int fieldCount() const override { return static_cast<int>(fields_.size()); }
    SourceField field(int index) const override { return fields_[index]; }
    // The view points into data_ without a copy. A view taken earlier keeps showing the old record
    // after go().
    std::string_view fieldBytes(int index) const override
    {
        return {data_.data() + current_ + offsets_[index], static_cast<std::size_t>(fields_[index].length)};
    }
    bool deleted() const override { return false; }
    std::uint32_t recNo() const override { return static_cast<std::uint32_t>(current_ / recordLength_ + 1); }
    const RecordSource* resolveAlias(std::string_view) const override { return nullptr; }

private:
    // Pads with blanks or cuts to the field's length, so that records keep their fixed width, then
    // moves on to the next field; after the eighth it is back at the first.
    void put(const char* text)
    {
        const auto& f = fields_[fieldIndex_];
        std::string value(text);
        value.resize(static_cast<std::size_t>(f.length), ' ');
        data_ += value;
        fieldIndex_ = (fieldIndex_ + 1) % fields_.size();
    }

    std::vector<SourceField> fields_;
    std::vector<std::size_t> offsets_;
    std::size_t recordLength_ = 0;
    std::string data_;
    std::size_t fieldIndex_ = 0;
    // Byte offset of the current record's start, not its number.
    std::size_t current_ = 0;
    int count_ = 0;
};

// Filled at the first call and then shared. The benchmarks call it ahead of their timed loops, so
// the fill isn't measured.
RecordBlock& records()
{
    static RecordBlock block;
    return block;
}

// The positions matter: DenseRange(0, 6) below has to cover the list, and BM_Compile takes entry
// 1.
const char* const kKeys[] = {
    "SUCHNAME",                                              // 10-character key
    "PRNUM+ABTEILUNG+LEFT(STARTNAM,33)+LEFT(PSTARTNAM,33)",  // 69-character key
    "PRNUM+ABTEILUNG+STARTNAM",                              // 43-character key
    "UPPER(STARTNAM)",
    "BETRAG",
    "DTOS(GEBDAT)+SUCHNAME",
    "STR(BETRAG,10,2)",
};

void BM_EvaluateKey(benchmark::State& state)
{
    RecordBlock& block = records();
    // Compiled against the block, which is why evaluateKey below is given no record: it reads the
    // one that go() selected.
    auto key = Expression::compile(kKeys[state.range(0)], block);
    if (!key) {
        state.SkipWithError(key.error().c_str());
        return;
    }
    state.SetLabel(kKeys[state.range(0)]);
    // Sized once from the compiled key, so no allocation is timed.
    std::vector<unsigned char> out(key->keyLength());
    int record = 0;
    for (auto _ : state) {
        block.go(record);
        key->evaluateKey(out.data());
        benchmark::DoNotOptimize(out.data());
        if (++record == block.count())
            record = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
VELM_BENCHMARK(BM_EvaluateKey)->DenseRange(0, 6);

void BM_EvaluateCondition(benchmark::State& state)
{
    RecordBlock& block = records();
    // AKTIV is true for about two thirds of the records and BETRAG is above zero for about half,
    // so the conditions meet both outcomes.
    auto condition = Expression::compile("AKTIV .AND. BETRAG > 0 .AND. PRNUM = '4'", block);
    if (!condition) {
        state.SkipWithError(condition.error().c_str());
        return;
    }
    int record = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        block.go(record);
        // The logical result counts as 0 or 1; the sum is handed to DoNotOptimize after the loop
        // so that the evaluation isn't dropped.
        matches += condition->evaluate().logical;
        if (++record == block.count())
            record = 0;
    }
    benchmark::DoNotOptimize(matches);
    state.SetItemsProcessed(state.iterations());
}
VELM_BENCHMARK(BM_EvaluateCondition);

void BM_Compile(benchmark::State& state)
{
    RecordBlock& block = records();
    for (auto _ : state) {
        // Compiles the long key anew in each pass and evaluates nothing, so the block's current
        // record plays no part.
        auto key = Expression::compile(kKeys[1], block);
        benchmark::DoNotOptimize(key.ok());
    }
}
VELM_BENCHMARK(BM_Compile);

}  // namespace
