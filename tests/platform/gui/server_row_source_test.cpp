/*
 * Checks a DataGrid that shows a database server through a ServerRowSource, in both directions.
 * Moves and field changes made on the server must appear in the grid, while keys and edits in the
 * grid must reach the server. Server records count from 1 and grid rows from 0, so record 701 is
 * row 700. The tests declare the server first, then the source, then the grid, so that each is
 * destroyed before what it refers to; the last test breaks this order on purpose.
 */
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

#include "platform/dbserver/array_server.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/message_box.h"
#include "platform/gui/server_row_source.h"
#include "platform/runtime/date.h"

namespace velm::test {
namespace {

// clang-format off
const gui::ColumnSpec kServerRowSourceColumns[] = {
    {.field = "NAME", .caption = "Name", .width = 20},
    {.field = "NOTE", .caption = "Note", .width = 6, .align = gui::ColumnAlign::Right},
};
// clang-format on

class ServerRowSourceTest : public ::testing::Test {
protected:
    // Message boxes (a refused write says so) answer OK at once and are recorded.
    std::vector<std::string> messages;
    // Declared after `messages`, which the lambda fills through `this`, so the hook is destroyed
    // before the vector.
    gui::ScopedMessageBoxHook boxes{[this](const gui::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return gui::MsgAnswer::Ok;
    }};

    void SetUp() override
    {
        guiApplication();
        std::vector<std::vector<dbs::FieldValue>> rows;
        // Row i holds "Reiter i" with three trailing blanks and the note i % 10 + 0.5. Row 3 has
        // the note 3.5, and the grid is expected to show its name without the blanks.
        for (int i = 0; i < 1000; ++i)
            rows.push_back({std::string("Reiter ") + std::to_string(i) + "   ", double(i % 10) + 0.5});
        server = std::make_unique<dbs::ArrayServer>(
            std::vector<dbs::FieldInfo>{{"NAME", 'C', 20, 0}, {"NOTE", 'N', 5, 1}}, std::move(rows));
        // Puts the server on record 1, so each test starts from a known position.
        server->GOTOP();
    }

    std::unique_ptr<dbs::ArrayServer> server;

    // Checks every signal of the grid's model against the item-model rules; a breach aborts.
    void checkModel(gui::DataGrid& grid)
    {
        // The tester has no parent, so the fixture owns it. It stays until after the test body and
        // therefore watches the grid's model to the end.
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(ServerRowSourceTest, GridFollowsGotoAndSkipOfTheServer)
{
    gui::ServerRowSource source(*server);
    gui::DataGrid grid;
    grid.resize(400, 300);
    grid.setSource(&source, kServerRowSourceColumns);
    checkModel(grid);
    grid.show();
    EXPECT_EQ(grid.model()->rowCount(), 1000);
    EXPECT_EQ(grid.model()->index(3, 0).data().toString(), QStringLiteral("Reiter 3"));
    EXPECT_EQ(grid.model()->index(3, 1).data().toString(), QStringLiteral("3.5"));

    server->GOTO(701);
    EXPECT_EQ(grid.currentIndex().row(), 700);
    // Five records on from 701 is 706, which is row 705.
    server->SKIP(5);
    EXPECT_EQ(grid.currentIndex().row(), 705);
    // The grid has to scroll to the current row; a partly visible row is enough.
    EXPECT_TRUE(grid.viewport()->rect().intersects(grid.visualRect(grid.model()->index(705, 0))));
    // Reading other rows for the screen leaves the server where it was.
    EXPECT_EQ(server->RECNO(), 706u);

    // Now the other way round: the key moves the grid from row 705 to 706, and the server must
    // follow to record 707.
    grid.setFocus();
    pressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(server->RECNO(), 707u);
}

TEST_F(ServerRowSourceTest, FieldChangeOfTheServerRefreshesTheRow)
{
    gui::ServerRowSource source(*server);
    gui::DataGrid grid;
    grid.setSource(&source, kServerRowSourceColumns);
    checkModel(grid);
    // Reading the old name first means the row has already been fetched once, so the new name
    // below can't come from a first read.
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("Reiter 0"));
    // FIELDPUT() writes to the current record, so the server is put on the record of row 0 first.
    server->GOTO(1);
    EXPECT_TRUE(server->FIELDPUT("NAME", std::string("Neuer Name")));
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("Neuer Name"));
}

TEST_F(ServerRowSourceTest, EditsWriteOnlyUnderTheRecordLock)
{
    std::vector<std::string> log;
    // The lock callback captures this by reference, so the test can switch from refusing to
    // granting without building a new source.
    bool grant = false;
    gui::ServerRowSource source(
        *server, {[&](std::uint32_t record) {
                      log.push_back("lock " + std::to_string(record));
                      return grant;
                  },
                  [&](std::uint32_t record) { log.push_back("unlock " + std::to_string(record)); }});
    gui::DataGrid grid;
    grid.setSource(&source, kServerRowSourceColumns);
    checkModel(grid);
    grid.setReadOnly(false);
    QAbstractItemModel* model = grid.model();
    // Row 9 is record 10, with the note 9 % 10 + 0.5 = 9.5. The refused lock must leave that value
    // in place.
    EXPECT_FALSE(model->setData(model->index(9, 1), "7.5", Qt::EditRole));
    EXPECT_EQ(server->rows()[9][1], dbs::FieldValue(9.5));
    grant = true;
    EXPECT_TRUE(model->setData(model->index(9, 1), "7.5", Qt::EditRole));
    EXPECT_EQ(server->rows()[9][1], dbs::FieldValue(7.5));
    // The refused attempt leaves a single "lock 10": a lock that wasn't granted must not be
    // released. The granted one is followed by its unlock.
    EXPECT_EQ(log, (std::vector<std::string>{"lock 10", "lock 10", "unlock 10"}));
}

// Typed values go through the field's checks, as in a form: a value that is not of the
// field's type or does not fit it is refused with a message naming the field, and the
// stored value stays.
TEST_F(ServerRowSourceTest, TypedValuesAreCheckedAgainstTheFieldBeforeTheyAreWritten)
{
    dbs::ArrayServer table({{"NAME", 'C', 8, 0}, {"NOTE", 'N', 5, 1}, {"BORN", 'D', 8, 0}},
                           {{std::string("Anna"), 2.5, *rt::Date::fromYmd(2001, 5, 4)}});
    table.GOTOP();
    const gui::ColumnSpec columns[] = {
        {.field = "NAME", .width = 8}, {.field = "NOTE", .width = 5}, {.field = "BORN", .width = 10}};
    // Built without lock callbacks, so only the field checks decide whether a value is written.
    gui::ServerRowSource source(table);
    gui::DataGrid grid;
    grid.setSource(&source, columns);
    checkModel(grid);
    grid.setReadOnly(false);
    struct Case {
        int column;
        const char* typed;
        const char* refusal;  // null: written
        dbs::FieldValue stored;
    };
    // The cases run in order on the same record, so a written value stays for the later ones. A
    // width of 5 with 1 decimal leaves 5 - 1 - 1 = 3 digits before the point, too few for 12345.
    // The comma in "7,5" is taken as the decimal sign, and "Annabelle M." has 12 characters for a
    // field of 8.
    const Case cases[] = {
        {1, "abc", "NOTE: abc ist keine g\xFCltige Zahl.", 2.5},
        {1, "12345", "NOTE: die Zahl passt nicht in 5 Stellen mit 1 Nachkommastellen.", 2.5},
        {1, "7,5", nullptr, 7.5},
        {2, "31.02.2026", "BORN: 31.02.2026 ist kein g\xFCltiges Datum.", *rt::Date::fromYmd(2001, 5, 4)},
        {2, "01.03.2026", nullptr, *rt::Date::fromYmd(2026, 3, 1)},
        {0, "Annabelle M.",
         "NAME: h\xF6"
         "chstens 8 Zeichen.",
         std::string("Anna")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, so the comparison below demands exactly one message for a refusal
        // and none for a written value.
        messages.clear();
        // A copy, not a reference, so setData() can't change it. A refused case is compared with
        // this value, a written one with `stored`.
        const dbs::FieldValue before = table.rows()[0][static_cast<std::size_t>(c.column)];
        const bool written = grid.model()->setData(grid.model()->index(0, c.column), c.typed, Qt::EditRole);
        EXPECT_EQ(written, c.refusal == nullptr);
        EXPECT_EQ(table.rows()[0][static_cast<std::size_t>(c.column)], c.refusal ? before : c.stored);
        EXPECT_EQ(messages, c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
    }
}

TEST_F(ServerRowSourceTest, ServerClosedOrGoneLeavesTheGridEmpty)
{
    // On the heap, so the source can be destroyed while the grid that uses it is still alive.
    auto source = std::make_unique<gui::ServerRowSource>(*server);
    gui::DataGrid grid;
    grid.setSource(source.get(), kServerRowSourceColumns);
    checkModel(grid);
    source.reset();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    // The server outlives the source, so this move would reach a destroyed object if the source
    // were still registered.
    server->GOTO(5);  // no observer left to call
}

}  // namespace
}  // namespace velm::test
