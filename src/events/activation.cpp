#include "events/activation.h"

#include "data/apr.h"
#include "data/copy_fields.h"
#include "data/data_host.h"
#include "data/event_summary.h"
#include "data/lock_retry.h"
#include "data/table_access.h"
#include "data/table_messages.h"
#include "data/vastamm.h"
#include "events/unchecked_command.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"

namespace velm::events {
namespace {

constexpr std::uint32_t kLastPlainRecord = 9990;

constexpr std::string_view kActiveEventStaysText = "Die bisher aktive Veranstaltung bleibt aktiv.";

// Opens the results table of the event numbered `number`, creating it when missing, as
// the start-up check after the activation would. An event whose results cannot be kept is
// not made active: the refusal names the table and says why. A number that cannot name a
// results table (another program kept "s000000042" or "S12345") is refused as well: every
// window of the event would refuse it later, as if the user had typed it.
rt::Status resultsTableUsable(const data::DataHost& host, const data::VASTAMM& event)
{
    const std::string number = rt::AllTrim(event.VANUM());
    if (!data::isValidEventNumber(number))
        return rt::fail(rt::ErrorKind::Invalid, data::storedEventNumberText(event.VANUM(), event.VABEZ(), "aktiviert") +
                                                    "\r\n" + std::string(kActiveEventStaysText));
    // The results table the start holds back (the active event's, of an older layout or
    // damaged) is there and is read: the check after the activation takes it in hand again,
    // and nothing here may write it (an open of its own would build the index it lacks).
    if (const auto table = rt::findExisting(host.CDATAPATH() / (number + data::APR::LAYOUT().fileName));
        table && host.writeRefusal(*table))
        return {};
    // The look goes through the caller's host: a results table no check of this session has
    // looked at gets nothing built before the check after the activation has asked (an older
    // one its adaptation, one whose index file is gone its repair); it is read until then.
    const data::OtherEventHost eventHost(host, number);
    data::APR results(eventHost);
    if (results.isOpen())
        return {};
    rt::Error cause = results.failure();
    if (results.hostWriteRefusal()) {
        data::APR readable(eventHost, data::OpenArgs::forReading());
        if (readable.isOpen())
            return {};
        cause = readable.failure();
    }
    return rt::failAs(cause, activationRefusedText(number, data::tableErrorLine(number + "APR.DBF", cause),
                                                   activationWayOn(cause)));
}

}  // namespace

std::string_view activationWayOn(const rt::Error& cause)
{
    return data::isRightsRefusal(cause) ? kActivationRightsWayOn : kActivationCauseWayOn;
}

std::string activationRefusedText(std::string_view number, std::string_view reason, std::string_view wayOn)
{
    return "Die Veranstaltung " + std::string(number) +
           " kann nicht aktiviert werden: ihre Ergebnistabelle kann nicht ge\xF6"
           "ffnet oder angelegt werden.\n" +
           std::string(reason) + "\n" + std::string(kActiveEventStaysText) + "\n" + std::string(wayOn);
}

rt::Status SETVA(EventHost& host, std::uint32_t record)
{
    return SETVA(host, dbs::ListedRecord{record, {}});
}

rt::Status SETVA(EventHost& host, const dbs::ListedRecord& event)
{
    std::uint32_t record = 0;
    std::string number;
    {
        // The events table is only read: one held back for its adaptation serves as well.
        data::VASTAMM events(host.dataHost(), data::OpenArgs::forReading());
        const auto refuse = [](const rt::Error& error) {
            toolkit::STOPBOXFAILURE(error);
            return error;
        };
        if (!events.isOpen())
            return refuse(events.failure());
        // The active event is written into a table of its own: one that takes no writes (a
        // read-only file, a refused repair) or cannot be read is named as every window names it.
        auto opened = data::openReadable<data::VASTAMMLOC>(host.dataHost());
        if (toolkit::refuseTableWrite(opened.access))
            return rt::fail(rt::ErrorKind::ReadOnly, opened.access.reason);
        data::VASTAMMLOC& active = *opened.server;
        record = dbs::findListed(events, event, data::VASTAMM::entryKey());
        if (record == 0) {
            // An event chosen from the list that is gone is said so; a bare number names nothing.
            if (!event.key.empty())
                toolkit::STOPBOX(data::kEventGoneText);
            return rt::fail(rt::ErrorKind::NotFound,
                            "QMSTAMM.DBF: no event at record " + std::to_string(event.record));
        }
        // The station takes the event only through the check after the writes: when that
        // check cannot run, nothing of the event is written, and the station stays on its own.
        if (const auto cannot = host.checkCannotRun()) {
            const data::EventSummary station = host.activeEvent();
            const std::string stays =
                station.number.empty() ? std::string() : station.number + " \"" + station.name + "\"";
            toolkit::STOPBOX(activationNotBegunText(rt::AllTrim(events.VANUM()), stays, *cannot), std::nullopt,
                             data::heldTexts(station));
            return rt::fail(rt::ErrorKind::ReadOnly, *cannot);
        }
        if (auto usable = resultsTableUsable(host.dataHost(), events); !usable) {
            toolkit::STOPBOX(usable.error(), std::nullopt, data::heldTexts(data::summaryOf(events)));
            return usable;
        }
        if (active.LASTREC() == 0) {
            if (!active.APPEND())
                return refuse(active.failure());
        } else if (!active.GOTO(1) || !data::lockRecordToRecallForSave(active, 1)) {
            // Record 1 is locked deleted or not: one taken back is put back below.
            toolkit::DATENSATZBELEGT();
            return rt::fail(rt::ErrorKind::Locked, "QMSTAMMLOC.DBF: record 1 is locked");
        }
        // Record 1 taken back as deleted (a start's fill cut short) holds the event again.
        const bool written = (!active.deleted() || active.RECALL()) && data::COPYFIELDS(events, active) &&
                             active.LWEB(events.WEB()) && active.COMMIT();
        const rt::Error reason = active.failure();
        // After a refused write the release only frees the lock; the refusal is the answer.
        if (!active.UNLOCK() && written)
            return refuse(active.failure());
        if (!written)
            return refuse(reason);
        number = rt::AllTrim(events.VANUM());
    }
    // The event the station works on until the check below takes the new one.
    const std::string stays = host.dataHost().CVANUMMER();
    host.eventActivatedHere(number);
    const TablesCheck checked = host.CHECKTABLES();
    if (host.activeRecord() < kLastPlainRecord)
        host.setActiveRecord(record);
    switch (checked.end) {
    case TablesCheck::End::Ran: return {};
    case TablesCheck::End::ProgramEnds: break;  // its box has said why the program ends
    case TablesCheck::End::Stopped: toolkit::STOPBOX(activationUncheckedText(number, stays, checked.reason)); break;
    }
    // The event is written as active, but this station has not taken it: nothing may go on as
    // if it had (the event list opens no window on it).
    return rt::fail(rt::ErrorKind::Other, checked.reason);
}

}  // namespace velm::events
