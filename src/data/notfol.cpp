/*
 * Describes the table of mark sequences and reads a code or label out of a row by grade position.
 * DECL holds the addresses of LAYOUT and of the field-spec function, and each of these builds its
 * result once, on its first call. Two free functions turn a mark-sequence text into a label and
 * decide from it whether a position shows.
 */
#include "data/notfol.h"

#include "platform/runtime/strings.h"

namespace velm::data {

// The table is created with all twelve positions (labels 10..12 ten characters wide,
// after WAHL_DRSP the three labels before the three codes), the layout of the tables
// supplied with the installation, so that every position the program reads exists.
const dbs::TableLayout& NOTFOL::LAYOUT()
{
    static const dbs::TableLayout layout = [] {
        dbs::TableLayout l;
        l.fileName = "NOTENFOLGE.DBF";
        l.fields.push_back({"ID", 'C', 10, 0});
        for (int n = 1; n <= 9; ++n) {
            l.fields.push_back({"XML" + std::to_string(n), 'C', 10, 0});
            l.fields.push_back({"FELD" + std::to_string(n), 'C', 50, 0});
        }
        l.fields.push_back({"WAHL_DRSP", 'C', 1, 0});
        for (int n = 10; n <= 12; ++n)
            l.fields.push_back({"FELD" + std::to_string(n), 'C', 10, 0});
        for (int n = 10; n <= 12; ++n)
            l.fields.push_back({"XML" + std::to_string(n), 'C', 10, 0});
        return l;
    }();
    return layout;
}

namespace {

const FieldSpecTable& notfolFieldSpecs()
{
    static const FieldSpecTable specs = [] {
        FieldSpecTable table = describeFields(NOTFOL::LAYOUT());
        // Only the spec is renamed: `field` stays FELD10, so the row still refers to the table's
        // column.
        for (auto& row : table)
            if (row.field == "FELD10") {
                row.specName = "FEL10";
                row.caption = "FelD10";
            }
        return table;
    }();
    return specs;
}

}  // namespace

const ServerDecl& NOTFOL::DECL()
{
    static const ServerDecl decl{
        "NOTFOL", "NotFol", &LAYOUT,          ServerBase::Plain, FolderSource::DataPath, Creation::IfMissing,
        false,    0,        &notfolFieldSpecs};
    return decl;
}

HyperLabel NOTFOL::GETFIELDINFOFELD10() const
{
    return {"FELD10", "Fel10", {}, "NotFol_FEL10"};
}

HyperLabel NOTFOL::GETFIELDINFOFEL10() const
{
    return {"FEL10", "Fel10", {}, "NotFol_FEL10"};
}

std::string NOTFOL::code(int position) const
{
    if (position < 1 || position > 12)
        return {};
    return text("XML" + std::to_string(position));
}

std::string NOTFOL::label(int position) const
{
    if (position < 1 || position > 12)
        return {};
    return text("FELD" + std::to_string(position));
}

std::string positionLabel(std::string_view markSequenceText)
{
    std::string label = rt::AllTrim(markSequenceText);
    // Searching on from the erased position, not behind it, catches a neighbour that moved up: in
    // "NoteNote" the second "Note" then starts at 0 and goes too. Trimming came first, so "Note 1"
    // leaves " 1".
    for (std::size_t at = label.find("Note"); at != std::string::npos; at = label.find("Note", at))
        label.erase(at, 4);
    return label;
}

bool positionShown(std::string_view label, std::string_view markSequence)
{
    // Expects a label already read by positionLabel: nothing is stripped here, so the raw text
    // "Note" would show the position.
    return !rt::EmptyText(label) && !rt::EmptyText(markSequence);
}

}  // namespace velm::data
