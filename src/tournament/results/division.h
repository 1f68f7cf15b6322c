#pragma once
// Division of a competition's result list by performance ("Teilung nach Leistung"): the
// ranked starters are dealt out over up to six divisions so that each gets starters of
// every level, each gets a place within its division, single starters can be moved, and
// storing writes the division and the place into every starter's record.

#include "data/taken_row.h"
#include "platform/dbserver/dbserver.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace velm::tournament::results {

class KeptSettings;

inline constexpr int kMaxDivisions = 6;

// What the caller hands over: the competition's starters in ranking order (ascending keys).
struct RankedStarters {
    std::vector<std::uint32_t> ARECNO0;     // record numbers in the starters work area
    std::vector<std::string> ASORTSTRING0;  // sort keys, ascending
    std::vector<std::string> APLATZ0;       // places as text
    int NABTLEIST = 2;                      // number of divisions, 2..6
    double NPLAC1 = 0;                      // placings of the competition
    bool LVERTEILUNG = false;               // true: divide every starter, not only the placed part
    std::string CPRART;                     // competition kind; "F..." = driving
};

// One division's rows: parallel lists, row i describes one starter. A division beyond the
// number of divisions holds one placeholder row ("---", "----", "-----") and no records.
struct DivisionList {
    std::vector<std::string> APLATZ;   // 3-character right-aligned places
    std::vector<std::string> AKOPFNR;  // head number (driving: the turnout's horses' head numbers)
    std::vector<std::string> APFERD;   // horse (driving: the turnout)
    std::vector<std::uint32_t> ARECNO;
    std::vector<std::string> ASORTSTRING;

    std::size_t size() const { return APLATZ.size(); }
    bool isPlaceholder() const { return ARECNO.empty(); }
};

// A driving competition ("F...") keeps its starters in VAFA (work area "VPF"): the turnout
// (GESPANN) in place of the horse, its horses' head numbers in KOPFNR1..KOPFNR6 and the
// driver in STARTNAM.
bool isDrivingCompetition(const std::string& competitionKind);

class PerformanceDivision {
public:
    // Divides at once (TEIL_KAY); `starters` is the work area the record numbers belong to.
    // `ranked.APLATZ0` is sorted in place, as the caller's array is.
    PerformanceDivision(RankedStarters& ranked, dbs::DbServer& starters);

    int NABTLEIST() const { return divisions_; }
    // The starters are a driving competition's turnouts (VAFA).
    bool driving() const { return driving_; }
    // The starters' fields a list's head number and horse are read from (AKOPFNR, APFERD):
    // a turnout's first horse and the turnout itself.
    const char* headField() const { return driving_ ? "KOPFNR1" : "KOPFNR"; }
    const char* horseField() const { return driving_ ? "GESPANN" : "PFNAM"; }
    // The starters' field that holds the rider (driving: the driver) by name.
    const char* riderField() const { return driving_ ? "STARTNAM" : "NAME"; }
    const DivisionList& division(int number) const { return lists_[static_cast<std::size_t>(number - 1)]; }

    // Renumbers division `number` from 1 in key order; equal keys share a place.
    void SORT(int number);
    // Moves row `row` (1-based) of division `from` to the end of division `to`, then
    // re-sorts both.
    void SWAP(int from, int to, std::size_t row);
    // The move command: nothing when the source has a single row, or the target is the
    // source or outside 1..6.
    bool SWITCH(int from, int to, std::size_t row);
    // Stores the divisions: TEILABT and TLPLATZ of every starter in a list, TLPLATZ and GEWINN
    // of the divided competition's other starters cleared (GEWINN of the listed ones too).
    // Every starter of the competition is held first (one another station holds is waited for
    // as a save waits, once for all of them) and looked at again under its lock; the whole
    // write is decided from what the locks read. Nothing is written, and the failure names the
    // starters, when a listed starter's record no longer holds that starter (another station
    // deleted it, gave the record to another or moved it to another competition: NotFound),
    // when the results the division was made from changed meanwhile or a starter got a result
    // since (Invalid), or when another station still holds a starter (Locked: storing again
    // later may succeed); a starter in no list that another station gave to another competition
    // meanwhile is left as it is. `kept`: the settings the division is stored with (the number
    // of divisions in the competition's details), held once every refusal above has passed and
    // stored after the last starter. A write refused part-way (a starter's or the settings')
    // puts back what the storing had written, and the failure says so beside the server's text,
    // or names each starter that keeps what was written and what it holds.
    rt::Status DRUCK(KeptSettings* kept = nullptr);

private:
    void TEIL_KAY(RankedStarters& ranked);
    // The competitions (PRNUM + ABTEILUNG) of the listed starters as they were divided.
    std::vector<std::string> competitionsOfStarters() const;
    // The current record as a listed starter is taken: competition, division, head number
    // (driving: back number) and rider, as the table's first order keys it.
    data::TakenRow takenOfCurrent() const;
    // The ranking key of the current record as the caller ranked it: ERGVISUMME (none for a
    // starter the rules give none, result_rule.h), or for a driving competition's turnout its
    // placing as four digits; empty without a result.
    std::string resultOfCurrent() const;
    // The records of the divided competitions the work area presents, in its order.
    std::vector<std::uint32_t> recordsOfCompetition();
    // The field a refusal names a starter by: his head number, a turnout's name.
    const char* nameField() const { return driving_ ? "GESPANN" : "KOPFNR"; }
    // The head number of the current record: a turnout's horses' head numbers joined by "/".
    std::string headOfCurrent() const;
    // How a message names the current record's starter: "Kopfnummer 7", "Gespann Fink".
    std::string nameOfCurrent() const;
    // Holds every starter of the divided competition, each found again under its lock as it
    // was read (a listed one as divided); `records`: the held records of the competition in
    // the work area's order. Refused, naming them, while a listed starter is gone or another
    // station holds a starter. The locks go with `held`.
    rt::Status holdCompetition(std::deque<data::TakenRowHold>& held, std::vector<std::uint32_t>& records);
    // Why the division no longer fits the results in the table, a line per starter.
    std::vector<std::string> resultsChanged(const std::vector<std::uint32_t>& records);

    dbs::DbServer& starters_;
    bool driving_ = false;
    int divisions_ = 2;
    std::array<DivisionList, kMaxDivisions> lists_;
    // The starter each listed record held when it was divided.
    std::map<std::uint32_t, data::TakenRow> taken_;
};

}  // namespace velm::tournament::results
