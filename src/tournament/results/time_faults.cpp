#include "tournament/results/time_faults.h"

#include "data/grade_text.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/strings.h"

#include <array>

namespace velm::tournament::results {
namespace {

using rt::Decimal;

// Whole started units: a unit counts unless less than a thousandth of it has passed. The
// figures are exact, so 72.001 over 72 is one started unit and 72.0005 none.
Decimal startedUnits(const Decimal& overBy, const Decimal& unit)
{
    const Decimal quotient = overBy.dividedBy(unit, 9) + Decimal::fromUnits(999, 3);
    std::int64_t scale = 1;
    for (int i = 0; i < quotient.scale(); ++i)
        scale *= 10;
    return Decimal::fromInteger(quotient.units() / scale);  // cut towards zero
}

}  // namespace

std::string ZEITFEHLER(std::string_view time, std::string_view allowed, std::string_view points, double unit,
                       bool idealTime, ResultSink& sink)
{
    // Each figure read as a stored number is read everywhere (a decimal comma counts).
    const Decimal t = data::storedFigure(time);
    const Decimal a = data::storedFigure(allowed);
    const Decimal p = data::storedFigure(points);
    const Decimal u = Decimal::leadingNumber(rt::AllTrim(rt::Str(unit, 0, 3)));
    const Decimal zero;
    if (!(a > zero) || !(u > zero))
        return {};

    Decimal units;
    if (!idealTime) {
        units = startedUnits(t - a, u);
    } else {
        const Decimal band = Decimal::fromInteger(2);
        Decimal deviation;
        if (t > a + band)
            deviation = t - (a + band);
        else if (a - band > t)
            deviation = (a - band) - t;
        units = startedUnits(deviation, u);
    }
    if (!(units > zero))
        return {};
    if ((idealTime ? units + Decimal::fromInteger(2) : units) > a) {
        sink.beep();
        return "AUS";
    }
    return units.times(p, 3).toFixed(8, 3);
}

namespace {

// The five rides: time, time allowed, points per unit, unit and the time faults written.
struct Ride {
    const char* name;
    const char* time;
    const std::string& allowed;
    const std::string& points;
    double unit;
    const char* target;

    bool hasTimeAllowed() const { return data::gradeValue(allowed) > 0; }
};

std::array<Ride, 5> ridesOf(const CompetitionSettings& settings)
{
    return {{
        {"Umlauf 1", "ZEIT1", settings.CZEIT1, settings.CZEITPUNKTE, settings.NFEHLZEITN, "ZEITFEHL1"},
        {"Umlauf 2", "ZEIT2", settings.CZEIT2, settings.CZEITPUNKTE, settings.NFEHLZEITN, "ZEITFEHL2"},
        {"Stechen 1", "ZEIT3", settings.CSTECHZEIT1, settings.CSTECHPUNKTE, settings.NFEHLZEITS, "ZEITFEHL3"},
        {"Stechen 2", "ZEIT4", settings.CSTECHZEIT2, settings.CSTECHPUNKTE, settings.NFEHLZEITS, "ZEITFEHL4"},
        {"Stechen 3", "ZEIT5", settings.CSTECHZEIT3, settings.CSTECHPUNKTE, settings.NFEHLZEITS, "ZEITFEHL5"},
    }};
}

}  // namespace

std::vector<RideWithoutTimeAllowed> ridesWithoutTimeAllowed(const CompetitionSettings& settings)
{
    std::vector<RideWithoutTimeAllowed> rides;
    for (const Ride& ride : ridesOf(settings))
        if (!ride.hasTimeAllowed())
            rides.push_back({ride.name, ride.target});
    return rides;
}

void SETZEZEITFEHLER(const StarterFields& starter, const CompetitionSettings& settings, ResultSink& sink)
{
    const bool idealTime = settings.NSPEZIAL == 8;
    for (const Ride& ride : ridesOf(settings)) {
        // Without a time allowed the ride's time faults are not computed: what is stored
        // (entered, or computed by an earlier run with its time allowed) stays.
        if (!ride.hasTimeAllowed())
            continue;
        const std::string time = starter.trimmed(ride.time);
        const bool hasTime = !time.empty() && time[0] >= '0' && time[0] <= '9';
        starter.put(ride.target,
                    hasTime ? ZEITFEHLER(time, ride.allowed, ride.points, ride.unit, idealTime, sink) : std::string());
    }
}

}  // namespace velm::tournament::results
