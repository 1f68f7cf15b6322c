#pragma once
// The folders of a VelmTurnier test: a program and a data folder of the test's own, the
// program's runtime settings applied, and on request the data folder as Velm's start-up
// check leaves it (the sample event, made active).

#include "data/data_host.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/settings.h"
#include "shell/check_tables.h"
#include "start/app.h"
#include "support/temp_folders.h"
#include "tables/tables_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace velm::turnier {

// The report folder the build fills: beside the program folder.
inline std::filesystem::path builtReportFolder()
{
    const char* bin = std::getenv("VELM_TEST_BIN");
    return bin ? std::filesystem::path(bin).parent_path() / "AppsLocal" / "Report" / "Velm"
               : std::filesystem::path();
}

class TurnierFolders : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        test::guiApplication();
        IsolatedFolders::SetUp();
        start::applyProgramRuntimeSettings(rt::settings());
        std::filesystem::create_directories(programFolder());
        std::filesystem::create_directories(dataFolder());
    }

    // The data folder as "VelmTables sample" makes it and Velm's start-up check completes it,
    // with the sample event active. Call through ASSERT_NO_FATAL_FAILURE.
    void withSampleFolder()
    {
        std::ostringstream out, err;
        ASSERT_EQ(tables::runTablesTool({"sample", dataFolder().string(), "--event",
                                         std::string(shell::kSampleEventNumber)},
                                        out, err),
                  0)
            << err.str();
        ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
    }

    // Call through ASSERT_NO_FATAL_FAILURE so that a failure ends the caller too.
    void withActiveSampleEvent()
    {
        data::FixedDataHost host(dataFolder());
        ASSERT_TRUE(shell::addSampleEventIfEmpty(host));
        ASSERT_TRUE(shell::fillActiveEventIfEmpty(host));
    }
};

}  // namespace velm::turnier
