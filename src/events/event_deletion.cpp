#include "events/event_deletion.h"

#include "data/apr.h"
#include "data/event_summary.h"
#include "data/lock_retry.h"
#include "data/prstamm.h"
#include "data/table_access.h"
#include "data/table_messages.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace velm::events {
namespace {

namespace fs = std::filesystem;

bool sameNumber(std::string_view a, std::string_view b)
{
    return rt::Upper(rt::AllTrim(a)) == rt::Upper(rt::AllTrim(b));
}

// Whether the event is the active one: as this station knows it, or only as the data folder
// records it (another station activated it last).
enum class ActiveAt { Nowhere, ThisStation, DataFolder };

ActiveAt activeAt(const EventHost& host, std::string_view number)
{
    if (sameNumber(number, host.dataHost().CVANUMMER()))
        return ActiveAt::ThisStation;
    const std::string shared = data::dataFolderActiveEvent(host.dataHost().CDATAPATH());
    return !shared.empty() && sameNumber(number, shared) ? ActiveAt::DataFolder : ActiveAt::Nowhere;
}

// Whether the event's results table, which goes with it, takes writes; an event without one
// has nothing to refuse (and gets none made by the check).
data::TableAccess resultsTableAccess(const data::DataHost& host, std::string_view number)
{
    const std::string event = rt::AllTrim(number);
    const fs::path table = host.CDATAPATH() / (event + "APR.DBF");
    if (!data::isValidEventNumber(event) || !rt::findExisting(table))
        return {};
    data::TableAccess access = data::fileAccess(table);
    if (!access.damaged)
        return access;
    // A damaged one is named with its older layout, when it has one, and the way that makes
    // the event deletable: its activation, whose check asks for the repair and the adaptation.
    std::string older;
    for (const std::string& field : dbs::olderLayoutFields(table, data::APR::LAYOUT()))
        older += (older.empty() ? "" : "; ") + field;
    if (!older.empty())
        access.reason += "; \xE4lterer Aufbau, noch nicht angepasst (" + older + ")";
    access.reason += "\r\nW\xE4hlen Sie die Veranstaltung " + event +
                     " unter \x84Stammdaten\x93 - \x84Veranstaltung\x93 mit \x84"
                     "Auswahl\x93 und antworten Sie auf die Frage nach der Reparatur" +
                     (older.empty() ? std::string() : std::string(" und nach der Datenanpassung")) +
                     " mit \x84Ja\x93 (vorher werden ihre Dateien gesichert); w\xE4hlen Sie danach wieder Ihre "
                     "Veranstaltung: Dann l\xE4sst sich die Veranstaltung " + event + " l\xF6schen.";
    return access;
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
        // Named as the file is stored ("S000000042APR.DBF").
        shownPath_ = table_ ? table_->string() : (dataFolder / (base + ".DBF")).string();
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

// Marks each of `records` deleted and commits it, adding it to `marked`. The table's error
// text at the first failure; empty when all are marked.
std::string markDeleted(dbs::DbServer& table, std::string_view name, const std::vector<std::uint32_t>& records,
                        std::vector<std::uint32_t>& marked)
{
    for (std::uint32_t row : records) {
        if (!table.GOTO(row) || !table.DELETE() || !table.COMMIT())
            return data::tableErrorText(name, table);
        marked.push_back(row);
    }
    return {};
}

// Puts the records of `marked` back; how many are back.
std::size_t recall(dbs::DbServer& table, const std::vector<std::uint32_t>& marked)
{
    std::size_t recalled = 0;
    for (std::uint32_t row : marked)
        if (table.GOTO(row) && table.RECALL() && table.COMMIT())
            ++recalled;
    return recalled;
}

// The exams of event `number` that another station appended after the walk over them
// (`walked`), each locked and read again under its lock. Run once the event is marked
// deleted: an append asks whether the event is there while it holds the exam table, and asks
// again once its record is in the file, taking the record back itself when the event is gone
// by then. So an exam that asked before the mark is in the file now and found here, and none
// can come after. The lock is waited for while that station finishes its save; one that
// stays held is the refusal.
rt::Result<std::vector<std::uint32_t>> lockLateExams(data::PRSTAMM& exams, std::string_view number,
                                                     const std::vector<std::uint32_t>& walked)
{
    const auto ofTheEvent = [&](std::uint32_t row) {
        return exams.GOTO(row) && !exams.deleted() && exams.VANUM() == number;
    };
    std::vector<std::uint32_t> late;
    const std::uint32_t count = exams.LASTREC();
    for (std::uint32_t row = 1; row <= count; ++row) {
        if (std::ranges::find(walked, row) != walked.end() || !ofTheEvent(row))
            continue;
        // One its station took back meanwhile refuses the lock for its deletion mark at once.
        if (!data::retryLock([&] { return exams.RLOCK(row) || exams.recordDeleted(); }, data::kAppendLockPatience))
            return rt::fail(rt::ErrorKind::Locked, std::string(kDeleteExamBeingAddedText));
        if (ofTheEvent(row))
            late.push_back(row);
        else
            (void)exams.UNLOCK(row);  // taken back by its station meanwhile; nothing written here
    }
    return late;
}

}  // namespace

std::string resultsInUseText(std::string_view table, std::string_view number)
{
    // Only an open result window holds an event's results table at another station; while it
    // is open, that station's menu bar shows "Daten" alone, so closing it is the way on.
    return std::string(kDeleteFileInUseText) + "\r\n\r\nDie Ergebnistabelle " + std::string(table) +
           " ist an einem anderen Arbeitsplatz ge\xF6"
           "ffnet: Dort ist das Erfassungsfenster einer Pr\xFC"
           "fung "
           "der Veranstaltung " +
           rt::AllTrim(number) +
           " offen. Schlie\xDF"
           "en Sie es dort zuerst mit \x84"
           "Daten\x93 - \x84"
           "Erfassung schliessen\x93 (oder der "
           "Schaltfl\xE4"
           "che \x84"
           "Bearbeitung schliessen\x93), oder beenden Sie Velm dort; dann l\xE4sst sich die "
           "Veranstaltung hier l\xF6schen.";
}

std::string activeElsewhereText(std::string_view number)
{
    return std::string(kDeleteActiveText) + "\r\n\r\nDie Veranstaltung " + rt::AllTrim(number) +
           " ist im Datenordner als aktive Veranstaltung eingetragen, weil ein anderer Arbeitsplatz "
           "sie zuletzt aktiviert hat (mit \"Auswahl\", beim Anlegen oder beim Einlagern). W\xE4hlen Sie "
           "hier oder dort unter \"Stammdaten\" - \"Veranstaltung\" die Veranstaltung, mit der Sie "
           "arbeiten, erneut mit \"Auswahl\"; dann l\xE4sst sie sich hier l\xF6schen.";
}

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
    if (const ActiveAt active = activeAt(host, number); active != ActiveAt::Nowhere) {
        toolkit::STOPBOX(active == ActiveAt::ThisStation ? std::string(kDeleteActiveText)
                                                         : activeElsewhereText(number));
        return DeletionOutcome::ActiveEvent;
    }
    // A results table that takes no writes cannot be deleted: said now, before the questions.
    if (toolkit::refuseTableWrite(resultsTableAccess(host.dataHost(), number)))
        return DeletionOutcome::Refused;
    // Nor one another station has open (the event is active there): looked at before the
    // questions, and again when the table is taken after them.
    if (const ResultsTable probe(host.dataHost().CDATAPATH(), number); !probe.held()) {
        toolkit::STOPBOX(resultsInUseText(probe.shownPath(), number));
        return DeletionOutcome::Refused;
    }
    const std::string details = number + " - " + rt::AllTrim(events.VABEZ()) + " [" +
                                data::shownDateText(events.BEGINN()) + " - " +
                                data::shownDateText(events.ENDE()) + "] gel\xF6scht werden ?\r\n" +
                                "ALLE Daten dieser Veranstaltung werden unwiderbringlich entfernt !";
    const rt::HeldTexts held = data::heldTexts(data::summaryOf(events));
    if (!toolkit::FRAGEBOX("Soll die Veranstaltung Nr.:" + details, std::string_view("ACHTUNG !"), held) ||
        !toolkit::FRAGEBOX("Sicherheitsabfrage:\r\nSoll die Veranstaltung Nr.:" + details,
                           std::string_view("Sind Sie sicher ?"), held))
        return DeletionOutcome::Cancelled;

    if (!data::lockRecordForSave(events)) {
        if (events.recordDeleted()) {  // deleted at another station while we asked
            toolkit::ENTRYGONE(data::kEventGoneText);
            return DeletionOutcome::Gone;
        }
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
        if (!data::lockRecordForSave(exams)) {
            if (exams.recordDeleted())
                continue;  // deleted at another station since the walk read it: nothing to delete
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
        toolkit::STOPBOX(resultsInUseText(results.shownPath(), number));
        return DeletionOutcome::Refused;
    }

    // The records first: the exams, then the event, then the exams that came since the walk,
    // each delete committed. A failure puts back what was marked so far, so that the event
    // stays whole, and says so.
    std::vector<std::uint32_t> examsMarked;
    bool eventMarked = false;
    std::string failure = markDeleted(exams, "APRSTAMM.DBF", examRecords, examsMarked);
    if (failure.empty()) {
        if (events.GOTO(record) && events.DELETE() && events.COMMIT())
            eventMarked = true;
        else
            failure = data::tableErrorText("QMSTAMM.DBF", events);
    }
    if (failure.empty()) {
        auto late = lockLateExams(exams, number, examRecords);
        failure = late ? markDeleted(exams, "APRSTAMM.DBF", *late, examsMarked) : late.error();
    }
    if (!failure.empty()) {
        // The event first: when it cannot be put back, its exams stay deleted with it.
        const bool eventBack = !eventMarked || (events.GOTO(record) && events.RECALL() && events.COMMIT());
        const std::size_t kept = eventBack ? examsMarked.size() - recall(exams, examsMarked) : 0;
        (void)exams.UNLOCK();   // each write above was committed, or refused and dropped
        (void)events.UNLOCK();  // the deletion was committed, or refused and dropped
        std::string text = failure + "\r\n" + std::string(eventBack ? kDeleteFailedText : kDeletedAfterAllText);
        if (kept > 0)
            text += "\r\n" + std::to_string(kept) + " von " + std::to_string(examsMarked.size()) +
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
