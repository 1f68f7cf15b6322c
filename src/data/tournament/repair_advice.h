#pragma once
// How a damaged tournament table is repaired, for the messages that name one: Velm's
// start-up check does not take the tournament tables; the command "VelmTables repair" on
// the table's folder does.

#include <filesystem>
#include <string>

namespace velm::data::tournament {

// The sentence that tells the user to run the repair on the folder of `tableFile`.
std::string repairAdvice(const std::filesystem::path& tableFile);

}  // namespace velm::data::tournament
