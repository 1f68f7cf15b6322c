#include "events/activation.h"
#include "events/event_backup.h"
#include "events/event_command.h"

#include "event_test_support.h"
#include "support/fault_plan.h"
#include "support/lock_let_go.h"

#include <cerrno>

namespace velm::test {
namespace {

class Activation : public EventTest {};

TEST_F(Activation, CopiesTheEventIntoTheActiveRecordWithItsWebAddressAndRunsTheCheck)
{
    addEvent({{"VANUM", "S000000001"}, {"VABEZ", "Alt"}});
    const std::uint32_t record = addEvent(
        {{"VANUM", "S000000042"}, {"VABEZ", "Sommer"}, {"VAART", "Abz.VA"}, {"WEB", "www.lehrgang.de"}});
    {
        data::VASTAMMLOC active(host->dataHost());
        ASSERT_TRUE(active.APPEND());
        EXPECT_TRUE(active.VANUM("S000000001"));
        EXPECT_TRUE(active.COMMIT());
        EXPECT_TRUE(active.UNLOCK());
    }
    BoxRecorder boxes;
    ASSERT_TRUE(events::SETVA(*host, record).ok());

    data::VASTAMMLOC active(host->dataHost());
    active.GOTO(1);
    EXPECT_EQ(active.VANUM(), "S000000042");
    EXPECT_EQ(rt::AllTrim(active.VABEZ()), "Sommer");
    EXPECT_EQ(rt::AllTrim(dbs::asText(active.FIELDGET("VAART"))), "Abz.VA");
    EXPECT_EQ(rt::AllTrim(active.LWEB()), "www.lehrgang.de");
    EXPECT_EQ(active.LASTREC(), 1u);
    EXPECT_TRUE(host->judgesCleared);
    EXPECT_EQ(host->checks, 1);
    EXPECT_EQ(host->active, record);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Another station holds the active record (its own "Auswahl" writes it): the activation
// waits for it and writes the event once it goes; held past the patience, it is reported and
// the record is left as it was.
TEST_F(Activation, AHeldActiveRecordIsWaitedForThenWrittenOrReportedAndLeftAsItWas)
{
    const std::uint32_t record = addEvent({{"VANUM", "S000000042"}});
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go after a second" : "kept");
        {
            data::VASTAMMLOC active(host->dataHost());
            if (active.LASTREC() == 0) {
                ASSERT_TRUE(active.APPEND());
            } else {
                ASSERT_TRUE(active.GOTO(1) && active.RLOCK());
            }
            EXPECT_TRUE(active.VANUM("S000000001"));
            EXPECT_TRUE(active.COMMIT());
            EXPECT_TRUE(active.UNLOCK());
        }
        host->checks = 0;
        data::VASTAMMLOC otherStation(host->dataHost());
        otherStation.GOTO(1);
        ASSERT_TRUE(otherStation.RLOCK());
        const std::string before = fileBytes(dataFolder() / "QMSTAMMLOC.DBF");

        BoxRecorder boxes;
        rt::Status activated;
        {
            LockLetGo held([&otherStation] { EXPECT_TRUE(otherStation.UNLOCK()); },
                           letGo ? std::optional(std::chrono::milliseconds(1000)) : std::nullopt);
            activated = events::SETVA(*host, record);
            EXPECT_TRUE(held.waited());
        }
        if (letGo) {
            EXPECT_TRUE(activated.ok()) << activated.error();
            EXPECT_TRUE(boxes.boxes.empty());
            data::VASTAMMLOC active(host->dataHost());
            active.GOTO(1);
            EXPECT_EQ(active.VANUM(), "S000000042");
            EXPECT_EQ(host->checks, 1);
        } else {
            EXPECT_TRUE(activated.is(rt::ErrorKind::Locked));
            EXPECT_EQ(fileBytes(dataFolder() / "QMSTAMMLOC.DBF"), before);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(host->checks, 0);
            EXPECT_TRUE(otherStation.UNLOCK());
        }
    }
}

// The callers leave the answer to the activation: a refused write of the active record,
// the first one or one over an earlier event, is shown by it, and nothing follows.
TEST_F(Activation, ARefusedWriteOfTheActiveRecordIsShownAndNothingFollows)
{
    const std::uint32_t record = addEvent({{"VANUM", "S000000042"}});
    ASSERT_TRUE(data::VASTAMMLOC(host->dataHost()).isOpen());  // made, without records
    for (const bool earlierEvent : {false, true}) {
        SCOPED_TRACE(earlierEvent ? "over an earlier event" : "first active record");
        if (earlierEvent) {
            data::VASTAMMLOC active(host->dataHost());
            ASSERT_TRUE(active.APPEND());
            EXPECT_TRUE(active.VANUM("S000000001"));
            EXPECT_TRUE(active.COMMIT());
            EXPECT_TRUE(active.UNLOCK());
        }
        const std::string before = fileBytes(dataFolder() / "QMSTAMMLOC.DBF");

        BoxRecorder boxes;
        rt::Status activated;
        EXPECT_TRUE(failingWrites("QMSTAMMLOC.DBF", [&] { activated = events::SETVA(*host, record); }));
        EXPECT_FALSE(activated.ok());
        EXPECT_EQ(fileBytes(dataFolder() / "QMSTAMMLOC.DBF"), before);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
        EXPECT_NE(boxes.boxes[0].text.find("QMSTAMMLOC.DBF"), std::string::npos) << boxes.boxes[0].text;
        EXPECT_EQ(host->checks, 0);
        EXPECT_FALSE(host->judgesCleared);
    }
}

// A data folder that takes no new files (its tables writable): the new event's results
// table cannot be made, so the event is not made active and the active record stays.
TEST_F(Activation, AnEventWhoseResultsTableCannotBeMadeIsRefusedAndTheActiveEventStays)
{
    const std::uint32_t record = addEvent({{"VANUM", "S222333444"}, {"VABEZ", "Neu"}});
    {
        data::VASTAMMLOC active(host->dataHost());
        ASSERT_TRUE(active.APPEND());
        EXPECT_TRUE(active.VANUM("S000000001"));
        EXPECT_TRUE(active.COMMIT());
        EXPECT_TRUE(active.UNLOCK());
    }
    const std::string before = fileBytes(dataFolder() / "QMSTAMMLOC.DBF");

    FaultPlan plan;
    plan.failEvery(rt::FileOp::Open, "S222333444APR.DBF", EACCES);
    BoxRecorder boxes;
    rt::Status activated;
    {
        rt::ScopedFaultInjector faults(plan);
        activated = events::SETVA(*host, record);
    }
    EXPECT_FALSE(activated.ok());
    EXPECT_EQ(fileBytes(dataFolder() / "QMSTAMMLOC.DBF"), before);
    EXPECT_EQ(host->checks, 0);
    EXPECT_FALSE(host->judgesCleared);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "S222333444APR.DBF"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    EXPECT_EQ(boxes.boxes[0].text,
              events::activationRefusedText("S222333444",
                                            "S222333444APR.DBF: keine Berechtigung (Zugriff verweigert)",
                                            events::kActivationRightsWayOn));
    // The way on: write rights, then the event again by "Auswahl".
    EXPECT_NE(boxes.boxes[0].text.find("Schreibrechte"), std::string::npos);
    EXPECT_NE(boxes.boxes[0].text.find("\x84" "Auswahl\x93"), std::string::npos);
}

// An event whose stored number another program kept in a form Velm cannot name a results
// table with is refused at once by the activation (and the backup), naming the event, the
// number as stored and the way on; the active event stays, no table of that name is made.
TEST_F(Activation, AnEventWhoseStoredNumberIsNotOfVelmsFormIsRefusedNamingIt)
{
    for (const char* stored : {"s000000042", "S12345", "S0000 0042"}) {
        SCOPED_TRACE(stored);
        const std::uint32_t record = addEvent({{"VANUM", stored}, {"VABEZ", "Fremd"}});
        {
            data::VASTAMMLOC active(host->dataHost());
            if (active.LASTREC() == 0) {
                ASSERT_TRUE(active.APPEND());
                EXPECT_TRUE(active.VANUM("S000000001"));
                EXPECT_TRUE(active.COMMIT());
                EXPECT_TRUE(active.UNLOCK());
            }
        }
        const std::string before = fileBytes(dataFolder() / "QMSTAMMLOC.DBF");
        {
            BoxRecorder boxes;
            EXPECT_TRUE(events::SETVA(*host, record).is(rt::ErrorKind::Invalid));
            EXPECT_EQ(fileBytes(dataFolder() / "QMSTAMMLOC.DBF"), before);
            EXPECT_EQ(host->checks, 0);
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            const std::string& text = boxes.boxes[0].text;
            EXPECT_EQ(text.rfind("Die Veranstaltung \"Fremd\" kann nicht aktiviert werden: ihre gespeicherte Nummer \"" +
                                     std::string(stored) + "\" ist keine Veranstaltungsnummer von Velm.",
                                 0),
                      0u)
                << text;
            EXPECT_NE(text.find("\"Neue Veranstaltung\""), std::string::npos) << text;
            EXPECT_NE(text.find("Die bisher aktive Veranstaltung bleibt aktiv."), std::string::npos) << text;
        }
        {
            // The backup refuses it before it asks for the archive.
            gui::StandardDialogHooks dialogs;
            bool asked = false;
            dialogs.saveAs = [&asked](const gui::FileDialogRequest&) {
                asked = true;
                return gui::FileDialogAnswer{};
            };
            gui::ScopedStandardDialogHooks answered(dialogs);
            BoxRecorder boxes;
            events::backUpEvent(*host, {record});
            EXPECT_FALSE(asked);
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            EXPECT_EQ(boxes.boxes[0].caption, events::kBackupCancelledText);
            EXPECT_NE(boxes.boxes[0].text.find("kann nicht gesichert werden: ihre gespeicherte Nummer \"" +
                                               std::string(stored) + "\""),
                      std::string::npos)
                << boxes.boxes[0].text;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            EXPECT_EQ(rt::Upper(entry.path().filename().string()).find("APR.DBF"), std::string::npos)
                << entry.path();
    }
}

TEST_F(Activation, ARecordNumberWithoutAnEventChangesNothing)
{
    addEvent({{"VANUM", "S000000042"}});
    BoxRecorder boxes;
    EXPECT_TRUE(events::SETVA(*host, 7).is(rt::ErrorKind::NotFound));
    EXPECT_EQ(host->checks, 0);
}

}  // namespace
}  // namespace velm::test
