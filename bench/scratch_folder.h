#pragma once
// A temporary folder of its own for one benchmark program, removed with its contents at
// the end.

#include "require.h"

#include <unistd.h>
#include <filesystem>
#include <string>
#include <system_error>

namespace velm::bench {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velm-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            velm::bench::stop();
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace velm::bench
