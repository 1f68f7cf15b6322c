// A change of a record with many tags whose commit meets a failed write, at every write
// of the commit in turn: the record reaches the files together with its keys or not at
// all. A failed write leaves the table and its index byte for byte as before, the caller
// gets the error, and nothing of the change is written later, not even at close.

#include "support/fault_plan.h"
#include "table_fixture.h"

namespace velm::xbase::test {
namespace {

using velm::test::FaultPlan;

class CommitFaultTest : public TableTest {
protected:
    // PEOPLE.DBF: 60 records and nine tags over NAME, CITY, CODE and N (a UNIQUE one and
    // one with a FOR condition among them).
    void makePeople()
    {
        create("PEOPLE.DBF", {{"NAME", 'C', 12, 0}, {"CITY", 'C', 10, 0}, {"CODE", 'C', 4, 0}, {"N", 'N', 6, 0}});
        auto table = open("PEOPLE.DBF");
        for (int i = 1; i <= 60; ++i)
            appendRows(*table, {{"Name" + std::to_string(1000 + i * 7 % 60), "City" + std::to_string(i % 9),
                                 "C" + std::to_string(i % 5), double(i)}});
        const OrderSpec tags[] = {
            {"NAME", "NAME", "", false, false, {}},         {"CITY", "CITY", "", false, false, {}},
            {"CODEU", "CODE", "", true, false, {}},         {"N", "N", "", false, true, {}},
            {"NAMECITY", "NAME+CITY", "", false, false, {}}, {"CITYNAME", "CITY+NAME", "", false, false, {}},
            {"UPNAME", "UPPER(NAME)", "", false, false, {}}, {"LIVE", "CODE+NAME", "!DELETED()", false, false, {}},
            {"STRN", "STR(N,6)+CODE", "", false, false, {}},
        };
        for (const auto& tag : tags)
            ASSERT_TRUE(table->orderCreate(tag));
    }
};

TEST_F(CommitFaultTest, AFailedWriteLeavesTheTableAndEveryTagAsBefore)
{
    makePeople();
    const std::string dbf = readFile(file("PEOPLE.DBF"));
    const std::string cdx = readFile(file("PEOPLE.CDX"));
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        bool ranThrough = false;
        int writesFailed = 0;
        for (int n = 1; n < 100 && !ranThrough; ++n) {
            writeFile(file("PEOPLE.DBF"), dbf);
            writeFile(file("PEOPLE.CDX"), cdx);
            FaultPlan plan;
            rt::Status written;
            {
                rt::ScopedFaultInjector guard(plan);
                plan.failChangeNumber(n);
                auto table = open("PEOPLE.DBF", shared);
                ASSERT_TRUE(table);
                // Record 17 gets a new value in every indexed field and is deleted: each
                // tag changes, the holder of a UNIQUE key among them.
                ASSERT_TRUE(table->goTo(17));
                ASSERT_TRUE(table->rlock());
                ASSERT_TRUE(table->fieldPut("NAME", std::string("Zimmermann")));
                ASSERT_TRUE(table->fieldPut("CITY", std::string("Aachen")));
                ASSERT_TRUE(table->fieldPut("CODE", std::string("C9")));
                ASSERT_TRUE(table->fieldPut("N", 999.0));
                ASSERT_TRUE(table->deleteRecord());
                written = table->commit();
                if (!plan.failed()) {
                    ASSERT_TRUE(written) << written.error();
                    ranThrough = true;
                    continue;
                }
                SCOPED_TRACE("failing change " + std::to_string(n) + ": " + plan.failedOn());
                ASSERT_FALSE(written) << "a failed write was reported as success";
                if (plan.failedOn().rfind("write", 0) != 0)
                    continue;  // a failed sync: the change is written, only not known to be on disk
                ++writesFailed;
                EXPECT_TRUE(written.is(rt::ErrorKind::IO)) << written.error();
                EXPECT_EQ(readFile(file("PEOPLE.DBF")), dbf);
                EXPECT_EQ(readFile(file("PEOPLE.CDX")), cdx);
                // The handle goes on with the record as it was.
                EXPECT_EQ(trimmed(table->fieldGet("NAME")), "Name1059");
                EXPECT_FALSE(table->deleted());
                EXPECT_FALSE(table->damaged()) << table->damage();
                ASSERT_TRUE(table->goTop());
            }
            // Closing wrote nothing of it.
            EXPECT_EQ(readFile(file("PEOPLE.DBF")), dbf);
            EXPECT_EQ(readFile(file("PEOPLE.CDX")), cdx);
        }
        EXPECT_TRUE(ranThrough);
        // The index pages and the record are written one after the other: several writes.
        EXPECT_GE(writesFailed, 4);
        auto table = open("PEOPLE.DBF");
        EXPECT_TRUE(table->checkStructure()) << table->damage();
        ASSERT_TRUE(table->goTo(17));
        EXPECT_EQ(trimmed(table->fieldGet("NAME")), "Zimmermann");
        EXPECT_TRUE(table->deleted());
    }
}

}  // namespace
}  // namespace velm::xbase::test
