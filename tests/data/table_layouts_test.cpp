// Each table server on an empty data folder creates exactly its table: fields, record
// length, OEM code-page mark, index tags in order; opens in its first order on the first
// record; a second open changes nothing; a missing index file alone is rebuilt.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/landdb.h"
#include "data/lvb1.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/qmptemp.h"
#include "data/richterdb.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "data/ve.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/table.h"
#include "server_fixture.h"

#include <functional>
#include <memory>

namespace velm::test {
namespace {

using data::TableServer;
using Opener = std::function<std::unique_ptr<TableServer>(const data::DataHost&)>;

// One expected index tag; `key` is compared as text with the expression stored in the index, so
// spelling and case count.
struct Tag {
    std::string name;
    std::string key;
};

// One row of the parameterised tests. An empty `tags` means that the server must leave no index
// file at all.
struct LayoutCase {
    const char* server;
    Opener open;
    std::string fileName;  // as created in the data folder
    int fieldCount;
    int recordLength;       // deletion flag included
    std::vector<Tag> tags;  // in creation order
};

// Wraps the construction of one server type in a common signature, so that servers of different
// classes fit into one list. The `unique_ptr<Server>` converts to the `TableServer` pointer that
// Opener returns, and the caller owns the server.
template <typename Server>
Opener opener()
{
    return [](const data::DataHost& host) { return std::make_unique<Server>(host); };
}

std::vector<LayoutCase> layoutCases()
{
    // The rows hold only factories; a server is made once a test passes its own host. The name
    // S000000001APR.DBF carries the event number that ServerTest::SetUp sets, so the two must
    // change together.
    return {
        {"ABZEICHENTYP",
         opener<data::ABZEICHENTYP>(),
         "Abztyp.dbf",
         14,
         325,
         {{"IDT", "ID"}, {"SCHL", "SCHLUESSEL"}, {"KURZ", "KURZ"}}},
        {"NOTFOL", opener<data::NOTFOL>(), "NOTENFOLGE.DBF", 26, 612, {}},
        {"LANDDB", opener<data::LANDDB>(), "LAND.DBF", 4, 100, {{"CLAND", "_FIELD->LANDSUCH"}}},
        {"LVB1", opener<data::LVB1>(), "Lvbnum.dbf", 4, 60, {{"VSCHL", "VSCHL"}, {"KVSCHL", "KVSCHL"}}},
        {"VASTAMM", opener<data::VASTAMM>(), "QMSTAMM.DBF", 65, 3221, {}},
        {"VASTAMMLOC", opener<data::VASTAMMLOC>(), "QMSTAMMLOC.DBF", 65, 3221, {}},
        {"PRSTAMM",
         opener<data::PRSTAMM>(),
         "APRSTAMM.DBF",
         26,
         871,
         {{"VANSK", "VANUM+ID"}, {"VANS", "VANUM+PRNUM"}}},
        {"APR",
         opener<data::APR>(),
         "S000000001APR.DBF",
         40,
         900,
         {{"VANSK", "PRNUM+SUCHNAME"}, {"VANS", "PRNUM+STARTNUM+SUCHNAME"}}},
        {"TARCHIV",
         opener<data::TARCHIV>(),
         "QMARCHIV.DBF",
         20,
         730,
         {{"SNAM", "SUCHNAME"}, {"RPNR", "RPNR"}, {"IDNR", "ID"}}},
    };
}

// Joins the fixture with the parameter, so every row meets both tests below in a fresh data
// folder.
class TableLayouts : public ServerTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TableLayouts, EmptyFolderGetsExactlyTheLayout)
{
    const LayoutCase& c = GetParam();
    auto server = c.open(host);
    ASSERT_TRUE(server->isOpen()) << server->STATUS();
    EXPECT_TRUE(server->eof());
    // Closed before the file is read through the xbase layer, but the object stays alive because
    // its layout is still asked for below.
    server->CLOSE();

    const auto path = dataFolder() / c.fileName;
    ASSERT_TRUE(std::filesystem::exists(path)) << c.fileName;
    auto table = xbase::Table::open(path, {});
    ASSERT_TRUE(table) << table.error();
    const auto& header = (*table)->header();
    EXPECT_EQ(header.codePageMark, xbase::dbf::kMarkOem850);
    EXPECT_EQ(header.recordLength, c.recordLength);
    EXPECT_EQ(header.recordCount, 0u);

    // The file is held against two sources: the numbers written in the row and the server's own
    // layout. Both size checks are ASSERTs because the loop indexes both field lists.
    const auto& layout = server->layout();
    ASSERT_EQ(static_cast<int>(header.fields.size()), c.fieldCount);
    ASSERT_EQ(layout.fields.size(), header.fields.size());
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        SCOPED_TRACE(layout.fields[i].name);
        EXPECT_TRUE(rt::Upper(layout.fields[i].name) == header.fields[i].name);
        EXPECT_EQ(header.fields[i].type, layout.fields[i].type);
        // For the other types the length is not compared with the layout; the record length
        // checked above still covers their sum.
        if (layout.fields[i].type == 'C' || layout.fields[i].type == 'N') {
            EXPECT_EQ(header.fields[i].length, layout.fields[i].length);
        }
        EXPECT_EQ(header.fields[i].decimals, layout.fields[i].decimals);
    }

    // Stops here if the count differs, since the loop asks for one order per expected tag. Orders
    // count from 1, so `tags[0]` is order 1.
    ASSERT_EQ((*table)->orderCount(), static_cast<int>(c.tags.size()));
    for (std::size_t i = 0; i < c.tags.size(); ++i) {
        auto info = (*table)->orderInfo(static_cast<int>(i) + 1);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->name, c.tags[i].name);
        EXPECT_EQ(info->keyExpression, c.tags[i].key);
        EXPECT_TRUE(info->forExpression.empty());
        EXPECT_FALSE(info->unique);
    }
    // Holds in both directions: ABZEICHENTYP needs its index file, while NOTFOL with no tags must
    // not have one.
    EXPECT_EQ(dbs::findFile(dbs::indexPathFor(path)).has_value(), !c.tags.empty());
}

TEST_P(TableLayouts, SecondOpenChangesNothing)
{
    const LayoutCase& c = GetParam();
    // The first open creates the files. The server is closed in the same statement so that the
    // bytes read next are the finished ones.
    c.open(host)->CLOSE();
    const auto path = dataFolder() / c.fileName;
    const auto index = dbs::indexPathFor(path);
    const std::string table = fileBytes(path);
    const std::string tags = c.tags.empty() ? std::string() : fileBytes(index);

    auto again = c.open(host);
    ASSERT_TRUE(again->isOpen()) << again->STATUS();
    again->CLOSE();
    // Comparing whole files also catches a rewritten header or index page, which a comparison of
    // rows would miss.
    EXPECT_EQ(fileBytes(path), table);
    if (!c.tags.empty()) {
        EXPECT_EQ(fileBytes(index), tags);
    }
}

// The server name becomes part of the test name, so it must be unique among the rows and hold only
// characters googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Servers, TableLayouts, ::testing::ValuesIn(layoutCases()),
                         [](const auto& info) { return std::string(info.param.server); });

// Rows written in an order that differs from the first tag: a new server reads the lowest
// key of order 1 first; without the index file the tags come back from the rows.
class IndexedServers : public ServerTest {
protected:
    // Appends the ids in the order given to a new table, so an id's place in the list is its
    // record number. KURZ gets "K" before the id, which gives the third tag keys different from
    // those of the first.
    void addTypes(std::initializer_list<const char*> ids)
    {
        data::ABZEICHENTYP types(host);
        for (const char* id : ids) {
            ASSERT_TRUE(types.APPEND());
            EXPECT_TRUE(types.ID(id));
            EXPECT_TRUE(types.KURZ(std::string("K") + id));
            EXPECT_TRUE(types.COMMIT());
            EXPECT_TRUE(types.UNLOCK());
        }
    }
};

TEST_F(IndexedServers, OpensInFirstOrderOnLowestKey)
{
    // The lowest id is in record 2; opening in record order would show 0000000300 instead.
    addTypes({"0000000300", "0000000100", "0000000200"});
    data::ABZEICHENTYP types(host);
    EXPECT_EQ(types.ORDERNUMBER(), 1);
    EXPECT_EQ(types.ID(), "0000000100");
    EXPECT_EQ(types.CONCURRENCYCONTROL(), dbs::ccNone);
}

TEST_F(IndexedServers, MissingIndexFileIsRebuiltFromTheRows)
{
    addTypes({"0000000300", "0000000100", "0000000200"});
    const auto table = dataFolder() / "Abztyp.dbf";
    // Kept from before the index is deleted, to show at the end that the rebuild left the table
    // file untouched.
    const std::string rows = fileBytes(table);
    ASSERT_TRUE(dbs::deleteIndexFile(table));
    // Without this check a surviving old index could satisfy everything below.
    ASSERT_FALSE(dbs::findFile(dbs::indexPathFor(table)));

    data::ABZEICHENTYP types(host);
    ASSERT_TRUE(types.isOpen()) << types.STATUS();
    EXPECT_EQ(types.ORDERCOUNT(), 3);
    EXPECT_EQ(types.ID(), "0000000100");
    // Order 1 is keyed on ID, and 0000000200 was appended last of three, hence record 3.
    EXPECT_TRUE(types.SEEK(dbs::FieldValue(std::string("0000000200"))));
    EXPECT_EQ(types.RECNO(), 3u);
    // Order 3 is the KURZ tag. Its key K0000000300 belongs to the row written first, so a seek
    // still using the ID order would not find it.
    types.SETORDER(3);
    EXPECT_TRUE(types.SEEK(dbs::FieldValue(std::string("K0000000300"))));
    EXPECT_EQ(types.RECNO(), 1u);
    types.CLOSE();
    EXPECT_EQ(fileBytes(table), rows);
}

TEST_F(IndexedServers, TableWithoutIndexOpensInRecordOrder)
{
    {
        // The block ends the writing server's life before the table is opened again.
        data::VASTAMM events(host);
        for (const char* name : {"Zweite", "Erste"}) {
            ASSERT_TRUE(events.APPEND());
            EXPECT_TRUE(events.VABEZ(name));
            EXPECT_TRUE(events.COMMIT());
            EXPECT_TRUE(events.UNLOCK());
        }
        // After the appends the server stands on record 2, and each record was unlocked once
        // written, so record 1 is gone to and locked before it is marked deleted.
        events.GOTO(1);
        ASSERT_TRUE(events.RLOCK());
        EXPECT_TRUE(events.DELETE());
        EXPECT_TRUE(events.UNLOCK());
    }
    data::VASTAMM events(host);
    EXPECT_EQ(events.ORDERNUMBER(), 0);
    // Relies on the fixture's `deletedHidden`: record 1 is still in the file, but the open passes
    // over it.
    EXPECT_EQ(events.RECNO(), 2u);  // the first record not marked deleted
    EXPECT_EQ(rt::AllTrim(events.VABEZ()), "Erste");
}

// The judges and clubs tables are created by the start-up check from the servers'
// layouts; the servers themselves never create them.
TEST_F(ServerTest, JudgeAndClubServersOpenButNeverCreate)
{
    // The refused open must report NotFound and leave no file behind, not even an empty one.
    data::RICHTERDB missing(host);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.statusKind(), rt::ErrorKind::NotFound);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "RICHTER.DBF"));

    // LAYOUT() is asked of the class, so the table can be made without a server that opens.
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "RICHTER.DBF", data::RICHTERDB::LAYOUT()));
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
    data::RICHTERDB judges(host);
    ASSERT_TRUE(judges.isOpen()) << judges.STATUS();
    EXPECT_EQ(judges.ORDERNAME(), "PNR");
    EXPECT_EQ(judges.CONCURRENCYCONTROL(), dbs::ccNone);
    // Field positions count from 1, so this is the third field of the layout.
    EXPECT_EQ(judges.fieldInfo(3).name, "RI");
}

}  // namespace
}  // namespace velm::test
