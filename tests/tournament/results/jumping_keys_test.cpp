// The sort key of a show-jumping starter: rounds, second round, jump-offs, jump-off codes,
// special kinds, hors concours and additional placings.

#include "platform/runtime/strings.h"
#include "starters_fixture.h"
#include "tournament/results/jumping_result.h"

#include <functional>

namespace velm::tournament::results::test {
namespace {

// An 81-character key: nines everywhere but in the pieces given.
std::string keyWith(std::initializer_list<std::pair<Piece, const char*>> pieces)
{
    // Pieces not listed keep their nines, so an expected key also checks that nothing else was
    // written. Nine is the highest digit, so in an ascending text sort an unfilled piece ranks
    // behind any figure.
    SortKey key;
    // Each text must have the full eight digits with leading zeros, because the keys are compared
    // as text. 65.23 seconds is thousandths in eight digits, "00065230".
    for (const auto& [piece, text] : pieces)
        key.set(piece, text);
    return key.text();
}

// One ride with the settings it is judged under and the key it must store. The tables run through
// keyOf, so a new rule needs only a new row.
struct KeyCase {
    const char* name;
    // Changes a copy of the fixture's settings. A row with nullptr here is judged under the
    // fixture's settings as they stand.
    std::function<void(CompetitionSettings&)> settings;
    // Fields left out keep whatever add gives a new starter, so a row names just the figures its
    // rule depends on.
    Fields starter;
    std::string expected;  // ERGVISUMME without trailing blanks
};

// Every ride goes the whole way through the table: added as a starter, computed and stored by
// SPRINGERGEBNIS, committed, and its key read back from the record. The rows of earlier cases stay
// in the table during a test, so a key is always fetched by its own record number.
class JumpingKeys : public StartersFixture {
protected:
    std::string keyOf(const KeyCase& c)
    {
        // A copy for each case, so that a kind or a jump-off count set by one row cannot leak into
        // the next.
        CompetitionSettings settings = settings_;
        // Calling an empty std::function throws std::bad_function_call, so the rows with nullptr
        // have to be skipped here.
        if (c.settings)
            c.settings(settings);
        // The record number goes only to the read at the end. The result object is handed the
        // table and no number, so keep the add directly before the computation, with no other move
        // in the table between them.
        const auto record = add(c.starter);
        SPRINGERGEBNIS result(settings, *starters_, sink_, teamOpener());
        result.SPEICHERN();
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value: a
        // failed commit is reported and the key is still read and compared.
        EXPECT_TRUE(starters_->COMMIT());
        return field(record, "ERGVISUMME");
    }
};

TEST_F(JumpingKeys, RoundsJumpOffsAndSpecialKinds)
{
    // The inner lambda takes k by value because it is called from keyOf long after the outer call
    // has returned.
    auto kind = [](double k) { return [k](CompetitionSettings& s) { s.NSPEZIAL = k; }; };
    // With 60 as the ideal time, 58 is two seconds under and is stored as 60 + 2 = 62, "00062000".
    // 63 is already over and stays "00063000", so of these two rides the one closer to the ideal
    // ranks ahead.
    auto idealTime = [](CompetitionSettings& s) {
        s.NSPEZIAL = 8;
        s.CZEIT1 = "60";
    };
    // Capturing the bare pointer is fine only as long as count is a string literal, which outlives
    // the table. A pointer into a temporary string would dangle by the time the row runs.
    auto jumpOffs = [](const char* count, bool feiRules = false) {
        return [count, feiRules](CompetitionSettings& s) {
            s.CSTECHYN = "J";
            s.CANZSTECH = count;
            s.LFEICOMP = feiRules;
        };
    };
    // Figures worked by hand: in round 2 the times add up, 65.23 + 60 = 125.23, and the round-1
    // pieces go back to nines. Kind 1 gives 99999999 - 37000 + 2000 = 99964999, so more points
    // make a smaller key and time faults a larger one. Kind 5 puts 70 + 8 + 1 = 79 in both pieces.
    // An additional placing has 80 nines, one fewer than an untouched key, and so sorts behind
    // every key with a lower digit among its first 80.
    const KeyCase cases[] = {
        {"round 1: faults then time",
         nullptr,
         {{"FEHLER", "4"}, {"ZEIT1", "65.23"}},
         keyWith({{Round1Faults, "00004000"}, {Round1Time, "00065230"}})},
        {"round 2 resets round 1",
         [](CompetitionSettings& s) { s.CANZUM = "2"; },
         {{"FEHLER", "4"}, {"ZEIT1", "65.23"}, {"FEHLER2", "0"}, {"ZEIT2", "60"}},
         keyWith({{Rounds12Faults, "00004000"}, {Rounds12Time, "00125230"}})},
        {"round 2 ignored with one round",
         nullptr,
         {{"FEHLER", "4"}, {"ZEIT1", "65.23"}, {"ZEIT2", "60"}},
         keyWith({{Round1Faults, "00004000"}, {Round1Time, "00065230"}})},
        {"kind 1: points turned round",
         kind(1),
         {{"FEHLER", "37"}, {"ZEITFEHL1", "2"}, {"ZEIT1", "50"}},
         keyWith({{Round1Faults, "99964999"}, {Round1Time, "00050000"}})},
        {"kind 5: time plus faults",
         kind(5),
         {{"FEHLER", "8"}, {"ZEITFEHL1", "1"}, {"ZEIT1", "70"}},
         keyWith({{Round1Faults, "00079000"}, {Round1Time, "00079000"}})},
        {"kind 8: under the ideal time counts as far over",
         idealTime,
         {{"ZEIT1", "58"}},
         keyWith({{Round1Faults, "00000000"}, {Round1Time, "00062000"}})},
        {"kind 8: over the ideal time",
         idealTime,
         {{"ZEIT1", "63"}, {"ZEITFEHL1", "1.000"}},
         keyWith({{Round1Faults, "00001000"}, {Round1Time, "00063000"}})},
        {"jump-off 1 clear",
         jumpOffs("1"),
         {{"FEHLER", "0"}, {"ZEIT1", "70"}, {"FEHLER3", "0"}, {"ZEIT3", "38.5"}},
         keyWith({{Jump1Faults, "00000000"}, {Jump1Time, "00038500"}})},
        {"jump-off code 1 without time",
         jumpOffs("1"),
         {{"ZEIT1", "70"}, {"STECHEN", "1"}},
         keyWith({{Rounds12Faults, "00000000"},
                  {Rounds12Time, "00000000"},
                  {Round1Faults, "00000000"},
                  {Round1Time, "00000000"}})},
        {"jump-off code 2 ranks behind code 1",
         jumpOffs("1"),
         {{"ZEIT1", "70"}, {"STECHEN", "2"}},
         keyWith({{Rounds12Faults, "00000000"},
                  {Rounds12Time, "00000000"},
                  {Round1Faults, "00000000"},
                  {Round1Time, "00000001"}})},
        {"federation rules: code 1 as code 2",
         jumpOffs("1", true),
         {{"ZEIT1", "70"}, {"STECHEN", "1"}},
         keyWith({{Rounds12Faults, "00000000"},
                  {Rounds12Time, "00000000"},
                  {Round1Faults, "00000000"},
                  {Round1Time, "00000001"}})},
        {"jump-off 2 needs two jump-offs",
         jumpOffs("1"),
         {{"ZEIT1", "70"}, {"ZEIT3", "40"}, {"FEHLER3", "4"}, {"ZEIT4", "35"}},
         keyWith({{Jump1Faults, "00004000"}, {Jump1Time, "00040000"}})},
        {"jump-off 2 decides with two",
         jumpOffs("2"),
         {{"ZEIT1", "70"}, {"ZEIT3", "40"}, {"FEHLER3", "4"}, {"ZEIT4", "35"}},
         keyWith({{Jump2Faults, "00000000"}, {Jump2Time, "00035000"}})},
        {"jump-off code only after a time in the jump-off before",
         jumpOffs("2"),
         {{"ZEIT1", "70"}, {"STECHEN", "1"}},
         keyWith({{Rounds12Faults, "00000000"},
                  {Rounds12Time, "00000000"},
                  {Round1Faults, "00000000"},
                  {Round1Time, "00000000"}})},
        {"kind 9: mark below the minimum without time",
         [](CompetitionSettings& s) {
             // This ride has no ZEIT1 and still gets a key, unlike the rows without a round-1 time
             // further down. The mark less the faults is 5.5 - 1 = 4.5, turned round to 99999999 -
             // 4500 = 99995499.
             s.NSPEZIAL = 9;
             s.NMINNOTE = 6;
         },
         {{"DRE_H", "5.5"}, {"FEHLER", "1"}},
         keyWith({{Round1Faults, "00000000"}, {Round1Time, "99995499"}})},
        {"faults only",
         [](CompetitionSettings& s) { s.CFEHLERZEITYN = ""; },
         {{"FEHLER", "4"}, {"ZEIT1", "80"}},
         keyWith({{Round1Faults, "00004000"}})},
        {"no round-1 time: no result", nullptr, {{"FEHLER", "4"}}, ""},
        {"faults only, no round-1 time",
         [](CompetitionSettings& s) { s.CFEHLERZEITYN = ""; },
         {{"FEHLER", "4"}},
         ""},
        {"hors concours", nullptr, {{"AK", "X"}, {"ZEIT1", "70"}}, ""},
        {"additional placing", nullptr, {{"ZUSATZPL", "1"}, {"ZEIT1", "70"}}, std::string(80, '9')},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows every wrong row, each with
    // its name.
    for (const auto& c : cases)
        EXPECT_EQ(keyOf(c), c.expected) << c.name;
}

// The special kinds the table above leaves out, the round 2 of a team member without round
// 1 and the third jump-off, each key worked by hand from the rules (F, ZF, T and marks in
// thousandths, points and marks turned round by taking them from 99999999).
TEST_F(JumpingKeys, MarkKindsFinalRoundsTeamRound2AndTheThirdJumpOff)
{
    auto kind = [](double k) { return [k](CompetitionSettings& s) { s.NSPEZIAL = k; }; };
    // Both final-round rows use the same ride and differ only in this flag. Without it the faults
    // and the time fill one jump-off 1 piece each; with it the sum goes into the time piece and
    // the faults piece keeps its nines.
    auto finalRound = [](bool timeAndFaults) {
        return [timeAndFaults](CompetitionSettings& s) {
            s.NSPEZIAL = 7;
            s.CANZUM = "2";
            s.CSTECHYN = "J";
            s.CANZSTECH = "1";
            s.LSIEGERRUNDEZF = timeAndFaults;
        };
    };
    auto teamRound2 = [](double k) {
        return [k](CompetitionSettings& s) {
            s.NSPEZIAL = k;
            s.CMAEI = "M";
            s.CANZUM = "2";
        };
    };
    // The count is a parameter because one row passes "2" to show that a third jump-off's time and
    // faults are then ignored and jump-off 2 decides.
    auto threeJumpOffs = [](const char* count, bool timeDecides = true, bool feiRules = false) {
        return [count, timeDecides, feiRules](CompetitionSettings& s) {
            s.CSTECHYN = "J";
            s.CANZSTECH = count;
            s.LFEICOMP = feiRules;
            // Only the faults-only rows touch this setting. The time piece then keeps its nines
            // even though the ride has a time: 8 faults in 36 seconds fill Jump3Faults alone.
            if (!timeDecides)
                s.CFEHLERZEITYN = "";
        };
    };
    const Fields twoRounds{{"ZEIT1", "70"},  {"FEHLER", "4"},      {"ZEITFEHL1", "1"},
                           {"ZEIT2", "60"},  {"FEHLER2", "8"},     {"ZEITFEHL2", "0.25"},
                           {"ZEIT3", "40.5"}, {"FEHLER3", "4"}};
    // The time in jump-off 2 is what makes a code in STECHEN count for jump-off 3, since a code
    // applies to the jump-off after the last one ridden. Without ZEIT3 and ZEIT4 the same code
    // would fill the pieces of an earlier stage.
    const Fields jumpOffs{{"ZEIT1", "70"}, {"ZEIT3", "40"}, {"ZEIT4", "38"}, {"FEHLER4", "0"}};
    // The base is taken by value, so the shared ride stays unchanged for the other rows. Assigning
    // through the name lets a row replace a field of the base, where insert would keep the old
    // value.
    auto with = [](Fields fields, const Fields& more) {
        for (const auto& [name, value] : more)
            fields[name] = value;
        return fields;
    };
    // The lead piece and jump-off 3's own pieces stay nines; the eight pieces after them
    // become zeros, the last one "00000001" for a code that ranks as code 2.
    const std::string jumpOff3Code = std::string(17, '9') + std::string(64, '0');
    // Marks are turned round so that the better one sorts first: 8 gives 99991999 and 7.5 gives
    // 99992499. In kind 2 the clear round fills a rounds-1-and-2 piece that a ride with faults
    // leaves at nines, which puts it ahead whatever its time.
    const KeyCase cases[] = {
        // Kind 2: a clear round ranks by the style mark 7.5 alone.
        {"kind 2: clear round by the mark",
         kind(2),
         {{"ZEIT1", "70"}, {"FEHLER", "0"}, {"DRE_H", "7.5"}},
         keyWith({{Rounds12Time, "99992499"}})},
        {"kind 2: faults leave the mark aside",
         kind(2),
         {{"ZEIT1", "68.5"}, {"FEHLER", "4"}, {"DRE_H", "7.5"}},
         keyWith({{Round1Faults, "00004000"}, {Round1Time, "00068500"}})},
        {"kind 3: the mark whatever the faults",
         kind(3),
         {{"ZEIT1", "71"}, {"FEHLER", "4"}, {"DRE_H", "8"}},
         keyWith({{Rounds12Time, "99991999"}})},
        {"kind 3: no mark, faults then time",
         kind(3),
         {{"ZEIT1", "71"}, {"FEHLER", "4"}},
         keyWith({{Round1Faults, "00004000"}, {Round1Time, "00071000"}})},
        // Kind 4: time in the round-1 faults piece, faults in the rounds-1-and-2 time piece.
        {"kind 4: a ride with a time",
         kind(4),
         {{"ZEIT1", "60"}, {"FEHLER", "4"}},
         keyWith({{Rounds12Time, "00004000"}, {Round1Faults, "00060000"}, {Round1Time, "00000000"}})},
        {"kind 4: a mark without a time",
         kind(4),
         {{"DRE_H", "7.2"}},
         keyWith({{Round1Time, "99992799"}})},
        {"kind 4: jump-off code 2",
         kind(4),
         {{"ZEIT1", "65"}, {"STECHEN", "2"}},
         keyWith({{Round1Faults, "00000000"}, {Round1Time, "00000001"}})},
        {"kind 6: the mark first, then faults",
         kind(6),
         {{"ZEIT1", "70"}, {"FEHLER", "4"}, {"DRE_H", "8.5"}},
         keyWith({{Rounds12Faults, "00000000"}, {Rounds12Time, "00004000"}, {Round1Faults, "99991499"}})},
        {"kind 6: no mark",
         kind(6),
         {{"ZEIT1", "70"}, {"FEHLER", "4"}},
         keyWith({{Rounds12Time, "00004000"}, {Round1Time, "00070000"}})},
        {"kind 7: round 1 by faults and time faults",
         kind(7),
         {{"ZEIT1", "70"}, {"FEHLER", "4"}, {"ZEITFEHL1", "1"}},
         keyWith({{Round1Faults, "00005000"}, {Round1Time, "00070000"}})},
        // Final round: faults of all rides 4 + 1 + 8 + 0.25 + 4 = 17.25.
        {"kind 7: final round by the faults of all rides",
         finalRound(false),
         twoRounds,
         keyWith({{Jump1Faults, "00017250"}, {Jump1Time, "00040500"}})},
        // With LSIEGERRUNDEZF: time 40.5 and all faults 17.25 as one figure.
        {"kind 7: final round by time and all faults",
         finalRound(true),
         twoRounds,
         keyWith({{Jump1Time, "00057750"}})},
        // Kind 10: mark 8.5 less faults 1 and time faults 0.5 is 7, turned round in the
        // jump-off 3 faults piece; mark and mark less faults follow; the working figure 7
        // itself ends in the round-1 faults piece.
        {"kind 10: the mark less the faults",
         kind(10),
         {{"ZEIT1", "70"}, {"DRE_H", "8.5"}, {"FEHLER", "1"}, {"ZEITFEHL1", "0.5"}},
         keyWith({{Jump3Faults, "99992999"},
                  {Jump3Time, "99991499"},
                  {Jump2Faults, "99992499"},
                  {Round1Faults, "00000007"}})},
        // Team member without round 1: 900 stands for it. Points: 99999999 - 30000 + 1000.
        {"round 2 without round 1, kind 0",
         teamRound2(0),
         {{"ZEIT2", "61.5"}, {"FEHLER2", "4"}, {"ZEITFEHL2", "1"}},
         keyWith({{Rounds12Faults, "00905000"}, {Rounds12Time, "00961500"}})},
        {"round 2 without round 1, kind 1 points",
         teamRound2(1),
         {{"ZEIT2", "61.5"}, {"FEHLER2", "30"}, {"ZEITFEHL2", "1"}},
         keyWith({{Rounds12Faults, "99970999"}, {Rounds12Time, "00961500"}})},
        {"round 2 without round 1, other kinds by time",
         teamRound2(5),
         {{"ZEIT2", "61.5"}, {"FEHLER2", "4"}},
         keyWith({{Rounds12Faults, "00961500"}, {Rounds12Time, "00961500"}})},
        // Jump-off 3: 4 faults and 1 time fault in 36.25 s.
        {"jump-off 3 decides",
         threeJumpOffs("3"),
         with(jumpOffs, {{"ZEIT5", "36.25"}, {"FEHLER5", "4"}, {"ZEITFEHL5", "1"}}),
         keyWith({{Jump3Faults, "00005000"}, {Jump3Time, "00036250"}})},
        {"jump-off 3 only with three jump-offs",
         threeJumpOffs("2"),
         with(jumpOffs, {{"ZEIT5", "36.25"}, {"FEHLER5", "4"}}),
         keyWith({{Jump2Faults, "00000000"}, {Jump2Time, "00038000"}})},
        {"jump-off 3 code 1", threeJumpOffs("3"), with(jumpOffs, {{"STECHEN", "1"}}), jumpOff3Code},
        {"jump-off 3 code 2",
         threeJumpOffs("3"),
         with(jumpOffs, {{"STECHEN", "2"}}),
         jumpOff3Code.substr(0, 80) + "1"},
        {"jump-off 3 code 3 as code 2",
         threeJumpOffs("3"),
         with(jumpOffs, {{"STECHEN", "3"}}),
         jumpOff3Code.substr(0, 80) + "1"},
        {"jump-off 3 code 1 under federation rules as code 2",
         threeJumpOffs("3", true, true),
         with(jumpOffs, {{"STECHEN", "1"}}),
         jumpOff3Code.substr(0, 80) + "1"},
        {"jump-off 3 by faults only",
         threeJumpOffs("3", false),
         with(jumpOffs, {{"FEHLER", "4"}, {"FEHLER3", "4"}, {"ZEIT5", "36"}, {"FEHLER5", "8"}}),
         keyWith({{Jump3Faults, "00008000"}})},
        {"jump-off 3 by faults only: code 3 does nothing",
         threeJumpOffs("3", false),
         with(jumpOffs, {{"STECHEN", "3"}}),
         keyWith({{Jump2Faults, "00000000"}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyOf(c), c.expected) << c.name;
}

TEST_F(JumpingKeys, NoResultEmptiesPlacingAndPrizeMoney)
{
    // Placing, prize money and key are filled beforehand, so finding them empty proves that
    // storing cleared them. The ride has a round-1 time, which leaves the hors concours mark as
    // the reason for no result.
    const auto record =
        add({{"AK", "X"}, {"ZEIT1", "70"}, {"PLATZ", "  1"}, {"GEWINN", "100"}, {"ERGVISUMME", "9"}});
    SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
    result.SPEICHERN();
    EXPECT_TRUE(starters_->COMMIT());
    EXPECT_EQ(field(record, "PLATZ"), "");
    EXPECT_EQ(field(record, "GEWINN"), "");
    EXPECT_EQ(field(record, "ERGVISUMME"), "");
}

TEST_F(JumpingKeys, KeysRankAsTheRulesSay)
{
    // Jump-off riders first (by faults, then time), then code 1, then code 2, then those who
    // did not qualify, by round 1.
    settings_.CSTECHYN = "J";
    settings_.CANZSTECH = "1";
    // Rider 1 is faster than rider 0 in the jump-off, 39 against 41, but has 4 faults, so faults
    // must outweigh time. Riders 4 and 5 have equal faults and are split by 60 against 65.
    const Fields riders[] = {
        {{"ZEIT1", "70"}, {"ZEIT3", "41"}},  {{"ZEIT1", "70"}, {"ZEIT3", "39"}, {"FEHLER3", "4"}},
        {{"ZEIT1", "70"}, {"STECHEN", "2"}}, {{"ZEIT1", "70"}, {"STECHEN", "1"}},
        {{"ZEIT1", "60"}, {"FEHLER", "4"}},  {{"ZEIT1", "65"}, {"FEHLER", "4"}},
    };
    // Filled in the order of the riders, so an index means the same rider in both lists.
    std::vector<std::string> keys;
    for (const auto& rider : riders) {
        const auto record = add(rider);
        SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
        result.SPEICHERN();
        EXPECT_TRUE(starters_->COMMIT());
        keys.push_back(field(record, "ERGVISUMME"));
    }
    // Rider 3 comes before rider 2 because their keys differ only in the last digit, 0 for code 1
    // and 1 for code 2.
    const std::vector<int> expectedOrder = {0, 1, 3, 2, 4, 5};
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    // Sorts the indices by plain text comparison of the stored keys, which is why fixed width and
    // leading zeros matter. std::sort does not keep the order of equal elements, so the six riders
    // must have six different keys.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    EXPECT_EQ(order, expectedOrder);
}

// Every figure of a ride is read as the grades, the time faults and the result file read it:
// a decimal comma counts, blanks before faults do not, an empty field is nothing. Two clear
// jump-offs in "40,10" and "40.10" rank equal, and ahead of 40.2 and behind 40.
TEST_F(JumpingKeys, AStoredFigureReadsOneWayWhetherWithCommaOrPoint)
{
    settings_.CSTECHYN = "J";
    settings_.CANZSTECH = "1";
    // Each call adds a starter of its own, so comparing two calls compares two stored records and
    // not one record written twice.
    auto jumpOffKey = [&](const char* faults, const char* time) {
        const auto record = add({{"ZEIT1", "70"}, {"FEHLER3", faults}, {"ZEIT3", time}});
        SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
        result.SPEICHERN();
        EXPECT_TRUE(starters_->COMMIT());
        return field(record, "ERGVISUMME");
    };
    const struct {
        const char* faults;
        const char* time;
        const char* sameAs;  // the same figures written with a point
        const char* sameAsTime;
    } cases[] = {
        {"0", "40,10", "0", "40.10"}, {" 4,5", "40,1", "4.5", "40.1"}, {"4,5", "40", "4.5", "40"},
        {"12,50", "7,5", "12.50", "7.5"}, {"", "40,10", "0", "40.1"},
    };
    // Equality alone would also hold if neither ride got a key, so the two comparisons below are
    // needed to show that the figures really count.
    for (const auto& c : cases)
        EXPECT_EQ(jumpOffKey(c.faults, c.time), jumpOffKey(c.sameAs, c.sameAsTime)) << c.faults << " " << c.time;
    // 40000 against 40100 thousandths: this fails if the reading stops at the comma and drops the
    // fraction.
    EXPECT_LT(jumpOffKey("0", "40"), jumpOffKey("0", "40,10"));
    // 40100 against 40200 thousandths: this fails if the comma is skipped and "40,10" is read as
    // 4010.
    EXPECT_LT(jumpOffKey("0", "40,10"), jumpOffKey("0", "40.2"));
}

}  // namespace
}  // namespace velm::tournament::results::test
