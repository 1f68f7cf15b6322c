#pragma once
// Deleting an exam with its results. Every lock is taken before anything is deleted: the
// exam record and each result of the exam's number in the active event's results table.
// When another station holds any of them nothing is deleted.

#include "data/data_host.h"
#include "platform/dbserver/listed_record.h"

#include <cstdint>
#include <string>

namespace velm::exams {

enum class ExamDeletion {
    Deleted,
    ExamLocked,    // the exam record is locked elsewhere (its master data open for editing)
    Gone,          // no record holds the exam any more: another station deleted it
    ResultLocked,  // a result of the exam is locked elsewhere
    WriteFailed,   // a delete was refused (a full disk, a lost share): `failure` says which
                   // and how many results were deleted before it
};

// Deletes the exam of "APRSTAMM.DBF" and the results of its number: the results first, then
// the exam. The exam is the record the list entry shows, found again by its event, number and
// badge type (a pack may have renumbered it); an entry without a key names the record by its
// number alone.
ExamDeletion deleteExam(const data::DataHost& host, const dbs::ListedRecord& exam, std::string& failure);

}  // namespace velm::exams
