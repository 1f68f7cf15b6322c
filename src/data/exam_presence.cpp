#include "data/exam_presence.h"

#include "data/lock_retry.h"
#include "platform/runtime/strings.h"

namespace velm::data {

Presence examPresence(PRSTAMM& exams, std::uint32_t examRecord, std::string_view eventNumber,
                      std::string_view examNumber)
{
    if (!exams.isOpen())
        return Presence::Unreadable;
    // A deleted record is still reached by its number; the deletion mark decides.
    if (examRecord == 0 || !exams.GOTO(examRecord) || exams.deleted())
        return Presence::Gone;
    const bool same = rt::AllTrim(exams.VANUM()) == rt::AllTrim(eventNumber) &&
                      rt::AllTrim(exams.PRNUM()) == rt::AllTrim(examNumber);
    return same ? Presence::Present : Presence::Gone;
}

Presence participantPresence(const APR& results, std::string_view examNumber)
{
    if (!results.isOpen())
        return Presence::Unreadable;
    if (results.eof() || results.deleted() || rt::AllTrim(results.PRNUM()) != rt::AllTrim(examNumber))
        return Presence::Gone;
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
    case Presence::Unreadable: refusal_ = "APRSTAMM.DBF: " + exams.STATUS(); return;
    case Presence::Gone:
        gone_ = true;
        refusal_ = std::string(kExamGoneText) + "\r\n" + std::string(kNothingSavedText);
        return;
    case Presence::Present: break;
    }
    if (exams.isLocked(examRecord)) {
        // This server holds the lock already (its owner releases it).
        record_ = 0;
    } else if (retryLock([&] { return exams.RLOCK(examRecord) || exams.recordDeleted(); }, patience, "APRSTAMM.DBF",
                         wait)) {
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
