#pragma once
// The layout of a table as the program creates it: file name, fields in file order, index
// tags in creation order (their position is the order number callers select) and the code
// page the table is created in. Every table server declares one of these; the creation
// step builds a missing table and a missing index file from it.

#include "platform/runtime/codepage.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::dbs {

struct FieldDef {
    std::string name;  // upper case as stored (a few legacy fields keep their case, "Ri")
    char type = 'C';   // C N D L M
    int length = 0;
    int decimals = 0;
};

struct TagDef {
    TagDef(std::string tagName, std::string keyExpression, std::string forCondition = {},
           bool isUnique = false)
        : name(std::move(tagName)), key(std::move(keyExpression)), condition(std::move(forCondition)),
          unique(isUnique)
    {}

    std::string name;
    std::string key;        // key expression as text
    std::string condition;  // FOR expression, empty for none
    bool unique = false;
};

// Tables created while the run time's ANSI mode is off are OEM tables (code page 850);
// the program creates all of its own tables that way. Oem437 is a table of the older DOS
// page that the converter makes from a document of such a table.
enum class TableCodePage { Oem, Ansi, Oem437 };

// The code page a table of the layout's kind stores its text in.
rt::CodePage textPageOf(TableCodePage codePage);
// The layout's kind of a table that stores its text in `page`.
TableCodePage tableCodePageOf(rt::CodePage page);

struct TableLayout {
    std::string fileName;  // with extension, in the case the program gives it
    std::vector<FieldDef> fields;
    std::vector<TagDef> tags;  // empty: the table has no index file
    TableCodePage codePage = TableCodePage::Oem;

    const FieldDef* field(std::string_view name) const;
    int recordLength() const;  // deletion flag plus all field lengths
};

}  // namespace velm::dbs
