#include "events/event_numbers.h"

#include "data/lock_retry.h"
#include "data/table_messages.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_naming.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"

#include <chrono>
#include <optional>
#include <system_error>

namespace velm::events {

namespace fs = std::filesystem;

namespace {

// The data folder's results table of the new number, placed under the table lock: a table
// that a deleted event left is put aside, so that the new event does not take over its rows,
// and a table the new event brings along (a restore's copy) takes the name. When the event
// is not made, both go back.
class ResultsPlacement {
public:
    ResultsPlacement(const fs::path& dataFolder, std::string_view number)
        : table_(dataFolder / (std::string(number) + "APR.DBF")),
          index_(dataFolder / (std::string(number) + "APR.CDX"))
    {}
    ResultsPlacement(const ResultsPlacement&) = delete;
    ResultsPlacement& operator=(const ResultsPlacement&) = delete;
    ~ResultsPlacement() { putBack(); }

    rt::Status putAside()
    {
        const auto left = rt::findExisting(table_);
        if (!left)
            return {};
        const fs::path aside = keptAsideName(*left);
        if (auto moved = rt::renameFile(*left, aside); !moved)
            return rt::failAs(moved.failure(), "Die Ergebnistabelle " + left->filename().string() +
                                                   " einer gel\xF6schten Veranstaltung kann nicht beiseitegelegt "
                                                   "werden: " +
                                                   moved.error());
        table_ = *left;
        aside_ = aside;
        return {};
    }

    // The brought table takes the name; no table holds it (a left one is aside).
    rt::Status bringIn(const fs::path& brought)
    {
        if (brought.empty())
            return {};
        if (auto moved = rt::renameFile(brought, table_); !moved)
            return rt::namingFile(table_.filename().string(), moved.failure());
        brought_ = brought;
        return {};
    }

    // The event was not made: the brought table goes back to its own name and the left one
    // takes its name again. Should a rename fail, the table stays under the name it has, as
    // the next new event of the number would put it: nothing is lost, and the refusal of the
    // event is the answer the caller shows.
    void putBack()
    {
        if (!brought_.empty())
            (void)rt::renameFile(table_, brought_);
        if (!aside_.empty())
            (void)rt::renameFile(aside_, table_);
        brought_.clear();
        aside_.clear();
    }

    // The event is made: the tables stay where they are. An index of the number, which
    // belongs to no table of the new event (a put-aside table's, a brought one comes without,
    // or one left without its table), goes, so that the new event's first open builds its own.
    void keep()
    {
        const bool placed = !aside_.empty() || !brought_.empty();
        aside_.clear();
        brought_.clear();
        if (placed || !rt::findExisting(table_))
            if (const auto stale = rt::findExisting(index_))
                (void)rt::removeFile(*stale);  // a stale index left is refused by the next open, which names it
    }

private:
    fs::path table_;
    fs::path index_;
    fs::path aside_;
    fs::path brought_;
};

}  // namespace

fs::path keptAsideName(const fs::path& table)
{
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    for (int attempt = 0;; ++attempt) {
        fs::path candidate = table;
        candidate.replace_extension(".alt" + std::to_string(stamp) +
                                    (attempt ? "_" + std::to_string(attempt) : ""));
        std::error_code error;
        if (!fs::exists(candidate, error))
            return candidate;
    }
}

bool eventNumberExists(data::VASTAMM& events, std::string_view number)
{
    const std::string wanted = rt::Upper(rt::AllTrim(number));
    for (events.GOTOP(); !events.eof(); events.SKIP()) {
        if (rt::Upper(rt::AllTrim(events.VANUM())) == wanted)
            return true;
    }
    return false;
}

rt::Result<bool> eventNumberExists(const data::DataHost& host, std::string_view number)
{
    data::VASTAMM events(host);
    if (!events.isOpen())
        return rt::fail(events.statusKind(), data::tableErrorText("QMSTAMM.DBF", events));
    return eventNumberExists(events, number);
}

rt::Result<std::uint32_t> appendEventRecord(data::VASTAMM& events, std::string_view number,
                                            const fs::path& broughtResults)
{
    auto checked = data::checkedEventNumber(number);
    if (!checked)
        return rt::fail(rt::ErrorKind::Invalid, checked.error());
    if (!data::lockTableForSave(events))
        return rt::fail(rt::ErrorKind::Locked, data::tableErrorText("QMSTAMM.DBF", rt::ErrorKind::Locked));
    if (eventNumberExists(events, *checked)) {
        (void)events.UNLOCK();  // nothing was written: only the table lock goes
        return rt::fail(rt::ErrorKind::InUse, std::string(kNumberExistsText));
    }
    // Under the table lock, so that no other station makes or restores an event of the number
    // between the test above and the renames: none takes another's results table or a table
    // a deleted event left, and none puts back a table over another's.
    ResultsPlacement results(events.CDBFPATH(), *checked);
    rt::Status placed = results.putAside();
    if (placed)
        placed = results.bringIn(broughtResults);
    if (!placed) {
        results.putBack();
        (void)events.UNLOCK();  // nothing was written: only the table lock goes
        return placed.failure();
    }
    if (!events.APPEND(false)) {
        const std::string reason = data::tableErrorText("QMSTAMM.DBF", events);
        results.putBack();
        (void)events.UNLOCK();  // nothing was appended: only the table lock goes
        return rt::fail(rt::ErrorKind::IO, reason);
    }
    const std::uint32_t record = events.RECNO();
    // Letting the table lock go writes the new record to disk; the record's own lock stays
    // for the caller's writes without a moment between, so that no other station can hold
    // it then and leave the event with its number alone. A refused write leaves no record
    // behind, also none that waits in memory for a later write.
    if (!events.VANUM(*checked) || !events.UNLOCKTABLEKEEPRECORD(record)) {
        const rt::ErrorKind kind =
            events.statusKind() == rt::ErrorKind::Other ? rt::ErrorKind::IO : events.statusKind();
        const std::string reason = data::tableErrorText("QMSTAMM.DBF", events);
        // The record goes with its number, then the tables go back, while the table lock (if
        // the release above left it) keeps other stations out.
        rt::Error abandoned = dbs::abandonRecord(events, {reason, kind}, record, true);
        results.putBack();
        (void)events.UNLOCK();  // the record is marked deleted above: only the locks go
        return abandoned;
    }
    results.keep();  // the event is made
    return record;
}

std::string partlyWrittenEventText(std::string_view reason, std::string_view number, bool eventWritten,
                                   std::size_t examsWritten, std::size_t examCount,
                                   std::string_view examsDone)
{
    return std::string(reason) + "\r\nDie Veranstaltung " + std::string(number) + " wurde angelegt" +
           (eventWritten ? "" : ", ihre Stammdaten aber nicht vollst\xE4ndig geschrieben") + "; " +
           std::to_string(examsWritten) + " von " + std::to_string(examCount) +
           " Pr\xFC"
           "fungen " +
           std::string(examsDone) + ".";
}

}  // namespace velm::events
