#include "data/exam_presence.h"

#include "data/lock_retry.h"
#include "data/table_damage.h"
#include "platform/runtime/strings.h"

namespace velm::data {

namespace {

// A record that does not read as present in a table cut short (its header counts records the
// file does not hold, its repair declined) may be among those the file lost: it is not called
// deleted at another station. The table takes no writes until it is repaired, and its damage
// is named with the repair. (A table whose index alone is damaged gives every record.)
Presence unlessRecordsMayBeLost(dbs::DbServer& table, Presence presence)
{
    if (presence != Presence::Gone || !table.isDamaged())
        return presence;
    const auto checked = table.checkForDamage();
    return !checked || checked->finding != dbs::TableFinding::IndexOutOfStep ? Presence::Unreadable : presence;
}

}  // namespace

std::string unreadableText(dbs::DbServer& table, std::string_view name)
{
    if (const rt::Status refused = refuseDamagedTable(table, name); !refused)
        return refused.error();
    return std::string(name) + ": " + table.STATUS();
}

Presence examPresence(PRSTAMM& exams, std::uint32_t examRecord, std::string_view eventNumber,
                      std::string_view examNumber)
{
    if (!exams.isOpen())
        return Presence::Unreadable;
    // A deleted record is still reached by its number; the deletion mark decides.
    if (examRecord == 0)
        return Presence::Gone;
    if (!exams.GOTO(examRecord) || exams.deleted())
        return unlessRecordsMayBeLost(exams, Presence::Gone);
    const bool same = rt::AllTrim(exams.VANUM()) == rt::AllTrim(eventNumber) &&
                      rt::AllTrim(exams.PRNUM()) == rt::AllTrim(examNumber);
    return same ? Presence::Present : unlessRecordsMayBeLost(exams, Presence::Gone);
}

Presence participantPresence(APR& results, std::string_view examNumber)
{
    if (!results.isOpen())
        return Presence::Unreadable;
    if (results.eof() || results.deleted() || rt::AllTrim(results.PRNUM()) != rt::AllTrim(examNumber))
        return unlessRecordsMayBeLost(results, Presence::Gone);
    return Presence::Present;
}

const dbs::RecordKey& participantKey()
{
    static const dbs::RecordKey key = [](const dbs::DbServer& results) {
        const auto field = [&](std::string_view name) { return rt::AllTrim(dbs::asText(results.FIELDGET(name))); };
        const std::string person = field("TID");
        return field("PRNUM") + "|" + (person.empty() ? field("NNAME") + "|" + field("VNAME") : person);
    };
    return key;
}

ExamHold::ExamHold(PRSTAMM& exams, std::uint32_t examRecord, std::string_view eventNumber,
                   std::string_view examNumber, const LockWait& wait, std::chrono::milliseconds patience)
    : exams_(exams)
{
    switch (examPresence(exams, examRecord, eventNumber, examNumber)) {
    case Presence::Unreadable: refusal_ = unreadableText(exams, "APRSTAMM.DBF"); return;
    case Presence::Gone:
        gone_ = true;
        refusal_ = std::string(kExamGoneText) + "\r\n" + std::string(kNothingSavedText);
        return;
    case Presence::Present: break;
    }
    if (exams.isLocked(examRecord)) {
        // This server holds the lock already (its owner releases it).
        record_ = 0;
    } else if (retryLock(
                   [&] {
                       // Only another station's lock is waited for; a table that takes no
                       // writes refuses at once.
                       return exams.RLOCK(examRecord) || exams.recordDeleted() ||
                              exams.statusKind() != rt::ErrorKind::Locked;
                   },
                   patience, "APRSTAMM.DBF", wait)) {
        if (!exams.isLocked(examRecord) && !exams.recordDeleted()) {
            refusal_ = exams.failure().message + "\r\n" + std::string(kNothingSavedText);
            return;
        }
        // A lock refused for the deletion mark holds nothing; the look below names the exam gone.
        record_ = exams.isLocked(examRecord) ? examRecord : 0;
    } else {
        refusal_ = std::string(kExamInUseText);
        return;
    }
    // The lock re-read the record: the deletion may have come just before it.
    if (examPresence(exams, examRecord, eventNumber, examNumber) != Presence::Present) {
        gone_ = true;
        refusal_ = std::string(kExamGoneText) + "\r\n" + std::string(kNothingSavedText);
        return;
    }
    held_ = true;
}

ExamHold::~ExamHold()
{
    if (record_ != 0)
        (void)exams_.UNLOCK(record_);  // nothing was written through this server under the lock
}

}  // namespace velm::data
