// The generic table window: opening a table through the open dialog, its two views, record
// navigation, writes, closing, and the refusals.

#include "shell/table_window.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/menu.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/xbase/table.h"
#include "shell/check_tables.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/focus_chain.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPrinter>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace velm::test {
namespace {

using shell::STDDATAWINDOW;

// Gives each test a fresh LAND.DBF with three records and a main window that has no table open
// yet. Tests open the table the way a user does: openThroughDialog puts a prepared answer in place
// of the open dialog, runs FILEOPEN and hands back the active child window. The static helpers
// then read the form, the grid and the tool buttons of that child, while the tests compare them
// with its SERVER or with a second server opened on the same file.
class TableWindow : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        shellApplication();
        std::filesystem::create_directories(dataFolder());
        shell::installStartupServices(*services);
        window = std::make_unique<shell::VELMSHELLWINDOW>();
        table = dataFolder() / "LAND.DBF";
        // CODE is filled exactly by its three letters, so tests compare it whole. NAME is 20 wide
        // and its values are shorter, so tests compare only the leading characters and do not
        // depend on padding.
        ASSERT_TRUE(xbase::Table::create(
                        table, {{"CODE", 'C', 3, 0}, {"NAME", 'C', 20, 0}, {"PLACES", 'N', 4, 0}}, true)
                        .ok());
        // Local to SetUp, so this server is gone before a test opens the table through the window.
        dbs::DbServer server(dbs::OpenSpec{.file = table});
        ASSERT_TRUE(server.isOpen()) << server.STATUS();
        // The order fixes the record numbers the tests count on: AUT is 1, DEU is 2 and ITA is 3.
        // In the grid these are rows 0, 1 and 2.
        for (const auto& [code, name, places] :
             {std::tuple{"AUT", "Austria", 12.0}, std::tuple{"DEU", "Germany", 40.0},
              std::tuple{"ITA", "Italy", 7.0}}) {
            ASSERT_TRUE(server.APPEND());
            EXPECT_TRUE(server.FIELDPUT("CODE", std::string(code)));
            EXPECT_TRUE(server.FIELDPUT("NAME", std::string(name)));
            EXPECT_TRUE(server.FIELDPUT("PLACES", places));
            ASSERT_TRUE(server.COMMIT());
            EXPECT_TRUE(server.UNLOCK());
        }
    }
    void TearDown() override
    {
        // The window goes first, while its folders still exist. Child windows waiting for
        // deleteLater are destroyed only when their DeferredDelete event is delivered, so that is
        // done by hand before the folders are torn down.
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IsolatedFolders::TearDown();
    }

    // Runs the main window's open command with the dialog answering as given.
    STDDATAWINDOW* openThroughDialog(gui::FileDialogAnswer answer)
    {
        gui::StandardDialogHooks hooks;
        hooks.open = [this, answer](const gui::FileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        };
        // Holds the hook until the function returns, so the prepared answer serves this one open
        // and the captured fixture outlives it.
        gui::ScopedStandardDialogHooks scoped(std::move(hooks));
        window->FILEOPEN();
        // Null when no table window is active. After a refused open an older table window could
        // still be the active one, so null is a sign of refusal only in tests that have no other
        // table open.
        return dynamic_cast<STDDATAWINDOW*>(window->activeChild());
    }
    STDDATAWINDOW* openTable(bool readOnly = false)
    {
        // The read-only choice travels in the dialog's answer, so it takes the same way through
        // FILEOPEN as a user's choice.
        return openThroughDialog({.accepted = true, .path = table.string(), .readOnly = readOnly});
    }

    // Positions in the form count from 1: 1 is CODE, 2 is NAME. The rows and columns of gridText
    // count from 0.
    static std::string formText(STDDATAWINDOW& child, int position)
    {
        return gui::fromQt(child.formEdit(position)->text());
    }
    static std::string gridText(STDDATAWINDOW& child, int row, int column)
    {
        auto* model = child.grid()->gridModel();
        return gui::fromQt(model->data(model->index(row, column), Qt::DisplayRole).toString());
    }
    // A button that does not exist also counts as not pressed, so a false result alone does not
    // show that the button is there.
    static bool pressed(STDDATAWINDOW& child, int id)
    {
        QAction* action = child.menu()->toolAction(id);
        return action && action->isChecked();
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    std::filesystem::path table;
    // Grows with each open in a test, so its size also tells how often the dialog was asked.
    std::vector<gui::FileDialogRequest> requests;
};

// The table window opens in its form with the focus in the first field, and Tab goes down
// the fields (see support/focus_chain.h).
TEST_F(TableWindow, OpensInItsFirstFieldAndTabsDownTheForm)
{
    // A widget in a hidden window cannot receive the keyboard focus, so the main window must be
    // shown before the walk.
    window->show();
    STDDATAWINDOW* child = openTable();
    ASSERT_NE(child, nullptr);
    expectFocusChain(*child, "QLineEdit", {}, window.get(), false);
    // Both walks end where they began.
    EXPECT_TRUE(test::focusComesTo(child->formEdit(1)));
}

TEST_F(TableWindow, OpensTheChosenTableInFormViewAndShowsItsRowsInTheGrid)
{
    // Set up before the open, so that a message shown while opening would be recorded.
    BoxRecorder boxes;
    STDDATAWINDOW* child = openTable();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].filters.size(), 1u);
    EXPECT_EQ(requests[0].filters[0].pattern, "*.dbf");
    EXPECT_EQ(child->caption(), "Browse Database: " + table.string());
    EXPECT_EQ(gui::fromQt(child->windowTitle()), child->caption());

    // Form view of the first record, its button pressed.
    EXPECT_TRUE(child->isFormView());
    EXPECT_TRUE(pressed(*child, shell::kFormViewButton));
    EXPECT_FALSE(pressed(*child, shell::kBrowseViewButton));
    EXPECT_EQ(formText(*child, 1), "AUT");
    EXPECT_EQ(formText(*child, 2).substr(0, 7), "Austria");

    // The table view holds every record, one column per field.
    child->VIEWTABLE();
    EXPECT_FALSE(child->isFormView());
    EXPECT_FALSE(pressed(*child, shell::kFormViewButton));
    EXPECT_TRUE(pressed(*child, shell::kBrowseViewButton));
    auto* model = child->grid()->gridModel();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(gridText(*child, 1, 0), "DEU");
    EXPECT_EQ(gridText(*child, 2, 0), "ITA");
    // Column 2 is PLACES, a number four wide. Searching for the digits leaves open how the cell
    // pads them.
    EXPECT_NE(gridText(*child, 1, 2).find("40"), std::string::npos);

    child->VIEWFORM();
    EXPECT_TRUE(child->isFormView());
    EXPECT_TRUE(pressed(*child, shell::kFormViewButton));
    EXPECT_FALSE(pressed(*child, shell::kBrowseViewButton));
}

TEST_F(TableWindow, ViewKeysAndMenuCommandsReachTheWindow)
{
    STDDATAWINDOW* child = openTable();
    ASSERT_NE(child, nullptr);
    gui::Menu* menu = window->showingMenu();
    // The main window shows the menu of its active child, which is why the commands dispatched to
    // it below reach the table window.
    ASSERT_EQ(menu, child->menu());
    EXPECT_EQ(menu->commandForKey(QKeyCombination(Qt::Key_F2)), shell::kBrowseViewButton);
    EXPECT_TRUE(window->dispatchCommand(shell::kBrowseViewButton));
    EXPECT_FALSE(child->isFormView());
    // The key is looked up first and its command dispatched, so this covers both the Shift+F2
    // binding and its effect.
    EXPECT_TRUE(window->dispatchCommand(menu->commandForKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F2))));
    EXPECT_TRUE(child->isFormView());
    // Unequal means that exactly one of the two view buttons is pressed.
    EXPECT_TRUE(pressed(*child, shell::kFormViewButton) != pressed(*child, shell::kBrowseViewButton));
}

TEST_F(TableWindow, NavigationFollowsTheServerInBothViews)
{
    STDDATAWINDOW* child = openTable();
    ASSERT_NE(child, nullptr);
    dbs::DbServer& server = child->SERVER();
    // Reads the index anew at each call, so it follows the moves below. Rows count from 0 and
    // records from 1: record 3 is row 2.
    const auto currentRow = [&] { return child->grid()->currentIndex().row(); };

    child->SKIPNEXT();
    EXPECT_EQ(server.RECNO(), 2u);
    EXPECT_EQ(formText(*child, 1), "DEU");
    child->GOBOTTOM();
    EXPECT_EQ(server.RECNO(), 3u);
    EXPECT_EQ(formText(*child, 1), "ITA");
    child->SKIPNEXT();  // past the last record it stays on the last
    EXPECT_EQ(server.RECNO(), 3u);
    EXPECT_FALSE(server.eof());
    EXPECT_EQ(formText(*child, 1), "ITA");
    child->VIEWTABLE();
    EXPECT_EQ(currentRow(), 2);
    child->SKIPPREVIOUS();
    EXPECT_EQ(currentRow(), 1);
    child->GOTOP();
    child->SKIPPREVIOUS();  // before the first record it stays on the first
    EXPECT_EQ(server.RECNO(), 1u);
    // In xBase both flags together mark an empty table. One of them alone is allowed here after
    // the step before the first record.
    EXPECT_FALSE(server.bof() && server.eof());
    EXPECT_EQ(currentRow(), 0);

    // Choosing a row in the grid moves the server, and the form shows that record.
    auto* model = child->grid()->gridModel();
    // The column does not matter for the server; row 2 stands for record 3.
    child->grid()->setCurrentIndex(model->index(2, 1));
    EXPECT_EQ(server.RECNO(), 3u);
    child->VIEWFORM();
    EXPECT_EQ(formText(*child, 1), "ITA");
}

TEST_F(TableWindow, FormEditsWriteTheRecordUnlessTheTableIsReadOnly)
{
    {
        STDDATAWINDOW* child = openTable();
        ASSERT_NE(child, nullptr);
        child->SKIPNEXT();
        QLineEdit* name = child->formEdit(2);
        name->setText(gui::toQt("Deutschland"));
        // QLineEdit::setText clears the modified flag, so the flag has to be set after the text
        // for the edit to look like typed input.
        name->setModified(true);
        // Setting text from code does not emit this signal; it stands for the user leaving the
        // field or pressing Enter.
        emit name->editingFinished();
        // Closed before the second open, so that the value read there comes from the table and not
        // from this window.
        child->FILECLOSE();
    }
    {
        BoxRecorder boxes;
        STDDATAWINDOW* child = openTable(true);
        ASSERT_NE(child, nullptr);
        child->SKIPNEXT();
        EXPECT_EQ(formText(*child, 2).substr(0, 11), "Deutschland");
        EXPECT_TRUE(child->formEdit(2)->isReadOnly());
        EXPECT_TRUE(child->grid()->gridModel()->isReadOnly());
        // A write that gets past the edit anyway is refused by the table and reported.
        QLineEdit* name = child->formEdit(2);
        // The read-only property of a QLineEdit stops only the user; setText still changes the
        // text, which is how the test gets past it.
        name->setText(gui::toQt("Changed"));
        name->setModified(true);
        emit name->editingFinished();
        EXPECT_EQ(boxes.boxes.size(), 1u);
        // After the refusal the field shows the record's value again, not the rejected "Changed".
        EXPECT_EQ(formText(*child, 2).substr(0, 11), "Deutschland");
        child->FILECLOSE();
    }
    // A server of its own, opened after both windows were closed, reads what is really stored in
    // record 2.
    dbs::DbServer check(dbs::OpenSpec{.file = table});
    check.GOTO(2);
    EXPECT_EQ(dbs::asText(check.FIELDGET("NAME")).substr(0, 11), "Deutschland");
}

TEST_F(TableWindow, CloseReleasesTheTableAndLeavesOtherWindowsOpen)
{
    // A QPointer turns null when its object is destroyed, so the test can ask whether a window is
    // gone without touching a dangling pointer.
    QPointer<STDDATAWINDOW> first = openTable();
    QPointer<STDDATAWINDOW> second = openTable(true);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(window->children().size(), 2u);

    ASSERT_TRUE(window->routeSymbol("FILECLOSE"));  // the active (second) window
    // The closed window is destroyed through the event queue; without this delivery the pointer
    // could still be set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
    ASSERT_TRUE(first);
    EXPECT_EQ(window->children().size(), 1u);
    EXPECT_TRUE(first->SERVER().isOpen());

    first->FILECLOSE();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_TRUE(window->children().empty());
    // An exclusive open succeeds only when nobody else has the table open, so it shows that both
    // windows let go of it.
    dbs::DbServer exclusive(dbs::OpenSpec{.file = table, .shared = false});
    EXPECT_TRUE(exclusive.isOpen()) << exclusive.STATUS();
}

TEST_F(TableWindow, OpensAtASizeThatShowsItsColumnsWithinTheMainWindow)
{
    // Sized before the open, because the child takes its opening size with regard to the main
    // window.
    window->resize(1000, 700);
    window->show();
    STDDATAWINDOW* child = openTable();
    ASSERT_NE(child, nullptr);
    child->VIEWTABLE();
    QApplication::processEvents();
    auto* grid = child->grid();
    // length() is the sum of the column widths; when it fits the viewport, no column needs
    // horizontal scrolling.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    // Room for eight rows is asked for although the table has three. With rows 20 pixels high, the
    // viewport would need at least 160.
    EXPECT_GE(grid->viewport()->height(), 8 * grid->verticalHeader()->defaultSectionSize());

    // A table wider than the main window stops at its client area.
    window->resize(300, 250);
    QApplication::processEvents();
    STDDATAWINDOW* narrow = openTable();
    ASSERT_NE(narrow, nullptr);
    const QSize area = window->mdiArea()->viewport()->size();
    // The parent widget is measured rather than the child itself, so that the frame around the
    // table counts too.
    EXPECT_LE(narrow->parentWidget()->width(), area.width());
    EXPECT_LE(narrow->parentWidget()->height(), area.height());
}

TEST_F(TableWindow, TheLogoStandsOnlyOnTheEmptyBackgroundAndFollowsTheMainWindow)
{
    window->show();
    window->INITLOGO();
    // Set here so that the last check can tell that hiding the logo behind table windows leaves
    // this flag alone.
    window->LHIDELOGO = false;
    auto logoShown = [this] { return window->OLOGO && window->OLOGO->isVisible(); };
    ASSERT_TRUE(logoShown());

    // The logo moves with the main window.
    const QPoint before = window->OLOGO->mapToGlobal(QPoint(0, 0));
    window->move(window->pos() + QPoint(30, 20));
    // No events are processed after the move, so the logo has to follow within the move itself.
    EXPECT_EQ(window->OLOGO->mapToGlobal(QPoint(0, 0)), before + QPoint(30, 20));

    QPointer<STDDATAWINDOW> first = openTable();
    QPointer<STDDATAWINDOW> second = openTable(true);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(logoShown());

    second->FILECLOSE();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Handles what the destruction of the child may have posted, before the logo is looked at.
    QApplication::processEvents();
    EXPECT_FALSE(logoShown()) << "a table window is still open";

    first->FILECLOSE();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(logoShown());
    EXPECT_FALSE(window->LHIDELOGO);
}

// The print dialog answered with a PDF file (or cancelled), as a user would.
class PrintAnswer {
public:
    explicit PrintAnswer(std::optional<std::filesystem::path> pdf) : hooks_(answering(std::move(pdf))) {}
    int asked = 0;

private:
    // The hook counts into this object through the captured pointer, so a PrintAnswer must stay
    // where it was built; the hook of a copy would count into the original.
    gui::StandardDialogHooks answering(std::optional<std::filesystem::path> pdf)
    {
        gui::StandardDialogHooks hooks;
        hooks.print = [this, pdf](QWidget*, QPrinter& printer) {
            ++asked;
            // Returning false is the cancelled dialog; the printer is left as it came.
            if (!pdf)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf->string()));
            return true;
        };
        return hooks;
    }
    // Keeps the hook in place for as long as the PrintAnswer lives, which is why the tests put
    // each answer in a block of its own.
    gui::ScopedStandardDialogHooks hooks_;
};

// Reads in binary so that no byte is changed. A file that cannot be opened gives an empty string,
// which then fails the checks on its content.
std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The number of pages a PDF written by Qt declares.
int pdfPages(const std::string& pdf)
{
    // Looks for the page tree, whose type ends in "Pages"; a single page has the type "/Page" and
    // does not match.
    const auto at = pdf.find("/Type /Pages");
    const auto count = pdf.find("/Count ", at);
    // The 7 skips "/Count " itself, and atoi stops at the first character that is no digit:
    // "/Count 3" followed by a line break gives 3. When either mark is missing the result is 0.
    return at == std::string::npos || count == std::string::npos ? 0 : std::atoi(pdf.c_str() + count + 7);
}

TEST_F(TableWindow, PrintAsksForThePrinterAndPrintsTheTableAsAList)
{
    STDDATAWINDOW* child = openTable();
    ASSERT_NE(child, nullptr);
    std::filesystem::create_directories(scratchFolder());
    const std::filesystem::path output = scratchFolder() / "table.pdf";
    BoxRecorder boxes;
    {
        PrintAnswer answer(output);
        // The first print goes through the menu command, so its routing is covered as well; the
        // later ones call FILEPRINT directly.
        ASSERT_TRUE(window->dispatchCommand(17689));  // "&Print"
        EXPECT_EQ(answer.asked, 1);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    const std::string pdf = fileText(output);
    // rfind with position 0 can match only at the very start, so this asks whether the file begins
    // with "%PDF".
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_EQ(pdfPages(pdf), 1);

    // A longer table runs over several pages.
    for (int n = 0; n < 200; ++n) {
        // Appended through the window's own server, so the print works on the records just added:
        // 3 + 200 = 203 rows. CODE and PLACES are not filled.
        ASSERT_TRUE(child->SERVER().APPEND());
        EXPECT_TRUE(child->SERVER().FIELDPUT("NAME", "Land " + std::to_string(n)));
        ASSERT_TRUE(child->SERVER().COMMIT());
        EXPECT_TRUE(child->SERVER().UNLOCK());
    }
    {
        PrintAnswer answer(output);
        child->FILEPRINT();
    }
    EXPECT_TRUE(boxes.boxes.empty());
    // The same output file is printed again, so more than two pages also shows that the one-page
    // file was replaced.
    EXPECT_GT(pdfPages(fileText(output)), 2);

    // Cancelled, nothing is printed.
    std::filesystem::remove(output);
    {
        PrintAnswer answer(std::nullopt);
        child->FILEPRINT();
        EXPECT_EQ(answer.asked, 1);
    }
    // The earlier output was removed before this print, so a file found here could come only from
    // the cancelled one.
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TableWindow, APrintThatCannotStartSaysWhy)
{
    STDDATAWINDOW* child = openTable();
    ASSERT_NE(child, nullptr);
    // The folder is never created, so the printer has nowhere to write its file.
    const std::filesystem::path unreachable = dataFolder() / "no such folder" / "table.pdf";
    BoxRecorder boxes;
    PrintAnswer answer(unreachable);
    child->FILEPRINT();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind(shell::kPrintFailedText, 0), 0u) << boxes.boxes[0].text;
    // The message has to name the file as well as begin with the general text.
    EXPECT_NE(boxes.boxes[0].text.find(unreachable.string()), std::string::npos) << boxes.boxes[0].text;
}

TEST_F(TableWindow, CancelledDialogOpensNothing)
{
    BoxRecorder boxes;
    // The path is valid on purpose: the refusal must come from accepted being false, not from a
    // missing name.
    EXPECT_EQ(openThroughDialog({.accepted = false, .path = table.string()}), nullptr);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(window->children().empty());
    EXPECT_TRUE(boxes.boxes.empty());
    dbs::DbServer exclusive(dbs::OpenSpec{.file = table, .shared = false});
    EXPECT_TRUE(exclusive.isOpen()) << exclusive.STATUS();
}

TEST_F(TableWindow, ATableThatCannotBeOpenedIsReportedAndLeavesNoWindow)
{
    const std::filesystem::path damaged = dataFolder() / "BROKEN.DBF";
    std::FILE* file = std::fopen(damaged.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a table", file);
    // Closed before the open, so that the bytes are in the file. They are 11, fewer than the 32 a
    // DBF header starts with.
    std::fclose(file);
    // Two ways to fail: a file that is there but is no table, and one that does not exist.
    for (const std::filesystem::path& path : {damaged, dataFolder() / "MISSING.DBF"}) {
        SCOPED_TRACE(path.string());
        // A new recorder for each path, so that the single box expected below belongs to this path
        // alone.
        BoxRecorder boxes;
        EXPECT_EQ(openThroughDialog({.accepted = true, .path = path.string()}), nullptr);
        EXPECT_TRUE(window->children().empty());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, shell::kFileOpenErrorCaption);
        EXPECT_EQ(boxes.boxes[0].text.rfind(path.string() + std::string(shell::kCannotOpenText), 0), 0u);
    }
}

TEST_F(TableWindow, AppendAndDeleteChangeTheRecordsTheGridShows)
{
    STDDATAWINDOW* child = openTable();
    ASSERT_NE(child, nullptr);
    child->VIEWTABLE();
    child->APPEND();
    EXPECT_EQ(child->grid()->gridModel()->rowCount(), 4);
    EXPECT_EQ(child->SERVER().RECNO(), 4u);
    // The append left the server on the new record 4; going back to the top makes the deletion hit
    // record 1.
    child->GOTOP();
    child->DELETE();
    EXPECT_TRUE(child->SERVER().deleted());
    child->FILECLOSE();
    dbs::DbServer check(dbs::OpenSpec{.file = table});
    // Deleting in xBase only marks the record, so the count stays at 3 + 1 = 4 and record 1 can
    // still be visited.
    EXPECT_EQ(check.LASTREC(), 4u);
    check.GOTO(1);
    EXPECT_TRUE(check.deleted());
}

}  // namespace
}  // namespace velm::test
