#pragma once
// The command line of VelmTables:
//
//   VelmTables list|check|create|sample FOLDER [--event S000000001] [--locale DE]
//
// list    every tournament table with its file name, who creates it and whether it is there;
// check   opens every table present read-only and reports it OK or damaged; changes nothing.
//         Without --event it checks the tables of every event the folder holds (the events
//         of VA.DBF and those that name a per-event file in it) and names them at the end;
// create  runs the create-when-missing steps of the tables this program creates;
// sample  fills an empty folder with every table and a few rows; a folder that is not there
//         is made when the folder above it is there.
// Apart from check, tables named after the event are left out when no event number is
// given. The locale code (letters and digits only) names the list catalogue; without one it
// is "Listdef.dbf".
//
// Exit codes: 0 done; 1 a table is damaged or could not be made; 2 bad arguments, an
// invalid event number, a file for the folder, a folder that is not there (for sample: one
// whose folder above is not there), or a non-empty folder for sample (nothing touched).

#include <ostream>
#include <string>
#include <vector>

namespace velm::tables {

int runTablesTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velm::tables
