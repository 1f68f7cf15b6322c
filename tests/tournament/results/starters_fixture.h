#pragma once
// A starters table and a team results table in a temporary folder, with the fields the
// result computation reads and writes, and a recorder for its beeps and boxes.

#include "platform/dbserver/dbserver.h"
#include "support/temp_folders.h"
#include "tournament/results/competition_settings.h"
#include "tournament/results/result_computation.h"
#include "tournament/results/result_sink.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velm::tournament::results::test {

struct RecordingSink : ResultSink {
    int beeps = 0;
    std::vector<int> boxes;  // message numbers
    void beep() override { ++beeps; }
    void stopBoxNr(const std::string&, const std::string&, int number) override { boxes.push_back(number); }
};

using Fields = std::map<std::string, std::string>;

class StartersFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Appends a starter of competition "01", division " " with the given fields; returns
    // its record number and leaves the table on it.
    std::uint32_t add(const Fields& fields);
    std::string field(std::uint32_t record, const char* name);
    void set(std::uint32_t record, const Fields& fields);
    TeamTableOpener teamOpener();
    // The team table's row of team `manum` ("01") in competition "01".
    Fields teamRow(const std::string& manum);
    // Every row of the table that is not marked deleted, as the file stores it: what a dBase
    // reader sees of it.
    static std::vector<std::string> storedRows(const std::filesystem::path& table);
    std::filesystem::path teamFile() const { return folder_ / "S000000001MS.DBF"; }

    velm::test::TempDir folder_;
    std::unique_ptr<dbs::DbServer> starters_;
    CompetitionSettings settings_;
    RecordingSink sink_;
};

}  // namespace velm::tournament::results::test
