// The default scratch folder is the system's temp folder's, whatever TMPDIR says: the
// programs read no environment variable, and all of one user's programs share the folder.

#include "platform/runtime/settings.h"

#include "support/scoped_environment.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace velm::rt {
namespace {

TEST(SettingsTest, DefaultScratchFolderIgnoresTmpdir)
{
    test::TempDir elsewhere;
    {
        const test::ScopedEnvironment tmpdir("TMPDIR", elsewhere.path().string());
        resetSettings();
        EXPECT_EQ(settings().scratchFolder,
                  std::filesystem::path("/tmp") / ("velm-" + std::to_string(::getuid())) / "Temp");
    }
    resetSettings();
}

}  // namespace
}  // namespace velm::rt
