#pragma once
// The command line of VelmTables:
//
//   VelmTables list|check|create|repair|sample FOLDER [--event S000000001] [--locale DE]
//
// list    every tournament table with its file name, who creates it and whether it is there;
// check   opens every table present read-only and reports it OK or damaged; changes nothing.
//         Without --event it checks the tables of every event the folder holds (the events
//         of VA.DBF and those that name a per-event file in it) and names them at the end;
// create  runs the create-when-missing steps of the tables this program creates;
// repair  checks the tables check takes in full, each held for exclusive use, and repairs
//         those that are damaged or lack the index file their layout gives them, and adapts
//         those of an older layout (every row and memo text kept, every value read back
//         before the old table is replaced) (a backup of each table's files first,
//         "<file>.<n>.bak"); while another program has one of them open it changes nothing;
// sample  fills an empty folder with every table and a few rows; a folder that is not there
//         is made when the folder above it is there.
// Apart from check and repair, tables named after the event are left out when no event number is
// given. The locale code (letters and digits only) names the list catalogue; without one it
// is "Listdef.dbf".
//
// Exit codes: 0 done; 1 a table is damaged or could not be made or repaired; 2 bad
// arguments, an invalid event number, a file for the folder, a folder that is not there
// (for sample: one whose folder above is not there), a non-empty folder for sample, or
// for repair a table another program has open (nothing touched).

#include <ostream>
#include <string>
#include <vector>

namespace velm::tables {

// The exit codes above, for every command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitTableFault = 1;
inline constexpr int kExitRefused = 2;

int runTablesTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velm::tables
