#pragma once
// The list of a stored division by performance, as its report prints it: the starters of
// each division in the division's order, with their place within it.

#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/result.h"
#include "tournament/results/division.h"

#include <string>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::results {

// The competition the division belongs to, as the list's heading names it.
struct DividedCompetition {
    std::string number;    // PRNR as stored ("05", or "5 " as another program wrote it)
    std::string division;  // ABTLG, blank when the competition is not divided by its kind
    dbs::SourcedText name;  // its title, with the competitions table it was read from
};

// One row per starter of each division into `list`, a table with the fields of the scratch
// account table TKONTO: GRUPPE the division ("1".."6"), CData1 the place within it, CData2
// the head number (driving: the turnout's horses' head numbers), PfNam the horse (driving:
// the turnout), NAME the rider (driving: the driver): the starter's own NAME (driving:
// STARTNAM), else that of its RPNR in `riders` (the event's riders ordered by RPNR; none:
// not looked up), PRNUM, ABTLG and PRFBEZ the
// competition. The texts read from the tables (the names, the horse, the turnout, the
// title) are written as copies from them: another program's letter Windows-1252 lacks keeps
// its bytes, and one the list's code page would store as another is refused naming the
// record, the field and the letter. `list` (empty) takes the code-page mark of `starters`, else
// of `riders`, where it names a page the program does not convert (dbs::takePrintMark), so
// that the list shows the letters that table holds ("Łódź" of a table marked 852). The number
// of rows written.
rt::Result<int> writeDivisionList(const PerformanceDivision& divided, dbs::DbServer& starters,
                                  dbs::DbServer* riders, const DividedCompetition& competition,
                                  dbs::DbServer& list);

}  // namespace velm::tournament::results
