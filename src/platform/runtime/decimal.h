#pragma once
// Decimal: an exact fixed-point number for money and other figures that tables store as
// N fields: a 64-bit count of units and a scale (the number of decimals, 0..9), so 12.50
// is 1250 units at scale 2. Amounts are never held as binary doubles.
//
// - Parsing is exact: "1234.56", " -7,5 " and "+3" read as typed; "," counts as ".".
// - Rounding is half away from zero (2.345 -> 2.35, -2.345 -> -2.35) wherever a result
//   must lose decimals: rescaling, multiplication, division.
// - Sums and differences keep the larger scale of their operands (1.5 + 2.25 = 3.75).
// - Values compare by amount, whatever their scales (1.50 == 1.5).
// The range is that of the units (about ±9.2e18 units); parsing refuses more than 18
// digits, and the callers' amounts (N fields of at most 19 characters) stay far below it.

#include "platform/runtime/result.h"

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace velm::rt {

class Decimal {
public:
    static constexpr int kMaxScale = 9;

    constexpr Decimal() = default;
    // `units` at `scale` decimals (scale clamped to 0..kMaxScale).
    static constexpr Decimal fromUnits(std::int64_t units, int scale)
    {
        return Decimal(units, scale < 0 ? 0 : (scale > kMaxScale ? kMaxScale : scale));
    }
    static constexpr Decimal fromInteger(std::int64_t value) { return Decimal(value, 0); }

    // The whole text as a number: blanks around it, an optional sign, digits with at most one
    // "." or "," (digits on at least one side). The scale is the number of decimals typed
    // (beyond kMaxScale they are rounded). Anything else is an Invalid error; an empty or
    // blank text too (callers that treat blank as zero say so).
    static Result<Decimal> parse(std::string_view text);
    // The leading number of a text, as the run time's VAL reads it: blanks, a sign, digits
    // and one "." with decimals; reading stops at the first other character ("0,50" -> 0,
    // "12 kg" -> 12); no number gives 0. Stored N fields read this way.
    static Decimal leadingNumber(std::string_view text);

    constexpr std::int64_t units() const { return units_; }
    constexpr int scale() const { return scale_; }
    constexpr bool isZero() const { return units_ == 0; }
    constexpr int sign() const { return units_ > 0 ? 1 : (units_ < 0 ? -1 : 0); }

    // The same amount at another scale, rounded half away from zero when decimals go.
    Decimal rescaled(int scale) const;
    Decimal abs() const { return Decimal(units_ < 0 ? -units_ : units_, scale_); }
    Decimal operator-() const { return Decimal(-units_, scale_); }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    // The product and the quotient at `scale` decimals, rounded half away from zero once,
    // from the exact result. Division by zero gives zero (callers test the divisor first
    // where a zero divisor means something).
    Decimal times(const Decimal& factor, int scale) const;
    Decimal dividedBy(const Decimal& divisor, int scale) const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        return compare(a, b) <=> 0;
    }

    // "-12.50": the amount with exactly its scale's decimals, "." as separator.
    std::string toString() const;
    // The amount right-aligned in `width` characters with `decimals` decimals (rounded half
    // away from zero), as STR and N fields show numbers; "*" × width when it does not fit.
    std::string toFixed(int width, int decimals) const;

    friend std::ostream& operator<<(std::ostream& out, const Decimal& value)
    {
        return out << value.toString();
    }

private:
    constexpr Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}
    static int compare(const Decimal& a, const Decimal& b);

    std::int64_t units_ = 0;
    int scale_ = 0;
};

}  // namespace velm::rt
