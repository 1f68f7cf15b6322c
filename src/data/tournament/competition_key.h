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

// Seeks one competition of the event in PR.DBF or PR1.DBF (both keyed VNR+PRNR+ABTLG in
// order 1, which it selects): true when found, the server then on its record.
rt::Result<bool> seekCompetition(dbs::DbServer& competitions, std::string_view eventNumber, int number,
                                 char division = ' ');

// The competition number a stored PRNR stands for, in whatever form a program wrote it:
// "05", "5 " and " 5" all stand for 5. None when it is no number of 1 to 99.
std::optional<int> storedCompetitionNumber(std::string_view prnr);

// Seeks competition `number` with `division` of the event whose VNR is `eventKey` on the
// order selected (order 1 of PR.DBF or PR1.DBF) in every form a program stores its number in:
// "05" first, then "5 " and " 5" as other programs write a number of one digit. The PRNR as
// stored when found, the server then on its record (the form the event's starters and the
// competition's details are filed under); none when the event holds no such competition.
std::optional<std::string> seekStoredCompetition(dbs::DbServer& competitions, std::string_view eventKey, int number,
                                                 std::string_view division);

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
