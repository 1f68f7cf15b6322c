// Every path that writes or replaces a table file as a whole (the reorganisation, a server's
// pack, the restore of an event backup, the upgrade's rebuild) asks the one guard the
// windows' writes ask, before it touches the file: the exams table left in its older layout
// by a declined adaptation, write-protected, or damaged with its repair declined (its header
// counting more records than the file holds, rows another dBase tool appended without their
// keys, its index file overwritten), stays byte for byte as it was, index file and all, and
// the user reads which table and why. One case for each path and read-only reason.

#include "data/apr.h"
#include "data/prstamm.h"
#include "data/table_damage.h"
#include "data/table_messages.h"
#include "data/vastamm.h"
#include "events/event_restore.h"
#include "older_tables.h"
#include "platform/runtime/os_faults.h"
#include "shell/check_tables.h"
#include "shell/reorganisation.h"
#include "shell/table_upgrade.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/fault_plan.h"
#include "support/table_damages.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

enum class Reason { OlderLayout, WriteProtected, CountTooHigh, RowsWithoutKeys, IndexBytes };
enum class Path { Reorganisation, Pack, Restore, Upgrade };

struct Case {
    Path path;
    Reason reason;
    const char* name;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// What a box or a refusal says of each reason, below the table's name.
std::string reasonWords(Reason reason)
{
    switch (reason) {
    case Reason::OlderLayout: return std::string(data::kOlderLayoutReason);
    case Reason::WriteProtected: return "keine Berechtigung";
    case Reason::CountTooHigh:
    case Reason::RowsWithoutKeys:
    case Reason::IndexBytes:
        return "besch\xE4"
               "digt";
    }
    return {};
}

// The damage a reason of damage gives the table; none for the other reasons.
std::optional<TableDamage> damageFor(Reason reason)
{
    switch (reason) {
    case Reason::CountTooHigh: return TableDamage::CountTooHigh;
    case Reason::RowsWithoutKeys: return TableDamage::RowsWithoutKeys;
    case Reason::IndexBytes: return TableDamage::IndexBytes;
    case Reason::OlderLayout:
    case Reason::WriteProtected: return std::nullopt;
    }
    return std::nullopt;
}

// Answers "Nein" to the adaptation and to the repair, "Ja" to every other question.
gui::MsgAnswer declineAdaptationAndRepair(const gui::MessageBoxRequest& request)
{
    if (request.buttons != gui::MsgButtons::YesNo)
        return gui::MsgAnswer::Ok;
    const bool declined = request.text.starts_with(shell::kUpgradeQuestion) || asksForRepair(request);
    return declined ? gui::MsgAnswer::No : gui::MsgAnswer::Yes;
}

class WholeTableWrites : public IsolatedFolders, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        fs::create_directories(programFolder() / "BCKData");
        {
            BoxRecorder boxes;
            ASSERT_TRUE(shell::runStartupCheck(*window));
        }
        // Two exams, one of them deleted: a pack would change the file.
        const Case& c = GetParam();
        const bool older = c.reason == Reason::OlderLayout || c.path == Path::Upgrade;
        exams = *dbs::findFile(dataFolder() / "APRSTAMM.DBF");
        fs::remove(exams);
        fs::remove(dbs::indexPathFor(exams));
        const std::vector<RecordValues> rows{{{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000901"}},
                                             {{"VANUM", "S000000001"}, {"PRNUM", "002"}, {"ID", "0000000901"}}};
        writeTable(exams, older ? olderExamsLayout() : data::PRSTAMM::LAYOUT(), rows, {1});
        ASSERT_TRUE(dbs::ensureTable(exams, older ? olderExamsLayout() : data::PRSTAMM::LAYOUT()));
        if (const auto damage = damageFor(c.reason)) {
            ASSERT_NO_FATAL_FAILURE(spoilTable(exams, *damage));
        }
        if (c.reason != Reason::WriteProtected) {
            // The start whose adaptation or repair is declined.
            BoxRecorder boxes(declineAdaptationAndRepair);
            ASSERT_TRUE(shell::runStartupCheck(*window));
        }
        if (c.reason == Reason::OlderLayout) {
            ASSERT_EQ(window->heldTables.olderLayout().size(), 1u);
        }
        before = fileBytes(exams);
        indexBefore = fileBytes(dbs::indexPathFor(exams));
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    // An unpacked event backup of a new event with one exam in the backup folder, named in
    // small letters so that the write-protection of the data folder's tables leaves it alone.
    void unpackedBackup() const
    {
        const fs::path backup = programFolder() / "BCKData";
        writeTable(backup / "qmstamm.dbf", data::VASTAMM::LAYOUT(), {{{"VANUM", "S000000042"}, {"VABEZ", "Neu"}}});
        writeTable(backup / "aprstamm.dbf", data::PRSTAMM::LAYOUT(), {{{"VANUM", "S000000042"}, {"PRNUM", "001"}}});
    }

    bool eventRestored() const
    {
        data::VASTAMM events(window->dataHost(), data::OpenArgs::forReading());
        for (events.GOTOP(); !events.eof(); events.SKIP(1))
            if (events.VANUM() == "S000000042")
                return true;
        return false;
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    fs::path exams;
    std::string before;
    std::string indexBefore;
};

TEST_P(WholeTableWrites, TheTableStaysAsItWasAndIsNamedWithTheReason)
{
    const Case& c = GetParam();
    FaultPlan protection;
    protection.failEvery(rt::FileOp::OpenForWrite, "APRSTAMM.DBF", EACCES);
    std::optional<rt::ScopedFaultInjector> writeProtected;
    if (c.reason == Reason::WriteProtected)
        writeProtected.emplace(protection);

    // The upgrade runs when the adaptation is agreed to; the repair is declined again.
    BoxRecorder boxes(c.path == Path::Upgrade ? declineRepair : declineAdaptationAndRepair);
    std::string refusal;
    switch (c.path) {
    case Path::Reorganisation:
        EXPECT_NE(shell::DOREORG(*window), shell::ReorgOutcome::Declined);
        break;
    case Path::Pack: {
        data::PRSTAMM server(window->dataHost(), data::OpenArgs::forReading());
        server.CLOSE();
        const rt::Status packed = server.PACKDB();
        ASSERT_FALSE(packed);
        refusal = data::tableErrorLine("APRSTAMM.DBF", packed.failure());
        break;
    }
    case Path::Restore:
        unpackedBackup();
        EXPECT_EQ(events::IMPORTREADIN(*window), 0u);
        EXPECT_FALSE(eventRestored());
        break;
    case Path::Upgrade:
        ASSERT_TRUE(shell::runStartupCheck(*window));
        // Nothing is asked that could not be done.
        for (const auto& box : boxes.boxes)
            EXPECT_FALSE(box.text.starts_with(shell::kUpgradeQuestion)) << boxes.captionsAndTexts();
        break;
    }
    writeProtected.reset();

    EXPECT_TRUE(fileBytes(exams) == before) << "the exams table was changed";
    EXPECT_TRUE(fileBytes(dbs::indexPathFor(exams)) == indexBefore) << "the exams index was changed";
    for (const auto& box : boxes.boxes)
        if (box.text.find("APRSTAMM.DBF") != std::string::npos && !asksForRepair(box))
            refusal += "\n" + box.text;
    EXPECT_NE(refusal.find(reasonWords(c.reason)), std::string::npos) << boxes.captionsAndTexts() << refusal;
    // A damaged table is named with the way to its repair; one of an older layout waits for
    // the upgrade, whose way to the repair is the next start.
    if (damageFor(c.reason) && c.path != Path::Pack) {
        const std::string_view way =
            c.path == Path::Upgrade ? data::kOlderLayoutRepairWayText : data::kRepairWayText;
        EXPECT_NE(refusal.find(way), std::string::npos) << boxes.captionsAndTexts();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPathAndReason, WholeTableWrites,
    ::testing::Values(Case{Path::Reorganisation, Reason::OlderLayout, "ReorganisationOlderLayout"},
                      Case{Path::Reorganisation, Reason::WriteProtected, "ReorganisationWriteProtected"},
                      Case{Path::Reorganisation, Reason::CountTooHigh, "ReorganisationCountTooHigh"},
                      Case{Path::Reorganisation, Reason::RowsWithoutKeys, "ReorganisationRowsWithoutKeys"},
                      Case{Path::Reorganisation, Reason::IndexBytes, "ReorganisationIndexBytes"},
                      Case{Path::Pack, Reason::OlderLayout, "PackOlderLayout"},
                      Case{Path::Pack, Reason::WriteProtected, "PackWriteProtected"},
                      Case{Path::Pack, Reason::CountTooHigh, "PackCountTooHigh"},
                      Case{Path::Pack, Reason::RowsWithoutKeys, "PackRowsWithoutKeys"},
                      Case{Path::Pack, Reason::IndexBytes, "PackIndexBytes"},
                      Case{Path::Restore, Reason::OlderLayout, "RestoreOlderLayout"},
                      Case{Path::Restore, Reason::WriteProtected, "RestoreWriteProtected"},
                      Case{Path::Restore, Reason::CountTooHigh, "RestoreCountTooHigh"},
                      Case{Path::Restore, Reason::RowsWithoutKeys, "RestoreRowsWithoutKeys"},
                      Case{Path::Restore, Reason::IndexBytes, "RestoreIndexBytes"},
                      // The upgrade is what lifts an older layout; a table it cannot write, or
                      // one in an older layout whose repair was declined, is not offered for it.
                      Case{Path::Upgrade, Reason::WriteProtected, "UpgradeWriteProtected"},
                      Case{Path::Upgrade, Reason::CountTooHigh, "UpgradeCountTooHigh"},
                      Case{Path::Upgrade, Reason::RowsWithoutKeys, "UpgradeRowsWithoutKeys"},
                      Case{Path::Upgrade, Reason::IndexBytes, "UpgradeIndexBytes"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velm::test
