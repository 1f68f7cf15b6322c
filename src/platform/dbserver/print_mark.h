#pragma once
// The code page a print's scratch table shows its text in when the text comes from several
// tables.
//
// A scratch table made anew takes the code-page mark of the table whose text it holds where
// that mark names a page the program does not convert (DbServer::takeCodePageMark), so that
// the print shows that table's letters ("Łódź" of a table marked 852, not its code-page-850
// reading "Øód½"). A print that gathers the texts of several tables takes the mark of the
// first of them that bears such a mark; the texts of the others go in as copies from their
// tables (RecordWrite::putText), which keep each letter both pages hold alike and refuse any
// other naming the record, the field and the letter.

#include "platform/runtime/result.h"

#include <initializer_list>

namespace velm::dbs {

class DbServer;

// The mark of the first of `sources` (in the order of how much of the print's text each gives;
// a null or closed one passed over) that names a page the program does not convert; 0, which
// leaves a scratch table as it is, when none does.
unsigned char printMarkOf(std::initializer_list<const DbServer*> sources);

// `scratch` (empty) takes printMarkOf(sources), unless it bears that mark already because an
// earlier step of the same fill took it. The table's refusal when it cannot.
[[nodiscard]] rt::Status takePrintMark(DbServer& scratch, std::initializer_list<const DbServer*> sources);

}  // namespace velm::dbs
