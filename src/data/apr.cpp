/*
 * Describes the per-event table: its columns and index tags, the field specs laid over them, and
 * the declaration that ties both to the server. DECL holds LAYOUT and aprFieldSpecs as function
 * pointers; each builds its data on the first call and keeps it in a local static. aprFieldSpecs
 * starts from LAYOUT but names its fields in a list of its own, so a new column has to be entered
 * in both.
 */
#include "data/apr.h"

namespace velm::data {

const dbs::TableLayout& APR::LAYOUT()
{
    // fileName is the suffix after the event number.
    static const dbs::TableLayout layout = [] {
        dbs::TableLayout l;
        l.fileName = "APR.DBF";
        l.fields = {{"TID", 'C', 19, 0}, {"VANUM", 'C', 10, 0},   {"PRNUM", 'C', 3, 0},
                    {"ID", 'C', 10, 0},  {"STARTNUM", 'C', 3, 0}, {"NOFOL", 'C', 6, 0}};
        // Six columns come before this loop, so FELD1 is field 7, FELD12 is field 18 and RPNR
        // follows as field 19.
        for (int n = 1; n <= 12; ++n)
            l.fields.push_back({"FELD" + std::to_string(n), 'C', 8, 0});
        l.fields.insert(l.fields.end(),
                        {{"RPNR", 'C', 7, 0},      {"VNAME", 'C', 60, 0},  {"NNAME", 'C', 60, 0},
                         {"SUCHNAME", 'C', 60, 0}, {"SEX", 'C', 1, 0},     {"ARISTO", 'C', 60, 0},
                         {"ACADEMIC", 'C', 60, 0}, {"GEBURT", 'C', 10, 0}, {"TELEFON", 'C', 20, 0},
                         {"MOBIL", 'C', 20, 0},    {"EMAIL", 'C', 70, 0},  {"STRASSE", 'C', 60, 0},
                         {"PLZ", 'C', 10, 0},      {"ORT", 'C', 60, 0},    {"LAND", 'C', 3, 0},
                         {"ANREDE", 'C', 20, 0},   {"PFERD", 'C', 40, 0},  {"BESTANDEN", 'L', 1, 0},
                         {"GEBORT", 'C', 60, 0},   {"VNUMMER", 'C', 9, 0}, {"VEREIN", 'C', 60, 0},
                         {"KFSA", 'C', 1, 0}});
        // Both keys lead with PRNUM, which keeps its records together. STARTNUM is text and
        // compares character by character: "10" sorts before "9" unless the shorter number is
        // padded on the left.
        l.tags = {{"VANSK", "PRNUM+SUCHNAME"}, {"VANS", "PRNUM+STARTNUM+SUCHNAME"}};
        return l;
    }();
    return layout;
}

namespace {

// SCHLUESSEL is described although the table has no such field; several specs are
// narrower or wider than the fields they describe.
const FieldSpecTable& aprFieldSpecs()
{
    static const FieldSpecTable specs = [] {
        std::vector<SpecOverride> overrides{
            {"SCHLUESSEL", 'C', 3}, {"VNAME", 'C', 40},  {"NNAME", 'C', 40}, {"ARISTO", 'C', 40},
            {"ACADEMIC", 'C', 40},  {"ANREDE", 'C', 60}, {"TID", 'C', 20},   {"VNUMMER", 'C', 7}};
        overrideRange(overrides, "FELD", 10, 12, 'C', 10);
        // The list holds 41 names against 40 columns, in another order than the table's: TID is
        // field 1 there but comes late here. A position in one is no position in the other.
        return describeFields(APR::LAYOUT(),
                              "VANUM SCHLUESSEL NOFOL FELD1 FELD2 FELD3 FELD4 FELD5 FELD6 FELD7 "
                              "FELD8 FELD9 RPNR VNAME NNAME SEX ARISTO ACADEMIC GEBURT TELEFON "
                              "MOBIL EMAIL STRASSE PLZ ORT LAND ANREDE SUCHNAME PRNUM ID STARTNUM "
                              "PFERD BESTANDEN GEBORT TID VNUMMER VEREIN KFSA FELD10 FELD11 FELD12",
                              overrides);
    }();
    return specs;
}

}  // namespace

const ServerDecl& APR::DECL()
{
    // perEvent goes with the bare suffix in LAYOUT: event S000000042 has its table in
    // S000000042APR.DBF.
    static const ServerDecl decl{.className = "APR",
                                 .caption = "APR",
                                 .layout = &LAYOUT,
                                 .base = ServerBase::BadgeBase,
                                 .folder = FolderSource::DataPath,
                                 .creation = Creation::IfMissing,
                                 .perEvent = true,
                                 .NORDER = 0,
                                 .fieldSpecs = &aprFieldSpecs,
                                 .recordLabel = "Teilnehmer",
                                 .recordKey = {"VNAME", "NNAME"}};
    return decl;
}

}  // namespace velm::data
