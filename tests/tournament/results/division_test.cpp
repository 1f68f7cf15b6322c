// Division by performance: dealing out, places within divisions, moves and storing.

#include "tournament/results/division.h"
#include "starters_fixture.h"
#include "support/lock_let_go.h"
#include "tournament/results/kept_settings.h"

#include "data/tournament/competition_tables.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"

#include <chrono>
#include <functional>
#include <optional>

namespace velm::tournament::results::test {
namespace {

using namespace std::chrono_literals;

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

    // The starters of an earlier case go to another competition.
    void setAsideEarlierStarters()
    {
        for (std::uint32_t record = 1; record <= starters_->LASTREC(); ++record)
            set(record, {{"PRNUM", "99"}});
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
        const char* named;
    };
    const Case cases[] = {
        {"deleted",
         [](dbs::DbServer& other, std::uint32_t record) {
             ASSERT_TRUE(other.GOTO(record) && other.RLOCK());
             ASSERT_TRUE(other.DELETE());
             ASSERT_TRUE(other.COMMIT());
             ASSERT_TRUE(other.UNLOCK());
         },
         "K3 (gel\xF6scht)"},
        {"another starter in its record",
         [](dbs::DbServer& other, std::uint32_t record) {
             ASSERT_TRUE(other.GOTO(record) && other.RLOCK());
             ASSERT_TRUE(other.FIELDPUT("KOPFNR", dbs::FieldValue(std::string("K99"))));
             ASSERT_TRUE(other.COMMIT());
             ASSERT_TRUE(other.UNLOCK());
         },
         "K3 (KOPFNR h\xE4lt jetzt \x84K99\x93)"},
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
                  std::string("Folgende Starter hat eine andere Station inzwischen gel\xF6scht oder ge\xE4ndert: ") +
                      c.named +
                      ".\r\nDie Teilung wurde nicht gespeichert; bitte rufen Sie die Teilung nach Leistung neu "
                      "auf.");
        for (std::uint32_t record : ranked.ARECNO0) {
            EXPECT_EQ(field(record, "TEILABT"), "") << record;
            EXPECT_EQ(rt::AllTrim(field(record, "TLPLATZ")), "9") << record;
            EXPECT_EQ(field(record, "GEWINN"), "50") << record;
        }
    }
}

// Another station changes the competition while "Druck" waits for a starter it holds: what
// the lock reads counts. A result corrected or given for the first time, or a listed starter
// moved to another competition, stops the storing with nothing written; a starter in no list
// moved away keeps his place and prize money, which are another competition's now.
TEST_F(Division, ChangesMadeDuringTheLockWaitAreReadUnderTheLock)
{
    const struct {
        const char* what;
        std::size_t held;  // 0..3: the listed K1..K4, 4: K9 in no list
        Fields change;
        const char* named;  // a piece of the refusal; none: stored
        rt::ErrorKind kind;
    } cases[] = {
        {"a listed starter's result corrected", 2, {{"ERGVISUMME", "000"}},
         "Kopfnummer K3: Ergebnis seit der Teilung ge\xE4ndert", rt::ErrorKind::Invalid},
        {"a starter's first result", 4, {{"ERGVISUMME", "005"}}, "Kopfnummer K9: Ergebnis ohne Abteilung",
         rt::ErrorKind::Invalid},
        {"a listed starter moved to another competition", 2, {{"PRNUM", "02"}},
         "gel\xF6scht oder ge\xE4ndert: K3 (PRNUM h\xE4lt jetzt \x84" "02\x93)", rt::ErrorKind::NotFound},
        {"a starter in no list moved to another competition", 4, {{"PRNUM", "02"}}, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setAsideEarlierStarters();
        RankedStarters ranked = rank(keys(4), 2, 0);
        const std::uint32_t unlisted = add({{"KOPFNR", "K9"}, {"TLPLATZ", "  7"}, {"GEWINN", "20"}});
        PerformanceDivision division(ranked, *starters_);
        const std::uint32_t held = c.held < 4 ? ranked.ARECNO0[c.held] : unlisted;
        dbs::DbServer otherStation(dbs::OpenSpec{starters_->filePath()});
        ASSERT_TRUE(otherStation.RLOCK(held)) << otherStation.STATUS();
        rt::Status stored;
        {
            velm::test::LockLetGo other(
                [&] {
                    otherStation.GOTO(held);
                    for (const auto& [name, value] : c.change)
                        EXPECT_TRUE(otherStation.FIELDPUT(name, dbs::FieldValue(value)));
                    EXPECT_TRUE(otherStation.COMMIT() && otherStation.UNLOCK()) << otherStation.STATUS();
                },
                1000ms);
            stored = division.DRUCK();
            EXPECT_TRUE(other.waited());
        }
        if (!c.named) {
            ASSERT_TRUE(stored.ok()) << stored.error();
            EXPECT_EQ(field(ranked.ARECNO0[0], "TEILABT"), "1");
            EXPECT_EQ(field(unlisted, "TLPLATZ"), "  7");
            EXPECT_EQ(field(unlisted, "GEWINN"), "20");
            continue;
        }
        EXPECT_FALSE(stored.ok()) << "stored";
        EXPECT_TRUE(stored.is(c.kind)) << (stored.ok() ? "" : stored.error());
        if (!stored.ok()) {
            EXPECT_NE(stored.error().find(c.named), std::string::npos) << stored.error();
        }
        for (const std::uint32_t record : ranked.ARECNO0) {
            EXPECT_EQ(field(record, "TEILABT"), "") << record;
            EXPECT_EQ(field(record, "GEWINN"), "50") << record;
        }
        EXPECT_EQ(field(unlisted, "GEWINN"), "20");
    }
}

// Refuses the writes into files whose name ends with `suffix`: the `from`-th, and with
// `onward` every later one too.
struct WritesRefused : rt::FaultInjector {
    WritesRefused(std::string suffix, int from, bool onward)
        : suffix(std::move(suffix)), from(from), onward(onward)
    {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op != rt::FileOp::Write || !path.filename().string().ends_with(suffix))
            return std::nullopt;
        ++writes;
        if (writes == from || (onward && writes > from))
            return rt::fail(rt::ErrorKind::IO, "Der Datentr\xE4ger nimmt nichts mehr auf.");
        return std::nullopt;
    }
    std::string suffix;
    int from;
    bool onward;
    int writes = 0;
};

// A write refused part-way: what the storing wrote is put back, and the refusal says so beside
// the server's text; where the put-back is refused too, it names each starter who keeps what
// was written, with what he holds. The number of divisions refused after the starters puts
// them back as well.
TEST_F(Division, AStoringRefusedPartWayPutsBackWhatItWroteOrNamesWhatStands)
{
    const struct {
        const char* what;
        const char* file;  // whose writes are refused
        int from;
        bool onward;
        std::vector<std::string> named;
    } cases[] = {
        {"the second starter's write", "vapr.dbf", 2, false,
         {"Die Teilung kann nicht gespeichert werden:\r\nS000000001vapr.dbf: Der Datentr\xE4ger nimmt nichts "
          "mehr auf.\r\n",
          "zur\xFC" "ckgenommen: jeder Starter hat wieder Abteilung, Platz und Gewinn von vorher."}},
        {"every write from the second starter's on", "vapr.dbf", 2, true,
         {"Bei folgenden Startern konnte nicht zur\xFC" "ckgenommen werden, was die Teilung geschrieben "
          "hatte: K1 "
          "(TEILABT \x84" "1\x93, TLPLATZ \x84" "1\x93, GEWINN \x84\x93); alle anderen haben wieder"}},
        {"the number of divisions", "PR1.DBF", 1, true,
         {"Die Zahl der Abteilungen (ABTLEIST) kann nicht bei der Pr\xFC" "fung gespeichert werden:\r\n"
          "PR1.DBF: Der Datentr\xE4ger nimmt nichts mehr auf.\r\n",
          "zur\xFC" "ckgenommen: jeder Starter hat wieder Abteilung, Platz und Gewinn von vorher."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setAsideEarlierStarters();
        const std::filesystem::path detailsFile = folder_ / "PR1.DBF";
        std::filesystem::remove(detailsFile);
        ASSERT_TRUE(dbs::ensureTable(detailsFile, data::tournament::competitionDetailsLayout()));
        dbs::DbServer details(dbs::OpenSpec{detailsFile});
        ASSERT_TRUE(details.APPEND());
        ASSERT_TRUE(details.FIELDPUT("PRNR", dbs::FieldValue(std::string("01"))));
        ASSERT_TRUE(details.FIELDPUT("ABTLEIST", dbs::FieldValue(std::string("3"))));
        ASSERT_TRUE(details.COMMIT() && details.UNLOCK());
        KeptSettings kept({{&details, {{"ABTLEIST", "2"}}}});

        RankedStarters ranked = rank(keys(4), 2, 0);
        const std::uint32_t unlisted =
            add({{"KOPFNR", "K9"}, {"TEILABT", "3"}, {"TLPLATZ", "  7"}, {"GEWINN", "20"}});
        PerformanceDivision division(ranked, *starters_);
        rt::Status stored;
        {
            WritesRefused refused(c.file, c.from, c.onward);
            rt::ScopedFaultInjector faults(refused);
            stored = division.DRUCK(&kept);
        }
        ASSERT_FALSE(stored.ok());
        for (const std::string& piece : c.named)
            EXPECT_NE(stored.error().find(piece), std::string::npos) << piece << "\nin\n" << stored.error();
        EXPECT_TRUE(stored.error().ends_with(
            "\r\nBitte speichern Sie die Teilung mit \"Druck\" erneut, wenn der Fehler behoben ist."))
            << stored.error();
        // What each record holds: the one named what the storing gave it, every other what it held.
        const bool firstKept = c.onward && std::string_view(c.file) == "vapr.dbf";
        for (const std::uint32_t record : ranked.ARECNO0) {
            const bool keeps = firstKept && record == ranked.ARECNO0[0];
            EXPECT_EQ(field(record, "TEILABT"), keeps ? "1" : "") << record;
            EXPECT_EQ(rt::AllTrim(field(record, "TLPLATZ")), keeps ? "1" : "9") << record;
            EXPECT_EQ(field(record, "GEWINN"), keeps ? "" : "50") << record;
        }
        EXPECT_EQ(field(unlisted, "TEILABT") + "|" + field(unlisted, "TLPLATZ") + "|" + field(unlisted, "GEWINN"),
                  "3|  7|20");
        ASSERT_TRUE(details.GOTO(1));
        EXPECT_EQ(rt::AllTrim(dbs::asText(details.FIELDGET("ABTLEIST"))), "3");
        // Nothing stays held: another station can lock every starter and the details.
        dbs::DbServer otherStation(dbs::OpenSpec{starters_->filePath()});
        for (std::uint32_t record = 1; record <= otherStation.LASTREC(); ++record)
            EXPECT_TRUE(otherStation.RLOCK(record)) << record;
        EXPECT_TRUE(otherStation.UNLOCK());
    }
}

}  // namespace
}  // namespace velm::tournament::results::test
