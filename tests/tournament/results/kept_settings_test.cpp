// The settings a run keeps in the competition's records: only the fields the table has, and a
// table that takes no writes keeps the record as it was and says why. (Another station's
// settings kept meanwhile: tests/tools/turnier/results_workflow_test.cpp.)

#include "tournament/results/kept_settings.h"

#include "data/tournament/competition_tables.h"
#include "platform/dbserver/table_files.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <memory>

namespace velm::tournament::results {
namespace {

class KeptSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = folder_.path() / "PR1.DBF";
        ASSERT_TRUE(dbs::ensureTable(path_, data::tournament::competitionDetailsLayout()));
        dbs::DbServer table(dbs::OpenSpec{path_});
        ASSERT_TRUE(table.APPEND());
        for (const auto& [name, value] : {std::pair{"PRNR", "05"}, {"STECHYN", "N"}, {"ANZUM", "1"}})
            ASSERT_TRUE(table.FIELDPUT(name, dbs::FieldValue(std::string(value))));
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK());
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

}  // namespace
}  // namespace velm::tournament::results
