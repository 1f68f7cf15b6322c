// Injected OS failures while a table is written: every failure reaches the caller, and
// the files afterwards hold the state before or after the operation, never a mix.

#include "support/fault_plan.h"
#include "table_fixture.h"

#include <functional>

namespace velm::xbase::test {
namespace {

using velm::test::FaultPlan;

class TableFaultTest : public TableTest {
protected:
    // PEOPLE: NAME (tag NAME), NOTE memo; three records "ANNA", "BERT", "CARL".
    void makePeople()
    {
        create("PEOPLE.DBF", {{"NAME", 'C', 20, 0}, {"NOTE", 'M', 10, 0}});
        auto table = open("PEOPLE.DBF");
        ASSERT_TRUE(table);
        appendRows(*table, {{std::string("ANNA"), std::string("first")},
                            {std::string("BERT"), std::string("second")},
                            {std::string("CARL"), std::string("third")}});
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
        ASSERT_TRUE(table->commit());
    }

    // The names in NAME order, each checked to be found by a seek of its own key.
    std::vector<std::string> namesInOrder(bool shared)
    {
        auto table = open("PEOPLE.DBF", shared);
        if (!table)
            return {"<cannot open>"};
        EXPECT_TRUE(table->setOrder("NAME")) << table->damage();
        std::vector<std::string> names;
        for (auto recno : walk(*table)) {
            EXPECT_TRUE(table->goTo(recno));
            names.push_back(trimmed(table->fieldGet("NAME")));
        }
        for (const auto& name : names) {
            auto found = table->seek(FieldValue(name));
            EXPECT_TRUE(found && *found) << "seek " << name;
        }
        expectConsistent(*table);
        return names;
    }

    // Runs `step` (and a commit) on a fresh PEOPLE table with the n-th file change failing,
    // for n = 1, 2, ... until the step runs through without reaching the fault. A run that
    // reports an error leaves the names before or after the step; a run that reports
    // success (a failed write tried again later) leaves the names after it.
    // `alsoAcceptable`: a state between (an append that went through, its field changes not).
    void failEachChange(bool shared, const std::function<rt::Status(Table&)>& step,
                        const std::vector<std::string>& before, const std::vector<std::string>& after,
                        const std::vector<std::string>& alsoAcceptable = {})
    {
        for (int n = 1; n < 200; ++n) {
            makePeople();
            FaultPlan plan;
            rt::Status status;
            {
                rt::ScopedFaultInjector guard(plan);
                plan.failChangeNumber(n);
                auto table = open("PEOPLE.DBF", shared);
                ASSERT_TRUE(table);
                status = step(*table);
                if (status)
                    status = table->commit();
            }
            if (!plan.failed()) {
                ASSERT_TRUE(status) << status.error();
                EXPECT_EQ(namesInOrder(shared), after);
                return;
            }
            SCOPED_TRACE("failing change " + std::to_string(n) + ": " + plan.failedOn());
            const auto names = namesInOrder(shared);
            if (status) {
                // A failed write that was tried again and went through: all of it is there.
                EXPECT_EQ(names, after) << "a lost change was reported as success";
            } else {
                EXPECT_TRUE(status.is(rt::ErrorKind::IO)) << status.error();
                EXPECT_TRUE(names == before || names == after || names == alsoAcceptable)
                    << ::testing::PrintToString(names);
            }
        }
        FAIL() << "the step never ran through";
    }
};

TEST_F(TableFaultTest, CommitReportsAFailedSyncOfEveryFileItWrote)
{
    for (const char* suffix : {".DBF", ".FPT", ".CDX"}) {
        SCOPED_TRACE(suffix);
        makePeople();
        auto table = open("PEOPLE.DBF");
        ASSERT_TRUE(table);
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->fieldPut("NAME", FieldValue(std::string("DORA"))));
        ASSERT_TRUE(table->fieldPut("NOTE", FieldValue(std::string("fourth"))));
        FaultPlan plan;
        rt::ScopedFaultInjector guard(plan);
        plan.failEvery(rt::FileOp::Sync, suffix);
        auto status = table->commit();
        EXPECT_TRUE(plan.failed());
        EXPECT_TRUE(status.is(rt::ErrorKind::IO)) << (status ? "success" : status.error());
    }
}

TEST_F(TableFaultTest, CommitOfAnUnchangedTableSyncsNothing)
{
    makePeople();
    auto table = open("PEOPLE.DBF", true);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->goBottom());
    FaultPlan plan;
    rt::ScopedFaultInjector guard(plan);
    plan.failEvery(rt::FileOp::Sync, "");
    EXPECT_TRUE(table->commit());
    table.reset();
    EXPECT_FALSE(plan.failed());
}

const std::vector<std::string> kBefore{"ANNA", "BERT", "CARL"};

TEST_F(TableFaultTest, AppendLeavesOldOrNewState)
{
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        failEachChange(
            shared,
            [](Table& table) {
                if (auto s = table.append(); !s)
                    return s;
                if (auto s = table.fieldPut("NAME", FieldValue(std::string("BEA"))); !s)
                    return s;
                return table.fieldPut("NOTE", FieldValue(std::string("new")));
            },
            kBefore, {"ANNA", "BEA", "BERT", "CARL"}, {"", "ANNA", "BERT", "CARL"});
    }
}

TEST_F(TableFaultTest, UpdateLeavesOldOrNewState)
{
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        failEachChange(
            shared,
            [](Table& table) {
                if (auto s = table.goTo(1); !s)
                    return s;
                if (!table.rlock())
                    return rt::Status(rt::fail(rt::ErrorKind::Locked, "record lock refused"));
                if (auto s = table.fieldPut("NAME", FieldValue(std::string("DORA"))); !s)
                    return s;
                return table.fieldPut("NOTE", FieldValue(std::string("a longer note than before")));
            },
            kBefore, {"BERT", "CARL", "DORA"});
    }
}

TEST_F(TableFaultTest, IndexChangeLeavesOldOrNewState)
{
    // A new tag in the structural index: the old tag keeps working either way.
    failEachChange(
        false,
        [](Table& table) { return table.orderCreate(OrderSpec{"UNAME", "UPPER(NAME)", "", false, false, {}}); },
        kBefore, kBefore);
}

// Disabled: Table::pack moves the survivors down in place, so a failed write or truncate
// in the middle leaves records twice ({"ANNA", "CARL", "CARL"}), and a failed write of the
// rebuilt index leaves a tag that cannot be opened. Enable it when pack writes the packed
// records to a new file and replaces the table with it.
TEST_F(TableFaultTest, DISABLED_PackLeavesOldOrNewState)
{
    failEachChange(
        false,
        [](Table& table) {
            if (auto s = table.goTo(2); !s)
                return s;
            if (auto s = table.deleteRecord(); !s)
                return s;
            if (auto s = table.commit(); !s)
                return s;
            return table.pack();
        },
        kBefore, {"ANNA", "CARL"});
}

}  // namespace
}  // namespace velm::xbase::test
