#include "events/event_deletion.h"

#include "data/prstamm.h"
#include "data/table_access.h"
#include "data/table_messages.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace velm::events {
namespace {

namespace fs = std::filesystem;

std::string dayText(std::string_view stored)
{
    return data::TEXTZUDATUM(stored).toText();
}

bool sameNumber(std::string_view a, std::string_view b)
{
    return rt::Upper(rt::AllTrim(a)) == rt::Upper(rt::AllTrim(b));
}

// The active event as this station knows it and as the data folder records it.
bool isActiveEvent(const EventHost& host, std::string_view number)
{
    if (sameNumber(number, host.dataHost().CVANUMMER()))
        return true;
    data::VASTAMMLOC active(host.dataHost(),
                            {.file = std::nullopt, .shared = std::nullopt, .readOnly = true});
    const bool shared =
        active.isOpen() && active.GOTO(1) && !active.eof() && sameNumber(number, active.VANUM());
    active.CLOSE();
    return shared;
}

// Whether the event's results table, which goes with it, takes writes; an event without one
// has nothing to refuse (and gets none made by the check).
data::TableAccess resultsTableAccess(const data::DataHost& host, std::string_view number)
{
    const std::string event = rt::AllTrim(number);
    const fs::path table = host.CDATAPATH() / (event + "APR.DBF");
    if (!data::isValidEventNumber(event) || !rt::findExisting(table))
        return {};
    return data::fileAccess(table);
}

// The results table of the event, held in exclusive use while the deletion runs.
class ResultsTable {
public:
    ResultsTable(const fs::path& dataFolder, std::string_view number)
    {
        if (!data::isValidEventNumber(number))
            return;
        const std::string base = rt::AllTrim(number) + "APR";
        table_ = rt::findExisting(dataFolder / (base + ".DBF"));
        index_ = rt::findExisting(dataFolder / (base + ".CDX"));
        shownPath_ = (dataFolder / (base + ".dbf")).string();
        if (table_) {
            dbs::OpenSpec spec{*table_};
            spec.shared = false;
            held_.emplace();
            held_->open(spec);
        }
    }

    // Whether the table is missing or this station holds it alone.
    bool held() const { return !table_ || (held_ && held_->isOpen()); }
    const std::string& shownPath() const { return shownPath_; }

    // Removes the table and its index file; the handle held goes with them.
    rt::Status remove()
    {
        rt::Status removed;
        if (table_)
            removed = rt::removeFile(*table_);
        if (removed && index_)
            removed = rt::removeFile(*index_);
        if (held_)
            held_->CLOSE();
        return removed;
    }

private:
    std::optional<fs::path> table_;
    std::optional<fs::path> index_;
    std::string shownPath_;
    std::optional<dbs::DbServer> held_;
};

}  // namespace

DeletionOutcome deleteEvent(EventHost& host, const dbs::ListedRecord& event)
{
    data::VASTAMM events(host.dataHost());
    if (!events.isOpen()) {
        toolkit::STOPBOX(kDeleteLockedText);
        return DeletionOutcome::Refused;
    }
    const std::uint32_t record = dbs::findListed(events, event, data::VASTAMM::entryKey());
    if (record == 0) {
        toolkit::ENTRYGONE(data::kEventGoneText);
        return DeletionOutcome::Gone;
    }
    const std::string number = events.VANUM();
    if (isActiveEvent(host, number)) {
        toolkit::STOPBOX(kDeleteActiveText);
        return DeletionOutcome::ActiveEvent;
    }
    // A results table that takes no writes cannot be deleted: said now, before the questions.
    if (toolkit::refuseTableWrite(resultsTableAccess(host.dataHost(), number)))
        return DeletionOutcome::Refused;
    const std::string details = number + " - " + rt::AllTrim(events.VABEZ()) + " [" +
                                dayText(events.BEGINN()) + " - " + dayText(events.ENDE()) +
                                "] gel\xF6scht werden ?\r\n" +
                                "ALLE Daten dieser Veranstaltung werden unwiderbringlich entfernt !";
    if (!toolkit::FRAGEBOX("Soll die Veranstaltung Nr.:" + details, std::string_view("ACHTUNG !")) ||
        !toolkit::FRAGEBOX("Sicherheitsabfrage:\r\nSoll die Veranstaltung Nr.:" + details,
                           std::string_view("Sind Sie sicher ?")))
        return DeletionOutcome::Cancelled;

    if (!events.RLOCK()) {
        toolkit::STOPBOX(kDeleteLockedText);
        return DeletionOutcome::Refused;
    }
    // The lock read the record again: another station may have deleted it while we asked.
    if (!dbs::isListed(events, {record, rt::AllTrim(number)}, data::VASTAMM::entryKey())) {
        (void)events.UNLOCK();  // nothing written yet: only the lock goes
        toolkit::ENTRYGONE(data::kEventGoneText);
        return DeletionOutcome::Gone;
    }
    data::PRSTAMM exams(host.dataHost());
    std::vector<std::uint32_t> examRecords;
    for (exams.GOTOP(); !exams.eof(); exams.SKIP()) {
        if (exams.VANUM() != number)
            continue;
        if (!exams.RLOCK()) {
            (void)exams.UNLOCK();   // nothing written yet: only the locks go
            (void)events.UNLOCK();  // nothing written yet: only the lock goes
            toolkit::STOPBOX(kDeleteExamsLockedText);
            return DeletionOutcome::Refused;
        }
        examRecords.push_back(exams.RECNO());
    }
    ResultsTable results(host.dataHost().CDATAPATH(), number);
    if (!results.held()) {
        (void)exams.UNLOCK();   // nothing written yet: only the locks go
        (void)events.UNLOCK();  // nothing written yet: only the lock goes
        toolkit::STOPBOX(kDeleteFileInUseText, std::string_view(results.shownPath()));
        return DeletionOutcome::Refused;
    }

    // The records first: the exams, then the event, each delete committed. A failure puts
    // the exams deleted so far back, so that the event stays whole, and says so.
    std::string failure;
    std::size_t examsDeleted = 0;
    for (std::uint32_t exam : examRecords) {
        if (!exams.GOTO(exam) || !exams.DELETE() || !exams.COMMIT()) {
            failure = data::tableErrorText("APRSTAMM.DBF", exams);
            break;
        }
        ++examsDeleted;
    }
    if (failure.empty() && (!events.GOTO(record) || !events.DELETE() || !events.COMMIT()))
        failure = data::tableErrorText("QMSTAMM.DBF", events);
    if (!failure.empty()) {
        std::size_t recalled = 0;
        for (std::size_t index = 0; index < examsDeleted; ++index)
            if (exams.GOTO(examRecords[index]) && exams.RECALL() && exams.COMMIT())
                ++recalled;
        (void)exams.UNLOCK();   // each write above was committed, or refused and dropped
        (void)events.UNLOCK();  // the deletion was committed, or refused and dropped
        std::string text = failure + "\r\n" + std::string(kDeleteFailedText);
        if (recalled < examsDeleted)
            text += "\r\n" + std::to_string(examsDeleted - recalled) + " von " +
                    std::to_string(examRecords.size()) +
                    " Pr\xFC"
                    "fungen dieser Veranstaltung sind gel\xF6scht.";
        toolkit::STOPBOX(text);
        return DeletionOutcome::Failed;
    }
    (void)exams.UNLOCK();  // every delete was committed above
    exams.CLOSE();
    (void)events.UNLOCK();  // the deletion was committed above
    events.CLOSE();

    // The results table last, once the event is gone (a table left behind is put aside when
    // an event of that number is made or restored).
    if (auto removed = results.remove(); !removed)
        toolkit::STOPBOX("Die Veranstaltung " + number +
                         " wurde gel\xF6scht, ihre Ergebnistabelle aber nicht entfernt: " +
                         data::tableErrorText(results.shownPath(), removed.kind()));
    return DeletionOutcome::Deleted;
}

}  // namespace velm::events
