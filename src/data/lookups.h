#pragma once
// Lookups over the badge types, mark sequences and exams. Each opens its own server,
// reads the table's current content and closes it again; none moves a server of the
// caller. The exam and mark-sequence lookups answer a table that cannot be opened like a
// table without a match; the badge-type lookups, whose answers decide passes and print
// certificates, fail with the table's name and the reason.

#include "data/data_host.h"
#include "platform/dbserver/data_server.h"
#include "platform/dbserver/numbered_keys.h"
#include "platform/dbserver/sourced_text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm::data {

class NOTFOL;

// Record number in "NOTENFOLGE.DBF" of the first row whose ID equals the identifier padded
// or cut to ten characters; 0 when none.
std::uint32_t GETNOTENFOLGE(const DataHost& host, std::string_view markSequenceId);
// The same on a mark-sequence table the caller opened; moves that server (0 when it is closed).
std::uint32_t GETNOTENFOLGE(NOTFOL& sequences, std::string_view markSequenceId);

// The form of an exam number: three digits, "001" to "999".
inline constexpr dbs::NumberedKeyForm kExamNumberForm{"", 3};

// The exam number a new exam of the active event gets: the highest of the form in use plus
// one, three digits (a number of another form, written by another program, counts for none). At "999" no further number exists: the result is an error with the program's
// message instead of a number that the three-character field would cut to "100".
rt::Result<std::string> GETNEXTPRNUM(const DataHost& host);

// A person's name in one line: salutation, academic title, first name, one blank, nobility
// title and last name (salutation and titles followed by one blank when not empty).
std::string BUILDNAMEBLOCK(const dbs::DataServer& person);

// Record number in "APRSTAMM.DBF" of the active event's exam with exactly this number,
// looking at the first 500 exams of the event in number order; 0 when none.
std::uint32_t GETPRSATZ(const DataHost& host, std::string_view examNumber);

// KURZ, DRUBEZ, BEZEICH and NOFOL (trimmed) of the first badge type whose ID reads as
// this number; four single blanks when none.
rt::Result<std::array<std::string, 4>> GETABZDRUBEZ(const DataHost& host, double badgeTypeId);
// The same texts with the badge types' table and record they were read from, for a print that
// writes them into its scratch table as copies; the four blanks of no badge type have none.
rt::Result<std::array<dbs::SourcedText, 4>> badgeTypePrintTexts(const DataHost& host, double badgeTypeId);

// NOTEMIN, NOTESP and NOTEAV (in this order) of the first badge type whose ID reads as
// this number; three zeros when none.
rt::Result<std::array<double, 3>> GETABZVALIDATE(const DataHost& host, double badgeTypeId);

// The program's message when an event has used all exam numbers.
extern const char* const kNoFurtherExamNumberMessage;

}  // namespace velm::data
