// A repair the user declined at the start, or one the start could not make because another
// station holds the table: the start says it once, each window that cannot write the table
// says it once (not at every opening), and every one of these boxes says what the user can
// do next. One case for each cause and window, with the boxes it shows.

#include "data/apr.h"
#include "data/prstamm.h"
#include "data/table_damage.h"
#include "data/tarchiv.h"
#include "exams/result_window.h"
#include "persons/participant_archive.h"
#include "persons/participant_dialog.h"
#include "platform/dbserver/table_files.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/dialog_closer.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// Declined answers the repair question with No; HeldElsewhere answers it with Yes while a second
// server has the table open.
enum class Cause { Declined, HeldElsewhere };
enum class Window { Start, ParticipantDialog, Archive, ResultWindow };

struct Case {
    Cause cause;
    const char* table;  // the damaged table
    Window window;
    // For a window, {1, 0} means one box at the first opening and none at the second; the start
    // has a single number because it runs once.
    std::vector<int> boxes;  // the boxes it shows at each of two openings (the start: once)
    const char* name;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::string bytesOf(const fs::path& file)
{
    // Binary mode keeps the table's bytes unchanged where text mode would convert line ends; SetUp
    // writes them back the same way.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DeclinedRepairBoxes : public IsolatedFolders, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        {
            // This check runs before the table is damaged; its boxes go with this recorder and do
            // not count in any case.
            BoxRecorder boxes;
            ASSERT_TRUE(shell::runStartupCheck(*window));
        }
        // The participant dialog and the result window are later opened on this exam, so its
        // number, ID and name have to match the values set in open().
        data::PRSTAMM exams(window->dataHost());
        ASSERT_TRUE(exams.APPEND());
        ASSERT_TRUE(exams.VANUM("S000000001") && exams.PRNUM("001") && exams.ID("0000000901") &&
                    exams.FELD1("Schritt") && exams.COMMIT() && exams.UNLOCK());
        // Closed before the bytes of the damaged table are rewritten, so that this server does not
        // hold the exam table during the start.
        exams.CLOSE();
        // The table's header counts one record more than its file holds.
        const fs::path table = *dbs::findFile(dataFolder() / GetParam().table);
        std::string bytes = bytesOf(table);
        // Byte 4 is the lowest byte of the record count in a dBase header, so a count of 2 becomes
        // 3 while the file still holds two records. Nothing is carried into byte 5, so the low
        // byte must be below 255 beforehand. The step through unsigned char keeps the sum
        // independent of whether char is signed.
        bytes[4] = static_cast<char>(static_cast<unsigned char>(bytes[4]) + 1);
        // The unnamed stream closes at the end of this statement, so the damaged header is in the
        // file before the start reads it.
        std::ofstream(table, std::ios::binary | std::ios::trunc) << bytes;
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    // The boxes of the start: the repair declined, or agreed while another station holds
    // the table.
    std::vector<gui::MessageBoxRequest> start()
    {
        // Declared outside the `if` so that the table stays open during the whole check. It is
        // released on return, so the windows opened afterwards meet a table that is unrepaired but
        // no longer held by this server.
        std::optional<dbs::DbServer> otherStation;
        if (GetParam().cause == Cause::HeldElsewhere)
            otherStation.emplace(dbs::OpenSpec{*dbs::findFile(dataFolder() / GetParam().table)});
        const bool agree = GetParam().cause == Cause::HeldElsewhere;
        BoxRecorder boxes([agree](const gui::MessageBoxRequest& request) {
            if (request.buttons != gui::MsgButtons::YesNo)
                return gui::MsgAnswer::Ok;
            // Only the repair question can get a No, and only when the cause is Declined; other
            // Yes/No questions get a Yes, so that nothing else stops the start.
            return request.text.find("repariert werden") == std::string::npos || agree ? gui::MsgAnswer::Yes
                                                                                       : gui::MsgAnswer::No;
        });
        // The start has to succeed for both causes: an unrepaired table does not keep the program
        // from running.
        EXPECT_TRUE(shell::runStartupCheck(*window));
        return boxes.boxes;
    }

    // The boxes of one opening of the window.
    std::vector<gui::MessageBoxRequest> open(Window kind)
    {
        // Records one opening only, so the boxes of the start and of the other opening are not
        // counted here.
        BoxRecorder boxes;
        DialogCloser dialogs;
        switch (kind) {
        // The test takes the boxes of the start from start() and does not call this method for it.
        case Window::Start: break;
        case Window::ParticipantDialog: {
            persons::VAREITER dialog(nullptr, window->dataHost());
            dialog.CPRNUMMER = "001";
            dialog.CID = "0000000901";
            dialog.SETUP(0);
            break;
        }
        case Window::Archive: {
            persons::AARCHIV archive(nullptr, window->dataHost());
            archive.SETUP();
            break;
        }
        case Window::ResultWindow: {
            ScopedServices services;
            shell::installExamServices(*services);
            window->CPRNUM = "001";
            window->CPRBEZEICH = "Schritt";
            window->OPENPRUEFUNG();
            // Closed so that the next opening begins without this window; the cast gives null when
            // no result window became the active child.
            if (auto* results = qobject_cast<exams::ERGDAT*>(window->activeChild()))
                results->FILECLOSE();
            break;
        }
        }
        return boxes.boxes;
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

// Joins the texts for the searches and for the failure messages, with brackets to show where each
// box begins and ends.
std::string texts(const std::vector<gui::MessageBoxRequest>& boxes)
{
    std::string all;
    for (const auto& box : boxes)
        all += "[" + box.text + "]\n";
    return all;
}

TEST_P(DeclinedRepairBoxes, EachWindowSaysItOnceWithTheWayOn)
{
    const Case& c = GetParam();
    // Runs for the window cases too, because the repair must first have been declined or have
    // failed; their expected counts leave these boxes out.
    const auto atStart = start();
    std::vector<int> shown;
    std::string all;
    if (c.window == Window::Start) {
        shown.push_back(static_cast<int>(atStart.size()));
        all = texts(atStart);
    } else {
        // Both openings use the same shell window after a single start, so a second box would mean
        // that the message is repeated at every opening.
        for (int opening = 0; opening < 2; ++opening) {
            const auto boxes = open(c.window);
            shown.push_back(static_cast<int>(boxes.size()));
            all += texts(boxes);
        }
    }
    // Comparing the whole lists checks the order as well: {0, 1} would fail where {1, 0} is
    // expected, although the sum is the same.
    EXPECT_EQ(shown, c.boxes) << all;
    // Every box says what the user can do next.
    if (c.window != Window::Start) {
        EXPECT_NE(all.find(c.table), std::string::npos) << all;
        EXPECT_NE(all.find(data::kRepairWayText), std::string::npos) << all;
    } else if (c.cause == Cause::Declined) {
        // A declined start is expected to show one box, so both texts have to stand in that same
        // box.
        EXPECT_NE(all.find(shell::kRepairDeclinedText), std::string::npos) << all;
        EXPECT_NE(all.find(shell::kRepairAgainText), std::string::npos) << all;
    } else {
        EXPECT_NE(all.find(std::string(c.table) + " wird an einem anderen Arbeitsplatz benutzt."), std::string::npos)
            << all;
        EXPECT_NE(all.find(shell::kRepairElsewhereText), std::string::npos) << all;
        EXPECT_EQ(all.find("exklusiv"), std::string::npos) << "the engine's words: " << all;
    }
}

// The counts include questions as well as messages. The start with the table held elsewhere
// therefore expects 2, the agreed repair question and the box saying why the repair was not made.
INSTANTIATE_TEST_SUITE_P(
    CauseWindowBoxes, DeclinedRepairBoxes,
    ::testing::Values(
        Case{Cause::Declined, "QMARCHIV.DBF", Window::Start, {1}, "ArchiveDeclinedStart"},
        Case{Cause::Declined, "QMARCHIV.DBF", Window::ParticipantDialog, {1, 0}, "ArchiveDeclinedParticipantDialog"},
        Case{Cause::Declined, "QMARCHIV.DBF", Window::Archive, {1, 0}, "ArchiveDeclinedArchive"},
        Case{Cause::HeldElsewhere, "QMARCHIV.DBF", Window::Start, {2}, "ArchiveHeldElsewhereStart"},
        Case{Cause::HeldElsewhere, "QMARCHIV.DBF", Window::ParticipantDialog, {1, 0},
             "ArchiveHeldElsewhereParticipantDialog"},
        Case{Cause::Declined, "S000000001APR.DBF", Window::Start, {1}, "ResultsDeclinedStart"},
        Case{Cause::Declined, "S000000001APR.DBF", Window::ResultWindow, {1, 0}, "ResultsDeclinedResultWindow"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velm::test
