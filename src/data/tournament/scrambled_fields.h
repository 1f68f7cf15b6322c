#pragma once
// Fields stored scrambled (ENCODESTR) in the tournament tables. The event settings keep
// their six bank fields always scrambled; the horse and rider master files scramble some
// address fields only in records whose marker CRY is exactly "*".

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <span>
#include <string>
#include <string_view>

namespace velm::data::tournament {

inline constexpr std::string_view kEventBankFields[] = {"VABLZ",   "VABANK", "VAKONTO",
                                                        "VABANK2", "VABLZ2", "VAKONTO2"};
inline constexpr std::string_view kHorseMarkedFields[] = {"BORT", "BPLZ", "ZORT", "ZPLZ"};
inline constexpr std::string_view kRiderMarkedFields[] = {"STRA", "PLZ", "ORT"};

// Always scrambled: the stored text unscrambled (trimmed; a blank field reads empty), and
// the value trimmed and scrambled into the field. A value whose scrambled form would not
// read back exactly is refused, naming the field, before anything is written. `readBy` is the
// page the value was read by (data::putScrambledField): the table's own for a text shown and
// read with its letters, so that such a letter (the dotless i of a code-page-850 table) is
// stored as that letter; a character the page lacks is refused naming field and letter.
std::string readScrambled(const dbs::DbServer& table, std::string_view field);
rt::Status writeScrambled(dbs::DbServer& table, std::string_view field, std::string_view value,
                          rt::TextPage readBy = rt::CodePage::Windows1252);

// Scrambled on the marker: with CRY "*" read as readScrambled, otherwise the stored value
// unchanged (trailing blanks included). A write sets the marker first; when it was not
// set, the record's other `markedFields` are stored again scrambled in the same edit, so
// that none of them reads garbled afterwards. Any of these values that would not read back
// is refused, naming its field, before anything is written. Locking and committing are the
// caller's.
std::string readOnMarker(const dbs::DbServer& table, std::string_view field);
rt::Status writeOnMarker(dbs::DbServer& table, std::string_view field, std::string_view value,
                         std::span<const std::string_view> markedFields,
                         rt::TextPage readBy = rt::CodePage::Windows1252);

}  // namespace velm::data::tournament
