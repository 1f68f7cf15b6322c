// Division by performance: dealing out, places within divisions, moves and storing.

#include "tournament/results/division.h"
#include "starters_fixture.h"

#include "platform/runtime/strings.h"

#include <functional>

namespace velm::tournament::results::test {
namespace {

class Division : public StartersFixture {
protected:
    // Starters of competition "01" with the given keys, ranked as given; places are the
    // ranks. Head numbers are "K" + rank.
    RankedStarters rank(const std::vector<std::string>& keys, int divisions, double placings,
                        const std::vector<int>& places = {})
    {
        RankedStarters ranked;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto record = add({{"KOPFNR", "K" + std::to_string(i + 1)},
                                     {"PFNAM", "Horse " + std::to_string(i + 1)},
                                     {"ERGVISUMME", keys[i]},
                                     {"TLPLATZ", "  9"},
                                     {"GEWINN", "50"}});
            ranked.ARECNO0.push_back(record);
            ranked.ASORTSTRING0.push_back(keys[i]);
            ranked.APLATZ0.push_back(rt::Str(places.empty() ? static_cast<double>(i + 1) : places[i], 3, 0));
        }
        ranked.NABTLEIST = divisions;
        ranked.NPLAC1 = placings;
        return ranked;
    }

    static std::vector<std::string> heads(const DivisionList& list) { return list.AKOPFNR; }
    static std::vector<int> places(const DivisionList& list)
    {
        std::vector<int> result;
        for (const auto& place : list.APLATZ)
            result.push_back(static_cast<int>(rt::Val(place)));
        return result;
    }

    static std::vector<std::string> keys(int count)
    {
        std::vector<std::string> result;
        for (int i = 1; i <= count; ++i)
            result.push_back(rt::StrZero(i, 3));
        return result;
    }
};

using Heads = std::vector<std::string>;
using Places = std::vector<int>;

TEST_F(Division, TwoDivisionsDealThePlacedPartAndPutTheRestAtTheEndOfTheFirst)
{
    RankedStarters ranked = rank(keys(10), 2, 3);  // limit 4 x 2 = 8
    PerformanceDivision division(ranked, *starters_);
    EXPECT_EQ(heads(division.division(1)), (Heads{"K1", "K3", "K5", "K7", "K9", "K10"}));
    EXPECT_EQ(places(division.division(1)), (Places{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(heads(division.division(2)), (Heads{"K2", "K4", "K6", "K8"}));
    EXPECT_EQ(places(division.division(2)), (Places{1, 2, 3, 4}));
    EXPECT_EQ(division.division(1).APFERD[1], "Horse 3");
    EXPECT_EQ(division.division(1).APLATZ[0], "  1");
    // Divisions beyond the second are placeholders.
    for (int d = 3; d <= 6; ++d) {
        EXPECT_TRUE(division.division(d).isPlaceholder());
        EXPECT_EQ(division.division(d).APLATZ, std::vector<std::string>{"---"});
        EXPECT_EQ(division.division(d).AKOPFNR, std::vector<std::string>{"----"});
        EXPECT_EQ(division.division(d).APFERD, std::vector<std::string>{"-----"});
    }
}

TEST_F(Division, DividingEveryStarterDealsThemAllOutAlternately)
{
    RankedStarters ranked = rank(keys(10), 2, 3);
    ranked.LVERTEILUNG = true;
    PerformanceDivision division(ranked, *starters_);
    EXPECT_EQ(heads(division.division(1)), (Heads{"K1", "K3", "K5", "K7", "K9"}));
    EXPECT_EQ(heads(division.division(2)), (Heads{"K2", "K4", "K6", "K8", "K10"}));
    EXPECT_EQ(places(division.division(2)), (Places{1, 2, 3, 4, 5}));
}

TEST_F(Division, TiedKeysShareAPlaceInTheDivisionThatOffersTheBestPlace)
{
    const std::vector<std::string> tied = {"001", "002", "002", "004", "005", "005",
                                           "005", "008", "009", "010", "011", "012"};
    RankedStarters ranked = rank(tied, 3, 5);  // limit 12
    PerformanceDivision division(ranked, *starters_);
    EXPECT_EQ(heads(division.division(1)), (Heads{"K1", "K4", "K8", "K10"}));
    EXPECT_EQ(places(division.division(1)), (Places{1, 2, 3, 4}));
    EXPECT_EQ(heads(division.division(2)), (Heads{"K2", "K5", "K7", "K11"}));
    EXPECT_EQ(places(division.division(2)), (Places{1, 2, 2, 4}));
    EXPECT_EQ(heads(division.division(3)), (Heads{"K3", "K6", "K9", "K12"}));
    EXPECT_EQ(places(division.division(3)), (Places{1, 2, 3, 4}));
    EXPECT_TRUE(division.division(4).isPlaceholder());
}

TEST_F(Division, MovesResortBothDivisionsAndNeverEmptyOne)
{
    RankedStarters ranked = rank({"001", "002", "003", "003", "005"}, 2, 0);
    ranked.LVERTEILUNG = true;
    PerformanceDivision division(ranked, *starters_);
    ASSERT_EQ(heads(division.division(1)), (Heads{"K1", "K3", "K5"}));
    ASSERT_EQ(heads(division.division(2)), (Heads{"K2", "K4"}));

    // K1 to division 2: appended, then sorted in; K3 and K4 now tie there.
    EXPECT_TRUE(division.SWITCH(1, 2, 1));
    EXPECT_EQ(heads(division.division(1)), (Heads{"K3", "K5"}));
    EXPECT_EQ(places(division.division(1)), (Places{1, 2}));
    EXPECT_EQ(heads(division.division(2)), (Heads{"K1", "K2", "K4"}));
    EXPECT_TRUE(division.SWITCH(1, 2, 1));
    EXPECT_EQ(places(division.division(2)), (Places{1, 2, 3, 3}));

    EXPECT_FALSE(division.SWITCH(1, 2, 1)) << "the last starter of a division stays";
    EXPECT_FALSE(division.SWITCH(2, 2, 1)) << "a move into the own division does nothing";
    EXPECT_FALSE(division.SWITCH(2, 3, 1)) << "no move into a placeholder division";
    EXPECT_FALSE(division.SWITCH(2, 7, 1));
    EXPECT_EQ(heads(division.division(1)), (Heads{"K5"}));
    EXPECT_EQ(division.division(3).APLATZ, std::vector<std::string>{"---"});
}

TEST_F(Division, SortingPutsEqualKeysTogetherWithTheSamePlace)
{
    RankedStarters ranked = rank({"A", "B", "B", "A"}, 2, 0);
    ranked.LVERTEILUNG = true;
    PerformanceDivision division(ranked, *starters_);
    // Division 2 holds K2 and K3 (both B); moving K4 (A) in gives B, B, A, re-sorted to A,
    // then the former second row, then the former first.
    ASSERT_EQ(heads(division.division(2)), (Heads{"K2", "K3"}));
    division.SWITCH(1, 2, 2);
    EXPECT_EQ(heads(division.division(2)), (Heads{"K4", "K3", "K2"}));
    EXPECT_EQ(places(division.division(2)), (Places{1, 2, 2}));
}

// Storing clears the places and prize money of the divided competition only and writes each
// starter's division and place. While another station holds one of its starters, nothing is
// stored: the refusal names the starter (that starter would keep no division), and storing
// again once it is free writes them all.
TEST_F(Division, StoringClearsOnlyTheDividedCompetitionAndWritesDivisionAndPlace)
{
    const auto other = add({{"PRNUM", "02"}, {"TLPLATZ", "  3"}, {"GEWINN", "75"}});
    RankedStarters ranked = rank(keys(4), 2, 0);
    const auto outside = add({{"TLPLATZ", "  7"}, {"GEWINN", "20"}});  // same competition, in no list
    PerformanceDivision division(ranked, *starters_);

    dbs::DbServer otherStation(dbs::OpenSpec{starters_->filePath()});
    ASSERT_TRUE(otherStation.RLOCK(ranked.ARECNO0[3]));
    const rt::Status held = division.DRUCK();
    ASSERT_FALSE(held.ok());
    EXPECT_TRUE(held.is(rt::ErrorKind::Locked));
    EXPECT_EQ(held.error(),
              "Folgende Starter werden gerade an einer anderen Station bearbeitet: K4.\r\n"
              "Die Teilung wurde nicht gespeichert; bitte speichern Sie sie mit \"Druck\" erneut, wenn die "
              "andere Station sie freigegeben hat.");
    for (std::uint32_t record : ranked.ARECNO0) {
        EXPECT_EQ(field(record, "TEILABT"), "") << record;
        EXPECT_EQ(field(record, "GEWINN"), "50") << record;
    }
    EXPECT_EQ(field(outside, "GEWINN"), "20");
    EXPECT_TRUE(otherStation.UNLOCK());

    ASSERT_TRUE(division.DRUCK().ok());
    EXPECT_EQ(field(other, "TLPLATZ"), "  3");
    EXPECT_EQ(field(other, "GEWINN"), "75");
    EXPECT_EQ(field(outside, "TLPLATZ"), "");
    EXPECT_EQ(field(outside, "GEWINN"), "");
    EXPECT_EQ(field(outside, "TEILABT"), "");
    const struct {
        std::size_t rank;
        const char* division;
        const char* place;
    } expected[] = {{0, "1", "  1"}, {1, "2", "  1"}, {2, "1", "  2"}, {3, "2", "  2"}};
    for (const auto& e : expected) {
        EXPECT_EQ(field(ranked.ARECNO0[e.rank], "TEILABT"), e.division);
        EXPECT_EQ(rt::PadL(field(ranked.ARECNO0[e.rank], "TLPLATZ"), 3), e.place);
        EXPECT_EQ(field(ranked.ARECNO0[e.rank], "GEWINN"), "");
    }
}

// The division shown, another station computes the results again: a listed starter's result
// corrected, or a starter of the competition given a result for the first time. Storing then
// writes nothing and names them: the division would be older than the results.
TEST_F(Division, StoringWritesNothingWhenTheResultsChangedMeanwhile)
{
    const struct {
        const char* what;
        std::function<std::uint32_t(const RankedStarters&)> change;  // the record changed
        const char* named;
    } cases[] = {
        {"a listed starter's result corrected",
         [&](const RankedStarters& ranked) {
             set(ranked.ARECNO0[2], {{"ERGVISUMME", "000"}});
             return ranked.ARECNO0[2];
         },
         "K3: Ergebnis seit der Teilung ge\xE4ndert"},
        {"a starter's first result",
         [&](const RankedStarters&) { return add({{"KOPFNR", "K9"}, {"ERGVISUMME", "005"}}); },
         "K9: Ergebnis ohne Abteilung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        RankedStarters ranked = rank(keys(4), 2, 0);
        PerformanceDivision division(ranked, *starters_);
        c.change(ranked);
        const rt::Status stored = division.DRUCK();
        ASSERT_FALSE(stored.ok());
        EXPECT_TRUE(stored.is(rt::ErrorKind::Invalid));
        EXPECT_NE(stored.error().find(std::string("Kopfnummer ") + c.named), std::string::npos) << stored.error();
        EXPECT_NE(stored.error().find("Die Teilung wurde nicht gespeichert; bitte rufen Sie die Teilung nach "
                                      "Leistung neu auf."),
                  std::string::npos);
        for (std::uint32_t record : ranked.ARECNO0) {
            EXPECT_EQ(field(record, "TEILABT"), "") << record;
            EXPECT_EQ(field(record, "GEWINN"), "50") << record;
        }
    }
}

// The division shown, another station changes the starters table: a listed starter deleted,
// or a listed record that holds another starter now (as a pack that renumbered the records
// leaves it). Storing then writes nothing, and names the starters that are gone.
TEST_F(Division, StoringWritesNothingWhenAListedStarterIsGone)
{
    struct Case {
        const char* what;
        std::function<void(dbs::DbServer& otherStation, std::uint32_t record)> change;
    };
    const Case cases[] = {
        {"deleted",
         [](dbs::DbServer& other, std::uint32_t record) {
             ASSERT_TRUE(other.GOTO(record) && other.RLOCK());
             ASSERT_TRUE(other.DELETE());
             ASSERT_TRUE(other.COMMIT());
             ASSERT_TRUE(other.UNLOCK());
         }},
        {"another starter in its record",
         [](dbs::DbServer& other, std::uint32_t record) {
             ASSERT_TRUE(other.GOTO(record) && other.RLOCK());
             ASSERT_TRUE(other.FIELDPUT("KOPFNR", dbs::FieldValue(std::string("K99"))));
             ASSERT_TRUE(other.COMMIT());
             ASSERT_TRUE(other.UNLOCK());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        RankedStarters ranked = rank(keys(4), 2, 0);
        PerformanceDivision division(ranked, *starters_);
        {
            dbs::DbServer otherStation(dbs::OpenSpec{starters_->filePath()});
            ASSERT_NO_FATAL_FAILURE(c.change(otherStation, ranked.ARECNO0[2]));
        }
        const rt::Status stored = division.DRUCK();
        ASSERT_FALSE(stored.ok());
        EXPECT_EQ(stored.error(),
                  "Folgende Starter hat eine andere Station inzwischen gel\xF6scht: K3.\r\n"
                  "Die Teilung wurde nicht gespeichert; bitte rufen Sie die Teilung nach Leistung neu auf.");
        for (std::uint32_t record : ranked.ARECNO0) {
            EXPECT_EQ(field(record, "TEILABT"), "") << record;
            EXPECT_EQ(rt::AllTrim(field(record, "TLPLATZ")), "9") << record;
            EXPECT_EQ(field(record, "GEWINN"), "50") << record;
        }
    }
}

}  // namespace
}  // namespace velm::tournament::results::test
