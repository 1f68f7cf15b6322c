// Replays the kept fuzz inputs through their targets with the ordinary compiler: the seed
// corpus and every input that once made a target fail (tests/fuzz/corpus/<target>/ and
// tests/fuzz/crashes/<target>/). A fault shows as a crash or a sanitizer report; the
// program says how many inputs each target took.
//
//   fuzz_replay <tests/fuzz folder>           replay everything
//   fuzz_replay --seeds <tests/fuzz folder>   write the fixture's sound files as seeds

#include "fuzz_fixture.h"
#include "fuzz_targets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

int replay(const fs::path& root)
{
    std::size_t total = 0;
    for (const auto& target : velm::fuzz::kTargets) {
        std::size_t count = 0;
        for (const char* kind : {"corpus", "crashes"}) {
            for (const fs::path& file : inputsOf(root / kind / std::string(target.name))) {
                std::ifstream in(file, std::ios::binary);
                const std::string bytes(std::istreambuf_iterator<char>(in), {});
                target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                ++count;
            }
        }
        std::printf("%-5s %zu inputs\n", std::string(target.name).c_str(), count);
        total += count;
    }
    if (total == 0) {
        std::fprintf(stderr, "no inputs found under %s\n", root.string().c_str());
        return 1;
    }
    return 0;
}

void writeSeed(const fs::path& folder, const char* name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--seeds") {
        const auto& fixture = velm::fuzz::Fixture::get();
        const fs::path corpus = fs::path(argv[2]) / "corpus";
        writeSeed(corpus / "dbf", "sound.dbf", fixture.dbfBytes());
        writeSeed(corpus / "cdx", "sound.cdx", fixture.cdxBytes());
        writeSeed(corpus / "cdx", "records.cdx", fixture.recordsCdxBytes());
        writeSeed(corpus / "cdx", "records_stale.cdx", fixture.staleRecordsCdxBytes());
        writeSeed(corpus / "cdx", "records_rootless.cdx", fixture.rootlessRecordsCdxBytes());
        writeSeed(corpus / "fpt", "sound.fpt", fixture.fptBytes());
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_replay [--seeds] <tests/fuzz folder>\n");
        return 2;
    }
    return replay(argv[1]);
}
