// The dressage lines of a starter in the result document: the program with one result per
// judge, the total and the team scores, in the standard scheme (RESULTDRE, RESULTDRE5) and
// in the scheme with four collective marks (RESULTDRE4COLLMARKS, RESULTDRE5_4COLLMARKS).
// The judges' marks per movement are in result_export_marks.cpp.

#include "exchange/result_export.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"
#include "tournament/results/cut_rounding.h"

#include <algorithm>
#include <cmath>

namespace velm::exchange {

using tournament::results::RUNDENGEKAPPT;
using tournament::results::RUNDENGEKAPPT2;

namespace {

// Builds the name of the field in pr1 that holds a judge's position, so slot 2 reads SPK2.
std::string spk(int slot)
{
    return "SPK" + std::to_string(slot);
}

}  // namespace

// The competition's test as the dressage lines read it.
struct GENXML::DressageTest {
    int panel = 1;         // ANZRI, 1 when empty
    double maximum = 100;  // MAXPKT1, 100 when empty
    // Selects the freestyle elements, the freestyle place groups and the percent formula from two
    // part marks.
    bool freestyle = false;
    bool dpf = false;   // a DPF test: the total of the judge at H alone
    bool para = false;  // a para-dressage team competition
};

// A position stored in the competition wins, and only an empty one falls back to the usual letter
// for the slot. Hyphens and outer blanks are dropped either way, so " C-" becomes "C".
std::string GENXML::GETJUDGEPOSNEW(int judge, const std::string& position) const
{
    std::string text = position;
    if (rt::EmptyText(text)) {
        // Uses the raw ANZRI: an empty count picks the small table, which agrees with the panel of
        // 1 that dressageTest assumes. Slot 1 is thus E with four or more judges and H otherwise.
        const bool large = static_cast<int>(number(tables_.pr1, "ANZRI")) > 3;
        static const char* const kLarge[] = {"E", "H", "C", "M", "B"};
        static const char* const kSmall[] = {"H", "C", "M", "M", "B"};
        // The range check keeps the index inside the five table entries; another slot number
        // without a stored position yields an empty text.
        if (judge >= 1 && judge <= 5)
            text = (large ? kLarge : kSmall)[judge - 1];
    }
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    return rt::AllTrim(text);
}

GENXML::DressageTest GENXML::dressageTest() const
{
    dbs::DbServer& pr1 = tables_.pr1;
    DressageTest test;
    test.panel = static_cast<int>(number(pr1, "ANZRI"));
    // The panel divides the percent sum in dressageProgram, so it must not stay 0.
    if (test.panel == 0)
        test.panel = 1;
    test.maximum = number(pr1, "MAXPKT1");
    // The maximum is a divisor too. With 100 the factor becomes 1 and points count directly as
    // percent.
    if (test.maximum == 0)
        test.maximum = 100;
    const std::string name = rt::Upper(trimmed(pr1, "AUFGABE"));
    // The scheme comes from the request here, while dressageEntry gets it as an argument, so both
    // must name the same one. The schemes also match differently: a name such as "DPF 2" is a DPF
    // test in the standard scheme only, since the other wants exactly "DPF".
    if (s_->request.fourCollectiveMarks) {
        test.freestyle = trimmed(pr1, "FEIKUER") == "X";
        test.dpf = name == "DPF";
    } else {
        test.freestyle = rt::Left(field(pr1, "FEIKUER"), 1) == "X";
        test.dpf = rt::Left(name, 3) == "DPF";
        test.para = s_->LMAEI && field(tables_.pr, "FEI_ID").find("_PED_") != std::string::npos;
    }
    return test;
}

// Adds one starter's figure to the row of the team in AMARESULT, creating the row at its first
// starter. In para competitions NCOUNTTEAM is one counter shared by all teams and restarts with
// each new team, so the members of a team must be written one after another.
void GENXML::addTeamScore(const rt::Decimal& value, bool para)
{
    State& s = *s_;
    // By the team number as the team rows are read ("1 " and "01" are team 01).
    const std::string team = rt::RUNDSTRZERO(textNumber(field(tables_.starters, "MANUM")), 2);
    auto row = std::find_if(s.AMARESULT.begin(), s.AMARESULT.end(),
                            [&](const State::TeamScore& r) { return r.team == team; });
    if (!para) {
        if (row != s.AMARESULT.end())
            row->sum += value;
        else
            s.AMARESULT.push_back({team, value});
        return;
    }
    // A para-dressage team counts its first three members in writing order.
    if (row == s.AMARESULT.end()) {
        s.NCOUNTTEAM = 1;
        s.AMARESULT.push_back({team, value});
    } else if (++s.NCOUNTTEAM < 4) {
        row->sum += value;
    } else {
        // Pinned above the limit, so a fifth or later member goes to 100, fails the test again and
        // adds nothing.
        s.NCOUNTTEAM = 99;
    }
}

void GENXML::RESULTDRE()
{
    dressageEntry(false, false);
}

void GENXML::RESULTDRE5()
{
    dressageEntry(true, false);
}

void GENXML::RESULTDRE4COLLMARKS()
{
    dressageEntry(false, true);
}

void GENXML::RESULTDRE5_4COLLMARKS()
{
    dressageEntry(true, true);
}

// Shared body of the four public methods: resets what the previous starter left in the state,
// reads the test, writes the program or just a total, then feeds the team score. The para and DPF
// shortcuts apply only while five is false; otherwise such a test goes through dressageProgram.
void GENXML::dressageEntry(bool five, bool fourCollectiveMarks)
{
    State& s = *s_;
    for (JudgeFigures& judge : s.judges)
        judge.penaltyPoints.clear();
    if (!five && !fourCollectiveMarks) {
        s.NCOLLMARKMAX = 1;
        s.LARTISTIMARKNEW = false;
    } else if (five && !fourCollectiveMarks) {
        s.NCOLLMARKMAX = 1;
    }
    // Five judges with four collective marks clear no percentages here, and judgeLine writes none
    // for that combination.
    if (five && !fourCollectiveMarks) {
        for (JudgeFigures& judge : s.judges)
            judge.penaltyPercentage.clear();
    } else if (!five) {
        for (const char letter : {'H', 'C', 'M'})
            s.judge(letter).penaltyPercentage.clear();
    }
    const DressageTest test = dressageTest();
    // A panel above three switches to the five-judge form. The second call has five set, so it
    // cannot recurse again, and returning here keeps the team score from being added twice.
    if (!five && test.panel > 3) {
        dressageEntry(true, fourCollectiveMarks);
        return;
    }

    dbs::DbServer& starters = tables_.starters;
    ProgramTotals totals;
    if (!five && test.para) {
        // Each judge's points become percent and are rounded before they are summed. With a
        // maximum of 250 the factor is 0.4, so 170, 175 and 172.5 points give 68, 70 and 69, and
        // the total is 207, a sum and not an average.
        double sum = 0;
        for (const char* points : {"DRE_H", "DRE_C", "DRE_M"})
            sum += RUNDENGEKAPPT(textNumber(field(starters, points)) * (100 / test.maximum), 3);
        totals.percentSum = totals.score = figure(fixedText(sum, 3));
        add("<Total Score=" + xmlValue(totals.score.toString()) + "/>");
    } else if (!five && test.dpf) {
        // The stored figure goes out as it is, without scaling by the maximum.
        totals.score = figure(field(starters, "DRE_H"));
        add("<Total Score=" + xmlValue(totals.score.toString()) + "/>");
    } else {
        totals = dressageProgram(test, five, fourCollectiveMarks);
    }
    // Para teams collect the sum of the judges' percents, other teams the final score of the
    // starter.
    if (s.LMAEI)
        addTeamScore(test.para ? totals.percentSum : totals.score, test.para);
    // Must stay after dressageProgram, which still writes NPOINTS into the Total line.
    if (!five) {
        for (JudgeFigures& judge : s.judges)
            judge.penaltyPoints.clear();
        s.NPOINTS = {};
    }
}

// Writes the marks, one result per judge and the total, and returns the figures for the team
// score. marksSheet has to run before the judge lines, because they and the total print the sums
// it reads.
GENXML::ProgramTotals GENXML::dressageProgram(const DressageTest& test, bool five, bool fourCollectiveMarks)
{
    State& s = *s_;
    const bool freestyle = test.freestyle;
    add(freestyle ? "<FreestyleProgram>" : "<Program>");
    // The standard three-judge normal test writes its marks in team competitions too. Where
    // no marks block is written the starter's marks are still read for the sums the total and
    // the freestyle lines carry, so that no starter's Points are another's.
    const bool marksInTeams = !five && !freestyle && !fourCollectiveMarks;
    marksSheet(five, freestyle, fourCollectiveMarks && !freestyle, s.LDSG && (!s.LMAEI || marksInTeams));
    add(freestyle ? "<FreestyleTestResults>" : "<TestResults>");
    double sum = 0;
    int number = 0;
    for (const JudgeSlot& slot : judgeSlots(five)) {
        // Counts skipped slots as well, so the number keeps matching the SPK field and the place
        // group: without points for slot 2, slot 3 is still 3.
        ++number;
        // On the three-judge form the first slot gets its line even without points; other slots
        // need points above 0.
        const bool always = !five && number == 1;
        if (!always && !(textNumber(field(tables_.starters, slot.points)) > 0))
            continue;
        double percent = 0;
        add(judgeLine(slot, number, test, five, fourCollectiveMarks, percent));
        sum += percent;
    }
    add(freestyle ? "</FreestyleTestResults>" : "</TestResults>");
    add(freestyle ? "</FreestyleProgram>" : "</Program>");

    ProgramTotals totals;
    totals.percentSum = figure(fixedText(sum, 3));
    std::string scoreText;
    // The divisor is the panel size, not the number of lines written: 68, 70 and 69 with a panel
    // of 3 give 69. This scheme rounds to two places for three judges and three for five, and
    // subtracts no penalty percentage.
    if (fourCollectiveMarks) {
        scoreText = fixedText(rt::Round(sum / test.panel, five ? 3 : 2), five ? 3 : 2);
    } else {
        const double rounded = five ? rt::Round(sum / test.panel, 3) : RUNDENGEKAPPT(sum / test.panel, 3);
        // The deduction is taken once, from the percentage kept with a single judge, and after the
        // average is rounded: 69 less 0.5 gives 68.5.
        const char penaltyOf = five ? 'E' : 'M';
        scoreText = fixedText(rounded - textNumber(s.judge(penaltyOf).penaltyPercentage), 3);
    }
    // Parsed back from the printed text, so team sums add exactly the score shown in the document.
    totals.score = figure(scoreText);
    add("<Total Score=" + xmlValue(scoreText) + " Points=" + xmlValue(s.NPOINTS.toString()) + "/>");
    return totals;
}

// Returns the Result element for one judge and hands the percent back through the reference for
// the caller's sum. It may also fill an empty penalty text in the shared judge state.
std::string GENXML::judgeLine(const JudgeSlot& slot, int number, const DressageTest& test, bool five,
                              bool fourCollectiveMarks, double& percent)
{
    dbs::DbServer& starters = tables_.starters;
    JudgeFigures& judge = s_->judge(slot.letter);
    const std::string position = GETJUDGEPOSNEW(number, field(tables_.pr1, spk(number).c_str()));
    // The scheme with four collective marks reads the judge's place by slot number.
    const int group = fourCollectiveMarks ? number : (test.freestyle ? slot.freestyleRank : slot.normalRank);
    const std::string places = field(starters, "XGLOBINFO");
    // Places are packed three characters each, so group 2 starts at offset 3 and "  1  3  2"
    // yields 3. The size check keeps substr from throwing on a short text; a missing group gives
    // 0, meaning no rank.
    const double rank = group > 0 && places.size() >= static_cast<std::size_t>(3 * group - 2)
                            ? textNumber(places.substr(static_cast<std::size_t>(3 * group - 3), 3))
                            : 0;
    std::string line = "<Result Position=" + xmlValue(position);
    if (test.freestyle) {
        if (rank > 0)
            line += " Rank=" + xmlValue(wholeText(rank));
        const std::string technical = field(starters, slot.technical);
        const std::string artistic = field(starters, slot.artistic);
        // Both part marks are already percents, so the maximum plays no role: 70.5 and 74.5 give
        // 72.5.
        percent = RUNDENGEKAPPT((textNumber(technical) + textNumber(artistic)) / 2, 3);
        return line + " TechnicalPercent=" + xmlValue(technical) + " ArtisticPercent=" + xmlValue(artistic) +
               " Percent=" + xmlValue(fixedText(percent, 3)) +
               "><TechnicalResult Points=" + xmlValue(judge.technical.toString()) +
               " Percent=" + xmlValue(technical) +
               "/><ArtisticResult Points=" + xmlValue(judge.artistic.toString()) +
               " Percent=" + xmlValue(artistic) + "/></Result>";
    }
    const double points = textNumber(field(starters, slot.points));
    const bool withPercentage = !(fourCollectiveMarks && five);
    if (rank > 0) {
        line += " Rank=" + xmlValue(wholeText(rank)) + " PenaltiesPoints=" + xmlValue(judge.penaltyPoints);
        if (withPercentage)
            line += " PenaltiesPercentage=" + xmlValue(judge.penaltyPercentage);
        std::string pointsText;
        if (fourCollectiveMarks) {
            // The penalty's whole part counts: its text has a decimal comma.
            const double withPenalty = points + textNumber(judge.penaltyPoints);
            // Fractional points keep one decimal and whole ones are printed without any. The
            // penalty enters only this printed figure, not the percent below.
            pointsText = std::trunc(withPenalty) != withPenalty ? fixedText(RUNDENGEKAPPT2(withPenalty, 1), 1)
                                                                : wholeText(withPenalty);
        } else {
            pointsText = std::trunc(points) != points ? fixedText(RUNDENGEKAPPT(points, 3), 3)
                                                      : wholeText(std::trunc(points));
        }
        line += " Points=" + xmlValue(pointsText);
    } else {
        // Without a rank the Points attribute is left out, and an empty penalty is sent as "0".
        if (judge.penaltyPoints.empty())
            judge.penaltyPoints = "0";
        line += " PenaltiesPoints=" + xmlValue(judge.penaltyPoints);
        if (fourCollectiveMarks && withPercentage)
            line += " PenaltiesPercentage=" + xmlValue(judge.penaltyPercentage);
    }
    // Works on the stored points alone: 137 points of a maximum of 200 give a factor of 0.5 and
    // 68.5 percent.
    const double factor = 100 / test.maximum;
    percent = RUNDENGEKAPPT(points * factor, 3);
    return line + " Percent=" + xmlValue(fixedText(percent, 3)) + "/>";
}

}  // namespace velm::exchange
