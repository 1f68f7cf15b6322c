#pragma once
// The competition assignment of a payment (SCH field PRUEFUNG, 396 characters): 99 slots of
// four characters, each a two-digit competition number and a two-digit number of start
// places, used slots first; the list ends at the first slot with a blank competition number.

#include "tournament/fees/refusal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::tournament::fees {

inline constexpr int kSlotCount = 99;
inline constexpr int kSlotWidth = 4;
inline constexpr int kMaxStarts = 99;
inline constexpr int kMaxCompetition = 99;

struct CompetitionSlot {
    std::string competition;  // two characters
    int starts = 0;

    friend bool operator==(const CompetitionSlot&, const CompetitionSlot&) = default;
};

// The used slots, up to the first blank competition number.
std::vector<CompetitionSlot> readSlots(std::string_view assignment);
// The 396-character text of the slots ("0502" for competition 05 with 2 places), blank
// padded.
std::string writeSlots(const std::vector<CompetitionSlot>& slots);
// The sum of the places of all slots (PFANZ).
int totalStarts(const std::vector<CompetitionSlot>& slots);

// The assignment of a rider's competitions of the event (RT field PRUEF, two characters
// per competition j at positions 2j-1 and 2j): for each j up to 99 whose two characters
// have a value above 0, j in two digits followed by the two characters as they stand.
std::string assignmentOfRider(std::string_view riderCompetitions);

// One row of the competition dialog's list: the two characters of the competition number
// and of the start places as they stand; a free row holds blanks in both.
struct SlotRow {
    std::string competition;
    std::string starts;

    bool used() const;
    friend bool operator==(const SlotRow&, const SlotRow&) = default;
};

// The dialog's fields the refusals name: the competition number and the start places.
inline constexpr const char* kCompetitionField = "TEILSCHECK";
inline constexpr const char* kStartsField = "TEILBAR";

// How a change of a row was asked for: Enter in the start-place field refuses its start
// places as an addition does (864), "&Speichern" with a message of its own (863).
enum class ChangeBy { Enter, Save };

// What became of typed values: refused (nothing stored, the refusal says why), merged
// into the row that already holds the competition, or stored in a row of its own.
struct SlotAnswer {
    std::optional<Refusal> refusal;
    bool merged = false;
};

// The rows of an assignment as the competition dialog edits them: one row per four
// characters of the text (a shorter last piece gives a shorter row), never more or fewer.
// A competition number never gets a second row: typing one that a row holds adds the typed
// places to that row. After every change the used rows stand first in ascending number.
class AssignmentRows {
public:
    explicit AssignmentRows(std::string_view assignment);

    const std::vector<SlotRow>& rows() const { return rows_; }

    // A new assignment (Enter in the start-place field). Refused: a competition number
    // outside 1..99 (862), start places outside 1..99 (864), a row that would hold more than
    // 99 places, and no free row left.
    SlotAnswer add(std::string_view competition, std::string_view starts);
    // The change of row `row`: the same checks, with 863 for the start places when "Speichern"
    // asked for it. When another row holds the typed competition the places are added there
    // and `row` keeps its values. Every refusal names the field it is about.
    SlotAnswer change(std::size_t row, std::string_view competition, std::string_view starts, ChangeBy by);
    // Empties a row (a free row stays as it is).
    void clear(std::size_t row);

    // The sum of the places of the rows with a competition number.
    int total() const;
    // The total is stored in the two characters of PFANZ: more than 99 is refused.
    std::optional<Refusal> totalRefusal() const;
    // The assignment text in row order, each used number and count with two digits.
    std::string text() const;

private:
    std::optional<Refusal> check(std::string_view competition, std::string_view starts,
                                 int startsRefusal) const;
    std::optional<Refusal> mergeInto(std::size_t except, int competition, int starts, bool& merged);
    void sort();

    std::vector<SlotRow> rows_;
};

}  // namespace velm::tournament::fees
