#pragma once
// The two common bases of the table servers.
//
// BASEDBSERVER is the program's _BASEDBSERVER (the name with a leading underscore and an
// upper-case letter is reserved in C++): the base of the badge program's indexed tables.
// It opens without automatic locking in order 1 on the first record, and packs its table.
//
// MAINSERVER: the base of the judges and clubs tables and of the tournament tables. It
// opens without automatic locking and adds record counting, blanking deletion and the
// fields several tournament tables share.

#include "data/table_server.h"

#include <cstdint>
#include <functional>

namespace velm::data {

// The records the server's current order, scope and filter show for which `counts` holds
// (evaluated on the current record). The position is kept and attached grids are not told
// of the steps.
std::uint32_t countShownRecords(dbs::DbServer& server, const std::function<bool()>& counts);

class BASEDBSERVER : public TableServer {
public:
    BASEDBSERVER(const ServerDecl& decl, const DataHost* host, const OpenArgs& args)
        : TableServer(decl, host, args)
    {}

    // Packs the table this server was opened on (CDBFPATH + CNAME). The owner closes the
    // server first. Exclusive use is taken before the index file is erased; when it is
    // refused (the table is open anywhere, this station included) nothing changes and the
    // reason is returned. The next open rebuilds the index file. A table the host takes no
    // writes into (DataHost::writeRefusal) is refused with the host's reason.
    rt::Status PACKDB();

    // Instance values every badge-table server carries: LPACK is false when the server is
    // made, CDATENPFAD is an empty text; nothing in the program reads or writes them.
    bool LPACK = false;
    std::string CDATENPFAD;
};

class MAINSERVER : public TableServer {
public:
    MAINSERVER(const ServerDecl& decl, const DataHost* host, const OpenArgs& args)
        : TableServer(decl, host, args)
    {}

    // Records the current order, scope and filter show; the position is kept and attached
    // grids are not told of the steps.
    std::uint32_t KEYCOUNT();
    // Empties every field of the current record, marks it deleted and writes it, under a
    // record lock; leaves the server in its former order at the first record. False when
    // the lock or a write was refused (STATUS() says why).
    [[nodiscard]] bool DELETEUNIQUE();
    // Erases the index file of the table this server was opened on.
    rt::Status DELETEINDEXFILE();

    // LNEU: true when this open had to build the table's index file.
    bool LNEU() const { return indexBuilt(); }
    // CDATAFILE: full path of the table's data file.
    std::filesystem::path CDATAFILE() const { return filePath(); }

    VELM_TEXT_FIELD(VERSION)
    VELM_TEXT_FIELD(XGLOBINFO)
    VELM_TEXT_FIELD(IDCODE)
    VELM_TEXT_FIELD(VANR)

protected:
    // For servers whose PREINIT places the table by rules of their own.
    MAINSERVER(const ServerDecl& decl, TableChoice choice, const OpenArgs& args)
        : TableServer(decl, std::move(choice), args)
    {}
    // Puts `plain` scrambled (ENCODESTR) into `field`. A text whose scrambled form would not
    // read back exactly is refused before anything is written, STATUS() naming the field.
    [[nodiscard]] bool putScrambled(std::string_view field, std::string_view plain);
    // The answer of a write done outside the server: false, with its failure in STATUS().
    [[nodiscard]] bool acceptWrite(const rt::Status& written);
};

// Puts the empty value of each field's type into every field of the server's current
// record ("C" and "M" empty text, "N" 0, "D" the empty date, "L" false). Takes no lock
// and does not commit: the caller locks before and has the record written afterwards.
// False at the first refused write.
[[nodiscard]] bool BLANKRECORD(dbs::DbServer& server);

}  // namespace velm::data
