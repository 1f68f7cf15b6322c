#pragma once
// DBSERVER:WILDSEEK, the free-text search over a table: finds the live records whose text
// contains a term, all of several terms ("A&B") or one of several ("A|B"), and returns
// their record numbers in the order found. It does not go through the server's field
// access: it reads the stored records through the server's raw record reads in blocks
// (20 records per read over the whole file, or one record per read for the records of the
// controlling order's scope, in index order), as Windows-1252 text, and tests the fields of
// each record (all of them, or the chosen ones in the order given), each on its own, in
// upper case and without blanks as the typed text is read: blanks count on neither side,
// so "PSV W" finds "PSV Wiesbaden".
// Records marked deleted are skipped; nothing is read past the end of the file.
//
// From 1001 records on it shows FEEDBACK_DLG with a cancel button; a cancel returns the
// hits found so far. The server's notifications are suspended while it runs; afterwards
// the server stands on the last hit, or where it stood when nothing was found.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace velm::dbs {
class DbServer;
struct FieldInfo;
}  // namespace velm::dbs

namespace velm::toolkit {

enum class WildSeekMode { SingleTerm = 1, AnyTerm = 2, AllTerms = 3 };

struct WildSeekQuery {
    WildSeekMode mode = WildSeekMode::SingleTerm;
    std::vector<std::string> terms;  // upper case, blanks removed
};

// The search text as the search reads it: upper case without blanks; "|" makes an
// or-search and "&" an and-search (split at every operator, empty terms included); a
// single term loses its "*".
WildSeekQuery parseWildSeekText(std::string_view searchText);

// Whether a record text (already in upper case) matches. Empty terms (two operators in a
// row, as the input dialog makes of two blanks) are left out, so "A&&B" finds what "A&B"
// finds; a query without a non-empty term finds nothing.
bool wildSeekMatches(const WildSeekQuery& query, std::string_view recordText);

struct ByteRange {
    int start = 0;  // from the deletion flag: the first field starts at 1
    int length = 0;
};

// The byte ranges of the named fields, in the order of the names; names the structure
// lacks add nothing. Names compare exactly with the structure's (upper-case) names.
std::vector<ByteRange> fieldRanges(const std::vector<dbs::FieldInfo>& structure,
                                   const std::vector<std::string>& fieldNames);

// The record numbers of the hits. Without a field list the whole record is searched.
// `owner` is the window over which the progress dialog appears.
std::vector<std::uint32_t> WILDSEEK(dbs::DbServer& server, std::string_view searchText,
                                    const std::optional<std::vector<std::string>>& fieldNames = std::nullopt,
                                    QWidget* owner = nullptr);

// The search shows its progress dialog from this many records on.
inline constexpr std::uint32_t kWildSeekDialogThreshold = 1001;

}  // namespace velm::toolkit
