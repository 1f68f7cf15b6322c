#pragma once
// Another station's lock that a save meets: held when the save starts and let go during
// the save's wait once `after` has passed, or kept through it (no `after`). Installs the
// wait display for its lifetime, recording what the save's wait showed.

#include "support/lock_waits_recorded.h"

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace velm::test {

class LockLetGo {
public:
    LockLetGo(std::function<void()> letGo, std::optional<std::chrono::milliseconds> after)
        : letGo_(std::move(letGo)), after_(after), start_(std::chrono::steady_clock::now())
    {
        rt::setLockWaitDisplay([this](rt::LockWaitPlace place) {
            rt::LockWait wait = shown.display()(place);
            wait.pauses = [this, notePause = wait.pauses] {
                notePause();
                if (after_ && !letGone_ && std::chrono::steady_clock::now() - start_ >= *after_) {
                    letGone_ = true;
                    letGo_();
                }
            };
            return wait;
        });
    }
    ~LockLetGo() { rt::setLockWaitDisplay({}); }
    LockLetGo(const LockLetGo&) = delete;
    LockLetGo& operator=(const LockLetGo&) = delete;

    // Whether the save waited: its wait showed itself and ended.
    bool waited() const { return !shown.calls.empty() && shown.calls.back() == "ends"; }
    // How often a wait began (one for each held lock waited for).
    int waits() const
    {
        int begun = 0;
        for (const auto& call : shown.calls)
            begun += call.starts_with("begins ");
        return begun;
    }
    bool letGone() const { return letGone_; }

    ShownWaits shown;

private:
    std::function<void()> letGo_;
    std::optional<std::chrono::milliseconds> after_;
    std::chrono::steady_clock::time_point start_;
    bool letGone_ = false;
};

}  // namespace velm::test
