// The shipped programs carry no test switch: the names the test builds read appear nowhere
// in the product binaries (as `strings Velm | grep VELM_TEST_` would show), while the test
// builds, made from the same libraries, do hold them.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSwitchNames[] = {"VELM_TEST_", "VELM_GUARD_DIR"};
constexpr const char* kPrograms[] = {"Velm", "VelmRun"};

std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path folderOf(const char* variable)
{
    const char* folder = std::getenv(variable);
    return folder != nullptr ? fs::path(folder) : fs::path();
}

TEST(ShippedPrograms, HoldNoTestSwitchWhileTheTestBuildsDo)
{
    const fs::path shipped = folderOf("VELM_TEST_BIN");
    const fs::path testBuilds = folderOf("VELM_TEST_PROGRAMS");
    if (shipped.empty() || testBuilds.empty())
        GTEST_SKIP() << "VELM_TEST_BIN or VELM_TEST_PROGRAMS is not set";
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        const std::string product = fileBytes(shipped / program);
        const std::string testBuild = fileBytes(testBuilds / program);
        ASSERT_FALSE(product.empty()) << shipped / program;
        ASSERT_FALSE(testBuild.empty()) << testBuilds / program;
        for (std::string_view name : kSwitchNames)
            EXPECT_EQ(product.find(name), std::string::npos) << name;
        EXPECT_TRUE(std::any_of(std::begin(kSwitchNames), std::end(kSwitchNames), [&](std::string_view name) {
            return testBuild.find(name) != std::string::npos;
        }));
    }
}

}  // namespace
}  // namespace velm
