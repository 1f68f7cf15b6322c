/*
 * Reads, calculates and writes decimal amounts as whole counts of units. Arithmetic widens the
 * 64-bit counts to 128 bits, brings them to a common or requested scale with atScale or a single
 * division, and narrows the result through clamped. Rounding goes through roundedQuotient, except
 * in leadingNumber, which rounds by the next digit it reads. parse reports bad text as an error,
 * while leadingNumber takes what it can and has no failure.
 */
#include "platform/runtime/decimal.h"

#include <algorithm>
#include <limits>

namespace velm::rt {
namespace {

using Wide = __int128;

// A count below 10^18 fits in 64 bits, so parse can narrow its result without clamping.
constexpr int kMaxDigits = 18;

constexpr Wide pow10(int exponent)
{
    Wide value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// The quotient rounded half away from zero.
Wide roundedQuotient(Wide numerator, Wide denominator)
{
    // Division cuts towards zero and the remainder takes the numerator's sign. For -2345 / 10 that
    // is -234 and -5; twice 5 reaches 10, so the result is -235. The step's sign comes from the
    // operands, since a quotient of 0 has none.
    Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    const Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice >= (denominator < 0 ? -denominator : denominator))
        quotient += ((numerator < 0) != (denominator < 0)) ? -1 : 1;
    return quotient;
}

// Units that leave the 64-bit range are held at its ends.
std::int64_t clamped(Wide units)
{
    constexpr Wide high = std::numeric_limits<std::int64_t>::max();
    // One above the type's lowest value, so that a clamped count can also be negated.
    constexpr Wide low = -high;
    return static_cast<std::int64_t>(std::clamp(units, low, high));
}

// `units` at `from` decimals brought to `to` decimals.
Wide atScale(Wide units, int from, int to)
{
    if (to >= from)
        return units * pow10(to - from);
    return roundedQuotient(units, pow10(from - to));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

Result<Decimal> Decimal::parse(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    const auto invalid = [&] {
        return fail(ErrorKind::Invalid, "\"" + std::string(text) + "\" ist keine Zahl.");
    };
    if (text.empty())
        return invalid();
    std::size_t at = 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-')
        negative = text[at++] == '-';
    Wide units = 0;
    int digits = 0;
    int decimals = 0;
    bool separator = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' || c == ',') {
            if (separator)
                return invalid();
            separator = true;
            continue;
        }
        if (!isDecimalDigit(c))
            return invalid();
        // Zeros after the separator must go on to the code below, which counts them as decimals:
        // "0.05" is 5 units at scale 2.
        if (units == 0 && c == '0' && !separator) {
            ++digits;  // a leading zero counts as a digit but not towards the limit
            continue;
        }
        units = units * 10 + (c - '0');
        ++digits;
        if (separator)
            ++decimals;
        // Tested after each digit, so units never grows far enough to overflow the next
        // multiplication.
        if (units >= pow10(kMaxDigits))
            return fail(ErrorKind::Invalid, "\"" + std::string(text) + "\" hat zu viele Stellen.");
    }
    if (digits == 0)
        return invalid();
    if (decimals > kMaxScale) {
        units = atScale(units, decimals, kMaxScale);
        decimals = kMaxScale;
    }
    return Decimal(static_cast<std::int64_t>(negative ? -units : units), decimals);
}

Decimal Decimal::leadingNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    Wide units = 0;
    int decimals = 0;
    bool separator = false;
    bool roundUp = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !separator) {
            separator = true;
            continue;
        }
        if (!isDecimalDigit(c))
            break;
        // The tenth decimal is not stored, it just decides the rounding; the digits after it
        // cannot change the result.
        if (separator && decimals == kMaxScale) {
            roundUp = c >= '5';  // the first decimal past the scale rounds the magnitude
            break;
        }
        if (units < pow10(kMaxDigits))
            units = units * 10 + (c - '0');
        if (separator)
            ++decimals;
    }
    // Done before the sign is applied, so negative numbers also round away from zero.
    if (roundUp)
        ++units;
    return Decimal(clamped(negative ? -units : units), decimals);
}

Decimal Decimal::rescaled(int scale) const
{
    scale = std::clamp(scale, 0, kMaxScale);
    return Decimal(clamped(atScale(units_, scale_, scale)), scale);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    // At the larger scale neither operand loses decimals: 1.5 + 2.25 becomes 150 + 225 units.
    const int scale = std::max(a.scale_, b.scale_);
    return Decimal(clamped(atScale(a.units_, a.scale_, scale) + atScale(b.units_, b.scale_, scale)), scale);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + (-b);
}

Decimal Decimal::times(const Decimal& factor, int scale) const
{
    scale = std::clamp(scale, 0, kMaxScale);
    // The product carries the decimals of both factors: 12.50 times 0.19 is 23750 units at scale
    // 4, which becomes 2.38 at scale 2.
    const Wide product = static_cast<Wide>(units_) * factor.units_;
    return Decimal(clamped(atScale(product, scale_ + factor.scale_, scale)), scale);
}

Decimal Decimal::dividedBy(const Decimal& divisor, int scale) const
{
    scale = std::clamp(scale, 0, kMaxScale);
    if (divisor.units_ == 0)
        return Decimal(0, scale);
    // units / divisor.units carries scale_ - divisor.scale_ decimals; bring it to `scale`.
    const int shift = scale + divisor.scale_ - scale_;
    // Scaling before the division leaves one rounding. For 1.2345 / 2 at scale 2 the shift is -2,
    // so 12345 / 200 gives 62 units, or 0.62.
    Wide numerator = units_;
    Wide denominator = divisor.units_;
    if (shift >= 0)
        numerator *= pow10(shift);
    else
        denominator *= pow10(-shift);
    return Decimal(clamped(roundedQuotient(numerator, denominator)), scale);
}

int Decimal::compare(const Decimal& a, const Decimal& b)
{
    const int scale = std::max(a.scale_, b.scale_);
    const Wide left = atScale(a.units_, a.scale_, scale);
    const Wide right = atScale(b.units_, b.scale_, scale);
    return left < right ? -1 : (left > right ? 1 : 0);
}

std::string Decimal::toString() const
{
    const bool negative = units_ < 0;
    // Widened before the sign changes, because the lowest 64-bit value has no positive counterpart
    // in 64 bits.
    Wide magnitude = negative ? -static_cast<Wide>(units_) : static_cast<Wide>(units_);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (scale_ > 0) {
        // Leaves at least one digit before the point: 5 units at scale 2 become "005" and then
        // "0.05".
        if (static_cast<int>(digits.size()) <= scale_)
            digits.insert(0, static_cast<std::size_t>(scale_ + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

std::string Decimal::toFixed(int width, int decimals) const
{
    const std::string text = rescaled(decimals).toString();
    if (width <= 0)
        return {};
    // Sign and point count towards the width: 12.5 with two decimals needs five characters and
    // gives "****" at width 4.
    if (static_cast<int>(text.size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

}  // namespace velm::rt
