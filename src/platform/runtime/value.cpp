/*
 * Each Value holds one variant alternative and kind() is its index, so the order of ValueKind must
 * match the variant; the letters in ValType and the mixed-kind order in compare depend on it too.
 * Typed reads fall back to shared empty constants instead of failing, so the functions here test
 * the kind before they read. Equality, ordering and list search share one float tolerance, and a
 * number built from a double also counts its decimals, which AsString later writes.
 */
#include "platform/runtime/value.h"

#include "platform/runtime/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace velm::rt {
namespace {

// Two numbers closer than this (relative to their size, at least absolute) are equal, so
// that 0.1 + 0.2 = 0.3 as the run time's float compare has it.
constexpr double kFloatDelta = 1e-13;

bool numbersEqual(double a, double b)
{
    // Equal infinities have to match here, since their difference is NaN and fails the test below.
    if (a == b)
        return true;
    // The tolerance grows with the larger number but stays at least 1e-13: around 1000000 it is
    // 1e-7.
    const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= kFloatDelta * scale;
}

// Decimals of the number as written with 15 significant digits (trailing zeros dropped).
int decimalsOf(double value)
{
    // Infinity and NaN are written without an exponent, so the search for 'e' below would find
    // nothing.
    if (!std::isfinite(value) || value == 0)
        return 0;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    // The buffer is not terminated: read the exponent from its own characters only.
    std::string_view exponentText = text.substr(e + 1);
    // from_chars does not accept a leading plus and would leave the exponent at 0.
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    std::string_view mantissa = text.substr(0, e);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.remove_suffix(1);
    const std::size_t dot = mantissa.find('.');
    const int fraction = dot == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    // 8.25 leaves "8.25" with exponent 0, so 2 decimals; 0.05 leaves "5." with exponent -2, so 0 +
    // 2 = 2; 1500 leaves "1.5" with exponent 3, and -2 is raised to 0.
    return std::clamp(fraction - exponent, 0, 15);
}

template <typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// References have no order of their own; their addresses give a stable one for sorting.
int pointerOrder(const void* a, const void* b)
{
    // std::less orders pointers into unrelated objects consistently, which the built-in < does not
    // promise.
    const std::less<const void*> less;
    return less(a, b) ? -1 : (less(b, a) ? 1 : 0);
}

std::string bracketed(std::string_view open, std::string_view inner, std::string_view close)
{
    std::string out;
    out.reserve(open.size() + inner.size() + close.size());
    out.append(open).append(inner).append(close);
    return out;
}

// Reads that return a reference need something lasting to refer to when the kind does not match;
// these constants serve every Value.
const std::string kEmptyText;
const ArrayRef kNoArray;
const ObjectRef kNoObject;
const Symbol kEmptySymbol{""};

}  // namespace

Symbol::Symbol(std::string_view text) : name(Upper(text)) {}

Value::Value(double number) : data_(Number{number, decimalsOf(number)}) {}

Value Value::withDecimals(double value, int decimals)
{
    Value v;
    // Sets the number directly because Value(double) would count the decimals itself: 7 with 1
    // decimal would carry 0. Negative counts become 0.
    v.data_ = Number{value, std::max(0, decimals)};
    return v;
}

Value Value::newArray(std::initializer_list<Value> items)
{
    // Each call makes its own array, so two arrays built from the same items are unequal under ==.
    return Value(std::make_shared<Array>(items));
}

bool Value::logical() const
{
    const bool* b = std::get_if<bool>(&data_);
    return b != nullptr && *b;
}

double Value::number() const
{
    const Number* n = std::get_if<Number>(&data_);
    return n != nullptr ? n->value : 0.0;
}

int Value::decimals() const
{
    const Number* n = std::get_if<Number>(&data_);
    return n != nullptr ? n->decimals : 0;
}

// For a text the reference points into this Value, so it must not be used after the Value is
// changed or destroyed.
const std::string& Value::text() const
{
    const std::string* s = std::get_if<std::string>(&data_);
    return s != nullptr ? *s : kEmptyText;
}

Date Value::date() const
{
    const Date* d = std::get_if<Date>(&data_);
    return d != nullptr ? *d : Date{};
}

const ArrayRef& Value::array() const
{
    const ArrayRef* a = std::get_if<ArrayRef>(&data_);
    return a != nullptr ? *a : kNoArray;
}

const ObjectRef& Value::object() const
{
    const ObjectRef* o = std::get_if<ObjectRef>(&data_);
    return o != nullptr ? *o : kNoObject;
}

const Symbol& Value::symbol() const
{
    const Symbol* s = std::get_if<Symbol>(&data_);
    return s != nullptr ? *s : kEmptySymbol;
}

bool Value::operator==(const Value& other) const
{
    // Without this test the number 0 would equal NIL, because number() gives 0 for NIL.
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case ValueKind::Nil: return true;
    case ValueKind::Logical: return logical() == other.logical();
    case ValueKind::Number: return numbersEqual(number(), other.number());
    case ValueKind::Text: return text() == other.text();
    case ValueKind::Date: return date() == other.date();
    case ValueKind::Array: return array() == other.array();
    case ValueKind::Object: return object() == other.object();
    case ValueKind::Symbol: return symbol() == other.symbol();
    }
    return false;
}

char ValType(const Value& value)
{
    // One letter for each ValueKind, in the order of the enum; a new kind needs its letter at the
    // same position.
    static constexpr char kLetters[] = {'U', 'L', 'N', 'C', 'D', 'A', 'O', '#'};
    return kLetters[static_cast<int>(value.kind())];
}

std::string AsString(const Value& value)
{
    switch (value.kind()) {
    case ValueKind::Nil: return "NIL";
    case ValueKind::Logical: return value.logical() ? ".T." : ".F.";
    case ValueKind::Number: return Str(value.number(), 0, value.decimals());
    case ValueKind::Text: return value.text();
    case ValueKind::Date: return value.date().toText();
    case ValueKind::Array:
        // A null array reference is written like an array without elements, "{[0]}".
        return bracketed("{[", std::to_string(value.array() ? value.array()->size() : 0), "]}");
    case ValueKind::Object:
        return bracketed("{", value.object() ? value.object()->className() : std::string(), "}");
    case ValueKind::Symbol: return value.symbol().name;
    }
    return {};
}

bool Empty(const Value& value)
{
    switch (value.kind()) {
    case ValueKind::Nil: return true;
    case ValueKind::Logical: return !value.logical();
    // Compared exactly, without the float tolerance: 1e-14 is not empty although == finds it equal
    // to 0.
    case ValueKind::Number: return value.number() == 0;
    case ValueKind::Text: return EmptyText(value.text());
    case ValueKind::Date: return value.date().empty();
    case ValueKind::Array: return !value.array() || value.array()->empty();
    case ValueKind::Object: return !value.object();
    case ValueKind::Symbol: return value.symbol().name.empty();
    }
    return true;
}

bool equalsNonExact(const Value& left, const Value& right)
{
    // The string_view casts select the overload for texts; the one for Values is this function
    // itself.
    if (left.isText() && right.isText())
        return equalsNonExact(std::string_view(left.text()), std::string_view(right.text()));
    return left == right;
}

int compare(const Value& left, const Value& right)
{
    // Kinds rank as they stand in ValueKind, so NIL sorts before everything else and any text
    // before any date.
    if (left.kind() != right.kind())
        return threeWay(static_cast<int>(left.kind()), static_cast<int>(right.kind()));
    switch (left.kind()) {
    case ValueKind::Nil: return 0;
    case ValueKind::Logical: return threeWay(left.logical(), right.logical());
    case ValueKind::Number:
        // The tolerance comes first so that numbers equal under == also compare as 0, such as 0.1
        // + 0.2 and 0.3.
        return numbersEqual(left.number(), right.number()) ? 0 : threeWay(left.number(), right.number());
    case ValueKind::Text: {
        // Texts are ordered exactly, so "AB" comes after "A" even though equalsNonExact("AB", "A")
        // is true. The sign alone is kept, since string::compare may return any magnitude.
        const int c = left.text().compare(right.text());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueKind::Date: return threeWay(left.date(), right.date());
    case ValueKind::Symbol: return threeWay(left.symbol().name, right.symbol().name);
    case ValueKind::Array: return pointerOrder(left.array().get(), right.array().get());
    case ValueKind::Object: return pointerOrder(left.object().get(), right.object().get());
    }
    return 0;
}

bool InList(const Value& value, std::initializer_list<Value> candidates)
{
    // The value stands on the left, and the direction matters for texts: "ABC" is found in a list
    // holding "AB", but "AB" is not found in one holding "ABC".
    return std::any_of(candidates.begin(), candidates.end(),
                       [&value](const Value& c) { return equalsNonExact(value, c); });
}

}  // namespace velm::rt
