#pragma once
// The write of a typed text into a field that stores it scrambled (a judge's or club's
// address, a rider's phone): the typed text is checked against the table's code page as
// every typed text is, then its scrambled form is written as it stands.

#include "platform/dbserver/dbserver.h"

#include <string_view>

namespace velm::data {

// Writes `scrambled`, the scrambled form of `plain`, into `field` of the current record.
// False, with the refusal in the table's STATUS() that names the character, the text, the
// field and the table, when the table's code page lacks a character of `plain` the field
// does not hold already; nothing is written then.
[[nodiscard]] bool putScrambledField(dbs::DbServer& table, std::string_view field, std::string_view plain,
                                     std::string_view scrambled);

}  // namespace velm::data
