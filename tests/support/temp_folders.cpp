/*
 * Creates a uniquely named folder per object and deletes it with the object, and around each test
 * points the run-time settings at subfolders of one such folder, resetting them before and after.
 */
#include "support/temp_folders.h"

#include "platform/runtime/settings.h"

#include <unistd.h>
#include <cstdlib>
#include <string>

namespace velm::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velm-test-XXXXXX").string();
    // mkdtemp writes the final name over the six X in place, so the buffer must be writable and
    // path_ is taken only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void IsolatedFolders::SetUp()
{
    rt::resetSettings();
    std::filesystem::create_directories(programFolder());
    std::filesystem::create_directories(dataFolder());
    std::filesystem::create_directories(scratchFolder());
    rt::settings().programFolder = programFolder();
    rt::settings().scratchFolder = scratchFolder();
}

void IsolatedFolders::TearDown()
{
    rt::resetSettings();
}

}  // namespace velm::test
