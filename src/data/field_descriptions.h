#pragma once
// What a table server tells data-aware controls and grids about its fields: per described
// field a field spec (a label with caption and help context, the dBase type, the
// length and the decimals), the field list (FIELDDESC) and the index list (INDEXLIST).
//
// A server describes its fields as a FieldSpecTable. Most servers describe every field of
// the table they create, in file order, with the table's type, length and decimals; some
// describe them in another order, leave a field out, describe a field the created table
// lacks, or give a field another length than the table has. A described length never
// limits what is stored: the table's own field width does.

#include "platform/dbserver/field_definition.h"
#include "platform/dbserver/hyper_label.h"
#include "platform/dbserver/table_layout.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velm::data {

// A label as controls and grids show it: symbol, caption, description, help context.
using HyperLabel = dbs::HyperLabel;

// The field spec of one field: the platform's field spec with the name of its class, which
// is the server's class name, "_" and the field name ("PRSTAMM_VANUM"). No field of this
// program sets a picture, a minimum length, a range, a validation rule or a required flag.
struct FieldSpec : dbs::FieldSpec {
    std::string className;
};

// One described field as a server declares it.
struct FieldSpecRow {
    std::string field;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    std::string specName;     // name part of the field-spec class and help context, when not the field's
    std::string caption;      // when not the caption rule's
    std::string specClass{};  // the whole field-spec class name, when not the server's rule
};
using FieldSpecTable = std::vector<FieldSpecRow>;

// One entry of FIELDDESC: symbol, field name, field spec.
struct FieldDesc {
    std::string symbol;
    std::string name;
    FieldSpec spec;
};

// One order of an index-list entry. The two flags are not read when a server opens; the
// servers declare both true.
struct OrderDesc {
    std::string tag;
    bool flag1 = true;
    bool flag2 = true;
    std::string key;
    std::string condition;
};

// One entry of INDEXLIST: an index file, the folder it was laid out in, its orders. The
// tags a table really has are those its creation step builds in the production index
// file, which opens with the table; a server's index list only names them.
struct IndexListEntry {
    std::string fileName;
    std::string folder;
    std::vector<OrderDesc> orders;
};
using IndexList = std::vector<IndexListEntry>;

// A spec length, type or decimals that differs from the created field, or the values of a
// described field the created table lacks.
struct SpecOverride {
    std::string field;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

// Every field of the layout in file order, as created.
FieldSpecTable describeFields(const dbs::TableLayout& layout);

// The fields named in order (names separated by blanks), each as the layout creates it
// unless an override gives its values; a named field that is neither in the layout nor
// overridden is described as a text field of length 0.
FieldSpecTable describeFields(const dbs::TableLayout& layout, std::string_view order,
                              const std::vector<SpecOverride>& overrides = {});

// Overrides giving the same type and length to the numbered fields prefix+first ..
// prefix+last ("FELD", 1, 9 -> FELD1 .. FELD9).
void overrideRange(std::vector<SpecOverride>& overrides, std::string_view prefix, int first, int last,
                   char type, int length);

// The caption rule of the field specs: each word's first letter upper case, the
// rest lower case, an underscore written as a blank ("WAHL_DRSP" -> "Wahl Drsp").
std::string fieldCaption(std::string_view fieldName);

// The field spec of one described field of the server with this class name and caption.
FieldSpec makeFieldSpec(std::string_view serverClass, std::string_view serverCaption,
                        const FieldSpecRow& row);

}  // namespace velm::data
