#include "data/tournament/competition_key.h"

#include "data/tournament/tournament_table.h"

namespace velm::data::tournament {

rt::Result<std::string> competitionNumber(int number)
{
    if (number < 1 || number > 99)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Die Pr\xFC"
                        "fungsnummer " +
                            std::to_string(number) + " ist ung\xFCltig.");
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

rt::Result<bool> seekCompetition(dbs::DbServer& competitions, std::string_view eventNumber, int number,
                                 char division)
{
    auto key = competitionKey(eventNumber, number, division);
    if (!key)
        return key.failure();
    if (!competitions.SETORDER(1))
        return rt::fail(competitions.statusKind(), competitions.STATUS());
    return competitions.SEEK(dbs::FieldValue(*key));
}

CompetitionEventScope::CompetitionEventScope(dbs::DbServer& competitions, std::string_view eventNumber)
    : competitions_(competitions), previousOrder_(competitions.ORDERNUMBER())
{
    auto vnr = competitionEventKey(eventNumber);
    if (!vnr) {
        status_ = vnr.failure();
        return;
    }
    const dbs::FieldValue bound(*vnr);
    if (!competitions_.SETORDER(1) || !competitions_.ORDERSCOPE(dbs::ScopeSide::Top, bound) ||
        !competitions_.ORDERSCOPE(dbs::ScopeSide::Bottom, bound)) {
        status_ = rt::fail(competitions_.statusKind(), competitions_.STATUS());
        return;
    }
    competitions_.GOTOP();
}

CompetitionEventScope::~CompetitionEventScope()
{
    if (status_ && competitions_.isOpen()) {
        competitions_.clearScope();
        competitions_.SETORDER(previousOrder_);
    }
}

}  // namespace velm::data::tournament
