#include "exams/exam_deletion.h"

#include "data/apr.h"
#include "data/lock_retry.h"
#include "data/prstamm.h"
#include "data/table_messages.h"

#include <string>
#include <vector>

namespace velm::exams {

namespace {

// Locks every result of the exam number; the record numbers locked, or nothing when one
// lock was refused (the locks taken are released). The records are walked in their own
// order, not through the index: a result another program added without its index key is
// found as well, so that none stays behind as a result of no exam.
bool lockResults(data::APR& results, const std::string& examNumber, std::vector<std::uint32_t>& locked)
{
    results.SETORDER(0);
    bool allLocked = true;
    for (results.GOTOP(); !results.eof(); results.SKIP()) {
        if (results.PRNUM() != examNumber)
            continue;
        if (!data::lockRecordForSave(results)) {
            if (results.recordDeleted())
                continue;  // removed at another station since the walk read it: nothing to delete
            allLocked = false;
            break;
        }
        locked.push_back(results.RECNO());
    }
    if (!allLocked) {
        (void)results.UNLOCK();  // nothing was written: only locks were taken
        locked.clear();
    }
    return allLocked;
}

}  // namespace

ExamDeletion deleteExam(const data::DataHost& host, const dbs::ListedRecord& exam, std::string& failure)
{
    data::PRSTAMM exams(host);
    if (!exams.isOpen()) {
        failure = data::tableErrorText(exams.CNAME(), exams);
        return ExamDeletion::WriteFailed;
    }
    if (dbs::findListed(exams, exam, data::PRSTAMM::entryKey()) == 0)
        return ExamDeletion::Gone;
    if (!data::lockRecordForSave(exams)) {
        const bool gone = exams.recordDeleted();  // deleted at another station just before the lock
        exams.CLOSE();
        return gone ? ExamDeletion::Gone : ExamDeletion::ExamLocked;
    }
    // The lock read the record again: another station may have deleted it just before.
    if (!dbs::isListed(exams, exam, data::PRSTAMM::entryKey())) {
        (void)exams.UNLOCK();  // nothing was written: only the exam's lock was taken
        return ExamDeletion::Gone;
    }
    const std::string examNumber = exams.PRNUM();
    data::APR results(host);
    if (!results.isOpen()) {
        // Without its results table the exam is kept: its results would stay behind.
        failure = data::tableErrorText(results.CNAME(), results);
        (void)exams.UNLOCK();  // nothing was written: only the exam's lock was taken
        return ExamDeletion::WriteFailed;
    }
    std::vector<std::uint32_t> locked;
    if (!lockResults(results, examNumber, locked)) {
        (void)exams.UNLOCK();  // nothing was written: only the exam's lock was taken
        return ExamDeletion::ResultLocked;
    }
    std::size_t deleted = 0;
    for (const std::uint32_t record : locked) {
        if (!results.GOTO(record) || !results.DELETE() || !results.COMMIT())
            break;
        ++deleted;
    }
    if (deleted < locked.size())
        failure = results.failure().message + "\r\n" + std::to_string(deleted) + " von " +
                  std::to_string(locked.size()) + " Ergebnissen der Pr\xFC" "fung wurden gel\xF6" "scht.";
    (void)results.UNLOCK();  // each delete was committed (and checked) above, or a refusal is the answer
    if (!failure.empty()) {
        (void)exams.UNLOCK();  // the exam itself was not touched
        return ExamDeletion::WriteFailed;
    }
    if (!exams.DELETE() || !exams.COMMIT() || !exams.UNLOCK()) {
        failure = exams.failure().message + "\r\nDie " + std::to_string(deleted) +
                  " Ergebnisse der Pr\xFC" "fung wurden gel\xF6" "scht, die Pr\xFC" "fung selbst nicht.";
        (void)exams.UNLOCK();  // frees the lock; the refused delete is what is reported
        return ExamDeletion::WriteFailed;
    }
    return ExamDeletion::Deleted;
}

}  // namespace velm::exams
