/*
 * Builds and seeks the keys under which competitions are stored: event number, two-digit
 * competition number and one division character. Because a stored number below ten can be spelled
 * with a leading zero or with a blank on either side, the seeks work through a list of spellings
 * instead of one key. A competition found under more than one spelling is refused with a German
 * notice that names its records, and a full pass over the table gathers such doubles for all
 * events. The seeks move the record pointer of the table they are given, and seekCompetition also
 * leaves it in order 1.
 */
#include "data/tournament/competition_key.h"

#include "data/tournament/tournament_table.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace velm::data::tournament {

rt::Result<std::string> competitionNumber(int number)
{
    // The text is Windows-1252. Its literal is split after the escape because the following "f" is
    // a hex digit and would be read as part of it.
    if (number < 1 || number > 99)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Die Pr\xFC"
                        "fungsnummer " +
                            std::to_string(number) + " ist ung\xFCltig.");
    return std::string(number < 10 ? "0" : "") + std::to_string(number);
}

namespace {

// The event's VNR and the competition's two-digit PRNR, or why there are none.
rt::Result<std::pair<std::string, std::string>> keyParts(std::string_view eventNumber, int number)
{
    // The event is checked first, so when both parts are bad the caller gets the event's failure.
    auto event = competitionEventKey(eventNumber);
    if (!event)
        return event.failure();
    auto prnr = competitionNumber(number);
    if (!prnr)
        return prnr.failure();
    return std::make_pair(*event, *prnr);
}

}  // namespace

// The division always takes one character, a blank when there is none, so number 7 without a
// division gives the event key followed by "07" and a blank.
rt::Result<std::string> competitionKey(std::string_view eventNumber, int number, char division)
{
    auto parts = keyParts(eventNumber, number);
    if (!parts)
        return parts.failure();
    return parts->first + parts->second + std::string(1, division == '\0' ? ' ' : division);
}

// Blanks around the number are ignored, so "07", "7 " and " 7" all give 7. Blank text, "00", "007"
// and anything with another character in it give no number.
std::optional<int> storedCompetitionNumber(std::string_view prnr)
{
    std::size_t first = prnr.find_first_not_of(' ');
    std::size_t last = prnr.find_last_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = prnr.substr(first, last - first + 1);
    if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // At most two digits are left here, so the conversion can neither throw nor overflow.
    const int number = std::stoi(std::string(digits));
    if (number < 1 || number > 99)
        return std::nullopt;
    return number;
}

// The spelling passed in comes first, so a seek prefers it. "07" gives "07", "7 " and " 7"; "12"
// fills both places and stays alone, as does text that is no competition number.
std::vector<std::string> competitionNumberForms(std::string_view prnr)
{
    std::vector<std::string> forms{std::string(prnr)};
    const auto number = storedCompetitionNumber(prnr);
    if (!number || *number > 9)
        return forms;
    const std::string digit = std::to_string(*number);
    for (const std::string& form : {"0" + digit, digit + " ", " " + digit})
        if (form != prnr)
            forms.push_back(form);
    return forms;
}

// The same idea for a number field of any width: "7" in width 3 gives "7", "007", "7  " and "  7".
// Text that is blank, wider than the field, not all digits or zero is returned only as it stands.
std::vector<std::string> keyNumberForms(std::string_view stored, std::size_t width)
{
    std::vector<std::string> forms{std::string(stored)};
    const std::size_t first = stored.find_first_not_of(' ');
    const std::size_t last = stored.find_last_not_of(' ');
    if (first == std::string_view::npos || stored.size() > width)
        return forms;
    std::string_view digits = stored.substr(first, last - first + 1);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos)
        return forms;
    // Leading zeros go, but one digit always stays, so "000" ends as "0" and is caught below.
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    if (digits == "0")
        return forms;
    const std::string number(digits);
    // The subtraction cannot wrap below zero, because text longer than the width has already
    // returned.
    const std::string padding(width - number.size(), ' ');
    // A number that fills the width makes all three spellings equal, so each is added only if the
    // list lacks it.
    for (const std::string& form :
         {std::string(width - number.size(), '0') + number, number + padding, padding + number})
        if (std::find(forms.begin(), forms.end(), form) == forms.end())
            forms.push_back(form);
    return forms;
}

// The table's current order must be keyed as prefix, number, rest. The first spelling that hits
// wins, and the table then stands on its record; the spelling is returned so that the caller can
// build further keys with it.
std::optional<std::string> seekKeyNumberForms(dbs::DbServer& table, std::string_view prefix, std::string_view stored,
                                              std::size_t width, std::string_view rest)
{
    for (const std::string& form : keyNumberForms(stored, width))
        if (table.SEEK(dbs::FieldValue(std::string(prefix) + form + std::string(rest))) && table.FOUND())
            return form;
    return std::nullopt;
}

std::optional<std::string> seekNumberForms(dbs::DbServer& table, std::string_view prefix, std::string_view prnr,
                                           std::string_view rest)
{
    for (const std::string& form : competitionNumberForms(prnr))
        if (table.SEEK(dbs::FieldValue(std::string(prefix) + form + std::string(rest))) && table.FOUND())
            return form;
    return std::nullopt;
}

// False means that the competition is not there, a failure that the key is invalid, the order
// could not be set or the competition is stored under several spellings.
rt::Result<bool> seekCompetition(dbs::DbServer& competitions, std::string_view eventNumber, int number,
                                 char division)
{
    auto parts = keyParts(eventNumber, number);
    if (!parts)
        return parts.failure();
    const auto& [event, prnr] = *parts;
    if (!competitions.SETORDER(1))
        return rt::fail(competitions.statusKind(), competitions.STATUS());
    DoubledCompetition found{event, number, std::string(1, division == '\0' ? ' ' : division), {}};
    // The loop does not stop at the first hit, since only trying every spelling shows that "07"
    // and " 7" both exist.
    for (const std::string& form : competitionNumberForms(prnr))
        if (competitions.SEEK(dbs::FieldValue(event + form + found.division)))
            found.records.emplace_back(form, competitions.RECNO());
    if (found.records.empty())
        return false;
    if (found.records.size() > 1) {
        // Named in record order, as `VelmTables check` names them.
        std::sort(found.records.begin(), found.records.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        return rt::fail(rt::ErrorKind::Invalid,
                        doubledCompetitionText(found, competitions.filePath().filename().string()) + ".\r\n" +
                            kDoubledCompetitionAdvice);
    }
    // The later seeks have moved the table off the hit, so it goes back by record number.
    return competitions.GOTO(found.records.front().second);
}

// The key sought is number and division without an event. For "07" and division A it tries "7 A"
// and " 7A", and the result is empty when only the given spelling is in use.
std::vector<std::string> otherNumberFormsHeld(dbs::DbServer& table, std::string_view prnr, char division)
{
    std::vector<std::string> held;
    const std::string rest(1, division == '\0' ? ' ' : division);
    for (const std::string& form : competitionNumberForms(prnr))
        if (form != prnr && table.SEEK(dbs::FieldValue(form + rest)) && table.FOUND())
            held.push_back(form);
    return held;
}

std::string otherNumberFormsText(std::string_view prnr, char division, std::string_view table,
                                 const std::vector<std::string>& forms)
{
    std::string named;
    for (const std::string& form : forms)
        named += (named.empty() ? "\"" : ", \"") + form + "\"";
    const std::string stored = "\"" + std::string(prnr) + "\"";
    const bool divided = division != ' ' && division != '\0';
    // The sentence names the number without padding, with the division attached if there is one:
    // "07" and A read as 7A. Text that is no competition number shows as 0.
    const std::string number =
        std::to_string(storedCompetitionNumber(prnr).value_or(0)) + (divided ? std::string(1, division) : "");
    return "Die Pr\xFC" "fung " + number + " steht in PR.DBF unter PRNR " + stored +
           ", Starter von ihr stehen in " + std::string(table) + " aber unter PRNUM " + named +
           "; sie w\xFCrden \xFC" "bergangen. Bitte geben Sie diesen Startern im Turnierprogramm (oder mit "
           "einem dBase-Werkzeug, wenn kein Programm den Ordner benutzt) die Nummer " + stored +
           ", unter der die Pr\xFC" "fung steht.";
}

// Groups by the number's value, not its spelling, so "07" in record 3 and " 7" in record 9 of one
// event and division form one entry with two records.
std::vector<DoubledCompetition> doubledCompetitions(dbs::DbServer& competitions)
{
    std::map<std::tuple<std::string, int, std::string>, DoubledCompetition> byKey;
    // The map sorts by key; this list keeps the sequence in which the competitions first appear,
    // which the result follows.
    std::vector<std::tuple<std::string, int, std::string>> order;
    dbs::DataServer::ReadRun run(competitions);
    const int previousOrder = competitions.ORDERNUMBER();
    // Order 0 walks the table by record number, so each entry's records are already ascending.
    competitions.SETORDER(0);
    for (competitions.GOTOP(); !competitions.eof(); competitions.SKIP()) {
        if (competitions.deleted())
            continue;
        const std::string prnr = dbs::asText(competitions.FIELDGET("PRNR"));
        const auto number = storedCompetitionNumber(prnr);
        if (!number)
            continue;
        // An empty division counts as a blank one, so both fall under the same key.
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

// Two records read as "zweimal", three as "3-mal". The text has no closing full stop, which
// seekCompetition adds before the advice.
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

const char* const kDoubledCompetitionAdvice =
    "Eine Pr\xFC" "fung, die mehrfach steht, wird von jedem Programm nur unter einer ihrer Nummern gefunden: "
    "geben Sie ihre Starter (PRNUM in der Startertabelle) der einen und l\xF6schen Sie die andere in der "
    "Pr\xFC" "fungsverwaltung des Turnierprogramms oder mit einem dBase-Werkzeug, wenn kein Programm den "
    "Ordner benutzt. Die Reparatur \xE4ndert daran nichts.";

// Nothing is thrown: a bad event number or a refused order or bound is kept in status_, which the
// caller has to check before reading.
CompetitionEventScope::CompetitionEventScope(dbs::DbServer& competitions, std::string_view eventNumber)
    : competitions_(competitions), previousOrder_(competitions.ORDERNUMBER())
{
    auto vnr = competitionEventKey(eventNumber);
    if (!vnr) {
        status_ = vnr.failure();
        return;
    }
    const dbs::FieldValue bound(*vnr);
    // Order 1 must be set before the bounds, which apply to the current order. The same event
    // number as top and bottom leaves just that event's competitions.
    if (!competitions_.SETORDER(1) || !competitions_.ORDERSCOPE(dbs::ScopeSide::Top, bound) ||
        !competitions_.ORDERSCOPE(dbs::ScopeSide::Bottom, bound)) {
        status_ = rt::fail(competitions_.statusKind(), competitions_.STATUS());
        return;
    }
    // Setting bounds need not move the table, so it is placed on the first record within them.
    competitions_.GOTOP();
}

CompetitionEventScope::~CompetitionEventScope()
{
    if (status_ && competitions_.isOpen()) {
        // The bounds are cleared while order 1 is still current, before the caller's order
        // returns. A table closed in the meantime is left alone.
        competitions_.clearScope();
        competitions_.SETORDER(previousOrder_);
    }
}

}  // namespace velm::data::tournament
