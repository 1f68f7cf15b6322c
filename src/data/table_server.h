#pragma once
// The table-server pattern: one class per table, declared as a ServerDecl (layout, where the
// table lives, how it is created, which base behaviour it has) plus one typed read/write
// member pair per field. Constructing a server opens its table:
//
//   1. PREINIT: the folder is taken from the host (or is the scratch folder); a missing
//      table is created from the layout as an OEM table, and a missing index file is built
//      with the layout's tags in their order (Creation::IfMissing), or the table is created
//      anew (Creation::Anew). Servers that place their tables by other rules (the
//      tournament tables) hand the frame their own PREINIT's outcome (TableChoice);
//   2. the file to open is the default location, or the file the caller names (the server
//      then keeps that file's folder and name for a later PACKDB); a named file whose full
//      path is the default one sets the default-file flag;
//   3. the table opens shared unless asked otherwise, with the caller's driver or the
//      declaration's; the badge base (_BASEDBSERVER) and the hand-written base (MAINSERVER)
//      switch automatic locking off; the badge base selects order 1, MAINSERVER does unless
//      its declaration says not; NORDER is selected when set; the badge and plain forms go
//      to the first record;
//   3'. a designer-made server (designerFrame) instead attaches the files of its INDEXLIST
//      that exist, selects NORDER only when one was attached (or the default-file flag is
//      set) and goes to the first record;
//   3''. an open for writing of the host's own table that the host takes no writes into
//      (DataHost::writeRefusal) is refused with the host's reason, as the system refuses a
//      read-only file; an open for reading goes ahead; such a table that is missing is
//      not created, and every open of it fails with the host's reason; one that lacks its
//      index file does not get it built (step 1), and its orders come from its records;
//      nor does an existing table that no check of this session has looked at, when the
//      build is not the ordinary one its owner makes (data/unasked_open.h): it is read, its
//      orders from its records, and an open for writing is refused with the reason;
//   4. POSTINIT runs, also when the open failed.
//
// A table that cannot be created or opened leaves the server closed with STATUS() set;
// reads then give blank values and writes fail.

#include "data/data_host.h"
#include "data/field_descriptions.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velm::data {

enum class ServerBase {
    Plain,       // the platform server directly: default locking, no order selected
    BadgeBase,   // _BASEDBSERVER: no automatic locking, order 1, first record; PACKDB
    MainServer,  // MAINSERVER: no automatic locking; order 1 selected, no move
};

enum class FolderSource {
    DataPath,       // CDATAPATH of the main window at the moment of the open
    StartDataPath,  // _CDATAPATH, the copy made at program start
    Scratch,        // the scratch folder the program calls "C:\Temp"
    Designer,       // the folder the table was laid out in ("C:\BX20\Data\")
};

enum class Creation {
    IfMissing,  // create a missing table; build a missing index file
    Anew,       // delete the table file and create it empty at every open
    None,       // never create; a missing table leaves the server closed
};

class TableServer;

struct ServerDecl {
    const char* className;  // ABZEICHENTYP
    const char* caption;    // "Abzeichentyp": hyper-label caption, help-context prefix
    const dbs::TableLayout& (*layout)();
    ServerBase base = ServerBase::Plain;
    FolderSource folder = FolderSource::DataPath;
    Creation creation = Creation::IfMissing;
    bool perEvent = false;  // CNAME = active event number + the layout's file name
    int NORDER = 0;
    // The described fields; none given: every field of the layout, as created.
    const FieldSpecTable& (*fieldSpecs)() = nullptr;
    // The index list; none given: empty (the tags open with the table's production index).
    const IndexList& (*indexList)() = nullptr;
    // MAINSERVER only: order 1 is selected after the open.
    bool selectsOrder1 = true;
    // The designer-made frame: INDEXLIST attached, NORDER only when a file was, first record.
    bool designerFrame = false;
    // The name part before the field in the field-spec classes ("_VAPR" for _VAPR_PRNUM);
    // none given: the class name.
    const char* specClassPrefix = nullptr;
    // The driver a caller that names none gets.
    const char* driver = "DBFCDX";
    // The hook run at the end of every construction, also after a failed open.
    void (*POSTINIT)(TableServer&) = nullptr;
    // How a refused record lock names the record besides the table (dbs::DbServer::
    // nameRecordsBy): the word before its key and the fields of the key; none: the table only.
    const char* recordLabel = nullptr;
    std::vector<const char*> recordKey{};
};

struct OpenArgs {
    std::optional<std::filesystem::path> file{};// open this table instead of the default
    std::optional<bool> shared{};               // default: shared
    std::optional<bool> readOnly{};             // default: read-write
    // The driver, or a list of drivers of which the first the table layer knows is used;
    // empty: the declaration's.
    std::vector<std::string> driver{};

    // A file named as the program names files ("c:\temp\vaa.dbf": "C:\Temp" is the
    // scratch folder); a name without folder lies in the current directory.
    static OpenArgs named(std::string_view windowsPath);
    static OpenArgs named(const rt::FileSpec& spec);
    // The default table, opened for reading only.
    static OpenArgs forReading()
    {
        OpenArgs args;
        args.readOnly = true;
        return args;
    }
};

// What a PREINIT decided before the open: the folder and name of the table (CDBFPATH,
// CNAME) and what it had to create, or why the server stays closed.
struct TableChoice {
    std::filesystem::path folder;
    std::string name;
    std::optional<rt::Error> failure;
    bool indexBuilt = false;
    bool tableCreated = false;
    // Why the host takes no writes into this table (DataHost::writeRefusal): an open for
    // writing is then refused with it, one for reading goes ahead.
    std::optional<rt::Error> writesRefused{};
};

// FIELDDESC of a server of this declaration: one entry per described field, in its order,
// each with a new field spec.
std::vector<FieldDesc> fieldDescriptions(const ServerDecl& decl);

class TableServer : public dbs::DbServer {
public:
    TableServer(const ServerDecl& decl, const DataHost* host, const OpenArgs& args);

    // The file a server of this declaration opens on `host` without a file named (as it is
    // there, else as it would be made), without opening or making anything; none when the
    // host gives no folder or no valid active event for a table of the event.
    static std::optional<std::filesystem::path> defaultTable(const ServerDecl& decl, const DataHost& host);

    const ServerDecl& decl() const { return decl_; }
    const dbs::TableLayout& layout() const { return decl_.layout(); }
    const std::filesystem::path& CDBFPATH() const { return folder_; }
    const std::string& CNAME() const { return name_; }
    std::filesystem::path tablePath() const { return folder_ / name_; }
    // Whether this open had to build the index file (MAINSERVER's LNEU).
    bool indexBuilt() const { return indexBuilt_; }
    // Whether this open created the table because it was missing.
    bool tableCreated() const { return tableCreated_; }
    // Why the host takes no writes into this server's table (DataHost::writeRefusal), as the
    // open learnt it; none for a table it writes, and for another file the caller named.
    const std::optional<rt::Error>& hostWriteRefusal() const { return writesRefused_; }
    // Whether the caller named the server's own default file (the designer frame's flag).
    bool defaultFile() const { return defaultFile_; }
    // The first field of the server's layout that the open table lacks (a table of an older
    // layout, into which a whole record of this server cannot be written); none when the
    // table has every field, or is not open.
    std::optional<std::string> missingLayoutField() const;

    // The server's own label: its class name, and its caption as caption and help context.
    HyperLabel HYPERLABEL() const;
    // The described fields, in the server's order.
    const FieldSpecTable& fieldSpecs() const;
    // A new list on each read: one entry per described field with a new spec.
    std::vector<FieldDesc> FIELDDESC() const;
    IndexList INDEXLIST() const;
    // The field spec of a described field (names without regard to case), for data-aware
    // forms; a field the server does not describe has none.
    bool describeField(std::string_view field, dbs::FieldSpec& spec) const override;

protected:
    // The frame for servers with a PREINIT of their own: `choice` is its outcome.
    TableServer(const ServerDecl& decl, TableChoice choice, const OpenArgs& args);

    // Typed access by field name; a field the open table lacks reads as "" / 0 / empty /
    // false and is not written.
    std::string text(std::string_view field) const;
    double number(std::string_view field) const;
    rt::Date date(std::string_view field) const;
    bool logical(std::string_view field) const;
    [[nodiscard]] bool putText(std::string_view field, std::string_view value);
    [[nodiscard]] bool putNumber(std::string_view field, double value);
    [[nodiscard]] bool putDate(std::string_view field, const rt::Date& value);
    [[nodiscard]] bool putLogical(std::string_view field, bool value);
    // The field information of a described field: {symbol, caption, "", help context}; a
    // field the server does not describe answers with its symbol alone.
    HyperLabel fieldLabel(std::string_view field) const;

private:
    // The folder and name of the table, or why there is none.
    static TableChoice nameTable(const ServerDecl& decl, const DataHost* host);
    // The badge servers' PREINIT: folder from the host, creation by the declaration.
    static TableChoice PREINIT(const ServerDecl& decl, const DataHost* host);
    void openChosen(const OpenArgs& args, const std::optional<rt::Error>& writesRefused);
    void attachIndexList();
    const char* specClassPrefix() const;

    // A copy: a declaration may be made for this one open (the tournament tables').
    const ServerDecl decl_;
    std::filesystem::path folder_;
    std::string name_;
    bool indexBuilt_ = false;
    bool tableCreated_ = false;
    bool defaultFile_ = false;
    std::optional<rt::Error> writesRefused_;
    mutable std::optional<FieldSpecTable> layoutSpecs_;
};

}  // namespace velm::data

// One typed read/write member pair per field, named after the field.
#define VELM_TEXT_FIELD(NAME)                       \
    std::string NAME() const                        \
    {                                               \
        return text(#NAME);                         \
    }                                               \
    [[nodiscard]] bool NAME(std::string_view value) \
    {                                               \
        return putText(#NAME, value);               \
    }
#define VELM_NUMBER_FIELD(NAME)           \
    double NAME() const                   \
    {                                     \
        return number(#NAME);             \
    }                                     \
    [[nodiscard]] bool NAME(double value) \
    {                                     \
        return putNumber(#NAME, value);   \
    }
#define VELM_DATE_FIELD(NAME)                              \
    ::velm::rt::Date NAME() const                          \
    {                                                      \
        return date(#NAME);                                \
    }                                                      \
    [[nodiscard]] bool NAME(const ::velm::rt::Date& value) \
    {                                                      \
        return putDate(#NAME, value);                      \
    }
#define VELM_LOGICAL_FIELD(NAME)         \
    bool NAME() const                    \
    {                                    \
        return logical(#NAME);           \
    }                                    \
    [[nodiscard]] bool NAME(bool value)  \
    {                                    \
        return putLogical(#NAME, value); \
    }

// The field-information member of a described field: GETFIELDINFO followed by its name.
#define VELM_FIELD_INFO(NAME)                           \
    ::velm::data::HyperLabel GETFIELDINFO##NAME() const \
    {                                                   \
        return fieldLabel(#NAME);                       \
    }

// A read/write pair together with its field-information member, for the servers that
// declare field information.
#define VELM_INFO_TEXT_FIELD(NAME) VELM_TEXT_FIELD(NAME) VELM_FIELD_INFO(NAME)
#define VELM_INFO_NUMBER_FIELD(NAME) VELM_NUMBER_FIELD(NAME) VELM_FIELD_INFO(NAME)
#define VELM_INFO_DATE_FIELD(NAME) VELM_DATE_FIELD(NAME) VELM_FIELD_INFO(NAME)
#define VELM_INFO_LOGICAL_FIELD(NAME) VELM_LOGICAL_FIELD(NAME) VELM_FIELD_INFO(NAME)
