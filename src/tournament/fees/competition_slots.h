#pragma once
// The competition assignment of a payment (SCH field PRUEFUNG, 396 characters): 99 slots of
// four characters, each a two-digit competition number and a two-digit number of start
// places, used slots first; the list ends at the first slot with a blank competition number.

#include "tournament/fees/refusal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::tournament::fees {

inline constexpr int kSlotCount = 99;
inline constexpr int kSlotWidth = 4;
inline constexpr int kMaxStarts = 99;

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

// Adds places for a competition: merged into its slot when it has one (5 + 5 = 10), else a
// new slot; the slots are then sorted by competition number. Refused with a message when
// a slot would hold more than 99 places or when all 99 slots are taken.
std::optional<Refusal> addStarts(std::vector<CompetitionSlot>& slots, std::string_view competition,
                                 int starts);

}  // namespace velm::tournament::fees
