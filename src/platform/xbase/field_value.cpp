/*
 * Converts record bytes to typed values and back, choosing the conversion by the field's type
 * letter. decodeField and encodeField are the two directions; number text goes through parseNumber
 * and formatNumber, so rounding and overflow are settled there. Decoding is lenient: unreadable
 * numbers become 0 and impossible dates the empty date. Encoding refuses a value of the wrong kind
 * before touching the output. Memo fields hold a block number instead of a value and have their
 * own pointer functions. Nothing here keeps state between calls.
 */
#include "platform/xbase/field_value.h"

#include "platform/runtime/byte_order.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace velm::xbase {
namespace {

// Zero bytes count as blanks, and so does empty input.
bool isBlank(std::string_view s)
{
    for (char c : s)
        if (c != ' ' && c != '\0')
            return false;
    return true;
}

// The caller checks that four bytes are there; the cast turns the unsigned little-endian value
// into a signed one.
std::int32_t readI32(const unsigned char* p)
{
    return static_cast<std::int32_t>(rt::getLe32(p));
}
std::int64_t readI64(const unsigned char* p)
{
    return static_cast<std::int64_t>(rt::getLe64(p));
}

rt::Status mismatch(const FieldInfo& field, const FieldValue& value)
{
    return rt::fail("Das Feld \"" + field.name + "\" (Typ " + std::string(1, field.type) + ") nimmt keinen Wert vom Typ " +
                    valueTypeName(value) + " auf");
}

}  // namespace

std::string valueTypeName(const FieldValue& value)
{
    // The case numbers are positions in the FieldValue variant, so reordering its alternatives
    // changes these names without a compile error.
    switch (value.index()) {
    case 0: return "NIL";
    case 1: return "Zeichen";
    case 2: return "Numerisch";
    case 3: return "Logisch";
    default: return "Datum";
    }
}

FieldValue blankValue(const FieldInfo& field)
{
    switch (field.type) {
    case 'C': return std::string(static_cast<std::size_t>(field.length), ' ');
    case 'M':
    case 'G':
    case 'P':
    case 'W': return std::string();
    case 'D':
    case 'T': return rt::Date();
    case 'L': return false;
    default: return 0.0;
    }
}

// Reads as far as the text forms a number and ignores the rest. Blank text, asterisks from an
// overflow and out-of-range numbers all give 0.
double parseNumber(std::string_view stored)
{
    std::size_t i = 0;
    while (i < stored.size() && (stored[i] == ' ' || stored[i] == '\0'))
        ++i;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    if (i < stored.size() && stored[i] == '+')
        ++i;
    double value = 0;
    const auto result =
        std::from_chars(stored.data() + i, stored.data() + stored.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return 0;
    return value;
}

// Returns exactly `length` characters on each path, which encodeField relies on when it copies
// that many bytes.
std::string formatNumber(double value, int length, int decimals)
{
    const auto width = static_cast<std::size_t>(length);
    if (!std::isfinite(value) || decimals < 0 || decimals > 15)
        return std::string(width, '*');
    // Halves round away from zero on the decimal value, as the run time does.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Works on the value as a whole number of last-place units. The small nudge away from zero
    // repairs products that land just under a half: 1.005 with 2 decimals scales to
    // 100.49999999999999, is lifted past 100.5 and rounds to 101, giving "1.01".
    double scaled = value * kPowers[decimals];
    scaled = std::round(
        scaled + std::copysign(std::fabs(scaled) * 4 * std::numeric_limits<double>::epsilon(), scaled));
    // Near 2^53 doubles stop holding every whole number, so values this large are left to snprintf
    // instead of the digit loop.
    if (std::fabs(scaled) >= 9.0e15) {
        char buffer[400];
        const int n =
            std::snprintf(buffer, sizeof buffer, "%*.*f", length, decimals, scaled / kPowers[decimals]);
        if (n < 0 || n > length)
            return std::string(width, '*');
        return std::string(buffer, static_cast<std::size_t>(n));
    }
    // Integer digits, right-aligned, with the decimal point inserted.
    const bool negative = scaled < 0;
    auto digits = static_cast<std::uint64_t>(std::fabs(scaled));
    char buffer[40];
    char* end = buffer + sizeof buffer;
    char* p = end;
    int written = 0;
    // Digits come out last first. The loop runs until at least one digit stands before the point:
    // 5 with 2 decimals writes 5, 0, the point and 0, giving "0.05".
    do {
        if (decimals > 0 && written == decimals)
            *--p = '.';
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
        ++written;
    } while (digits > 0 || written <= decimals);
    // The sign goes on last and takes a column of the width, so -10 does not fit a field of length
    // 2.
    if (negative && (end - p) > 0 &&
        !(p[0] == '0' && std::all_of(p, end, [](char c) { return c == '0' || c == '.'; })))
        *--p = '-';
    const auto used = static_cast<std::size_t>(end - p);
    if (used > width)
        return std::string(width, '*');
    std::string out(width - used, ' ');
    out.append(p, used);
    return out;
}

// Stored bytes too short for a binary type give 0 or the empty date instead of being read past
// their end.
FieldValue decodeField(const FieldInfo& field, std::string_view stored)
{
    const auto* u = reinterpret_cast<const unsigned char*>(stored.data());
    switch (field.type) {
    case 'C':
    case 'V':
    case 'Q': return std::string(stored);
    case 'N':
    case 'F': return parseNumber(stored);
    case 'D': {
        if (isBlank(stored))
            return rt::Date();
        // Text that is no valid date reads as the empty date, the same as a blank field.
        auto date = rt::Date::fromDtos(stored);
        return date ? *date : rt::Date();
    }
    case 'L': {
        // Anything but T or Y in either case is false, including a blank field.
        const char c = stored.empty() ? ' ' : stored[0];
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case 'I': return stored.size() >= 4 ? static_cast<double>(readI32(u)) : 0.0;
    case 'B': {
        if (stored.size() < 8)
            return 0.0;
        double d;
        // Copied bytewise because a field may start at any offset in the record, aligned for a
        // double or not.
        std::memcpy(&d, stored.data(), 8);
        return d;
    }
    // The stored integer counts ten-thousandths: 12345 reads as 1.2345.
    case 'Y': return stored.size() >= 8 ? static_cast<double>(readI64(u)) / 10000.0 : 0.0;
    case 'T': {
        if (stored.size() < 8)
            return rt::Date();
        // Only the day number in the first four bytes is used; the time of day behind it is
        // dropped.
        const std::int32_t day = readI32(u);
        return day > 0 ? rt::Date::fromJulian(day) : rt::Date();
    }
    default: return std::string(stored);
    }
}

// NIL is accepted by each writable type and stored as its empty value: blanks for C, a formatted 0
// for N and F, the empty date for D, F for L. On failure `out` is left as it was.
rt::Status encodeField(const FieldInfo& field, const FieldValue& value, char* out)
{
    const auto length = static_cast<std::size_t>(field.length);
    switch (field.type) {
    case 'C': {
        if (std::holds_alternative<std::monostate>(value)) {
            std::memset(out, ' ', length);
            return {};
        }
        const auto* text = std::get_if<std::string>(&value);
        if (!text)
            return mismatch(field, value);
        // Longer text is cut to the field without an error; shorter text is filled up with blanks.
        const std::size_t n = std::min(length, text->size());
        std::memcpy(out, text->data(), n);
        std::memset(out + n, ' ', length - n);
        return {};
    }
    case 'N':
    case 'F': {
        double number = 0;
        if (const auto* d = std::get_if<double>(&value))
            number = *d;
        else if (!std::holds_alternative<std::monostate>(value))
            return mismatch(field, value);
        const std::string text = formatNumber(number, field.length, field.decimals);
        std::memcpy(out, text.data(), length);
        return {};
    }
    case 'D': {
        rt::Date date;
        if (const auto* d = std::get_if<rt::Date>(&value))
            date = *d;
        else if (!std::holds_alternative<std::monostate>(value))
            return mismatch(field, value);
        const std::string text = date.toDtos();
        std::memcpy(out, text.data(), std::min<std::size_t>(8, length));
        return {};
    }
    case 'L': {
        bool flag = false;
        if (const auto* b = std::get_if<bool>(&value))
            flag = *b;
        else if (!std::holds_alternative<std::monostate>(value))
            return mismatch(field, value);
        out[0] = flag ? 'T' : 'F';
        return {};
    }
    // Binary types and memo fields end here; memo pointers are written with encodeMemoPointer.
    default:
        return rt::fail("Das Feld \"" + field.name + "\" vom Typ " + std::string(1, field.type) +
                        " kann nur gelesen werden");
    }
}

namespace {

// The block number of a pointer of ASCII digits, or none when it holds anything but digits,
// blanks and zero bytes or a number beyond 32 bits.
std::optional<std::uint32_t> digitPointer(std::string_view stored)
{
    std::uint64_t block = 0;
    for (char c : stored) {
        if (c >= '0' && c <= '9')
            block = block * 10 + static_cast<std::uint64_t>(c - '0');
        else if (c != ' ' && c != '\0')
            return std::nullopt;
        // Checked after each digit, so the 64-bit product can't overflow however long the text is.
        if (block > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(block);
}

}  // namespace

// A damaged pointer gives 0, just like a missing memo; isMemoPointer tells the two apart. For a
// 4-byte field `stored` must hold at least four bytes.
std::uint32_t decodeMemoPointer(const FieldInfo& field, std::string_view stored)
{
    if (field.length == 4) {
        const auto* u = reinterpret_cast<const unsigned char*>(stored.data());
        return static_cast<std::uint32_t>(readI32(u));
    }
    return digitPointer(stored).value_or(0);
}

bool isMemoPointer(const FieldInfo& field, std::string_view stored)
{
    return field.length == 4 || digitPointer(stored).has_value();
}

bool encodeMemoPointer(const FieldInfo& field, std::uint32_t block, char* out)
{
    const auto length = static_cast<std::size_t>(field.length);
    if (length == 4) {
        // Lowest byte first, matching readI32: block 258 is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<char>(block >> (8 * i));
        return true;
    }
    char digits[10];  // a u32 has at most ten
    std::size_t count = 0;
    // Collects digits from the right. Block 0 yields none, so the field becomes all blanks and
    // reads back as 0.
    for (; block != 0; block /= 10)
        digits[count++] = static_cast<char>('0' + block % 10);
    // Tested before the first write, so a refused number leaves the old pointer in place.
    if (count > length)
        return false;
    std::memset(out, ' ', length - count);
    // Block 1234 in a 10-byte field becomes six blanks followed by 1234.
    for (std::size_t i = 0; i < count; ++i)
        out[length - 1 - i] = digits[i];
    return true;
}

}  // namespace velm::xbase
