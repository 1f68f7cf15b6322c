#pragma once
// The run time's dynamic value: nil, logical, number (a double with the number of decimals
// it carries), text (Windows-1252 bytes), date, array, object or symbol. Arrays and objects
// are references, as in the run time: copying a value shares them.

#include "platform/runtime/date.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velm::rt {

class Value;
using Array = std::vector<Value>;
using ArrayRef = std::shared_ptr<Array>;

// Base of the program's objects that travel inside values.
class Object {
public:
    virtual ~Object() = default;
    virtual std::string className() const = 0;
};
using ObjectRef = std::shared_ptr<Object>;

// A symbol (#NAME): an upper-case name.
struct Symbol {
    std::string name;
    explicit Symbol(std::string_view text);
    bool operator==(const Symbol&) const = default;
};

enum class ValueKind { Nil, Logical, Number, Text, Date, Array, Object, Symbol };

class Value {
public:
    struct Number {
        double value = 0;
        int decimals = 0;
    };

    Value() = default;  // NIL
    Value(bool logical) : data_(logical) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Value(T number)
        : data_(Number{static_cast<double>(number), 0})
    {}
    // Decimals as the number is written (7.5 carries 1, 8.25 carries 2; at most 15).
    Value(double number);
    Value(std::string text) : data_(std::move(text)) {}
    Value(std::string_view text) : data_(std::string(text)) {}
    Value(const char* text) : data_(std::string(text)) {}
    Value(rt::Date date) : data_(date) {}
    Value(ArrayRef array) : data_(std::move(array)) {}
    Value(ObjectRef object) : data_(std::move(object)) {}
    Value(rt::Symbol symbol) : data_(std::move(symbol)) {}

    // A number with the decimals given (Round(x, 1) gives a value with 1 decimal).
    static Value withDecimals(double value, int decimals);
    // A new array holding `items`.
    static Value newArray(std::initializer_list<Value> items = {});

    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    bool isNil() const { return kind() == ValueKind::Nil; }
    bool isLogical() const { return kind() == ValueKind::Logical; }
    bool isNumber() const { return kind() == ValueKind::Number; }
    bool isText() const { return kind() == ValueKind::Text; }
    bool isDate() const { return kind() == ValueKind::Date; }
    bool isArray() const { return kind() == ValueKind::Array; }
    bool isObject() const { return kind() == ValueKind::Object; }
    bool isSymbol() const { return kind() == ValueKind::Symbol; }

    // Typed reads; a value of another kind gives the kind's empty value (false, 0, "",
    // the empty date, no array, no object, the empty symbol).
    bool logical() const;
    double number() const;
    int decimals() const;
    const std::string& text() const;
    rt::Date date() const;
    const ArrayRef& array() const;
    const ObjectRef& object() const;
    const rt::Symbol& symbol() const;

    // "==": same kind and the same value; texts byte for byte, numbers within the float
    // tolerance of "=", arrays and objects the same reference.
    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, Number, std::string, rt::Date, ArrayRef, ObjectRef, rt::Symbol> data_;
};

// The run time's one-letter type of a value: U, L, N, C, D, A, O, #.
char ValType(const Value& value);

// Text form: NIL, .T./.F., a number with its decimals and no leading blanks ("7.0" for 7
// with one decimal), the text itself, the date in the process date format, "{[n]}" for an
// array of n elements, "{CLASSNAME}" for an object, the symbol's name.
std::string AsString(const Value& value);

// NIL, .F., 0, a text of blanks only, the empty date, an empty array, no object.
bool Empty(const Value& value);

// "=" as the program uses it (SET EXACT OFF): texts compare non-exactly (the left text
// begins with the right one), numbers within the run time's float tolerance, other kinds
// as "==". Values of different kinds are unequal.
bool equalsNonExact(const Value& left, const Value& right);

// Ordering of two values of one kind (-1, 0, 1): numbers, dates (empty first), texts by
// byte value, logicals (.F. first), symbols by name. Values of different kinds order by
// kind so that mixed lists still sort.
int compare(const Value& left, const Value& right);
inline bool operator<(const Value& left, const Value& right)
{
    return compare(left, right) < 0;
}

// True when `value` equals ("=" as above) one of the candidates.
bool InList(const Value& value, std::initializer_list<Value> candidates);

}  // namespace velm::rt
