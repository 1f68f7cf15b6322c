// Keys of competitions judged by marks and the cut-then-round of marks percentages.

#include "tournament/results/mark_results.h"
#include "starters_fixture.h"

#include <functional>

namespace velm::tournament::results::test {
namespace {

// The number is cut to four decimals toward zero before it is rounded to the wanted places, so
// digits past the fourth never reach the rounding. 2.00049 at three places becomes 2.0004 and then
// 2.000, where plain rounding of 2.0005 would go up; -1.23456 becomes -1.2345 and then -1.235.
TEST(Rundengekappt, CutsAtTheFourthDecimalThroughBinaryMultiplicationThenRounds)
{
    const struct {
        double number;
        int decimals;
        double expected;
    } cases[] = {
        {12.34567, 2, 12.35},                         // 12.3456 after the cut
        {0.57, 2, 0.57},                              // 5699.99.. cut to 0.5699, then rounded up again
        {0.57, 4, 0.5699},                            // the binary step shows at four decimals
        {2.00049, 3, 2.0},                            // the cut gives 2.0004
        {71.9118, 3, 71.912}, {-1.23456, 3, -1.235},  // cut toward zero, round halves away from zero
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RUNDENGEKAPPT(c.number, c.decimals), c.expected) << c.number << ", " << c.decimals;
}

// A null `settings` leaves the fixture's settings as they are, and `expected` is the whole stored
// key, so a change in the width of one piece fails the case too.
struct MarksCase {
    const char* name;
    std::function<void(CompetitionSettings&)> settings;
    Fields starter;
    std::string expected;
};

class MarkKeys : public StartersFixture {
protected:
    // `Result` is the class under test, which lets both mark classes share the same steps: add a
    // starter, store his result, read the key back from his record.
    template <class Result>
    std::string keyOf(const MarksCase& c)
    {
        // Each case changes its own copy, so the settings of one case do not reach the next.
        CompetitionSettings settings = settings_;
        settings.CFEHLERZEITYN = "";  // descending unless a case says otherwise
        // Calling an empty std::function throws, and several cases pass nullptr here.
        if (c.settings)
            c.settings(settings);
        const auto record = add(c.starter);
        Result result(settings, *starters_, sink_, teamOpener());
        result.SPEICHERN();
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(starters_->COMMIT());
        return field(record, "ERGVISUMME");
    }
};

// The marks add up to 37. A key holds this in thousandths, 37000, either as it is (0000037000) or
// taken from 99999999 (0099962999), so that a higher sum gives a lower text.
const Fields kFiveMarks = {
    {"DRE_H", "7"}, {"DRE_C", "8"}, {"DRE_M", "7.5"}, {"DRE_B", "8"}, {"DRE_E", "6.5"}};

// `fields` is taken by value, so the shared constants stay unchanged; an entry in `more` replaces
// one of the same name.
Fields with(Fields fields, const Fields& more)
{
    for (const auto& [k, v] : more)
        fields[k] = v;
    return fields;
}

TEST_F(MarkKeys, FiveJudges)
{
    const std::string nines16(16, '9');
    const MarksCase cases[] = {
        {"descending: marks sum turned round", nullptr, kFiveMarks,
         nines16 + "0099962999" + std::string(8, '9')},
        {"dressage test DPF", [](CompetitionSettings& s) { s.CAUFGABE = "DPF 4"; }, kFiveMarks,
         nines16 + "0099962999" + "0000000000"},
        {"freestyle under federation rules: second sum",
         [](CompetitionSettings& s) {
             // With both flags on, the last piece carries 60 + 2.5 = 62.5: 99999999 - 62500 =
             // 99937499.
             s.LFEIKUER = true;
             s.LFEICOMP = true;
         },
         with(kFiveMarks, {{"ZEITFEHL1", "60"}, {"ZEITFEHL2", "2.5"}}),
         nines16 + "0099962999" + "0099937499"},
        {"ascending: the sum itself", [](CompetitionSettings& s) { s.CFEHLERZEITYN = "J"; }, kFiveMarks,
         nines16 + "0000037000"},
        {"no marks", nullptr, {}, ""},
        {"no marks, ascending", [](CompetitionSettings& s) { s.CFEHLERZEITYN = "J"; }, {}, ""},
        {"additional placing, ascending", [](CompetitionSettings& s) { s.CFEHLERZEITYN = "J"; },
         with(kFiveMarks, {{"ZUSATZPL", "1"}}), std::string(30, '0')},
        {"additional placing, descending", nullptr, with(kFiveMarks, {{"ZUSATZPL", "1"}}),
         std::string(24, '9')},
        {"hors concours", nullptr, with(kFiveMarks, {{"AK", "X"}}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyOf<WNSERGEBNIS>(c), c.expected) << c.name;
}

// The tie piece is turned round from 1000000, unlike the percentage before it: median 7 gives
// 1000000 - 7000 = 00993000. The deduction of 1000 counts in thousandths, so 70 % falls to 69 %
// and 99999999 - 69000 = 99930999.
TEST_F(MarkKeys, FederationPercentageWithTheMedianJudgeBreakingTiesAmongTheFirstPlaces)
{
    auto threeJudges = [](CompetitionSettings& s) {
        s.LFEICOMP = true;
        s.CANZAHLRICHTER = "3";
        s.NMAXPKT1 = 30;
    };
    const Fields marks = {{"DRE_H", "6"}, {"DRE_C", "8"}, {"DRE_M", "7"}};
    // 21 of 30 points: 70 % (in thousandths of the marks sum), median mark 7.
    const std::string percentage = std::string(16, '9') + "0099929999";
    const MarksCase cases[] = {
        {"placed 2: tie piece", threeJudges, with(marks, {{"PLATZ", "  2"}}),
         percentage + "00993000" + "99999999"},
        {"placed 5: none", threeJudges, with(marks, {{"PLATZ", "  5"}}), percentage + "99999999"},
        {"deduction from the percentage", threeJudges, with(marks, {{"PLATZ", "  5"}, {"FEHLER7", "1000"}}),
         std::string(16, '9') + "0099930999" + "99999999"},
        {"no maximum points: percentage 0",
         [&](CompetitionSettings& s) {
             // This must run first, since it sets the maximum to 30 and would undo the zero below.
             threeJudges(s);
             s.NMAXPKT1 = 0;
         },
         with(marks, {{"PLATZ", "  9"}}), std::string(16, '9') + "0099999999" + "99999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyOf<WNSERGEBNIS>(c), c.expected) << c.name;
}

// Without a jump-off the key rests on DRE_H alone, so a starter with only DRE_C gets an empty one.
// With NSTECHWN at 1 the two middle pieces hold 7.5 and 1, the values of DRE_C and ZEITFEHL2, and
// the 8 in DRE_H does not show.
TEST_F(MarkKeys, OneMark)
{
    const std::string nines16(16, '9');
    const MarksCase cases[] = {
        {"mark less deduction",
         nullptr,
         {{"DRE_H", "8"}, {"FEHLER5", "0.5"}},
         nines16 + "0099992499" + "99999999"},
        {"deduction above the mark: net 0",
         nullptr,
         {{"DRE_H", "8"}, {"FEHLER5", "10"}},
         nines16 + "0099999999" + "99999999"},
        {"jump-off mark first",
         [](CompetitionSettings& s) { s.NSTECHWN = 1; },
         {{"DRE_H", "8"}, {"DRE_C", "7.5"}, {"ZEITFEHL2", "1"}},
         "99999999"
         "0099992499"
         "0099998999"
         "99999999"},
        {"ascending",
         [](CompetitionSettings& s) { s.CFEHLERZEITYN = "J"; },
         {{"DRE_H", "8"}},
         nines16 + "0000008000"},
        {"no mark", nullptr, {{"DRE_C", "7"}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyOf<WNERGEBNIS>(c), c.expected) << c.name;
}

}  // namespace
}  // namespace velm::tournament::results::test
