#pragma once
// A swap of files cut at one of its renames: a crash after the first renames, or one rename
// the file system refuses.

#include "platform/runtime/os_faults.h"

#include <cerrno>
#include <filesystem>
#include <optional>

namespace velm::test {

// Lets the first `allowed` renames through and refuses the others: all of them, as a crash
// leaves the files at that point (nothing is put back), or only the next one, as a rename the
// file system refuses (every move already made is then taken back).
class RenamesCut : public rt::FaultInjector {
public:
    enum class Cut { Crash, OneRefused };
    RenamesCut(int allowed, Cut cut) : allowed_(allowed), cut_(cut) {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path&) override
    {
        if (op != rt::FileOp::Rename)
            return std::nullopt;
        ++seen_;
        const bool refused = cut_ == Cut::Crash ? seen_ > allowed_ : seen_ == allowed_ + 1;
        if (refused)
            return rt::Error{"Umbenennen verweigert", rt::ErrorKind::IO, EIO};
        return std::nullopt;
    }
    int seen() const { return seen_; }

private:
    int allowed_;
    Cut cut_;
    int seen_ = 0;
};

}  // namespace velm::test
