#pragma once
// Whether an exam of the active event and a participant of it are still there. Another
// station may delete an exam with its participants, or one participant, while a window
// here still shows them; the windows that write them check first, under a lock, so that
// nothing is written into a deleted record and no participant is added to a deleted exam.
// Deleting an exam locks the exam's record and then every one of its participants'
// records before it deletes anything, so a station that holds one of these locks reads
// what is true and keeps the deletion out until it lets go.

#include "data/apr.h"
#include "data/lock_retry.h"
#include "data/prstamm.h"
#include "platform/dbserver/listed_record.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm::data {

inline constexpr std::string_view kExamGoneText =
    "Diese Pr\xFC"
    "fung gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht.";
inline constexpr std::string_view kParticipantGoneText =
    "Diesen Teilnehmer gibt es nicht mehr: er wurde inzwischen an einer anderen Station entfernt.";
inline constexpr std::string_view kNothingSavedText = "Es wurde nichts gespeichert.";
inline constexpr std::string_view kExamInUseText =
    "Die Pr\xFC"
    "fung wird gerade an einer anderen Station bearbeitet. Es wurde nichts gespeichert; bitte versuchen Sie "
    "es gleich noch einmal.";

enum class Presence {
    Present,
    Gone,  // deleted, or the record holds another exam or participant now
    // The table is not open (its server's STATUS() says why), or it is cut short (its repair
    // declined) and the record may be among those it cannot give: unreadableText names why.
    Unreadable,
};

// Why a table answered Unreadable, for a refusal: a damaged table with what is wrong and its
// repair, otherwise `name` and the server's STATUS().
std::string unreadableText(dbs::DbServer& table, std::string_view name);

// Record `examRecord` of the exam table as it is now: present while it is not deleted and
// still holds exam `examNumber` of event `eventNumber`. Moves the server to that record.
Presence examPresence(PRSTAMM& exams, std::uint32_t examRecord, std::string_view eventNumber,
                      std::string_view examNumber);

// The results server's current record (read under the caller's lock): present while it
// is not deleted and belongs to exam `examNumber`.
Presence participantPresence(APR& results, std::string_view examNumber);

// What tells a participant of the results table from the others, for a list that shows
// participants: the exam number and the person identifier the participant dialog gives each
// participant, or the names where a record has none (written by another program).
const dbs::RecordKey& participantKey();

// The exam's record, locked for the lifetime of the object and found present under that
// lock; no station can delete the exam meanwhile. A lock another station holds is waited
// for up to `patience` (shown through `wait`).
class ExamHold {
public:
    ExamHold(PRSTAMM& exams, std::uint32_t examRecord, std::string_view eventNumber, std::string_view examNumber,
             const LockWait& wait = {}, std::chrono::milliseconds patience = std::chrono::seconds(3));
    ~ExamHold();
    ExamHold(const ExamHold&) = delete;
    ExamHold& operator=(const ExamHold&) = delete;

    bool held() const { return held_; }
    bool gone() const { return gone_; }
    // Why the exam is not held (gone, locked elsewhere, the table not open); empty when held.
    const std::string& refusal() const { return refusal_; }

private:
    PRSTAMM& exams_;
    std::uint32_t record_ = 0;
    bool held_ = false;
    bool gone_ = false;
    std::string refusal_;
};

}  // namespace velm::data
