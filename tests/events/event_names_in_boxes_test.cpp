#include "events/activation.h"
#include "events/event_backup.h"
#include "events/event_command.h"
#include "events/event_deletion.h"

#include "data/apr.h"
#include "event_test_support.h"
#include "support/stored_by_other_program.h"

namespace velm::test {
namespace {

// An event whose name another program stored in the events table with a letter of its code
// page that Windows-1252 lacks is named by the questions and refusals about it as the table
// holds it ("Turnier Yıldız"), not with the stand-in "˜".
class EventNamesInBoxes : public EventTest {};

TEST_F(EventNamesInBoxes, TheQuestionsAndRefusalsNameTheEventAsItsTableHoldsIt)
{
    struct Case {
        const char* what;
        const char* number;  // as stored: one of Velm's form, or one another program kept
        std::function<void(std::uint32_t)> run;
        std::size_t boxes;
    };
    const std::vector<Case> cases{
        // "Ja" to the first question, "Nein" to the safety question.
        {"the two questions before a deletion", "S000000042",
         [this](std::uint32_t record) {
             ASSERT_TRUE(dbs::recreateTable(dataFolder() / "S000000042APR.DBF", data::APR::LAYOUT()).ok());
             EXPECT_EQ(events::deleteEvent(*host, {record}), events::DeletionOutcome::Cancelled);
         },
         2},
        {"the activation refusing a stored number", "S12345",
         [this](std::uint32_t record) {
             EXPECT_TRUE(events::SETVA(*host, record).is(rt::ErrorKind::Invalid));
         },
         1},
        {"the backup refusing a stored number", "S12345",
         [this](std::uint32_t record) { events::backUpEvent(*host, {record}); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t record = addEvent({{"VANUM", c.number}});
        {
            data::VASTAMM events(host->dataHost());
            storeAsOtherProgram(events, record, "VABEZ", "Turnier " + std::string(kYildizOem850));
        }
        int questions = 0;
        BoxRecorder boxes([&questions](const gui::MessageBoxRequest& request) {
            if (request.buttons != gui::MsgButtons::YesNo)
                return gui::MsgAnswer::Ok;
            return ++questions == 1 ? gui::MsgAnswer::Yes : gui::MsgAnswer::No;
        });
        gui::StandardDialogHooks dialogs;
        dialogs.saveAs = [](const gui::FileDialogRequest&) { return gui::FileDialogAnswer{}; };
        gui::ScopedStandardDialogHooks answered(dialogs);
        c.run(record);
        ASSERT_EQ(boxes.boxes.size(), c.boxes) << boxes.captionsAndTexts();
        for (const gui::MessageBoxRequest& box : boxes.boxes)
            EXPECT_NE(box.shownText().find("Turnier " + std::string(kYildizUtf8)), std::string::npos)
                << box.shownText();
        data::VASTAMM events(host->dataHost());
        ASSERT_TRUE(events.GOTO(record) && events.RLOCK() && events.DELETE() && events.COMMIT() &&
                    events.UNLOCK());
    }
}

}  // namespace
}  // namespace velm::test
