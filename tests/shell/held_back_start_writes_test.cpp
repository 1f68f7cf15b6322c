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

// The six tables as the older release wrote them, each with its row and a second row that a
// crash left beyond the count when the case says so.
struct OlderTable {
    const char* file;
    dbs::TableLayout (*layout)();
    RecordValues row;
    RecordValues cutRow;  // NNAME or VABEZ "Abgebrochen": what the test looks for
};

dbs::TableLayout olderEvents()
{
    return olderLayoutOf(data::VASTAMM::LAYOUT(), {}, {{"BTRNUM", 7}});
}
dbs::TableLayout olderActiveEvent()
{
    return olderLayoutOf(data::VASTAMMLOC::LAYOUT(), {}, {{"BTRNUM", 7}});
}
dbs::TableLayout olderBadgeTypes()
{
    return olderLayoutOf(data::ABZEICHENTYP::LAYOUT(), {"NOTESP"});
}
dbs::TableLayout olderResults()
{
    return olderLayoutOf(data::APR::LAYOUT(), {"FELD12"});
}

const RecordValues kEvent{{"VANUM", "S000000001"}, {"VABEZ", "Alte Veranstaltung"}, {"BTRNUM", "1234567"}};

const std::vector<OlderTable>& olderTables()
{
    static const std::vector<OlderTable> tables{
        {"QMSTAMM.DBF", &olderEvents, kEvent, {{"VANUM", "S000000002"}, {"VABEZ", "Abgebrochen"}}},
        {"APRSTAMM.DBF", &olderExamsLayout,
         {{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000950"}, {"FELD1", "Schritt"}},
         {{"VANUM", "S000000001"}, {"PRNUM", "002"}, {"ID", "0000000950"}, {"FELD1", "Abgebrochen"}}},
        {"Abztyp.dbf", &olderBadgeTypes, {{"ID", "0000000950"}, {"KURZ", "ALT"}, {"BEZEICH", "Altes Abzeichen"}},
         {{"ID", "0000000951"}, {"KURZ", "ABG"}, {"BEZEICH", "Abgebrochen"}}},
        {"QMSTAMMLOC.DBF", &olderActiveEvent, kEvent, {{"VANUM", "S000000003"}, {"VABEZ", "Abgebrochen"}}},
        {"QMARCHIV.DBF", &olderArchiveLayout,
         {{"ID", "A000000000000000001"}, {"NNAME", "Alt"}, {"VNAME", "Anna"}, {"VNUMMER", "1234567"}},
         {{"ID", "A000000000000000002"}, {"NNAME", "Abgebrochen"}, {"VNAME", "Berta"}}},
        {"S000000001APR.DBF", &olderResults,
         {{"TID", "A000000000000000001"}, {"VANUM", "S000000001"}, {"PRNUM", "001"}, {"NNAME", "Alt"},
          {"VNAME", "Anna"}},
         {{"TID", "A000000000000000003"}, {"VANUM", "S000000001"}, {"PRNUM", "001"}, {"NNAME", "Abgebrochen"},
          {"VNAME", "Clara"}}},
    };
    return tables;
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

// Whether the table holds a counted, visible record with `value` in `field`.
bool holds(const fs::path& table, const char* field, const std::string& value)
{
    dbs::DbServer server(dbs::OpenSpec{.file = table, .readOnly = true});
    for (server.GOTOP(); !server.eof(); server.SKIP(1))
        if (!server.deleted() && rt::RTrim(dbs::asText(server.FIELDGET(field))) == value)
            return true;
    return false;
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
        EXPECT_TRUE(std::any_of(window->olderLayoutTables.begin(), window->olderLayoutTables.end(),
                                [&](const fs::path& held) { return rt::Upper(held.filename().string()) ==
                                                                  rt::Upper(c.table); }));
        return;
    }

    AdaptationAnswers answers({});
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(window->olderLayoutTables.empty()) << answers.captionsAndTexts();
    // Five questions: events, exams, badge types, archive, results; the active-event table is
    // adapted without one.
    EXPECT_EQ(answers.asked(), 5u) << answers.captionsAndTexts();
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
        const char* field = c.table == std::string("QMSTAMM.DBF") || c.table == std::string("QMSTAMMLOC.DBF")
                                ? "VABEZ"
                            : c.table == std::string("APRSTAMM.DBF") ? "FELD1"
                            : c.table == std::string("Abztyp.dbf")   ? "BEZEICH"
                                                                     : "NNAME";
        EXPECT_TRUE(holds(table, field, "Abgebrochen")) << "the cut save was not carried into the adapted table";
        EXPECT_TRUE(holds(table, field, c.table == std::string("APRSTAMM.DBF")  ? "Schritt"
                                        : c.table == std::string("Abztyp.dbf") ? "Altes Abzeichen"
                                        : field == std::string("VABEZ")        ? "Alte Veranstaltung"
                                                                               : "Alt"));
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
