/*
 * Runs a data grid against an in-memory row source and checks that the two stay in step. Moves of
 * the record pointer select and scroll in the grid, and keys pressed in the grid move the pointer
 * back. Cell values pass through the column table and its pictures into a bounded cache of rows,
 * which the source's notices refresh. Edits go the other way, through the model and a row lock,
 * before they reach the source. The fixture keeps source, grid and model tester together, while
 * the column width and picture tests stand alone.
 */
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

#include "platform/gui/data_grid.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/message_box.h"
#include "support/array_row_source.h"

namespace velm::test {
namespace {

using gui::ColumnAlign;
using gui::ColumnSpec;

// clang-format off
const ColumnSpec kColumns[] = {
    {.field = "NAME", .caption = "Name", .width = 20},
    {.field = "ORT", .caption = "Ort", .width = 15, .picture = "@!"},
    {.field = "NOTE", .caption = "Note", .width = 6, .align = ColumnAlign::Right, .picture = "99.9"},
    {.field = "NUMMER", .caption = "Nr.", .width = 6, .readOnly = true},
};
// clang-format on

std::unique_ptr<ArrayRowSource> riderRows(int count = 1000)
{
    // Row i is predictable: row 7 holds "Reiter 7", a town in Windows-1252 bytes, "7,5" with a
    // decimal comma, and "1007". The tests derive their expected values from this.
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"Reiter " + std::to_string(i), "m\xfcnster", std::to_string(i % 10) + ",5",
                        std::to_string(1000 + i)});
    return std::make_unique<ArrayRowSource>(std::vector<std::string>{"NAME", "ORT", "NOTE", "NUMMER"},
                                            std::move(rows));
}

class DataGridTest : public ::testing::Test {
protected:
    // Message boxes (a refused write says so) answer OK at once and are recorded.
    std::vector<std::string> messages;
    // Declared after messages, which its lambda fills, and before the grid, so the hook stays in
    // place until the grid is gone.
    gui::ScopedMessageBoxHook boxes{[this](const gui::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return gui::MsgAnswer::Ok;
    }};

    void SetUp() override
    {
        guiApplication();
        source = riderRows();
        grid = std::make_unique<gui::DataGrid>();
        grid->resize(500, 300);
        // The source is set before the tester is attached, so the tester starts on a filled model
        // and then watches the changes made by each test.
        grid->setSource(source.get(), kColumns);
        // Every signal of the model is checked against the item-model rules; a breach aborts.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid->show();
        QCoreApplication::processEvents();
    }

    bool rowVisible(int row) const
    {
        // A row counts as visible even when it is only partly in view. Only column 0 is looked at,
        // so the answer holds while the grid is not scrolled sideways.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        return grid->viewport()->rect().intersects(cell);
    }

    QString shown(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

    // Destruction runs backwards: first the tester, then the grid whose model it watches, then the
    // source.
    std::unique_ptr<ArrayRowSource> source;
    std::unique_ptr<gui::DataGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataGridTest, ShowsTheRowsThroughTheColumnTable)
{
    EXPECT_EQ(grid->model()->rowCount(), 1000);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Note");
    EXPECT_EQ(shown(7, 0), QStringLiteral("Reiter 7"));
    EXPECT_EQ(shown(7, 1), QStringLiteral("MÜNSTER"));  // picture "@!" on Windows-1252 text
    EXPECT_EQ(shown(7, 2), QStringLiteral("7.5"));      // numeric picture, stored with ","
    // The role also carries vertical alignment, so the mask leaves only the horizontal part for
    // the comparison.
    EXPECT_EQ(grid->model()->index(7, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

TEST_F(DataGridTest, FollowsGotoAndSkipOfTheSourceAndScrollsToTheRow)
{
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Makes sure row 900 starts out of view; otherwise the check after goToRow would prove no
    // scrolling.
    EXPECT_FALSE(rowVisible(900));
    source->goToRow(900);
    EXPECT_EQ(grid->currentIndex().row(), 900);
    EXPECT_TRUE(rowVisible(900));
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    source->SKIP(-5);
    EXPECT_EQ(grid->currentIndex().row(), 895);
    // From row 895 a skip of 1000 would pass the last row, 999: SKIP returns false, yet the
    // pointer has moved there and the grid must follow.
    EXPECT_FALSE(source->SKIP(1000));  // runs into the last row
    EXPECT_EQ(grid->currentIndex().row(), 999);
    EXPECT_TRUE(rowVisible(999));
    source->GOTOP();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_TRUE(rowVisible(0));
}

TEST_F(DataGridTest, MovingInTheGridMovesTheRecordPointer)
{
    grid->setFocus();
    pressKey(grid.get(), Qt::Key_Down);
    pressKey(grid.get(), Qt::Key_Down);
    EXPECT_EQ(source->currentRow(), 2);
    pressKey(grid.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(source->currentRow(), 999);
    EXPECT_TRUE(rowVisible(999));
    pressKey(grid.get(), Qt::Key_PageUp);
    // The length of a page depends on font and style, so the test asks only for a move of more
    // than four rows up from 999.
    EXPECT_LT(source->currentRow(), 995);
    EXPECT_EQ(source->currentRow(), grid->currentIndex().row());
}

TEST_F(DataGridTest, ShowsAnotherWritersChangeAfterTheNotice)
{
    EXPECT_EQ(shown(5, 0), QStringLiteral("Reiter 5"));
    // Changes the stored value without a notice, so the grid goes on showing its cached row.
    source->setValueElsewhere(5, "NAME", "Reiterin F\xfcnf");
    EXPECT_EQ(shown(5, 0), QStringLiteral("Reiter 5"));  // not yet told
    int changed = 0;
    // Connected just before the notice, so the count covers that one alone: one changed row must
    // give one signal.
    QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, grid.get(), [&] { ++changed; });
    source->announceRowChanged(5);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(shown(5, 0), QStringLiteral("Reiterin Fünf"));
    // Rows added elsewhere: the whole grid is read again.
    source->appendRow({"Neu", "Ort", "1", "2000"});
    // Rows 0 to 999 were there before, so the new one has index 1000.
    EXPECT_EQ(grid->model()->rowCount(), 1001);
    EXPECT_EQ(shown(1000, 0), QStringLiteral("Neu"));
}

TEST_F(DataGridTest, ReadsOnlyTheRowsItShows)
{
    // 1,000 rows, but only the visible ones (and a few around them) are fetched.
    EXPECT_LT(source->valueReads(), 200);
}

TEST_F(DataGridTest, ScrollingReadsEveryRowOnceAndKeepsOnlyAWindowOfRows)
{
    // Far more rows than the model keeps: scrolling down in small steps reads each row
    // once, the rows kept stay bounded, and rows just left behind are not read again.
    auto many = riderRows(5000);
    // The local source is destroyed before the fixture's grid, the same order that
    // SourceClosedBeforeTheGridLeavesItEmpty checks on its own.
    grid->setSource(many.get(), kColumns);
    QScrollBar* bar = grid->verticalScrollBar();
    auto scrollTo = [&](int value) {
        bar->setValue(value);
        // repaint() paints at once. With update() the steps would merge into a later paint, and
        // rows passed on the way would not be read.
        grid->viewport()->repaint();
    };
    // The step has to be shorter than one screenful, or rows would be jumped over and the read
    // count would fall short.
    for (int value = 0; value < bar->maximum(); value += 7)
        scrollTo(value);
    // The maximum need not be a multiple of 7, so the last position is set explicitly.
    scrollTo(bar->maximum());
    EXPECT_TRUE(rowVisible(4999));
    // Four fields for each of 5000 rows make 20000 reads. A higher count means rows were read
    // twice, a lower one that some were skipped.
    EXPECT_EQ(many->valueReads(), 5000 * 4);
    const gui::RowWindow& cache = grid->gridModel()->cache();
    EXPECT_LE(cache.filled(), gui::GridModel::kCachedRows);
    // The window has moved along with the view instead of still starting near row 0.
    EXPECT_GT(cache.first(), 4000);

    const int reads = many->valueReads();
    // Going back 60 stays inside the window and costs no read; the jump to the top leaves it and
    // must read again.
    scrollTo(bar->maximum() - 60);
    EXPECT_EQ(many->valueReads(), reads) << "rows above the shown ones are still kept";
    scrollTo(0);
    EXPECT_GT(many->valueReads(), reads) << "the first rows were let go and are read again";
    EXPECT_EQ(shown(0, 0), QStringLiteral("Reiter 0"));
}

TEST_F(DataGridTest, WritesACellOnlyUnderTheRowLock)
{
    QAbstractItemModel* model = grid->model();
    EXPECT_FALSE(model->setData(model->index(3, 0), "Gesperrt", Qt::EditRole));  // read-only grid
    grid->setReadOnly(false);

    // The text arrives as Unicode and is stored in Windows-1252, where "ü" is the single byte FC.
    ASSERT_TRUE(model->setData(model->index(3, 0), QStringLiteral("Jürgen"), Qt::EditRole));
    EXPECT_EQ(source->fieldValue(3, "NAME"), "J\xfcrgen");
    EXPECT_FALSE(source->isLocked(3));  // released after the write
    EXPECT_EQ(source->writes(), 1);

    // Row 4 now counts as locked by another user, so the write must stop at the lock: one refusal
    // signal, one message, and an unchanged write count.
    source->lockElsewhere(4, true);
    std::vector<int> refused;
    QObject::connect(grid->gridModel(), &gui::GridModel::editRefused, grid.get(),
                     [&](int row) { refused.push_back(row); });
    EXPECT_FALSE(model->setData(model->index(4, 0), "Fremd", Qt::EditRole));
    EXPECT_EQ(refused, std::vector<int>{4});
    EXPECT_EQ(messages, std::vector<std::string>{gui::kRecordLockedText});  // the user is told
    EXPECT_EQ(source->fieldValue(4, "NAME"), "Reiter 4");
    EXPECT_EQ(source->writes(), 1);
    EXPECT_EQ(source->refusedWrites(), 0);  // no write was even tried without the lock

    // A read-only column stays read-only in an editable grid.
    EXPECT_FALSE(model->flags(model->index(3, 3)) & Qt::ItemIsEditable);
    // setData is called directly on the model, past the view's check of the edit flag, so the
    // model has to refuse by itself.
    EXPECT_FALSE(model->setData(model->index(3, 3), "1", Qt::EditRole));
}

TEST_F(DataGridTest, EditorTypingGoesThroughTheLockToo)
{
    grid->setReadOnly(false);
    source->lockElsewhere(0, true);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    grid->edit(grid->currentIndex());
    // The open editor is a line edit somewhere below the grid; findChild searches the whole
    // subtree.
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Überschrieben"));
    pressKey(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits from a queued call
    EXPECT_EQ(source->fieldValue(0, "NAME"), "Reiter 0");
    EXPECT_EQ(source->refusedWrites(), 0);
    // A closed editor is deleted later, and processEvents need not carry out such deletions. Left
    // alive, it could be found by the next findChild in place of the new editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
    source->lockElsewhere(0, false);
    grid->edit(grid->currentIndex());
    editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Überschrieben"));
    pressKey(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The literal is split because a hex escape takes in every hex digit that follows: "\xdcbe"
    // would swallow the "b" and "e" of the word.
    EXPECT_EQ(source->fieldValue(0, "NAME"),
              "\xdc"
              "berschrieben");
}

TEST_F(DataGridTest, SourceClosedBeforeTheGridLeavesItEmpty)
{
    // Destroys the source while the grid still shows it. The model must drop its pointer and
    // report no rows, and a key press afterwards must not reach the old object.
    source.reset();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->gridModel()->source(), nullptr);
    grid->setFocus();
    pressKey(grid.get(), Qt::Key_Down);  // nothing to move, nothing touched
}

TEST_F(DataGridTest, HeaderClickAsksForTheColumnsOrderAndTheGridFollows)
{
    source->goToRow(2);  // "Reiter 2", number 1002
    std::vector<std::string> asked;
    // The grid does not sort by itself: it passes the field of the clicked column to this handler,
    // which reorders the source and returns whether that worked.
    grid->setSortHandler([&](int, std::string_view field) {
        asked.emplace_back(field);
        return source->sortBy(field);
    });
    emit grid->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(asked, std::vector<std::string>{"NAME"});
    // Text order: "Reiter 0", "Reiter 1", "Reiter 10", "Reiter 100", ...
    EXPECT_EQ(shown(2, 0), QStringLiteral("Reiter 10"));
    // The current record is kept, not its row number. "Reiter 0" and the 111 names beginning with
    // "Reiter 1" sort before "Reiter 2", so it moves from row 2 to row 112.
    EXPECT_EQ(shown(grid->currentIndex().row(), 0), QStringLiteral("Reiter 2"));
    EXPECT_EQ(grid->currentIndex().row(), source->currentRow());
}

// Every column shows its heading and its texts whole in a proportional font, however few
// average characters it declares: wide capitals, a long fee name, a heading longer than its
// column. Only a text far longer than any column is left to be cut.
TEST(GridColumnWidths, ColumnsAreAsWideAsTheirHeadingAndLongestText)
{
    // There is no fixture here, so the application is set up by the test itself before the grid.
    guiApplication();
    const ColumnSpec columns[] = {
        {.field = "CODE", .caption = "Code", .width = 4},
        {.field = "GEBART", .caption = "Geb\xFChrenart", .width = 30},
        {.field = "RPNR", .caption = "Reiter-Nummer der Veranstaltung", .width = 3},
        {.field = "NOTIZ", .caption = "Notiz", .width = 10},
        {.field = "OK", .caption = "OK", .width = 1, .checkBox = true},
    };
    const std::string endless(400, 'x');
    // Declared before the grid, so it outlives it. The texts are chosen to exceed the declared
    // widths: capitals wider than average, a long fee name and a text of 400 characters.
    ArrayRowSource rows({"CODE", "GEBART", "RPNR", "NOTIZ", "OK"},
                        {{"WW00", "Pferdebox", "1", "kurz", "T"},
                         {"MMWW", "Umrechnung 1 EUR in Landesw\xE4hrung", "12", endless, "F"},
                         {"LK00", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "", "", "T"}});
    gui::DataGrid grid;
    grid.setSource(&rows, columns);
    grid.show();
    QCoreApplication::processEvents();

    // The room an item view leaves around its text: the focus frame margin plus one pixel, on both
    // sides. A margin of 2 gives (2 + 1) * 2 = 6 pixels.
    const int margins = (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) * 2;
    // The cap for fitting a column to its texts, in average characters of the grid's font.
    const int widest = gui::DataGrid::kWidestFit * grid.fontMetrics().averageCharWidth();
    for (int column = 0; column < 5; ++column) {
        const int width = grid.columnWidth(column);
        EXPECT_GE(width, grid.horizontalHeader()->sectionSizeHint(column)) << column;
        for (int row = 0; row < 3; ++row) {
            const QString text = grid.model()->index(row, column).data().toString();
            const int needed = grid.fontMetrics().horizontalAdvance(text) + margins;
            // Short texts must fit whole; for the 400 characters only the cap is required. The
            // check box column gives an empty text, so just the margins count.
            EXPECT_GE(width, std::min(needed, widest)) << text.toStdString();
        }
    }
    EXPECT_LE(grid.columnWidth(3), widest + margins) << "an endless text does not make an endless column";
    EXPECT_GE(grid.columnWidth(0), 4 * grid.fontMetrics().averageCharWidth() + 8)
        << "never below the declared";

    // The grid's full size shows every column without scrolling sideways.
    grid.resize(grid.fullSizeHint(3));
    // Lets the resize reach the layout and the scroll bar ranges. A maximum of 0 then means that
    // nothing is left to scroll to.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
}

TEST(GridPictureTest, PicturesFormatValues)
{
    struct Case {
        const char* value;
        const char* picture;
        const char* expected;
    };
    // Covers capitals beyond ASCII, a decimal comma turned into a dot, and decimals cut down or
    // filled up: " 7,25" gives "7.2" and "12" gives "12.00". An empty value stays empty instead of
    // becoming zero, and text that is no number passes through unchanged.
    const Case cases[] = {
        {"abc \xe4", "@!", "ABC \xc4"},
        {" 7,25", "99.9", "7.2"},
        {"12", "999.99", "12.00"},
        {"", "99.9", ""},
        {"x", "99", "x"},
        {"frei", "", "frei"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::applyPicture(c.value, c.picture), c.expected) << c.value << " " << c.picture;
}

}  // namespace
}  // namespace velm::test
