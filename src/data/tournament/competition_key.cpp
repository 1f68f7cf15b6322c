#include "data/tournament/competition_key.h"

#include "data/tournament/tournament_table.h"

#include <map>
#include <tuple>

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

std::optional<int> storedCompetitionNumber(std::string_view prnr)
{
    std::size_t first = prnr.find_first_not_of(' ');
    std::size_t last = prnr.find_last_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = prnr.substr(first, last - first + 1);
    if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int number = std::stoi(std::string(digits));
    if (number < 1 || number > 99)
        return std::nullopt;
    return number;
}

std::optional<std::string> seekStoredCompetition(dbs::DbServer& competitions, std::string_view eventKey, int number,
                                                 std::string_view division)
{
    auto twoDigits = competitionNumber(number);
    if (!twoDigits)
        return std::nullopt;
    std::vector<std::string> forms{*twoDigits};
    if (number < 10) {
        const std::string digit = std::to_string(number);
        forms.push_back(digit + " ");
        forms.push_back(" " + digit);
    }
    const std::string divisionKey = division.empty() ? std::string(" ") : std::string(division);
    for (const std::string& form : forms)
        if (competitions.SEEK(dbs::FieldValue(std::string(eventKey) + form + divisionKey)))
            return form;
    return std::nullopt;
}

std::vector<DoubledCompetition> doubledCompetitions(dbs::DbServer& competitions)
{
    std::map<std::tuple<std::string, int, std::string>, DoubledCompetition> byKey;
    std::vector<std::tuple<std::string, int, std::string>> order;
    dbs::DataServer::ReadRun run(competitions);
    const int previousOrder = competitions.ORDERNUMBER();
    competitions.SETORDER(0);
    for (competitions.GOTOP(); !competitions.eof(); competitions.SKIP()) {
        if (competitions.deleted())
            continue;
        const std::string prnr = dbs::asText(competitions.FIELDGET("PRNR"));
        const auto number = storedCompetitionNumber(prnr);
        if (!number)
            continue;
        std::string division = dbs::asText(competitions.FIELDGET("ABTLG"));
        if (division.empty())
            division = " ";
        auto key = std::make_tuple(dbs::asText(competitions.FIELDGET("VNR")), *number, division);
        auto [entry, added] = byKey.try_emplace(key);
        if (added) {
            order.push_back(key);
            entry->second = {std::get<0>(key), *number, division, {}};
        }
        entry->second.records.emplace_back(prnr, competitions.RECNO());
    }
    competitions.SETORDER(previousOrder);
    std::vector<DoubledCompetition> doubled;
    for (const auto& key : order)
        if (byKey[key].records.size() > 1)
            doubled.push_back(byKey[key]);
    return doubled;
}

std::string doubledCompetitionText(const DoubledCompetition& doubled, std::string_view table)
{
    std::string division = doubled.division == " " ? std::string() : doubled.division;
    std::string text = "Pr\xFC" "fung " + std::to_string(doubled.number) + division + " der Veranstaltung " +
                       doubled.eventKey + " steht " +
                       (doubled.records.size() == 2 ? std::string("zweimal") : std::to_string(doubled.records.size()) + "-mal") +
                       " in " +
                       std::string(table) + ": PRNR ";
    for (std::size_t i = 0; i < doubled.records.size(); ++i)
        text += (i == 0 ? "\"" : ", \"") + doubled.records[i].first + "\" (Satz " +
                std::to_string(doubled.records[i].second) + ")";
    return text;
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
