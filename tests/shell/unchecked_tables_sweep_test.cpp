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
#include "data/vastamm.h"
#include "events/activation.h"
#include "events/event_backup.h"
#include "events/event_restore.h"
#include "older_tables.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/table_window.h"
#include "support/dialog_closer.h"
#include "support/table_damages.h"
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
            check(shell);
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

    // A table window opened on it shows it, says why it takes no rows, and takes none.
    const std::string byHand = run([this] {
        if (STDDATAWINDOW* table = openTableWindow(shell(), results().string(), false)) {
            table->APPEND();
            table->FILECLOSE();
        }
    });
    EXPECT_EQ(untouched(), "") << "by a table window:\n" << byHand;
    EXPECT_TRUE(names(byHand, kOtherResults)) << byHand;
    EXPECT_NE(byHand.find(older(state) ? data::kOlderNotLookedAtReason : data::kNotLookedAtReason), std::string::npos)
        << byHand;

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

}  // namespace
}  // namespace velm::shell::unchecked_sweep
