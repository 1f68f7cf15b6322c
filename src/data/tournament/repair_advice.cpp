#include "data/tournament/repair_advice.h"

namespace velm::data::tournament {

std::string repairAdvice(const std::filesystem::path& tableFile)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(tableFile, error).parent_path();
    return "Reparieren Sie die Tabelle mit \x84VelmTables repair " + folder.string() +
           "\x93, wenn kein Programm diesen Ordner benutzt (auch an keinem anderen Arbeitsplatz).";
}

}  // namespace velm::data::tournament
