#pragma once
// The declaration of one table of the tournament program: its layout, how its file is
// named and where it lies, who creates it and how its server opens it. Most of these files
// come from the tournament program and are only opened; some are created here (the fee
// capture's tables, the station notification table and the tables whose servers create
// them when missing or anew at every open). A table nobody here creates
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

namespace velm::data {
class TableServer;
}

namespace velm::data::tournament {

enum class FileRule {
    Fixed,      // the file literal alone ("PR.DBF")
    PerEvent,   // event number followed by the literal ("S000000001GEB.DBF")
    PerLocale,  // the list catalogue of the locale code ("Listdef.dbf", "ListdefEN.dbf")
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
    Anew,        // a scratch table: deleted and created empty at every open, only under
                 // exclusive use (while another handle holds it the open is refused)
};

// When a table's seed rows are written.
enum class SeedWhen {
    TableCreated,       // by the open that created the table (NOTIFY)
    IndexBuiltOnEmpty,  // by the open that built the index file on a table holding no record,
                        // deleted ones included (the staff areas and persons)
};

// How a server reads and writes its fields.
enum class AccessStyle {
    Classic,  // values as the table holds them
    Typed,    // C text, N floating-point number, L logical; GETFIELDINFO per field
};

// How a server's constructor differs from the common one. A missing share flag becomes
// TRUE, or FALSE (defaultsExclusive), or is left to the run time's exclusive setting,
// which the program never switches on; a fifth argument never reaches the table layer.
struct ServerFlags {
    bool selectsOrder1 = true;      // order 1 is selected after the open
    bool defaultsShared = true;     // a missing share flag becomes TRUE
    bool defaultsReadOnly = false;  // a missing read-only flag becomes FALSE (VAA)
    bool passesFifthArgument = false;
    const char* driver = "DBFCDX";
    // The class's POSTINIT; none of the program's classes puts work there.
    void (*POSTINIT)(TableServer&) = nullptr;
    // LSHAREDMODE FALSE: a missing share flag becomes FALSE, whatever the run time's
    // exclusive setting (without it and without defaultsShared the setting decides).
    bool defaultsExclusive = false;
    AccessStyle access = AccessStyle::Classic;
    // DELETEINDEXFILE without argument erases the index file of the server's own table.
    bool deletesOwnIndexFile = false;
};

// The frame of a designer-made server (VAPR, VAOF, BMPVIEW, NOTIFY): the class name as
// designed, which is the hyper-label's caption and the help contexts' prefix, the
// described fields and index list, NORDER, and the folder and file name the class was laid
// out against, which a named file is compared with.
struct DesignerFrame {
    const char* caption = nullptr;                    // "VAPR", "BmpView", "Notify"
    const char* specClassPrefix = nullptr;            // "_VAPR" for _VAPR_PRNUM; none: the class name
    const FieldSpecTable& (*fieldSpecs)() = nullptr;  // none: every field of the layout
    const IndexList& (*indexList)() = nullptr;        // none: empty
    int NORDER = 1;
    const char* designFolder = "C:\\BX20\\Data\\";
    const char* designName = nullptr;     // none: the file literal
    bool preinitOnlyWithoutFile = false;  // VAPR: a named file skips PREINIT
    bool automaticLocks = false;          // derived from DbServer directly (VAOF)
};

struct TournamentTable {
    const char* className;    // "GST"
    const char* fileLiteral;  // "GEB.DBF"
    FileRule rule = FileRule::Fixed;
    TableFolder folder = TableFolder::Data;
    TableCreation creation = TableCreation::Never;
    ServerFlags flags;
    const dbs::TableLayout& (*layout)() = nullptr;
    // Rows written right after the table is created (NOTIFY's one record).
    const std::vector<SeedRow>& (*seedRows)() = nullptr;
    // The layout is a fixture: only what users rely on, for tests and sample folders.
    bool fixtureLayout = false;
    // A designer-made server's frame; none: a hand-written server.
    const DesignerFrame& (*designer)() = nullptr;
    SeedWhen seeding = SeedWhen::TableCreated;
};

// All tables, in the order the tool lists them.
const std::vector<TournamentTable>& tournamentTables();
// The table of a class name ("GST"), without regard to case; nullptr for none. A class
// that only hands its arguments on to another serves that class's table (PRMAIN, PR0).
const TournamentTable* findTable(std::string_view className);

// The file name of the table for the event: the literal, or the event number followed by
// the literal. A per-event table refuses an empty or invalid event number with the
// program's message (kind Invalid), so no bare "XTP.DBF" is ever made. The list catalogue
// is named by the locale code (listDefinitionFileName), which refuses anything but letters
// and digits.
rt::Result<std::string> fileNameFor(const TournamentTable& table, std::string_view eventNumber,
                                    std::string_view localeCode = {});
// The full path of the table in `dataFolder` (the scratch and program folders are given
// apart: a tool working on a folder keeps every table in it).
rt::Result<std::filesystem::path> pathIn(const TournamentTable& table, const std::filesystem::path& folder,
                                         std::string_view eventNumber, std::string_view localeCode = {});

// VNR of PR.DBF and PR1.DBF: the nine characters after the prefix letter of a valid event
// number. Every write, seek and scope on VNR goes through this one form, so that no
// shortened number can merge two events.
rt::Result<std::string> competitionEventKey(std::string_view eventNumber);

}  // namespace velm::data::tournament
