#pragma once
// How a damaged tournament table is repaired, for the messages that name one: Velm's
// start-up check does not take the tournament tables; the command "VelmTables repair" on
// the table's folder does.

#include <filesystem>
#include <string>

namespace velm::dbs {
class DbServer;
}

namespace velm::data::tournament {

// The sentence that tells the user to run the repair on the folder of `tableFile`.
std::string repairAdvice(const std::filesystem::path& tableFile);

// What the user does about the table of `server`: run the repair on a table that opened
// damaged or is a file of no bytes; replace one too damaged to open, which no repair mends.
// Empty when the table is not damaged.
std::string damageAdvice(const dbs::DbServer& server);

}  // namespace velm::data::tournament
