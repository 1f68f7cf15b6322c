#pragma once
// Time faults of a ride: points per started unit over the time allowed (ZEITFEHLER), and
// the time faults of all five rides of a starter (SETZEZEITFEHLER).

#include "tournament/results/competition_settings.h"
#include "tournament/results/result_sink.h"
#include "tournament/results/starter_fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::tournament::results {

// Time faults of one ride as text: empty without a time allowed or without faults, "AUS"
// (with a beep) for a ride out of time (more than the time allowed in units; in the
// ideal-time kind 8 a band of 2 seconds either side is free), else units × points written
// 8 wide with 3 decimals. A "," in the time counts as the decimal point.
std::string ZEITFEHLER(std::string_view time, std::string_view allowed, std::string_view points, double unit,
                       bool idealTime, ResultSink& sink);

// Writes ZEITFEHL1..ZEITFEHL5 of the current starter from its times and the competition's
// times allowed; a ride without a time gets an empty field, a ride without a time allowed
// keeps the time faults it has.
void SETZEZEITFEHLER(const StarterFields& starter, const CompetitionSettings& settings, ResultSink& sink);

// A ride whose stored time faults SETZEZEITFEHLER keeps because the settings give it no time
// allowed: its name as the settings form names it ("Umlauf 2", "Stechen 1") and its field.
struct RideWithoutTimeAllowed {
    const char* name;
    const char* faults;
};
std::vector<RideWithoutTimeAllowed> ridesWithoutTimeAllowed(const CompetitionSettings& settings);

}  // namespace velm::tournament::results
