#pragma once
// The number of a new exam. It is computed, appended and written while the exam table is
// locked as a whole, so two stations adding an exam to one event at the same moment get
// two numbers ("001" and "002"), never one number twice.

#include "data/data_host.h"
#include "data/lock_retry.h"
#include "data/prstamm.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

namespace velm::exams {

struct NewExam {
    std::string_view badgeTypeId;   // ID
    std::string_view markSequence;  // NOFOL
    // Writes the exam's other fields into the appended record before it is committed. A
    // refused write takes the record back out of the table, so that a refused exam leaves
    // nothing behind.
    std::function<void(dbs::RecordWrite&)> fields{};
};

// What refuses a new exam before anything is asked or appended: an exams table of an older
// layout, which cannot take a whole exam, or the exams or the active event's results table
// found damaged (rows another program added without their index keys, from which no number
// can be drawn): the refusal names the table, what is wrong and the repair. appendNewExam
// asks the same again under the table lock.
rt::Status newExamTablesServe(const data::PRSTAMM& exams, const data::DataHost& host);

// Appends the active event's next exam (the highest number of its exams plus one, "001"
// for the first) with VANUM, PRNUM, ID, NOFOL and the exam's `fields` and commits it; the
// record stays current and locked for the caller, unless another station has opened the
// stored exam the moment the table was let go and holds it past `patience`: the exam is
// stored all the same and its record is returned, not locked (exams.isLocked tells). An active event another station deleted takes
// no exam: the host's refusal names it. That is asked before the append and again once the
// record is in the file, so that an exam appended while a deletion of the event runs is
// either found by it or taken back here. While another station holds the table lock
// it tries again until `patience` has passed (shown through `wait`), then fails with the
// kind Locked.
rt::Result<std::uint32_t> appendNewExam(data::PRSTAMM& exams, const data::DataHost& host, const NewExam& exam,
                                        const data::LockWait& wait = {},
                                        std::chrono::milliseconds patience = data::kAppendLockPatience);

}  // namespace velm::exams
