/*
 * Turns typed text into field values and checks values against a field's rules. Text first goes
 * through valueOfText, which converts it to the kind the field type holds or hands it back as text
 * when it cannot; PerformValidations then tests the value and leaves the first broken rule as a
 * message in status_. refusalOfText runs both steps, and fieldSpecOf supplies the rules, from the
 * server's own description or else from the table structure.
 */
#include "platform/dbserver/field_definition.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/xbase/field_value.h"

namespace velm::dbs {

namespace {

// Removes blanks only, so a tab stays part of the text. The result is a view into the argument and
// must not outlive it.
std::string_view trimRight(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view trim(std::string_view text)
{
    text = trimRight(text);
    const std::size_t begin = text.find_first_not_of(' ');
    return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
}

// All of these types carry their value as a double, which fitsType relies on.
bool isNumericType(char type)
{
    return type == 'N' || type == 'F' || type == 'I' || type == 'B' || type == 'Y';
}

bool isDateType(char type)
{
    return type == 'D' || type == 'T';
}

bool isTextType(char type)
{
    return type == 'C' || type == 'M';
}

// The kind of value a field type holds, for the type check and its message.
const char* kindName(char type)
{
    if (isTextType(type))
        return "kein Text";
    if (isNumericType(type))
        return "keine Zahl";
    if (isDateType(type))
        return "kein Datum";
    if (type == 'L')
        return "kein logischer Wert";
    return nullptr;
}

// What typed text that does not convert to the field's type is not ("31.02.2026 ist kein
// gültiges Datum.").
const char* invalidKindName(char type)
{
    if (isNumericType(type))
        return "keine g\xFCltige Zahl";
    if (isDateType(type))
        return "kein g\xFCltiges Datum";
    if (type == 'L')
        return "kein g\xFCltiger logischer Wert";
    return nullptr;
}

// A type refused here needs an entry in kindName too, since PerformValidations appends that name
// to a string and a null pointer there would be undefined behaviour.
bool fitsType(char type, const FieldValue& value)
{
    if (isTextType(type))
        return std::holds_alternative<std::string>(value);
    if (isNumericType(type))
        return std::holds_alternative<double>(value);
    if (isDateType(type))
        return std::holds_alternative<rt::Date>(value);
    if (type == 'L')
        return std::holds_alternative<bool>(value);
    return true;  // a type without checks of its own
}

// A strict number: optional sign, digits, at most one decimal mark ("." or ","), nothing
// else but surrounding blanks.
std::optional<double> parseStrictNumber(std::string_view text)
{
    text = trim(text);
    // Blank input counts as zero, so clearing a number field gives a number and not text; a
    // required field then refuses it, because isEmptyValue treats zero as empty.
    if (text.empty())
        return 0.0;
    std::string plain(text);
    bool mark = false;
    bool digit = false;
    // The decimal comma becomes a point on the way, and a second mark ends the parse: "12,5" gives
    // 12.5, while "1.234,5" is refused rather than read with a thousands separator. A sign counts
    // only in first place.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        char& c = plain[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if ((c == '.' || c == ',') && !mark)
            c = '.', mark = true;
        else if (!((c == '-' || c == '+') && i == 0))
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over.
    const char* begin = plain.data() + (plain[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(begin, plain.data() + plain.size(), value, std::chars_format::fixed);
    // A number outside the range of a double ends here as no number, as does text that was not
    // consumed to its end.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

// Compares two values of the same kind: <0, 0, >0; nullopt for different kinds or NIL.
std::optional<int> compareValues(const FieldValue& left, const FieldValue& right)
{
    if (left.index() != right.index())
        return std::nullopt;
    // Trailing blanks don't count, so "AB" and "AB  " are equal, as with text padded to its field
    // width.
    if (const auto* text = std::get_if<std::string>(&left)) {
        const int order = trimRight(*text).compare(trimRight(std::get<std::string>(right)));
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    if (const auto* number = std::get_if<double>(&left)) {
        const double other = std::get<double>(right);
        return *number < other ? -1 : (*number > other ? 1 : 0);
    }
    if (const auto* date = std::get_if<rt::Date>(&left)) {
        const auto order = *date <=> std::get<rt::Date>(right);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    if (const auto* logical = std::get_if<bool>(&left))
        return int(*logical) - int(std::get<bool>(right));
    return std::nullopt;
}

}  // namespace

// Zero, false, an empty date, blank text and NIL all count as empty. A required number field
// therefore refuses 0, and a required logical field refuses false.
bool isEmptyValue(const FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return trim(*text).empty();
    if (const auto* number = std::get_if<double>(&value))
        return *number == 0;
    if (const auto* logical = std::get_if<bool>(&value))
        return !*logical;
    if (const auto* date = std::get_if<rt::Date>(&value))
        return date->empty();
    return true;
}

FieldSpec::FieldSpec(HyperLabel label, char type, int length, int decimals)
    : label(std::move(label)), type(type), length(length), decimals(decimals)
{}

// A minimum of 0 or less switches the check off. Without a message of its own, the rule is
// reported with a generated text.
void FieldSpec::SetMinLength(int minimum, std::optional<HyperLabel> message)
{
    minLength_ = minimum;
    minLengthMessage_ = std::move(message);
}

// A NIL bound leaves its side open, since compareValues gives no answer for values of different
// kinds.
void FieldSpec::SetRange(FieldValue minimum, FieldValue maximum, std::optional<HyperLabel> message)
{
    minimum_ = std::move(minimum);
    maximum_ = std::move(maximum);
    rangeMessage_ = std::move(message);
}

void FieldSpec::SetValidation(Validation validation, std::optional<HyperLabel> message)
{
    validation_ = std::move(validation);
    validationMessage_ = std::move(message);
}

void FieldSpec::SetRequired(bool required, std::optional<HyperLabel> message)
{
    required_ = required;
    requiredMessage_ = std::move(message);
}

std::string FieldSpec::fieldTitle() const
{
    return label.caption.empty() ? label.name : label.caption;
}

// A message set for the rule replaces the whole text, field title included. The result is always
// false, so that a check can return it directly.
bool FieldSpec::fail(const std::optional<HyperLabel>& message, std::string text)
{
    status_ = message ? *message : HyperLabel{label.name, {}, fieldTitle() + ": " + text, {}};
    return false;
}

// The checks run in a fixed order and stop at the first failure: required, type, length, range,
// then the validation function. The old status is cleared first, so after a success none is left.
bool FieldSpec::PerformValidations(const FieldValue& value)
{
    status_.reset();
    if (isEmptyValue(value)) {
        if (required_)
            return fail(requiredMessage_, "eine Eingabe ist erforderlich.");
        // An optional empty value skips the remaining rules: 0 passes a range of 1 to 10, and
        // blank text passes a minimum length of 3.
        if (std::holds_alternative<std::monostate>(value) || fitsType(type, value))
            return true;
        // An empty value of the wrong kind (blank text for a number) still fails below.
    }
    if (!fitsType(type, value)) {
        // Text in a number, date or logical field is input that valueOfText could not convert, so
        // the message quotes it: "12a" gives "12a ist keine gültige Zahl."
        const auto* typed = std::get_if<std::string>(&value);
        if (typed && invalidKindName(type))
            return fail(typeMessage, std::string(trim(*typed)) + " ist " + invalidKindName(type) + ".");
        return fail(typeMessage, std::string("der Wert ist ") + kindName(type) + ".");
    }

    if (const auto* text = std::get_if<std::string>(&value)) {
        // Both length limits count without trailing blanks, so padding neither breaks the maximum
        // nor helps to reach the minimum. Only type C has the maximum; the minimum holds for memo
        // text too.
        const std::size_t size = trimRight(*text).size();
        if (type == 'C' && length > 0 && size > static_cast<std::size_t>(length))
            return fail(lengthMessage,
                        "h\xF6"
                        "chstens " +
                            std::to_string(length) + " Zeichen.");
        if (minLength_ > 0 && size < static_cast<std::size_t>(minLength_))
            return fail(minLengthMessage_, "mindestens " + std::to_string(minLength_) + " Zeichen.");
    }
    if (const auto* number = std::get_if<double>(&value); number && length > 0) {
        // Formatting the number as the field would store it shows whether it fits: a star in the
        // result means it does not.
        if (xbase::formatNumber(*number, length, decimals).find('*') != std::string::npos)
            return fail(lengthMessage, "die Zahl passt nicht in " + std::to_string(length) + " Stellen mit " +
                                           std::to_string(decimals) + " Nachkommastellen.");
    }

    // Both bounds belong to the allowed range. With a minimum of 1 and no maximum, 0.5 compares as
    // -1 against the minimum and is refused, while the open side yields nullopt and is ignored.
    const std::optional<int> belowMinimum = compareValues(value, minimum_);
    const std::optional<int> aboveMaximum = compareValues(value, maximum_);
    if ((belowMinimum && *belowMinimum < 0) || (aboveMaximum && *aboveMaximum > 0)) {
        const bool hasMinimum = !std::holds_alternative<std::monostate>(minimum_);
        const bool hasMaximum = !std::holds_alternative<std::monostate>(maximum_);
        std::string text;
        if (hasMinimum && hasMaximum)
            text = "der Wert muss zwischen " + textOfValue(minimum_) + " und " + textOfValue(maximum_) +
                   " liegen.";
        else if (hasMinimum)
            text = "der Wert muss mindestens " + textOfValue(minimum_) + " sein.";
        else
            text =
                "der Wert darf h\xF6"
                "chstens " +
                textOfValue(maximum_) + " sein.";
        return fail(rangeMessage_, std::move(text));
    }

    // Runs last, so the function sees only non-empty values that have passed the type, length and
    // range checks.
    if (validation_ && !validation_(value))
        return fail(validationMessage_, "der Wert ist ung\xFCltig.");
    return true;
}

// A description from the server wins outright. The fallback knows just name, type, length and
// decimals, so it checks type and size but has no required, range or minimum length rule.
FieldSpec fieldSpecOf(const DataServer& server, int position)
{
    const FieldInfo info = server.fieldInfo(position);
    FieldSpec declared;
    if (server.describeField(info.name, declared))
        return declared;
    return FieldSpec(HyperLabel{info.name, info.name, {}, {}}, info.type, info.length, info.decimals);
}

// The result is the reason for a refusal, and nullopt means accepted. The value is set in both
// cases, so after a refusal it may hold the typed text unconverted. Reading Status() relies on
// PerformValidations going through fail for every false answer.
std::optional<std::string> refusalOfText(FieldSpec& spec, std::string_view text, FieldValue& value)
{
    value = spec.valueOfText(text);
    if (spec.PerformValidations(value))
        return std::nullopt;
    return spec.Status()->description;
}

// Never reports an error itself: text that does not convert comes back unchanged, blanks included,
// and its wrong kind makes PerformValidations refuse it.
FieldValue FieldSpec::valueOfText(std::string_view text) const
{
    if (isNumericType(type)) {
        if (const std::optional<double> number = parseStrictNumber(text))
            return *number;
        return std::string(text);
    }
    if (isDateType(type)) {
        if (trim(text).empty())
            return rt::Date();
        if (const std::optional<rt::Date> date = rt::Date::fromText(trim(text)))
            return *date;
        return std::string(text);
    }
    if (type == 'L') {
        const std::string_view word = trim(text);
        if (word.empty())
            return false;
        // Only single letters are understood, in either case; a whole word such as "Ja" stays text
        // and is refused later.
        if (word.size() == 1) {
            switch (word[0]) {
            case 'T':
            case 't':
            case 'Y':
            case 'y':
            case 'J':
            case 'j': return true;
            case 'F':
            case 'f':
            case 'N':
            case 'n': return false;
            default: break;
            }
        }
        return std::string(text);
    }
    return std::string(text);
}

// Passes the field's decimals along, so the bounds in a range message are shown by the field's own
// format.
std::string FieldSpec::textOfValue(const FieldValue& value) const
{
    return displayText(value, decimals);
}

}  // namespace velm::dbs
