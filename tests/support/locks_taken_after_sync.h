#pragma once
// Refuses the first `times` lock calls on one file that follow its sync, as if another
// station took the table lock the moment this station's was let go (a release of the
// table lock syncs what was written under it).

#include "platform/runtime/os_faults.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velm::test {

class LocksTakenAfterSync : public rt::FaultInjector {
public:
    LocksTakenAfterSync(std::string fileName, int times) : fileName_(std::move(fileName)), left_(times) {}

    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (path.filename() != fileName_)
            return std::nullopt;
        if (op == rt::FileOp::Sync)
            armed_ = true;
        if (op == rt::FileOp::Lock && armed_ && left_ > 0) {
            --left_;
            return rt::fail(rt::ErrorKind::Locked, "locked by another station");
        }
        return std::nullopt;
    }
    // Refusals not handed out yet.
    int left() const { return left_; }

private:
    std::string fileName_;
    bool armed_ = false;
    int left_;
};

}  // namespace velm::test
