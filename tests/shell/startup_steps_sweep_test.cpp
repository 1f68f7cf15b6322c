// Every step of the start-up check, in its order, against the ways it fails: a folder Velm
// cannot write or read, a table another station holds, one the system lets only read or not
// open, one damaged, one of an older layout. Each case starts on a data folder an earlier
// start made, answers "Nein" to every question (a repair, the adaptation), and asserts that
// the steps after the failing one still run where they can (the active event loaded, its
// results table there), that nothing is written into the table held back, and that the box
// names the true cause and the way on.

#include "data/table_damage.h"
#include "data/table_messages.h"
#include "events/event_backup.h"
#include "events/event_command.h"
#include "events/event_restore.h"
#include "platform/gui/standard_dialogs.h"
#include "older_tables.h"
#include "platform/runtime/settings.h"
#include "shell/check_tables.h"
#include "shell/reorganisation.h"
#include "shell/table_upgrade.h"
#include "shell_test_support.h"
#include "support/fault_plan.h"
#include "support/refused_open.h"
#include "support/table_damages.h"
#include "support/temp_folders.h"
#include "support/without_file_overrides.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class StartupSteps;

// What a case arranges before the check; what it returns lives until the check has run (a
// station holding a table, a refusal of the system).
using Arrange = std::function<std::shared_ptr<void>(StartupSteps& test)>;

struct StepCase {
    const char* name;   // the step and the way it fails
    const char* table;  // the table that fails (its file must not change), or none
    Arrange arrange;
    shell::CheckEnd end;
    std::vector<std::string> says;  // what the boxes say, the cause and the way on
    bool heldOlder = false;         // the table stays held back as one of an older layout
};

void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

gui::MsgAnswer declineEveryQuestion(const gui::MessageBoxRequest& request)
{
    return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
}

class StartupSteps : public IsolatedFolders, public ::testing::WithParamInterface<StepCase> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        window->_CAPPLPATH = programFolder().string() + "/";
        window->dataFolderNamedInIni = true;
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

public:
    fs::path table(const char* name) const { return fileIn(dataFolder(), name); }
    // A scratch folder of the test's own, which the system will not let Velm write to.
    static std::shared_ptr<void> refuseScratch(StartupSteps& t)
    {
        rt::settings().scratchFolder = t.root() / "Temp";
        fs::create_directories(t.root() / "Temp");
        return refuse(rt::FileOp::Open, "acdfg.xxx");
    }
    // The table written anew in its older layout, with one row (its index built over it, or
    // none, as another program copies a table without its index file).
    void makeOlder(const char* name, bool withIndex = true)
    {
        for (const OlderTable& older : olderTables())
            if (rt::Upper(older.file) == rt::Upper(name)) {
                const fs::path index = fileIn(dataFolder(), fs::path(name).stem().string() + ".cdx");
                if (!index.empty())
                    fs::remove(index);
                const fs::path path = table(name);
                const fs::path file = path.empty() ? dataFolder() / name : path;
                if (withIndex)
                    writeOlderTable(file, older.layout(), {older.row});
                else
                    writeTable(file, older.layout(), {older.row});
                return;
            }
        FAIL() << name << " has no older layout";
    }
    static std::shared_ptr<void> keep(std::shared_ptr<rt::FaultInjector> injector)
    {
        auto scope = std::make_shared<rt::ScopedFaultInjector>(*injector);
        return std::shared_ptr<void>(new std::pair(injector, scope),
                                     [](void* both) { delete static_cast<std::pair<std::shared_ptr<rt::FaultInjector>,
                                                                                   std::shared_ptr<rt::ScopedFaultInjector>>*>(both); });
    }
    // A fault plan making every `op` on a file or folder ending in `suffix` fail with EACCES.
    static std::shared_ptr<void> refuse(rt::FileOp op, const char* suffix)
    {
        auto plan = std::make_shared<FaultPlan>();
        plan->failEvery(op, suffix, EACCES);
        return keep(plan);
    }
    // The table opened by another station: for itself (another program, or a station adapting
    // it), or shared, as Velm opens it for work.
    std::shared_ptr<void> holdElsewhere(const char* name, bool shared = false)
    {
        dbs::OpenSpec spec{table(name)};
        spec.shared = shared;
        auto holder = std::make_shared<dbs::DbServer>(spec);
        EXPECT_TRUE(holder->isOpen()) << holder->STATUS();
        return holder;
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

const std::string kRights = "keine Berechtigung (Zugriff verweigert)";
const std::string kInUse = "an einem anderen Arbeitsplatz";

const StepCase kCases[] = {
    // The folders, before any table.
    {"ScratchFolderUnwritable", "APRSTAMM.DBF",
     [](StartupSteps& t) {
         t.makeOlder("APRSTAMM.DBF");
         return StartupSteps::refuseScratch(t);
     },
     shell::CheckEnd::Stopped, {"Temp", kRights}, true},
    {"BackupFolderUnwritableOlderExams", "APRSTAMM.DBF",
     [](StartupSteps& t) {
         t.makeOlder("APRSTAMM.DBF");
         return StartupSteps::refuse(rt::FileOp::Open, "acdfi.xxx");
     },
     shell::CheckEnd::Named,
     {"BCKData", kRights, std::string(shell::kBackupFolderRefusedText), std::string(shell::kUpgradeRefusedText)}, true},
    {"DataFolderUnreadable", nullptr,
     [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::Open, "DATA"); }, shell::CheckEnd::Stopped,
     {"Velm darf diesen Ordner nicht lesen", "\"DataFiles\" im Abschnitt [Datei]", "Velm.ini",
      "Lese- und Schreibrechte f\xFCr den Ordner", std::string(shell::kProgramEndsText)}},
    {"DataFolderReadOnly", nullptr,
     [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::Open, "acdfd.xxx"); }, shell::CheckEnd::Named,
     {"In den Datenordner", kRights, "\"DataFiles\" im Abschnitt [Datei]", "Velm.ini",
      std::string(shell::kNoNewTablesText), std::string(shell::kDataFolderRightsWayText)}},
    {"DataFolderReadOnlyAndATableReadOnly", "QMARCHIV.DBF",
     [](StartupSteps&) {
         auto plan = std::make_shared<FaultPlan>();
         plan->failEvery(rt::FileOp::Open, "acdfd.xxx", EACCES);
         plan->failEvery(rt::FileOp::OpenForWrite, "QMARCHIV.DBF", EACCES);
         return StartupSteps::keep(plan);
     },
     shell::CheckEnd::Stopped,
     {"In den Datenordner", "Velm.ini", "QMARCHIV.DBF: " + kRights, std::string(shell::kDataFolderRightsWayText),
      std::string(shell::kProgramEndsText)}},
    // Step 3, the participant archive.
    {"ArchiveHeldElsewhere", "QMARCHIV.DBF", [](StartupSteps& t) { return t.holdElsewhere("QMARCHIV.DBF"); },
     shell::CheckEnd::Named, {"QMARCHIV.DBF", kInUse, std::string(shell::kTablesInUseWayText)}},
    {"ArchiveOlder", "QMARCHIV.DBF",
     [](StartupSteps& t) {
         t.makeOlder("QMARCHIV.DBF");
         return std::shared_ptr<void>();
     },
     shell::CheckEnd::Named, {std::string(shell::kUpgradeRefusedText), "QMARCHIV.DBF"}, true},
    // Step 5, the badge types; step 6, the mark sequences.
    {"BadgeTypesReadOnly", "Abztyp.dbf",
     [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::OpenForWrite, "Abztyp.dbf"); },
     shell::CheckEnd::Named, {"Abztyp.dbf: " + kRights, std::string(shell::kTableRightsWayText)}},
    {"MarkSequencesUnreadable", "NOTENFOLGE.DBF",
     [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::Open, "NOTENFOLGE.DBF"); },
     shell::CheckEnd::Named, {"NOTENFOLGE.DBF: " + kRights, std::string(shell::kTableRightsWayText)}},
    // Step 7, the judges: held elsewhere while older, damaged while older, unreadable.
    {"JudgesOlderHeldElsewhere", "RICHTER.DBF",
     [](StartupSteps& t) {
         t.makeOlder("RICHTER.DBF");
         return t.holdElsewhere("RICHTER.DBF", true);
     },
     shell::CheckEnd::Named,
     {"RICHTER.DBF", std::string(shell::kUpgradeNotBegunText), std::string(shell::kUpgradeCloseOtherStationsText),
      std::string(shell::kOlderLayoutHeldText)},
     true},
    {"JudgesOlderDamaged", "RICHTER.DBF",
     [](StartupSteps& t) {
         t.makeOlder("RICHTER.DBF");
         spoilTable(t.table("RICHTER.DBF"), TableDamage::CountTooHigh);
         return std::shared_ptr<void>();
     },
     shell::CheckEnd::Named,
     {"Die Tabelle RICHTER.DBF ist besch\xE4"
      "digt",
      std::string(shell::kRepairQuestion), std::string(data::kOlderLayoutRepairWayText)}},
    {"JudgesUnreadable", "RICHTER.DBF",
     [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::Open, "RICHTER.DBF"); }, shell::CheckEnd::Named,
     {"RICHTER.DBF: " + kRights, std::string(shell::kTableRightsWayText)}},
    // Step 8, the clubs.
    {"ClubsDamaged", "VEREIN.DBF",
     [](StartupSteps& t) {
         spoilTable(t.table("VEREIN.DBF"), TableDamage::CountTooHigh);
         return std::shared_ptr<void>();
     },
     shell::CheckEnd::Clean,
     {"Die Tabelle VEREIN.DBF ist besch\xE4"
      "digt",
      std::string(shell::kRepairQuestion), std::string(shell::kRepairAgainText)}},
    // An older table an office copied without its index file: not even the index is written.
    {"ArchiveOlderWithoutItsIndex", "QMARCHIV.DBF",
     [](StartupSteps& t) {
         t.makeOlder("QMARCHIV.DBF", false);
         return std::shared_ptr<void>();
     },
     shell::CheckEnd::Named, {std::string(shell::kUpgradeRefusedText), "QMARCHIV.DBF"}, true},
    // Step 9, the exams.
    {"ExamsOlder", "APRSTAMM.DBF",
     [](StartupSteps& t) {
         t.makeOlder("APRSTAMM.DBF");
         return std::shared_ptr<void>();
     },
     shell::CheckEnd::Named, {std::string(shell::kUpgradeRefusedText), "APRSTAMM.DBF"}, true},
    {"ExamsHeldElsewhere", "APRSTAMM.DBF", [](StartupSteps& t) { return t.holdElsewhere("APRSTAMM.DBF"); },
     shell::CheckEnd::Named, {"APRSTAMM.DBF", kInUse, std::string(shell::kTablesInUseWayText)}},
    // Step 10, the events; step 11, the active event.
    {"EventsReadOnly", "QMSTAMM.DBF",
     [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::OpenForWrite, "QMSTAMM.DBF"); },
     shell::CheckEnd::Named, {"QMSTAMM.DBF: " + kRights, std::string(shell::kTableRightsWayText)}},
    {"EventsOlder", "QMSTAMM.DBF",
     [](StartupSteps& t) {
         t.makeOlder("QMSTAMM.DBF");
         return std::shared_ptr<void>();
     },
     shell::CheckEnd::Named, {std::string(shell::kUpgradeRefusedText), "QMSTAMM.DBF"}, true},
    {"ActiveEventReadOnly", "QMSTAMMLOC.DBF",
     [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::OpenForWrite, "QMSTAMMLOC.DBF"); },
     shell::CheckEnd::Named, {"QMSTAMMLOC.DBF: " + kRights, std::string(shell::kTableRightsWayText)}},
    {"ActiveEventOlder", "QMSTAMMLOC.DBF",
     [](StartupSteps& t) {
         t.makeOlder("QMSTAMMLOC.DBF");
         t.makeOlder("QMSTAMM.DBF");
         return std::shared_ptr<void>();
     },
     shell::CheckEnd::Named, {std::string(shell::kUpgradeRefusedText), "QMSTAMMLOC.DBF"}, true},
    // Step 16, the results of the active event.
    {"ResultsReadOnly", "S000000001APR.DBF",
     [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::OpenForWrite, "S000000001APR.DBF"); },
     shell::CheckEnd::Named, {"S000000001APR.DBF: " + kRights, std::string(shell::kTableRightsWayText)}},
    {"ResultsOlder", "S000000001APR.DBF",
     [](StartupSteps& t) {
         t.makeOlder("S000000001APR.DBF");
         return std::shared_ptr<void>();
     },
     shell::CheckEnd::Named, {std::string(shell::kUpgradeRefusedText), "S000000001APR.DBF"}, true},
};

TEST_P(StartupSteps, LaterStepsRunNothingIsWrittenIntoTheTableAndTheBoxNamesTheCauseAndTheWayOn)
{
    const StepCase& c = GetParam();
    std::shared_ptr<void> failure = c.arrange(*this);
    ASSERT_FALSE(HasFatalFailure());
    const fs::path failing = c.table ? table(c.table) : fs::path();
    const std::string before = failing.empty() ? std::string() : fileBytes(failing);
    const bool indexMissing = !failing.empty() && fileIn(dataFolder(), failing.stem().string() + ".cdx").empty();
    window->_CVANUMMER.clear();
    window->_CVANAME = "bisher";

    BoxRecorder boxes(declineEveryQuestion);
    const shell::CheckEnd end = shell::startupCheck(*window);
    failure.reset();
    EXPECT_EQ(end, c.end) << boxes.captionsAndTexts();

    std::string said;
    for (const auto& box : boxes.boxes)
        said += box.text + "\n---\n";
    for (const std::string& part : c.says)
        EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << boxes.captionsAndTexts();
    if (!failing.empty()) {
        EXPECT_TRUE(fileBytes(failing) == before) << c.table << " was written";
        if (c.heldOlder) {
            EXPECT_TRUE(fileIn(dataFolder(), failing.stem().string() + ".cdx").empty() == indexMissing)
                << "an index was written for " << c.table;
        }
    }
    if (c.heldOlder) {
        EXPECT_TRUE(heldForOlderLayout(*window, c.table))
            << c.table << " is not held back";
    }
    if (end == shell::CheckEnd::Stopped)
        return;
    // The steps after the failing one ran: the active event is loaded, its results table is
    // there, the caption names it.
    EXPECT_EQ(window->_CVANUMMER, "S000000001") << boxes.captionsAndTexts();
    EXPECT_FALSE(table("S000000001APR.DBF").empty());
    EXPECT_NE(window->caption().find("S000000001"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryStepAndFailure, StartupSteps, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// The reorganisation ends with the box of a check that stopped, or that named what it found
// wrong, alone: "Reorganisation abgeschlossen" never follows it, also when the main window
// closed. A scratch folder that refuses writes already when the reorganisation begins stops it
// before it writes anything.
TEST_F(StartupSteps, TheReorganisationSaysNoWordOfSuccessAfterAStoppedOrNamingCheck)
{
    struct Ending {
        const char* name;
        std::function<std::shared_ptr<void>(StartupSteps&)> arrange;
        shell::ReorgOutcome outcome = shell::ReorgOutcome::Done;
    };
    const Ending endings[] = {
        {"scratch folder", &StartupSteps::refuseScratch, shell::ReorgOutcome::TablesUnusable},
        {"backup folder", [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::Open, "acdfi.xxx"); }},
        {"data folder unreadable", [](StartupSteps&) { return StartupSteps::refuse(rt::FileOp::Open, "DATA"); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        std::shared_ptr<void> failure;
        BoxRecorder boxes([&](const gui::MessageBoxRequest& request) {
            // The packs are done when the check begins: the failure comes in with the check.
            if (request.text == shell::kReorgQuestion)
                failure = ending.arrange(*this);
            return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
        });
        EXPECT_EQ(shell::DOREORG(*window), ending.outcome);
        failure.reset();
        for (const auto& box : boxes.boxes)
            EXPECT_NE(box.text, shell::kReorgDone) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes.back().icon, gui::MsgIcon::Information) << boxes.captionsAndTexts();
    }
}

// With a backup folder Velm may not write (a program folder the user may only read), the
// start goes on; what needs the folder, the backup of an event and its restore, refuses at
// once, before any file dialog, naming the folder, the reason and the way on.
TEST_F(StartupSteps, WithABackupFolderItCannotWriteOnlyTheBackupAndTheRestoreRefuse)
{
    const fs::path backup = window->backupFolder();
    fs::create_directories(backup);
    fs::permissions(backup, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int fileDialogs = 0;
    gui::StandardDialogHooks hooks;
    hooks.open = [&fileDialogs](const gui::FileDialogRequest&) {
        ++fileDialogs;
        return gui::FileDialogAnswer{};
    };
    gui::ScopedStandardDialogHooks dialogs(std::move(hooks));
    BoxRecorder boxes;
    {
        WithoutFileOverrides asAnOfficeUser;
        EXPECT_EQ(shell::startupCheck(*window), shell::CheckEnd::Named);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes[0].text.find(shell::kBackupFolderRefusedText), std::string::npos);
        events::restoreEvent(*window);
        EXPECT_FALSE(events::DOEXPORT(*window, "S000000001", (root() / "S000000001.zip").string()));
    }
    fs::permissions(backup, fs::perms::owner_all);
    EXPECT_EQ(fileDialogs, 0);
    ASSERT_EQ(boxes.boxes.size(), 3u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[1].caption, events::kImportAbortedText);
    EXPECT_EQ(boxes.boxes[2].caption, events::kBackupCancelledText);
    for (std::size_t box = 1; box < 3; ++box) {
        EXPECT_NE(boxes.boxes[box].text.find(backup.string()), std::string::npos) << boxes.boxes[box].text;
        EXPECT_NE(boxes.boxes[box].text.find("keine Berechtigung"), std::string::npos) << boxes.boxes[box].text;
        EXPECT_NE(boxes.boxes[box].text.find("Schreibrechte"), std::string::npos) << boxes.boxes[box].text;
    }
    EXPECT_FALSE(fs::exists(root() / "S000000001.zip"));
}

}  // namespace
}  // namespace velm::test
