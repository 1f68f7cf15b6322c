#pragma once
// Deleting an exam with its results. Every lock is taken before anything is deleted: the
// exam record and each result of the exam's number in the active event's results table.
// When another station holds any of them nothing is deleted.

#include "data/data_host.h"

#include <cstdint>

namespace velm::exams {

enum class ExamDeletion {
    Deleted,
    ExamLocked,    // the exam record is locked elsewhere (its master data open for editing)
    ResultLocked,  // a result of the exam is locked elsewhere
};

// Deletes the exam at `examRecord` of "APRSTAMM.DBF" and the results of its number.
ExamDeletion deleteExam(const data::DataHost& host, std::uint32_t examRecord);

}  // namespace velm::exams
