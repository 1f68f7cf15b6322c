#pragma once
// Dates of the run time: a day number (Julian day, as dBase stores in CDX keys) or empty.
// Text forms follow the process settings: "DD.MM.YYYY" with century on, epoch 1930 for
// two-digit years; DTOS form "YYYYMMDD".

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velm::rt {

class Date {
public:
    Date() = default;                                                  // the empty date
    static std::optional<Date> fromYmd(int year, int month, int day);  // nullopt when invalid
    static Date fromJulian(std::int32_t julianDay);

    bool empty() const { return julian_ == 0; }
    std::int32_t julian() const { return julian_; }  // 0 for the empty date
    int year() const;
    int month() const;
    int day() const;
    int dayOfWeek() const;  // 1 = Sunday .. 7 = Saturday, as the run time's DOW

    Date addDays(int days) const;
    int daysSince(const Date& other) const;  // this - other

    // "YYYYMMDD"; eight blanks for the empty date.
    std::string toDtos() const;
    // Eight digits (blanks or "00000000" give the empty date); nullopt for anything invalid.
    static std::optional<Date> fromDtos(std::string_view text);

    // Text in the process date format ("DD.MM.YYYY"; "  .  .    " for the empty date).
    std::string toText() const;
    // Parses text in the process date format; two-digit years use the epoch. Blank or
    // empty-mask text gives the empty date; anything else invalid gives nullopt.
    static std::optional<Date> fromText(std::string_view text);

    auto operator<=>(const Date&) const = default;

private:
    std::int32_t julian_ = 0;
};

// The run time's date functions under their own names.
std::string DTOS(const Date& date);  // "YYYYMMDD", eight blanks for the empty date
Date SToD(std::string_view text);    // the empty date for anything invalid
std::string DToC(const Date& date);  // text in the process date format
Date CToD(std::string_view text);    // the empty date for anything invalid

// Today's date from the process clock; tests can replace the clock.
Date today();
inline Date Today()
{
    return today();
}
using Clock = std::function<std::chrono::system_clock::time_point()>;
void setClock(Clock clock);  // an empty function restores the system clock
std::chrono::system_clock::time_point now();

}  // namespace velm::rt
