// A run of the result computation over a competition's starters: under the table's file
// lock when nobody else holds a lock in it, starter by starter otherwise.

#include "tournament/results/competition_run.h"
#include "platform/runtime/strings.h"
#include "starters_fixture.h"
#include "tournament/results/jumping_result.h"
#include "tournament/results/result_rule.h"

#include <filesystem>
#include <functional>

namespace velm::tournament::results::test {
namespace {

class ComputationRunTest : public StartersFixture {
protected:
    void SetUp() override
    {
        StartersFixture::SetUp();
        settings_.CZEIT1 = "72";
        for (const char* time : {"75.3", "70", "80"})
            records_.push_back(add({{"ZEIT1", time}, {"FEHLER", "4"}}));
    }
    std::vector<std::uint32_t> records_;
};

TEST_F(ComputationRunTest, HoldsTheFileLockWhenNobodyElseLocksAndStoresEveryStarter)
{
    SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
    const ComputationRun run = computeStarters(result, *starters_);
    EXPECT_TRUE(run.fileLocked);
    EXPECT_TRUE(run.written());
    EXPECT_EQ(run.stored, 3);
    EXPECT_EQ(run.skipped, 0);
    EXPECT_FALSE(starters_->fileLocked()) << "the lock is given up at the end";

    // What another station reads: every key and time fault is on disk.
    dbs::DbServer other(dbs::OpenSpec{starters_->filePath()});
    other.GOTO(records_[0]);
    EXPECT_EQ(dbs::asText(other.FIELDGET("ZEITFEHL1")), "   4.000");
    for (const std::uint32_t record : records_) {
        other.GOTO(record);
        EXPECT_FALSE(rt::EmptyText(dbs::asText(other.FIELDGET("ERGVISUMME")))) << record;
    }
}

// A run again with the form as it opens (no time allowed) keeps the time faults of the run
// before: the keys and the ranking stay, no starter's time faults count as changed, and the
// run names the rides whose time faults it kept, so that a corrected time is not taken for
// computed. A run with another time allowed changes them and
// counts each starter whose stored time faults it replaced or blanked.
TEST_F(ComputationRunTest, ARunWithoutTimeAllowedKeepsTheStoredTimeFaultsAndCountsChanges)
{
    {
        SPRINGERGEBNIS first(settings_, *starters_, sink_, teamOpener());
        const ComputationRun run = computeStarters(first, *starters_);
        EXPECT_EQ(run.timeFaultsChanged, 0);  // none were stored
        EXPECT_TRUE(run.timeFaultsKept.empty()) << "rides without a time allowed held no time faults";
    }
    std::vector<std::string> keys;
    for (const std::uint32_t record : records_)
        keys.push_back(field(record, "ERGVISUMME"));

    settings_.CZEIT1.clear();
    SPRINGERGEBNIS again(settings_, *starters_, sink_, teamOpener());
    const ComputationRun kept = computeStarters(again, *starters_);
    EXPECT_EQ(kept.timeFaultsChanged, 0);
    EXPECT_EQ(kept.timeFaultsKept, std::vector<std::string>{"Umlauf 1"});
    EXPECT_EQ(timeFaultsKeptText(kept.timeFaultsKept),
              "Die gespeicherten Zeitfehler von Umlauf 1 wurden nicht neu berechnet: daf\xFCr ist keine "
              "erlaubte Zeit eingetragen. Tragen Sie die erlaubte Zeit ein und berechnen Sie erneut, dann "
              "werden sie aus den Zeiten neu berechnet.");
    EXPECT_EQ(timeFaultsKeptText({"Umlauf 2", "Stechen 1", "Stechen 3"}).substr(0, 70),
              "Die gespeicherten Zeitfehler von Umlauf 2, Stechen 1 und Stechen 3 wur");
    EXPECT_EQ(field(records_[0], "ZEITFEHL1"), "   4.000");
    EXPECT_EQ(field(records_[2], "ZEITFEHL1"), "   8.000");
    for (std::size_t i = 0; i < records_.size(); ++i)
        EXPECT_EQ(field(records_[i], "ERGVISUMME"), keys[i]) << records_[i];

    settings_.CZEIT1 = "76";
    SPRINGERGEBNIS longer(settings_, *starters_, sink_, teamOpener());
    const ComputationRun recomputed = computeStarters(longer, *starters_);
    EXPECT_EQ(recomputed.timeFaultsChanged, 2);
    EXPECT_TRUE(recomputed.timeFaultsKept.empty());
    EXPECT_EQ(field(records_[0], "ZEITFEHL1"), "");
    EXPECT_EQ(field(records_[2], "ZEITFEHL1"), "   4.000");
}

// One rule decides who gets a result: a starter hors concours, out or not ready to start gets
// none whatever his rides hold, and a key left from before he was marked so is taken away;
// the closing message counts only those with a result and names the others with the reason.
// The division and the result file read the rule through resultKey.
TEST_F(ComputationRunTest, AStarterTheRulesGiveNoResultGetsNoneWhateverHisRides)
{
    const struct {
        Fields fields;
        ResultBar bar;
    } cases[] = {
        {{{"SBEREIT", "-"}}, ResultBar::NotReady},
        {{{"SBEREIT", "\x12"}}, ResultBar::Out},
        {{{"AK", "X"}}, ResultBar::HorsConcours},
        {{{"SBEREIT", " "}}, ResultBar::None},
    };
    std::vector<std::uint32_t> marked;
    for (const auto& c : cases) {
        Fields fields = c.fields;
        fields["ZEIT1"] = "65";
        fields["FEHLER"] = "0";
        fields["KOPFNR"] = "M" + std::to_string(marked.size() + 1);
        // A key from a run before he was marked.
        fields["ERGVISUMME"] = "9" + std::string(80, '0');
        marked.push_back(add(fields));
        EXPECT_EQ(resultBar(*starters_), c.bar) << fields["KOPFNR"];
        EXPECT_EQ(resultKey(*starters_).empty(), c.bar != ResultBar::None) << fields["KOPFNR"];
    }
    SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
    const ComputationRun run = computeStarters(result, *starters_);
    ASSERT_TRUE(run.written());
    EXPECT_EQ(closingText(run), "Ergebnisse von 4 Startern berechnet.\r\nOhne Ergebnis blieben 3 Starter:\r\n"
                                "Kopfnummer M1: nicht startbereit\r\nKopfnummer M2: ausgeschieden\r\n"
                                "Kopfnummer M3: reitet au\xDF" "er Konkurrenz (AK)");
    for (std::size_t i = 0; i < marked.size(); ++i)
        EXPECT_EQ(field(marked[i], "ERGVISUMME").empty(), cases[i].bar != ResultBar::None) << i;
}

TEST_F(ComputationRunTest, AStarterLockedElsewhereFallsBackToRecordLocksAndIsSkipped)
{
    dbs::DbServer other(dbs::OpenSpec{starters_->filePath()});
    ASSERT_TRUE(other.GOTO(records_[1]));
    ASSERT_TRUE(other.RLOCK());

    SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
    const ComputationRun run = computeStarters(result, *starters_);
    EXPECT_FALSE(run.fileLocked);
    EXPECT_EQ(run.stored, 2);
    EXPECT_EQ(run.skipped, 1);
    EXPECT_EQ(field(records_[0], "ZEITFEHL1"), "   4.000");
    EXPECT_EQ(field(records_[1], "ERGVISUMME"), "") << "the other station's starter keeps its values";
    EXPECT_FALSE(field(records_[2], "ERGVISUMME").empty());
    EXPECT_TRUE(other.UNLOCK());
}

TEST_F(ComputationRunTest, ATeamCompetitionHoldsItsTeamRowsForTheRunAndRanksTheTeams)
{
    settings_.CMAEI = "M";
    settings_.CSTREICH = "2";  // one counting result
    set(records_[0], {{"MANUM", "01"}});
    set(records_[1], {{"MANUM", "02"}});
    set(records_[2], {{"MANUM", "02"}});
    SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
    const ComputationRun run = computeStarters(result, *starters_);
    EXPECT_TRUE(run.written());
    EXPECT_EQ(run.stored, 3);
    EXPECT_TRUE(sink_.boxes.empty());
    // Team 02's best has 4 faults in 70 s, team 01's only member 4 faults and 4 time faults.
    EXPECT_EQ(teamRow("02").at("PLATZ"), "0001");
    EXPECT_EQ(teamRow("01").at("PLATZ"), "0002");
    // Nothing stays locked: another station can lock a team row.
    auto other = teamOpener()();
    ASSERT_TRUE(other->SEEK(dbs::FieldValue(std::string("01 01"))));
    EXPECT_TRUE(other->RLOCK());
}

// A team competition whose team table ("MS.DBF") is missing or held exclusively by another
// station: one message, no starter written, nothing left locked.
TEST_F(ComputationRunTest, ATeamCompetitionWithoutItsTeamTableStopsBeforeAnyStarterWithOneMessage)
{
    settings_.CMAEI = "M";
    for (const std::uint32_t record : records_)
        set(record, {{"MANUM", "01"}});
    const std::filesystem::path teamFile = folder_ / "S000000001MS.DBF";
    struct Case {
        const char* name;
        std::function<std::unique_ptr<dbs::DbServer>()> holdOrRemove;
    };
    const Case cases[] = {
        {"held exclusively",
         [&] {
             auto other = std::make_unique<dbs::DbServer>(dbs::OpenSpec{teamFile, false});
             EXPECT_TRUE(other->isOpen()) << other->STATUS();
             return other;
         }},
        {"missing",
         [&] {
             // The table with its index file.
             for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
                 if (entry.path().stem() == teamFile.stem())
                     std::filesystem::remove(entry.path());
             return std::unique_ptr<dbs::DbServer>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto other = c.holdOrRemove();
        sink_.boxes.clear();
        SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
        const ComputationRun run = computeStarters(result, *starters_);
        EXPECT_TRUE(run.stopped);
        EXPECT_EQ(run.stored, 0);
        EXPECT_EQ(sink_.boxes.size(), 1u) << "one message, not one per member";
        for (const std::uint32_t record : records_) {
            EXPECT_EQ(field(record, "ERGVISUMME"), "") << record;
            EXPECT_EQ(field(record, "ZEITFEHL1"), "") << record;
        }
        EXPECT_FALSE(starters_->fileLocked());
    }
}

}  // namespace
}  // namespace velm::tournament::results::test
