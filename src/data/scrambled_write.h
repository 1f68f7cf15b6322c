#pragma once
// The write of a typed text into a field that stores it scrambled (a judge's or club's
// address, a rider's phone): the typed text is checked against the table's code page as
// every typed text is, then its scrambled form is written as it stands.
//
// The scrambler shifts only the characters up to 128, so a letter beyond them keeps its byte in
// the scrambled form: another program's letter Windows-1252 lacks (the dotless i of a
// code-page-850 table, read as its stand-in) is stored as the table holds it and unscrambles to
// that letter again.

#include "platform/dbserver/dbserver.h"

#include <string_view>

namespace velm::data {

// Writes `scrambled`, the scrambled form of `plain`, into `field` of the current record.
// False, with the refusal in the table's STATUS() that names the character, the text, the
// field and the table, when the table's code page lacks a character of `plain` the field
// does not hold already; nothing is written then. `readBy` is the page `plain` was read by
// (DbServer::takesText): the table's own page for a text a form showed and read with the
// table's letters, or a text read from the table itself.
[[nodiscard]] bool putScrambledField(dbs::DbServer& table, std::string_view field, std::string_view plain,
                                     std::string_view scrambled, rt::TextPage readBy = rt::CodePage::Windows1252);

}  // namespace velm::data
