/*
 * Describes the judges' table as static data: its columns, its index tags and the declaration the
 * server is constructed from. DECL() stores the address of LAYOUT(), not its result, so the layout
 * is built when it is first called. Nothing here opens a file or moves a record.
 */
#include "data/richterdb.h"

namespace velm::data {

// Tag expressions refer to the columns by name: RIPNR joins the one character of Ri and the seven
// of PNR into an eight-character key. Renaming or resizing a column therefore also affects each
// tag built on it.
const dbs::TableLayout& RICHTERDB::LAYOUT()
{
    // The third field is created as "Ri"; names are matched without regard to case.
    static const dbs::TableLayout layout{
        "RICHTER.DBF",
        {{"PNR", 'C', 7, 0},      {"FEI_ID", 'C', 15, 0},   {"Ri", 'C', 1, 0},
         {"PC", 'C', 1, 0},       {"ST", 'C', 1, 0},        {"VT", 'C', 1, 0},
         {"TD", 'C', 1, 0},       {"NF", 'C', 3, 0},        {"STATDIS", 'C', 70, 0},
         {"CV_CODE", 'C', 3, 0},  {"SONST", 'C', 1, 0},     {"NAME", 'C', 166, 0},
         {"NNAME", 'C', 25, 0},   {"VNAME", 'C', 25, 0},    {"VVNAME", 'C', 15, 0},
         {"NVNAME", 'C', 15, 0},  {"STRASSE", 'C', 30, 0},  {"PLZ", 'C', 5, 0},
         {"ORT", 'C', 30, 0},     {"SEX", 'C', 1, 0},       {"TEL1", 'C', 15, 0},
         {"FAX", 'C', 25, 0},     {"FKT1", 'C', 2, 0},      {"R_QUAL", 'C', 50, 0},
         {"PC_QUAL", 'C', 50, 0}, {"TD_QUAL", 'C', 50, 0},  {"ST_QUAL", 'C', 50, 0},
         {"V_QUAL", 'C', 50, 0},  {"FEI_QUAL", 'C', 50, 0}, {"SUCHNAME", 'C', 180, 0},
         {"VERSION", 'C', 10, 0}, {"EMAIL", 'C', 100, 0}},
        {{"PNR", "PNR"}, {"NAM", "SUCHNAME"}, {"RIPNR", "Ri+PNR"}, {"PCNR", "PC+PNR"}},
    };
    return layout;
}

const ServerDecl& RICHTERDB::DECL()
{
    // Designated initialisers must keep the order in which ServerDecl declares its members, so a
    // new entry goes in at that place.
    static const ServerDecl decl{.className = "RICHTERDB",
                                 .caption = "RichterDB",
                                 .layout = &LAYOUT,
                                 .base = ServerBase::MainServer,
                                 .folder = FolderSource::StartDataPath,
                                 .creation = Creation::None,
                                 .recordLabel = "Richter",
                                 .recordKey = {"VNAME", "NNAME"}};
    return decl;
}

}  // namespace velm::data
