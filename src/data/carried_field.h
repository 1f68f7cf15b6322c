#pragma once
// A field's value as a rebuild carries it from the old table into the field of the same name
// of the new one, worked on the bytes the file stores (DbServer::storedField), never through a
// binary double. A field of the same type and width keeps its bytes, whatever they hold (a
// blank number, a logical "?", a date no calendar has); one whose width or type changes gets
// the exact text of its value in the new field's form: every digit of a number, a blank value
// blank, an overflow's stars as stars.

#include "platform/dbserver/dbserver.h"

#include <optional>
#include <string>
#include <string_view>

namespace velm::data {

// Whether a field holds a memo text: its bytes point into the memo file (M, G, P, W, and B of
// ten places), and only its text can be carried.
bool isMemoField(const dbs::FieldInfo& field);

// Whether field `to` keeps the bytes of field `from`: the same type, width and decimals.
bool keepsBytes(const dbs::FieldInfo& from, const dbs::FieldInfo& to);

// Whether two tables store their text in the same code page (read by the same page, and the
// same page named by their marks): a text field's bytes mean the same letters in both.
bool sameTextPage(const dbs::DbServer& a, const dbs::DbServer& b);

// The bytes field `to` holds for the bytes `stored` of field `from` (a text field's as
// storedField gives them); nothing when the value cannot arrive whole: a number with more
// places before its decimal point or more decimals than `to` holds, a text wider than `to`,
// a number field's text that is no number ("12abc"), a value of another type that is none
// of `to`'s (a text that is no number, a date no calendar has, a logical "?"), a memo.
// A number is carried as its decimal text: 123456789012.123456 stays that in a field of 19
// places with 6 decimals, and 12345678 of N(8,0) becomes "12345678.00" in N(11,2).
std::optional<std::string> carriedBytes(std::string_view stored, const dbs::FieldInfo& from,
                                        const dbs::FieldInfo& to);

}  // namespace velm::data
