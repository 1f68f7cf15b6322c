#pragma once
// Results of competitions judged by marks: WNSERGEBNIS from up to five judges' marks,
// WNERGEBNIS from one mark with a mark-based jump-off.

#include "tournament/results/cut_rounding.h"
#include "tournament/results/result_computation.h"

namespace velm::tournament::results {

// The frame of the two mark classes: one team round whose entries carry marks sums.
class MarkResultBase : public ResultComputation {
public:
    using ResultComputation::ResultComputation;

protected:
    std::string teamTotal(RoundLists& lists) override;
    int teamRoundCount() const override { return 1; }
    void applyStartsDigit(std::uint32_t starters) override;
    // With a non-empty CMAEIMANN (one-mark class) the best member alone is the team.
    virtual bool bestMemberOnly() const { return false; }
    bool ascending() const { return settings_.CFEHLERZEITYN == "J"; }
};

class WNSERGEBNIS : public MarkResultBase {
public:
    using MarkResultBase::MarkResultBase;

    // No judge gave a mark (the marks sum is 0 or less).
    bool ISERGEBNISEMPTY() const;
    // Writes the starter's key; under the federation's rules ties among the first places
    // are broken by the median judge's mark.
    void SPEICHERN() { store(true); }
    // The same without the median tie-break.
    void SPEICHERNALT() { store(false); }
    void computeStarter() override { SPEICHERN(); }
    std::string GETMANNSCHAFTUMLAUF(int round) const override;

protected:
    std::string missingForResult() const override;
    bool startedInDecidingRound() const override;

private:
    void store(bool medianTieBreak);
    double marksSum() const;  // in thousandths
};

class WNERGEBNIS : public MarkResultBase {
public:
    using MarkResultBase::MarkResultBase;

    void SPEICHERN();
    void computeStarter() override { SPEICHERN(); }
    std::string GETMANNSCHAFTUMLAUF(int round) const override;

protected:
    std::string missingForResult() const override;
    bool startedInDecidingRound() const override { return starter_.startsWithDigit("DRE_H"); }
    bool bestMemberOnly() const override;
};

}  // namespace velm::tournament::results
