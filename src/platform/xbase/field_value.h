#pragma once
// Values of table fields and their stored forms: text (Windows-1252 inside the program),
// numbers, dates and logicals, converted to and from the bytes of a record the way the
// dBase drivers do (blank padding, right-aligned numbers, "*" on overflow, YYYYMMDD dates).

#include "platform/runtime/date.h"
#include "platform/xbase/dbf_header.h"

#include <string>
#include <string_view>
#include <variant>

namespace velm::xbase {

// A field value. Character and memo fields give text, N/F/I/B/Y give numbers, D and T give
// dates (T: the day part), L gives a logical. monostate stands for NIL.
using FieldValue = std::variant<std::monostate, std::string, double, bool, rt::Date>;

// The empty value of a field's type (blanks of its width for C, 0, empty date, false, "").
FieldValue blankValue(const FieldInfo& field);

// Decodes the stored bytes of a non-memo field. Text is returned as stored (the caller
// converts the code page); a C field keeps its trailing blanks.
FieldValue decodeField(const FieldInfo& field, std::string_view stored);

// Encodes a value into the field's bytes (`out` has field.length bytes). Text is taken as
// already in the table's code page. Fails when the value's kind does not fit the type.
rt::Status encodeField(const FieldInfo& field, const FieldValue& value, char* out);

// The numeric text of a value in a field of `length` and `decimals` (right-aligned;
// asterisks when it does not fit), as N fields store it.
std::string formatNumber(double value, int length, int decimals);

// The number stored in an N/F field's text (leading blanks; blank = 0).
double parseNumber(std::string_view stored);

// A memo field's block number (10 ASCII digits or a 4-byte integer); 0 = no memo.
std::uint32_t decodeMemoPointer(const FieldInfo& field, std::string_view stored);
// Whether a memo field's stored pointer is a block number at all: digits, blanks and zero
// bytes of a number that fits 32 bits (a 4-byte integer always is); anything else is damage.
bool isMemoPointer(const FieldInfo& field, std::string_view stored);
// Writes the block number right-aligned (or as a 4-byte integer); false, writing nothing,
// when the field is too short for its digits.
[[nodiscard]] bool encodeMemoPointer(const FieldInfo& field, std::uint32_t block, char* out);

// Text for a logical / number / date value, for messages and conversions.
std::string valueTypeName(const FieldValue& value);

}  // namespace velm::xbase
