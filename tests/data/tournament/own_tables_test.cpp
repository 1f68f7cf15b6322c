// The tables whose servers create them: the staff tables' default rows, written only by
// the open that built the index on an empty table, the scratch tables that start empty at
// every open, and the list catalogue's file name per locale.

#include "data/tournament/localisation_tables.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_system.h"
#include "platform/xbase/table.h"
#include "support/child_process.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace velm::data::tournament {
namespace {

constexpr const char* kOwnTablesEvent = "S000000001";

std::filesystem::path pathOf(const char* className, const std::filesystem::path& folder)
{
    return *pathIn(*findTable(className), folder, kOwnTablesEvent);
}

// The values of one field over all shown records, in the order `tag`, or in record order.
std::vector<std::string> column(const std::filesystem::path& path, const char* field,
                                const char* tag = nullptr)
{
    dbs::DbServer table(dbs::OpenSpec{path, true, true});
    EXPECT_TRUE(table.isOpen()) << table.STATUS();
    table.SETORDER(0);
    if (tag) {
        EXPECT_TRUE(table.SETORDER(std::string(tag)));
    }
    std::vector<std::string> values;
    for (table.GOTOP(); !table.eof(); table.SKIP())
        values.push_back(dbs::asText(table.FIELDGET(field)));
    return values;
}

std::string trimmed(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> trimmedAll(std::vector<std::string> values)
{
    for (auto& value : values)
        value = trimmed(value);
    return values;
}

class StaffTables : public ::testing::Test {
protected:
    test::TempDir folder_;
};

TEST_F(StaffTables, ANewFolderGetsElevenAreasAndFivePersonsInTheirOrders)
{
    auto areas = createIfMissing(*findTable("STAFFDB"), folder_.path(), kOwnTablesEvent);
    ASSERT_TRUE(areas) << areas.error();
    EXPECT_TRUE(areas->tableCreated);
    EXPECT_EQ(areas->rowsAdded, 11);
    const auto staff = pathOf("STAFFDB", folder_.path());
    EXPECT_EQ(trimmedAll(column(staff, "ST_NAME", "STNAM")),
              (std::vector<std::string>{"Humanarzt/\xE4rztin", "Meldestelle", "Parcourchef",
                                        "Parcourhelfer/in Dressur", "Parcourhelfer/in Springen",
                                        "Protokolschreiber/in Springen", "Richter", "Sanit\xE4tsdienst",
                                        "Schmied", "Schreiber/in Dressur", "Tierarzt/\xE4rztin"}));
    const auto ids = column(staff, "ST_ID", "STID");
    ASSERT_EQ(ids.size(), 11u);
    EXPECT_EQ(ids.front(), "0000000000000000001");
    EXPECT_EQ(ids.back(), "0000000000000000011");
    for (const auto& event : column(staff, "ST_VA_NAM"))
        EXPECT_EQ(trimmed(event), "Alle Veranstaltungen");

    auto persons = createIfMissing(*findTable("STAFFMAINDB"), folder_.path(), kOwnTablesEvent);
    ASSERT_TRUE(persons) << persons.error();
    EXPECT_EQ(persons->rowsAdded, 5);
    const auto staffMain = pathOf("STAFFMAINDB", folder_.path());
    // The blank padding "Mustermann" sorts before the digits of "Mustermann4".
    EXPECT_EQ(column(staffMain, "OP_PNR", "NAM"),
              (std::vector<std::string>{"F000003", "F000002", "F000001", "F000004", "F000005"}));
    EXPECT_EQ(column(staffMain, "OP_ID", "STID").front(), "0000000000000000OP1");
    for (const auto& place : column(staffMain, "ST_AREA"))
        EXPECT_EQ(trimmed(place), "Musterplatz/Einsatzort");
}

TEST_F(StaffTables, OnlyTheOpenThatBuiltTheIndexOnAnEmptyTableWritesTheRows)
{
    const TournamentTable& areas = *findTable("STAFFDB");
    const auto path = pathOf("STAFFDB", folder_.path());
    // Records in the file after an open, deleted ones included.
    const auto rowsAfterOpen = [&] {
        auto made = createIfMissing(areas, folder_.path(), kOwnTablesEvent);
        EXPECT_TRUE(made) << made.error();
        dbs::DbServer table(dbs::OpenSpec{path, true, true});
        return table.LASTREC();
    };

    // An empty table with its index: nothing is added, now or later.
    ASSERT_TRUE(dbs::ensureTable(path, areas.layout()));
    EXPECT_EQ(rowsAfterOpen(), 0u);

    // The same empty table without its index: tags and the eleven rows.
    ASSERT_TRUE(dbs::deleteIndexFile(path));
    EXPECT_EQ(rowsAfterOpen(), 11u);
    EXPECT_EQ(rowsAfterOpen(), 11u);

    // A table whose records are all deleted still holds records: tags, no rows.
    {
        dbs::DbServer table(dbs::OpenSpec{path});
        for (table.GOTOP(); !table.eof(); table.SKIP()) {
            ASSERT_TRUE(table.RLOCK(table.RECNO()));
            ASSERT_TRUE(table.DELETE());
            ASSERT_TRUE(table.COMMIT());
        }
        EXPECT_TRUE(table.UNLOCK());
    }
    ASSERT_TRUE(dbs::deleteIndexFile(path));
    EXPECT_EQ(rowsAfterOpen(), 11u);
    EXPECT_TRUE(dbs::findFile(dbs::indexPathFor(path)));
}

TEST_F(StaffTables, ATableCreatedBesideALeftoverIndexGetsFreshTagsAndItsRows)
{
    const TournamentTable& persons = *findTable("STAFFMAINDB");
    ASSERT_TRUE(createIfMissing(persons, folder_.path(), kOwnTablesEvent));
    const auto path = pathOf("STAFFMAINDB", folder_.path());
    std::filesystem::remove(path);

    auto made = createIfMissing(persons, folder_.path(), kOwnTablesEvent);
    ASSERT_TRUE(made) << made.error();
    EXPECT_TRUE(made->tableCreated);
    EXPECT_TRUE(made->indexBuilt);
    EXPECT_EQ(column(path, "OP_PNR", "STPNR").size(), 5u);
}

TEST_F(StaffTables, TwoProcessesOpeningANewFolderAtOnceLeaveOneSetOfRows)
{
    // The two meet at a different step each time: several fresh folders raise the odds that
    // one process's create falls between the other's create and tag build.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        test::TempDir folder;
        test::Signal go;
        const auto opener = [&] {
            if (!go.wait())
                return 3;
            for (const char* name : {"STAFFDB", "STAFFMAINDB"})
                if (auto made = createIfMissing(*findTable(name), folder.path(), kOwnTablesEvent); !made) {
                    std::fprintf(stderr, "%s: %s\n", name, made.error().c_str());
                    return 1;
                }
            return 0;
        };
        const pid_t first = test::spawn(opener);
        const pid_t second = test::spawn(opener);
        go.send();
        go.send();
        EXPECT_EQ(test::waitFor(first), 0);
        EXPECT_EQ(test::waitFor(second), 0);
        EXPECT_EQ(column(pathOf("STAFFDB", folder.path()), "ST_ID", "STID").size(), 11u);
        EXPECT_EQ(column(pathOf("STAFFMAINDB", folder.path()), "OP_ID", "STID").size(), 5u);
    }
}

TEST_F(StaffTables, ATableAnotherProcessIsStillMakingIsAwaitedAndUsedAsItIsMade)
{
    const TournamentTable& areas = *findTable("STAFFDB");
    const auto path = pathOf("STAFFDB", folder_.path());
    test::Signal go;
    // Spawned before the lock is taken: a child would share the lock's open file.
    const pid_t opener = test::spawn([&] {
        if (!go.wait())
            return 3;
        auto made = createIfMissing(areas, folder_.path(), kOwnTablesEvent);
        if (!made) {
            std::fprintf(stderr, "%s\n", made.error().c_str());
            return 1;
        }
        // Neither the table, nor its tags, nor rows are this process's.
        return made->tableCreated || made->indexBuilt || made->rowsAdded != 0 ? 2 : 0;
    });
    {
        // This process is making the table: the file is there, its tags are not yet.
        auto making = rt::FolderLock::acquire(folder_.path());
        ASSERT_TRUE(making) << making.error();
        ASSERT_TRUE(dbs::recreateTable(path, areas.layout()));
        go.send();
        // Time for the other process to reach the table, had it not to wait; what it must do
        // does not depend on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        xbase::OpenOptions alone;
        alone.shared = false;
        alone.structuralIndex = false;
        auto table = xbase::Table::open(path, alone);
        ASSERT_TRUE(table) << table.error();
        for (const auto& tag : areas.layout().tags) {
            xbase::OrderSpec spec;
            spec.tagName = tag.name;
            spec.keyExpression = tag.key;
            spec.forExpression = tag.condition;
            spec.unique = tag.unique;
            ASSERT_TRUE((*table)->orderCreate(spec));
        }
        ASSERT_TRUE((*table)->commit());
    }
    EXPECT_EQ(test::waitFor(opener), 0);
    // An empty table with its index: the rows belong to the open that builds the index.
    dbs::DbServer made(dbs::OpenSpec{path, true, true});
    ASSERT_TRUE(made.isOpen()) << made.STATUS();
    EXPECT_EQ(made.ORDERCOUNT(), static_cast<int>(areas.layout().tags.size()));
    EXPECT_EQ(made.LASTREC(), 0u);
}

TEST(ScratchTables, StartEmptyAtEveryOpenAndStayWhileAnotherHandleHoldsThem)
{
    test::TempDir folder;
    for (const char* name : {"GIMP", "ZIMP", "TEMPRLAST", "LIHELP", "NO_FEI"}) {
        SCOPED_TRACE(name);
        const TournamentTable& table = *findTable(name);
        ASSERT_EQ(table.creation, TableCreation::Anew);
        ASSERT_TRUE(createIfMissing(table, folder.path(), kOwnTablesEvent));
        const auto path = pathOf(name, folder.path());
        {
            dbs::DbServer server(dbs::OpenSpec{path});
            ASSERT_TRUE(server.APPEND());
            ASSERT_TRUE(server.COMMIT());
        }

        {
            dbs::DbServer holder(dbs::OpenSpec{path});
            ASSERT_TRUE(holder.isOpen());
            auto refused = createIfMissing(table, folder.path(), kOwnTablesEvent);
            ASSERT_FALSE(refused);
            EXPECT_TRUE(refused.is(rt::ErrorKind::InUse)) << refused.error();
            EXPECT_NE(refused.error().find(path.filename().string()), std::string::npos);
        }
        EXPECT_EQ(column(path, table.layout().fields.front().name.c_str()).size(), 1u);

        auto again = createIfMissing(table, folder.path(), kOwnTablesEvent);
        ASSERT_TRUE(again) << again.error();
        EXPECT_TRUE(again->tableCreated);
        EXPECT_TRUE(column(path, table.layout().fields.front().name.c_str()).empty());
    }
}

TEST(ListCatalogueName, FollowsTheLocaleCodeAndRefusesAnythingButLettersAndDigits)
{
    const struct {
        const char* code;
        const char* file;
    } cases[] = {{"DE", "Listdef.dbf"},     {" DE", "Listdef.dbf"},  {"EN", "ListdefEN.dbf"},
                 {" EN ", "ListdefEN.dbf"}, {"de", "Listdefde.dbf"}, {"", "Listdef.dbf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto name = fileNameFor(*findTable("LISTENDEF"), "", c.code);
        ASSERT_TRUE(name) << name.error();
        EXPECT_EQ(*name, c.file);
    }
    for (const char* code : {"../x", "E N", "EN.dbf", "x/y", "\xC4"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(listDefinitionFileName(code).is(rt::ErrorKind::Invalid));
    }
}

}  // namespace
}  // namespace velm::data::tournament
