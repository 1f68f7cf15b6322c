#pragma once
// Brings the mark-sequence data that each exam carries (NOFOL and the labels FELD1..FELD9)
// into line with its badge type's mark sequence, the labels as the exam dialog stores them
// (data::positionLabel). Runs over the exams of all events at every
// start-up check, so that an edited mark sequence reaches the existing exams.

#include "data/data_host.h"

#include <string>

namespace velm::shell {

struct BadgeTypeCheckOutcome {
    int updated = 0;  // exams rewritten
    int locked = 0;   // exams left for the next check because another station held them
    std::string failure;  // the refused write that stopped the check ("" when none did)
};

// An exam is rewritten, under its record lock, only when a value changes; an exam whose
// badge type or mark sequence is not found is left alone. Identifiers are compared with
// surrounding blanks removed and must match exactly. A refused write stops the check; the
// exams rewritten before it stay. An exams table found damaged is left alone until its repair.
BadgeTypeCheckOutcome CHECKABZTYP(const data::DataHost& host);

}  // namespace velm::shell
