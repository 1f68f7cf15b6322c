#include "tournament/results/time_faults.h"

#include "platform/runtime/strings.h"

#include <cmath>

namespace velm::tournament::results {
namespace {

// Whole started units: a unit counts unless less than a thousandth of it has passed. The
// quotient is taken at nine decimals first, so binary noise (72.001 - 72) does not cost or
// give away a unit.
double startedUnits(double overBy, double unit)
{
    return std::trunc(rt::Round(overBy / unit + 0.999, 9));
}

}  // namespace

std::string ZEITFEHLER(std::string_view time, std::string_view allowed, std::string_view points, double unit,
                       bool idealTime, ResultSink& sink)
{
    std::string timeText(time);
    for (char& c : timeText)
        if (c == ',')
            c = '.';
    const double t = rt::Val(timeText);
    const double a = rt::Val(allowed);
    const double p = rt::Val(points);
    if (!(a > 0))
        return {};

    double units = 0;
    if (!idealTime) {
        units = startedUnits(t - a, unit);
    } else {
        double deviation = 0;
        if (t > a + 2)
            deviation = t - (a + 2);
        else if (a - 2 > t)
            deviation = (a - 2) - t;
        units = startedUnits(deviation, unit);
    }
    if (!(units > 0))
        return {};
    if ((idealTime ? units + 2 : units) > a) {
        sink.beep();
        return "AUS";
    }
    return rt::Str(units * p, 8, 3);
}

void SETZEZEITFEHLER(const StarterFields& starter, const CompetitionSettings& settings, ResultSink& sink)
{
    struct Ride {
        const char* time;
        const std::string& allowed;
        const std::string& points;
        double unit;
        const char* target;
    };
    const Ride rides[] = {
        {"ZEIT1", settings.CZEIT1, settings.CZEITPUNKTE, settings.NFEHLZEITN, "ZEITFEHL1"},
        {"ZEIT2", settings.CZEIT2, settings.CZEITPUNKTE, settings.NFEHLZEITN, "ZEITFEHL2"},
        {"ZEIT3", settings.CSTECHZEIT1, settings.CSTECHPUNKTE, settings.NFEHLZEITS, "ZEITFEHL3"},
        {"ZEIT4", settings.CSTECHZEIT2, settings.CSTECHPUNKTE, settings.NFEHLZEITS, "ZEITFEHL4"},
        {"ZEIT5", settings.CSTECHZEIT3, settings.CSTECHPUNKTE, settings.NFEHLZEITS, "ZEITFEHL5"},
    };
    const bool idealTime = settings.NSPEZIAL == 8;
    for (const Ride& ride : rides) {
        const std::string time = starter.trimmed(ride.time);
        const bool hasTime = !time.empty() && time[0] >= '0' && time[0] <= '9';
        if (hasTime && rt::Val(ride.allowed) > 0)
            starter.put(ride.target, ZEITFEHLER(time, ride.allowed, ride.points, ride.unit, idealTime, sink));
        else
            starter.put(ride.target, std::string());
    }
}

}  // namespace velm::tournament::results
