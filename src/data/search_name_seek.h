#pragma once
// Finding a person or club by the search name as the user typed it, blanks or not. Stored
// search names keep the blanks of the names they were made from ("PSV WIESBADEN", "VON
// BERG"), and users type a name with or without them ("Schulz Lena", "SchulzLena", "PSV W"):
// the search ignores blanks on both sides. It goes through the server's current order (an
// index, or the order made from the records when the index is not trusted), so it finds
// every row either way.

#include "platform/runtime/text_page.h"

#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::data {

// The search name of a typed term without its blanks; `page` is the page of the table searched,
// by which the search box read the term (gui::setSearchPage): its letters fold as that table's
// search names do (data::searchNameOfTableText: the dotless i gives "I").
std::string searchKeyOf(std::string_view typed, rt::TextPage page = rt::CodePage::Windows1252);

// Moves the server, in its current order whose key is the field `keyField`, to the first
// record whose key without its blanks begins with `key` (a search key, see above). True when
// one was found; otherwise the server stands at its end.
bool seekIgnoringBlanks(dbs::DbServer& server, std::string_view keyField, std::string_view key);

// The beginning of the current record's key that holds as many characters other than
// blanks as `key` has, blanks included: the stored form of what was typed ("VON B" for
// "VONB" on "VON BERG").
std::string storedPrefixOf(const dbs::DbServer& server, std::string_view keyField, std::string_view key);

}  // namespace velm::data
