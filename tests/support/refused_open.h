#pragma once
// A file the system refuses as it refuses one of mode 444 (opening for writing) or 000 (every
// open). Tests run as root, whom file modes do not stop, so the OS gateway's test hook
// refuses the opens instead.

#include "platform/runtime/os_error.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace velm::test {

class RefusedOpen : public rt::FaultInjector {
public:
    // `fileName` in upper case; `refused`: FileOp::OpenForWrite (444) or FileOp::Open (000);
    // `folder`: only the file of that folder (a copy of the same name elsewhere opens), any
    // file of the name when empty.
    RefusedOpen(std::string fileName, rt::FileOp refused, std::filesystem::path folder = {})
        : fileName_(std::move(fileName)), refused_(refused), folder_(std::move(folder))
    {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op != refused_ || rt::Upper(path.filename().string()) != fileName_)
            return std::nullopt;
        if (!folder_.empty() && path.parent_path().lexically_normal() != folder_.lexically_normal())
            return std::nullopt;
        return rt::osError("\xD6" "ffnen", path, EACCES);
    }

private:
    std::string fileName_;
    rt::FileOp refused_;
    std::filesystem::path folder_;
};

}  // namespace velm::test
