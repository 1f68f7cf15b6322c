#pragma once
// Another station acting at one moment of a save: an action run once, just before the first
// operation of a kind on a file whose name ends with a suffix (the save's append to SCH.DBF).

#include "platform/runtime/os_faults.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace velm::test {

// Runs `action` once, just before the first operation `op` on a file whose name ends with
// `suffix`. The action's own file operations pass.
class OnFirstOp : public rt::FaultInjector {
public:
    OnFirstOp(rt::FileOp op, std::string suffix, std::function<void()> action)
        : op_(op), suffix_(std::move(suffix)), action_(std::move(action))
    {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (ran || op != op_ || !path.filename().string().ends_with(suffix_))
            return std::nullopt;
        ran = true;
        action_();
        return std::nullopt;
    }
    bool ran = false;

private:
    rt::FileOp op_;
    std::string suffix_;
    std::function<void()> action_;
};

}  // namespace velm::test
