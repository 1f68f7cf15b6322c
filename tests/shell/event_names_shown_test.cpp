// The main window names the active event as the events table holds it: in its caption and in
// the word on an event another station made active.

#include "data/vastamm.h"
#include "shell/check_tables.h"
#include "shell/station_event.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "startup_check_support.h"
#include "support/box_recorder.h"
#include "support/stored_by_other_program.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class EventNamesShown : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

// The event's name and place another program stored with a letter of the table's code page
// that Windows-1252 lacks: the caption shows them as stored, not with the stand-in "˜", and
// the caption keeps its program text, by which the station knows that it names the event.
TEST_F(EventNamesShown, TheCaptionAndTheWordOnAnEventTakenElsewhereNameTheEventAsItsTableHoldsIt)
{
    const fs::path eventsTable = dataFolder() / data::VASTAMM::LAYOUT().fileName;
    const fs::path activeTable = dataFolder() / data::VASTAMMLOC::LAYOUT().fileName;
    const std::vector<RecordValues> events{{{"VANUM", "S000000005"}, {"OPLZ", "12345"}},
                                           {{"VANUM", "S000000006"}, {"VABEZ", "Herbst"}}};
    writeTable(eventsTable, data::VASTAMM::LAYOUT(), events);
    writeTable(activeTable, data::VASTAMMLOC::LAYOUT(), {events[0]});
    {
        dbs::DbServer table(dbs::OpenSpec{eventsTable});
        storeAsOtherProgram(table, 1, "VABEZ", "Turnier " + std::string(kYildizOem850));
        storeAsOtherProgram(table, 1, "OORT", kYildizOem850);
    }
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    const std::string yildiz(kYildizUtf8);
    const std::string title = window->windowTitle().toStdString();
    EXPECT_NE(title.find("[S000000005] - Turnier " + yildiz + " - Plz/Ort: 12345 " + yildiz),
              std::string::npos)
        << title;
    EXPECT_EQ(window->caption(), shell::activeEventCaption(*window));

    // Another station made S000000006 active: the next check takes it, and the word on it
    // names the event left as the table holds it.
    writeTable(activeTable, data::VASTAMMLOC::LAYOUT(), {events[1]});
    ASSERT_TRUE(shell::runStartupCheck(*window));
    ASSERT_EQ(window->_CVANUMMER, "S000000006");
    boxes.boxes.clear();
    shell::tellEventLeft(*window, "der Reorganisation");
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    const std::string shown = boxes.boxes[0].shownText();
    EXPECT_NE(shown.find("nicht mehr mit S000000005 - Turnier " + yildiz), std::string::npos) << shown;
}

}  // namespace
}  // namespace velm::test
