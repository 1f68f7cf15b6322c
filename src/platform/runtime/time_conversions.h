#pragma once
// Times of day as text ("hh:mm:ss") and as a number of seconds, and numbers written
// rounded with leading zeros. The time edits tidy what was typed with these; lists and
// exports use them to write times and fixed-width numbers.

#include <string>
#include <string_view>
#include <vector>

namespace velm::rt {

// Seconds of a time text. Short forms are completed on the left by their length:
// "ss" (2), "m:ss" (4), "mm:ss" (5), "h:mm:ss" (7); other lengths are read as they are,
// hours from characters 1-2, minutes from 4-5, seconds from 7-8. Blank text gives 0.
double ZEITZUSEKUNDEN(std::string_view time);

// "hh:mm:ss" of a number of seconds; fractions are dropped, whole days removed, and
// zero, negative or non-finite values give "00:00:00".
std::string SEKUNDENZUZEIT(double seconds);

// The number rounded to a whole number (halves away from zero), written with `decimals`
// decimals right-aligned in `width` and padded with zeros on the left.
std::string RUNDSTRZERO(double number, int width = 10, int decimals = 0);

// The parts of a time field (hours, minutes, seconds, or minutes and seconds) that the user
// has typed into since the field took the focus. A time typed over the one a field shows (the
// time of day a new exam proposes, a stored time) is the time typed: the first digit typed
// into a part sets every later part not typed yet to 0, so that "0930" typed from the hours
// gives 09:30:00 whatever the seconds were. A later part typed first stays as typed when an
// earlier one is typed afterwards.
class TypedTimeParts {
public:
    // The field took the focus: nothing typed yet.
    void restart() { typed_.clear(); }
    // A digit is typed into part `part` (0 the first) of a time of `parts` parts: the later
    // parts to set to 0 before it goes in (none once the part was typed into).
    std::vector<int> digitTyped(int part, int parts);

private:
    std::vector<int> typed_;
};

}  // namespace velm::rt
