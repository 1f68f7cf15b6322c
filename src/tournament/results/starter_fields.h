#pragma once
// Reading and writing the result fields of the starter on which a starters work area
// stands. Every result field is text; its numeric value is the text read as a grade is read
// (data/grade_text.h: a decimal comma counts as a point, "40,10" is 40.1; leading blanks
// skipped, "AUS" and other text count as 0), so that the ranking, the time faults, the lists
// and the result file read one value from one text.

#include "platform/dbserver/dbserver.h"

#include <string>
#include <string_view>

namespace velm::tournament::results {

// Whether a stored result text begins with a digit: a ride with a time, a judge with a mark.
// Read as stored, so " 7" is none: the computation, its checks and the result file agree.
inline bool startsWithDigit(std::string_view stored)
{
    return !stored.empty() && stored[0] >= '0' && stored[0] <= '9';
}

class StarterFields {
public:
    explicit StarterFields(dbs::DbServer& starters) : starters_(starters) {}

    dbs::DbServer& server() const { return starters_; }
    // The field as stored (padded to its width).
    std::string text(std::string_view field) const;
    std::string trimmed(std::string_view field) const;
    double number(std::string_view field) const;
    // The value in thousandths (faults and seconds count to the thousandth).
    double milli(std::string_view field) const { return number(field) * 1000; }
    bool isEmpty(std::string_view field) const;
    // The stored text begins with a digit: a ride with a time, a judge with a mark.
    bool startsWithDigit(std::string_view field) const;
    // Writes the field; the first refused write is kept for takeRefusal().
    void put(std::string_view field, const std::string& value) const;
    // The first write refused since the last call (a success when none was), then forgets it.
    rt::Status takeRefusal() const;

private:
    dbs::DbServer& starters_;
    mutable rt::Status refused_;
};

// The five rides: round 1, round 2, jump-offs 1 to 3.
struct RideFields {
    const char* faults;
    const char* timeFaults;
    const char* time;
};
inline constexpr RideFields kRides[5] = {
    {"FEHLER", "ZEITFEHL1", "ZEIT1"},  {"FEHLER2", "ZEITFEHL2", "ZEIT2"}, {"FEHLER3", "ZEITFEHL3", "ZEIT3"},
    {"FEHLER4", "ZEITFEHL4", "ZEIT4"}, {"FEHLER5", "ZEITFEHL5", "ZEIT5"},
};
// The judges' marks at H, C, M, B, E.
inline constexpr const char* kMarks[5] = {"DRE_H", "DRE_C", "DRE_M", "DRE_B", "DRE_E"};

}  // namespace velm::tournament::results
