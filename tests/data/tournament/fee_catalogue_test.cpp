// The fee catalogue's open routine: template copy, empty creation with the default rows,
// a lost index file, a catalogue whose rows were all deleted, and two stations at once;
// and the station notification table's one seed record.

#include "data/tournament/fee_tables.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "support/child_process.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

namespace velm::data::tournament {
namespace {

// Runs the fee catalogue's open routine against a fresh temporary folder and reads the table back
// from disk. The tests first bring the folder into a state (template, earlier catalogue, lost
// index, deleted rows), call prepareFeeCatalogue, then compare its reported tableCreated,
// indexBuilt and rowsAdded with what codes() finds in the file. Handles used to prepare a state
// sit in their own block, so that they are closed before the next open. The last test does the
// same for the NOTIFY table through createIfMissing, without the fixture.
constexpr const char* kFeeCatalogueEvent = "S000000001";

class FeeCatalogue : public ::testing::Test {
protected:
    // The file name is the event number followed by "GEB.DBF"; it is spelled out here, so it has
    // to change together with kFeeCatalogueEvent.
    std::filesystem::path catalogue() const { return folder_ / "S000000001GEB.DBF"; }

    // The fee codes in natural order, deleted records left out.
    std::vector<std::string> codes() const
    {
        dbs::DbServer table(dbs::OpenSpec{catalogue(), true, true});
        std::vector<std::string> result;
        // On a table without records eof() holds at once and the result is empty. Deleted records
        // are filtered by hand, which lets a test tell "all rows deleted" from "rows present".
        for (table.GOTO(1); !table.eof(); table.SKIP())
            if (!table.deleted())
                result.push_back(rt::AllTrim(dbs::asText(table.FIELDGET("GEBSCHL"))));
        return result;
    }

    // Writes gebdat.dbf, the template that prepareFeeCatalogue copies; an empty list gives a
    // template with fields but no rows. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void makeTemplate(const std::vector<std::string>& rowCodes)
    {
        const auto path = folder_ / "gebdat.dbf";
        ASSERT_TRUE(dbs::recreateTable(path, feeCatalogueLayout()));
        dbs::DbServer table(dbs::OpenSpec{path});
        for (const auto& code : rowCodes) {
            // No RLOCK is needed before the FIELDPUT calls, unlike in the edits of existing
            // records further down: an xBase append leaves the new record locked until UNLOCK.
            ASSERT_TRUE(table.APPEND());
            EXPECT_TRUE(table.FIELDPUT("GEBSCHL", dbs::FieldValue(code)));
            EXPECT_TRUE(table.FIELDPUT("GEBART", dbs::FieldValue(std::string("aus der Vorlage"))));
            EXPECT_TRUE(table.COMMIT());
            EXPECT_TRUE(table.UNLOCK());
        }
    }

    test::TempDir folder_;
};

// The order counts as much as the content, since the tests compare whole vectors in record order.
// A row added here also changes the literal 15 in the rowsAdded checks.
const std::vector<std::string> kDefaultCodes{"PB00", "PB01", "NB00", "LK00", "RT00", "WW00", "WW01", "SA00",
                                             "PH00", "TB00", "VP00", "MCP0", "TP00", "HT00", "EURO"};

TEST_F(FeeCatalogue, WithoutTemplateIsCreatedEmptyAndGetsTheFifteenDefaultRowsInOrder)
{
    auto made = prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent);
    // Has to be an ASSERT: the lines after it dereference the result, which holds only an error
    // text when the call failed.
    ASSERT_TRUE(made) << made.error();
    EXPECT_TRUE(made->tableCreated);
    EXPECT_TRUE(made->indexBuilt);
    EXPECT_EQ(made->rowsAdded, 15);
    EXPECT_EQ(codes(), kDefaultCodes);

    dbs::DbServer table(dbs::OpenSpec{catalogue(), true, true});
    // Row "WW01": the search text is "LW"; "RT00" alone carries "R"; kinds and marks.
    struct Row {
        const char* code;
        const char* name;
        const char* search;
        const char* reserve2;
        const char* kind;
        bool standard;
    };
    // Umlauts stand as single bytes, 0xFC for the u umlaut. Its literal is split because a hex
    // escape takes in every hex digit that follows, so "\xFCbe" would be read as one number;
    // "\xE4h" needs no split, as h is no hex digit. The search texts are upper case with the
    // umlauts written out: 0xFC becomes UE, 0xE4 AE and 0xDF SS.
    const Row rows[] = {
        {"WW01", "LKW", "LW", "", "L", true},
        {"RT00",
         "Startplatz\xFC"
         "bernahme",
         "STARTPLATZUEBERNAHME", "R", "L", false},
        {"TP00", "Transportkostenzuschu\xDF", "TRANSPORTKOSTENZUSCHUSS", "", "E", false},
        {"HT00", "Hotelkostenzuschu\xDF", "HOTELKOSTENZUSCHUSS", "", "G", false},
        {"EURO", "Umrechnung 1 EUR in Landesw\xE4hrung", "UMRECHNUNG 1 EUR IN LANDESWAEHRUNG", "", "", false},
    };
    // Seeking through the tag also shows that the default rows have their keys in the index, which
    // the walk in codes() does not prove.
    ASSERT_TRUE(table.SETORDER(2));  // "Schl"
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        ASSERT_TRUE(table.SEEK(dbs::FieldValue(std::string(row.code))));
        EXPECT_EQ(rt::AllTrim(dbs::asText(table.FIELDGET("GEBART"))), row.name);
        EXPECT_EQ(rt::AllTrim(dbs::asText(table.FIELDGET("GEBSUCH"))), row.search);
        EXPECT_EQ(rt::AllTrim(dbs::asText(table.FIELDGET("RESDAT1"))), "Gesch\xFCtzt");
        EXPECT_EQ(rt::AllTrim(dbs::asText(table.FIELDGET("RESDAT2"))), row.reserve2);
        EXPECT_EQ(rt::AllTrim(dbs::asText(table.FIELDGET("RESDAT3"))), row.kind);
        EXPECT_EQ(dbs::asLogical(table.FIELDGET("STANDARD")), row.standard);
    }
}

TEST_F(FeeCatalogue, IsACopyOfTheTemplateWithItsRowsAndNoDefaultRows)
{
    makeTemplate({"AB01", "AB02"});
    auto made = prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent);
    ASSERT_TRUE(made) << made.error();
    EXPECT_TRUE(made->tableCreated);
    // rowsAdded counts default rows only: the two rows that came with the copy leave it at 0.
    EXPECT_EQ(made->rowsAdded, 0);
    EXPECT_EQ(codes(), (std::vector<std::string>{"AB01", "AB02"}));
    EXPECT_FALSE(std::filesystem::exists(catalogue().string() + ".new"));
}

// A new event's catalogue copied from the template while an index of an earlier catalogue
// of that event lies in the folder: the copy gets its own index, not keys of rows it lacks.
TEST_F(FeeCatalogue, ACopyOfTheTemplateGetsItsOwnIndexAndNotOneLeftInTheFolder)
{
    // No template exists yet, so this first catalogue and its index hold the fifteen default
    // codes.
    ASSERT_TRUE(prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent));
    const auto leftover = dbs::findFile(dbs::indexPathFor(catalogue()));
    ASSERT_TRUE(leftover);
    // Only the table goes; its index file stays behind with keys such as PB00 for rows the coming
    // copy will not have.
    std::filesystem::remove(catalogue());
    makeTemplate({"AB01", "AB02"});

    auto made = prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent);
    ASSERT_TRUE(made) << made.error();
    EXPECT_TRUE(made->tableCreated);
    EXPECT_TRUE(made->indexBuilt);
    EXPECT_EQ(codes(), (std::vector<std::string>{"AB01", "AB02"}));
    dbs::DbServer table(dbs::OpenSpec{catalogue()});
    ASSERT_TRUE(table.isOpen()) << table.STATUS();
    ASSERT_TRUE(table.SETORDER(2));  // "Schl"
    EXPECT_TRUE(table.SEEK(dbs::FieldValue(std::string("AB02"))) && table.FOUND());
    // PB00 is a key of the leftover index alone. A hit here would mean that the old index had been
    // taken over for the copy.
    EXPECT_FALSE(table.SEEK(dbs::FieldValue(std::string("PB00"))) && table.FOUND());
    // The catalogue takes writes at once, without a repair.
    ASSERT_TRUE(table.GOTO(1) && table.RLOCK()) << table.STATUS();
    EXPECT_TRUE(table.FIELDPUT("GEBART", dbs::FieldValue(std::string("Eigene Box")))) << table.STATUS();
    EXPECT_TRUE(table.COMMIT()) << table.STATUS();
    EXPECT_TRUE(table.UNLOCK());
}

TEST_F(FeeCatalogue, AnEmptyTemplateStillLeadsToTheDefaultRows)
{
    // The copy succeeds but brings no rows, so the default rows depend on the catalogue being
    // empty, not on the template being absent.
    makeTemplate({});
    auto made = prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(codes(), kDefaultCodes);
}

TEST_F(FeeCatalogue, ALostIndexFileIsRebuiltInTagOrderAndTheRowsStay)
{
    ASSERT_TRUE(prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent));
    {
        dbs::DbServer table(dbs::OpenSpec{catalogue()});
        table.GOTO(1);
        EXPECT_TRUE(table.RLOCK());
        // Marks record 1 with a text no default row has. The codes alone would look the same if
        // the table had been written afresh; this text survives only if the rows were kept.
        EXPECT_TRUE(table.FIELDPUT("GEBART", dbs::FieldValue(std::string("Eigene Box"))));
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }
    ASSERT_TRUE(dbs::deleteIndexFile(catalogue()));

    auto made = prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent);
    ASSERT_TRUE(made) << made.error();
    EXPECT_FALSE(made->tableCreated);
    EXPECT_TRUE(made->indexBuilt);
    EXPECT_EQ(made->rowsAdded, 0);
    EXPECT_EQ(codes(), kDefaultCodes);

    dbs::DbServer table(dbs::OpenSpec{catalogue(), true, true});
    ASSERT_EQ(table.ORDERCOUNT(), 3);
    // Order numbers count from 1, hence order - 1 below. The sequence matters because other tests
    // select the code tag as order 2.
    const char* names[] = {"SUCH", "SCHL", "ICODE"};
    for (int order = 1; order <= 3; ++order) {
        table.SETORDER(order);
        EXPECT_EQ(rt::Upper(table.ORDERNAME()), names[order - 1]);
    }
    table.GOTO(1);
    EXPECT_EQ(rt::AllTrim(dbs::asText(table.FIELDGET("GEBART"))), "Eigene Box");
}

TEST_F(FeeCatalogue, ACatalogueWhoseRowsWereAllDeletedGetsTheDefaultRowsAgain)
{
    ASSERT_TRUE(prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent));
    {
        dbs::DbServer table(dbs::OpenSpec{catalogue()});
        // DELETE only marks a record, so the file still holds fifteen records afterwards. Each one
        // is locked, marked, committed and released before the next SKIP.
        for (table.GOTOP(); !table.eof(); table.SKIP()) {
            EXPECT_TRUE(table.RLOCK());
            EXPECT_TRUE(table.DELETE());
            EXPECT_TRUE(table.COMMIT());
            EXPECT_TRUE(table.UNLOCK());
        }
    }
    ASSERT_TRUE(codes().empty());
    auto made = prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent);
    ASSERT_TRUE(made) << made.error();
    // Emptiness is judged by the rows not deleted. The staff tables differ: there, records that
    // are all deleted still count as records and no rows are added.
    EXPECT_EQ(made->rowsAdded, 15);
    EXPECT_EQ(codes(), kDefaultCodes);
}

TEST_F(FeeCatalogue, TwoStationsOpeningAnEmptyCatalogueLeaveFifteenRows)
{
    // The table and its index exist beforehand, so the two stations compete only over writing the
    // default rows.
    ASSERT_TRUE(dbs::ensureTable(catalogue(), feeCatalogueLayout()));
    test::Signal ready;
    test::Signal go;
    // Runs in a child process, whose outcome reaches the test as an exit code: 0 for success, 1
    // for a failed open, 3 if the start signal did not come.
    const auto station = [&] {
        ready.send();
        if (!go.wait())
            return 3;
        auto made = prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent);
        return made ? 0 : 1;
    };
    const pid_t first = test::spawn(station);
    const pid_t second = test::spawn(station);
    // One wait for each child: both have started before either is let go, which brings their opens
    // close together. The two sends below likewise release one child each.
    ASSERT_TRUE(ready.wait());
    ASSERT_TRUE(ready.wait());
    go.send();
    go.send();
    EXPECT_EQ(test::waitFor(first), 0);
    EXPECT_EQ(test::waitFor(second), 0);
    // Had both stations found the table empty and written, this would list thirty codes instead of
    // fifteen.
    EXPECT_EQ(codes(), kDefaultCodes);
}

TEST_F(FeeCatalogue, AnExistingCatalogueIsNeverReplacedByTheTemplate)
{
    ASSERT_TRUE(prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent));
    // The template appears only after the catalogue exists; a copy made now would show AB01 and
    // lose the fifteen rows.
    makeTemplate({"AB01"});
    auto made = prepareFeeCatalogue(folder_.path(), kFeeCatalogueEvent);
    ASSERT_TRUE(made) << made.error();
    EXPECT_FALSE(made->tableCreated);
    EXPECT_EQ(codes(), kDefaultCodes);
}

TEST(StationNotification, IsCreatedWithItsOneSeedRecordAndNeverSeededAgain)
{
    test::TempDir folder;
    const TournamentTable& notify = *findTable("NOTIFY");
    // The event stays empty because this table's file is plain NOTIFY.DBF, with no event number in
    // its name.
    auto made = createIfMissing(notify, folder.path(), "");
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(made->rowsAdded, 1);
    EXPECT_FALSE(made->indexBuilt);
    EXPECT_FALSE(std::filesystem::exists(folder / "NOTIFY.CDX"));
    {
        dbs::DbServer table(dbs::OpenSpec{folder / "NOTIFY.DBF"});
        ASSERT_EQ(table.LASTREC(), 1u);
        table.GOTOP();
        const std::pair<const char*, const char*> texts[] = {
            {"MASTER", "0"}, {"CLIENT", "1"}, {"PRUEFUNG", "999"}, {"SATZ", "0"}, {"SCANTIME", "30"},
            {"CLNAME", ""},  {"USRIGHT", ""}, {"A_COMMAND", ""},   {"CL_ID", ""}};
        for (const auto& [field, value] : texts)
            EXPECT_EQ(rt::AllTrim(dbs::asText(table.FIELDGET(field))), value) << field;
        EXPECT_EQ(dbs::asNumber(table.FIELDGET("ART")), 2);
        EXPECT_FALSE(dbs::asLogical(table.FIELDGET("ISAKTIV")));
        // A client changes its values; the next open keeps them.
        EXPECT_TRUE(table.RLOCK());
        // The seed leaves CLNAME blank, so a record seeded again would lose this value and the
        // last check would fail.
        EXPECT_TRUE(table.FIELDPUT("CLNAME", dbs::FieldValue(std::string("Meldestelle"))));
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }
    auto again = createIfMissing(notify, folder.path(), "");
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->rowsAdded, 0);
    dbs::DbServer table(dbs::OpenSpec{folder / "NOTIFY.DBF", true, true});
    EXPECT_EQ(table.LASTREC(), 1u);
    table.GOTOP();
    EXPECT_EQ(rt::AllTrim(dbs::asText(table.FIELDGET("CLNAME"))), "Meldestelle");
}

}  // namespace
}  // namespace velm::data::tournament
