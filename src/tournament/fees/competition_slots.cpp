#include "tournament/fees/competition_slots.h"

#include "platform/runtime/strings.h"

#include <algorithm>
#include <cstdio>

namespace velm::tournament::fees {

std::vector<CompetitionSlot> readSlots(std::string_view assignment)
{
    std::vector<CompetitionSlot> slots;
    for (std::size_t at = 0; at + 2 <= assignment.size() && slots.size() < kSlotCount; at += kSlotWidth) {
        const std::string competition(assignment.substr(at, 2));
        if (rt::AllTrim(competition).empty())
            break;
        const std::string_view count =
            at + 2 < assignment.size() ? assignment.substr(at + 2, 2) : std::string_view();
        slots.push_back({competition, static_cast<int>(rt::Val(count))});
    }
    return slots;
}

std::string writeSlots(const std::vector<CompetitionSlot>& slots)
{
    std::string text;
    for (const CompetitionSlot& slot : slots) {
        char count[8];
        std::snprintf(count, sizeof count, "%02d", std::clamp(slot.starts, 0, kMaxStarts));
        text += (slot.competition + "  ").substr(0, 2) + count;
    }
    text.resize(static_cast<std::size_t>(kSlotCount * kSlotWidth), ' ');
    return text;
}

int totalStarts(const std::vector<CompetitionSlot>& slots)
{
    int total = 0;
    for (const CompetitionSlot& slot : slots)
        total += slot.starts;
    return total;
}

std::optional<Refusal> addStarts(std::vector<CompetitionSlot>& slots, std::string_view competition,
                                 int starts)
{
    auto slot = std::find_if(slots.begin(), slots.end(),
                             [&](const CompetitionSlot& s) { return s.competition == competition; });
    const int before = slot != slots.end() ? slot->starts : 0;
    if (before + starts > kMaxStarts)
        return Refusal{0,
                       "Mehr als 99 Startpl\xE4tze je Pr\xFC"
                       "fung k\xF6nnen nicht vergeben werden.",
                       "", BoxKind::Stop};
    if (slot == slots.end()) {
        if (static_cast<int>(slots.size()) >= kSlotCount)
            return Refusal{0,
                           "Alle 99 Pr\xFC"
                           "fungspl\xE4tze sind belegt.",
                           "", BoxKind::Stop};
        slots.push_back({std::string(competition), starts});
    } else {
        slot->starts += starts;
    }
    std::stable_sort(slots.begin(), slots.end(), [](const CompetitionSlot& a, const CompetitionSlot& b) {
        return a.competition < b.competition;
    });
    return std::nullopt;
}

}  // namespace velm::tournament::fees
