/*
 * Deals a ranked field out over two to six divisions and keeps each division as parallel lists
 * that can be corrected afterwards. The constructor runs TEIL_KAY, which places the starters in a
 * working table, then visits their records to fill lists_ and to note in taken_ whom each record
 * held. SORT, SWAP and SWITCH change lists_ in memory only. recordsOfCompetition and
 * resultsChanged go back to the work area, the latter to set its present results against the
 * lists; both move the current record, which the helpers ending in OfCurrent read.
 */
#include "tournament/results/division.h"

#include "tournament/results/division_check.h"
#include "tournament/results/result_rule.h"

#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"

#include <algorithm>
#include <set>

namespace velm::tournament::results {
namespace {

std::string place3(std::size_t place)
{
    return rt::Str(static_cast<double>(place), 3, 0);
}

std::string four(std::size_t number)
{
    return rt::RUNDSTRZERO(static_cast<double>(number), 4);
}

// One cell of the working table.
struct Cell {
    std::string key;
    std::uint32_t record = 0;
    // Equal keys share it, so it can be lower than the row the cell stands in.
    std::size_t place = 0;
};

}  // namespace

bool isDrivingCompetition(const std::string& competitionKind)
{
    return !competitionKind.empty() && competitionKind[0] == 'F';
}

// A number of divisions outside 2..6 is pulled to the nearer end: 1 gives 2, 9 gives 6. driving_
// has to be set before TEIL_KAY runs, which picks the horse and head number fields by it.
PerformanceDivision::PerformanceDivision(RankedStarters& ranked, dbs::DbServer& starters)
    : starters_(starters), driving_(isDrivingCompetition(ranked.CPRART)),
      divisions_(std::clamp(ranked.NABTLEIST, 2, kMaxDivisions))
{
    TEIL_KAY(ranked);
}

void PerformanceDivision::TEIL_KAY(RankedStarters& ranked)
{
    // The shortest of the three lists sets the count, so no index below runs past any of them.
    const std::size_t N =
        std::min({ranked.ASORTSTRING0.size(), ranked.ARECNO0.size(), ranked.APLATZ0.size()});
    const std::size_t D = static_cast<std::size_t>(divisions_);
    std::vector<std::vector<Cell>> table(D);

    // The limit: four places per division at least, all starters with LVERTEILUNG.
    std::size_t F = ranked.NPLAC1 < 4.0 * D ? 4 * D : static_cast<std::size_t>(ranked.NPLAC1);
    if (ranked.LVERTEILUNG)
        F = N;
    // Only the places are sorted; keys and record numbers keep their pairing by index.
    std::sort(ranked.APLATZ0.begin(), ranked.APLATZ0.end());
    std::size_t E = F;
    // Moves the limit behind the last place within F, so starters tied there stay together: with F
    // = 8 and the places 1 to 7, 8, 8, 10, E becomes 9.
    for (std::size_t j = 0; j < N; ++j)
        if (rt::Val(ranked.APLATZ0[j]) <= static_cast<double>(F))
            E = j + 1;
    // E is still F when no place lies within the limit, and F can exceed the number of starters.
    E = std::min(E, N);

    // Seed: the first D starters open the divisions with place 1, whatever their keys.
    for (std::size_t j = 0; j < D && j < N; ++j)
        table[j].push_back({ranked.ASORTSTRING0[j], ranked.ARECNO0[j], 1});

    // Each further starter joins the division where it gets the best place; among equal
    // places the one with fewer starters; among those the lowest number.
    std::vector<std::string> candidates(D);
    for (std::size_t i = D; i < E; ++i) {
        const std::string& key = ranked.ASORTSTRING0[i];
        for (std::size_t j = 0; j < D; ++j) {
            // A last cell exists in every division, since i starts at D and the first D starters
            // have seeded them.
            const Cell& last = table[j].back();
            const std::size_t next = table[j].size() + 1;
            // Ten digits, made of place, row and division number, so the smallest text is the best
            // choice. A higher key takes the next row as its place, an equal one shares the last
            // place; ascending keys leave no third case. With A and B as seeds of two divisions,
            // another B gets 0002000201 and 0001000202 and joins division 2, again with place 1.
            if (key > last.key)
                candidates[j] = four(next) + four(next) + rt::RUNDSTRZERO(static_cast<double>(j + 1), 2);
            else if (key == last.key)
                candidates[j] =
                    four(last.place) + four(next) + rt::RUNDSTRZERO(static_cast<double>(j + 1), 2);
        }
        const std::string best = *std::min_element(candidates.begin(), candidates.end());
        // The digits are taken apart as they were joined: four for the place, four for the row
        // (not needed any more), two for the division.
        const auto place = static_cast<std::size_t>(rt::Val(best.substr(0, 4)));
        const auto division = static_cast<std::size_t>(rt::Val(best.substr(8, 2)));
        table[division - 1].push_back({key, ranked.ARECNO0[i], place});
    }

    // Beyond the limit: at the end of division 1 in ranking order, numbered on.
    for (std::size_t i = E; i < N; ++i) {
        std::vector<Cell>& first = table[0];
        const std::size_t row = first.size() + 1;
        // A tie with the last row takes over its place, also across the limit; otherwise the place
        // is the row number.
        const std::size_t place = ranked.ASORTSTRING0[i] == first.back().key ? first.back().place : row;
        first.push_back({ranked.ASORTSTRING0[i], ranked.ARECNO0[i], place});
    }

    const char* horse = horseField();
    for (std::size_t d = 0; d < D; ++d) {
        DivisionList& list = lists_[d];
        for (const Cell& cell : table[d]) {
            // Record number 0 ends the division's list, including the rows after it.
            if (cell.record == 0)
                break;
            starters_.GOTO(cell.record);
            // Kept so that the starter can be told apart later from another one in the same
            // record.
            taken_[cell.record] = takenOfCurrent();
            list.ARECNO.push_back(cell.record);
            list.APLATZ.push_back(place3(cell.place));
            list.ASORTSTRING.push_back(cell.key);
            list.AKOPFNR.push_back(headOfCurrent());
            list.APFERD.push_back(rt::RTrim(dbs::asText(starters_.FIELDGET(horse))));
        }
    }
    for (std::size_t d = D; d < kMaxDivisions; ++d) {
        // ARECNO stays empty, which is what marks the placeholder; size() still says 1 here.
        lists_[d].APLATZ = {"---"};
        lists_[d].AKOPFNR = {"----"};
        lists_[d].APFERD = {"-----"};
    }
}

void PerformanceDivision::SORT(int number)
{
    DivisionList& list = lists_[static_cast<std::size_t>(number - 1)];
    if (list.isPlaceholder())
        return;
    const std::size_t m = list.size();
    // Places belong to the rows, not the starters: they are numbered first and stay put while the
    // other four lists are swapped below.
    for (std::size_t i = 0; i < m; ++i)
        list.APLATZ[i] = place3(i + 1);
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t k = j; k < m; ++k) {
            if (list.ASORTSTRING[k] < list.ASORTSTRING[j]) {
                std::swap(list.ASORTSTRING[j], list.ASORTSTRING[k]);
                std::swap(list.AKOPFNR[j], list.AKOPFNR[k]);
                std::swap(list.APFERD[j], list.APFERD[k]);
                std::swap(list.ARECNO[j], list.ARECNO[k]);
            }
        }
    }
    // Going upwards hands a shared place on through a whole run of ties: B, B, B, C gets 1, 1, 1,
    // 4.
    for (std::size_t k = 1; k < m; ++k)
        if (list.ASORTSTRING[k] == list.ASORTSTRING[k - 1])
            list.APLATZ[k] = list.APLATZ[k - 1];
}

void PerformanceDivision::SWAP(int from, int to, std::size_t row)
{
    DivisionList& source = lists_[static_cast<std::size_t>(from - 1)];
    DivisionList& target = lists_[static_cast<std::size_t>(to - 1)];
    // The placeholder test looks at the records, so a real division that received no starter is
    // refused as well.
    if (row < 1 || row > source.size() || source.isPlaceholder() || target.isPlaceholder())
        return;
    const std::size_t i = row - 1;
    target.APLATZ.push_back(source.APLATZ[i]);
    target.ARECNO.push_back(source.ARECNO[i]);
    target.AKOPFNR.push_back(source.AKOPFNR[i]);
    target.APFERD.push_back(source.APFERD[i]);
    target.ASORTSTRING.push_back(source.ASORTSTRING[i]);
    // The row is erased from all five lists, since one left out would pair later rows with the
    // wrong starter.
    source.APLATZ.erase(source.APLATZ.begin() + static_cast<long>(i));
    source.ARECNO.erase(source.ARECNO.begin() + static_cast<long>(i));
    source.AKOPFNR.erase(source.AKOPFNR.begin() + static_cast<long>(i));
    source.APFERD.erase(source.APFERD.begin() + static_cast<long>(i));
    source.ASORTSTRING.erase(source.ASORTSTRING.begin() + static_cast<long>(i));
    SORT(from);
    SORT(to);
}

bool PerformanceDivision::SWITCH(int from, int to, std::size_t row)
{
    // Checked first because division() indexes the array without a test of its own.
    if (from < 1 || from > kMaxDivisions || to < 1 || to > kMaxDivisions || to == from)
        return false;
    if (division(from).size() <= 1 || division(to).isPlaceholder())
        return false;
    SWAP(from, to, row);
    return true;
}

std::vector<std::string> PerformanceDivision::competitionsOfStarters() const
{
    std::set<std::string> seen;
    // Fields 0 and 1 are PRNUM and ABTEILUNG, in the order takenOfCurrent stores them. Both are
    // joined untrimmed, just as recordsOfCompetition joins them for its comparison.
    for (const auto& [record, row] : taken_)
        seen.insert(row.fields[0].value + row.fields[1].value);
    return {seen.begin(), seen.end()};
}

data::TakenRow PerformanceDivision::takenOfCurrent() const
{
    data::TakenRow row{starters_.RECNO(), {}};
    for (const char* field : {"PRNUM", "ABTEILUNG", driving_ ? "RUENUM" : "KOPFNR", "RPNR"})
        row.fields.push_back({field, dbs::asText(starters_.FIELDGET(field))});
    return row;
}

std::string PerformanceDivision::headOfCurrent() const
{
    if (!driving_)
        return rt::RTrim(dbs::asText(starters_.FIELDGET("KOPFNR")));
    // A slot with head number 0 or none holds no horse.
    std::string heads;
    // Slots holding 12, 0 and 15 give "12/15".
    for (int slot = 1; slot <= 6; ++slot) {
        const std::string head = rt::AllTrim(dbs::asText(starters_.FIELDGET("KOPFNR" + std::to_string(slot))));
        if (rt::Val(head) > 0)
            heads += (heads.empty() ? "" : "/") + head;
    }
    return heads;
}

std::string PerformanceDivision::nameOfCurrent() const
{
    return std::string(driving_ ? "Gespann " : "Kopfnummer ") +
           rt::AllTrim(dbs::asText(starters_.FIELDGET(nameField())));
}

std::string PerformanceDivision::resultOfCurrent() const
{
    if (!driving_)
        return resultKey(starters_);
    const double place = rt::Val(dbs::asText(starters_.FIELDGET("PLATZ")));
    // Leading zeros make text order follow the number: "0009" sorts before "0010".
    return place > 0 ? rt::StrZero(place, 4) : std::string();
}

std::vector<std::uint32_t> PerformanceDivision::recordsOfCompetition()
{
    const std::vector<std::string> competitions = competitionsOfStarters();
    std::vector<std::uint32_t> records;
    // The walk leaves the work area at its end, so a caller must position it again before reading
    // a field.
    for (starters_.GOTOP(); !starters_.eof(); starters_.SKIP()) {
        const std::string competition =
            dbs::asText(starters_.FIELDGET("PRNUM")) + dbs::asText(starters_.FIELDGET("ABTEILUNG"));
        if (std::find(competitions.begin(), competitions.end(), competition) != competitions.end())
            records.push_back(starters_.RECNO());
    }
    return records;
}

std::vector<std::string> PerformanceDivision::resultsChanged(const std::vector<std::uint32_t>& records)
{
    struct Listed {
        int division;
        int place;
        std::string result;
    };
    std::map<std::uint32_t, Listed> listed;
    for (int d = 1; d <= kMaxDivisions; ++d) {
        const DivisionList& list = division(d);
        // Placeholders have no records and therefore add nothing.
        for (std::size_t i = 0; i < list.ARECNO.size(); ++i)
            listed[list.ARECNO[i]] = {d, static_cast<int>(rt::Val(list.APLATZ[i])), list.ASORTSTRING[i]};
    }
    std::vector<DividedStarter> starters;
    for (const std::uint32_t record : records) {
        if (!starters_.GOTO(record))
            continue;
        DividedStarter starter;
        starter.name = nameOfCurrent();
        // Keys compared without the blanks that pad them to the field's width.
        starter.result = rt::RTrim(resultOfCurrent());
        // A starter in no list keeps division 0, place 0 and no divided key, so a result he has
        // now is reported as standing without a division.
        if (const auto found = listed.find(record); found != listed.end()) {
            starter.division = found->second.division;
            starter.place = found->second.place;
            starter.dividedResult = rt::RTrim(found->second.result);
        }
        starters.push_back(std::move(starter));
    }
    return divisionOutOfStep(starters, divisions_);
}

}  // namespace velm::tournament::results
