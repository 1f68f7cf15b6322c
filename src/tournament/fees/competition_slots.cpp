/*
 * Converts the competition assignment of a payment between its fixed-width text and lists that can
 * be edited. The free functions read, write and total slots, or derive an assignment from a
 * rider's record. AssignmentRows splits the text into rows, and its add and change run the same
 * path: check the typed values, try to merge them into a row that holds the competition, else
 * store them in a row, then sort. Sorting matters beyond display, because readSlots stops at the
 * first blank competition number and would miss a used slot behind a gap.
 */
#include "tournament/fees/competition_slots.h"

#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"

#include <algorithm>
#include <cstdio>

namespace velm::tournament::fees {
namespace {

constexpr std::string_view kOneTo99 = "Erlaubt 1 - 99";

int numberOf(std::string_view text)
{
    // Blank text counts as 0, which the callers treat as no number.
    return static_cast<int>(rt::Val(rt::AllTrim(text)));
}

std::string twoDigits(int value)
{
    return rt::RUNDSTRZERO(value, 2);
}

Refusal tooManyStarts()
{
    return Refusal{0,
                   "Mehr als 99 Startpl\xE4tze je Pr\xFC"
                   "fung k\xF6nnen nicht vergeben werden.",
                   "", BoxKind::Stop, kStartsField};
}

}  // namespace

std::vector<CompetitionSlot> readSlots(std::string_view assignment)
{
    std::vector<CompetitionSlot> slots;
    // A last piece of two or three characters still counts as a slot; a single left-over character
    // does not.
    for (std::size_t at = 0; at + 2 <= assignment.size() && slots.size() < kSlotCount; at += kSlotWidth) {
        const std::string competition(assignment.substr(at, 2));
        if (rt::AllTrim(competition).empty())
            break;
        // A slot cut off after its competition number gets an empty count, which reads as 0
        // places.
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
        // The clamp keeps the count at two digits; a wider one would shift every slot behind it.
        std::snprintf(count, sizeof count, "%02d", std::clamp(slot.starts, 0, kMaxStarts));
        text += (slot.competition + "  ").substr(0, 2) + count;
    }
    // Fixes the length at 396 both ways: a short list is padded with blanks, slots beyond the 99th
    // are cut off.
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

std::string assignmentOfRider(std::string_view riderCompetitions)
{
    std::string assignment;
    for (int j = 1; j <= kSlotCount; ++j) {
        // The competition number is not stored but follows from the position. "03  12" gives
        // "0103" for competition 1, nothing for the blank competition 2 and "0312" for competition
        // 3.
        const std::size_t at = static_cast<std::size_t>(2 * (j - 1));
        if (at >= riderCompetitions.size())
            break;
        const std::string_view places = riderCompetitions.substr(at, 2);
        if (numberOf(places) > 0)
            assignment += twoDigits(j) + rt::PadR(places, 2);
    }
    return assignment;
}

bool SlotRow::used() const
{
    return !rt::AllTrim(competition).empty();
}

AssignmentRows::AssignmentRows(std::string_view assignment)
{
    std::string padded(assignment);
    // Only short text is padded. Longer text keeps its length and yields additional rows, so
    // nothing of it is lost on loading.
    if (padded.size() < static_cast<std::size_t>(kSlotCount * kSlotWidth))
        padded.resize(static_cast<std::size_t>(kSlotCount * kSlotWidth), ' ');
    for (std::size_t at = 0; at < padded.size(); at += kSlotWidth) {
        const std::string_view slot = std::string_view(padded).substr(at, kSlotWidth);
        rows_.push_back({std::string(slot.substr(0, std::min<std::size_t>(2, slot.size()))),
                         std::string(slot.size() > 2 ? slot.substr(2) : std::string_view())});
    }
}

// Changes nothing, so callers run it before touching a row. The competition is tested first, and
// only one refusal is given even when both values are wrong. `startsRefusal` is the message number
// for bad start places and also picks the wording: 864 speaks of horses, any other number of start
// places.
std::optional<Refusal> AssignmentRows::check(std::string_view competition, std::string_view starts,
                                             int startsRefusal) const
{
    const int number = numberOf(competition);
    if (number <= 0 || number > kMaxCompetition)
        return Refusal{862,
                       "Sie haben keine oder eine ung\xFCltige Pr\xFC"
                       "fung eingegeben",
                       std::string(kOneTo99), BoxKind::Stop, kCompetitionField};
    const int places = numberOf(starts);
    if (places <= 0 || places > kMaxStarts)
        return Refusal{startsRefusal,
                       startsRefusal == 864
                           ? "Sie haben keine oder eine ung\xFCltige Pferdeanzahl eingegeben"
                           : "Sie haben keine oder eine ung\xFCltige Startplatzanzahl eingegeben",
                       std::string(kOneTo99), BoxKind::Stop, kStartsField};
    return std::nullopt;
}

// CHECKPRUEFUNG: the first row other than `except` that holds the competition takes the
// places on top of its own.
std::optional<Refusal> AssignmentRows::mergeInto(std::size_t except, int competition, int starts,
                                                 bool& merged)
{
    merged = false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Compares by value, so "5 " and "05" are the same competition. Free rows read as 0 and
        // cannot match, since check has let through only 1 to 99.
        if (i == except || numberOf(rows_[i].competition) != competition)
            continue;
        const int sum = numberOf(rows_[i].starts) + starts;
        // Tested before storing, so a refused merge leaves the row as it was: 60 places plus 39
        // are stored as 99, 60 plus 40 are refused.
        if (sum > kMaxStarts)
            return tooManyStarts();
        rows_[i].starts = twoDigits(sum);
        merged = true;
        return std::nullopt;
    }
    return std::nullopt;
}

SlotAnswer AssignmentRows::add(std::string_view competition, std::string_view starts)
{
    if (auto refused = check(competition, starts, 864))
        return {refused};
    const int number = numberOf(competition);
    const int places = numberOf(starts);
    SlotAnswer answer;
    // rows_.size() is no row's index, so no row is left out of the search. A refusal or a merge
    // ends the addition here; otherwise no row holds the competition yet and a free one is needed.
    if ((answer.refusal = mergeInto(rows_.size(), number, places, answer.merged)) || answer.merged) {
        sort();
        return answer;
    }
    // Free is judged by the number here, not by used(): a row holding "00" is taken too.
    auto free = std::find_if(rows_.begin(), rows_.end(),
                             [](const SlotRow& r) { return numberOf(r.competition) <= 0; });
    if (free == rows_.end())
        return {Refusal{0,
                        "Alle 99 Pr\xFC"
                        "fungspl\xE4tze sind belegt.",
                        "", BoxKind::Stop, kCompetitionField}};
    *free = {twoDigits(number), twoDigits(places)};
    sort();
    return answer;
}

SlotAnswer AssignmentRows::change(std::size_t row, std::string_view competition, std::string_view starts,
                                  ChangeBy by)
{
    if (auto refused = check(competition, starts, by == ChangeBy::Save ? 863 : 864))
        return {refused};
    const int number = numberOf(competition);
    const int places = numberOf(starts);
    SlotAnswer answer;
    // The row being changed is left out of the search; otherwise saving it with its own number
    // would add its places to themselves.
    if ((answer.refusal = mergeInto(row, number, places, answer.merged)))
        return answer;
    // An index past the end stores nothing, yet the answer carries no refusal.
    if (!answer.merged && row < rows_.size())
        rows_[row] = {twoDigits(number), twoDigits(places)};
    // May move the changed row, so an index held by the caller can point to another row
    // afterwards.
    sort();
    return answer;
}

void AssignmentRows::clear(std::size_t row)
{
    if (row >= rows_.size() || !rows_[row].used())
        return;
    // Two blanks in each part keep the row four characters wide in the text; the sort then moves
    // it behind the used rows.
    rows_[row] = {"  ", "  "};
    sort();
}

int AssignmentRows::total() const
{
    int total = 0;
    for (const SlotRow& row : rows_)
        if (row.used())
            total += numberOf(row.starts);
    return total;
}

std::optional<Refusal> AssignmentRows::totalRefusal() const
{
    // The limit of each row does not bound the sum: two rows of 50 places are each valid, but
    // their total of 100 is refused. No field is named, as the refusal concerns the whole list.
    if (total() <= kMaxStarts)
        return std::nullopt;
    return Refusal{0, "Mehr als 99 Startpl\xE4tze insgesamt k\xF6nnen nicht gespeichert werden.", "",
                   BoxKind::Stop};
}

std::string AssignmentRows::text() const
{
    std::string text;
    // A free row is written as four blanks rather than skipped, so every row keeps its place. Used
    // rows are rewritten with leading zeros: "5 " and "2 " become "0502".
    for (const SlotRow& row : rows_)
        text += row.used() ? twoDigits(numberOf(row.competition)) + twoDigits(numberOf(row.starts)) : "    ";
    return text;
}

// NEUSORT: used rows by their competition text, free rows last with blanks.
void AssignmentRows::sort()
{
    // Rows loaded from a short last piece may hold fewer characters; free ones are brought to full
    // width here.
    for (SlotRow& row : rows_)
        if (!row.used())
            row = {"  ", "  "};
    std::stable_sort(rows_.begin(), rows_.end(), [](const SlotRow& a, const SlotRow& b) {
        if (a.used() != b.used())
            return a.used();
        // Text order equals number order only with two digits, which add and change ensure through
        // twoDigits: "05" sorts before "12", whereas a loaded "5 " would sort after it. Two free
        // rows compare as equal and keep their order.
        return a.used() && a.competition < b.competition;
    });
}

}  // namespace velm::tournament::fees
