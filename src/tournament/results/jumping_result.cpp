/*
 * Turns the stored times and faults of a jumping starter into the text key he is ranked by, and
 * the rides of a team's members into the team's figures. Time faults come first, because a ride's
 * faults are read back as its faults plus its time faults. The key grows piece by piece in key_,
 * emptied for each starter, and smaller text ranks better. For a team the rides become text
 * entries that are sorted and summed, and the round that decided stays in NUMLAUF for the steps
 * after it. The code reads and writes the record the starters table stands on, so a pass over the
 * table has to find its way back.
 */
#include "tournament/results/jumping_result.h"

#include "data/grade_text.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"
#include "tournament/results/result_rule.h"
#include "tournament/results/time_faults.h"

#include <algorithm>

namespace velm::tournament::results {

bool rideCounts(const CompetitionSettings& settings, int ride)
{
    if (ride == 0)
        return true;
    if (ride == 1)
        return rt::Val(settings.CANZUM) > 1;
    // Jump-off 1 with every jump-off setting "J", jump-off 2 with two or three, jump-off 3
    // with three.
    const int jumpOff = ride - 1;
    const int jumpOffs = static_cast<int>(rt::Val(settings.CANZSTECH));
    // Jump-off 1 needs only the "J", whatever the number says. The third asks for exactly 3, so a
    // stored 4 lets jump-offs 1 and 2 count but not 3. A ride outside 0 to 4 ends here as false.
    return settings.CSTECHYN == "J" && (jumpOff == 1 || (jumpOff == 2 && jumpOffs >= 2) || (jumpOff == 3 && jumpOffs == 3));
}

bool ridesGiveResult(const StarterFields& starter, const CompetitionSettings& settings)
{
    if (starter.startsWithDigit("ZEIT1"))
        return true;
    // Unless faults-then-time is "J", a time in round 1 is the only way to a result.
    if (settings.CFEHLERZEITYN != "J")
        return false;
    const int kind = static_cast<int>(settings.NSPEZIAL);
    if ((kind == 4 || kind == 9) && starter.startsWithDigit("DRE_H"))
        return true;
    if (settings.CMAEI != "M")  // a team competition, as the computation marks it
        return false;
    const bool round2 = rt::Val(settings.CANZUM) > 1 && starter.startsWithDigit("ZEIT2");
    const bool jumpOffTime =
        settings.CSTECHYN == "J" && (starter.startsWithDigit("ZEIT2") || starter.startsWithDigit("ZEIT3"));
    return round2 || jumpOffTime;
}

std::string SPRINGERGEBNIS::missingForResult() const
{
    // A time the computation does not read as one: " 71.2" begins with a blank.
    std::string unread;
    // All unreadable times are gathered before anything is returned, so one message names every
    // field to correct. An empty time is no error here and falls through to the reasons below.
    for (const RideFields& ride : kRides)
        if (!starter_.isEmpty(ride.time) && !starter_.startsWithDigit(ride.time))
            unread += std::string(unread.empty() ? "" : ", ") + ride.time + " \x84" + rt::RTrim(starter_.text(ride.time)) +
                      "\x93 beginnt nicht mit einer Ziffer";
    if (!unread.empty())
        return unread;
    if (settings_.CFEHLERZEITYN == "J" && LMANNSCHAFT)
        return "Mannschaftsmitglied ohne Ritt (keine Zeit in Umlauf 1, Umlauf 2 oder Stechen)";
    return "keine Zeit in Umlauf 1 (ZEIT1)";
}

void SPRINGERGEBNIS::SETZEZEITFEHLER()
{
    // The qualifier is needed: inside the class the member of the same name hides the namespace's
    // function.
    results::SETZEZEITFEHLER(starter_, settings_, sink_);
}

// Works on the current record in three steps: empty the key, let the rules for the rides fill it,
// then store it or empty the result. The rules run only for rides that have a time or a mark, so
// the key holds nothing of a ride that does not count.
void SPRINGERGEBNIS::SPEICHERN(std::uint32_t fieldGroup1, std::uint32_t fieldGroup2)
{
    NFELDGRUPPE1 = fieldGroup1;
    NFELDGRUPPE2 = fieldGroup2;
    // Without this the pieces of the starter computed before would stay in the key.
    key_.reset();
    if (resultBar(starter_.server()) != ResultBar::None) {
        emptyResult();
    } else {
        const bool additionalPlacing = !starter_.isEmpty("ZUSATZPL");
        const bool round1 = starter_.startsWithDigit("ZEIT1");
        const bool round2 = rt::Val(settings_.CANZUM) > 1 && starter_.startsWithDigit("ZEIT2");
        const bool jumpOffs = settings_.CSTECHYN == "J";
        const bool markWithoutTime = (kind() == 4 || kind() == 9) && starter_.startsWithDigit("DRE_H");
        const bool hasResult = ridesGiveResult(starter_, settings_);
        if (settings_.CFEHLERZEITYN == "J") {
            if (round1) {
                NORMPARCOURSFEHLERZEIT();
                if (round2)
                    UMLAUF2FEHLERZEIT();
                // In kind 4 a mark in DRE_H rules out the jump-offs, even when round 1 has a time.
                if (jumpOffs && !(kind() == 4 && starter_.startsWithDigit("DRE_H")))
                    runJumpOffs(true);
            } else if (markWithoutTime) {
                NORMPARCOURSFEHLERZEIT();
            } else if (LMANNSCHAFT) {
                // A team member without round 1 may still count in round 2 or a jump-off.
                if (round2)
                    UMLAUF2KEIN1();
                if (jumpOffs)
                    runJumpOffs(true);
            }
        } else if (round1) {
            NORMPARCOURFEHLER();
            if (round2)
                UMLAUF2FEHLER();
            if (jumpOffs)
                runJumpOffs(false);
        }
        if (hasResult)
            starter_.put("ERGVISUMME", key_.text());
        else
            emptyResult();
        // Comes last so that it replaces whatever was decided above: 80 nines sort behind every
        // key of digits, also for a starter who has no result of his own.
        if (additionalPlacing)
            starter_.put("ERGVISUMME", std::string(80, '9'));
    }
    if (starterFieldsTaken() && LMANNSCHAFT)
        RECHNEMANNSCHAFT();
}

std::string SPRINGERGEBNIS::GETMANNSCHAFTUMLAUF(int round) const
{
    // A team is ranked by the rounds the run ranks its riders by: a round 2 or a jump-off
    // the settings leave out counts for no team, whatever times the table still holds.
    if (round < 1 || round > 5 || !rideCounts(settings_, round - 1))
        return noResultEntry();
    const RideFields& ride = kRides[round - 1];
    if (!starter_.startsWithDigit(ride.time))
        return noResultEntry();
    const double faults = starter_.milli(ride.faults) + starter_.milli(ride.timeFaults);
    const double time = starter_.milli(ride.time);
    // Kind 5 ranks round 1 by one figure, faults added to the time. In thousandths, 4 faults and
    // 60.5 seconds give an entry of 0 faults and 64500 time.
    if (round == 1 && kind() == 5)
        return entry(0, faults + time);
    return entry(faults, time);
}

// Sorts each round's list by itself, so place j may be a different rider in each round. With
// NMASTARTER 3 and four riders, the three best entries of each round are summed. The other lists
// must be at least as long as the first, whose length bounds the loop.
std::string SPRINGERGEBNIS::teamTotal(RoundLists& lists)
{
    for (auto& list : lists)
        std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
            return a.compare(0, 16, b, 0, 16) < 0;
        });

    double faultSums[5] = {0, 0, 0, 0, 0};
    double timeSums[5] = {0, 0, 0, 0, 0};
    const std::size_t counting = std::min<std::size_t>(NMASTARTER, lists[0].size());
    for (std::size_t j = 0; j < counting; ++j) {
        // Round 1 governs the place: where its list has no result at j, the entries of the later
        // rounds at j are not added either.
        if (!hasResult(lists[0][j]))
            continue;
        for (int round = 0; round < 5; ++round) {
            if (hasResult(lists[round][j])) {
                faultSums[round] += faultsFigure(lists[round][j]);
                timeSums[round] += timeFigure(lists[round][j]);
            }
        }
    }
    static const char* const codes[5] = {"1U", "2U", "1S", "2S", "3S"};
    static const int slots[5] = {1, 3, 5, 7, 9};
    // Done before the return below, so a team without a total time passes through it too.
    for (int round = 0; round < 5; ++round)
        SETZESTREICH(lists[round], codes[round], slots[round]);

    double F = faultSums[0] + faultSums[1];
    double T = timeSums[0] + timeSums[1];
    if (T == 0)
        return {};
    // The deciding round: the last jump-off the counting members rode, else the rounds.
    struct Deciding {
        int round;  // index into the sums
        std::uint32_t number;
        Piece faults;
        Piece time;
    };
    // Ordered from the last jump-off to the first, since the loop stops at the first one with a
    // time. With time sums 210000, 0, 95000, 0, 0 the first two candidates fail, jump-off 1
    // decides, NUMLAUF becomes 3, and F and T are that jump-off's sums alone.
    static const Deciding jumpOffs[3] = {
        {4, 5, Jump3Faults, Jump3Time}, {3, 4, Jump2Faults, Jump2Time}, {2, 3, Jump1Faults, Jump1Time}};
    bool decided = false;
    for (const Deciding& d : jumpOffs) {
        if (timeSums[d.round] > 0) {
            NUMLAUF = d.number;
            F = faultSums[d.round];
            T = timeSums[d.round];
            key_.put(d.faults, F);
            key_.put(d.time, T);
            decided = true;
            break;
        }
    }
    if (!decided) {
        if (timeSums[1] > 0) {
            NUMLAUF = 2;
            key_.put(Rounds12Faults, F);
            key_.put(Rounds12Time, T);
        } else {
            NUMLAUF = 1;
            // In kind 5 the faults are already inside the time, so their piece is left to
            // applyStartsDigit.
            if (kind() != 5)
                key_.put(Round1Faults, F);
            key_.put(Round1Time, T);
        }
    }
    return rt::AllTrim(rt::Str(F / 1000, 0, 2)) + "/" + rt::AllTrim(rt::Str(T / 1000, 0, 2));
}

bool SPRINGERGEBNIS::startedInDecidingRound() const
{
    // NUMLAUF counts from 1 and kRides from 0; the range check keeps a team without a deciding
    // round from indexing outside the table.
    return NUMLAUF >= 1 && NUMLAUF <= 5 && starter_.startsWithDigit(kRides[NUMLAUF - 1].time);
}

// Makes a team with fewer starters rank behind fuller ones by overwriting the first digit of the
// deciding faults piece. It needs NUMLAUF and the piece already set for this team.
void SPRINGERGEBNIS::applyStartsDigit(std::uint32_t starters)
{
    static const Piece faultsPieces[5] = {Round1Faults, Rounds12Faults, Jump1Faults, Jump2Faults,
                                          Jump3Faults};
    if (NUMLAUF < 1 || NUMLAUF > 5)
        return;
    std::string& piece = key_.pieces[faultsPieces[NUMLAUF - 1]];
    // Kind 5 decided in round 1 holds its figure in the time piece; the faults piece then
    // carries only the starts digit, so a complete team ("00000000") ranks first.
    if (NUMLAUF == 1 && kind() == 5)
        piece = kZeros;
    // With NMASTARTER 3, two starters give '7', one gives '8' and none '9'; a complete team keeps
    // its digit. One digit has room for 9 starters at most.
    if (starters < NMASTARTER)
        piece[0] = static_cast<char>('0' + (9 - starters));
}

// Goes over the table twice: the first pass finds the worst ride of each round, the second gives
// it to the marked members. Keeping the passes apart means that no figure written here can become
// a worst result itself.
void SPRINGERGEBNIS::GETMANNSCHAFTMIESE()
{
    if (LGETMIESE) {
        LGETMIESE = false;
        return;
    }
    dbs::DbServer& starters = starter_.server();
    const std::uint32_t remembered = starters.RECNO();

    // The worst result per round among the unmarked starters with a result, compared as
    // zero-padded text; equal texts keep the first record.
    struct Worst {
        // A blank sorts before every digit, so even a ride of all zeros replaces it.
        std::string text = " ";
        bool found = false;
        std::string faults, timeFaults, time;
    };
    Worst worst[5];
    for (starters.GOTOP(); !starters.eof(); starters.SKIP()) {
        // ERGVISUMME must already be computed for the unmarked starters, or none of them is
        // compared.
        if (!starter_.isEmpty("MUMLAUF") || starter_.isEmpty("ERGVISUMME"))
            continue;
        for (int round = 0; round < 5; ++round) {
            const RideFields& ride = kRides[round];
            const double faults = starter_.number(ride.faults) + starter_.number(ride.timeFaults);
            const double time = starter_.number(ride.time);
            std::string text;
            if (round == 0 && kind() == 5)
                text = rt::RUNDSTRZERO(0, 10, 3) + rt::RUNDSTRZERO(faults + time, 10, 3);
            else if (round == 0)
                text = rt::RUNDSTRZERO(faults, 10, 3) + rt::RUNDSTRZERO(time, 10, 3);
            else
                text = rt::RUNDSTRZERO(faults, 6) + rt::RUNDSTRZERO(time, 10, 2);
            if (text > worst[round].text)
                worst[round] = {text, true, starter_.text(ride.faults), starter_.text(ride.timeFaults),
                                starter_.text(ride.time)};
        }
    }

    for (starters.GOTOP(); !starters.eof(); starters.SKIP()) {
        // Padding lets every round be indexed however short the stored text is: one mark and eight
        // characters of points per round, so the third round's points are characters 16 to 23.
        const std::string marks = rt::PadR(starter_.text("MUMLAUF"), 5);
        const std::string points = rt::PadR(starter_.text("ERGAUSPKT"), 40);
        for (int round = 0; round < 5; ++round) {
            if (marks[round] != 'X' || !worst[round].found)
                continue;
            const std::uint32_t record = starters.RECNO();
            // The copy needs the member's record: another station's lock is waited for with the
            // computation's patience, and skips the member once it is spent.
            if (!lockPatience().lockRecord(starters, record))
                continue;
            const RideFields& ride = kRides[round];
            const std::string ownPoints = points.substr(static_cast<std::size_t>(round) * 8, 8);
            // Worst faults + own points + 20, exact and with the decimals the texts carry, each
            // read as every stored figure is ("4,5" is 4.5).
            const rt::Decimal faults = data::storedFigure(worst[round].faults) + data::storedFigure(ownPoints) +
                                       rt::Decimal::fromInteger(20);
            // Worst faults of 8 and own points of "4,5" are stored as 32.5, while time and time
            // faults are copied as they stand.
            starter_.put(ride.time, worst[round].time);
            starter_.put(ride.timeFaults, worst[round].timeFaults);
            starter_.put(ride.faults, faults.toString());
            // The key is computed again after each marked round, so the last run sees all the
            // copied rides. The time faults are not computed anew, which keeps the copied ones.
            SPEICHERN(1, 1);
            // Commit and unlock must meet this member, wherever the computation left the table;
            // the outer SKIP also goes on from here.
            starters.GOTO(record);
            if (!starters.COMMIT())
                sink_.stopBoxNr(starters.failure().message, "", 0);
            (void)starters.UNLOCK(record);  // writes nothing: the commit wrote or dropped the change
        }
    }
    if (!starters.COMMIT())
        sink_.stopBoxNr(starters.failure().message, "", 0);
    starters.GOTO(remembered);
    LGETMIESE = true;
}

}  // namespace velm::tournament::results
