// A data folder an older release left, every table the upgrade tests in its older layout, taken
// through the start-up check: what the start itself writes (the sample event into an empty
// event table, the active event into an empty active-event table, a save a crash cut short
// counted into its table) waits for the adaptation. "Nein" leaves every table byte for byte
// as it was, at that start and at the next one; "Ja" adapts the table and the start's write
// follows into it.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/prstamm.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "older_tables.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/table_upgrade.h"
#include "shell_test_support.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

enum class StartWrite {
    SampleEvent,      // the event table is empty, and so is the active-event table
    ActiveEventFill,  // the active-event table is empty
    CutSave,          // the table holds a record beyond its count, left by a crash
};

struct Case {
    StartWrite write;
    const char* table;  // the table the write goes into
    const char* name;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int index = size - 1; index >= 0; --index)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

// The table with `row` counted and `cutRow` written behind it as a crash leaves a save: the
// record is in the file, the count in the header and the keys in the index are not.
void writeWithCutSave(const fs::path& path, const dbs::TableLayout& layout, const RecordValues& row,
                      const RecordValues& cutRow)
{
    writeOlderTable(path, layout, {row, cutRow});
    const std::string both = fileBytes(path);
    const std::uint32_t headerLength = littleEndian(both, 8, 2);
    const std::uint32_t recordLength = littleEndian(both, 10, 2);
    const std::string cut = both.substr(headerLength + recordLength, recordLength);
    fs::remove(dbs::indexPathFor(path));
    writeOlderTable(path, layout, {row});
    std::string one = fileBytes(path);
    one.resize(headerLength + recordLength);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << one << cut << '\x1A';
}

bool hasField(const fs::path& table, const char* field)
{
    dbs::DbServer server(dbs::OpenSpec{.file = table, .readOnly = true});
    return server.FIELDPOS(field) != 0;
}

class HeldBackStartWrites : public IsolatedFolders, public ::testing::WithParamInterface<std::tuple<Case, bool>> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        fs::create_directories(dataFolder());
        const Case& c = std::get<0>(GetParam());
        for (const OlderTable& table : olderTables()) {
            const fs::path path = dataFolder() / table.file;
            // With no event there is no active event either.
            const bool empty = (c.write == StartWrite::SampleEvent && table.file == std::string("QMSTAMM.DBF")) ||
                               (c.write != StartWrite::CutSave && table.file == std::string("QMSTAMMLOC.DBF"));
            if (c.write == StartWrite::CutSave && table.file == std::string(c.table))
                writeWithCutSave(path, table.layout(), table.row, table.cutRow);
            else
                writeOlderTable(path, table.layout(), empty ? std::vector<RecordValues>{} : std::vector{table.row});
        }
        before = folderBytes(dataFolder());
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    // Every file of the older tables as the fixture wrote it.
    void expectUnchanged(const char* when) const
    {
        const auto now = folderBytes(dataFolder());
        for (const auto& [file, bytes] : before)
            EXPECT_TRUE(now.count(file) && now.at(file) == bytes) << file << " changed " << when;
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    std::map<std::string, std::string> before;
};

TEST_P(HeldBackStartWrites, NeinLeavesTheTableByteForByteAndJaGetsTheWriteAfterTheAdaptation)
{
    const auto& [c, yes] = GetParam();
    const fs::path table = dataFolder() / c.table;
    if (!yes) {
        for (const char* when : {"by the start", "by the next start"}) {
            AdaptationAnswers answers({gui::MsgAnswer::No});
            ASSERT_TRUE(shell::runStartupCheck(*window));
            EXPECT_EQ(answers.asked(), 1u) << when;
            EXPECT_EQ(answers.last().text.rfind(std::string(shell::kUpgradeRefusedText), 0), 0u)
                << answers.captionsAndTexts();
            for (const auto& box : answers.boxes())
                EXPECT_NE(box.text, shell::kSampleEventText) << when;
            expectUnchanged(when);
        }
        EXPECT_TRUE(heldForOlderLayout(*window, c.table));
        return;
    }

    AdaptationAnswers answers({});
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(window->heldTables.olderLayout().empty()) << answers.captionsAndTexts();
    // One question, for every table it adapts (the results table of an event loaded only
    // after the adaptation among them).
    EXPECT_EQ(answers.asked(), 1u) << answers.captionsAndTexts();
    // The old table is kept byte for byte as the start found it, before any of its records
    // was counted in.
    EXPECT_TRUE(fileBytes(table.string() + ".1.bak") == before.at(c.table)) << "the backup is not the old file";
    switch (c.write) {
    case StartWrite::SampleEvent:
        EXPECT_TRUE(holds(table, "VABEZ", "Standard - Musterveranstaltung"));
        EXPECT_EQ(window->_CVANUMMER, "S000000001");
        EXPECT_TRUE(std::any_of(answers.boxes().begin(), answers.boxes().end(),
                                [](const auto& box) { return box.text == shell::kSampleEventText; }));
        break;
    case StartWrite::ActiveEventFill:
        EXPECT_TRUE(holds(table, "VANUM", "S000000001"));
        EXPECT_EQ(window->_CVANUMMER, "S000000001");
        EXPECT_EQ(window->_CVANAME, "Alte Veranstaltung");
        // The results table of the event loaded only now is adapted in the same start.
        EXPECT_TRUE(hasField(dataFolder() / "S000000001APR.DBF", "FELD12"));
        break;
    case StartWrite::CutSave: {
        const auto& older = olderTables();
        const auto found = std::find_if(older.begin(), older.end(),
                                        [&c](const OlderTable& table) { return table.file == std::string(c.table); });
        ASSERT_NE(found, older.end());
        EXPECT_TRUE(holds(table, found->label, "Abgebrochen")) << "the cut save was not carried into the adapted table";
        EXPECT_TRUE(holds(table, found->label, found->row.at(found->label)));
        break;
    }
    }
    // Every table is in its current layout now.
    EXPECT_TRUE(shell::tablesInOlderLayout(dataFolder(), "S000000001").empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryStartWriteAndAnswer, HeldBackStartWrites,
    ::testing::Combine(::testing::Values(Case{StartWrite::SampleEvent, "QMSTAMM.DBF", "SampleEvent"},
                                         Case{StartWrite::ActiveEventFill, "QMSTAMMLOC.DBF", "ActiveEventFill"},
                                         Case{StartWrite::CutSave, "RICHTER.DBF", "CutSaveJudges"},
                                         Case{StartWrite::CutSave, "QMSTAMM.DBF", "CutSaveEvents"},
                                         Case{StartWrite::CutSave, "APRSTAMM.DBF", "CutSaveExams"},
                                         Case{StartWrite::CutSave, "Abztyp.dbf", "CutSaveBadgeTypes"},
                                         Case{StartWrite::CutSave, "QMSTAMMLOC.DBF", "CutSaveActiveEvent"},
                                         Case{StartWrite::CutSave, "QMARCHIV.DBF", "CutSaveArchive"},
                                         Case{StartWrite::CutSave, "S000000001APR.DBF", "CutSaveResults"}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<Case, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Ja" : "Nein");
    });

}  // namespace
}  // namespace velm::test
