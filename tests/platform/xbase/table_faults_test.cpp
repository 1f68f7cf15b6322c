// Injected OS failures while a table is written: every failure reaches the caller, and
// the files afterwards hold the state before or after the operation, never a mix.

#include "support/fault_plan.h"
#include "table_fixture.h"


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

}  // namespace
}  // namespace velm::xbase::test
