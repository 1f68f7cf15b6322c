// The settings a run keeps in the competition's records: only the fields the table has, and a
// table that takes no writes keeps the record as it was and says why. (Another station's
// settings kept meanwhile: tests/tools/turnier/results_workflow_test.cpp.)

#include "tournament/results/kept_settings.h"

#include "data/tournament/competition_tables.h"
#include "platform/dbserver/table_files.h"
#include "support/fault_plan.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace velm::tournament::results {
namespace {

class KeptSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { makeDetails(folder_.path() / "PR1.DBF"); }

    // PR1 at `path` with competition 05's record (one round, no jump-off), the table the
    // other helpers use.
    void makeDetails(const std::filesystem::path& path)
    {
        path_ = path;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(dbs::ensureTable(path_, data::tournament::competitionDetailsLayout()));
        dbs::DbServer table(dbs::OpenSpec{path_});
        ASSERT_TRUE(table.APPEND());
        for (const auto& [name, value] : {std::pair{"PRNR", "05"}, {"STECHYN", "N"}, {"ANZUM", "1"}})
            ASSERT_TRUE(table.FIELDPUT(name, dbs::FieldValue(std::string(value))));
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK());
    }

    // Another station's write of `name` into record 1, under its own lock.
    void writeElsewhere(const char* name, const std::string& value)
    {
        dbs::DbServer other(dbs::OpenSpec{path_});
        ASSERT_TRUE(other.GOTO(1) && other.RLOCK());
        ASSERT_TRUE(other.FIELDPUT(name, dbs::FieldValue(value)));
        ASSERT_TRUE(other.COMMIT() && other.UNLOCK());
    }

    // Whether another station can lock record 1 now (deleted or not).
    bool freeElsewhere()
    {
        dbs::DbServer other(dbs::OpenSpec{path_});
        const bool locked = other.RLOCKTORECALL(1);
        if (locked)
            (void)other.UNLOCK();
        return locked;
    }

    std::string stored(const char* name)
    {
        dbs::DbServer table(dbs::OpenSpec{path_});
        table.GOTO(1);
        return rt::AllTrim(dbs::asText(table.FIELDGET(name)));
    }

    velm::test::TempDir folder_;
    std::filesystem::path path_;
};

// A setting whose field the table lacks is left out (a table of another program keeps only
// what it has): nothing to keep takes no lock. A table that takes no writes refuses the hold
// with its reason, before the run writes anything, and the record stays as it was.
TEST_F(KeptSettingsTest, KeepsOnlyWhatTheTableHasAndATableThatTakesNoWritesSaysWhy)
{
    dbs::DbServer readOnly(dbs::OpenSpec{path_, true, true});
    ASSERT_TRUE(readOnly.GOTO(1));
    {
        KeptSettings nothing({{&readOnly, {{"NOSUCH", "x"}}}});
        EXPECT_TRUE(nothing.hold().ok());
        EXPECT_TRUE(nothing.store().ok());
    }
    KeptSettings changed({{&readOnly, {{"ANZUM", "2"}, {"NOSUCH", "x"}}}});
    const rt::Status held = changed.hold();
    ASSERT_FALSE(held.ok());
    EXPECT_FALSE(held.error().empty());
    EXPECT_EQ(stored("ANZUM"), "1");
}

// The record the settings belong to is read when the run begins and locked later: one another
// station renumbered to another competition or deleted meanwhile is not held, and keeps what
// it holds, rather than taking this run's settings under another competition's number.
TEST_F(KeptSettingsTest, ARecordRenumberedOrDeletedSinceItWasReadIsNotHeld)
{
    struct Case {
        const char* what;
        std::function<void()> elsewhere;
        rt::ErrorKind kind;
        std::string named;
    };
    const Case cases[] = {
        {"renumbered", [&] { writeElsewhere("PRNR", "09"); }, rt::ErrorKind::Invalid, "PRNR in PR1.DBF, Satz 1"},
        {"deleted",
         [&] {
             dbs::DbServer other(dbs::OpenSpec{path_});
             ASSERT_TRUE(other.GOTO(1) && other.RLOCK() && other.DELETE());
             ASSERT_TRUE(other.COMMIT() && other.UNLOCK());
         },
         rt::ErrorKind::NotFound, "PR1.DBF, Satz 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeDetails(folder_.path() / c.what / "PR1.DBF");  // a fresh record 1 of competition 05
        dbs::DbServer table(dbs::OpenSpec{path_});
        ASSERT_TRUE(table.GOTO(1));
        KeptSettings kept({{&table, {{"ANZUM", "2"}}}});
        c.elsewhere();
        const rt::Status held = kept.hold();
        ASSERT_FALSE(held.ok());
        EXPECT_TRUE(held.is(c.kind)) << held.error();
        EXPECT_NE(held.error().find(c.named), std::string::npos) << held.error();
        EXPECT_EQ(stored("ANZUM"), "1");
        EXPECT_TRUE(freeElsewhere());
    }
}

// The records are held from hold() until store() has written and read back what changed, and
// no longer: the box that follows a run does not keep another station from the competition.
// A hold refused on a later record lets go of the earlier ones.
TEST_F(KeptSettingsTest, TheLocksGoOnceTheSettingsAreStoredOrTheHoldIsRefused)
{
    dbs::DbServer table(dbs::OpenSpec{path_});
    ASSERT_TRUE(table.GOTO(1));
    {
        KeptSettings kept({{&table, {{"ANZUM", "2"}, {"STECHYN", "J"}}}});
        ASSERT_TRUE(kept.hold().ok());
        EXPECT_FALSE(freeElsewhere());
        ASSERT_TRUE(kept.store().ok());
        EXPECT_TRUE(freeElsewhere());
        EXPECT_EQ(stored("ANZUM") + stored("STECHYN"), "2J");
    }

    // A second table whose record another station holds: the first record goes too.
    const std::filesystem::path second = folder_.path() / "PR.DBF";
    ASSERT_TRUE(dbs::ensureTable(second, data::tournament::competitionDetailsLayout()));
    dbs::DbServer other(dbs::OpenSpec{second});
    ASSERT_TRUE(other.APPEND());
    ASSERT_TRUE(other.FIELDPUT("PRNR", dbs::FieldValue(std::string("05"))) && other.COMMIT());  // still locked
    dbs::DbServer secondHere(dbs::OpenSpec{second});
    ASSERT_TRUE(secondHere.GOTO(1));
    KeptSettings kept({{&table, {{"ANZUM", "1"}}}, {&secondHere, {{"ANZUM", "3"}}}});
    const rt::Status held = kept.hold();
    ASSERT_FALSE(held.ok());
    EXPECT_TRUE(held.is(rt::ErrorKind::Locked)) << held.error();
    EXPECT_TRUE(freeElsewhere());
}

// A setting is written when the record holds another text: a blank jump-off setting after a
// run with "N" is written "N", so that the next form shows what the run ranked by; a number
// that says the same in another form is left as another program stored it, and a blank is no
// number.
TEST_F(KeptSettingsTest, ARecordIsWrittenWhenItHoldsAnotherTextOrAnotherNumber)
{
    struct Case {
        const char* field;
        const char* stored;
        KeptSetting kept;
        const char* after;
    };
    const Case cases[] = {
        {"STECHYN", "", {"STECHYN", "N"}, "N"},
        {"STECHYN", "j", {"STECHYN", "J"}, "J"},
        {"FEIKUER", "X", {"FEIKUER", ""}, ""},
        {"SPEZIAL", "04", {"SPEZIAL", "4", true}, "04"},
        {"SPEZIAL", "", {"SPEZIAL", "0", true}, "0"},
        {"SPEZIAL", "0", {"SPEZIAL", "", true}, ""},
        {"MAXPKT1", " 340", {"MAXPKT1", "340", true}, " 340"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.stored + "\"");
        writeElsewhere(c.field, c.stored);
        dbs::DbServer table(dbs::OpenSpec{path_});
        ASSERT_TRUE(table.GOTO(1));
        KeptSettings kept({{&table, {c.kept}}});
        ASSERT_TRUE(kept.hold().ok());
        ASSERT_TRUE(kept.store().ok());
        dbs::DbServer reread(dbs::OpenSpec{path_});
        ASSERT_TRUE(reread.GOTO(1));
        EXPECT_EQ(rt::RTrim(dbs::asText(reread.FIELDGET(c.field))), c.after);
    }
}

// The settings go into two records (PR1 and PR); when the second refuses its write, the first
// gets back what it held, so that no record keeps the settings of a run that kept none, and the
// refusal says why.
TEST_F(KeptSettingsTest, ASecondRecordThatRefusesItsWriteLeavesTheFirstAsItWas)
{
    const std::filesystem::path second = folder_.path() / "PR.DBF";
    ASSERT_TRUE(dbs::ensureTable(second, data::tournament::competitionDetailsLayout()));
    {
        dbs::DbServer other(dbs::OpenSpec{second});
        ASSERT_TRUE(other.APPEND());
        ASSERT_TRUE(other.FIELDPUT("PRNR", dbs::FieldValue(std::string("05"))) && other.COMMIT() && other.UNLOCK());
    }
    dbs::DbServer table(dbs::OpenSpec{path_});
    dbs::DbServer secondHere(dbs::OpenSpec{second});
    ASSERT_TRUE(table.GOTO(1) && secondHere.GOTO(1));
    KeptSettings kept({{&table, {{"ANZUM", "2"}, {"STECHYN", "J"}}}, {&secondHere, {{"ANZUM", "3"}}}});
    ASSERT_TRUE(kept.hold().ok());
    rt::Status stored;
    {
        velm::test::FaultPlan plan;
        plan.failEvery(rt::FileOp::Write, "PR.DBF", ENOSPC);
        rt::ScopedFaultInjector faults(plan);
        stored = kept.store();
    }
    EXPECT_FALSE(stored.ok());
    EXPECT_EQ(this->stored("ANZUM") + this->stored("STECHYN"), "1N") << "the first record was put back";
    EXPECT_TRUE(freeElsewhere());
}

}  // namespace
}  // namespace velm::tournament::results
