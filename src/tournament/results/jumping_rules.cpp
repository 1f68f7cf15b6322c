// The round and jump-off rules of SPRINGERGEBNIS. Each turns one ride of the current
// starter into pieces of the sort key and may leave the working figure to the next rule.
// F, ZF and T are faults, time faults and time of a ride in thousandths; marks (DRE_H)
// likewise. Figures where more is better are turned round by taking them from the ceiling.

#include "tournament/results/jumping_result.h"

#include "data/grade_text.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::tournament::results {
namespace {

// The cap matters once time faults exceed the points: 20 points with 4 time faults give kCeiling -
// 16000, while 2 points with 4 stop at kCeiling.
double pointsFigure(double points, double timeFaults)
{
    return std::min(kCeiling - points + timeFaults, kCeiling);
}

}  // namespace

// The first switch sets W and the pieces special to a kind; the completion below then places W, so
// a change to a kind has to fit both. W refers to key_.working, so its last value also reaches the
// next rule.
void SPRINGERGEBNIS::NORMPARCOURSFEHLERZEIT()
{
    const int k = kind();
    const double F = starter_.milli("FEHLER");
    const double ZF = starter_.milli("ZEITFEHL1");
    const double M = starter_.milli("DRE_H");
    const double mark = starter_.number("DRE_H");
    double& W = key_.working;

    W = starter_.milli("ZEIT1");
    if (k == 4 || k == 9) {
        if (W == 0)
            W = kCeiling;
        key_.put(Round1Faults, W);
    } else {
        key_.put(Round1Time, W);
    }

    const bool markBelowMinimum = k == 9 && mark < settings_.NMINNOTE;
    // With a time, faults rank first, then the time already in Round1Faults, and W = 0 adds
    // nothing. Without one, nines replace the faults and W carries the mark.
    auto asKind4 = [&] {
        W = F + ZF;
        key_.put(Rounds12Time, W);
        if (starter_.number("ZEIT1") > 0) {
            W = 0;
        } else {
            W = kCeiling - M;
            key_.set(Rounds12Time, kNines);
        }
    };
    switch (k) {
    case 0:
    case 7: W = F + ZF; break;
    case 1: W = pointsFigure(F, ZF); break;
    case 2:
        W = F + ZF;
        // Only a ride without faults gets a mark figure; the completion finds it below the ceiling
        // and then drops faults and time from the ranking.
        if (W == 0) {
            key_.put(Rounds12Time, kCeiling - M);
            W = 0;
        }
        break;
    case 3:
        W = F + ZF;
        key_.put(Rounds12Time, kCeiling - M);
        break;
    case 4: asKind4(); break;
    case 5:
        W = W + F + ZF;
        key_.put(Round1Time, W);
        key_.set(Round1Faults, kNines);
        key_.set(Rounds12Time, kNines);
        break;
    case 6:
        W = F + ZF;
        // The completion puts the faults further left, in Rounds12Time, so the mark separates only
        // starters with equal faults.
        key_.put(Round1Faults, kCeiling - M);
        break;
    case 9:
        if (!markBelowMinimum) {
            asKind4();
        } else {
            // Mark and faults are unscaled here: 6.5 less 0.5 gives kCeiling - 6000. Without a
            // STECHEN code the completion zeroes the time, leaving this figure to decide.
            W = kCeiling - (mark - (starter_.number("FEHLER") + starter_.number("ZEITFEHL1"))) * 1000;
            key_.set(Rounds12Time, kNines);
        }
        break;
    case 10: {
        W = mark - (starter_.number("FEHLER") + starter_.number("ZEITFEHL1"));
        key_.put(Jump3Faults, kCeiling - W * 1000);
        // The fill has to precede the next two puts, which lie in its range. Mark 8 with 0.5
        // faults and 0.2 time faults gives kCeiling minus 7300, 8000 and 7500 in turn.
        key_.fillFrom(Jump3Time, kNines);
        key_.put(Jump3Time, kCeiling - M);
        key_.put(Jump2Faults, kCeiling - (mark - starter_.number("FEHLER")) * 1000);
        break;
    }
    default: break;  // 8 and unknown kinds keep the time
    }

    // Completion by kind.
    if (k == 4 || k == 9) {
        const std::string code = starter_.trimmed("STECHEN");
        if (code.empty()) {
            key_.put(Round1Time, W);
            if (markBelowMinimum)
                key_.set(Round1Faults, kZeros);
        } else if (code == "1" || code == "2") {
            // The code displaces faults, time and mark alike, so starters with the same code tie
            // here and code 1 stands just ahead of code 2.
            key_.set(Rounds12Time, kNines);
            key_.set(Round1Faults, kZeros);
            key_.set(Round1Time, code == "1" ? kZeros : kOne);
        } else {
            key_.put(Round1Time, W);
        }
    } else if (k == 6) {
        if (starter_.startsWithDigit("DRE_H")) {
            key_.set(Round1Time, kNines);
            key_.set(Rounds12Faults, kZeros);
        }
        key_.put(Rounds12Time, W);
    } else if (k == 2 || k == 3) {
        if (rt::Val(key_.pieces[Rounds12Time]) < kCeiling) {
            key_.set(Round1Faults, kNines);
            key_.set(Round1Time, kNines);
        } else {
            key_.put(Round1Faults, W);
        }
    } else if (k == 8) {
        // Ideal time: a ride under the time allowed counts as far from it as the same
        // distance over it.
        const double allowed = data::gradeValue(settings_.CZEIT1);
        const double t = starter_.number("ZEIT1");
        // With 60 seconds allowed, 58 becomes 62000, the same figure as a ride of 62 seconds.
        const double figure = (t < allowed && t >= 0) ? (allowed + (allowed - t)) * 1000 : t * 1000;
        key_.put(Round1Time, figure);
        key_.put(Round1Faults, F + ZF);
    } else {
        key_.put(Round1Faults, W);
    }
}

// Kinds without a case store the working figure the preceding rule left, so for them the order of
// the rules matters. Kind 4 ranks by faults and uses the mark to separate equal ones.
void SPRINGERGEBNIS::NORMPARCOURFEHLER()
{
    const double F = starter_.milli("FEHLER");
    const double ZF = starter_.milli("ZEITFEHL1");
    double& W = key_.working;
    switch (kind()) {
    case 0: W = F + ZF; break;
    case 1: W = pointsFigure(F, ZF); break;
    case 4:
        key_.put(Rounds12Time, F + ZF);
        W = kCeiling - starter_.milli("DRE_H");
        break;
    default: break;
    }
    key_.put(kind() == 4 ? Round1Time : Round1Faults, W);
}

// In kind 0, rounds of 4 and 8 faults with 1 time fault give 13000. Round 1's own pieces then go
// to nines, so they cannot separate equal totals.
void SPRINGERGEBNIS::UMLAUF2FEHLER()
{
    const double F = starter_.milli("FEHLER"), F2 = starter_.milli("FEHLER2");
    const double ZF1 = starter_.milli("ZEITFEHL1"), ZF2 = starter_.milli("ZEITFEHL2");
    double& W = key_.working;
    if (kind() == 0)
        W = F2 + F + ZF2 + ZF1;
    else if (kind() == 1)
        W = pointsFigure(F2 + F, ZF2 + ZF1);
    key_.put(Rounds12Faults, W);
    key_.fillFrom(Round1Faults, kNines);
}

void SPRINGERGEBNIS::UMLAUF2FEHLERZEIT()
{
    const double F = starter_.milli("FEHLER"), F2 = starter_.milli("FEHLER2");
    const double ZF1 = starter_.milli("ZEITFEHL1"), ZF2 = starter_.milli("ZEITFEHL2");
    const double T = starter_.milli("ZEIT1") + starter_.milli("ZEIT2");
    double& W = key_.working;
    key_.put(Rounds12Time, T);
    W = T;
    switch (kind()) {
    case 0:
    case 7: W = F2 + F + ZF2 + ZF1; break;
    case 1: W = pointsFigure(F2 + F, ZF2 + ZF1); break;
    case 5:
        // The time is part of this sum, so its own piece is set to nines rather than counted
        // again.
        W = T + F + F2 + ZF1 + ZF2;
        key_.set(Rounds12Time, kNines);
        break;
    default: break;
    }
    key_.put(Rounds12Faults, W);
    key_.fillFrom(Round1Faults, kNines);
}

void SPRINGERGEBNIS::UMLAUF2KEIN1()
{
    // 900000 stands for the missing round 1 (900 faults or 900 seconds).
    constexpr double missingRound = 900000;
    const double F = starter_.milli("FEHLER"), F2 = starter_.milli("FEHLER2");
    const double ZF1 = starter_.milli("ZEITFEHL1"), ZF2 = starter_.milli("ZEITFEHL2");
    const double T2 = starter_.milli("ZEIT2");
    double& W = key_.working;
    // A second round of 62.5 seconds becomes 962500, behind a starter whose two rounds together
    // took less than that.
    key_.put(Rounds12Time, T2 + missingRound);
    W = T2 + missingRound;
    if (kind() == 0)
        W = F2 + missingRound + ZF2 + ZF1;
    else if (kind() == 1)
        W = pointsFigure(F2 + F, ZF2 + ZF1);
    key_.put(Rounds12Faults, W);
    key_.fillFrom(Round1Faults, kNines);
}

namespace {

struct JumpOffPieces {
    Piece faults;
    Piece time;
};
constexpr JumpOffPieces kJumpOffPieces[3] = {
    {Jump1Faults, Jump1Time}, {Jump2Faults, Jump2Time}, {Jump3Faults, Jump3Time}};

// The first piece a jump-off resets (and sets by its jump-off code): everything to the
// right of its own pieces, except that jump-off 1 decided by faults only touches round 1.
Piece firstPieceRightOf(int number, bool timeDecides)
{
    if (number == 1)
        return timeDecides ? Rounds12Faults : Round1Faults;
    return number == 2 ? Jump1Faults : Jump2Faults;
}

}  // namespace

// A ride that does not count leaves the key alone, and one without a time falls back to the code
// in STECHEN. A timed ride fills its own pieces and overwrites those to their right.
void SPRINGERGEBNIS::jumpOff(int number, bool timeDecides)
{
    if (!rideCounts(settings_, number + 1))
        return;
    const RideFields& ride = kRides[number + 1];
    if (!starter_.startsWithDigit(ride.time)) {
        jumpOffCode(number, timeDecides);
        return;
    }
    const JumpOffPieces own = kJumpOffPieces[number - 1];
    const double F = starter_.milli(ride.faults);
    const double ZF = starter_.milli(ride.timeFaults);
    const double T = starter_.milli(ride.time);
    const int k = kind();
    double& W = key_.working;

    if (timeDecides)
        key_.put(own.time, T);
    if (timeDecides || number > 1)
        W = T;
    if (k == 0 || (timeDecides && k == 8)) {
        W = F + ZF;
    } else if (k == 1) {
        W = pointsFigure(F, ZF);
    } else if (timeDecides && number == 1 && k == 7) {
        // The final round ranks by the faults of all rides, or with LSIEGERRUNDEZF by one
        // figure of time and all faults.
        const double earlier = starter_.milli("FEHLER") + starter_.milli("ZEITFEHL1") +
                               starter_.milli("FEHLER2") + starter_.milli("ZEITFEHL2");
        W = F + ZF;
        if (!settings_.LSIEGERRUNDEZF) {
            W += earlier;
        } else {
            // 40 seconds with 8 earlier and 4 new faults give 52000. The faults piece gets the
            // ceiling for everyone ranked this way, so this figure decides.
            key_.put(Jump1Time, T + earlier + F + ZF);
            W = kCeiling;
        }
    }
    key_.put(own.faults, W);
    key_.fillFrom(firstPieceRightOf(number, timeDecides), kNines);
}

void SPRINGERGEBNIS::jumpOffCode(int number, bool timeDecides)
{
    if (starter_.isEmpty("STECHEN"))
        return;
    // One STECHEN field serves all jump-offs. Requiring the time of the jump-off before applies
    // the code only to the first one the starter did not ride.
    if ((number == 2 && !starter_.startsWithDigit("ZEIT3")) ||
        (number == 3 && !starter_.startsWithDigit("ZEIT4")))
        return;
    const int code = static_cast<int>(starter_.number("STECHEN"));
    const Piece first = firstPieceRightOf(number, timeDecides);
    bool lastIsOne = false;
    if (timeDecides) {
        if (code < 1 || code > 3)
            return;
        // Under the federation's rules every code ranks as code 2.
        lastIsOne = code != 1 || settings_.LFEICOMP;
    } else {
        if (code != 1 && code != 2)
            return;
        lastIsOne = code == 2;
    }
    // The jump-off's own pieces stay as they were. Code 1 keeps zeros to the end, while a one in
    // the last piece ranks code 2 directly behind it.
    key_.fillFrom(first, kZeros);
    if (lastIsOne)
        key_.set(Round1Time, kOne);
}

// The ascending order is needed: each jump-off overwrites the pieces of the earlier ones, and in
// reverse an earlier ride would be written back after a later one had cleared it.
void SPRINGERGEBNIS::runJumpOffs(bool timeDecides)
{
    for (int number = 1; number <= 3; ++number)
        jumpOff(number, timeDecides);
}

}  // namespace velm::tournament::results
