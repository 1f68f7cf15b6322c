#pragma once
// Deleting an exam with its results. Every lock is taken before anything is deleted: the
// exam record and each result of the exam's number in the active event's results table.
// When another station holds any of them nothing is deleted.

#include "data/data_host.h"

#include <cstdint>
#include <string>

namespace velm::exams {

enum class ExamDeletion {
    Deleted,
    ExamLocked,    // the exam record is locked elsewhere (its master data open for editing)
    ResultLocked,  // a result of the exam is locked elsewhere
    WriteFailed,   // a delete was refused (a full disk, a lost share): `failure` says which
                   // and how many results were deleted before it
};

// Deletes the exam at `examRecord` of "APRSTAMM.DBF" and the results of its number: the
// results first, then the exam.
ExamDeletion deleteExam(const data::DataHost& host, std::uint32_t examRecord, std::string& failure);

}  // namespace velm::exams
