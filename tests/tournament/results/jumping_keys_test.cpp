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
    SortKey key;
    for (const auto& [piece, text] : pieces)
        key.set(piece, text);
    return key.text();
}

struct KeyCase {
    const char* name;
    std::function<void(CompetitionSettings&)> settings;
    Fields starter;
    std::string expected;  // ERGVISUMME without trailing blanks
};

class JumpingKeys : public StartersFixture {
protected:
    std::string keyOf(const KeyCase& c)
    {
        CompetitionSettings settings = settings_;
        if (c.settings)
            c.settings(settings);
        const auto record = add(c.starter);
        SPRINGERGEBNIS result(settings, *starters_, sink_, teamOpener());
        result.SPEICHERN();
        EXPECT_TRUE(starters_->COMMIT());
        return field(record, "ERGVISUMME");
    }
};

TEST_F(JumpingKeys, RoundsJumpOffsAndSpecialKinds)
{
    auto kind = [](double k) { return [k](CompetitionSettings& s) { s.NSPEZIAL = k; }; };
    auto idealTime = [](CompetitionSettings& s) {
        s.NSPEZIAL = 8;
        s.CZEIT1 = "60";
    };
    auto jumpOffs = [](const char* count, bool feiRules = false) {
        return [count, feiRules](CompetitionSettings& s) {
            s.CSTECHYN = "J";
            s.CANZSTECH = count;
            s.LFEICOMP = feiRules;
        };
    };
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
    for (const auto& c : cases)
        EXPECT_EQ(keyOf(c), c.expected) << c.name;
}

TEST_F(JumpingKeys, NoResultEmptiesPlacingAndPrizeMoney)
{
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
    const Fields riders[] = {
        {{"ZEIT1", "70"}, {"ZEIT3", "41"}},  {{"ZEIT1", "70"}, {"ZEIT3", "39"}, {"FEHLER3", "4"}},
        {{"ZEIT1", "70"}, {"STECHEN", "2"}}, {{"ZEIT1", "70"}, {"STECHEN", "1"}},
        {{"ZEIT1", "60"}, {"FEHLER", "4"}},  {{"ZEIT1", "65"}, {"FEHLER", "4"}},
    };
    std::vector<std::string> keys;
    for (const auto& rider : riders) {
        const auto record = add(rider);
        SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
        result.SPEICHERN();
        EXPECT_TRUE(starters_->COMMIT());
        keys.push_back(field(record, "ERGVISUMME"));
    }
    const std::vector<int> expectedOrder = {0, 1, 3, 2, 4, 5};
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    EXPECT_EQ(order, expectedOrder);
}

}  // namespace
}  // namespace velm::tournament::results::test
