#pragma once
// A text read from a table with where it was read. The table layer reads an OEM table's
// letter that Windows-1252 lacks (another program's dotless i in "Yıldız") as a stand-in byte,
// and a table marked with a page it does not convert (852) by its family's page, byte for
// byte; written into another table as a copy from its source (RecordWrite::putText), the text
// keeps those bytes where that table reads them as the same letters and is refused where it
// would not (rt::firstChangedByCopy), where a text the program or the user made is checked as
// typed text.

#include "platform/runtime/text_page.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm::dbs {

class DbServer;

// Where a text was read: the page its table is shown in (DbServer::textPage(): the page it
// is read by and the page its mark names), the record, the table's file name and the field
// (the place a refused copy of the text names; a field is unknown where the text was made of
// several).
struct TextSource {
    rt::TextPage page{};
    std::uint32_t record = 0;
    std::string table{};  // Windows-1252
    std::string field{};
};

// The table's page, its current record and its file name; `field` where the text is one field.
TextSource sourceOf(const DbServer& table, std::string_view field = {});

// A text read from a table, with where it was read; a text the program or the user made has
// no source.
struct SourcedText {
    std::string text;
    std::optional<TextSource> from{};
};

// The field of the table's current record (trailing blanks cut), with the table as its source.
SourcedText sourcedText(const DbServer& table, std::string_view field);

// The page the text is shown in: its table's, Windows-1252 for a text without a source.
rt::TextPage shownPage(const SourcedText& text);

// A text field of a table's record as the table layer read it, with where it was read. It
// holds the table's letters, also those Windows-1252 lacks (a stand-in byte for another
// program's dotless i, the bytes of a table marked 852), so it goes back into a table only as
// a copy from there (DbServer::putCopiedField, RecordWrite::putCopied), changed or not: the
// typed-text write (FIELDPUT, RecordWrite::put) does not take it and would refuse or change
// such a letter. A change that keeps the table's letters (a mark taken off or added, the
// text cut) gives another TableText of the same source.
class TableText {
public:
    // The field of the table's current record, trailing blanks cut.
    static TableText read(const DbServer& table, std::string_view field);

    const std::string& text() const { return text_; }
    const TextSource& source() const { return from_; }
    bool empty() const { return text_.empty(); }
    // `text`, made of this text's letters (and ASCII): a copy from the same table and record.
    TableText changedTo(std::string text) const { return TableText(std::move(text), from_); }
    operator SourcedText() const { return {text_, from_}; }
    bool operator==(const TableText& other) const { return text_ == other.text_; }

private:
    TableText(std::string text, TextSource from) : text_(std::move(text)), from_(std::move(from)) {}

    std::string text_;
    TextSource from_;
};

}  // namespace velm::dbs
