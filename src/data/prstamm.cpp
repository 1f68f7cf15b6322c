/*
 * Describes the exam table in three views: the columns and tags it is created with, the field
 * specs, and the list of designed orders. DECL joins them by function address, and each view is
 * built once, on its first use. The views differ on purpose in widths, order and key expressions,
 * so a changed column has to be checked against each of them.
 */
#include "data/prstamm.h"

namespace velm::data {

const dbs::TableLayout& PRSTAMM::LAYOUT()
{
    static const dbs::TableLayout layout = [] {
        dbs::TableLayout l;
        l.fileName = "APRSTAMM.DBF";
        l.fields = {{"VANUM", 'C', 10, 0}, {"ID", 'C', 10, 0}, {"PRNUM", 'C', 3, 0}, {"NOFOL", 'C', 10, 0}};
        for (int n = 1; n <= 12; ++n)
            l.fields.push_back({"FELD" + std::to_string(n), 'C', 50, 0});
        l.fields.insert(l.fields.end(), {{"DATUM", 'D', 8, 0},
                                         {"DATISO", 'C', 10, 0},
                                         {"ZEIT", 'C', 8, 0},
                                         {"RICHTER1", 'C', 60, 0},
                                         {"RIRPNR1", 'C', 7, 0},
                                         {"RICHTER2", 'C', 60, 0},
                                         {"RIRPNR2", 'C', 7, 0},
                                         {"RICHTER3", 'C', 60, 0},
                                         {"RIRPNR3", 'C', 7, 0},
                                         {"KFSA", 'C', 10, 0}});
        // Both keys begin with VANUM at its fixed ten characters, so the rows of one event stand
        // together. What follows compares as text: in VANS a PRNUM stored as "10 " comes before "2
        // ".
        l.tags = {{"VANSK", "VANUM+ID"}, {"VANS", "VANUM+PRNUM"}};
        return l;
    }();
    return layout;
}

namespace {

// KFSA is not described. The specs of NOFOL and the labels are narrower than the fields.
const FieldSpecTable& prstammFieldSpecs()
{
    static const FieldSpecTable specs = [] {
        // FELD1 to FELD9 are described as 8 wide and FELD10 to FELD12 as 10, while the layout
        // stores 50 for all twelve. The name list sets an order of its own: NOFOL is second here
        // but the fourth column of the table, so a place in the specs is no field number.
        std::vector<SpecOverride> overrides{{"NOFOL", 'C', 2}};
        overrideRange(overrides, "FELD", 1, 9, 'C', 8);
        overrideRange(overrides, "FELD", 10, 12, 'C', 10);
        return describeFields(PRSTAMM::LAYOUT(),
                              "VANUM NOFOL FELD1 FELD2 FELD3 FELD4 FELD5 FELD6 FELD7 FELD8 FELD9 "
                              "ID DATUM DATISO ZEIT RICHTER1 RICHTER2 RICHTER3 RIRPNR1 RIRPNR2 "
                              "RIRPNR3 PRNUM FELD10 FELD11 FELD12",
                              overrides);
    }();
    return specs;
}

// Names the table's compound index file with the orders the server was designed with;
// the tags the table carries are those of the layout.
const IndexList& prstammIndexList()
{
    // VANSK stands here as VANUM+SCHLUESSEL+KURZ but in the layout as VANUM+ID, and SCHLUESSEL and
    // KURZ are no columns of this table.
    static const IndexList list{{"APRSTAMM.CDX",
                                 "C:\\BX20\\Data\\",
                                 {{"VANSK", true, true, "VANUM+SCHLUESSEL+KURZ", ""},
                                  {"VANS", true, true, "VANUM+SCHLUESSEL", ""},
                                  {"VANK", true, true, "VANUM+KURZ", ""}}}};
    return list;
}

}  // namespace

const ServerDecl& PRSTAMM::DECL()
{
    // The record label is split after \xFC because a hex escape takes in every hex digit that
    // follows, and the "f" of "fung" is one.
    static const ServerDecl decl{.className = "PRSTAMM",
                                 .caption = "PrStamm",
                                 .layout = &LAYOUT,
                                 .base = ServerBase::BadgeBase,
                                 .folder = FolderSource::DataPath,
                                 .creation = Creation::IfMissing,
                                 .perEvent = false,
                                 .NORDER = 1,
                                 .fieldSpecs = &prstammFieldSpecs,
                                 .indexList = &prstammIndexList,
                                 .recordLabel = "Pr\xFC" "fung",
                                 .recordKey = {"PRNUM"}};
    return decl;
}

}  // namespace velm::data
