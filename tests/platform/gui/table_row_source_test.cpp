// The grid over a real table server: rows in the server's order, the current row following
// GOTO/SKIP, and in-place edits that take the record lock, write and commit, or are refused
// without touching the file when another handle holds the lock.

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/list_items.h"
#include "platform/gui/message_box.h"
#include "platform/gui/server_row_source.h"
#include "platform/gui/text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/lock_let_go.h"
#include "support/temp_folders.h"

#include <QLineEdit>
#include <QListWidget>
#include <fstream>
#include <iterator>
#include <span>

namespace velm::test {
namespace {

// clang-format off
const gui::ColumnSpec kTableRowSourceColumns[] = {
    {.field = "NAME", .caption = "Name", .width = 12},
    {.field = "SCORE", .caption = "Punkte", .width = 6, .align = gui::ColumnAlign::Right},
};
// clang-format on

const dbs::TableLayout& riderLayout()
{
    static const dbs::TableLayout layout{
        "RIDER.DBF", {{"NAME", 'C', 10, 0}, {"SCORE", 'N', 6, 2}}, {{"NAME", "NAME"}}};
    return layout;
}

class TableRowSourceTest : public IsolatedFolders {
protected:
    // Message boxes (a refused write says so) answer OK at once and are recorded.
    std::vector<std::string> messages;
    gui::ScopedMessageBoxHook boxes{[this](const gui::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return gui::MsgAnswer::Ok;
    }};

    void SetUp() override
    {
        IsolatedFolders::SetUp();
        guiApplication();
        rt::settings().deletedHidden = true;
        ASSERT_TRUE(dbs::ensureTable(table(), riderLayout()));
        dbs::DbServer riders(spec());
        // Record numbers 1..4 in this order; by name: Anna(2), Berta(3), Carl(1), Dora(4).
        for (const auto& [name, score] :
             {std::pair{"Carl", 7.5}, {"Anna", 9.25}, {"Berta", 5.0}, {"Dora", 6.0}}) {
            ASSERT_TRUE(riders.APPEND()) << riders.STATUS();
            EXPECT_TRUE(riders.FIELDPUT("NAME", std::string(name)));
            EXPECT_TRUE(riders.FIELDPUT("SCORE", score));
            ASSERT_TRUE(riders.COMMIT());
        }
    }

    std::filesystem::path table() const { return dataFolder() / "RIDER.DBF"; }
    dbs::OpenSpec spec() const { return {table(), true, false}; }

    // Checks every signal of the grid's model against the item-model rules; a breach aborts.
    void checkModel(gui::DataGrid& grid)
    {
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

    static QString cell(gui::DataGrid& grid, int row, int column)
    {
        return grid.model()->index(row, column).data().toString();
    }

    // What a fresh handle reads from the file.
    double scoreOnDisk(std::uint32_t record) const
    {
        dbs::DbServer reader(spec());
        reader.GOTO(record);
        const dbs::FieldValue value = reader.FIELDGET("SCORE");
        const double* number = std::get_if<double>(&value);
        return number ? *number : -1;
    }
};

TEST_F(TableRowSourceTest, GridShowsTheServersOrderAndFollowsItsPointer)
{
    dbs::DbServer riders(spec());
    ASSERT_TRUE(riders.isOpen()) << riders.STATUS();
    ASSERT_TRUE(riders.SETORDER(1));
    riders.GOTOP();
    gui::ServerRowSource source(riders);
    gui::DataGrid grid;
    grid.resize(400, 300);
    grid.setSource(&source, kTableRowSourceColumns);
    checkModel(grid);
    grid.show();

    ASSERT_EQ(grid.model()->rowCount(), 4);
    const QString names[] = {"Anna", "Berta", "Carl", "Dora"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(cell(grid, row, 0), names[row]) << row;
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("9.25"));
    EXPECT_EQ(source.recordOf(2), 1u);

    riders.GOTO(1);  // Carl
    EXPECT_EQ(grid.currentIndex().row(), 2);
    riders.SKIP(1);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(riders.RECNO(), 4u);
    riders.SKIP(-3);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    // Painting other rows left the pointer where the program put it.
    EXPECT_EQ(riders.RECNO(), 2u);

    grid.setFocus();
    pressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(riders.RECNO(), 3u);
}

TEST_F(TableRowSourceTest, CellWriteLocksWritesAndCommits)
{
    dbs::DbServer riders(spec());
    riders.CONCURRENCYCONTROL(dbs::ccNone);  // no lock unless the grid takes it
    riders.GOTOP();
    gui::ServerRowSource source(riders);
    gui::DataGrid grid;
    grid.setSource(&source, kTableRowSourceColumns);
    checkModel(grid);
    grid.setReadOnly(false);

    QAbstractItemModel* model = grid.model();
    ASSERT_TRUE(model->setData(model->index(2, 1), "8.75", Qt::EditRole));
    EXPECT_EQ(cell(grid, 2, 1), QStringLiteral("8.75"));
    EXPECT_EQ(scoreOnDisk(3), 8.75);
    EXPECT_FALSE(riders.isLocked(3));  // the grid's lock is gone after the write
    // Another handle can lock the record now.
    dbs::DbServer other(spec());
    EXPECT_TRUE(other.RLOCK(3));
}

TEST_F(TableRowSourceTest, EditKeepsALockTheProgramAlreadyHeld)
{
    dbs::DbServer riders(spec());
    riders.CONCURRENCYCONTROL(dbs::ccNone);
    riders.GOTOP();
    ASSERT_TRUE(riders.RLOCK(4));
    gui::ServerRowSource source(riders);
    gui::DataGrid grid;
    grid.setSource(&source, kTableRowSourceColumns);
    checkModel(grid);
    grid.setReadOnly(false);

    QAbstractItemModel* model = grid.model();
    ASSERT_TRUE(model->setData(model->index(3, 1), "2.50", Qt::EditRole));
    EXPECT_EQ(scoreOnDisk(4), 2.5);
    EXPECT_TRUE(riders.isLocked(4));  // still the program's to release
    dbs::DbServer other(spec());
    EXPECT_FALSE(other.RLOCK(4));
}

// Another station holds the row past the patience: the write waits, then is refused.
TEST_F(TableRowSourceTest, WriteIsRefusedWhileAnotherHandleHoldsTheLock)
{
    dbs::DbServer riders(spec());
    riders.GOTOP();
    gui::ServerRowSource source(riders);
    gui::DataGrid grid;
    grid.setSource(&source, kTableRowSourceColumns);
    checkModel(grid);
    grid.setReadOnly(false);

    dbs::DbServer holder(spec());
    ASSERT_TRUE(holder.RLOCK(2));
    const auto before = std::filesystem::file_size(table());
    QAbstractItemModel* model = grid.model();
    EXPECT_FALSE(model->setData(model->index(1, 1), "1.00", Qt::EditRole));
    EXPECT_EQ(messages, std::vector<std::string>{gui::kRecordLockedText});
    EXPECT_EQ(cell(grid, 1, 1), QStringLiteral("9.25"));
    EXPECT_EQ(scoreOnDisk(2), 9.25);
    EXPECT_EQ(std::filesystem::file_size(table()), before);
    EXPECT_FALSE(riders.isLocked(2));
    EXPECT_TRUE(holder.isLocked(2));

    // Once the holder lets go during the wait of the next try, the same edit goes through.
    {
        test::LockLetGo held([&holder] { EXPECT_TRUE(holder.UNLOCK(2)); }, std::chrono::milliseconds(1000));
        EXPECT_TRUE(model->setData(model->index(1, 1), "1.00", Qt::EditRole));
        EXPECT_TRUE(held.waited());
    }
    EXPECT_EQ(scoreOnDisk(2), 1.0);
    EXPECT_EQ(messages.size(), 1u);
}

// A search that lands on a record another station added since the grid read its rows: the
// grid reads them again and shows that record as current, as the commands act on it; a
// search that finds nothing leaves no row shown as current.
TEST_F(TableRowSourceTest, ASearchLandingOnARecordAddedElsewhereShowsItAsCurrent)
{
    dbs::DbServer riders(spec());
    ASSERT_TRUE(riders.SETORDER(1));
    riders.GOTOP();
    gui::ServerRowSource source(riders);
    gui::DataGrid grid;
    grid.resize(400, 300);
    grid.setSource(&source, kTableRowSourceColumns);
    checkModel(grid);
    grid.show();
    EXPECT_EQ(grid.currentIndex().row(), 0);  // Anna

    {
        dbs::DbServer station(spec());
        ASSERT_TRUE(station.APPEND());
        ASSERT_TRUE(station.FIELDPUT("NAME", std::string("Bruno")));
        ASSERT_TRUE(station.COMMIT() && station.UNLOCK());
    }
    ASSERT_TRUE(riders.SEEK(dbs::FieldValue(std::string("Bruno"))) && riders.FOUND());
    EXPECT_EQ(riders.RECNO(), 5u);
    ASSERT_EQ(grid.model()->rowCount(), 5);
    ASSERT_TRUE(grid.currentIndex().isValid());
    EXPECT_EQ(cell(grid, grid.currentIndex().row(), 0), QStringLiteral("Bruno"));
    EXPECT_EQ(source.recordOf(grid.currentIndex().row()), 5u);
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 1);

    EXPECT_FALSE(riders.SEEK(dbs::FieldValue(std::string("Zora"))));
    ASSERT_TRUE(riders.eof());
    EXPECT_FALSE(grid.currentIndex().isValid());
    EXPECT_TRUE(grid.selectionModel()->selectedRows().isEmpty());
}

// A code-page-850 table's own letters that Windows-1252 lacks (another program's dotless i)
// show as the table holds them, in the grid's cells and in a list box's items; an edit takes
// the program text and the item keeps it, so that an edit of another field writes the
// table's bytes back as they were.
TEST_F(TableRowSourceTest, ATablesOwnLettersShowAsItHoldsThemAndAnEditElsewhereKeepsTheirBytes)
{
    dbs::DbServer riders(spec());
    ASSERT_EQ(riders.codePage(), rt::CodePage::Oem850);
    const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    ASSERT_TRUE(riders.GOTO(1));
    ASSERT_TRUE(riders.RLOCK());
    ASSERT_TRUE(riders.putCopiedField(1, dbs::FieldValue(held)));  // as another program stores it
    ASSERT_TRUE(riders.COMMIT());
    ASSERT_TRUE(riders.UNLOCK());
    ASSERT_TRUE(riders.SETORDER(0));
    riders.GOTOP();
    gui::ServerRowSource source(riders);
    gui::DataGrid grid;
    grid.setSource(&source, kTableRowSourceColumns);
    checkModel(grid);
    grid.setReadOnly(false);

    const QString shown = QStringLiteral("Y\u0131ld\u0131z");
    EXPECT_EQ(cell(grid, 0, 0), shown);
    QAbstractItemModel* model = grid.model();
    // The cell is edited with the letters the table holds, read back by its page.
    EXPECT_EQ(model->index(0, 0).data(Qt::EditRole).toString(), shown);
    EXPECT_EQ(gui::fromQt(model->index(0, 0).data(Qt::EditRole).toString(), riders.textPage()), held);
    ASSERT_TRUE(model->setData(model->index(0, 1), "8.75", Qt::EditRole));
    EXPECT_EQ(cell(grid, 0, 0), shown);
    std::ifstream file(table(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(bytes.find("Y\xD5ld\xD5z"), std::string::npos);

    QListWidget list;
    list.setProperty(gui::kSortedProperty, true);
    gui::addRecordItem(&list, "Anna", {2, {}}, riders.codePage());
    gui::addRecordItem(&list, held, {1, {}}, riders.codePage());
    EXPECT_EQ(list.item(1)->text(), shown);
    EXPECT_EQ(gui::listItemText(&list, 1), held);
    EXPECT_EQ(gui::listedRecord(&list, 1).record, 1u);
}

// A cell's editor takes the letters of the table's page: the dotless i typed into a cell of a
// code-page-850 table goes in and is stored as that table's byte, the euro sign, which the page
// lacks, is refused with a message and does not go in.
TEST_F(TableRowSourceTest, ACellEditorTakesTheLettersOfTheTablesPage)
{
    dbs::DbServer riders(spec());
    ASSERT_EQ(riders.codePage(), rt::CodePage::Oem850);
    ASSERT_TRUE(riders.SETORDER(0));
    riders.GOTOP();
    gui::ServerRowSource source(riders);
    gui::DataGrid grid;
    grid.resize(400, 300);
    grid.setSource(&source, kTableRowSourceColumns);
    grid.setReadOnly(false);
    grid.show();
    const QModelIndex name = grid.model()->index(0, 0);
    grid.setCurrentIndex(name);
    grid.edit(name);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Ayl"));
    pressKey(editor, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0131"));
    pressKey(editor, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u20AC"));
    EXPECT_EQ(editor->text(), QStringLiteral("Ayl\u0131"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("U+20AC"), std::string::npos) << messages[0];
    pressKey(editor, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    emit grid.itemDelegate()->commitData(editor);  // as the editor does when the user leaves it
    EXPECT_EQ(messages.size(), 1u) << messages.back();

    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("Ayl\u0131n"));
    std::ifstream file(table(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(bytes.find("Ayl\xD5n"), std::string::npos);
}

// A table whose mark names a code page the program reads by its family's page (852, 866,
// 1250) shows its letters in the grid's cells and a list box's items, as tables of the pages
// the program converts (850, 1252) show theirs.
TEST_F(TableRowSourceTest, ATableOfAMarkedPageShowsTheLettersOfThatPage)
{
    const struct {
        const char* what;
        unsigned char mark;
        const char* stored;  // the table's bytes, six of them
        QString shown;
    } cases[] = {
        {"852", 0x64, "\x9D\xA2\x64\xAB  ", QStringLiteral("\u0141\u00F3d\u017A  ")},
        {"866", 0x65, "\x8C\xAE\xE1\xAA\xA2\xA0", QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430")},
        {"1250", 0xC8, "\xA3\xF3\x64\x9F  ", QStringLiteral("\u0141\u00F3d\u017A  ")},
        {"850", 0x02, "Y\xD5ld\xD5z", QStringLiteral("Y\u0131ld\u0131z")},
        {"1252", 0x03, "\x80 \x84\x61\x93 ", QStringLiteral("\u20AC \u201Ea\u201C ")},
    };
    const dbs::TableLayout layout{"PLACE.DBF", {{"NAME", 'C', 10, 0}}, {}};
    const std::filesystem::path place = dataFolder() / "PLACE.DBF";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(place);
        ASSERT_TRUE(dbs::ensureTable(place, layout));
        {
            dbs::DbServer places({place, false, false});
            for (const char* name : {"Anna", "@@@@@@"}) {
                ASSERT_TRUE(places.APPEND()) << places.STATUS();
                ASSERT_TRUE(places.FIELDPUT("NAME", std::string(name)));
                ASSERT_TRUE(places.COMMIT());
            }
        }
        // As another program made the table: its mark and its own bytes.
        std::string bytes;
        {
            std::ifstream in(place, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        bytes[29] = static_cast<char>(c.mark);
        bytes.replace(bytes.find("@@@@@@"), 6, c.stored, 6);
        std::ofstream(place, std::ios::binary | std::ios::trunc) << bytes;

        dbs::DbServer places({place, true, false});
        ASSERT_TRUE(places.isOpen()) << places.STATUS();
        gui::ServerRowSource source(places);
        gui::DataGrid grid;
        grid.setSource(&source, std::span(kTableRowSourceColumns, 1));
        EXPECT_EQ(cell(grid, 1, 0), c.shown.trimmed());
        QListWidget list;
        places.GOTO(2);
        gui::addRecordItem(&list, rt::RTrim(std::get<std::string>(places.FIELDGET("NAME"))), {2, {}},
                           places.textPage());
        EXPECT_EQ(list.item(0)->text(), c.shown.trimmed());
    }
}

}  // namespace
}  // namespace velm::test
