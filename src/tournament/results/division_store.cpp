// Storing a division by performance ("Druck"): every starter of the divided competition is
// held and looked at again under its lock, the whole write is decided from what the locks
// read, and only then written. A write refused part-way puts back what the storing wrote, or
// names each starter that keeps it with what it holds.

#include "tournament/results/division.h"

#include "tournament/results/division_check.h"
#include "tournament/results/kept_settings.h"

#include "data/lock_retry.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"

#include <deque>
#include <set>
#include <utility>

namespace velm::tournament::results {
namespace {

const char* const kOpenAgain =
    ".\r\nDie Teilung wurde nicht gespeichert; bitte rufen Sie die Teilung nach Leistung neu auf.";
const char* const kStoreAgain =
    "\r\nBitte speichern Sie die Teilung mit \"Druck\" erneut, wenn der Fehler behoben ist.";

// A field of a record as the lock read it: its value, to be put back as a copy from the
// table, and its bytes, to tell whether it holds them again.
struct FieldBefore {
    const char* field;
    dbs::FieldValue value;
    std::string stored;
};

// One starter's record as the storing writes it: the fields whose text changes, and what
// they held as the lock read them.
struct PlannedRow {
    std::uint32_t record = 0;
    std::string name;  // as a refusal names the starter
    std::vector<std::pair<const char*, std::string>> values;
    std::vector<FieldBefore> before;
};

// The current record's row: only the fields that do not hold their text yet.
PlannedRow planned(const dbs::DbServer& starters, std::string name,
                   const std::vector<std::pair<const char*, std::string>>& values)
{
    PlannedRow row{starters.RECNO(), std::move(name), {}, {}};
    for (const auto& [field, text] : values) {
        const int position = starters.FIELDPOS(field);
        if (position > 0 && rt::AllTrim(dbs::asText(starters.FIELDGET(position))) == rt::AllTrim(text))
            continue;
        // A field the table lacks is written all the same: the write names it.
        if (position > 0)
            row.before.push_back({field, starters.FIELDGET(position), starters.storedField(position)});
        row.values.emplace_back(field, text);
    }
    return row;
}

rt::Status written(dbs::DbServer& starters, const PlannedRow& row)
{
    if (!starters.GOTO(row.record))
        return starters.failure();
    dbs::RecordWrite write(starters);
    for (const auto& [field, text] : row.values)
        write.put(field, dbs::FieldValue(text));
    return write.commit();
}

// Whether the record holds again the bytes the lock read.
bool asBefore(dbs::DbServer& starters, const PlannedRow& row)
{
    if (!starters.GOTO(row.record) || !starters.lastRead())
        return false;
    for (const FieldBefore& field : row.before)
        if (starters.storedField(starters.FIELDPOS(field.field)) != field.stored)
            return false;
    return true;
}

bool putBack(dbs::DbServer& starters, const PlannedRow& row)
{
    if (!starters.GOTO(row.record))
        return false;
    dbs::RecordWrite write(starters);
    for (const FieldBefore& field : row.before)
        write.putCopied(field.field, field.value, dbs::sourceOf(starters, field.field));
    return write.commit().ok() || asBefore(starters, row);
}

// "K3 (TEILABT „2“, TLPLATZ „1“, GEWINN „“)": what the record holds of the storing's fields.
std::string standing(dbs::DbServer& starters, const PlannedRow& row)
{
    std::string fields;
    (void)starters.GOTO(row.record);
    for (const auto& [field, text] : row.values)
        fields += (fields.empty() ? "" : ", ") + std::string(field) + " \x84" +
                  rt::AllTrim(dbs::asText(starters.FIELDGET(field))) + "\x93";
    return row.name + " (" + fields + ")";
}

// The rows [0, count) put back after `failure`; the answer says, beside the server's text,
// that every starter holds what it held before, or names each that does not.
rt::Error putBackAfter(dbs::DbServer& starters, const std::vector<PlannedRow>& rows, std::size_t count,
                       const rt::Error& failure, const std::string& what)
{
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < count; ++i)
        if (!putBack(starters, rows[i]))
            kept.push_back(standing(starters, rows[i]));
    std::string text = what + failure.message + "\r\n";
    if (kept.empty())
        text +=
            "Was die Teilung schon geschrieben hatte, wurde zur\xFC"
            "ckgenommen: jeder Starter hat wieder "
            "Abteilung, Platz und Gewinn von vorher.";
    else
        text +=
            "Bei folgenden Startern konnte nicht zur\xFC"
            "ckgenommen werden, was die Teilung geschrieben hatte: " +
            rt::Joined(kept) + "; alle anderen haben wieder Abteilung, Platz und Gewinn von vorher.";
    return rt::failAs(failure, text + kStoreAgain);
}

std::string whyGone(const std::string& name, const data::RowFound& found)
{
    if (found.found == data::RowAgain::Deleted)
        return name + " (gel\xF6scht)";
    return name + " (" + found.field + " h\xE4lt jetzt \x84" + found.now + "\x93)";
}

// The write of every held record of the competition (`records`), from what the locks read:
// a listed starter gets his division and place (`divided`), every other loses his place, and
// each his prize money.
std::vector<PlannedRow> plannedRows(dbs::DbServer& starters, const std::vector<std::uint32_t>& records,
                                    const std::map<std::uint32_t, std::pair<int, std::string>>& divided,
                                    const char* nameField)
{
    std::vector<PlannedRow> rows;
    for (const std::uint32_t record : records) {
        starters.GOTO(record);
        std::vector<std::pair<const char*, std::string>> values;
        if (const auto listed = divided.find(record); listed != divided.end())
            values = {{"TEILABT", std::to_string(listed->second.first)}, {"TLPLATZ", listed->second.second}};
        else
            values = {{"TLPLATZ", std::string()}};
        values.emplace_back("GEWINN", std::string());
        if (PlannedRow row =
                planned(starters, rt::AllTrim(dbs::asText(starters.FIELDGET(nameField))), values);
            !row.values.empty())
            rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

rt::Status PerformanceDivision::holdCompetition(std::deque<data::TakenRowHold>& held,
                                                std::vector<std::uint32_t>& records)
{
    const char* const whose = driving_ ? "Folgende Gespanne" : "Folgende Starter";
    std::vector<std::string> gone;
    std::map<std::uint32_t, std::string> busy;
    const auto refusedGone = [&] {
        return rt::fail(rt::ErrorKind::NotFound,
                        whose +
                            std::string(" hat eine andere Station inzwischen gel\xF6scht "
                                        "oder ge\xE4ndert: ") +
                            rt::Joined(gone) + kOpenAgain);
    };
    const auto refusedLock = [&] {
        return rt::failAs(starters_.failure(),
                          "Die Starter der Pr\xFC"
                          "fung k\xF6nnen nicht gesperrt werden:\r\n" +
                              starters_.failure().message + "\r\nDie Teilung wurde nicht gespeichert.");
    };
    const auto listedName = [&](const DivisionList& list, std::size_t row) {
        return rt::AllTrim(driving_ ? list.APFERD[row] : list.AKOPFNR[row]);
    };

    // A listed starter another station deleted or changed already is named at once, without
    // a wait for the others.
    for (const DivisionList& list : lists_)
        for (std::size_t i = 0; i < list.ARECNO.size(); ++i)
            if (const data::RowFound found = data::lookAgain(starters_, taken_.at(list.ARECNO[i]));
                found.found == data::RowAgain::Changed || found.found == data::RowAgain::Deleted)
                gone.push_back(whyGone(listedName(list, i), found));
    if (!gone.empty())
        return refusedGone();

    // One save's patience for all: the listed starters, each found again as divided (one
    // another station moved to another competition or renumbered while the lock waited is not
    // written), then the competition's others, each while it still belongs to it.
    data::SavePatience patience;
    std::set<std::uint32_t> heldRecords;
    for (const DivisionList& list : lists_)
        for (std::size_t i = 0; i < list.ARECNO.size(); ++i) {
            const data::TakenRowHold& hold =
                held.emplace_back(starters_, taken_.at(list.ARECNO[i]), patience);
            switch (hold.found().found) {
            case data::RowAgain::Same: heldRecords.insert(list.ARECNO[i]); break;
            case data::RowAgain::Locked: busy[list.ARECNO[i]] = listedName(list, i); break;
            case data::RowAgain::Failed: return refusedLock();
            default: gone.push_back(whyGone(listedName(list, i), hold.found())); break;
            }
        }
    // The records are read again once all are held, so that a starter given to the
    // competition during the wait is held too.
    for (int round = 0; round < 2; ++round) {
        records = recordsOfCompetition();
        for (const std::uint32_t record : records) {
            if (heldRecords.count(record) > 0 || busy.count(record) > 0 || taken_.count(record) > 0)
                continue;
            starters_.GOTO(record);
            const std::string name = rt::AllTrim(dbs::asText(starters_.FIELDGET(nameField())));
            const data::TakenRow row{record,
                                     {{"PRNUM", dbs::asText(starters_.FIELDGET("PRNUM"))},
                                      {"ABTEILUNG", dbs::asText(starters_.FIELDGET("ABTEILUNG"))}}};
            const data::TakenRowHold& hold = held.emplace_back(starters_, row, patience);
            switch (hold.found().found) {
            case data::RowAgain::Same: heldRecords.insert(record); break;
            case data::RowAgain::Locked: busy[record] = name; break;
            case data::RowAgain::Failed: return refusedLock();
            default: break;  // deleted or in another competition now: no longer this competition's
            }
        }
    }
    if (!gone.empty())
        return refusedGone();
    if (!busy.empty()) {
        std::vector<std::string> names;
        for (const std::uint32_t record : records)
            if (const auto found = busy.find(record); found != busy.end())
                names.push_back(found->second);
        return rt::fail(
            rt::ErrorKind::Locked,
            whose + std::string(" werden gerade an einer anderen Station bearbeitet: ") + rt::Joined(names) +
                ".\r\nDie Teilung wurde nicht gespeichert; bitte speichern Sie sie mit \"Druck\" erneut, "
                "wenn die andere Station sie freigegeben hat.");
    }
    std::erase_if(records, [&](std::uint32_t record) { return heldRecords.count(record) == 0; });
    return {};
}

rt::Status PerformanceDivision::DRUCK(KeptSettings* kept)
{
    // Every way out lets go of the competition's details and of the starters (`held`), before
    // the box that says why: the dialog stays open for another "Druck".
    struct LetGo {
        KeptSettings* kept;
        ~LetGo()
        {
            if (kept)
                kept->release();  // stored and read back, or nothing was written
        }
    } letGoOfKept{kept};
    std::deque<data::TakenRowHold> held;
    std::vector<std::uint32_t> records;
    if (rt::Status holding = holdCompetition(held, records); !holding)
        return holding;

    // Under the locks: a division made from results another station has changed since, or
    // that leaves out a starter who got a result since, would be stored older than the
    // results.
    if (const std::vector<std::string> changed = resultsChanged(records); !changed.empty())
        return rt::fail(rt::ErrorKind::Invalid,
                        "Die Ergebnisse der Pr\xFC"
                        "fung haben sich ge\xE4ndert, seit die Teilung ge\xF6"
                        "ffnet "
                        "wurde (" +
                            joinedLines(changed) + ")" + kOpenAgain);

    std::map<std::uint32_t, std::pair<int, std::string>> divided;
    for (int d = 1; d <= kMaxDivisions; ++d) {
        const DivisionList& list = division(d);
        for (std::size_t i = 0; i < list.ARECNO.size(); ++i)
            divided[list.ARECNO[i]] = {d, list.APLATZ[i]};
    }
    const std::vector<PlannedRow> rows = plannedRows(starters_, records, divided, nameField());

    if (kept)
        if (auto heldKept = kept->hold(); !heldKept)
            return rt::fail(
                heldKept.kind(),
                "Die Zahl der Abteilungen kann nicht bei der Pr\xFC"
                "fung gespeichert werden:\r\n" +
                    heldKept.error() + "\r\nDie Teilung wurde nicht gespeichert" +
                    (heldKept.is(rt::ErrorKind::Locked)
                         ? "; bitte speichern Sie sie mit \"Druck\" erneut, wenn die andere Station "
                           "die Pr\xFC"
                           "fung freigegeben hat."
                         : "."));
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (const rt::Status stored = written(starters_, rows[i]); !stored)
            return putBackAfter(starters_, rows, i + 1, stored.failure(),
                                "Die Teilung kann nicht gespeichert werden:\r\n");
    // The number of divisions is stored while the starters are still held.
    if (kept)
        if (const rt::Status stored = kept->store(); !stored)
            return putBackAfter(starters_, rows, rows.size(), stored.failure(),
                                "Die Zahl der Abteilungen (ABTLEIST) kann nicht bei der Pr\xFC"
                                "fung gespeichert "
                                "werden:\r\n");
    return {};
}

}  // namespace velm::tournament::results
