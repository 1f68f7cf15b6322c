#include "exams/exam_numbering.h"

#include "data/apr.h"
#include "data/exam_presence.h"
#include "data/lock_retry.h"
#include "data/lookups.h"
#include "data/table_damage.h"
#include "data/table_messages.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/file_naming.h"
#include "platform/runtime/strings.h"

#include <optional>
#include <string>

namespace velm::exams {

namespace {

// The highest exam number under which the active event's results table still holds
// participants (none when it holds none). A station that added a participant while another
// deleted the exam leaves such rows behind; a new exam must not take them over.
rt::Result<std::optional<long long>> highestNumberWithResults(const data::DataHost& host)
{
    data::APR results(host);
    if (!results.isOpen())
        return rt::fail(results.statusKind(), results.STATUS());
    // Rows another program added without their index keys would be passed over by the
    // index's last entry: the number is read only from a table whose index holds them all.
    if (auto sound = data::refuseDamagedTable(results, results.CNAME()); !sound)
        return sound.failure();
    // Order 1 begins with PRNUM: the last live record of an exam number's form carries the
    // highest number.
    results.SETORDER(1);
    results.GOBOTTOM();
    const auto highest = dbs::numberBackFromHere(results, "PRNUM", data::kExamNumberForm, dbs::DeletedKeys::Skip);
    results.CLOSE();
    return highest;
}

// The next exam number: above every exam of the event and above every number its
// participants are filed under.
rt::Result<std::string> nextExamNumber(const data::DataHost& host)
{
    auto number = data::GETNEXTPRNUM(host);
    if (!number)
        return number;
    auto withResults = highestNumberWithResults(host);
    if (withResults.is(rt::ErrorKind::Damaged))
        return withResults.failure();  // names the table itself
    if (!withResults)
        return rt::namingFile("APR.DBF", withResults.failure());
    const long long next = withResults->value_or(0) + 1;
    if (static_cast<double>(next) <= rt::Val(*number))
        return number;
    if (next > 999)
        return rt::fail(data::kNoFurtherExamNumberMessage);
    return rt::StrZero(static_cast<double>(next), 3);
}

// A table of an older layout cannot take a whole exam.
rt::Status layoutTakesExams(const data::PRSTAMM& exams)
{
    if (const auto missing = exams.missingLayoutField())
        return rt::fail(rt::ErrorKind::Invalid, "APRSTAMM.DBF: " + dbs::missingFieldText(*missing) + ": " +
                                                    std::string(data::kOlderLayoutReason));
    return {};
}

}  // namespace

rt::Status newExamTablesServe(const data::PRSTAMM& exams, const data::DataHost& host)
{
    if (auto layout = layoutTakesExams(exams); !layout)
        return layout;
    // An active event whose stored number names no results table (another program wrote it)
    // can take no exam: its reason is said before any question, as the number's draw would.
    if (data::APR results(host, data::OpenArgs::forReading());
        !results.isOpen() && results.statusKind() == rt::ErrorKind::Invalid)
        return rt::fail(rt::ErrorKind::Invalid, results.STATUS());
    return data::refuseDamagedTables<data::PRSTAMM, data::APR>(host);
}

rt::Result<std::uint32_t> appendNewExam(data::PRSTAMM& exams, const data::DataHost& host, const NewExam& exam,
                                        const data::LockWait& wait, std::chrono::milliseconds patience)
{
    if (!exams.isOpen())
        return rt::fail(exams.statusKind(), "APRSTAMM.DBF: " + exams.STATUS());
    // Nothing is appended that the save would have to mark deleted again.
    if (auto layout = layoutTakesExams(exams); !layout)
        return layout.failure();
    if (!data::retryLock([&exams] { return exams.FLOCK(); }, patience, "APRSTAMM.DBF", wait))
        return rt::fail(rt::ErrorKind::Locked, "APRSTAMM.DBF: " + exams.STATUS());
    // Asked first under the table lock, so that nothing is appended to an event that is gone
    // already; asked again below once the record is in the file.
    if (auto gone = host.activeEventRefusal()) {
        (void)exams.UNLOCK();  // nothing was written under the table lock
        return *gone;
    }
    // Another program may have added or changed exams without their index keys since the
    // start looked at the table: a number drawn from such an index could be one an exam
    // already carries. The look is taken under the table lock, so no station of Velm adds
    // an exam meanwhile.
    if (auto sound = data::refuseDamagedTable(exams, "APRSTAMM.DBF"); !sound) {
        (void)exams.UNLOCK();  // nothing was written under the table lock
        return sound.failure();
    }
    // Read under the lock: every exam another station added before is counted.
    auto number = nextExamNumber(host);
    if (!number) {
        (void)exams.UNLOCK();  // nothing was written under the table lock
        return number.failure();
    }
    if (!exams.APPEND(false)) {
        const std::string reason = exams.STATUS();
        (void)exams.UNLOCK();  // the refused append wrote nothing
        return rt::fail(rt::ErrorKind::IO, "APRSTAMM.DBF: " + reason);
    }
    const std::uint32_t record = exams.RECNO();
    dbs::RecordWrite row(exams);
    row.take(exams.VANUM(host.CVANUMMER()) && exams.PRNUM(*number) && exams.ID(std::string(exam.badgeTypeId)) &&
             exams.NOFOL(std::string(exam.markSequence)));
    if (exam.fields)
        exam.fields(row);
    // Releasing the table lock writes the new record to disk. A refused write before it took
    // the record, which waited in memory under the table lock, back out of the table.
    rt::Status written = row.commit();
    if (written && !exams.UNLOCK())
        written = exams.failure();
    if (!written) {
        const rt::ErrorKind kind = written.kind();
        // The new record goes with what was written into it, also when the file holds it
        // already, so that no exam without its master data turns up later.
        rt::Error failure = dbs::abandonRecord(exams, written.failure(), 0, true);
        failure.kind = kind == rt::ErrorKind::Other ? rt::ErrorKind::IO : kind;
        failure.systemError = 0;
        return failure;
    }
    // The record, which now carries its number, is locked again for the caller's writes.
    // Another station waiting for the table may have taken it the moment it was let go:
    // it holds it only for its own append, so the lock is tried again as the table's was.
    // A record the deletion marked meanwhile refuses the lock at once (see below).
    const bool relocked =
        exams.GOTO(record) &&
        data::retryLock([&exams] { return exams.RLOCK() || exams.recordDeleted(); }, patience, "APRSTAMM.DBF", wait);
    if (!relocked) {
        // The exam is stored: another station has opened it since, and holds it while its
        // dialog is open. It is the caller's exam all the same, only not locked for it; an
        // event deleted meanwhile cannot take it either while that station holds it.
        if (auto gone = host.activeEventRefusal())
            return *gone;
        return record;
    }
    // A deletion of the event may have marked it deleted since the question above. It walks
    // the exams again after that mark, so an exam in the file before the mark is found and
    // deleted there (the lock then read it deleted); one that reached the file only after the
    // mark was not seen and is taken back here. Either way the exam is refused, naming the event.
    if (exams.deleted()) {
        (void)exams.UNLOCK(record);  // nothing was written under this lock
        return host.activeEventRefusal().value_or(
            rt::Error{std::string(data::kExamGoneText) + "\r\n" + std::string(data::kNothingSavedText),
                      rt::ErrorKind::NotFound});
    }
    if (auto gone = host.activeEventRefusal())
        return dbs::abandonRecord(exams, *gone, record, true);
    return record;
}

}  // namespace velm::exams
