#pragma once
// The write of a form's text that the form may have taken from a stored row: an archive person
// taken into a new participant, a rider's name put into a booking. Such a text holds the
// table's letters as the table layer reads them, another program's letter Windows-1252 lacks
// (the dotless i of "Yıldız" in a code-page-850 table) as its stand-in byte. Written back
// unchanged, it is a copy from that table (dbs::SourcedText) and keeps those letters; a text
// the user typed or changed is checked as every typed text is.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/sourced_text.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace velm::data {

// Texts a form took from stored rows, each with the table and record it was read from, by the
// name of the field it goes to.
using TakenTexts = std::map<std::string, dbs::SourcedText, std::less<>>;
// The texts of one row (by field name, as read) taken from the table and record `from`.
TakenTexts takenFrom(const std::map<std::string, std::string, std::less<>>& row, const dbs::TextSource& from);
// The text taken for `field`; one without a source when the form took none for it.
dbs::SourcedText takenFor(const TakenTexts& taken, std::string_view field);

// The form's `text` as it is to be written: with the source of `taken` when it is the taken
// text as it was taken (blanks around either do not count), else as typed text (no source).
dbs::SourcedText formText(std::string_view text, const dbs::SourcedText& taken);

// Writes the form's `text` into field `position` of the table's current record. A text that
// is `taken` unchanged, and that the field does not hold already, is written as a copy from
// the taken text's table (DbServer::putCopiedField): it keeps its letters where this table
// holds them as the same, and is refused naming the record, the field and the letter, in the
// words of a save the user can redo with another letter, where this table would hold another
// one. Any other text is a typed one: FIELDPUT refuses a letter the table's code page lacks,
// unless the field holds that text already.
// `readBy` is the page the form read the text by (the page of the table whose text its field
// shows, gui::editPage): read by this table's page, a letter of the page that Windows-1252 lacks
// stands in the text as the stand-in that writes it (the dotless i the user typed into a field
// of a code-page-850 table), and the text is written as the table reads it; read by another
// table's page, it is written as a copy from that table, refused as a typed text where this
// table would hold one of its letters as another one: the refusal names the field by
// `formField`, the form's name of it in its quotes (gui::fieldName), where the caller gives one. False with the
// refusal in the table's STATUS(); nothing is written then.
[[nodiscard]] bool putFormText(dbs::DbServer& table, int position, std::string_view text,
                               const dbs::SourcedText& taken, rt::TextPage readBy = rt::CodePage::Windows1252,
                               std::string_view formField = {});

// What the user left in a field that showed a table's text to change it: the text with the
// page the field read it by (gui::editPage). It is made with both, so that no write of such a
// text takes it as Windows-1252 and refuses or changes a letter the table holds.
class EditedText {
public:
    EditedText(std::string text, rt::TextPage readBy) : text_(std::move(text)), readBy_(readBy) {}
    const std::string& text() const { return text_; }
    rt::TextPage readBy() const { return readBy_; }

private:
    std::string text_;
    rt::TextPage readBy_;
};

// Writes the edited text into field `position` (putFormText by the page it was read by): a
// letter of that page Windows-1252 lacks is kept where this table holds it.
[[nodiscard]] bool putEditedText(dbs::DbServer& table, int position, const EditedText& edited);

}  // namespace velm::data
