#pragma once
// The FieldSpec of a data field: its label, dBase type, length and decimals and
// the optional checks a value must pass before it is written (required, minimum length,
// range, a validation function). PerformValidations runs the checks; when one fails,
// Status() holds a label whose description says what failed: the message label the FieldSpec
// was given for that check, else a standard text naming the field.
//
// Checks in this order, the first failure wins:
//   1. required: an empty value (NIL, blank text, 0, false, the empty date) fails;
//      an empty value of a field that is not required passes without further checks;
//   2. type: the value's kind must fit the type (C and M text, N number, D date, L logical);
//   3. length: text of a C field (trailing blanks aside) at most `length` characters; a
//      number must fit `length` with `decimals` as an N field stores it;
//   4. minimum length of text (trailing blanks aside);
//   5. range: minimum <= value <= maximum, either bound open when NIL;
//   6. the validation function.

#include "platform/dbserver/data_server.h"
#include "platform/dbserver/hyper_label.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velm::dbs {

class FieldSpec {
public:
    using Validation = std::function<bool(const FieldValue& value)>;

    FieldSpec() = default;
    FieldSpec(HyperLabel label, char type, int length, int decimals);

    HyperLabel label;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    std::string picture;  // kept for the controls; not a check of its own

    // Message labels of the type and length checks (none: the standard texts).
    std::optional<HyperLabel> typeMessage;
    std::optional<HyperLabel> lengthMessage;

    void SetMinLength(int minimum, std::optional<HyperLabel> message = {});
    void SetRange(FieldValue minimum, FieldValue maximum, std::optional<HyperLabel> message = {});
    void SetValidation(Validation validation, std::optional<HyperLabel> message = {});
    void SetRequired(bool required, std::optional<HyperLabel> message = {});

    int minLength() const { return minLength_; }  // -1: none
    const FieldValue& minimum() const { return minimum_; }
    const FieldValue& maximum() const { return maximum_; }
    bool required() const { return required_; }
    bool hasValidation() const { return static_cast<bool>(validation_); }

    // Runs the checks on a value; false sets Status(), true clears it.
    bool PerformValidations(const FieldValue& value);
    // What the last PerformValidations found wrong; none after a valid value.
    const std::optional<HyperLabel>& Status() const { return status_; }

    // The value a control's text stands for in a field of this type: text for C and M,
    // a number for N (blank: 0; "." or "," as decimal mark), a date for D in the run time's
    // date format (blank: the empty date), a logical for L ("T", "Y", "J" true, blank or
    // "F", "N" false). Text that does not convert comes back as text, so that the type
    // check of PerformValidations names the fault.
    FieldValue valueOfText(std::string_view text) const;
    // The text a control shows for a value: text without trailing blanks, numbers with the
    // field's decimals, dates in the run time's format ("" for the empty date), "T"/"F".
    std::string textOfValue(const FieldValue& value) const;

private:
    bool fail(const std::optional<HyperLabel>& message, std::string text);
    std::string fieldTitle() const;

    int minLength_ = -1;
    std::optional<HyperLabel> minLengthMessage_;
    FieldValue minimum_;
    FieldValue maximum_;
    std::optional<HyperLabel> rangeMessage_;
    Validation validation_;
    std::optional<HyperLabel> validationMessage_;
    bool required_ = false;
    std::optional<HyperLabel> requiredMessage_;
    std::optional<HyperLabel> status_;
};

// Whether a value is empty as the run time's EMPTY() sees it.
bool isEmptyValue(const FieldValue& value);

// The field spec of a server's field: the server's own declaration (caption, checks) when it has
// one, else the field's type, length and decimals under its name. Forms, grids and every
// other write of typed text check through it.
FieldSpec fieldSpecOf(const DataServer& server, int position);

// Converts typed text to the field's value (into `value`) and runs the field spec's checks: the
// text that says why the value is refused ("Punkte: abc ist keine gültige Zahl."), or none
// when it may be written.
std::optional<std::string> refusalOfText(FieldSpec& spec, std::string_view text, FieldValue& value);

}  // namespace velm::dbs
