#pragma once
// A data folder of its own for every test, with a host pointing at it and deleted records
// hidden as the program runs.

#include "data/data_host.h"
#include "platform/runtime/settings.h"
#include "support/temp_folders.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velm::test {

class ServerTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        host.setFolder(dataFolder());
        host.setEventNumber("S000000001");
    }

    static std::string fileBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    data::FixedDataHost host{{}};
};

}  // namespace velm::test
