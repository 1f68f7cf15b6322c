/*
 * Exercises the variant type that carries the program's values: its kinds, its text form,
 * emptiness, equality and order. Number handling runs through several tests, because a number also
 * carries a count of decimals that decides its text, while comparing disregards noise such as that
 * in 0.1 + 0.2. Arrays are held by reference, which affects both equality and copying. The cases
 * build a Value straight from C++ literals, so they also depend on its implicit conversions.
 */
#include "platform/runtime/value.h"

#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velm::rt {
namespace {

// Smallest object a Value can hold; AsString puts its className in braces.
class Judge : public Object {
public:
    std::string className() const override { return "RICHTERDB"; }
};

// Unwraps the date at once, so callers must pass a day that exists.
Date valueYmd(int y, int m, int d)
{
    return Date::fromYmd(y, m, d).value();
}

TEST(Value, KindsAndTypeLetters)
{
    struct Case {
        Value value;
        char type;
    };
    const Case cases[] = {
        {Value(), 'U'},
        {Value(true), 'L'},
        {Value(7), 'N'},
        {Value(7.5), 'N'},
        {Value("x"), 'C'},
        {Value(valueYmd(2024, 3, 5)), 'D'},
        {Value::newArray(), 'A'},
        {Value(ObjectRef(std::make_shared<Judge>())), 'O'},
        {Value(Symbol("vanum")), '#'},
        {Value(std::size_t{3}), 'N'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValType(c.value), c.type) << AsString(c.value);
}

TEST(Value, NumbersCarryTheirDecimals)
{
    EXPECT_EQ(Value(7).decimals(), 0);
    EXPECT_EQ(Value(7.5).decimals(), 1);
    EXPECT_EQ(Value(8.25).decimals(), 2);
    EXPECT_EQ(Value(0.1 + 0.2).decimals(), 1);  // 0.30000000000000004 counts as 0.3
    EXPECT_EQ(Value(1250.0).decimals(), 0);
    EXPECT_EQ(Value(-0.005).decimals(), 3);
    // The count given overrides the one the number itself would need, 0 for a plain 7.
    EXPECT_EQ(Value::withDecimals(7, 1).decimals(), 1);
}

TEST(Value, AsStringForEveryKind)
{
    // Starts from fresh settings, so that nothing an earlier test changed can reach the texts
    // expected below.
    resetSettings();
    const auto array = Value::newArray({1, 2, 3});
    struct Case {
        Value value;
        const char* text;
    };
    // Rounding alone loses the wanted decimals: Round(7, 1) is plain 7, and withDecimals makes it
    // print as "7.0". An empty date keeps its points and ten places, and an array shows its
    // length, not its elements.
    const Case cases[] = {
        {Value(), "NIL"},
        {Value(true), ".T."},
        {Value(false), ".F."},
        {Value(12), "12"},
        {Value(-3), "-3"},
        {Value::withDecimals(Round(7.5, 1), 1), "7.5"},
        {Value::withDecimals(Round(7, 1), 1), "7.0"},
        {Value::withDecimals(Round(8.25, 1), 1), "8.3"},
        {Value::withDecimals(Round(7.5, 0), 0), "8"},
        {Value("  text "), "  text "},
        {Value(valueYmd(2024, 3, 5)), "05.03.2024"},
        {Value(Date{}), "  .  .    "},
        {array, "{[3]}"},
        {Value(ObjectRef(std::make_shared<Judge>())), "{RICHTERDB}"},
        {Value(Symbol("Vanum")), "VANUM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsString(c.value), c.text);
}

TEST(Value, EmptyForEveryKind)
{
    const Value empties[] = {Value(),          Value(false),  Value(0),          Value(0.0),        Value(""),
                             Value(" \t\r\n"), Value(Date{}), Value::newArray(), Value(ObjectRef())};
    for (const auto& v : empties)
        EXPECT_TRUE(Empty(v)) << AsString(v);
    // An array counts by its length, so one that holds a single NIL is not empty.
    const Value full[] = {Value(true),
                          Value(0.01),
                          Value(" x"),
                          Value(valueYmd(2024, 1, 1)),
                          Value::newArray({Value()}),
                          Value(ObjectRef(std::make_shared<Judge>()))};
    for (const auto& v : full)
        EXPECT_FALSE(Empty(v)) << AsString(v);
}

TEST(Value, EqualityExactAndNonExact)
{
    struct Case {
        Value left;
        Value right;
        bool nonExact;  // "="
        bool exact;     // "=="
    };
    const auto shared = Value::newArray({1});
    // Here "==" counts trailing blanks, so "abc " differs from "abc", unlike equalsExact on plain
    // strings. Values of different kinds are unequal rather than converted: 7 is not "7", and NIL
    // is not "".
    const Case cases[] = {
        {"123", "12", true, false},
        {"12", "123", false, false},
        {"abc", "", true, false},
        {"abc", "abc", true, true},
        {"abc ", "abc", true, false},
        {7, 7.0, true, true},
        {0.1 + 0.2, 0.3, true, true},
        {7, 7.01, false, false},
        {7, "7", false, false},
        {Value(), Value(), true, true},
        {Value(), "", false, false},
        {true, true, true, true},
        {true, false, false, false},
        {Value(valueYmd(2024, 3, 5)), Value(valueYmd(2024, 3, 5)), true, true},
        {Value(Date{}), Value(valueYmd(2024, 3, 5)), false, false},
        {shared, shared, true, true},
        {Value::newArray({1}), Value::newArray({1}), false, false},  // other reference
        {Value(Symbol("a")), Value(Symbol("A")), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << AsString(c.left) << " vs " << AsString(c.right));
        EXPECT_EQ(equalsNonExact(c.left, c.right), c.nonExact);
        EXPECT_EQ(c.left == c.right, c.exact);
    }
}

TEST(Value, InListUsesTheNonExactRule)
{
    EXPECT_TRUE(InList("0000000193", {"0000000193", "0000000194", "0000000195"}));
    EXPECT_FALSE(InList("0000000196", {"0000000193", "0000000194", "0000000195"}));
    // The value sought is the left side of the comparison: "true " begins with the entry "true",
    // so the blank does no harm.
    EXPECT_TRUE(InList("true ", {"true", "false"}));
    EXPECT_TRUE(InList(3, {1, 2, 3.0}));
    EXPECT_FALSE(InList(3, {"3"}));
    EXPECT_FALSE(InList("x", {}));
}

TEST(Value, OrderingWithinAndAcrossKinds)
{
    EXPECT_LT(compare(1, 2), 0);
    EXPECT_EQ(compare(0.1 + 0.2, 0.3), 0);
    EXPECT_LT(compare("Ab", "a"), 0);    // byte order: upper case first
    // Bytes must compare as unsigned. With a signed char 0xC4 would be negative and come before
    // "Z".
    EXPECT_LT(compare("Z", "\xC4"), 0);  // "Ä" after the ASCII letters
    EXPECT_LT(compare("ab", "abc"), 0);
    EXPECT_LT(compare(Value(Date{}), Value(valueYmd(1, 1, 1))), 0);
    EXPECT_LT(compare(false, true), 0);
    EXPECT_LT(compare(Value(), false), 0);  // NIL first

    std::vector<Value> mixed = {"b", 2, Value(), "a", 1, true};
    // Sorting uses operator<, which must give a consistent order across kinds or std::sort has
    // undefined behaviour. Kind decides first, then value: NIL, logical, numbers, text.
    std::sort(mixed.begin(), mixed.end());
    std::vector<std::string> texts;
    for (const auto& v : mixed)
        texts.push_back(AsString(v));
    EXPECT_EQ(texts, (std::vector<std::string>{"NIL", ".T.", "1", "2", "a", "b"}));
}

TEST(Value, ArraysAreSharedReferences)
{
    const Value a = Value::newArray({1, 2});
    const Value b = a;
    // The copy shares the array, so the element added through b is seen through a.
    b.array()->push_back(3);
    EXPECT_EQ(a.array()->size(), 3u);
    // Asking for the wrong kind gives a neutral answer, a null pointer, 0 or an empty text, so
    // callers who must tell 0 from "not a number" have to check the kind first.
    EXPECT_EQ(Value("x").array(), nullptr);
    EXPECT_EQ(Value("x").number(), 0);
    EXPECT_EQ(Value(5).text(), "");
}

}  // namespace
}  // namespace velm::rt
