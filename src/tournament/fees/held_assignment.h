#pragma once
// The competition assignment of one payment row held for a change: the row is locked first
// (a save's wait when another station holds it) and only then read, so that what the
// competition dialog shows and what the change is written over is what the row holds under
// the lock, never a reading taken before the wait. The lock goes with the object.

#include "platform/runtime/lock_wait.h"
#include "platform/runtime/result.h"
#include "platform/runtime/text_page.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

class HeldAssignment {
public:
    // Locks row `record` of the payments table, waiting as a save does, and reads its
    // PRUEFUNG, PFANZ and NAME through the lock. Not held when the lock was not taken (the
    // table's STATUS() says why: held elsewhere, or deleted meanwhile); nothing is read then.
    HeldAssignment(dbs::DbServer& payments, std::uint32_t record, const rt::LockWait& wait = {});
    ~HeldAssignment();
    HeldAssignment(const HeldAssignment&) = delete;
    HeldAssignment& operator=(const HeldAssignment&) = delete;

    bool held() const { return held_; }

    // The 396-character assignment text, the total of start places as digits and the name,
    // as the row holds them under the lock.
    const std::string& assignment() const { return assignment_; }
    const std::string& places() const { return places_; }
    const std::string& name() const { return name_; }
    rt::TextPage namePage() const { return namePage_; }

    // PRUEFUNG and PFANZ of the held row; the lock stays until the object goes.
    [[nodiscard]] rt::Status write(std::string_view assignment, std::string_view places);

private:
    dbs::DbServer& payments_;
    std::uint32_t record_;
    bool held_ = false;
    std::string assignment_;
    std::string places_;
    std::string name_;
    rt::TextPage namePage_ = rt::CodePage::Windows1252;
};

}  // namespace velm::tournament::fees
