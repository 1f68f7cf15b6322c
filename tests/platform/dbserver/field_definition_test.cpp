// The platform field spec: its checks in order, their standard and own messages, and the
// conversion between a control's text and the field's value.

#include <gtest/gtest.h>

#include "platform/dbserver/field_definition.h"

namespace velm::test {
namespace {

using dbs::FieldSpec;
using dbs::FieldValue;
using dbs::HyperLabel;

// The result is dereferenced unchecked, so pass only dates that exist in the calendar.
rt::Date day(int year, int month, int dayOfMonth)
{
    return *rt::Date::fromYmd(year, month, dayOfMonth);
}

HyperLabel named(const char* name)
{
    return HyperLabel{name, {}, {}, {}};
}

// The caption "Name" differs from the name "NAME", so a message shows which of the two it was
// built from.
FieldSpec textField()
{
    return FieldSpec(HyperLabel{"NAME", "Name", "", "Riders_NAME"}, 'C', 10, 0);
}
// Six characters including the point and two decimals: 999.99 just fits, 1000.00 would need seven.
// The empty caption makes messages fall back to the name.
FieldSpec numberField()
{
    return FieldSpec(HyperLabel{"SCORE", "", "", ""}, 'N', 6, 2);
}

struct Case {
    const char* what;
    // A factory, not a finished spec: each test builds its own when it runs, so no status or
    // setting carries over from another case.
    std::function<FieldSpec()> spec;
    FieldValue value;
    const char* status;  // nullptr: valid
};

class FieldSpecChecks : public ::testing::TestWithParam<Case> {};

TEST_P(FieldSpecChecks, GiveTheFirstFailureAsStatus)
{
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    FieldSpec spec = c.spec();
    const bool valid = spec.PerformValidations(c.value);
    if (!c.status) {
        EXPECT_TRUE(valid);
        EXPECT_FALSE(spec.Status().has_value());
        return;
    }
    EXPECT_FALSE(valid);
    // Must stop the test here, since the next lines dereference the status.
    ASSERT_TRUE(spec.Status().has_value());
    EXPECT_EQ(spec.Status()->description, c.status);
    // The status carries the field's name with standard and own messages alike.
    EXPECT_EQ(spec.Status()->name, spec.label.name);
}

// The expected messages are single-byte text. A literal is split after \xF6 where a "c" follows,
// because the compiler would read that letter as another hex digit; "g\xFCltig" needs no split, as
// "l" is none. Test names come from the position in this table, so a case inserted in the middle
// renames those after it.
const Case kCases[] = {
    {"text that fits", textField, std::string("Anna      "), nullptr},
    {"trailing blanks do not count", textField, std::string("Anna Maria     "), nullptr},
    {"text too long", textField, std::string("Anna-Maria Z"),
     "Name: h\xF6"
     "chstens 10 Zeichen."},
    {"number for a text field", textField, 5.0, "Name: der Wert ist kein Text."},
    {"NIL passes when not required", textField, FieldValue{}, nullptr},
    {"blank passes when not required", textField, std::string("   "), nullptr},
    {"blank fails when required",
     [] {
         // Text of blanks only counts as no entry, just as NIL does in the next case.
         auto s = textField();
         s.SetRequired(true);
         return s;
     },
     std::string("  "), "Name: eine Eingabe ist erforderlich."},
    {"NIL fails when required",
     [] {
         auto s = textField();
         s.SetRequired(true);
         return s;
     },
     FieldValue{}, "Name: eine Eingabe ist erforderlich."},
    {"own message of the required check",
     [] {
         // An own message replaces the whole standard sentence, including the caption in front.
         auto s = textField();
         s.SetRequired(true, HyperLabel{"NAME", "", "Bitte Namen eingeben", "H1"});
         return s;
     },
     std::string(), "Bitte Namen eingeben"},
    {"minimum length",
     [] {
         // Trailing blanks are left out of the count: "Al  " has 2 characters, one short of the
         // minimum.
         auto s = textField();
         s.SetMinLength(3);
         return s;
     },
     std::string("Al  "), "Name: mindestens 3 Zeichen."},
    {"minimum length reached",
     [] {
         auto s = textField();
         s.SetMinLength(3);
         return s;
     },
     std::string("Ali"), nullptr},
    {"number that fits, caption empty: the name is the title", numberField, 999.99, nullptr},
    {"number too wide", numberField, 1000.0,
     "SCORE: die Zahl passt nicht in 6 Stellen mit 2 Nachkommastellen."},
    {"text for a number field", numberField, std::string("12a"), "SCORE: 12a ist keine g\xFCltige Zahl."},
    {"own message of the type check",
     [] {
         // The type check's own message is set directly in the field; the other checks take theirs
         // as an argument of their setter.
         auto s = numberField();
         s.typeMessage = HyperLabel{"SCORE", "", "Zahl!", ""};
         return s;
     },
     std::string("x"), "Zahl!"},
    {"below the range",
     [] {
         // The bounds appear in the message with the field's two decimals, 1.0 as 1.00.
         auto s = numberField();
         s.SetRange(1.0, 10.0);
         return s;
     },
     0.5, "SCORE: der Wert muss zwischen 1.00 und 10.00 liegen."},
    {"zero is empty and passes a range when not required",
     [] {
         // 0.0 lies below the lower bound of 1.0, yet it passes because an empty value is not held
         // against the range unless the field is required.
         auto s = numberField();
         s.SetRange(1.0, 10.0);
         return s;
     },
     0.0, nullptr},
    {"above an open-bottom range",
     [] {
         // An empty FieldValue leaves that end of the range open, and the message then names only
         // the bound that exists.
         auto s = numberField();
         s.SetRange(FieldValue{}, 10.0);
         return s;
     },
     10.5,
     "SCORE: der Wert darf h\xF6"
     "chstens 10.00 sein."},
    {"on the bounds",
     [] {
         // The upper bound itself still belongs to the range.
         auto s = numberField();
         s.SetRange(1.0, 10.0);
         return s;
     },
     10.0, nullptr},
    {"date range",
     [] {
         // One day before the lower bound. The bound is shown in the message as day.month.year.
         FieldSpec s(HyperLabel{"BORN", "Geboren", "", ""}, 'D', 8, 0);
         s.SetRange(day(1900, 1, 1), FieldValue{});
         return s;
     },
     day(1899, 12, 31), "Geboren: der Wert muss mindestens 01.01.1900 sein."},
    {"logical", [] { return FieldSpec(named("PAID"), 'L', 1, 0); }, true, nullptr},
    {"text for a logical", [] { return FieldSpec(named("PAID"), 'L', 1, 0); }, std::string("ja"),
     "PAID: ja ist kein g\xFCltiger logischer Wert."},
    {"memo text has no length limit", [] { return FieldSpec(named("NOTE"), 'M', 10, 0); },
     std::string(300, 'x'), nullptr},
    {"validation function refuses",
     [] {
         // std::get throws if the value holds another type, so this function relies on being
         // handed text.
         auto s = textField();
         s.SetValidation([](const FieldValue& v) { return std::get<std::string>(v) != "Bert"; });
         return s;
     },
     std::string("Bert"), "Name: der Wert ist ung\xFCltig."},
    {"validation runs after the other checks",
     [] {
         // Both checks would refuse "Bert": it has 4 characters of the required 5, and the
         // function always returns false. The length message shows which check came first.
         auto s = textField();
         s.SetMinLength(5);
         s.SetValidation([](const FieldValue&) { return false; }, HyperLabel{"NAME", "", "nie", ""});
         return s;
     },
     std::string("Bert"), "Name: mindestens 5 Zeichen."},
    {"own message of the validation",
     [] {
         auto s = textField();
         s.SetValidation([](const FieldValue&) { return false; }, HyperLabel{"NAME", "", "nie", ""});
         return s;
     },
     std::string("Bert"), "nie"},
};

INSTANTIATE_TEST_SUITE_P(Table, FieldSpecChecks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // descriptions with their blanks cannot serve; SCOPED_TRACE shows
                             // them on a failure instead.
                             return "case" + std::to_string(info.index);
                         });

TEST(FieldSpecTest, ValidValueClearsTheStatusOfAnEarlierFailure)
{
    // The same spec is used for both calls, since the point is what the second leaves of the first
    // one's status.
    FieldSpec spec = textField();
    EXPECT_FALSE(spec.PerformValidations(std::string("much too long a name")));
    ASSERT_TRUE(spec.Status().has_value());
    // The standard message has no help context, although the field's own label has one.
    EXPECT_EQ(spec.Status()->helpContext, "");
    EXPECT_TRUE(spec.PerformValidations(std::string("Anna")));
    EXPECT_FALSE(spec.Status().has_value());
}

TEST(FieldSpecTest, ControlTextConvertsToTheFieldsType)
{
    const FieldSpec number = numberField();
    // Blanks around a number are dropped, and a comma or a point is taken as the decimal sign.
    EXPECT_EQ(number.valueOfText(" 12,5 "), FieldValue(12.5));
    EXPECT_EQ(number.valueOfText("-3.25"), FieldValue(-3.25));
    // An empty control gives zero, which the checks treat as no entry.
    EXPECT_EQ(number.valueOfText(""), FieldValue(0.0));
    EXPECT_EQ(number.valueOfText("1.2.3"), FieldValue(std::string("1.2.3")));  // left for the type check
    EXPECT_EQ(number.valueOfText("12-"), FieldValue(std::string("12-")));
    // The text has the field's decimals but no leading blanks to fill the width of 6.
    EXPECT_EQ(number.textOfValue(12.5), "12.50");

    const FieldSpec date(named("BORN"), 'D', 8, 0);
    EXPECT_EQ(date.valueOfText("24.12.2001"), FieldValue(day(2001, 12, 24)));
    // An empty date goes both ways: blank text becomes Date(), and Date() becomes empty text again
    // below.
    EXPECT_EQ(date.valueOfText("  "), FieldValue(rt::Date()));
    // February has no 31st, so the text is kept as typed instead of being moved to another day.
    EXPECT_EQ(date.valueOfText("31.02.2001"), FieldValue(std::string("31.02.2001")));
    EXPECT_EQ(date.textOfValue(day(2001, 12, 24)), "24.12.2001");
    EXPECT_EQ(date.textOfValue(rt::Date()), "");

    const FieldSpec logical(named("PAID"), 'L', 1, 0);
    // The letter is accepted in either case, and J counts as true, but true is always written back
    // as T.
    EXPECT_EQ(logical.valueOfText("J"), FieldValue(true));
    EXPECT_EQ(logical.valueOfText("f"), FieldValue(false));
    EXPECT_EQ(logical.textOfValue(true), "T");

    // Only the way to the control trims the trailing blanks of the stored text; the way back keeps
    // the typed text with its blanks on both sides.
    EXPECT_EQ(textField().textOfValue(std::string("Anna      ")), "Anna");
    EXPECT_EQ(textField().valueOfText(" Anna "), FieldValue(std::string(" Anna ")));
}

}  // namespace
}  // namespace velm::test
