/*
 * Turns judges' marks into the sort key ERGVISUMME of a starter and, in team competitions, into
 * the team's total. Both classes first empty the result of a barred or unmarked starter, otherwise
 * write a key, and let a filled ZUSATZPL replace it. RECHNEMANNSCHAFT then comes back for each
 * member's entry through GETMANNSCHAFTUMLAUF and for the sum through teamTotal. Starter and team
 * share key_, which the team computation resets, so the starter's key has to be written before the
 * team is computed.
 */
#include "tournament/results/mark_results.h"

#include "platform/runtime/strings.h"
#include "tournament/results/result_rule.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velm::tournament::results {

std::string MarkResultBase::teamTotal(RoundLists& lists)
{
    std::vector<std::string>& list = lists[0];
    const bool up = ascending();
    std::stable_sort(list.begin(), list.end(), [up](const std::string& a, const std::string& b) {
        const bool ra = hasResult(a), rb = hasResult(b);
        if (ra != rb)
            return ra;  // entries without a result go last in either order
        // Only the two eight-digit figures are compared, not the record number behind them, so
        // equal members keep the order in which they were read.
        const int c = a.compare(0, 16, b, 0, 16);
        return up ? c < 0 : c > 0;
    });
    double sum = 0;
    if (bestMemberOnly()) {
        if (!list.empty() && hasResult(list[0]))
            sum = faultsFigure(list[0]);
    } else {
        // With NMASTARTER 3, marks of 70, 68, 65 and 60 sum to 203000, and SETZESTREICH marks the
        // fourth as dropped. It goes by position, so the list must be sorted first.
        const std::size_t counting = std::min<std::size_t>(NMASTARTER, list.size());
        for (std::size_t j = 0; j < counting; ++j)
            if (hasResult(list[j]))
                sum += faultsFigure(list[j]);
        SETZESTREICH(list, "1U", 1);
    }
    // NUMLAUF stays 0 here, so no starters are counted for the team and its row is stored without
    // a result.
    if (!(sum > 0))
        return {};
    NUMLAUF = 1;
    key_.put(Round1Time, rt::EmptyText(settings_.CFEHLERZEITYN) ? kCeiling - sum : sum);
    return rt::AllTrim(rt::Str(sum / 1000, 0, 2));
}

void MarkResultBase::applyStartsDigit(std::uint32_t starters)
{
    // Teams rank first by their starters (counted up to the counting results), more first.
    key_.pieces[Round1Faults][0] = static_cast<char>('0' + (9 - std::min(starters, NMASTARTER)));
}

// ---------------------------------------------------------------------------------------

double WNSERGEBNIS::marksSum() const
{
    double sum = 0;
    for (const char* mark : kMarks)
        sum += starter_.milli(mark);
    return sum;
}

bool WNSERGEBNIS::ISERGEBNISEMPTY() const
{
    double sum = 0;
    for (const char* mark : kMarks)
        sum += starter_.number(mark);
    return !(sum > 0);
}

void WNSERGEBNIS::store(bool medianTieBreak)
{
    key_.reset();
    const std::string sixteenNines(16, '9');
    if (resultBar(starter_.server()) != ResultBar::None) {
        emptyResult();
    } else {
        std::string additionalKey;
        const double S = marksSum();
        if (ascending()) {
            additionalKey = std::string(30, '0');
            if (!ISERGEBNISEMPTY())
                starter_.put("ERGVISUMME", key_.pieces[Jump3Faults] + key_.pieces[Jump3Time] + piece10(S));
            else
                emptyResult();
        } else {
            additionalKey = std::string(24, '9');
            if (ISERGEBNISEMPTY()) {
                emptyResult();
            } else {
                const double A = kCeiling - S;
                const std::string task = rt::Left(settings_.CAUFGABE, 3);
                std::string key;
                if (task == "DPF" || task == "RPF") {
                    key = sixteenNines + piece10(A) + "0000000000";
                } else if (settings_.LFEIKUER && settings_.LFEICOMP) {
                    // More is better in these fields too, so their sum is turned round; it
                    // separates only starters with equal marks sums.
                    double second = 0;
                    for (const char* field :
                         {"ZEITFEHL1", "ZEITFEHL2", "ZEITFEHL3", "ZEITFEHL4", "ZEITFEHL5"})
                        second += starter_.milli(field);
                    key = sixteenNines + piece10(A) + piece10(kCeiling - second);
                } else if (settings_.LFEICOMP) {
                    // The sum becomes a percentage in thousandths: with NMAXPKT1 50, a sum of
                    // 35000 gives 70000 before FEHLER7 is taken off. A maximum of 0 yields 0
                    // instead of a division.
                    const double Q =
                        settings_.NMAXPKT1 != 0
                            ? RUNDENGEKAPPT((100 / settings_.NMAXPKT1) * S, 3) - starter_.number("FEHLER7")
                            : 0;
                    std::string tie;
                    const int judges = static_cast<int>(rt::Val(settings_.CANZAHLRICHTER));
                    const int median = judges == 5 ? 3 : judges == 3 ? 2 : 0;
                    const double placing = starter_.number("PLATZ");
                    // PLATZ is the placing stored before this key is written, so the tie-break
                    // depends on an earlier ranking.
                    if (medianTieBreak && median != 0 && placing >= 0 && placing <= 4) {
                        std::vector<double> marks;
                        for (int j = 0; j < (median == 2 ? 3 : 5); ++j)
                            marks.push_back(starter_.number(kMarks[j]));
                        // Sorting brings the median to index median - 1: of 62, 64, 65, 66 and 70
                        // it is 65, which gives 935000.
                        std::sort(marks.begin(), marks.end());
                        // A fixed-width figure, so that keys with and without decimals in
                        // the median sort as numbers.
                        tie = piece8((1000 - marks[static_cast<std::size_t>(median - 1)]) * 1000);
                    }
                    key = sixteenNines + piece10(kCeiling - Q) + tie + key_.pieces[Jump2Time];
                } else {
                    key = sixteenNines + piece10(A) + key_.pieces[Jump2Time];
                }
                starter_.put("ERGVISUMME", key);
            }
        }
        // The additional placing wins over any key written above and also fills a result left
        // empty for want of marks, but a barred starter never gets here.
        if (!starter_.isEmpty("ZUSATZPL"))
            starter_.put("ERGVISUMME", additionalKey);
    }
    // The refusal check stands first so that a failed field write is reported in individual
    // competitions as well.
    if (starterFieldsTaken() && LMANNSCHAFT)
        RECHNEMANNSCHAFT();
}

std::string WNSERGEBNIS::missingForResult() const
{
    return "keine Richterpunkte (DRE_H, DRE_C, DRE_M, DRE_B, DRE_E)";
}

// DRE_H alone decides whether the member has an entry, although the sum takes in all marks. Time 0
// makes the entry count as a result in hasResult.
std::string WNSERGEBNIS::GETMANNSCHAFTUMLAUF(int round) const
{
    if (round != 1 || !starter_.startsWithDigit("DRE_H"))
        return noResultEntry();
    return entry(marksSum(), 0);
}

bool WNSERGEBNIS::startedInDecidingRound() const
{
    return std::any_of(std::begin(kMarks), std::end(kMarks),
                       [this](const char* mark) { return starter_.startsWithDigit(mark); });
}

// ---------------------------------------------------------------------------------------

bool WNERGEBNIS::bestMemberOnly() const
{
    return !rt::EmptyText(settings_.CMAEIMANN);
}

void WNERGEBNIS::SPEICHERN()
{
    key_.reset();
    if (resultBar(starter_.server()) != ResultBar::None) {
        emptyResult();
    } else {
        std::string additionalKey;
        const std::string firstTwo = key_.pieces[Jump3Faults] + key_.pieces[Jump3Time];
        const bool hasMark = !starter_.isEmpty("DRE_H");
        if (ascending()) {
            additionalKey = std::string(30, '0');
            if (hasMark)
                starter_.put("ERGVISUMME", firstTwo + piece10(starter_.milli("DRE_H")));
            else
                emptyResult();
        } else {
            additionalKey = std::string(24, '9');
            if (!hasMark) {
                emptyResult();
            } else if (settings_.NSTECHWN == 1 && starter_.startsWithDigit("DRE_C")) {
                // DRE_C takes the place Jump3Time has in the ordinary key and ZEITFEHL2 separates
                // equal marks; DRE_H is not part of this key.
                starter_.put("ERGVISUMME",
                             key_.pieces[Jump3Faults] + piece10(kCeiling - starter_.milli("DRE_C")) +
                                 piece10(kCeiling - starter_.milli("ZEITFEHL2")) + key_.pieces[Jump3Time]);
            } else {
                // The floor of 0 keeps the figure from passing the ceiling when the deduction
                // exceeds the mark; 7.8 less 0.5 gives kCeiling - 7300.
                const double net = std::max(0.0, starter_.number("DRE_H") - starter_.number("FEHLER5"));
                key_.working = kCeiling - net * 1000;
                starter_.put("ERGVISUMME", firstTwo + piece10(key_.working) + key_.pieces[Jump2Time]);
            }
        }
        if (!starter_.isEmpty("ZUSATZPL"))
            starter_.put("ERGVISUMME", additionalKey);
    }
    if (starterFieldsTaken() && LMANNSCHAFT)
        RECHNEMANNSCHAFT();
}

std::string WNERGEBNIS::missingForResult() const
{
    return "keine Wertnote (DRE_H)";
}

std::string WNERGEBNIS::GETMANNSCHAFTUMLAUF(int round) const
{
    if (round != 1)
        return noResultEntry();
    // A member without a mark enters with 0 and still counts as having a result, unlike in
    // WNSERGEBNIS. FEHLER5 is not deducted here.
    return entry(starter_.startsWithDigit("DRE_H") ? starter_.milli("DRE_H") : 0, 0);
}

}  // namespace velm::tournament::results
