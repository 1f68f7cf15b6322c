#include "exams/exam_deletion.h"

#include "data/apr.h"
#include "data/prstamm.h"

#include <string>
#include <vector>

namespace velm::exams {

namespace {

// Locks every result of the exam number (first order: PRNUM + SUCHNAME); the record
// numbers locked, or nothing when one lock was refused (the locks taken are released).
bool lockResults(data::APR& results, const std::string& examNumber, std::vector<std::uint32_t>& locked)
{
    results.SETORDER(1);
    results.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(examNumber));
    results.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(examNumber));
    bool allLocked = true;
    for (results.GOTOP(); !results.eof(); results.SKIP()) {
        if (results.PRNUM() != examNumber)
            continue;
        if (!results.RLOCK()) {
            allLocked = false;
            break;
        }
        locked.push_back(results.RECNO());
    }
    results.clearScope();
    if (!allLocked) {
        results.UNLOCK();
        locked.clear();
    }
    return allLocked;
}

}  // namespace

ExamDeletion deleteExam(const data::DataHost& host, std::uint32_t examRecord)
{
    data::PRSTAMM exams(host);
    exams.GOTO(examRecord);
    if (exams.eof() || !exams.RLOCK()) {
        exams.CLOSE();
        return ExamDeletion::ExamLocked;
    }
    const std::string examNumber = exams.PRNUM();
    data::APR results(host);
    std::vector<std::uint32_t> locked;
    const bool resultsLocked = lockResults(results, examNumber, locked);
    if (resultsLocked) {
        for (const std::uint32_t record : locked) {
            results.GOTO(record);
            results.DELETE();
        }
        results.UNLOCK();
        exams.DELETE();
    }
    exams.UNLOCK();
    exams.COMMIT();
    exams.CLOSE();
    results.CLOSE();
    return resultsLocked ? ExamDeletion::Deleted : ExamDeletion::ResultLocked;
}

}  // namespace velm::exams
