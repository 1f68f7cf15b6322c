#include "events/activation.h"

#include "event_test_support.h"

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

TEST_F(Activation, ALockedActiveRecordIsReportedAndLeftAsItWas)
{
    const std::uint32_t record = addEvent({{"VANUM", "S000000042"}});
    {
        data::VASTAMMLOC active(host->dataHost());
        ASSERT_TRUE(active.APPEND());
        EXPECT_TRUE(active.VANUM("S000000001"));
        EXPECT_TRUE(active.COMMIT());
        EXPECT_TRUE(active.UNLOCK());
    }
    data::VASTAMMLOC otherStation(host->dataHost());
    otherStation.GOTO(1);
    ASSERT_TRUE(otherStation.RLOCK());
    const std::string before = fileBytes(dataFolder() / "QMSTAMMLOC.DBF");

    BoxRecorder boxes;
    EXPECT_TRUE(events::SETVA(*host, record).is(rt::ErrorKind::Locked));
    EXPECT_EQ(fileBytes(dataFolder() / "QMSTAMMLOC.DBF"), before);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(host->checks, 0);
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
