#pragma once
// Keys of the competition table PR.DBF, order 1 "NUMMER" (VNR+PRNR+ABTLG): the event's
// nine-character VNR, the competition number as two digits ("05") and the division, a
// blank for an undivided competition. Every seek and scope goes through these, so a
// competition is never looked up by a shortened or unpadded key.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::data::tournament {

// PRNR of competition 1..99: two digits with a leading zero.
rt::Result<std::string> competitionNumber(int number);
// The seek key of one competition on order 1; `division` is a letter or blank.
rt::Result<std::string> competitionKey(std::string_view eventNumber, int number, char division = ' ');

// The competition number a stored PRNR stands for, in whatever form a program wrote it:
// "05", "5 " and " 5" all stand for 5. None when it is no number of 1 to 99.
std::optional<int> storedCompetitionNumber(std::string_view prnr);

// Every form a program may have stored the PRNR (or PRNUM) of one competition in, `prnr`
// first: for "05", "5 " or " 5" all three, the others in that order; for "12" itself. A
// text that is no number of 1 to 99 stands alone, as it is.
std::vector<std::string> competitionNumberForms(std::string_view prnr);

// Every form a program may have stored a whole number of a key field `width` characters wide
// in: the head number KOPFNR "0012", "12  " or "  12", `stored` first, the others in that
// order. A text that is no whole number above 0 of at most `width` digits stands alone.
std::vector<std::string> keyNumberForms(std::string_view stored, std::size_t width);
// Seeks `prefix` + form + `rest` for each form of `stored` (keyNumberForms) in turn: the form
// found, the server then on its record; none when no form is stored.
std::optional<std::string> seekKeyNumberForms(dbs::DbServer& table, std::string_view prefix, std::string_view stored,
                                              std::size_t width, std::string_view rest = {});

// Seeks `prefix` + form + `rest` on the server's current order for each form of `prnr` in
// turn (a key shorter than the order's finds its first record beginning so): the form
// found, the server then on its record; none when no form is stored.
std::optional<std::string> seekNumberForms(dbs::DbServer& table, std::string_view prefix, std::string_view prnr,
                                           std::string_view rest = {});

// Seeks one competition of the event in PR.DBF or PR1.DBF (both keyed VNR+PRNR+ABTLG in
// order 1, which it selects) in whichever form its PRNR is stored ("05", "5 ", " 5"): true
// when found, the server then on its record, whose PRNR says the form. A competition the
// event holds in two forms is refused (Invalid), naming both records as `VelmTables check`
// does and what to do: no look-up can tell which of them is meant.
rt::Result<bool> seekCompetition(dbs::DbServer& competitions, std::string_view eventNumber, int number,
                                 char division = ' ');

// The forms other than `prnr` under which a table keyed PRNUM+ABTEILUNG+... in its current
// order (the starters, the driving turnouts) holds records of the competition `prnr` with
// `division`: starters another program gave "05" while the competition stands as "5 ". The
// server is left on another record.
std::vector<std::string> otherNumberFormsHeld(dbs::DbServer& table, std::string_view prnr, char division);

// Why a command does not act on competition `prnr` (as PR.DBF stores it) whose records
// `table` also holds under the other forms `forms`: it would pass them over. Names both and
// what to do.
std::string otherNumberFormsText(std::string_view prnr, char division, std::string_view table,
                                 const std::vector<std::string>& forms);

// A competition one event holds more than once under one number and division, as a program
// that writes "5 " beside the "05" of another leaves it: the records in table order, each
// with PRNR as stored.
struct DoubledCompetition {
    std::string eventKey;  // VNR
    int number = 0;
    std::string division;  // ABTLG as stored
    std::vector<std::pair<std::string, std::uint32_t>> records;  // PRNR, record number
};

// Every competition PR.DBF or PR1.DBF holds more than once, read in record order over the
// whole table (records marked deleted are passed over). The server is left on another record.
std::vector<DoubledCompetition> doubledCompetitions(dbs::DbServer& competitions);

// "Prüfung 5 der Veranstaltung 000000001 steht zweimal in PR.DBF: PRNR "5 " (Satz 1), "05"
// (Satz 3)", as the messages name a doubled competition.
std::string doubledCompetitionText(const DoubledCompetition& doubled, std::string_view table);
// What to do about a competition that stands twice.
extern const char* const kDoubledCompetitionAdvice;

// Shows only the competitions of one event in PR.DBF or PR1.DBF while it lives: order 1,
// scoped top and bottom to the event's VNR, on the first of them. When it ends the scope is
// cleared and the order that was selected before is selected again. An invalid event
// number sets no scope and says why in status().
class CompetitionEventScope {
public:
    CompetitionEventScope(dbs::DbServer& competitions, std::string_view eventNumber);
    ~CompetitionEventScope();
    CompetitionEventScope(const CompetitionEventScope&) = delete;
    CompetitionEventScope& operator=(const CompetitionEventScope&) = delete;

    const rt::Status& status() const { return status_; }

private:
    dbs::DbServer& competitions_;
    int previousOrder_;
    rt::Status status_;
};

}  // namespace velm::data::tournament
