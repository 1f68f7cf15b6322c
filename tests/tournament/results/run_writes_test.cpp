// What a run over a team competition writes, and what stands when a write is refused part-way
// or another station changes a starter while the run waits for him: either every write of the
// run lands, or what it wrote is put back, or the rows that could not be put back are named.

#include "starters_fixture.h"
#include "support/fault_plan.h"
#include "support/lock_let_go.h"
#include "tournament/results/competition_run.h"
#include "tournament/results/jumping_result.h"

#include "platform/runtime/strings.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <tuple>

namespace velm::tournament::results::test {
namespace {

using namespace std::chrono_literals;

enum class Locks { File, Records };
// Which write of the run is refused: the n-th to the starters table, the n-th to the team
// table, or the caller's last write (the settings).
enum class Refused { StarterWrite, TeamWrite, LastWrite };

struct Tables {
    std::vector<std::string> starters;
    std::vector<std::string> teams;
    bool operator==(const Tables&) const = default;
};

// Competition "01": team 01 of K1 and K2, team 02 of K3, one counting result per team; and
// K9 of competition "07", whose team 01 has its own row. A first run has stored every result;
// the times have changed since, so that the next run writes every starter and team row anew.
class RunWrites : public StartersFixture {
protected:
    void SetUp() override
    {
        StartersFixture::SetUp();
        settings_.CMAEI = "M";
        settings_.CSTREICH = "2";
        settings_.CZEIT1 = "72";
        k1_ = add({{"KOPFNR", "K1"}, {"MANUM", "01"}, {"ZEIT1", "75.3"}, {"FEHLER", "4"}});
        k2_ = add({{"KOPFNR", "K2"}, {"MANUM", "01"}, {"ZEIT1", "70"}, {"FEHLER", "0"}});
        k3_ = add({{"KOPFNR", "K3"}, {"MANUM", "02"}, {"ZEIT1", "80"}, {"FEHLER", "8"}});
        k9_ = add({{"PRNUM", "07"}, {"KOPFNR", "K9"}, {"MANUM", "01"}, {"ZEIT1", "66"}, {"FEHLER", "0"}});
        {
            auto teams = teamOpener()();
            ASSERT_TRUE(teams->APPEND());
            for (const auto& [name, value] : Fields{{"PRNR", "07"},
                                                    {"ABTEILUNG", " "},
                                                    {"MANUM", "01"},
                                                    {"ERGEBNIS", "0.00/66.00"},
                                                    {"UMLAUF", "1U"},
                                                    {"NUMSTART", "01"},
                                                    {"PLATZ", "0001"}})
                ASSERT_TRUE(teams->FIELDPUT(name, dbs::FieldValue(value)));
            ASSERT_TRUE(teams->COMMIT() && teams->UNLOCK());
        }
        ASSERT_TRUE(starters_->SETORDER(1));
        starters_->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("01 ")));
        starters_->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(std::string("01 ")));
        {
            SPRINGERGEBNIS first(settings_, *starters_, sink_, teamOpener());
            ASSERT_TRUE(computeStarters(first, *starters_).written());
        }
        set(k1_, {{"ZEIT1", "61"}, {"FEHLER", "0"}});
        set(k2_, {{"ZEIT1", "73.5"}});
        set(k3_, {{"FEHLER", "0"}});
        ASSERT_TRUE(teamRow("02").count("ERGEBNIS"));
    }

    Tables tables() const { return {storedRows(starters_->filePath()), storedRows(teamFile())}; }

    ComputationRun run(const LastWrite& last = {})
    {
        SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
        return computeStarters(result, *starters_, last);
    }

    // Another station holding K9 and the team row of competition 07: the run then cannot take
    // the file locks and locks row by row.
    struct OtherCompetitionHeld {
        std::unique_ptr<dbs::DbServer> starters;
        std::unique_ptr<dbs::DbServer> teams;
        void letGo() const
        {
            EXPECT_TRUE(starters->UNLOCK());
            EXPECT_TRUE(teams->UNLOCK());
        }
    };
    OtherCompetitionHeld holdOtherCompetition()
    {
        OtherCompetitionHeld other{std::make_unique<dbs::DbServer>(dbs::OpenSpec{starters_->filePath()}),
                                   teamOpener()()};
        EXPECT_TRUE(other.starters->RLOCK(k9_)) << other.starters->STATUS();
        EXPECT_TRUE(other.teams->SEEK(dbs::FieldValue(std::string("07 01"))) && other.teams->RLOCK());
        return other;
    }

    std::uint32_t k1_ = 0, k2_ = 0, k3_ = 0, k9_ = 0;
};

class RefusedRun : public RunWrites, public ::testing::WithParamInterface<std::tuple<Locks, Refused>> {};

// A write refused in the middle of the run: the run stops there with the refusing call's own
// answer, and every starter and team row stands as before the run; a refused last write (the
// settings) puts back the starters and team rows the run had written.
TEST_P(RefusedRun, PutsBackEveryRowTheRunWrote)
{
    const auto [locks, refused] = GetParam();
    std::optional<OtherCompetitionHeld> other;
    if (locks == Locks::Records)
        other = holdOtherCompetition();
    const Tables before = tables();
    velm::test::FaultPlan plan;
    if (refused == Refused::StarterWrite)
        plan.failWriteNumber("vapr.dbf", 2);
    else if (refused == Refused::TeamWrite)
        plan.failWriteNumber("MS.DBF", 2);
    bool lastWritten = false;
    ComputationRun done;
    {
        rt::ScopedFaultInjector faults(plan);
        done = run([&](const ComputationRun& computed) -> rt::Status {
            lastWritten = true;
            EXPECT_EQ(computed.stored, 3);
            if (refused == Refused::LastWrite)
                return rt::fail(rt::ErrorKind::IO, "PR1.DBF: der Datentr\xE4ger ist voll");
            return {};
        });
    }
    EXPECT_EQ(done.fileLocked, locks == Locks::File);
    ASSERT_FALSE(done.written());
    EXPECT_EQ(lastWritten, refused == Refused::LastWrite) << "no last write after a refused one";
    EXPECT_EQ(done.settingsRefused, refused == Refused::LastWrite);
    if (refused == Refused::LastWrite) {
        EXPECT_EQ(done.refusal.error(), "PR1.DBF: der Datentr\xE4ger ist voll");
    } else {
        EXPECT_TRUE(plan.failed());
        // The refusing call's own answer, not what a later call left in the table's status.
        EXPECT_NE(done.refusal.error().find("injected fault"), std::string::npos) << done.refusal.error();
        EXPECT_EQ(done.refusal.kind(), rt::ErrorKind::IO);
    }
    EXPECT_EQ(done.notPutBack, std::vector<std::string>{});
    EXPECT_TRUE(tables() == before);
    const std::string text = refusedText(done);
    EXPECT_NE(text.find("zur\xFC" "ckgesetzt: die Starter und die Mannschaftsergebnisse stehen, wie sie vor der "
                        "Berechnung standen"),
              std::string::npos)
        << text;
    // Nothing stays locked: another station locks the whole tables.
    if (other)
        other->letGo();
    {
        dbs::DbServer starters(dbs::OpenSpec{starters_->filePath()});
        EXPECT_TRUE(starters.FLOCK()) << starters.STATUS();
        EXPECT_TRUE(teamOpener()()->FLOCK());
    }

    // Once the tables take writes again, the same run writes it all.
    EXPECT_TRUE(run().written());
    EXPECT_FALSE(tables() == before);
}

std::string refusedRunName(const ::testing::TestParamInfo<std::tuple<Locks, Refused>>& info)
{
    static const char* const refused[] = {"StarterWrite", "TeamWrite", "LastWrite"};
    return std::string(std::get<0>(info.param) == Locks::File ? "FileLock" : "RecordLocks") +
           refused[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Runs, RefusedRun,
                         ::testing::Combine(::testing::Values(Locks::File, Locks::Records),
                                            ::testing::Values(Refused::StarterWrite, Refused::TeamWrite,
                                                              Refused::LastWrite)),
                         refusedRunName);

// The starters table stops taking writes part-way, so that what was written cannot be put
// back either: the message names exactly the rows that hold the run's values, and every other
// row stands as before.
TEST_F(RunWrites, ARowThatCannotBePutBackIsNamed)
{
    const Tables before = tables();
    velm::test::FaultPlan plan;
    plan.failWritesFrom("vapr.dbf", 3);
    ComputationRun done;
    {
        rt::ScopedFaultInjector faults(plan);
        done = run();
    }
    ASSERT_FALSE(done.written());
    ASSERT_FALSE(done.notPutBack.empty());
    const Tables after = tables();
    EXPECT_EQ(after.teams, before.teams);
    const std::string file = starters_->filePath().filename().string();
    for (std::size_t row = 0; row < 3; ++row) {
        const std::string name = "Kopfnummer K" + std::to_string(row + 1) + " in " + file;
        const bool named = std::find(done.notPutBack.begin(), done.notPutBack.end(), name) != done.notPutBack.end();
        EXPECT_EQ(named, after.starters[row] != before.starters[row]) << name;
    }
    const std::string text = refusedText(done);
    EXPECT_NE(text.find("Nicht zur\xFC" "ckgesetzt werden konnten und halten Werte dieser Berechnung: " +
                        done.notPutBack.front()),
              std::string::npos)
        << text;
}

// Another station moves K2 to competition 07, or deletes him, while the run waits for his
// lock: he gets nothing and is named, and competition 07's team row is left alone.
TEST_F(RunWrites, AStarterChangedDuringTheLockWaitGetsNothingAndIsNamed)
{
    struct Case {
        const char* name;
        std::function<void(dbs::DbServer&)> change;
        const char* named;
    };
    const Case cases[] = {
        {"moved to competition 07",
         [](dbs::DbServer& other) { EXPECT_TRUE(other.FIELDPUT("PRNUM", dbs::FieldValue(std::string("07")))); },
         "Kopfnummer K2 (PRNUM h\xE4lt jetzt \x84" "07\x93)"},
        {"deleted", [](dbs::DbServer& other) { EXPECT_TRUE(other.DELETE()); }, "Kopfnummer K2 (gel\xF6scht)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(k2_, {{"PRNUM", "01"}});  // back from the case before
        dbs::DbServer other(dbs::OpenSpec{starters_->filePath()});
        ASSERT_TRUE(other.GOTO(k2_) && other.RLOCK(k2_));
        const std::vector<std::string> teamsBefore = storedRows(teamFile());
        const std::string timeFaults = field(k2_, "ZEITFEHL1");
        ComputationRun done;
        {
            velm::test::LockLetGo letGo(
                [&] {
                    c.change(other);
                    EXPECT_TRUE(other.COMMIT() && other.UNLOCK());
                },
                300ms);
            done = run();
            EXPECT_TRUE(letGo.letGone());
        }
        ASSERT_TRUE(done.written()) << done.refusal.error();
        EXPECT_FALSE(done.fileLocked);
        EXPECT_EQ(done.changedStarters, std::vector<std::string>{c.named});
        EXPECT_EQ(done.stored, 2);
        const std::string closing = closingText(done);
        EXPECT_NE(closing.find("\r\n1 Starter wurde nicht berechnet, weil eine andere Station ihn inzwischen "
                               "ge\xE4ndert hat: " + std::string(c.named) +
                               "; er geh\xF6rt nicht mehr zu dieser Pr\xFC" "fung."),
                  std::string::npos)
            << closing;
        // Competition 07's row of team 01 is not its own: the run neither wrote nor added one.
        const std::vector<std::string> teamsAfter = storedRows(teamFile());
        ASSERT_EQ(teamsAfter.size(), teamsBefore.size());
        EXPECT_EQ(teamsAfter.front(), teamsBefore.front()) << "the row of team 01 of competition 07";
        EXPECT_EQ(field(k2_, "ZEITFEHL1"), timeFaults) << "73.5 over 72 would give time faults";
    }
}

// Another station gives team 01's row to competition 07 while the run waits for its lock: the
// run writes nothing into it and asks to repeat (the team's next member finds no row of its
// own and gets a new one), and the row stays competition 07's as that station left it.
TEST_F(RunWrites, ATeamRowMovedToAnotherCompetitionDuringTheLockWaitIsNotWritten)
{
    auto other = teamOpener()();
    ASSERT_TRUE(other->SEEK(dbs::FieldValue(std::string("01 01"))) && other->RLOCK());
    const std::uint32_t moved = other->RECNO();
    ComputationRun done;
    {
        velm::test::LockLetGo letGo(
            [&] {
                EXPECT_TRUE(other->FIELDPUT("PRNR", dbs::FieldValue(std::string("07"))));
                EXPECT_TRUE(other->FIELDPUT("MANUM", dbs::FieldValue(std::string("05"))));
                EXPECT_TRUE(other->COMMIT() && other->UNLOCK());
            },
            300ms);
        done = run();
        EXPECT_TRUE(letGo.letGone());
    }
    ASSERT_TRUE(done.written()) << done.refusal.error();
    EXPECT_EQ(sink_.boxes, std::vector<int>{1016});
    dbs::DbServer row(dbs::OpenSpec{teamFile()});
    ASSERT_TRUE(row.GOTO(moved));
    EXPECT_EQ(rt::AllTrim(dbs::asText(row.FIELDGET("PRNR"))), "07");
    EXPECT_EQ(rt::AllTrim(dbs::asText(row.FIELDGET("ERGEBNIS"))), "0.00/70.00") << "as the first run left it";
    EXPECT_EQ(teamRow("01").at("ERGEBNIS"), "0.00/61.00") << "team 01's new row";
}

}  // namespace
}  // namespace velm::tournament::results::test
