#pragma once
// The declaration of one table of the tournament program: its layout, how its file is
// named and where it lies, who creates it and how its server opens it. Most of these files
// come from the tournament program and are only opened; a few are created here (the fee
// capture's tables and the station notification table). A table nobody here creates
// carries a fixture layout holding only what its users rely on; only tests and sample
// folders create one.

#include "data/field_descriptions.h"
#include "data/installation_data.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm::data::tournament {

enum class FileRule {
    Fixed,     // the file literal alone ("PR.DBF")
    PerEvent,  // event number followed by the literal ("S000000001GEB.DBF")
};

enum class TableFolder {
    Data,     // the main window's data folder
    Scratch,  // the scratch folder the program calls "C:\Temp"
    Program,  // the program folder
};

enum class TableCreation {
    Never,       // opened only; a missing file leaves the server closed
    FeeCapture,  // created with its tags by the fee capture's open routine
    OwnServer,   // created with its seed rows by its own server's PREINIT
};

// How a server's constructor differs from the common one.
struct ServerFlags {
    bool selectsOrder1 = true;       // order 1 is selected after the open
    bool defaultsShared = true;      // a missing share flag becomes TRUE
    bool defaultsReadOnly = false;   // a missing read-only flag becomes FALSE (VAA)
    bool passesFifthArgument = false;
    bool keepsDefaultLocking = false;  // derived from DbServer directly (VAOF): no MAINSERVER locking
    const char* driver = "DBFCDX";
};

// What a designer-made server adds: its label and the field specs and index list it
// declares (FIELDDESC, INDEXLIST). Hand-written servers have none.
struct DesignerFrame {
    const char* caption;    // "BmpView": hyper-label caption and help context, and the
                            // help contexts' lead ("BmpView_VNR")
    const char* specClass;  // field-spec classes are named specClass + "_" + field ("_VAOF")
    const FieldSpecTable& (*fieldSpecs)();
    const IndexList& (*indexList)();
};

struct TournamentTable {
    const char* className;          // "GST"
    const char* fileLiteral;        // "GEB.DBF"
    FileRule rule = FileRule::Fixed;
    TableFolder folder = TableFolder::Data;
    TableCreation creation = TableCreation::Never;
    ServerFlags flags;
    const dbs::TableLayout& (*layout)() = nullptr;
    // Rows written right after the table is created (NOTIFY's one record).
    const std::vector<SeedRow>& (*seedRows)() = nullptr;
    // The layout is a fixture: only what users rely on, for tests and sample folders.
    bool fixtureLayout = false;
    const DesignerFrame* designer = nullptr;
};

// All tables, in the order the tool lists them.
const std::vector<TournamentTable>& tournamentTables();
// The table of a class name ("GST"), without regard to case; nullptr for none. A class
// that only hands its arguments on to another serves that class's table (PRMAIN, PR0).
const TournamentTable* findTable(std::string_view className);

// FIELDDESC of a designer-made server: one entry per described field, in its order, each
// with a new field spec; empty for a hand-written server.
std::vector<FieldDesc> fieldDescOf(const TournamentTable& table);

// The file name of the table for the event: the literal, or the event number followed by
// the literal. A per-event table refuses an empty or invalid event number with the
// program's message (kind Invalid), so no bare "XTP.DBF" is ever made.
rt::Result<std::string> fileNameFor(const TournamentTable& table, std::string_view eventNumber);
// The full path of the table in `dataFolder` (the scratch and program folders are given
// apart: a tool working on a folder keeps every table in it).
rt::Result<std::filesystem::path> pathIn(const TournamentTable& table, const std::filesystem::path& folder,
                                         std::string_view eventNumber);

// VNR of PR.DBF and PR1.DBF: the nine characters after the prefix letter of a valid event
// number. Every write, seek and scope on VNR goes through this one form, so that no
// shortened number can merge two events.
rt::Result<std::string> competitionEventKey(std::string_view eventNumber);

}  // namespace velm::data::tournament
