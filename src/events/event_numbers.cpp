#include "events/event_numbers.h"

#include "data/table_messages.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"

#include <chrono>
#include <optional>
#include <system_error>

namespace velm::events {

namespace fs = std::filesystem;

namespace {

// A results table of the number that a deleted event left in the data folder, put aside
// for the new event; put back when the event is not made.
class LeftResultsAside {
public:
    LeftResultsAside(const fs::path& dataFolder, std::string_view number)
        : table_(dataFolder / (std::string(number) + "APR.DBF")),
          index_(dataFolder / (std::string(number) + "APR.CDX"))
    {}
    LeftResultsAside(const LeftResultsAside&) = delete;
    LeftResultsAside& operator=(const LeftResultsAside&) = delete;
    ~LeftResultsAside()
    {
        if (!aside_.empty())
            // The event was not made: the table goes back. Should that fail, it stays under
            // its aside name, as the next new event of the number would put it: nothing is
            // lost, and the refusal of the event is the answer the caller shows.
            (void)rt::renameFile(aside_, table_);
    }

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

    // The event is made: the table stays aside; its index, which belongs to it no more,
    // goes, so that the new event's first open builds its own.
    void keep()
    {
        if (aside_.empty())
            return;
        aside_.clear();
        if (const auto stale = rt::findExisting(index_))
            (void)rt::removeFile(*stale);  // a stale index left is refused by the next open, which names it
    }

private:
    fs::path table_;
    fs::path index_;
    fs::path aside_;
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

rt::Result<std::uint32_t> appendEventRecord(data::VASTAMM& events, std::string_view number, LeftResults left)
{
    auto checked = data::checkedEventNumber(number);
    if (!checked)
        return rt::fail(rt::ErrorKind::Invalid, checked.error());
    if (!events.FLOCK())
        return rt::fail(rt::ErrorKind::Locked, data::tableErrorText("QMSTAMM.DBF", rt::ErrorKind::Locked));
    if (eventNumberExists(events, *checked)) {
        (void)events.UNLOCK();  // nothing was written: only the table lock goes
        return rt::fail(rt::ErrorKind::InUse, std::string(kNumberExistsText));
    }
    LeftResultsAside leftResults(events.CDBFPATH(), *checked);
    if (left == LeftResults::PutAside)
        if (auto aside = leftResults.putAside(); !aside) {
            (void)events.UNLOCK();  // nothing was written: only the table lock goes
            return aside.failure();
        }
    if (!events.APPEND(false)) {
        const std::string reason = data::tableErrorText("QMSTAMM.DBF", events);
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
        return dbs::abandonRecord(events, {data::tableErrorText("QMSTAMM.DBF", events), kind}, 0, true);
    }
    leftResults.keep();  // the event is made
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
