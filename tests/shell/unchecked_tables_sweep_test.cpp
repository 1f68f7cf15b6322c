// The results table of another event, which no start-up check of this session has looked at,
// in every state it can come in: an older layout with its index file, the same without it while
// its header still names it or not (as a restore leaves its copy), the current layout without
// its index file while its header names it or not, and damaged. Through every command that
// opens it before a check has looked at it (its backup, a table window opened on it, "Auswahl"
// of its event, "Veranstaltung einlagern" of its backup and the activation that follows), with
// "Nein" to every question: nothing is written into it before a check looks at it, the check
// asks before it writes, and "Nein" leaves it byte for byte without an index file.

#include "data/apr.h"
#include "data/table_messages.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_server.h"
#include "data/vastamm.h"
#include "events/activation.h"
#include "events/event_backup.h"
#include "events/event_restore.h"
#include "events/unchecked_command.h"
#include "older_tables.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/table_window.h"
#include "support/dialog_closer.h"
#include "support/table_damages.h"
#include "support/temp_folders.h"
#include "tournament/fees/fee_table_preparation.h"
#include "velm_windows.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velm::shell::unchecked_sweep {
namespace {

namespace fs = std::filesystem;

using test::BoxRecorder;
using test::DialogCloser;

constexpr const char* kOther = "S000000002";
constexpr const char* kOtherResults = "S000000002APR.DBF";

enum class State {
    OlderWithIndex,      // no FELD12, club number C 7, its index file in place
    OlderIndexMarked,    // the same without its index file, its header still naming it
    OlderIndexAbsent,    // the same, its header naming none
    CurrentIndexMarked,  // the current layout, its index file gone while its header names it
    CurrentIndexAbsent,  // the current layout, its header naming no index
    Damaged,             // its header counting more records than the file holds
};

struct Case {
    State state;
    std::string name;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

bool older(State state)
{
    return state == State::OlderWithIndex || state == State::OlderIndexMarked || state == State::OlderIndexAbsent;
}

// A state the check answers with a question (the adaptation, the repair); a table of the
// current layout whose index is missing is given its index by the check, as at every start.
bool checkAsks(State state)
{
    return state != State::CurrentIndexMarked && state != State::CurrentIndexAbsent;
}

class UncheckedTablesSweep : public VelmWindowCommands, public ::testing::WithParamInterface<Case> {
public:
    fs::path archive() const { return root() / "Stick" / "S000000002.zip"; }
    fs::path results() const { return test::fileIn(dataFolder(), kOtherResults); }
    fs::path index() const { return test::fileIn(dataFolder(), "S000000002APR.CDX"); }

protected:
    void SetUp() override
    {
        VelmWindowCommands::SetUp();
        fs::create_directories(window->backupFolder());
        fs::create_directories(archive().parent_path());
        const char* bin = std::getenv("VELM_TEST_BIN");
        ASSERT_NE(bin, nullptr);
        fs::create_directories(programFolder());
        fs::create_symlink(fs::path(bin) / "VelmZip", programFolder() / "VelmZip");
        window->_CAPPLPATH = programFolder().string() + "/";
        {
            data::VASTAMM events(window->dataHost());
            ASSERT_TRUE(events.APPEND());
            ASSERT_TRUE(events.VANUM(kOther) && events.VABEZ("Zweite Veranstaltung") && events.COMMIT() &&
                        events.UNLOCK());
            otherRecord = events.RECNO();
        }
        {
            // Its results table as the program made it, with two participants.
            const data::FixedDataHost host(dataFolder(), kOther);
            data::APR rows(host);
            for (const char* surname : {"Alt", "Berg"}) {
                ASSERT_TRUE(rows.APPEND());
                ASSERT_TRUE(rows.VANUM(kOther) && rows.PRNUM("001") && rows.NNAME(surname) &&
                            rows.VNUMMER("2222222") && rows.COMMIT() && rows.UNLOCK());
            }
        }
        const State state = GetParam().state;
        if (older(state)) {
            ASSERT_NO_FATAL_FAILURE(test::rewriteInOlderLayout(
                results(), test::olderLayoutOf(data::APR::LAYOUT(), {"FELD12"}, {{"VNUMMER", 7}})));
        }
        ASSERT_FALSE(index().empty());
        if (state == State::OlderIndexMarked || state == State::CurrentIndexMarked)
            fs::remove(index());
        if (state == State::OlderIndexAbsent || state == State::CurrentIndexAbsent) {
            ASSERT_TRUE(dbs::dropIndex(results()));
        }
        if (state == State::Damaged) {
            ASSERT_NO_FATAL_FAILURE(test::spoilTable(results(), test::TableDamage::CountTooHigh));
        }
        remember();
        // Every check the commands run says whether it found the table as it was.
        const auto check = services->startupCheck;
        services->startupCheck = [this, check](VELMSHELLWINDOW& shell) {
            foundByChecks.push_back(untouched());
            return check(shell);
        };
    }

    // The table as it is now is the one every later command must leave alone.
    void remember()
    {
        bytes = test::readBytes(results());
        hadIndex = !index().empty();
        indexBytes = hadIndex ? test::readBytes(index()) : std::string();
    }

    // Why the table is not as remembered; empty when it is.
    std::string untouched() const
    {
        if (results().empty() || test::readBytes(results()) != bytes)
            return std::string(kOtherResults) + " was written";
        if (!hadIndex && !index().empty())
            return "an index file was written for " + std::string(kOtherResults);
        if (hadIndex && (index().empty() || test::readBytes(index()) != indexBytes))
            return "the index file of " + std::string(kOtherResults) + " was written";
        return {};
    }

    // Runs `command` with "Nein" to every question; the boxes it showed.
    std::string run(const std::function<void()>& command)
    {
        BoxRecorder boxes([](const gui::MessageBoxRequest& box) {
            return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
        });
        {
            DialogCloser dialogs;
            command();
            QApplication::processEvents();
        }
        return boxes.captionsAndTexts();
    }

    // Every check run since the last call found the table as it was.
    void expectChecksFoundItUntouched(const std::string& when)
    {
        for (const std::string& found : foundByChecks)
            EXPECT_EQ(found, "") << "before the check of " << when;
        foundByChecks.clear();
    }

    std::uint32_t otherRecord = 0;
    std::string bytes;
    bool hadIndex = false;
    std::string indexBytes;
    std::vector<std::string> foundByChecks;
};

bool names(const std::string& boxes, std::string_view table)
{
    return rt::Upper(boxes).find(rt::Upper(std::string(table))) != std::string::npos;
}

TEST_P(UncheckedTablesSweep, NothingIsWrittenBeforeACheckHasAskedAndNeinLeavesTheTableAsItWas)
{
    const State state = GetParam().state;

    // The backup of the event reads its table.
    const std::string backup = run([this] { (void)events::DOEXPORT(shell(), kOther, archive().string()); });
    EXPECT_EQ(untouched(), "") << "by its backup:\n" << backup;

    // A table window opened on it: one an edit could harm (an older layout, a lost index its
    // header names, damaged records) it shows, says why it takes no rows, and takes none; a
    // sound one takes the row, and its open builds no index.
    const std::string byHand = run([this] {
        if (STDDATAWINDOW* table = openTableWindow(shell(), results().string(), false)) {
            table->APPEND();
            table->FILECLOSE();
        }
    });
    if (state == State::CurrentIndexAbsent) {
        EXPECT_NE(test::readBytes(results()), bytes) << "the sound table took no row:\n" << byHand;
        EXPECT_TRUE(index().empty()) << "the table window built an index:\n" << byHand;
        remember();
    } else {
        EXPECT_EQ(untouched(), "") << "by a table window:\n" << byHand;
        EXPECT_TRUE(names(byHand, kOtherResults)) << byHand;
    }
    if (older(state)) {
        EXPECT_NE(byHand.find(data::kOlderNotLookedAtReason), std::string::npos) << byHand;
    } else if (state == State::CurrentIndexMarked) {
        EXPECT_NE(byHand.find("Indexdatei"), std::string::npos) << byHand;
        EXPECT_NE(byHand.find("erneut mit \x84" "Auswahl"), std::string::npos) << "the way to its repair:\n" << byHand;
    }

    // "Auswahl" of the event: its look at the table writes nothing; the check after it asks.
    const std::string chosen = run([this] { (void)events::SETVA(shell(), otherRecord); });
    ASSERT_FALSE(foundByChecks.empty()) << "the activation ran no check:\n" << chosen;
    expectChecksFoundItUntouched("\"Auswahl\":\n" + chosen);
    if (checkAsks(state)) {
        EXPECT_EQ(untouched(), "") << "after \"Nein\" at \"Auswahl\":\n" << chosen;
        EXPECT_TRUE(names(chosen, kOtherResults)) << "the check asked nothing of it:\n" << chosen;
    }

    // The event back to its backup: its table put aside by the restore, the backup's copy read in
    // without its index, and "sofort aktivieren".
    if (!fs::exists(archive()))
        return;  // the backup refused the table (its damage said so)
    ASSERT_EQ(run([this] { (void)events::SETVA(shell(), 1); }).find("nicht aktiviert"), std::string::npos);
    {
        data::VASTAMM events(shell().dataHost());
        ASSERT_TRUE(events.GOTO(otherRecord) && events.RLOCK() && events.DELETE() && events.COMMIT() &&
                    events.UNLOCK());
    }
    std::uint32_t restored = 0;
    const std::string restore = run([this, &restored] { restored = events::DOIMPORT(shell(), archive().string()); });
    ASSERT_GT(restored, 0u) << restore;
    ASSERT_FALSE(results().empty()) << restore;
    remember();
    foundByChecks.clear();
    const std::string activated = run([this, restored] { (void)events::SETVA(shell(), restored); });
    ASSERT_FALSE(foundByChecks.empty()) << "the activation ran no check:\n" << activated;
    expectChecksFoundItUntouched("\"sofort aktivieren\" after the restore:\n" + activated);
    if (checkAsks(state)) {
        EXPECT_EQ(untouched(), "") << "after \"Nein\" at the activation of the restored event:\n" << activated;
        EXPECT_TRUE(names(activated, kOtherResults)) << activated;
    }
}

std::vector<Case> cases()
{
    return {{State::OlderWithIndex, "OlderWithIndex"},         {State::OlderIndexMarked, "OlderIndexMarked"},
            {State::OlderIndexAbsent, "OlderIndexAbsent"},     {State::CurrentIndexMarked, "CurrentIndexMarked"},
            {State::CurrentIndexAbsent, "CurrentIndexAbsent"}, {State::Damaged, "Damaged"}};
}

INSTANTIATE_TEST_SUITE_P(EveryState, UncheckedTablesSweep, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The events table held back for its adaptation ("Nein") is only read by "Auswahl": another event
// is activated, the events table stays byte for byte, and only the active-event table is written.
class DeclinedEventsTable : public VelmWindowCommands {};

TEST_F(DeclinedEventsTable, AuswahlActivatesAnotherEventAndOnlyReadsTheEventsTable)
{
    std::uint32_t other = 0;
    {
        data::VASTAMM events(shell().dataHost());
        ASSERT_TRUE(events.APPEND());
        ASSERT_TRUE(events.VANUM(kOther) && events.VABEZ("Zweite Veranstaltung") && events.COMMIT() &&
                    events.UNLOCK());
        other = events.RECNO();
    }
    const fs::path eventsTable = test::fileIn(dataFolder(), "QMSTAMM.DBF");
    ASSERT_NO_FATAL_FAILURE(test::rewriteInOlderLayout(eventsTable, test::olderEvents()));
    const auto nein = [](const gui::MessageBoxRequest& box) {
        return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
    };
    {
        BoxRecorder boxes(nein);
        ASSERT_TRUE(runStartupCheck(shell())) << boxes.captionsAndTexts();
        ASSERT_TRUE(test::heldForOlderLayout(shell(), "QMSTAMM.DBF")) << boxes.captionsAndTexts();
    }
    const std::string bytes = test::readBytes(eventsTable);
    BoxRecorder boxes(nein);
    EXPECT_TRUE(events::SETVA(shell(), other)) << boxes.captionsAndTexts();
    EXPECT_EQ(shell()._CVANUMMER, kOther) << boxes.captionsAndTexts();
    EXPECT_TRUE(test::readBytes(eventsTable) == bytes) << "\"Auswahl\" wrote the events table";
}

// A check that stops before it looks (Velm cannot write its scratch folder) says that the
// tables were not checked, and keeps what the check before it held back.
class StoppedCheck : public VelmWindowCommands {};

TEST_F(StoppedCheck, KeepsTheHoldsAndSaysTheTablesWereNotChecked)
{
    // The active event's results table of an older layout, the participant archive damaged:
    // "Nein" to the adaptation and to the repair.
    const fs::path results = test::fileIn(dataFolder(), "S000000001APR.DBF");
    ASSERT_NO_FATAL_FAILURE(test::rewriteInOlderLayout(
        results, test::olderLayoutOf(data::APR::LAYOUT(), {"FELD12"}, {{"VNUMMER", 7}})));
    const fs::path archive = test::fileIn(dataFolder(), "QMARCHIV.DBF");
    ASSERT_NO_FATAL_FAILURE(test::spoilTable(archive, test::TableDamage::CountTooHigh));
    const auto nein = [](const gui::MessageBoxRequest& box) {
        return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
    };
    {
        BoxRecorder boxes(nein);
        ASSERT_TRUE(runStartupCheck(shell())) << boxes.captionsAndTexts();
        ASSERT_TRUE(shell().heldTables.find(results)) << boxes.captionsAndTexts();
        ASSERT_TRUE(shell().heldTables.find(archive)) << boxes.captionsAndTexts();
    }
    // The scratch folder is a file now: no probe can be made in it.
    const fs::path scratch = rt::scratchFolder();
    fs::remove_all(scratch);
    { std::ofstream(scratch) << "x"; }
    BoxRecorder boxes(nein);
    EXPECT_FALSE(runStartupCheck(shell()));
    EXPECT_NE(boxes.captionsAndTexts().find(kCheckNotRunText), std::string::npos) << boxes.captionsAndTexts();
    EXPECT_TRUE(shell().heldTables.find(results)) << "the stopped check dropped the hold of the older table";
    EXPECT_TRUE(shell().heldTables.find(archive)) << "the stopped check dropped the hold of the damaged table";
    fs::remove(scratch);
}

// Every command that runs the check after its writes, when that check stops before it looks
// (the scratch folder cannot be written): the command says what it did, that the tables were
// not checked and why, and goes on as if nothing had been checked: "Auswahl" asks first and
// writes nothing (neither the active-event record nor the chosen event's results table), naming
// the event the station stays on; the restore offers no activation and says no word of success. (The
// reorganisation asks the scratch folder before it writes anything and begins nothing when
// its check could not run: see its own tests.)
struct StoppedCommand {
    std::string name;
    // Runs the command; whether it went on as if checked (an activation that succeeded, a
    // restored event offered for activation).
    std::function<bool(VELMSHELLWINDOW&, const fs::path& archive)> run;
    std::string_view success;  // its word of success, which must not come (none: it has none)
    // Its own steps write into the scratch folder (the packer's command file): the folder is
    // spoiled only as the check begins.
    bool ownStepsNeedScratch = false;
    // Asks whether the check can run before it writes anything, and names the station's event.
    bool asksFirst = false;
};

void PrintTo(const StoppedCommand& c, std::ostream* out)
{
    *out << c.name;
}

class StoppedCheckCommands : public VelmWindowCommands, public ::testing::WithParamInterface<StoppedCommand> {
protected:
    void SetUp() override
    {
        VelmWindowCommands::SetUp();
        fs::create_directories(window->backupFolder());
        const char* bin = std::getenv("VELM_TEST_BIN");
        ASSERT_NE(bin, nullptr);
        fs::create_directories(programFolder());
        fs::create_symlink(fs::path(bin) / "VelmZip", programFolder() / "VelmZip");
        window->_CAPPLPATH = programFolder().string() + "/";
        {
            data::VASTAMM events(window->dataHost());
            ASSERT_TRUE(events.APPEND());
            ASSERT_TRUE(events.VANUM(kOther) && events.VABEZ("Zweite Veranstaltung") && events.COMMIT() &&
                        events.UNLOCK());
            otherRecord = events.RECNO();
        }
        // A backup of the second event, which then goes from the events table.
        fs::create_directories(archive().parent_path());
        {
            BoxRecorder boxes;
            ASSERT_TRUE(events::DOEXPORT(shell(), kOther, archive().string())) << boxes.captionsAndTexts();
        }
        BoxRecorder boxes;
        ASSERT_TRUE(runStartupCheck(shell())) << boxes.captionsAndTexts();
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove(rt::scratchFolder(), error);
        VelmWindowCommands::TearDown();
    }
    fs::path archive() const { return root() / "Stick" / "S000000002.zip"; }

    // The scratch folder is a file from here on: no probe can be made in it.
    static void spoilScratchFolder()
    {
        const fs::path scratch = rt::scratchFolder();
        fs::remove_all(scratch);
        std::ofstream(scratch) << "x";
    }

    std::uint32_t otherRecord = 0;
};

TEST_P(StoppedCheckCommands, TheCommandSaysTheTablesWereNotCheckedAndWhyAndGoesNoFurther)
{
    const StoppedCommand& command = GetParam();
    if (command.name == "Veranstaltung einlagern") {
        data::VASTAMM events(shell().dataHost());
        ASSERT_TRUE(events.GOTO(otherRecord) && events.RLOCK() && events.DELETE() && events.COMMIT() &&
                    events.UNLOCK());
    }
    if (!command.ownStepsNeedScratch)
        spoilScratchFolder();
    // The command's own steps run; its check finds the scratch folder spoiled.
    const auto check = services->startupCheck;
    services->startupCheck = [check](VELMSHELLWINDOW& shell) {
        spoilScratchFolder();
        return check(shell);
    };
    BoxRecorder boxes([](const gui::MessageBoxRequest& box) {
        return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    const fs::path activeTable = test::fileIn(dataFolder(), "QMSTAMMLOC.DBF");
    const std::string activeBefore = test::readBytes(activeTable);
    bool wentOn = false;
    {
        DialogCloser dialogs;
        wentOn = command.run(shell(), archive());
        QApplication::processEvents();
    }
    const std::string said = boxes.captionsAndTexts();
    EXPECT_FALSE(wentOn) << said;
    // The command's own box, beside the probe's: the tables not checked, and why.
    const std::string why = folderNotWritableText(rt::scratchFolder().string(), "");
    const std::string notChecked = (command.asksFirst ? std::string("Velm k\xF6nnte die Tabellen danach nicht pr\xFC"
                                                                    "fen:\n")
                                                      : std::string("Velm hat die Tabellen danach nicht gepr\xFC"
                                                                    "ft:\n")) +
                                   why.substr(0, why.find(':'));
    EXPECT_NE(said.find(notChecked), std::string::npos) << said;
    if (command.asksFirst) {
        EXPECT_NE(said.find("Velm arbeitet weiter mit der Veranstaltung S000000001 \""), std::string::npos) << said;
        EXPECT_EQ(test::readBytes(activeTable), activeBefore) << "the active-event record was written";
        EXPECT_TRUE(test::fileIn(dataFolder(), std::string(kOther) + "APR.DBF").empty())
            << "the chosen event's results table was made";
    }
    if (!command.success.empty()) {
        EXPECT_EQ(said.find(command.success), std::string::npos) << said;
    }
    EXPECT_EQ(shell()._CVANUMMER, "S000000001") << "the station took an event no check has loaded";
}

std::vector<StoppedCommand> stoppedCommands()
{
    return {
        {"Auswahl",
         [](VELMSHELLWINDOW& shell, const fs::path&) {
             data::VASTAMM events(shell.dataHost(), data::OpenArgs::forReading());
             std::uint32_t other = 0;
             for (events.GOTOP(); !events.eof() && other == 0; events.SKIP())
                 if (rt::AllTrim(events.VANUM()) == kOther)
                     other = events.RECNO();
             events.CLOSE();
             return events::SETVA(shell, other).ok();
         },
         {},
         false,
         true},
        {"Veranstaltung einlagern",
         [](VELMSHELLWINDOW& shell, const fs::path& archive) { return events::DOIMPORT(shell, archive.string()) > 0; },
         events::kImportDoneText, true},
    };
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, StoppedCheckCommands, ::testing::ValuesIn(stoppedCommands()),
                         [](const ::testing::TestParamInfo<StoppedCommand>& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

// The tournament program's own tables (the fee catalogue with its default rows, the fees of an
// event, the staff table, an event's competition extras), as VelmTurnier and the tools find them, through every path that
// makes them or opens them on a host that runs no check: VelmTurnier's open of its server, the
// tools' "create" (and the repair's renewal), the fee capture's preparation. One whose header
// names the index file that is gone is damaged, and one of an older layout waits for its
// adaptation: the open reads them, and neither gets an index, a header mark or rows. A table of
// the current layout copied without its index gets it from its owner's open, as before.
namespace tt = data::tournament;

enum class OwnState {
    IndexMarked,  // its index file gone while its header names it
    OlderLayout,  // a field fewer, no index file (as an older release's copy without it)
    IndexAbsent,  // the current layout, its header naming no index (packed, or copied so)
};

enum class OwnPath { ServerOpen, ToolCreate, FeePreparation };

struct OwnCase {
    const char* className;
    OwnState state;
    OwnPath path;
    std::string name;
};

void PrintTo(const OwnCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr const char* kOwnEvent = "S000000001";

class TournamentOwnTables : public ::testing::TestWithParam<OwnCase> {
protected:
    const tt::TournamentTable& table() const { return *tt::findTable(GetParam().className); }
    fs::path file() const { return *tt::pathIn(table(), folder.path(), kOwnEvent); }
    fs::path index() const { return test::fileIn(folder.path(), file().stem().string() + ".cdx"); }

    void SetUp() override
    {
        ASSERT_NE(tt::findTable(GetParam().className), nullptr);
        // The table as its program made it, rows (default or seed ones) included.
        ASSERT_TRUE(tt::createFromLayout(table(), folder.path(), kOwnEvent));
        ASSERT_FALSE(index().empty());
        switch (GetParam().state) {
        case OwnState::IndexMarked: fs::remove(index()); break;
        case OwnState::OlderLayout: {
            const dbs::TableLayout& layout = table().layout();
            ASSERT_NO_FATAL_FAILURE(test::rewriteInOlderLayout(file(), test::olderLayoutOf(layout, {layout.fields.back().name})));
            ASSERT_TRUE(dbs::dropIndex(file()));
            break;
        }
        case OwnState::IndexAbsent: ASSERT_TRUE(dbs::dropIndex(file())); break;
        }
        ASSERT_TRUE(index().empty());
        bytes = test::readBytes(file());
    }

    // Runs the path; why it is not as it should be, empty when it is.
    std::string run()
    {
        const data::FixedDataHost host(folder.path(), kOwnEvent);
        switch (GetParam().path) {
        case OwnPath::ServerOpen: {
            tt::TournamentServer server(table(), host);
            // Its rows are read as they are; a write, where the open took one, is refused.
            if (server.isOpen() && server.APPEND())
                (void)(server.COMMIT() && server.UNLOCK());
            break;
        }
        case OwnPath::ToolCreate: (void)tt::createIfMissing(table(), folder.path(), kOwnEvent); break;
        case OwnPath::FeePreparation:
            (void)tournament::fees::prepareFeeTables(folder.path(), kOwnEvent);
            break;
        }
        if (GetParam().state == OwnState::IndexAbsent)
            return index().empty() ? "its owner's open built no index" : "";
        if (!index().empty())
            return "an index file was written";
        if (test::readBytes(file()) != bytes)
            return "the table was written";
        return {};
    }

    test::TempDir folder;
    std::string bytes;
};

TEST_P(TournamentOwnTables, AnOpenLeavesADamagedOrOlderTableAsItWasFound)
{
    EXPECT_EQ(run(), "");
}

// Whether the table's own server makes it (the others are made by the fee capture's steps).
bool ownServer(const char* className)
{
    return tt::findTable(className)->creation == tt::TableCreation::OwnServer;
}

std::vector<OwnCase> ownCases()
{
    struct Table {
        const char* className;
        bool feeTable;  // one the fee capture prepares
    };
    const Table tables[] = {{"GST", true}, {"NENNGB", true}, {"STAFFDB", false}, {"PRXTP", false}};
    const std::pair<OwnState, const char*> states[] = {
        {OwnState::IndexMarked, "IndexMarked"}, {OwnState::OlderLayout, "OlderLayout"}, {OwnState::IndexAbsent, "IndexAbsent"}};
    const std::pair<OwnPath, const char*> paths[] = {
        {OwnPath::ServerOpen, "ServerOpen"}, {OwnPath::ToolCreate, "ToolCreate"}, {OwnPath::FeePreparation, "FeePreparation"}};
    std::vector<OwnCase> cases;
    for (const Table& table : tables)
        for (const auto& [state, stateName] : states)
            for (const auto& [path, pathName] : paths)
                if ((path != OwnPath::FeePreparation || table.feeTable) &&
                    (path != OwnPath::ServerOpen || ownServer(table.className)))
                    cases.push_back({table.className, state, path,
                                     std::string(table.className) + "_" + stateName + "_" + pathName});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStateAndPath, TournamentOwnTables, ::testing::ValuesIn(ownCases()),
                         [](const ::testing::TestParamInfo<OwnCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velm::shell::unchecked_sweep
