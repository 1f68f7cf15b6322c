// Time faults of one ride and of a starter's five rides.

#include "tournament/results/time_faults.h"
#include "starters_fixture.h"

namespace velm::tournament::results::test {
namespace {

struct TimeFaultCase {
    const char* time;
    const char* allowed;
    bool idealTime;
    const char* expected;
    int beeps;
};

TEST(TimeFaults, StartedUnitsOverTheTimeAllowedAndTheIdealTimeBand)
{
    const TimeFaultCase cases[] = {
        {"75,3", "72", false, "   4.000", 0},  // comma as decimal sign, 4 started seconds
        {"72.0005", "72", false, "", 0},       // less than a thousandth of a unit
        {"72.001", "72", false, "   1.000", 0},
        {"144", "72", false, "  72.000", 0},
        {"145", "72", false, "AUS", 1},  // more than twice the time allowed
        {"58", "60", true, "", 0},       // inside the free band of the ideal time
        {"62", "60", true, "", 0},
        {"63.5", "60", true, "   2.000", 0},
        {"57.2", "60", true, "   1.000", 0},
        {"99", "", false, "", 0},  // no time allowed
        {"99", "0", false, "", 0},
        {"60", "72", false, "", 0},  // inside the time
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(ZEITFEHLER(c.time, c.allowed, "1", 1, c.idealTime, sink), c.expected)
            << c.time << " / " << c.allowed;
        EXPECT_EQ(sink.beeps, c.beeps) << c.time;
    }
}

TEST(TimeFaults, PointsAndUnitScaleTheFaults)
{
    RecordingSink sink;
    EXPECT_EQ(ZEITFEHLER("80.5", "72", "0.25", 1, false, sink), "   2.250");  // 9 units at 1/4 point
    EXPECT_EQ(ZEITFEHLER("80.5", "72", "1", 4, false, sink), "   3.000");     // 3 started 4-second units
}

class StarterTimeFaults : public StartersFixture {};

TEST_F(StarterTimeFaults, EachRideUsesItsOwnTimeAllowedAndRidesWithoutTimeAreCleared)
{
    settings_.CZEIT1 = "72";
    settings_.CZEIT2 = "";
    settings_.CSTECHZEIT1 = "40";
    settings_.CSTECHZEIT2 = "40";
    settings_.CSTECHPUNKTE = "0.5";
    const auto record = add({{"ZEIT1", " 75.3 "}, {"ZEIT2", "90"}, {"ZEIT3", "43"}, {"ZEITFEHL4", "9"},
                             {"ZEITFEHL2", "7"}, {"ZEITFEHL5", "   2.000"}});
    SETZEZEITFEHLER(StarterFields(*starters_), settings_, sink_);
    EXPECT_TRUE(starters_->COMMIT());
    EXPECT_EQ(field(record, "ZEITFEHL1"), "   4.000");  // blanks around the time are removed
    EXPECT_EQ(field(record, "ZEITFEHL3"), "   1.500");
    EXPECT_EQ(field(record, "ZEITFEHL4"), "");  // no time in jump-off 2
    // Without a time allowed (round 2, jump-off 3) the stored time faults stay: entered, or
    // computed before with the time allowed the form did not show again.
    EXPECT_EQ(field(record, "ZEITFEHL2"), "7");
    EXPECT_EQ(field(record, "ZEITFEHL5"), "   2.000");
}

}  // namespace
}  // namespace velm::tournament::results::test
