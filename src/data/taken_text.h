#pragma once
// The write of a form's text that the form may have taken from a stored row: an archive person
// taken into a new participant, a rider's name put into a booking. Such a text holds the
// table's letters as the table layer reads them, another program's letter Windows-1252 lacks
// (the dotless i of "Yıldız" in a code-page-850 table) as its stand-in byte. Written back
// unchanged, it is a copy from that table and keeps those letters; a text the user typed or
// changed is checked as every typed text is.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/held_text.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velm::data {

// A text as a form took it from a table: the text and its table's code page, and the record
// it was read from (named when the copy is refused).
struct TakenText {
    rt::HeldText held;
    std::uint32_t record = 0;
};

// Texts a form took from stored rows, by the name of the field each goes to.
using TakenTexts = std::map<std::string, TakenText, std::less<>>;
// The texts of one row (by field name, as read) taken from a table of page `page`, record
// `record`.
TakenTexts takenFrom(const std::map<std::string, std::string, std::less<>>& row, rt::CodePage page,
                     std::uint32_t record);
// The text taken for `field`; none when the form took none for it.
std::optional<TakenText> takenFor(const TakenTexts& taken, std::string_view field);

// Whether `text` is the taken text as it was taken (blanks around either do not count).
bool isTakenUnchanged(std::string_view text, const TakenText& taken);

// Writes the form's `text` into field `position` of the table's current record. A text that
// is `taken` unchanged, and that the field does not hold already, is written as a copy from
// the taken text's table (DbServer::putCopiedField): it keeps its letters where both tables'
// code pages hold them, and is refused naming the record, the field and the letter where
// this table would store another one. Any other text is a typed one: FIELDPUT refuses a
// letter the table's code page lacks, unless the field holds that text already.
// `readBy` is the page the form read the text by (the page of the table whose text its field
// shows, gui::editPage): read by this table's page, a letter of the page that Windows-1252 lacks
// stands in the text as the stand-in that writes it (the dotless i the user typed into a field
// of a code-page-850 table), and the text is written as the table reads it; read by another
// table's page, it is written as a copy from that table. False with the refusal in the table's
// STATUS(); nothing is written then.
[[nodiscard]] bool putFormText(dbs::DbServer& table, int position, std::string_view text,
                               const std::optional<TakenText>& taken,
                               rt::TextPage readBy = rt::CodePage::Windows1252);

// Writes a text read from a table, that no one typed (a payer's name into a list), into `field`
// of the record `row` writes, as a copy from that table (DbServer::putCopiedField); nothing
// after an earlier refusal.
dbs::RecordWrite& putTaken(dbs::RecordWrite& row, std::string_view field, const TakenText& taken);
// Writes field `from` of the source's current record into `field` of the record `row` writes,
// as a copy from the source's table (a number as it is).
dbs::RecordWrite& putCopied(dbs::RecordWrite& row, std::string_view field, const dbs::DbServer& source,
                            std::string_view from);

}  // namespace velm::data
