#pragma once
// Keys of the competition table PR.DBF, order 1 "NUMMER" (VNR+PRNR+ABTLG): the event's
// nine-character VNR, the competition number as two digits ("05") and the division, a
// blank for an undivided competition. Every seek and scope goes through these, so a
// competition is never looked up by a shortened or unpadded key.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <string>
#include <string_view>

namespace velm::data::tournament {

// PRNR of competition 1..99: two digits with a leading zero.
rt::Result<std::string> competitionNumber(int number);
// The seek key of one competition on order 1; `division` is a letter or blank.
rt::Result<std::string> competitionKey(std::string_view eventNumber, int number, char division = ' ');

// Seeks one competition of the event in PR.DBF or PR1.DBF (both keyed VNR+PRNR+ABTLG in
// order 1, which it selects): true when found, the server then on its record.
rt::Result<bool> seekCompetition(dbs::DbServer& competitions, std::string_view eventNumber, int number,
                                 char division = ' ');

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
