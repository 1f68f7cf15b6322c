#include "exams/exam_numbering.h"

#include "data/lookups.h"

#include <string>
#include <thread>

namespace velm::exams {

namespace {

bool lockTable(data::PRSTAMM& exams, std::chrono::milliseconds patience)
{
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (!exams.FLOCK()) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

rt::Result<std::uint32_t> appendNewExam(data::PRSTAMM& exams, const data::DataHost& host, const NewExam& exam,
                                        std::chrono::milliseconds patience)
{
    if (!exams.isOpen())
        return rt::fail(exams.statusKind(), "APRSTAMM.DBF: " + exams.STATUS());
    if (!lockTable(exams, patience))
        return rt::fail(rt::ErrorKind::Locked, "APRSTAMM.DBF: " + exams.STATUS());
    // Read under the lock: every exam another station added before is counted.
    auto number = data::GETNEXTPRNUM(host);
    if (!number) {
        exams.UNLOCK();
        return number.failure();
    }
    if (!exams.APPEND(false)) {
        const std::string reason = exams.STATUS();
        exams.UNLOCK();
        return rt::fail(rt::ErrorKind::IO, "APRSTAMM.DBF: " + reason);
    }
    const std::uint32_t record = exams.RECNO();
    exams.VANUM(host.CVANUMMER());
    exams.PRNUM(*number);
    exams.ID(std::string(exam.badgeTypeId));
    exams.NOFOL(std::string(exam.markSequence));
    exams.COMMIT();
    // The table lock goes (writing the new record to disk); the record, which now carries
    // its number, stays locked.
    if (!exams.UNLOCK())
        return rt::fail(exams.statusKind(), "APRSTAMM.DBF: " + exams.STATUS());
    if (!exams.GOTO(record) || !exams.RLOCK())
        return rt::fail(rt::ErrorKind::Locked, "APRSTAMM.DBF: " + exams.STATUS());
    return record;
}

}  // namespace velm::exams
