/*
 * Converts between calendar dates, day numbers and two text forms, and supplies the process clock.
 * A date holds just its day number; year, month and day are worked out from it at each call.
 * Digits read from text pass through fromYmd, which checks them before julianFromYmd counts the
 * day. The display form follows the settings at the moment of the call, so toText and fromText
 * agree only while these stay the same. Parsers return an empty date for blank text and nullopt
 * for a wrong one.
 */
#include "platform/runtime/date.h"

#include "platform/runtime/settings.h"

#include <cctype>
#include <ctime>
#include <mutex>

namespace velm::rt {
namespace {

constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    // Indexed by month - 1, so the month must already lie in 1..12; fromYmd tests that first.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Julian day number of a date of the (proleptic) Gregorian calendar.
std::int32_t julianFromYmd(int year, int month, int day)
{
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the year's end. 1 January 2000 has a = 1, y = 6799 and m = 10 and gives 2451545.
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
};

Ymd ymdFromJulian(std::int32_t julian)
{
    // Undoes julianFromYmd: b counts centuries, d the years within one, e the days since 1 March
    // and m the months since March. For 2451545 they are 67, 99, 306 and 10: 1 January 2000.
    const std::int64_t a = julian + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t d = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * d / 4;
    const std::int64_t m = (5 * e + 2) / 153;
    Ymd r;
    r.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    r.month = static_cast<int>(m + 3 - 12 * (m / 10));
    r.year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return r;
}

// The date format of the process with the year width the century setting asks for.
// Fields are runs of D, M and Y; everything else is a literal separator.
std::string effectiveFormat()
{
    const auto& s = settings();
    std::string format;
    const std::string& base = s.dateFormat;
    for (std::size_t i = 0; i < base.size();) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(base[i])));
        std::size_t run = 1;
        while (i + run < base.size() && std::toupper(static_cast<unsigned char>(base[i + run])) == c)
            ++run;
        // The length of a field in the setting does not matter: "d.m.yy" becomes "DD.MM.YYYY" with
        // the century on. toText and fromText look for the capitals written here.
        if (c == 'Y')
            format.append(s.century ? 4 : 2, 'Y');
        else if (c == 'D' || c == 'M')
            format.append(2, c);
        else
            format.append(run, base[i]);
        i += run;
    }
    return format;
}

void appendNumber(std::string& out, int value, int width)
{
    // A value too long for the width keeps its last digits: 2024 at width 2 gives "24", while 7
    // gives "07".
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(width - digits.size(), '0');
    else if (static_cast<int>(digits.size()) > width)
        digits = digits.substr(digits.size() - width);
    out += digits;
}

bool isBlankMask(std::string_view text)
{
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

int applyEpoch(int twoDigitYear)
{
    // The result lies in the hundred years from the epoch on: with 1930, 30 gives 1930, but 29
    // gives 1929 first and then 2029.
    const int epoch = settings().epoch;
    const int century = epoch / 100 * 100;
    int year = century + twoDigitYear;
    if (year < epoch)
        year += 100;
    return year;
}

std::mutex& clockMutex()
{
    static std::mutex m;
    return m;
}

// The caller must hold clockMutex while it uses the reference returned here.
Clock& clockSlot()
{
    static Clock clock;
    return clock;
}

}  // namespace

std::optional<Date> Date::fromYmd(int year, int month, int day)
{
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month))
        return std::nullopt;
    return fromJulian(julianFromYmd(year, month, day));
}

Date Date::fromJulian(std::int32_t julianDay)
{
    Date d;
    // Zero and negative numbers become 0, the one value empty() recognises, so addDays back past
    // day 1 gives the empty date.
    d.julian_ = julianDay > 0 ? julianDay : 0;
    return d;
}

int Date::year() const
{
    return empty() ? 0 : ymdFromJulian(julian_).year;
}

int Date::month() const
{
    return empty() ? 0 : ymdFromJulian(julian_).month;
}

int Date::day() const
{
    return empty() ? 0 : ymdFromJulian(julian_).day;
}

int Date::dayOfWeek() const
{
    return empty() ? 0 : (julian_ + 1) % 7 + 1;
}

Date Date::addDays(int days) const
{
    // Without this test, adding 5 to the empty date would give day number 5, a real date.
    if (empty())
        return {};
    return fromJulian(julian_ + days);
}

int Date::daysSince(const Date& other) const
{
    return julian_ - other.julian_;
}

std::string Date::toDtos() const
{
    if (empty())
        return std::string(8, ' ');
    const Ymd d = ymdFromJulian(julian_);
    std::string out;
    out.reserve(8);
    appendNumber(out, d.year, 4);
    appendNumber(out, d.month, 2);
    appendNumber(out, d.day, 2);
    return out;
}

std::optional<Date> Date::fromDtos(std::string_view text)
{
    // "00000000" must be caught before the digits are read, because fromYmd refuses year 0 and the
    // result would be nullopt.
    if (text.empty() || text == "        " || text == "00000000")
        return Date{};
    if (text.size() != 8)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t pos = 0;
    for (int f = 0; f < 3; ++f) {
        for (int k = 0; k < widths[f]; ++k, ++pos) {
            const char c = text[pos];
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
            values[f] = values[f] * 10 + (c - '0');
        }
    }
    return fromYmd(values[0], values[1], values[2]);
}

std::string Date::toText() const
{
    const std::string format = effectiveFormat();
    // Just the field letters turn to blanks, so the mask is as long as a filled-in date.
    if (empty()) {
        std::string out = format;
        for (char& c : out) {
            if (c == 'D' || c == 'M' || c == 'Y')
                c = ' ';
        }
        return out;
    }
    const Ymd d = ymdFromJulian(julian_);
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == 'D')
            appendNumber(out, d.day, static_cast<int>(run));
        else if (c == 'M')
            appendNumber(out, d.month, static_cast<int>(run));
        else if (c == 'Y')
            appendNumber(out, d.year, static_cast<int>(run));
        else
            out.append(run, c);
        i += run;
    }
    return out;
}

std::optional<Date> Date::fromText(std::string_view text)
{
    // Surrounding blanks do not count; a text without any digit is the empty date.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (isBlankMask(text)) {
        // A text such as "abc" has no digit either, but it is a mistake and not an empty mask.
        for (char c : text) {
            if (std::isalpha(static_cast<unsigned char>(c)))
                return std::nullopt;
        }
        return Date{};
    }

    // Each field of the format takes one group of digits (day and month one or two, the
    // year one to four); the separators between them must be those of the format.
    const std::string format = effectiveFormat();
    int day = 0, month = 0, year = 0, yearDigits = 0;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == 'D' || c == 'M' || c == 'Y') {
            // The year may have four digits even where the format shows two; value therefore stays
            // within 9999.
            const std::size_t maxDigits = c == 'Y' ? 4 : 2;
            int value = 0;
            std::size_t digits = 0;
            while (pos < text.size() && digits < maxDigits &&
                   std::isdigit(static_cast<unsigned char>(text[pos]))) {
                value = value * 10 + (text[pos] - '0');
                ++pos;
                ++digits;
            }
            if (digits == 0)
                return std::nullopt;
            if (c == 'D')
                day = value;
            else if (c == 'M')
                month = value;
            else
                year = value, yearDigits = static_cast<int>(digits);
        } else {
            for (std::size_t k = 0; k < run; ++k, ++pos) {
                if (pos >= text.size() || text[pos] != c)
                    return std::nullopt;
            }
        }
        i += run;
    }
    // In "01.02.20245" the year takes four digits and the fifth is left over, which refuses the
    // text.
    if (pos != text.size())
        return std::nullopt;
    // The number of digits typed decides, not the value: with epoch 1930, "24" becomes 2024 but
    // "0024" stays year 24.
    if (yearDigits <= 2)
        year = applyEpoch(year);
    return fromYmd(year, month, day);
}

std::string DTOS(const Date& date)
{
    return date.toDtos();
}

Date SToD(std::string_view text)
{
    return Date::fromDtos(text).value_or(Date{});
}

std::string DToC(const Date& date)
{
    return date.toText();
}

Date CToD(std::string_view text)
{
    return Date::fromText(text).value_or(Date{});
}

std::chrono::system_clock::time_point now()
{
    Clock clock;
    {
        // The clock is copied under the lock and called after its release, so a clock function
        // that itself calls now or setClock does not lock the mutex twice.
        std::lock_guard lock(clockMutex());
        clock = clockSlot();
    }
    return clock ? clock() : std::chrono::system_clock::now();
}

void setClock(Clock clock)
{
    std::lock_guard lock(clockMutex());
    clockSlot() = std::move(clock);
}

Date today()
{
    const std::time_t t = std::chrono::system_clock::to_time_t(now());
    std::tm local{};
    ::localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 1 mean February 2024.
    return Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(Date{});
}

}  // namespace velm::rt
