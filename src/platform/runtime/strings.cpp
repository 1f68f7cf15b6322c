/*
 * Implements the text and number functions on Windows-1252 bytes, one byte per character, so
 * widths and positions are plain byte counts. Numbers take one path to text: Str rounds through
 * roundDecimal, writes the digits with plainNumber and then pads, and StrZero reworks what Str
 * gives, so both agree with Round on the last digit. Upper and Lower look each byte up in case
 * tables that are built on first use and only read afterwards. Left, Right and SubStr clip a count
 * that reaches past the text.
 */
#include "platform/runtime/strings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace velm::rt {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Case tables of Windows-1252: a-z, the accented letters 0xE0..0xFE (not 0xF7 "÷"), and
// the four letters whose capitals lie in 0x80..0x9F (š Š, œ Œ, ž Ž, ÿ Ÿ). "ß" and "µ" have no
// capital in the page and stay.
struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};

    // Starts with every byte mapped to itself, so a byte that gets no pair below passes through
    // both tables unchanged.
    CaseTables()
    {
        for (int b = 0; b < 256; ++b)
            upper[b] = lower[b] = static_cast<unsigned char>(b);
        auto pair = [this](int small, int capital) {
            upper[small] = static_cast<unsigned char>(capital);
            lower[capital] = static_cast<unsigned char>(small);
        };
        for (int b = 'a'; b <= 'z'; ++b)
            pair(b, b - 0x20);
        for (int b = 0xE0; b <= 0xFE; ++b) {
            // 0xF7 less 0x20 is 0xD7, the multiplication sign; pairing them would turn "÷" into
            // "×".
            if (b != 0xF7)
                pair(b, b - 0x20);
        }
        pair(0x9A, 0x8A);
        pair(0x9C, 0x8C);
        pair(0x9E, 0x8E);
        // "ÿ" stands outside the loop because 0x20 below it lies 0xDF, "ß", not its capital.
        pair(0xFF, 0x9F);
    }
};

const CaseTables& caseTables()
{
    static const CaseTables tables;
    return tables;
}

std::string mapBytes(std::string_view text, const std::array<unsigned char, 256>& table)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}

// Rounds the decimal value of `value` at `decimals` places, halves away from zero. The
// decimal value is the double written with 15 significant digits: every number typed or
// stored with up to 15 digits reads back as itself, and the last-bit noise of arithmetic
// ((8.1 + 8.2) / 2 is 8.1499999999999986 in binary) does not decide the rounding.
double roundDecimal(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    // Round passes its argument on unchecked, so this bound also keeps the sum for `keep` below
    // from overflowing an int.
    if (decimals > 300 || decimals < -300)
        return decimals > 0 ? value : 0.0;

    char buffer[64];
    // Precision 14 means one digit before the point and 14 after it, the 15 significant digits the
    // rounding relies on.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    *result.ptr = '\0';
    // buffer: [-]d[.ddd]e[+-]xx
    std::string digits;
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (isDigit(*p))
            digits += *p;
    }
    const int exponent = std::atoi(p + 1);
    // value = 0.d1d2d3... * 10^(exponent + 1); keep the digits before the rounding place.
    const int keep = exponent + 1 + decimals;
    // The value is below a tenth of the rounding unit: 0.04 at 0 decimals has exponent -2, so keep
    // is -1. With keep 0 the first digit still decides, and 0.5 becomes 1.
    if (keep < 0)
        return 0.0;
    if (keep >= static_cast<int>(digits.size()))
        return value;  // no digit at or beyond the rounding place

    std::string kept = digits.substr(0, keep);
    int shift = exponent + 1 - keep;  // power of ten of the last kept digit
    // 8.15 at 1 decimal has the digits 815..., exponent 0 and keep 2: kept is "81", shift is -1,
    // and the 5 makes it "82", read back as 82e-1 = 8.2.
    if (digits[keep] >= '5') {
        int i = keep - 1;
        // The carry runs left through nines. 9.96 at 1 decimal keeps "99", which becomes "00" and
        // then "100" with the 1 in front; shift stays -1, so the result is 10.
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0)
            ++kept[i];
        else
            kept.insert(kept.begin(), '1');
    }
    // Returns a plain zero, so that a small negative value such as -0.04 at 1 decimal doesn't come
    // back as -0.
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos)
        return 0.0;
    std::string text = negative ? "-" : "";
    // Whole digits with an exponent contain no decimal point, so the locale's separator has no say
    // in how strtod reads them.
    text.append(kept).append("e").append(std::to_string(shift));
    return std::strtod(text.c_str(), nullptr);
}

// Decimal text of a value already rounded to `decimals` places (at most kMaxDecimals),
// without padding.
constexpr int kMaxDecimals = 60;

std::string plainNumber(double value, int decimals)
{
    if (value == 0)
        value = 0;     // no "-0"
    // The largest text is 1 + 309 + 1 + 60 = 371 characters, which is why callers must keep
    // `decimals` within kMaxDecimals.
    char buffer[400];  // sign, 309 digits of the largest double, point, decimals
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

}  // namespace

// Scans by hand and passes only the accepted characters to strtod, so exponents and hex forms are
// not read: "1e5" gives 1. "-.5" gives -0.5 with 1 decimal, "5." gives 5 with none, and a text
// without a digit gives 0 with none.
ParsedNumber ValWithDecimals(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    const std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    const std::size_t digitsStart = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    bool anyDigit = pos > digitsStart;
    int decimals = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isDigit(text[pos])) {
            ++pos;
            ++decimals;
        }
        anyDigit = anyDigit || decimals > 0;
    }
    if (!anyDigit)
        return {};
    // The copy supplies the terminating null that strtod needs and a string_view does not promise.
    const std::string number(text.substr(start, pos - start));
    ParsedNumber parsed;
    parsed.value = std::strtod(number.c_str(), nullptr);
    parsed.decimals = decimals;
    if (parsed.value == 0)
        parsed.value = 0;  // "-0" reads as 0
    return parsed;
}

double Val(std::string_view text)
{
    return ValWithDecimals(text).value;
}

double Round(double value, int decimals)
{
    return roundDecimal(value, decimals);
}

std::string Str(double value, int width, int decimals)
{
    // Negative decimals count as 0 here; rounding to tens or hundreds is left to Round.
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    if (!std::isfinite(value))
        return std::string(width > 0 ? width : 10, '*');
    // The value is rounded first because to_chars alone would round the exact binary value, not
    // its 15-digit decimal form.
    const std::string text = plainNumber(roundDecimal(value, decimals), decimals);
    if (width <= 0)
        return text;
    if (static_cast<int>(text.size()) > width)
        return std::string(width, '*');
    return std::string(width - text.size(), ' ') + text;
}

std::string StrZero(double value, int width, int decimals)
{
    std::string text = Str(value, width, decimals);
    if (!text.empty() && text.front() == '*')
        return text;
    // A first non-blank at 0 means there is no padding to replace, so the text is already final.
    const std::size_t firstNonBlank = text.find_first_not_of(' ');
    if (firstNonBlank == std::string::npos || firstNonBlank == 0)
        return text;
    // For -5 in width 3, Str gives " -5": the old sign position becomes "0" and the first blank
    // becomes "-", giving "-05". The width stays the same.
    if (text[firstNonBlank] == '-') {
        // The sign goes in front of the zeros.
        text[firstNonBlank] = '0';
        text[0] = '-';
        for (std::size_t i = 1; i < firstNonBlank; ++i)
            text[i] = '0';
    } else {
        for (std::size_t i = 0; i < firstNonBlank; ++i)
            text[i] = '0';
    }
    return text;
}

std::string AllTrim(std::string_view text)
{
    return LTrim(RTrim(text));
}

std::string LTrim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Upper(std::string_view text)
{
    return mapBytes(text, caseTables().upper);
}

std::string Lower(std::string_view text)
{
    return mapBytes(text, caseTables().lower);
}

std::string Left(std::string_view text, int count)
{
    if (count <= 0)
        return {};
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string Right(std::string_view text, int count)
{
    if (count <= 0)
        return {};
    const auto n = static_cast<std::size_t>(count);
    return n >= text.size() ? std::string(text) : std::string(text.substr(text.size() - n));
}

std::string SubStr(std::string_view text, int start, int count)
{
    const auto size = static_cast<long long>(text.size());
    // The wider type keeps the sum of size and a negative start from overflowing.
    long long from = start;
    if (from < 0)
        from = size + from;  // -1 is the last character (0-based size - 1)
    else if (from > 0)
        from -= 1;
    // A negative start beyond the beginning is moved to the first character: SubStr("abc", -5, 2)
    // gives "ab".
    if (from < 0)
        from = 0;
    // Must come before the substr calls, which throw when the position lies beyond the end.
    if (from >= size)
        return {};
    if (count < 0)
        return std::string(text.substr(static_cast<std::size_t>(from)));
    return std::string(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)));
}

int At(std::string_view needle, std::string_view haystack)
{
    // find would report an empty needle at position 0, which would come out as 1; here it counts
    // as absent.
    if (needle.empty())
        return 0;
    const std::size_t pos = haystack.find(needle);
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string PadR(std::string_view text, int width, char fill)
{
    if (width <= 0)
        return {};
    const auto n = static_cast<std::size_t>(width);
    if (text.size() >= n)
        return std::string(text.substr(0, n));
    return std::string(text) + std::string(n - text.size(), fill);
}

std::string PadL(std::string_view text, int width, char fill)
{
    if (width <= 0)
        return {};
    const auto n = static_cast<std::size_t>(width);
    // A text that is too long loses its end here too, although the padding goes on the left.
    if (text.size() >= n)
        return std::string(text.substr(0, n));
    return std::string(n - text.size(), fill) + std::string(text);
}

std::string PadC(std::string_view text, int width, char fill)
{
    if (width <= 0)
        return {};
    const auto n = static_cast<std::size_t>(width);
    if (text.size() >= n)
        return std::string(text.substr(0, n));
    // An odd remainder puts the extra fill character on the right: "ab" in width 5 gets one before
    // and two after.
    const std::size_t left = (n - text.size()) / 2;
    const std::size_t right = n - text.size() - left;
    return std::string(left, fill) + std::string(text) + std::string(right, fill);
}

std::string Replicate(std::string_view text, int count)
{
    std::string out;
    if (count <= 0 || text.empty())
        return out;
    out.reserve(text.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string Space(int count)
{
    return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string();
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

bool EmptyText(std::string_view text)
{
    // An empty text counts as empty too. Tabs and line ends are ignored here, whereas the trim
    // functions keep them.
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool equalsNonExact(std::string_view stored, std::string_view searched)
{
    // The order of the arguments matters: stored "abc" matches searched "ab", but not the other
    // way round.
    return stored.size() >= searched.size() && stored.substr(0, searched.size()) == searched;
}

bool equalsExact(std::string_view a, std::string_view b)
{
    // Only the views are shortened, so nothing is copied. A text of blanks alone equals an empty
    // one, while leading blanks still count.
    const std::size_t ea = a.find_last_not_of(' ');
    const std::size_t eb = b.find_last_not_of(' ');
    a = ea == std::string_view::npos ? std::string_view() : a.substr(0, ea + 1);
    b = eb == std::string_view::npos ? std::string_view() : b.substr(0, eb + 1);
    return a == b;
}

}  // namespace velm::rt
