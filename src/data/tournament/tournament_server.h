#pragma once
// The data server of a tournament table: the table-server frame opened on a declaration of
// the registry. Without a file argument the server places the table as its declaration
// says (data, scratch or program folder; the literal, or the event number followed by it)
// and a table that creates itself (OwnServer) is created when missing; a file argument is
// opened instead (a designer-made server compares it with its own default file first).
// The hand-written servers select order 1 unless their declaration says not; the
// designer-made ones attach their index list and select NORDER on that. Every server takes
// no automatic record locks except those derived from DbServer directly.
//
// A table that is missing or cannot be opened leaves the server closed with STATUS() set;
// POSTINIT has run all the same, and reads give blank values.

#include "data/base_servers.h"
#include "data/tournament/scrambled_fields.h"
#include "data/tournament/tournament_table.h"

namespace velm::data::tournament {

class TournamentServer : public MAINSERVER {
public:
    TournamentServer(const TournamentTable& table, const DataHost& host, const OpenArgs& args = {});

    const TournamentTable& table() const { return table_; }

private:
    const TournamentTable& table_;
};

// The folder the table lies in by its declaration (data, scratch or program folder); an empty
// data or program folder is refused, so that no table is looked for where the process runs.
rt::Result<std::filesystem::path> tableFolderOf(const TournamentTable& table, const DataHost& host);
// The arguments with the class's share default where the caller gave no share flag.
OpenArgs withShareDefault(const TournamentTable& table, OpenArgs args);
// The frame's declaration of a registry table (class name, caption, layout, base, order
// and designer steps).
ServerDecl serverDeclFor(const TournamentTable& table);
// The tournament PREINIT: the folder and file name of the table, created when it creates
// itself. With a file argument a hand-written server forms nothing, and a designer-made
// server that fails to form its default keeps the default it was laid out against.
TableChoice tournamentPreinit(const TournamentTable& table, const DataHost& host, const OpenArgs& args);

}  // namespace velm::data::tournament

// A field read and written as the table layer gives and takes it, unconverted.
#define VELM_CLASSIC_FIELD(NAME)                    \
    ::velm::dbs::FieldValue NAME() const            \
    {                                               \
        return FIELDGET(#NAME);                     \
    }                                               \
    bool NAME(const ::velm::dbs::FieldValue& value) \
    {                                               \
        return FIELDPUT(#NAME, value);              \
    }

// A field always stored scrambled: read unscrambled and trimmed, written trimmed and
// scrambled; a value that would not read back is refused (STATUS() names the field).
#define VELM_SCRAMBLED_FIELD(NAME)                                                         \
    std::string NAME() const                                                               \
    {                                                                                      \
        return ::velm::data::tournament::readScrambled(*this, #NAME);                      \
    }                                                                                      \
    bool NAME(std::string_view value)                                                      \
    {                                                                                      \
        return acceptWrite(::velm::data::tournament::writeScrambled(*this, #NAME, value)); \
    }

// A field stored scrambled in the records whose marker CRY is "*"; MARKED names every such
// field of the table, so the first marked write stores the others scrambled too.
#define VELM_MARKED_FIELD(NAME, MARKED)                                                           \
    std::string NAME() const                                                                      \
    {                                                                                             \
        return ::velm::data::tournament::readOnMarker(*this, #NAME);                              \
    }                                                                                             \
    bool NAME(std::string_view value)                                                             \
    {                                                                                             \
        return acceptWrite(::velm::data::tournament::writeOnMarker(*this, #NAME, value, MARKED)); \
    }
