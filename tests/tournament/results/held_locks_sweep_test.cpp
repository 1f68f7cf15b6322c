// The result writes against another station's lock on what they write: a starter's record,
// a team row, or the whole starters table (a backup keeps every writer out). Held for about
// a second, the write waits (shown once) and stores once the lock goes; held past the
// patience it is refused as held elsewhere with nothing written, and a run over many rows
// waits once, not once for every row.

#include "starters_fixture.h"
#include "support/lock_let_go.h"
#include "tournament/results/competition_run.h"
#include "tournament/results/division.h"
#include "tournament/results/jumping_result.h"

#include "platform/runtime/strings.h"

#include <chrono>
#include <functional>
#include <optional>

namespace velm::tournament::results::test {
namespace {

using namespace std::chrono_literals;
using velm::test::LockLetGo;

class HeldLocksSweep : public StartersFixture {
protected:
    void SetUp() override
    {
        StartersFixture::SetUp();
        settings_.CZEIT1 = "72";
    }

    // Three starters of competition "01" with faults and times, no result yet.
    void addStarters(const Fields& extra = {})
    {
        records_.clear();
        int head = 0;
        for (const char* time : {"75.3", "70", "80"}) {
            Fields fields{{"ZEIT1", time}, {"FEHLER", "4"}, {"KOPFNR", "K" + std::to_string(++head)}};
            fields.insert(extra.begin(), extra.end());
            records_.push_back(add(fields));
        }
    }
    std::vector<std::uint32_t> records_;
};

// What another station holds, and how it lets go.
struct Holder {
    std::unique_ptr<dbs::DbServer> server;
    std::function<void()> letGo() const
    {
        return [server = server.get()] { EXPECT_TRUE(server->UNLOCK()); };
    }
};

Holder holdRecord(const std::filesystem::path& table, std::uint32_t record)
{
    Holder holder{std::make_unique<dbs::DbServer>(dbs::OpenSpec{table})};
    EXPECT_TRUE(holder.server->RLOCK(record)) << holder.server->STATUS();
    return holder;
}

Holder holdWholeTable(const std::filesystem::path& table)
{
    Holder holder{std::make_unique<dbs::DbServer>(dbs::OpenSpec{table})};
    EXPECT_TRUE(holder.server->lockOutWriters()) << holder.server->STATUS();
    return holder;
}

TEST_F(HeldLocksSweep, AComputationRunWaitsOnceForHeldStartersAndStoresOrSkipsThem)
{
    addStarters();
    enum class Held { Starter, StartersTable };
    for (const Held held : {Held::Starter, Held::StartersTable}) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(held == Held::Starter ? "a starter's record" : "the whole starters table") +
                         (letGo ? ", let go after a second" : ", kept"));
            for (const std::uint32_t record : records_)
                set(record, {{"ERGVISUMME", ""}, {"ZEITFEHL1", ""}});
            const Holder holder = held == Held::Starter ? holdRecord(starters_->filePath(), records_[1])
                                                        : holdWholeTable(starters_->filePath());
            ComputationRun run;
            const auto start = std::chrono::steady_clock::now();
            {
                LockLetGo other(holder.letGo(), letGo ? std::optional(1000ms) : std::nullopt);
                SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
                run = computeStarters(result, *starters_);
                EXPECT_TRUE(other.waited());
                EXPECT_EQ(other.waits(), 1) << "one wait for the run, not one for each starter";
            }
            EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
            EXPECT_TRUE(run.written());
            const int heldStarters = held == Held::Starter ? 1 : 3;
            EXPECT_EQ(run.skipped, letGo ? 0 : heldStarters);
            EXPECT_EQ(run.stored, letGo ? 3 : 3 - heldStarters);
            EXPECT_EQ(field(records_[1], "ERGVISUMME").empty(), !letGo);
            EXPECT_EQ(field(records_[2], "ZEITFEHL1").empty(), !letGo && held == Held::StartersTable);
            if (!letGo) {
                EXPECT_TRUE(holder.server->UNLOCK());
            }
        }
    }
}

// A team row another station holds while a member's result is stored: the team update waits
// for it and writes the team's result once it goes; kept, the update is refused with its box
// and the row keeps its values.
TEST_F(HeldLocksSweep, ATeamRowHeldElsewhereIsWaitedForThenWrittenOrRefused)
{
    settings_.CMAEI = "M";
    settings_.CSTREICH = "2";
    const auto ride = [this](const Fields& fields) {
        Fields all = fields;
        all["MANUM"] = "01";
        const auto record = add(all);
        SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
        result.SPEICHERN();
        EXPECT_TRUE(starters_->COMMIT());
        return record;
    };
    ride({{"FEHLER", "8"}, {"ZEIT1", "60"}});
    const std::string first = teamRow("01").at("ERGEBNIS");
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go after a second" : "kept");
        sink_.boxes.clear();
        auto other = teamOpener()();
        ASSERT_TRUE(other->SEEK(dbs::FieldValue(std::string("01 01"))));
        ASSERT_TRUE(other->RLOCK());
        {
            LockLetGo held([&other] { EXPECT_TRUE(other->UNLOCK()); }, letGo ? std::optional(1000ms) : std::nullopt);
            ride({{"FEHLER", letGo ? "0" : "4"}, {"ZEIT1", "50"}});
            EXPECT_TRUE(held.waited());
        }
        if (letGo) {
            EXPECT_TRUE(sink_.boxes.empty());
            EXPECT_NE(teamRow("01").at("ERGEBNIS"), first);
        } else {
            EXPECT_EQ(sink_.boxes, std::vector<int>{1016});
            EXPECT_EQ(teamRow("01").at("ERGEBNIS"), first);
            EXPECT_TRUE(other->UNLOCK());
        }
    }
}

// Storing a division holds every starter of the competition before it writes the first: a
// starter or the whole table held elsewhere is waited for, and kept it names the starters.
TEST_F(HeldLocksSweep, StoringADivisionWaitsForHeldStartersThenStoresOrNamesThem)
{
    for (const bool wholeTable : {false, true}) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(wholeTable ? "the whole table" : "a starter") +
                         (letGo ? ", let go after a second" : ", kept"));
            for (std::uint32_t record = 1; record <= starters_->LASTREC(); ++record)
                set(record, {{"PRNUM", "99"}});  // earlier rounds' starters out of the competition
            RankedStarters ranked;
            for (int i = 1; i <= 4; ++i) {
                ranked.ARECNO0.push_back(add({{"KOPFNR", "K" + std::to_string(i)}, {"ERGVISUMME", rt::StrZero(i, 3)}}));
                ranked.ASORTSTRING0.push_back(rt::StrZero(i, 3));
                ranked.APLATZ0.push_back(rt::Str(static_cast<double>(i), 3, 0));
            }
            ranked.NABTLEIST = 2;
            PerformanceDivision division(ranked, *starters_);
            const Holder holder = wholeTable ? holdWholeTable(starters_->filePath())
                                             : holdRecord(starters_->filePath(), ranked.ARECNO0[3]);
            rt::Status stored;
            {
                LockLetGo other(holder.letGo(), letGo ? std::optional(1000ms) : std::nullopt);
                stored = division.DRUCK();
                EXPECT_TRUE(other.waited());
                EXPECT_EQ(other.waits(), 1);
            }
            if (letGo) {
                EXPECT_TRUE(stored.ok()) << stored.error();
            } else {
                ASSERT_FALSE(stored.ok());
                EXPECT_TRUE(stored.is(rt::ErrorKind::Locked));
                EXPECT_TRUE(stored.error().starts_with(wholeTable ? "Folgende Starter werden gerade an einer "
                                                                    "anderen Station bearbeitet: K1, K2, K3, K4."
                                                                  : "Folgende Starter werden gerade an einer "
                                                                    "anderen Station bearbeitet: K4."))
                    << stored.error();
                EXPECT_TRUE(holder.server->UNLOCK());
            }
            for (const std::uint32_t record : ranked.ARECNO0)
                EXPECT_EQ(field(record, "TEILABT").empty(), !letGo) << record;
        }
    }
}

}  // namespace
}  // namespace velm::tournament::results::test
