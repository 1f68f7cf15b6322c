#include "shell/check_tables.h"
#include "older_tables.h"
#include "support/fault_plan.h"
#include "data/table_messages.h"
#include "data/table_access.h"
#include "data/richterdb.h"
#include "data/abzeichentyp.h"
#include "data/data_host.h"
#include "data/installation_data.h"
#include "data/lookups.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "data/apr.h"
#include "data/tarchiv.h"
#include "platform/gui/text.h"
#include "toolkit/wait_dialogs.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/table_upgrade.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "startup_check_support.h"
#include "support/refused_open.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <cstdio>
#include <functional>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class StartupCheck : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    bool exists(const std::string& name) const { return dbs::findFile(dataFolder() / name).has_value(); }
    data::FixedDataHost host() const { return data::FixedDataHost(dataFolder(), window->_CVANUMMER); }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

TEST_F(StartupCheck, EmptyDataFolderGetsEveryTableTheSampleEventAndItsActiveCopy)
{
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));

    for (const char* table :
         {"QMARCHIV.DBF", "Abztyp.dbf", "NOTENFOLGE.DBF", "RICHTER.DBF", "RICHTER.CDX", "VEREIN.DBF",
          "VEREIN.CDX", "APRSTAMM.DBF", "QMSTAMM.DBF", "QMSTAMMLOC.DBF", "S000000001APR.DBF"})
        EXPECT_TRUE(exists(table)) << table;
    EXPECT_TRUE(fs::is_directory(programFolder() / "BCKData"));

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, shell::kSampleEventText);

    const auto fixed = host();
    const std::string today = data::DATUMZUTEXT(rt::today());
    data::VASTAMM events(fixed);
    ASSERT_EQ(events.LASTREC(), 1u);
    EXPECT_EQ(rt::AllTrim(events.VANUM()), "S000000001");
    EXPECT_EQ(events.BEGINN(), today);
    EXPECT_EQ(rt::AllTrim(events.OORT()), "Musterhausen");
    data::VASTAMMLOC active(fixed);
    ASSERT_EQ(active.LASTREC(), 1u);
    active.GOTOP();
    EXPECT_EQ(active.VANUM(), events.VANUM());
    EXPECT_EQ(active.VABEZ(), events.VABEZ());
    EXPECT_EQ(active.LVBNAME(), events.LVBNAME());

    EXPECT_EQ(window->_CVANUMMER, "S000000001");
    EXPECT_EQ(window->_CVANAME, "Standard - Musterveranstaltung");
    EXPECT_EQ(window->_CVAPLZ, "00815");
    EXPECT_EQ(window->_CLVBNUM, "2700000");
    EXPECT_EQ(window->_DBEGINN, rt::today());
    EXPECT_EQ(window->_DENDE, rt::today());
    ASSERT_TRUE(window->_ARICHTERVA.has_value());
    EXPECT_TRUE(window->_ARICHTERVA->empty());
    EXPECT_EQ(window->caption(), shell::activeEventCaption(*window));
    EXPECT_NE(
        window->caption().find("[S000000001] - Standard - Musterveranstaltung - Plz/Ort: 00815 Musterhausen"),
        std::string::npos);
}

TEST_F(StartupCheck, FirstStartMakesMissingScratchAndDataFolders)
{
    // A new installation: neither the scratch folder (with its parent) nor the data folder
    // exists yet; the check makes both and creates the tables without a stop box.
    rt::settings().scratchFolder = root() / "fresh" / "Temp";
    const fs::path data = root() / "NewData";
    window->CDATAPATH = data.string();
    window->_CDATAPATH = data.string();
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(fs::is_directory(root() / "fresh" / "Temp"));
    EXPECT_TRUE(dbs::findFile(data / "QMSTAMM.DBF").has_value());
    EXPECT_TRUE(dbs::findFile(data / "S000000001APR.DBF").has_value());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, shell::kSampleEventText);
}

TEST_F(StartupCheck, CreatedBadgeTablesGetTheInstallationRowsWhoseSequencesAllExist)
{
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    const auto fixed = host();
    data::ABZEICHENTYP types(fixed);
    std::vector<std::string> ids;
    for (types.GOTOP(); !types.eof(); types.SKIP()) {
        ids.push_back(types.ID());
        EXPECT_NEAR(types.NOTEMIN(), 5.0, 1e-9);
        EXPECT_NEAR(types.NOTESP(), 6.0, 1e-9);
        EXPECT_NEAR(types.NOTEAV(), 6.0, 1e-9);
        const std::string shortName = rt::AllTrim(types.KURZ());
        ASSERT_FALSE(shortName.empty());
        EXPECT_TRUE(shortName[0] >= 'A' && shortName[0] <= 'Z') << shortName;
        const std::string sequence = rt::AllTrim(types.NOFOL());
        if (!sequence.empty()) {
            EXPECT_GT(data::GETNOTENFOLGE(fixed, sequence), 0u) << sequence;
        }
    }
    for (const char* id : {"0000000106", "0000000193", "0000000194", "0000000195", "0000000225"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    types.CLOSE();

    // A second check, or a folder whose tables exist empty, adds nothing.
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_EQ(data::ABZEICHENTYP(fixed).LASTREC(), ids.size());
    const TempDir other;
    writeTable(other / "Abztyp.dbf", data::ABZEICHENTYP::LAYOUT(), {});
    writeTable(other / "NOTENFOLGE.DBF", data::NOTFOL::LAYOUT(), {});
    window->CDATAPATH = other.path().string();
    window->_CDATAPATH = other.path().string();
    ASSERT_TRUE(shell::runStartupCheck(*window));
    const data::FixedDataHost otherHost(other.path());
    EXPECT_EQ(data::ABZEICHENTYP(otherHost).LASTREC(), 0u);
    EXPECT_EQ(data::NOTFOL(otherHost).LASTREC(), 0u);
}

TEST_F(StartupCheck, SecondRunOnlyReloadsAndPicksUpTheJudgesOfTheActiveEvent)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
    }
    {
        const auto fixed = host();
        data::PRSTAMM exams(fixed);
        ASSERT_TRUE(exams.APPEND());
        EXPECT_TRUE(exams.VANUM("S000000001"));
        EXPECT_TRUE(exams.ID("0000000001"));
        EXPECT_TRUE(exams.RICHTER1("Erster Richter"));
        EXPECT_TRUE(exams.RIRPNR1("1111111"));
        EXPECT_TRUE(exams.RICHTER2("LK Richter"));
        EXPECT_TRUE(exams.RIRPNR2("2222222"));
        EXPECT_TRUE(exams.COMMIT());
        EXPECT_TRUE(exams.UNLOCK());
    }
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(boxes.boxes.empty());
    const auto fixed = host();
    EXPECT_EQ(data::VASTAMM(fixed).LASTREC(), 1u);
    EXPECT_EQ(data::VASTAMMLOC(fixed).LASTREC(), 1u);
    EXPECT_EQ(window->_RISTD, "Erster Richter");
    EXPECT_EQ(window->_RISTDPRNUM, "1111111");
    EXPECT_EQ(window->_RILK, "LK Richter");
    EXPECT_EQ(window->_RILKPRNUM, "2222222");
    ASSERT_TRUE(window->_ARICHTERVA.has_value());
    EXPECT_EQ(window->_ARICHTERVA->size(), 2u);
}

TEST_F(StartupCheck, EventTableWithOnlyDeletedEventsGetsASampleAndTheActiveEventTheFirstVisible)
{
    dbs::TableLayout layout = data::VASTAMM::LAYOUT();
    writeTable(dataFolder() / layout.fileName, layout, {{{"VANUM", "S000000007"}, {"VABEZ", "Alt"}}}, {0});
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const auto fixed = host();
    EXPECT_EQ(data::VASTAMM(fixed).LASTREC(), 2u);
    EXPECT_EQ(window->_CVANUMMER, "S000000001");
}

// The event table cut inside its last record (as a crash of another program may leave it).
class DamagedEventTable : public StartupCheck {
protected:
    void SetUp() override
    {
        StartupCheck::SetUp();
        dbs::TableLayout layout = data::VASTAMM::LAYOUT();
        writeTable(dataFolder() / layout.fileName, layout, {{{"VANUM", "S000000007"}, {"VABEZ", "Alt"}}});
        path = *dbs::findFile(dataFolder() / layout.fileName);
        damaged = bytesOf(path);
        damaged.resize(damaged.size() - 5);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    }
    static std::string bytesOf(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static bool anyBoxSays(const BoxRecorder& boxes, std::string_view part)
    {
        for (const auto& box : boxes.boxes)
            if (box.text.find(part) != std::string::npos)
                return true;
        return false;
    }

    fs::path path;
    std::string damaged;
};

TEST_F(DamagedEventTable, IsNamedKeptAsItIsAndGetsNoSampleEventWhenRepairIsDeclined)
{
    BoxRecorder boxes([](const gui::MessageBoxRequest& request) {
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
    });
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_EQ(bytesOf(path), damaged);
    EXPECT_FALSE(anyBoxSays(boxes, shell::kSampleEventText));
    // The question names it and says that it stays read-only until its repair.
    EXPECT_TRUE(anyBoxSays(boxes,
                           "Die Tabelle QMSTAMM.DBF ist besch\xE4"
                           "digt"));
    EXPECT_TRUE(anyBoxSays(boxes, shell::kRepairDeclinedText));
    EXPECT_FALSE(fs::exists(path.string() + ".1.bak"));
}

TEST_F(DamagedEventTable, IsRepairedAfterABackupWhenTheUserAgrees)
{
    BoxRecorder boxes;  // answers Yes
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(anyBoxSays(boxes,
                           "Die Tabelle QMSTAMM.DBF ist besch\xE4"
                           "digt"));
    EXPECT_EQ(bytesOf(path.string() + ".1.bak"), damaged);
    // The incomplete record stays in the backup; the sound, empty table gets the sample.
    const auto fixed = host();
    data::VASTAMM events(fixed);
    EXPECT_FALSE(events.isDamaged());
    EXPECT_EQ(events.LASTREC(), 1u);
    EXPECT_EQ(rt::AllTrim(events.VANUM()), "S000000001");
}

TEST_F(StartupCheck, ActiveEventWhoseOnlyRecordIsDeletedLoadsNothingAndNamesNoResultsTable)
{
    writeTable(dataFolder() / data::VASTAMMLOC::LAYOUT().fileName, data::VASTAMMLOC::LAYOUT(),
               {{{"VANUM", "S000000005"}, {"OORT", "Irgendwo   "}}}, {0});
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_EQ(window->_CVANUMMER, "");
    EXPECT_EQ(window->_DBEGINN, rt::today());
    EXPECT_FALSE(exists("APR.DBF"));
    EXPECT_FALSE(exists("S000000005APR.DBF"));
}

TEST_F(StartupCheck, ValuesOfTheActiveEventAreTrimmedAndAnEmptyDayBecomesToday)
{
    // The active event is one of the events (an active event whose event is gone gets no
    // results table made); the active-event record is its activation's copy.
    const std::vector<RecordValues> event{{{"VANUM", "S000000005"},
                                           {"VABEZ", "  Sommerfest  "},
                                           {"OORT", "Irgendwo   "},
                                           {"OPLZ", " 12345"},
                                           {"BEGINN", "2024-06-01"}}};
    writeTable(dataFolder() / data::VASTAMM::LAYOUT().fileName, data::VASTAMM::LAYOUT(), event);
    writeTable(dataFolder() / data::VASTAMMLOC::LAYOUT().fileName, data::VASTAMMLOC::LAYOUT(), event);
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_EQ(window->_CVANUMMER, "S000000005");
    EXPECT_EQ(window->_CVANAME, "Sommerfest");
    EXPECT_EQ(window->_CVAORT, "Irgendwo");
    EXPECT_EQ(window->_DBEGINN, data::TEXTZUDATUM("2024-06-01"));
    EXPECT_EQ(window->_DENDE, rt::today());
    EXPECT_TRUE(exists("S000000005APR.DBF"));
    EXPECT_NE(window->caption().find("Plz/Ort: 12345 Irgendwo"), std::string::npos);
    EXPECT_EQ(window->caption().back(), 'o');
}

// A folder below one that is missing and cannot be made (no write permission where it would
// go) is refused for that cause, not as a folder that is not there.
TEST_F(StartupCheck, AFolderThatCannotBeMadeIsRefusedForWhyItCannot)
{
    const fs::path scratch = programFolder() / "locked" / "Temp";
    FaultPlan refusals;
    refusals.failEvery(rt::FileOp::MakeFolder, "locked", EACCES);
    rt::ScopedFaultInjector faults(refusals);
    const auto refused = shell::folderWriteRefusal(scratch, "acdfg.xxx");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("keine Berechtigung (Zugriff verweigert)"), std::string::npos) << *refused;
    EXPECT_EQ(refused->find("nicht vorhanden"), std::string::npos) << *refused;
    EXPECT_FALSE(fs::exists(scratch.parent_path()));
}

TEST_F(StartupCheck, UnwritableBackupFolderIsNamedAndTheCheckGoesOn)
{
    // A folder that cannot be made, and one the system will not let the program write to
    // (a program folder the user may only read: the test hooks refuse the probe file and the
    // new folder).
    const fs::path missing = programFolder() / "missing" / "BCKData";
    const fs::path refused = programFolder() / "BCKData";
    fs::create_directories(refused);
    for (const fs::path& backup : {missing, refused}) {
        SCOPED_TRACE(backup.string());
        window->_CBACKUPPATH = backup.string();
        FaultPlan refusals;
        refusals.failEvery(rt::FileOp::Open, "acdfi.xxx", EACCES);
        refusals.failEvery(rt::FileOp::MakeFolder, "BCKData", EACCES);
        rt::ScopedFaultInjector faults(refusals);
        BoxRecorder boxes;
        EXPECT_EQ(shell::startupCheck(*window), shell::CheckEnd::Named);
        // One box naming the folder, what waits for it and the way on; then the check runs
        // on as ever: every table made, the sample event and its results table.
        ASSERT_EQ(boxes.boxes.size(), backup == missing ? 2u : 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].caption, "");
        EXPECT_EQ(boxes.boxes[0].text,
                  shell::folderNotWritableText(backup.string(), "keine Berechtigung (Zugriff verweigert)") + "\n" +
                      std::string(shell::kBackupFolderRefusedText));
        if (backup == missing) {
            EXPECT_EQ(boxes.boxes[1].text, shell::kSampleEventText);
        }
        EXPECT_TRUE(exists("QMARCHIV.DBF"));
        EXPECT_TRUE(exists("S000000001APR.DBF"));
        EXPECT_EQ(window->_CVANUMMER, "S000000001");
    }
}

TEST_F(StartupCheck, OlderJudgesTableIsMigratedAndIndexedOnTheWay)
{
    const dbs::TableLayout older{
        "RICHTER.DBF",
        {{"PNR", 'C', 7, 0}, {"NAME", 'C', 60, 0}, {"NF", 'C', 3, 0}, {"QUAL1", 'C', 50, 0}},
        {}};
    writeTable(dataFolder() / "RICHTER.DBF", older, {{{"PNR", "0000009"}, {"NAME", "Alt"}, {"QUAL1", "Q"}}});
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    // The sample event, then the closing message of the adaptation with the old table's file.
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    EXPECT_TRUE(boxes.boxes[1].text.starts_with(std::string(shell::kUpgradeDoneText) + "\n\n")) << boxes.boxes[1].text;
    EXPECT_NE(boxes.boxes[1].text.find("RICHTER.DBF: RICHTER.DBF.1.bak"), std::string::npos) << boxes.boxes[1].text;
    dbs::DbServer judges(dbs::OpenSpec{dataFolder() / "RICHTER.DBF"});
    EXPECT_EQ(judges.ORDERCOUNT(), 4);
    EXPECT_EQ(judges.LASTREC(), 1u);
    judges.SETORDER(0);
    judges.GOTOP();
    EXPECT_EQ(rt::RTrim(dbs::asText(judges.FIELDGET("R_QUAL"))), "Q");
    EXPECT_EQ(rt::RTrim(dbs::asText(judges.FIELDGET("NF"))), "GER");
}

TEST_F(StartupCheck, JudgesTableInUseIsHeldReadOnlyNamedWithTheWayOnAndTheCheckGoesOn)
{
    const dbs::TableLayout older{"RICHTER.DBF", {{"PNR", 'C', 7, 0}, {"NAME", 'C', 60, 0}}, {}};
    writeTable(dataFolder() / "RICHTER.DBF", older, {{{"PNR", "0000009"}}});
    const std::string oldBytes = fileBytes(dataFolder() / "RICHTER.DBF");
    dbs::DbServer holder(dbs::OpenSpec{dataFolder() / "RICHTER.DBF"});
    ASSERT_TRUE(holder.isOpen());
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    // The sample event, then one box with a caption: the table, that another station uses it,
    // that it stays as it is and read-only, and that the next start tries again.
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    const auto& box = boxes.boxes[1];
    EXPECT_EQ(box.caption, "Stop !");
    for (const std::string_view part :
         {std::string_view("RICHTER.DBF"), shell::kUpgradeNotBegunText, shell::kUpgradeCloseOtherStationsText,
          shell::kOlderLayoutHeldText})
        EXPECT_NE(box.text.find(part), std::string::npos) << part << "\n" << box.text;
    EXPECT_EQ(window->_CVANUMMER, "S000000001");
    EXPECT_EQ(holder.FCOUNT(), 2);
    EXPECT_EQ(holder.LASTREC(), 1u);
    holder.CLOSE();
    EXPECT_TRUE(fileBytes(dataFolder() / "RICHTER.DBF") == oldBytes);
    // The judge archive reads it and refuses every write with the reason until it is adapted.
    EXPECT_EQ(data::tableAccess<data::RICHTERDB>(window->dataHost()).level, data::TableAccess::Level::ReadOnly);
    data::RICHTERDB judges(window->dataHost());
    EXPECT_FALSE(judges.APPEND());
    EXPECT_EQ(judges.failure().message, "RICHTER.DBF: " + std::string(data::kOlderLayoutReason));
}

// The copy of the first event into the empty active-event table cut short after its append:
// the record it left blank, or took back as deleted, holds no active event. The next start
// fills it, so that an event is active again without an activation by hand; nothing else is
// appended.
TEST_F(StartupCheck, AnActiveEventRecordLeftBlankByACutFillIsFilledAtTheNextStart)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
    }
    const fs::path activeTable = dataFolder() / "QMSTAMMLOC.DBF";
    const auto startOver = [&] {
        fs::remove(activeTable);
        data::VASTAMMLOC(host()).CLOSE();  // made empty
    };
    const auto expectFilled = [&] {
        EXPECT_EQ(window->_CVANUMMER, "S000000001");
        data::VASTAMMLOC active(host());
        EXPECT_EQ(active.LASTREC(), 1u);
        ASSERT_TRUE(active.GOTO(1));
        EXPECT_FALSE(active.deleted());
        EXPECT_EQ(active.VANUM(), "S000000001");
        EXPECT_EQ(rt::AllTrim(active.OORT()), "Musterhausen");
    };
    for (const bool takenBack : {false, true}) {
        SCOPED_TRACE(takenBack ? "blank record marked deleted" : "blank record");
        startOver();
        {
            data::VASTAMMLOC active(host());
            ASSERT_TRUE(active.APPEND());
            if (takenBack) {
                EXPECT_TRUE(active.DELETE());
            }
            EXPECT_TRUE(active.COMMIT() && active.UNLOCK());
        }
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        expectFilled();
    }

    // The fill's writes are refused once its record is in the file: the start says so and
    // takes the record back; the next start fills it.
    startOver();
    struct RefuseWritesAfterTheAppend : rt::FaultInjector {
        fs::path table;
        std::uintmax_t empty = 0;  // the file's size without records
        bool refused = false;
        std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
        {
            std::error_code error;
            if (op != rt::FileOp::Write || path != table || fs::file_size(path, error) <= empty)
                return std::nullopt;
            refused = true;
            return rt::fail(rt::ErrorKind::IO, "injected");
        }
    } injector;
    injector.table = *dbs::findFile(activeTable);
    injector.empty = fs::file_size(injector.table);
    {
        BoxRecorder boxes;
        rt::ScopedFaultInjector guard(injector);
        ASSERT_TRUE(shell::runStartupCheck(*window));
        EXPECT_TRUE(injector.refused);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_NE(boxes.boxes[0].text.find(std::string(shell::kActiveEventFailedText)), std::string::npos)
            << boxes.captionsAndTexts();
    }
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    expectFilled();
}

TEST_F(StartupCheck, InstalledAsTheMainWindowsStartupCheck)
{
    ScopedServices services;
    shell::installStartupServices(*services);
    BoxRecorder boxes;
    (void)window->CHECKTABLES();
    EXPECT_EQ(window->_CVANUMMER, "S000000001");
}

// Presses "Abbruch" of the first visible progress dialog that `when` accepts, as soon as the
// pending events run; `pressed` says whether it did.
class AbbruchPress {
public:
    AbbruchPress(std::function<bool(toolkit::WARTE1&)> when, bool& pressed) : when_(std::move(when)), pressed_(pressed)
    {
        pressed_ = false;
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<toolkit::WARTE1*>(widget);
                if (dialog && dialog->isVisible() && !dialog->hasEnded() && when_(*dialog)) {
                    timer_.stop();
                    pressed_ = true;
                    dialog->ABBRUCH();
                    return;
                }
            }
        });
        timer_.start();
    }

private:
    std::function<bool(toolkit::WARTE1&)> when_;
    bool& pressed_;
    QTimer timer_;
};

// "Abbruch" of the check's progress dialog: pressed at the first moment of a start with
// participants to catch up into the archive, the check does not heed it and every
// participant is taken; pressed while the catch-up runs, the catch-up stops, a box says how
// far it came and that the next start goes on, and the next start takes the rest. Before, a
// press at the first moment stopped the catch-up before its first person without a word.
TEST_F(StartupCheck, AbbruchIsHeardOnlyDuringTheCatchUpWhichSaysWhereItStopped)
{
    constexpr int kPersons = 30;
    {
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
    }
    const auto fixed = host();
    {
        data::APR results(fixed);
        ASSERT_TRUE(results.FLOCK());
        for (int person = 1; person <= kPersons; ++person) {
            char id[24];
            std::snprintf(id, sizeof id, "A%018d", person);
            ASSERT_TRUE(results.APPEND(false));
            ASSERT_TRUE(results.TID(id) && results.NNAME("Reiter " + std::to_string(person)) &&
                        results.VNUMMER("123451067") && results.COMMIT());
        }
        ASSERT_TRUE(results.UNLOCK());
    }
    const auto archived = [&fixed] { return data::TARCHIV(fixed).LASTREC(); };
    const auto catchUpShown = [](toolkit::WARTE1& dialog) {
        const QLabel* line = dialog.control<QLabel>("STEXT");
        return line && line->text().startsWith(gui::toQt(shell::kCatchUpProgressText1));
    };
    bool pressed = false;
    struct Case {
        const char* what;
        std::function<bool(toolkit::WARTE1&)> when;
        int archivedAfter;
    };
    const Case cases[] = {
        {"at the first moment", [](toolkit::WARTE1&) { return true; }, kPersons},
        {"during the catch-up", catchUpShown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fs::remove(dataFolder() / "QMARCHIV.DBF"));
        fs::remove(dataFolder() / "QMARCHIV.CDX");
        BoxRecorder boxes;
        {
            const AbbruchPress press(c.when, pressed);
            EXPECT_EQ(shell::startupCheck(*window), c.archivedAfter == kPersons ? shell::CheckEnd::Clean
                                                                                : shell::CheckEnd::Named);
        }
        EXPECT_EQ(archived(), std::uint32_t(c.archivedAfter));
        EXPECT_TRUE(pressed) << "no progress dialog to press";
        if (c.archivedAfter == kPersons) {
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text, "Velm hat 0 von 30 Teilnehmern der aktiven Veranstaltung ins Teilnehmerarchiv "
                                       "\xFC" "bernommen. Sie haben sie mit \"Abbruch\" beendet.\nDer n\xE4" "chste "
                                       "Start von Velm \xFC" "bernimmt die \xFC" "brigen 30.");
        BoxRecorder next;
        EXPECT_EQ(shell::startupCheck(*window), shell::CheckEnd::Clean);
        EXPECT_EQ(archived(), std::uint32_t(kPersons));
        EXPECT_TRUE(next.boxes.empty()) << next.captionsAndTexts();
    }
}

// A table of no bytes (a copy that stopped before it wrote anything) is named once, with
// the offer to make it anew; the empty file is kept as a backup.
class EmptyEventTable : public StartupCheck {
protected:
    void SetUp() override
    {
        StartupCheck::SetUp();
        std::ofstream(dataFolder() / "QMSTAMM.DBF", std::ios::binary);
    }
    static std::vector<std::string> texts(const BoxRecorder& boxes)
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }
};

TEST_F(EmptyEventTable, IsMadeAnewAfterConsentWithTheEmptyFileKept)
{
    BoxRecorder boxes;  // answers Yes
    ASSERT_TRUE(shell::runStartupCheck(*window));
    const auto shown = texts(boxes);
    ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], shell::emptyTableQuestion("QMSTAMM.DBF"));
    EXPECT_NE(shown[1].find("QMSTAMM.DBF wurde neu angelegt"), std::string::npos) << shown[1];
    EXPECT_NE(shown[1].find("QMSTAMM.DBF.1.bak"), std::string::npos) << shown[1];
    EXPECT_EQ(shown[2], shell::kSampleEventText);
    ASSERT_TRUE(fs::exists(dataFolder() / "QMSTAMM.DBF.1.bak"));
    EXPECT_EQ(fs::file_size(dataFolder() / "QMSTAMM.DBF.1.bak"), 0u);
    const auto fixed = host();
    data::VASTAMM events(fixed);
    ASSERT_TRUE(events.isOpen());
    EXPECT_EQ(events.LASTREC(), 1u);
    EXPECT_EQ(window->_CVANUMMER, "S000000001");
}

TEST_F(EmptyEventTable, DeclinedIsNamedOnceAndLeftAsItIs)
{
    BoxRecorder boxes([](const gui::MessageBoxRequest& request) {
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
    });
    ASSERT_TRUE(shell::runStartupCheck(*window));
    // The question says what "Nein" leaves; no second box follows it.
    const auto shown = texts(boxes);
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], shell::emptyTableQuestion("QMSTAMM.DBF"));
    EXPECT_NE(shown[0].find("Mit \"Nein\" bleibt die leere Datei, wie sie ist"), std::string::npos) << shown[0];
    EXPECT_EQ(fs::file_size(dataFolder() / "QMSTAMM.DBF"), 0u);
    EXPECT_FALSE(fs::exists(dataFolder() / "QMSTAMM.DBF.1.bak"));
}

// A badge-type table of no bytes is made anew as a missing one is made: with the example
// badge types a new table gets, and the message names them.
TEST_F(StartupCheck, BadgeTypeTableOfNoBytesIsMadeAnewWithTheExampleBadgeTypesOfANewOne)
{
    std::ofstream(dataFolder() / "Abztyp.dbf", std::ios::binary);
    BoxRecorder boxes;  // answers Yes
    ASSERT_TRUE(shell::runStartupCheck(*window));
    const std::string made = "Abztyp.dbf wurde neu angelegt.\nTabelle \"Abztyp.dbf\": die leere Datei ist gesichert in "
                             "\"Abztyp.dbf.1.bak\"; neu angelegt wie eine fehlende Tabelle, mit " +
                             std::to_string(data::badgeTypeSeedRows().size()) + " Beispielzeilen";
    EXPECT_TRUE(std::any_of(boxes.boxes.begin(), boxes.boxes.end(),
                            [&made](const auto& box) { return box.text.find(made) != std::string::npos; }))
        << boxes.boxes.size();
    EXPECT_EQ(fs::file_size(dataFolder() / "Abztyp.dbf.1.bak"), 0u);
    const auto fixed = host();
    EXPECT_EQ(data::ABZEICHENTYP(fixed).LASTREC(), data::badgeTypeSeedRows().size());
}

}  // namespace
}  // namespace velm::test
