#include "exams/model/grade_model.h"

#include "data/grade_text.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace velm::exams {
namespace {

struct Minimums {
    double single = 5;
    double second = 6;
    double average = 6;
};

// An exam whose positions `labelled` carry a label, with the given codes of its mark
// sequence (position -> code). A sequence identifier of blanks only means none.
ExamDefinition makeExam(std::string badgeType, std::string sequence, std::vector<int> labelled,
                        std::map<int, std::string> codes = {}, Minimums minimums = {})
{
    ExamDefinition exam;
    exam.found = true;
    exam.CID = std::move(badgeType);
    exam.CNOTENFOLGE = sequence;
    for (int p : labelled)
        exam.labels[p - 1] = "Position " + std::to_string(p);
    exam.sequenceFound = !sequence.empty();
    for (const auto& [p, code] : codes)
        exam.codes[p - 1] = code;
    exam.NNOTEMIN = minimums.single;
    exam.NNOTESG = minimums.second;
    exam.NNOTEAV = minimums.average;
    return exam;
}

std::vector<int> upTo(int last)
{
    std::vector<int> positions;
    for (int p = 1; p <= last; ++p)
        positions.push_back(p);
    return positions;
}

// The texts of positions 1, 2, ...; "true" or "false" at an item shown as a check box
// ticks or clears the box, as the user enters an item.
void type(GradeModel& model, const std::vector<std::string>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int p = static_cast<int>(i) + 1;
        if (model.position(p).checkShown && (texts[i] == "true" || texts[i] == "false"))
            model.setItemChecked(p, texts[i] == "true");
        else
            model.setText(p, texts[i]);
    }
}

const std::string kPlain = "0000000100";

TEST(GradeText, OneValueForEveryReader)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"5,9", 5.9}, {"7,5", 7.5}, {"7.5.3", 7.53}, {"7.5.1", 7.51}, {"..5", 0.5},  {"10", 10},
        {"", 0},      {"true", 0},  {"false", 0},    {"!!XRW!!", 0},  {" 6.5", 6.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(data::gradeValue(c.text), c.value) << c.text;
    EXPECT_EQ(data::CHECKFALSCHEEINGABE("7.5.1"), "7.51");
    EXPECT_EQ(data::CHECKFALSCHEEINGABE("   "), "");
}

TEST(AverageText, RoundsHalfUpOnTheDecimalValue)
{
    EXPECT_EQ(averageText(8.1 + 8.2, 2), "8.2");
    EXPECT_EQ(averageText(5.9 + 6.0, 2), "6.0");
    EXPECT_EQ(averageText(6 + 7, 2), "6.5");
    EXPECT_EQ(averageText(7 + 7 + 8, 3), "7.3");
    EXPECT_EQ(minimumText(5), "5.00");
}

// The pass rule over a whole participant: sequence, minimums and texts in, decision out.
struct PassCase {
    const char* name;
    ExamDefinition exam;
    std::vector<std::string> texts;
    bool passed;
};

class PassRule : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassRule, Decides)
{
    const PassCase& c = GetParam();
    GradeModel model(c.exam);
    type(model, c.texts);
    EXPECT_EQ(model.ERGEBNISOK(), c.passed);
    // Exams with a sequence other than the band types show the decision in the pass box.
    if (model.hasMarkSequence() && !model.isBandType()) {
        EXPECT_EQ(model.passTicked(), c.passed);
    }
}

// A19: 1 to 3 grades, 4 the pass/fail item, 5 the average of 1 to 4.
const ExamDefinition kA19 = makeExam(kPlain, "A19", upTo(5), {{4, "NSY"}, {5, "NDU"}});
// A: second minimum at 4, average at 6.
const ExamDefinition kA = makeExam(kPlain, "A", upTo(6), {{4, "NSG"}, {6, "NDU"}});
// A without an average position.
const ExamDefinition kANoAverage = makeExam(kPlain, "A", upTo(5), {{4, "NSG"}});
// A19 with the average at 3, a single-grade minimum above the average minimum, so that
// the average itself is not counted as a reached grade.
const ExamDefinition kA19LastPlain5 = makeExam(kPlain, "A19", upTo(5), {{3, "NDU"}, {4, "NSY"}}, {7, 6, 5});
const ExamDefinition kA19LastPlain6 = makeExam(kPlain, "A19", upTo(6), {{3, "NDU"}, {4, "NSY"}}, {7, 6, 5});
// "B19" as the ten-character field stores it: 2 is the pass/fail item.
const ExamDefinition kB19 = makeExam(kPlain, "B19       ", upTo(3), {{2, "NSY"}});
// Vaulting: compulsory grades 1 to 3 before the second minimum at 4.
const ExamDefinition kVaulting = makeExam(kPlain, "E", upTo(5), {{4, "NSG"}}, {5, 6, 6.5});
const ExamDefinition kPlainSequence = makeExam(kPlain, "M", upTo(3), {{3, "NDU"}});

INSTANTIATE_TEST_SUITE_P(
    Cases, PassRule,
    ::testing::Values(
        PassCase{"A19OnlyPosition3Low", kA19, {"7", "7", "4", "true"}, true},
        PassCase{"A19Position4Empty", kA19, {"7", "7", "4", ""}, false},
        PassCase{"A19Position4False", kA19, {"7", "7", "7", "false"}, false},
        PassCase{"A19Position1Low", kA19, {"4", "7", "7", "true"}, false},
        PassCase{"AFalseCountsForCompensation", kA, {"9", "false", "4", "9", "4"}, true},
        PassCase{"AWithoutTheFalseTooFewReached", kA, {"9", "4", "4", "9", "4"}, false},
        PassCase{"APosition4BelowSecondMinimum", kA, {"9", "false", "9", "5", "9"}, false},
        PassCase{"NoAveragePositionGradesDoNotCount", kANoAverage, {"9", "4", "9", "9", "9"}, false},
        PassCase{"NoAveragePositionFalseCounts", kANoAverage, {"9", "false", "false", "9", "false"}, true},
        PassCase{"LastShownPositionNeverCounts", kA19LastPlain5, {"9", "2", "", "true", "9"}, false},
        PassCase{"SameGradeBeforeTheLastCounts", kA19LastPlain6, {"9", "2", "", "true", "9", "9"}, true},
        // A hidden position (its label empty) is not read by the sequences' own conditions.
        PassCase{"A19ItemHidden", makeExam(kPlain, "A19", {1, 2, 3, 5}, {{4, "NSY"}, {5, "NDU"}}),
                 {"7", "7", "7", "", ""}, true},
        PassCase{"ASecondMinimumHidden", makeExam(kPlain, "A", {1, 2, 3, 5, 6}, {{4, "NSG"}, {6, "NDU"}}),
                 {"7", "7", "7", "", "7"}, true},
        PassCase{"B19FirstPositionHidden", makeExam(kPlain, "B19", {2, 3}, {{2, "NSY"}}), {"", "true", "7"}, true},
        PassCase{"A19FirstPositionHidden", makeExam(kPlain, "A19", {2, 3, 4, 5}, {{4, "NSY"}, {5, "NDU"}}),
                 {"", "7", "7", "true", ""}, true},
        PassCase{"StoredB19WithBlanksItemEmpty", kB19, {"7", "", "7"}, false},
        PassCase{"StoredB19WithBlanksItemTrue", kB19, {"7", "true", "7"}, true},
        PassCase{"VaultingCompulsoryAverageLow", kVaulting, {"6", "6", "6", "9", "9"}, false},
        PassCase{"VaultingCompulsoryAverageReached", kVaulting, {"7", "6,5", "6", "9", "9"}, true},
        PassCase{"AverageBelowItsMinimum", kPlainSequence, {"5", "6"}, false},
        PassCase{"AverageReachesItsMinimum", kPlainSequence, {"6", "6"}, true},
        PassCase{"CommaGradeCountsWithItsDecimals",
                 makeExam(kPlain, "M", upTo(1), {}, {7.5, 0, 0}),
                 {"7,5"},
                 true},
        PassCase{"Band194TwoFives", makeExam("0000000194", "W", upTo(3)), {"5", "5", "3"}, false},
        PassCase{"Band194OneFive", makeExam("0000000194", "W", upTo(3)), {"5", "4", "3"}, true},
        PassCase{"Band194OutsideItsBand", makeExam("0000000194", "W", upTo(3)), {"0", "4", "3"}, false},
        PassCase{"Band193AllRedUserDecides", makeExam("0000000193", "W", upTo(3)), {"5", "5", "6"}, true},
        PassCase{"NoSequenceAlwaysPassed", makeExam(kPlain, "", upTo(3)), {"1", "1", "1"}, true}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

TEST(PassRuleBox, BandTypesAndExamsWithoutSequenceLeaveTheBoxToTheUser)
{
    for (const ExamDefinition& exam :
         {makeExam(kPlain, "          ", upTo(3)), makeExam("0000000193", "W", upTo(3))}) {
        for (bool ticked : {false, true}) {
            GradeModel model(exam);
            type(model, {"1", "1", "1"});
            model.setPassTicked(ticked);
            EXPECT_TRUE(model.ERGEBNISOK());
            EXPECT_EQ(model.passTicked(), ticked) << exam.CID;
        }
    }
}

TEST(PassRuleBox, TwoFivesOf194TurnRed)
{
    GradeModel model(makeExam("0000000194", "W", upTo(3)));
    type(model, {"5", "5", "3"});
    EXPECT_FALSE(model.ERGEBNISOK());
    EXPECT_EQ(model.position(1).editColour, Colour::Red);
    EXPECT_EQ(model.position(2).editColour, Colour::Red);
    EXPECT_FALSE(model.position(1).passed);
    EXPECT_EQ(model.position(3).editColour, Colour::Green);
}

TEST(PassRuleMarkers, OutOfRangePassesThatRunAndFailsTheNext)
{
    struct Case {
        const char* badgeType;
        const char* typed;
        std::string_view marker;
        const char* others;  // a grade that passes in the badge type
    } cases[] = {{"0000000100", "10.01", kAboveTenMarker, "7"},
                 {"0000000194", "6.01", kAboveBandMarker, "3"}};
    for (const Case& c : cases) {
        GradeModel model(makeExam(c.badgeType, "M", upTo(3)));
        type(model, {c.others, c.typed, c.others});
        EXPECT_TRUE(model.ERGEBNISOK()) << c.typed;
        EXPECT_EQ(model.position(2).text, c.marker);
        EXPECT_FALSE(model.ERGEBNISOK()) << c.typed;
        EXPECT_FALSE(model.position(2).passed);
        EXPECT_EQ(model.position(2).editColour, Colour::Red);
    }
}

TEST(Evaluation, ColoursFlagsAndMarkersOfOneGrade)
{
    struct Case {
        const char* badgeType;
        const char* text;
        Colour colour;
        bool passed;
        bool beep;
        const char* shown;  // the edit's text afterwards
    } cases[] = {
        {"0000000100", "5", Colour::Green, true, false, "5"},       // exactly the minimum
        {"0000000100", "4,99", Colour::Red, false, false, "4,99"},  // kept as typed
        // No grade the save would store: judged as none, kept as typed for the save to name.
        {"0000000100", "7.5.3", Colour::Red, false, false, "7.5.3"},
        {"0000000100", "10", Colour::Green, true, false, "10"},
        {"0000000100", "10.01", Colour::Red, true, true, "!!XRW!!"},
        {"0000000100", "false", Colour::Red, false, false, "false"},
        {"0000000100", "", Colour::Red, false, false, ""},
        {"0000000193", "0", Colour::Red, false, false, "0"},
        {"0000000193", "4.5", Colour::Red, false, false, "4.5"},
        {"0000000194", "4.5", Colour::Green, true, false, "4.5"},
        {"0000000195", "4.5", Colour::Red, false, false, "4.5"},
        {"0000000195", "0", Colour::Red, false, false, "0"},
        {"0000000194", "6", Colour::Red, false, false, "6"},
        {"0000000194", "6.01", Colour::Red, true, true, "!XTV"},
    };
    for (const Case& c : cases) {
        GradeModel model(makeExam(c.badgeType, "M", upTo(2)));
        model.setText(1, c.text);
        const EvaluationOutcome outcome = model.SLEUSERAKTION(1);
        EXPECT_EQ(model.position(1).editColour, c.colour) << c.badgeType << " " << c.text;
        EXPECT_EQ(model.position(1).passed, c.passed) << c.badgeType << " " << c.text;
        EXPECT_EQ(outcome.beepAndRefocus, c.beep) << c.text;
        EXPECT_EQ(model.position(1).text, c.shown);
        // The band marker ends the evaluation before it asks for the pass rule.
        EXPECT_EQ(outcome.runPassRule, std::string_view(c.shown) != kAboveBandMarker) << c.text;
    }
}

// An entry the save refuses as no grade ("7.5.3") is judged as what would be stored: no grade,
// neither in the average nor as a pass.
TEST(Evaluation, AnEntryTheSaveRefusesCountsForNothing)
{
    GradeModel model(makeExam(kPlain, "M", upTo(3), {{3, "NDU"}}, {5, 6, 6.5}));
    type(model, {"7.5.3", "8"});
    EXPECT_FALSE(model.ERGEBNISOK());
    EXPECT_EQ(model.position(3).computedText, "8.0");
    EXPECT_FALSE(model.position(1).passed);
    EXPECT_EQ(model.position(1).editColour, Colour::Red);
    EXPECT_EQ(model.firstInvalidPosition(), 1);
}

TEST(Evaluation, SecondMinimumAndAverageRoles)
{
    GradeModel model(makeExam(kPlain, "M", upTo(4), {{2, "NSG"}, {4, "NDU"}}, {5, 6, 6.5}));
    type(model, {"5.5", "5.5", "8"});
    model.SLEUSERAKTION(2);
    EXPECT_EQ(model.position(2).editColour, Colour::Red);  // below the second minimum
    // (5.5 + 5.5 + 8) / 3 = 6.33 shows "6.3", below the average minimum 6.5.
    model.SLEUSERAKTION(4);
    EXPECT_EQ(model.position(4).computedText, "6.3");
    EXPECT_EQ(model.position(4).computedColour, Colour::Red);
    EXPECT_FALSE(model.position(4).passed);
    EXPECT_FALSE(model.LAVOK());
    model.setText(3, "9,5");
    model.SLEUSERAKTION(3);
    EXPECT_EQ(model.position(4).computedText, "6.8");
    EXPECT_EQ(model.position(4).computedColour, Colour::Brown);
    EXPECT_TRUE(model.LAVOK());
}

TEST(Averages, PositiveGradesBeforeTheAveragePosition)
{
    GradeModel model(makeExam(kPlain, "M", upTo(3), {{3, "NDU"}}));
    // Nothing positive: no average.
    model.RECHNE();
    EXPECT_EQ(model.position(3).computedText, "");
    type(model, {"8.1", "8.2"});
    model.RECHNE();
    EXPECT_EQ(model.position(3).computedText, "8.2");
    type(model, {"5,9", "6"});
    model.RECHNE();
    EXPECT_EQ(model.position(3).computedText, "6.0");
    type(model, {"7", "0"});
    model.RECHNE();
    EXPECT_EQ(model.position(3).computedText, "7.0");
    // The hidden edit took the text shown before the new average.
    EXPECT_EQ(model.position(3).text, "6.0");
    // Grades cleared: no average is left from them.
    type(model, {"", "0"});
    model.RECHNE();
    EXPECT_EQ(model.position(3).computedText, "");
}

// A grade above 10 is no grade: neither as typed (the evaluation that turns it into the
// marker recomputes the averages first) nor as the marker counts it in an average.
TEST(Averages, AGradeAboveTenCountsInNoAverage)
{
    struct Case {
        std::vector<std::string> typed;  // positions 1 to 3; position 1 is left
        const char* average;             // position 4 afterwards
        Colour colour;
    } cases[] = {
        {{"12", "", ""}, "", Colour::Red},         // no grade at all: nothing to show
        {{"12", "8", "7"}, "7.5", Colour::Brown},  // the two grades alone
        {{"10,5", "8", "7"}, "7.5", Colour::Brown},
        {{"10", "8", "7"}, "8.3", Colour::Brown},  // 10 is a grade
    };
    for (const Case& c : cases) {
        GradeModel model(makeExam(kPlain, "M", upTo(4), {{4, "NDU"}}));
        type(model, c.typed);
        model.SLEUSERAKTION(1);
        model.ERGEBNISOK();  // as the evaluation asks it to run
        EXPECT_EQ(model.position(4).computedText, c.average) << c.typed[0];
        EXPECT_EQ(model.position(4).computedColour, c.colour) << c.typed[0];
    }
    GradeModel vaulting(kVaulting);
    type(vaulting, {"12", "7"});
    vaulting.RECHNE();
    EXPECT_EQ(vaulting.compulsoryAverageText(), "7.0 von 6.50");
}

TEST(Averages, CompulsoryAverageOfAVaultingExam)
{
    GradeModel model(kVaulting);
    EXPECT_TRUE(model.vaultingBoxShown());
    model.RECHNE();
    EXPECT_EQ(model.compulsoryAverageText(), "0.0 von 6.50");
    EXPECT_EQ(model.compulsoryAverageColour(), Colour::Red);
    EXPECT_FALSE(model.LVOLTIPFLICHT());
    type(model, {"6", "7"});
    model.RECHNE();
    EXPECT_EQ(model.compulsoryAverageText(), "6.5 von 6.50");
    EXPECT_EQ(model.compulsoryAverageColour(), Colour::Green);
    EXPECT_TRUE(model.LVOLTIPFLICHT());
}

TEST(Layout, ShownPositionsRolesAndMinimumTexts)
{
    GradeModel model(
        makeExam(kPlain, "M", {1, 2, 3, 4, 5, 6, 9}, {{4, "NSG"}, {6, "NDU"}, {9, "NSY"}}, {5, 6, 6.5}));
    EXPECT_EQ(model.NLASTRESULT(), 9u);
    EXPECT_FALSE(model.position(7).frameShown);
    const char* minimums[] = {"Mind. 5.00", "Mind. 5.00", "Mind. 5.00", "Mind. 6.00", "", "Mind. 6.50"};
    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(model.position(p).minimumText, minimums[p - 1]) << p;
        EXPECT_EQ(model.position(p).minimumShown, p != 5) << p;
    }
    EXPECT_FALSE(model.position(9).minimumShown);
    EXPECT_TRUE(model.position(9).checkShown);
    EXPECT_FALSE(model.position(9).editShown);
    EXPECT_TRUE(model.position(6).computedShown);
    EXPECT_FALSE(model.position(6).editShown);
    EXPECT_EQ(model.role(4), PositionRole::SecondMinimum);
    EXPECT_FALSE(model.LVOLTI());
}

// A hidden position before the second minimum or the average shows nothing, no minimum
// standing alone either.
TEST(Layout, AHiddenPositionShowsNoMinimum)
{
    GradeModel model(makeExam(kPlain, "M", {1, 3, 4, 5}, {{4, "NSG"}, {5, "NDU"}}, {5, 6, 6.5}));
    ASSERT_FALSE(model.position(2).frameShown);
    EXPECT_FALSE(model.position(2).minimumShown);
    EXPECT_EQ(model.position(2).minimumText, "");
    for (int p : {1, 3}) {
        EXPECT_TRUE(model.position(p).minimumShown) << p;
        EXPECT_EQ(model.position(p).minimumText, "Mind. 5.00") << p;
    }
    EXPECT_EQ(model.position(4).minimumText, "Mind. 6.00");
    EXPECT_EQ(model.position(5).minimumText, "Mind. 6.50");
}

// The second minimum ends the positions checked against the single-grade minimum and, in a
// vaulting exam, the compulsory ones: hidden or not, it stays that boundary. As an office's
// "VOLTI E": 1 and 2 the compulsory grades, 3 the free style ("NSG"), 4 the average.
struct BoundaryCase {
    const char* name;
    std::vector<int> shown;
    std::vector<std::string> texts;
    std::array<const char*, 4> minimums;  // "" where none is shown
    const char* compulsory;
    Colour compulsoryColour;
    bool passed;
};

void PrintTo(const BoundaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class SecondMinimumBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(SecondMinimumBoundary, EndsTheCompulsoryPositions)
{
    const BoundaryCase& c = GetParam();
    GradeModel model(makeExam(kPlain, "E", c.shown, {{3, "NSG"}, {4, "NDU"}}, {5, 6, 6}));
    EXPECT_EQ(model.NSG(), 3u);
    EXPECT_EQ(model.NNDU(), 4u);
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(model.position(p).minimumText, c.minimums[p - 1]) << p;
        EXPECT_EQ(model.position(p).minimumShown, *c.minimums[p - 1] != '\0') << p;
    }
    type(model, c.texts);
    EXPECT_EQ(model.ERGEBNISOK(), c.passed);
    EXPECT_TRUE(model.vaultingBoxShown());
    EXPECT_EQ(model.compulsoryAverageText(), c.compulsory);
    EXPECT_EQ(model.compulsoryAverageColour(), c.compulsoryColour);
    // A hidden position is not judged: its flag stays as the rule started it.
    for (int p = 1; p <= 3; ++p) {
        if (!model.position(p).frameShown) {
            EXPECT_TRUE(model.position(p).passed) << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondMinimumBoundary,
    ::testing::Values(
        BoundaryCase{"Shown", {1, 2, 3, 4}, {"7", "6", "7"},
                     {"Mind. 5.00", "Mind. 5.00", "Mind. 6.00", "Mind. 6.00"}, "6.5 von 6.00", Colour::Green, true},
        BoundaryCase{"ShownFreeStyleLow", {1, 2, 3, 4}, {"7", "6", "5"},
                     {"Mind. 5.00", "Mind. 5.00", "Mind. 6.00", "Mind. 6.00"}, "6.5 von 6.00", Colour::Green, false},
        BoundaryCase{"Hidden", {1, 2, 4}, {"7", "6", "1"},
                     {"Mind. 5.00", "Mind. 5.00", "", "Mind. 6.00"}, "6.5 von 6.00", Colour::Green, true},
        BoundaryCase{"HiddenCompulsoryGradeLow", {1, 2, 4}, {"4", "9"},
                     {"Mind. 5.00", "Mind. 5.00", "", "Mind. 6.00"}, "6.5 von 6.00", Colour::Green, false},
        BoundaryCase{"HiddenCompulsoryAverageLow", {1, 2, 4}, {"5", "6"},
                     {"Mind. 5.00", "Mind. 5.00", "", "Mind. 6.00"}, "5.5 von 6.00", Colour::Red, false},
        BoundaryCase{"HiddenNoCompulsoryGrade", {1, 2, 4}, {},
                     {"Mind. 5.00", "Mind. 5.00", "", "Mind. 6.00"}, "0.0 von 6.00", Colour::Red, false},
        BoundaryCase{"HiddenCompulsoryPosition", {2, 3, 4}, {"", "7", "8"},
                     {"", "Mind. 5.00", "Mind. 6.00", "Mind. 6.00"}, "7.0 von 6.00", Colour::Green, true}),
    [](const ::testing::TestParamInfo<BoundaryCase>& info) { return info.param.name; });

// A vaulting exam without a second minimum after position 1 computes no compulsory average:
// it shows no box that would read as one.
TEST(Layout, NoCompulsoryAverageNoVaultingBox)
{
    for (const auto& codes : {std::map<int, std::string>{{4, "NDU"}}, std::map<int, std::string>{{1, "NSG"}}}) {
        GradeModel model(makeExam(kPlain, "E", upTo(4), codes));
        type(model, {"7", "7", "7"});
        model.ERGEBNISOK();
        EXPECT_TRUE(model.LVOLTI());
        EXPECT_FALSE(model.vaultingBoxShown());
        EXPECT_TRUE(model.LVOLTIPFLICHT());
    }
    // A second minimum at a hidden position 1 shows no bare minimum there either.
    GradeModel first(makeExam(kPlain, "M", {2, 3}, {{1, "NSG"}}));
    first.ERGEBNISOK();
    EXPECT_FALSE(first.position(1).minimumShown);
}

TEST(Layout, SpecialCases)
{
    // Without a second minimum no single-grade minimum is shown.
    GradeModel noSecond(makeExam(kPlain, "M", upTo(4), {{4, "NDU"}}));
    EXPECT_FALSE(noSecond.position(1).minimumShown);
    EXPECT_EQ(noSecond.position(4).minimumText, "Mind. 6.00");

    // "NDU" at 1 or 2 is no average position; "NSY" at 1 hides nothing.
    GradeModel early(makeExam(kPlain, "M", upTo(3), {{1, "NSY"}, {2, "NDU"}}));
    EXPECT_EQ(early.NNDU(), 0u);
    EXPECT_EQ(early.NSP(), 1u);
    EXPECT_TRUE(early.position(1).editShown);

    // A second minimum at 1 reads "Mind. ..." after the layout and the bare number after
    // every later role search (each pass-rule run).
    GradeModel first(makeExam(kPlain, "M", upTo(2), {{1, "NSG"}}));
    EXPECT_EQ(first.position(1).minimumText, "Mind. 6.00");
    first.ERGEBNISOK();
    EXPECT_EQ(first.position(1).minimumText, "6.00");

    // Labels but no sequence: no position is graded, and no frame stands empty (the label
    // of position 1 is "Best./n.Bestanden"; the pass box takes the decision).
    GradeModel none(makeExam(kPlain, "", upTo(3)));
    for (int p = 1; p <= 3; ++p) {
        EXPECT_FALSE(none.position(p).frameShown) << p;
        EXPECT_FALSE(none.position(p).editShown) << p;
    }
    EXPECT_EQ(none.NLASTRESULT(), 1u);

    // An exam whose master record is gone shows nothing, not even position 1.
    ExamDefinition gone = makeExam(kPlain, "", upTo(3));
    gone.found = false;
    EXPECT_FALSE(GradeModel(gone).position(1).frameShown);

    // Vaulting by the trimmed identifier, exactly; the licence box for 225 only.
    EXPECT_TRUE(GradeModel(makeExam(kPlain, " E19      ", upTo(1))).LVOLTI());
    EXPECT_FALSE(GradeModel(makeExam(kPlain, "e19", upTo(1))).LVOLTI());
    EXPECT_FALSE(GradeModel(makeExam(kPlain, "E1", upTo(1))).LVOLTI());
    EXPECT_TRUE(GradeModel(makeExam("0000000225", "B", upTo(1))).licenceBoxShown());
    EXPECT_FALSE(GradeModel(makeExam("0000000226", "", upTo(1))).licenceBoxShown());
}

TEST(Loading, StoredValuesReachTheControlsAndTheRuleDecides)
{
    GradeModel model(kA19);
    GradeRecord record;
    record.fields = {"7.5     ", "7", "4", "true", "6.2"};
    record.BESTANDEN = false;
    record.KFSA = "1";
    model.load(record);
    EXPECT_EQ(model.position(1).text, "7.5");
    EXPECT_TRUE(model.position(4).checked);
    EXPECT_EQ(model.position(5).computedText, "6.2");
    EXPECT_TRUE(model.licenceTicked());
    // The rule replaces the stored tick by its decision.
    EXPECT_TRUE(model.passTicked());

}

// One model serves every participant of the exam: the next participant's item is his own,
// whatever the one before had ticked. Only a stored "true" ticks it; "0", a grade (rows
// another program wrote, or a sequence whose item moved), "false" or nothing leave it clear,
// so that the rule and the save judge what he stored, as the reorganisation reads it. The
// save keeps another program's "0", which says what "false" says.
TEST(Loading, EachParticipantsItemIsHisOwn)
{
    for (const char* stored : {"0", "8", "false", "", "True"}) {
        SCOPED_TRACE(stored);
        GradeModel model(kA19);
        GradeRecord ticked;
        ticked.fields = {"7", "7", "7", "true"};
        model.load(ticked);
        ASSERT_TRUE(model.position(4).checked);
        ASSERT_TRUE(model.passTicked());

        GradeRecord next;
        next.fields = {"7", "7", "7", stored};
        next.BESTANDEN = false;
        model.load(next);
        EXPECT_FALSE(model.position(4).checked);
        EXPECT_FALSE(model.passTicked());
        model.prepareSave();
        const GradeRecord saved = model.recordToSave(next);
        EXPECT_EQ(saved.fields[3], std::string(stored) == "0" ? "0" : "false");
        EXPECT_FALSE(saved.BESTANDEN);
    }
}

TEST(Saving, FieldsAsStored)
{
    GradeModel model(makeExam(kPlain, "M", {1, 2, 3, 5}, {{3, "NSY"}, {5, "NDU"}}));
    type(model, {"7,5", "7.5.1"});
    model.setText(6, "9");
    model.setItemChecked(3, true);
    model.setLicenceTicked(true);
    model.prepareSave();
    GradeRecord stored;
    stored.fields[3] = "5";  // a grade of a position the exam hides now
    stored.fields[5] = "";
    const GradeRecord saved = model.recordToSave(stored);
    EXPECT_EQ(saved.fields[0], "7.5");
    EXPECT_EQ(saved.fields[1], "7.5.1");
    EXPECT_EQ(saved.fields[2], "true");
    EXPECT_EQ(saved.fields[3], "5");    // not shown, so kept as stored
    EXPECT_EQ(saved.fields[4], "7.5");  // the average of 7.5 and 7.51
    EXPECT_EQ(saved.fields[5], "");     // no label, though the edit holds text
    EXPECT_EQ(saved.KFSA, "1");

    // A box never clicked stores "false"; without a sequence no position is shown, and every
    // one keeps what is stored.
    GradeModel unclicked(makeExam(kPlain, "M", upTo(2), {{2, "NSY"}}));
    EXPECT_EQ(unclicked.recordToSave({}).fields[1], "false");
    EXPECT_EQ(unclicked.recordToSave({}).KFSA, " ");
    GradeModel none(makeExam(kPlain, "", upTo(3)));
    type(none, {"7", "8", "9"});
    GradeRecord storedBefore;
    storedBefore.fields[1] = "6";
    const GradeRecord noneSaved = none.recordToSave(storedBefore);
    for (int p = 1; p <= kPositions; ++p)
        EXPECT_EQ(noneSaved.fields[p - 1], p == 2 ? "6" : "") << p;
}

// What a grade edit may hold at a save: blank, a number up to the highest grade of the exam,
// or "true" or "false" at an item shown as an edit. A marker, also with digits typed after it,
// a number out of range and any other text are no grade of the position. The check of the
// form alone lets a number above the range pass: the evaluation puts its marker in first.
TEST(Saving, OnlyAGradeOfThePositionIsAnEntry)
{
    const ExamDefinition itemFirst = makeExam(kPlain, "M", upTo(4), {{1, "NSY"}, {3, "NSG"}, {4, "NDU"}});
    const ExamDefinition band = makeExam("0000000193", "W", upTo(3));
    using enum EntryFault;
    const struct {
        const char* text;
        const ExamDefinition* exam;
        int position;
        EntryFault form;
        EntryFault whole;
    } cases[] = {
        {"", &itemFirst, 2, None, None},
        {" 7,5 ", &itemFirst, 2, None, None},
        {"10", &itemFirst, 2, None, None},
        {"10.5", &itemFirst, 2, None, AboveHighest},
        {"-1", &itemFirst, 3, None, AboveHighest},
        {"!!XRW!!", &itemFirst, 2, AboveHighest, AboveHighest},
        {"!!XRW!!7", &itemFirst, 2, AboveHighest, AboveHighest},
        {"7!!XRW!!", &itemFirst, 3, AboveHighest, AboveHighest},
        {"7.5.3", &itemFirst, 2, NoNumber, NoNumber},
        {"1.234,5", &itemFirst, 2, NoNumber, NoNumber},
        {"true", &itemFirst, 2, NoNumber, NoNumber},
        {"abc", &itemFirst, 1, NoNumber, NoNumber},
        {"false", &itemFirst, 1, None, None},
        {"8", &itemFirst, 1, None, None},
        {"6", &band, 1, None, None},
        {"7", &band, 2, None, AboveHighest},
        {"!XTV", &band, 3, AboveHighest, AboveHighest},
        {"!XTV7", &band, 3, AboveHighest, AboveHighest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.position));
        GradeModel model(*c.exam);
        model.setText(c.position, c.text);
        EXPECT_EQ(model.entryFault(c.position, GradeCheck::Form), c.form);
        EXPECT_EQ(model.entryFault(c.position, GradeCheck::Whole), c.whole);
        EXPECT_EQ(model.firstInvalidPosition(GradeCheck::Whole), c.whole == None ? 0 : c.position);
    }
}

TEST(Saving, PassTickAgainstTheRule)
{
    struct Case {
        const char* name;
        ExamDefinition exam;
        std::vector<std::string> texts;
        bool ticked;
        PassTickCheck check;
        bool storedPassed;
    } cases[] = {
        {"NoSequenceBoxClearAsks",
         makeExam(kPlain, "", upTo(2)),
         {"7"},
         false,
         PassTickCheck::AskNotPassed,
         false},
        {"NoSequenceBoxTicked", makeExam(kPlain, "", upTo(2)), {"7"}, true, PassTickCheck::Agreed, true},
        {"Band194TwoFivesTickRefused",
         makeExam("0000000194", "W", upTo(3)),
         {"5", "5", "3"},
         true,
         PassTickCheck::TickRefused,
         false},
        {"SequenceBoxFollowsTheRule", kA19, {"7", "7", "4", ""}, true, PassTickCheck::Agreed, false},
    };
    for (Case& c : cases) {
        GradeModel model(c.exam);
        type(model, c.texts);
        model.setPassTicked(c.ticked);
        model.prepareSave();
        EXPECT_EQ(model.checkPassTick(), c.check) << c.name;
        EXPECT_EQ(model.recordToSave({}).BESTANDEN, c.storedPassed) << c.name;
    }
}

TEST(Saving, ResetClearsEntriesAndFlags)
{
    GradeModel model(kA19);
    type(model, {"7", "2", "4", "true"});
    model.ERGEBNISOK();
    model.setPassTicked(true);
    model.clearAfterSave();
    for (int p = 1; p <= kPositions; ++p) {
        EXPECT_EQ(model.position(p).text, "") << p;
        EXPECT_EQ(model.position(p).editColour, Colour::Red) << p;
        EXPECT_TRUE(model.position(p).passed) << p;
    }
    EXPECT_EQ(model.position(5).computedText, "");
    EXPECT_FALSE(model.passTicked());
}

}  // namespace
}  // namespace velm::exams
