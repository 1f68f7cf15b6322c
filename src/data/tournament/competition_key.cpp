#include "data/tournament/competition_key.h"

#include "data/tournament/tournament_table.h"

namespace velm::data::tournament {

rt::Result<std::string> competitionNumber(int number)
{
    if (number < 1 || number > 99)
        return rt::fail(rt::ErrorKind::Invalid, "Die Pr\xFC" "fungsnummer " + std::to_string(number) + " ist ung\xFCltig.");
    return std::string(number < 10 ? "0" : "") + std::to_string(number);
}

rt::Result<std::string> competitionKey(std::string_view eventNumber, int number, char division)
{
    auto event = competitionEventKey(eventNumber);
    if (!event)
        return event.failure();
    auto prnr = competitionNumber(number);
    if (!prnr)
        return prnr.failure();
    return *event + *prnr + std::string(1, division == '\0' ? ' ' : division);
}

}  // namespace velm::data::tournament
