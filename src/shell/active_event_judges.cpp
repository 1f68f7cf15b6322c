/*
 * Finds the judges that the exams of the active event name and keeps them in ShellState. Each
 * reading goes through forEachActiveExam, which opens the exam table, collects the record numbers
 * of the event's exams, hands them one by one to a callback and closes the table. The callbacks
 * split an exam into three slots and gather their findings in locals, and the state is mostly
 * written after the walk, so an event without exams empties the default judges. GETRICHTER first
 * refreshes those defaults and then walks again, because it fills an empty second judge from
 * _RILK.
 */
#include "shell/active_event_judges.h"

#include "data/prstamm.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace velm::shell {

namespace {

struct Slot {
    std::string name;
    std::string number;
    // Stays empty in a default-built Slot, so a search that found no judge also clears the source
    // kept in the state.
    std::optional<dbs::TextSource> from{};  // the exam the name was read from
};

// Array index 0 is slot 1, the source of the standard judge, and index 1 is slot 2, the source of
// the LK judge. All three share one source, since they come from the same record.
std::array<Slot, 3> slotsOf(const data::PRSTAMM& exam)
{
    const dbs::TextSource from = dbs::sourceOf(exam);
    return {Slot{rt::AllTrim(exam.RICHTER1()), rt::AllTrim(exam.RIRPNR1()), from},
            Slot{rt::AllTrim(exam.RICHTER2()), rt::AllTrim(exam.RIRPNR2()), from},
            Slot{rt::AllTrim(exam.RICHTER3()), rt::AllTrim(exam.RIRPNR3()), from}};
}

bool belongsToActiveEvent(const data::PRSTAMM& exam, const ShellState& state)
{
    return rt::AllTrim(exam.VANUM()) == rt::AllTrim(state._CVANUMMER);
}

// Visits the exams of the active event in record order until `visit` answers false.
template <typename Visit>
void forEachActiveExam(const ShellState& state, const data::DataHost& host, Visit visit)
{
    // The exams are only read: a table that can only be read serves.
    data::PRSTAMM exams(host, data::OpenArgs::forReading());
    // The callback is then never called, so callers go on with their empty results.
    if (!exams.isOpen())
        return;
    // Only the active event's exams are read: the tag VANUM+ID scoped to the event finds
    // them, and they are visited in record order, as a walk of the whole table meets them.
    std::vector<std::uint32_t> records;
    const std::string eventNumber = rt::AllTrim(state._CVANUMMER);
    // An empty event number, or a tag that cannot be set, leads to a walk of the whole table. The
    // test in the loop below is then what picks the event's exams.
    const bool scoped = !eventNumber.empty() && exams.SETORDER("VANSK");
    if (scoped) {
        exams.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(eventNumber));
        exams.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(eventNumber));
    } else {
        exams.SETORDER(0);
    }
    {
        dbs::DataServer::ReadRun run(exams);
        for (exams.GOTOP(); !exams.eof(); exams.SKIP(1))
            if (!exams.deleted() && belongsToActiveEvent(exams, state))
                records.push_back(exams.RECNO());
    }
    // The tag delivers the exams by ID within the event, so record 9 may come before record 4.
    // Sorting restores 4, 9, on which the "first exam" and "last exam" rules of the callers
    // depend.
    if (scoped) {
        exams.clearScope();
        exams.SETORDER(0);
        std::sort(records.begin(), records.end());
    }
    {
        dbs::DataServer::ReadRun run(exams);
        // A record that GOTO cannot reach is passed over; only a false answer from the callback
        // ends the walk.
        for (const std::uint32_t record : records)
            if (exams.GOTO(record) && !visit(exams))
                break;
    }
    exams.CLOSE();
}

// Whether the event proposes the judge of `slot`: one the exam dialog found deleted from the
// judges table is withdrawn.
bool proposed(const Slot& slot, const ShellState& state)
{
    return !slot.name.empty() && !state.withdrawnJudges.contains(slot.number);
}

bool listed(const std::vector<JudgeEntry>& judges, const Slot& slot)
{
    // A numbered judge matches on the number alone, so a second spelling of the name adds no
    // entry. An unnumbered judge matches only unnumbered entries, even if a numbered one has the
    // same name.
    return std::any_of(judges.begin(), judges.end(), [&](const JudgeEntry& judge) {
        if (!slot.number.empty())
            return judge.number == slot.number;
        return judge.number.empty() && judge.name == slot.name;
    });
}

}  // namespace

void GETRICHTERLK(ShellState& state, const data::DataHost& host)
{
    std::vector<JudgeEntry> judges;
    Slot lk;
    forEachActiveExam(state, host, [&](const data::PRSTAMM& exam) {
        const auto slots = slotsOf(exam);
        for (std::size_t index = 0; index < slots.size(); ++index) {
            const Slot& slot = slots[index];
            if (slot.name.empty())
                continue;
            if (!listed(judges, slot))
                judges.push_back({slot.name, slot.number, slot.from});
            // Later exams overwrite earlier ones, so the walk has to run to its end.
            if (index == 1 && proposed(slot, state))
                lk = slot;
        }
        return true;
    });
    // The list is set even when it is empty, which differs from a list that has not been built
    // yet.
    state._ARICHTERVA = std::move(judges);
    state._RILK = lk.name;
    state._RILKPRNUM = lk.number;
    state.lkJudgeFrom = lk.from;
}

void GETRICHTERSTANDARD(ShellState& state, const data::DataHost& host)
{
    Slot standard;
    forEachActiveExam(state, host, [&](const data::PRSTAMM& exam) {
        const Slot first = slotsOf(exam)[0];
        if (!proposed(first, state))
            return true;
        // Returning false after this ends the walk, which makes the first suitable exam count.
        standard = first;
        return false;
    });
    state._RISTD = standard.name;
    state._RISTDPRNUM = standard.number;
    state.standardJudgeFrom = standard.from;
}

void readEventJudges(ShellState& state, const data::DataHost& host)
{
    Slot lk;
    Slot standard;
    forEachActiveExam(state, host, [&](const data::PRSTAMM& exam) {
        const auto slots = slotsOf(exam);
        // An empty name means "not found yet". This works because proposed() rejects slots without
        // a name. The walk goes on after a find, since the LK judge comes from the last suitable
        // exam.
        if (standard.name.empty() && proposed(slots[0], state))
            standard = slots[0];
        if (proposed(slots[1], state))
            lk = slots[1];
        return true;
    });
    state._RILK = lk.name;
    state._RILKPRNUM = lk.number;
    state._RISTD = standard.name;
    state._RISTDPRNUM = standard.number;
    state.lkJudgeFrom = lk.from;
    state.standardJudgeFrom = standard.from;
}

std::vector<std::vector<std::string>> GETRICHTER(ShellState& state, const data::DataHost& host,
                                                 double badgeType)
{
    std::vector<std::vector<std::string>> result;
    // Must come before the walk below, whose callback reads _RILK.
    readEventJudges(state, host);
    forEachActiveExam(state, host, [&](const data::PRSTAMM& exam) {
        if (rt::Val(rt::AllTrim(exam.ID())) != badgeType)
            return true;
        // Set only on a match; otherwise the earlier record number stays.
        state.NDRUCKPRRECNO = exam.RECNO();
        std::string second = rt::AllTrim(exam.RICHTER2());
        if (second.empty())
            second = state._RILK;
        result.push_back({rt::AllTrim(exam.RICHTER1()), second, rt::AllTrim(exam.RICHTER3())});
        return false;
    });
    if (result.empty())
        result.push_back({"XX", "XX"});
    return result;
}

bool CHECKRICHTERARRAY(ShellState& state, std::string_view name, std::string_view number,
                       const std::optional<dbs::TextSource>& from)
{
    if (!state._ARICHTERVA)
        state._ARICHTERVA.emplace();
    auto& judges = *state._ARICHTERVA;
    // Unlike listed(), this compares numbers only and never looks at the name.
    const bool found = std::any_of(judges.begin(), judges.end(),
                                   [&](const JudgeEntry& judge) { return judge.number == number; });
    if (!found)
        judges.push_back({std::string(name), std::string(number), from});
    return found;
}

}  // namespace velm::shell
