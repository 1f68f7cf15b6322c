/*
 * Finds teams whose number a table stores in differing texts and words the message about them.
 * Competition and team texts are turned into numbers first, so "1 " and "01" fall under one key,
 * and the stored texts are kept beside it for display. A scan yields TeamInTwoForms entries, and
 * each of these can be given to teamInTwoFormsText.
 */
#include "data/tournament/team_number.h"

#include "data/tournament/competition_key.h"
#include "platform/dbserver/data_server.h"

#include <map>
#include <tuple>

namespace velm::data::tournament {

// Of the forms "01", "1 " and " 1", the test for two characters without a blank lets only "01"
// through.
std::string teamNumberKey(std::string_view manum)
{
    // A team number is stored in the two characters of a competition number, in the same forms.
    const std::vector<std::string> forms = competitionNumberForms(manum);
    for (const std::string& form : forms)
        if (form.size() == 2 && form[0] != ' ' && form[1] != ' ')
            return form;
    // A text without such a form comes back untrimmed, so texts like this match only when equal.
    return std::string(manum);
}

std::vector<TeamInTwoForms> teamsInTwoForms(dbs::DbServer& table, const char* competitionField,
                                            const char* divisionField, bool everyRow)
{
    using Key = std::tuple<int, std::string, int>;  // competition, division, team
    // The map finds a team again, while the vector keeps the order of first appearance, which the
    // sorted map would lose.
    std::map<Key, TeamInTwoForms> byKey;
    std::vector<Key> order;
    dbs::DataServer::ReadRun run(table);
    const int previousOrder = table.ORDERNUMBER();
    // Order 0 walks the records physically, so index keys cannot change which record comes first.
    table.SETORDER(0);
    for (table.GOTOP(); !table.eof(); table.SKIP()) {
        if (table.deleted())
            continue;
        const std::string competition = dbs::asText(table.FIELDGET(competitionField));
        const std::string manum = dbs::asText(table.FIELDGET("MANUM"));
        const auto number = storedCompetitionNumber(competition);
        const auto team = storedCompetitionNumber(manum);
        if (!number || !team)
            continue;
        std::string division = dbs::asText(table.FIELDGET(divisionField));
        if (division.empty())
            division = " ";
        const Key key{*number, division, *team};
        auto [entry, added] = byKey.try_emplace(key);
        if (added) {
            order.push_back(key);
            entry->second = {competition, division, *team, {}};
        }
        auto& records = entry->second.records;
        bool formSeen = false;
        for (const auto& [form, record] : records)
            formSeen = formSeen || form == manum;
        // For "1 ", "01", "1 " in records 1 to 3, everyRow keeps all three, otherwise records 1
        // and 2.
        if (everyRow || !formSeen)
            records.emplace_back(manum, table.RECNO());
    }
    table.SETORDER(previousOrder);
    std::vector<TeamInTwoForms> teams;
    for (const Key& key : order)
        if (byKey[key].records.size() > 1)
            teams.push_back(byKey[key]);
    return teams;
}

std::string teamInTwoFormsText(const TeamInTwoForms& team, std::string_view table)
{
    const std::string division = team.division == " " ? std::string() : team.division;
    // The literal is split after \xFC because the following "f" would be read as another hex
    // digit.
    std::string text = "Mannschaft " + std::to_string(team.team) + " der Pr\xFC" "fung " +
                       std::to_string(storedCompetitionNumber(team.competition).value_or(0)) + division +
                       " steht in " + std::string(table) + " unter MANUM ";
    for (std::size_t i = 0; i < team.records.size(); ++i)
        text += (i == 0 ? "\"" : ", \"") + team.records[i].first + "\" (Satz " +
                std::to_string(team.records[i].second) + ")";
    return text;
}

const char* const kTeamInTwoFormsAdvice =
    "Eine Mannschaftsnummer in zwei Formen (\"1 \" neben \"01\") ist eine Mannschaft: \"Ergebnisse > "
    "Ergebnisse berechnen\x85\" mit \"Mannschaft (M)\" rechnet ihre Reiter zusammen. Steht eine Mannschaft "
    "in MS.DBF mehrmals, l\xF6schen Sie dort ihre Zeilen bis auf eine (mit einem dBase-Werkzeug, wenn kein "
    "Programm den Ordner benutzt) und berechnen Sie die Ergebnisse erneut.";

}  // namespace velm::data::tournament
