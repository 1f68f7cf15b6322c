// A station killed at each write of a save in turn, as a crash cuts it: after the next
// start (the start-up check) and another station's append, every table passes its full
// index check, no person identifier stands twice in the results table or the participant
// archive, and a new participant is either listed (in the archive too) or nowhere; an
// edited participant and saved grades read as stored before the save or after it, never
// half of each.

#include "data/apr.h"
#include "data/data_host.h"
#include "data/prstamm.h"
#include "exams/result_window.h"
#include "persons/date_picker.h"
#include "persons/participant_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/list_items.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/table.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/child_process.h"
#include "support/temp_folders.h"
#include "toolkit/sle_numeric.h"
#include "result_window_entry.h"

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

namespace velm::test {
namespace {

constexpr const char* kResults = "S000000001APR.DBF";
constexpr const char* kArchive = "QMARCHIV.DBF";

// Ends the process with SIGKILL at its n-th file write, before that write reaches the
// file: what a crash at that point leaves behind.
class KillAtWrite : public rt::FaultInjector {
public:
    explicit KillAtWrite(int n) : n_(n) {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path&) override
    {
        if (op == rt::FileOp::Write && ++writes_ == n_)
            ::raise(SIGKILL);
        return std::nullopt;
    }

private:
    int n_;
    int writes_ = 0;
};

// Ends the process with SIGKILL at the first write to `table` after a write to its index
// file: in the save of a new record, the write of the header's count, the record and its
// keys being in their files.
class KillBeforeTheCount : public rt::FaultInjector {
public:
    explicit KillBeforeTheCount(std::string table) : table_(rt::Upper(table))
    {
        index_ = table_.substr(0, table_.size() - 3) + "CDX";
    }
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op != rt::FileOp::Write)
            return std::nullopt;
        const std::string name = rt::Upper(path.filename().string());
        if (name == index_)
            keysWritten_ = true;
        else if (name == table_ && keysWritten_)
            ::raise(SIGKILL);
        return std::nullopt;
    }

private:
    std::string table_;
    std::string index_;
    bool keysWritten_ = false;
};

// How many whole records the file of a table holds beyond the count in its header.
long recordsBeyondTheCount(const std::filesystem::path& table)
{
    std::ifstream in(table, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 12)
        return -1;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
    const std::uint32_t count = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    const std::uint32_t headerLength = byte(8) | byte(9) << 8;
    const std::uint32_t recordLength = byte(10) | byte(11) << 8;
    if (recordLength == 0 || bytes.size() < headerLength)
        return -1;
    return static_cast<long>((bytes.size() - headerLength) / recordLength) - static_cast<long>(count);
}

// A row as the table file holds it (deleted rows too), with the fields a test reads.
struct Row {
    std::uint32_t record = 0;
    bool deleted = false;
    std::map<std::string, std::string> fields;
};

class CutSave : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        host.emplace(dataFolder(), "S000000001");
        window = shellWindowOn(dataFolder(), programFolder());
        shell::installStartupServices(*services);
        shell::installExamServices(*services);
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
        addBasisExam001(*host);
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    // The participant dialog of exam 001 on `record` (0: a new participant), filled with
    // the names and place given; "Speichern". The record saved, 0 when none.
    std::uint32_t save(std::uint32_t record, const std::string& first, const std::string& last,
                       const char* place = "Lindenhof")
    {
        persons::VAREITER dialog(nullptr, *host);
        dialog.CPRNUMMER = "001";
        dialog.CID = "0000000101";
        dialog.SETUP(record);
        dialog.setControlText("VNAME", first);
        dialog.setControlText("NNAME", last);
        dialog.setControlText("PLZ", "12345");
        dialog.setControlText("ORT", place);
        persons::setPickerDate(dialog.birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog.noClubBox()->setChecked(true);
        dialog.SPEICHERN();
        return static_cast<std::uint32_t>(std::max(dialog.dialogResult(), 0));
    }

    // Runs `action` in a station of its own that is killed at its n-th file write. False
    // when the action finished before it made n writes.
    static bool killedAt(int n, const std::function<void()>& action)
    {
        const pid_t station = spawn([&] {
            BoxRecorder boxes;
            KillAtWrite kill(n);
            rt::ScopedFaultInjector faults(kill);
            action();
            return boxes.boxes.empty() ? 0 : 1;
        });
        const int code = waitFor(station);
        EXPECT_TRUE(code == 0 || code == 128 + SIGKILL) << "write " << n << ": " << code;
        return code == 128 + SIGKILL;
    }

    // The killed station starts again: its start-up check names a key change the kill cut
    // between its index write and its record write, and repairs it with the office's Yes.
    // Then another station adds a participant of its own.
    void restartAndAppend(const std::string& last)
    {
        BoxRecorder boxes;  // answers Yes
        ASSERT_TRUE(shell::runStartupCheck(*window));
        for (const auto& box : boxes.boxes) {
            const bool asked = box.text.find(shell::kRepairQuestion) != std::string::npos;
            EXPECT_TRUE(asked || box.text.find(" wurde repariert.") != std::string::npos) << box.text;
            keyChangesCut += asked ? 1 : 0;
        }
        ASSERT_GT(save(0, "Lea", last), 0u);
    }

    // What the index check may find.
    enum class Check {
        Sound,
        // A tag out of step with one record: a kill between the index write and the record
        // write of a changed key leaves it (no order of writes to two files prevents that);
        // the check must name it, and the repair mends it.
        KeyChangeCut,
        // Right after a kill, before any station started or appended: keys of a record
        // beyond the count, which the full check names; the rows are read without it.
        None,
    };

    // Every counted row of a table, read in exclusive use after its full index check.
    std::vector<Row> checkedRows(const char* file, std::initializer_list<const char*> names,
                                 Check expected = Check::Sound)
    {
        xbase::OpenOptions exclusive;
        exclusive.shared = false;
        const std::filesystem::path path = dataFolder() / file;
        auto opened = xbase::Table::open(path, exclusive);
        EXPECT_TRUE(opened) << file << ": " << opened.error();
        if (!opened)
            return {};
        if (auto check = expected == Check::None ? rt::Status() : (*opened)->checkStructure(); !check) {
            EXPECT_TRUE(expected == Check::KeyChangeCut && check.is(rt::ErrorKind::Damaged))
                << file << ": " << check.error();
            opened->reset();
            auto repaired = xbase::Table::repair(path);
            EXPECT_TRUE(repaired) << repaired.error();
            ++keyChangesCut;
            opened = xbase::Table::open(path, exclusive);
            EXPECT_TRUE(opened && (*opened)->checkStructure()) << file;
            if (!opened)
                return {};
        }
        xbase::Table& table = **opened;
        std::vector<Row> rows;
        for (std::uint32_t record = 1; record <= table.lastRec(); ++record) {
            EXPECT_TRUE(table.goTo(record));
            Row row{record, table.deleted(), {}};
            for (const char* name : names)
                row.fields[name] = rt::AllTrim(std::get<std::string>(table.fieldGet(name)));
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // No identifier stands in two rows of the results table or of the archive.
    void expectEveryIdOnce()
    {
        for (const auto& [file, field] : {std::pair{kResults, "TID"}, std::pair{kArchive, "ID"}}) {
            std::map<std::string, int> seen;
            for (const Row& row : checkedRows(file, {field}))
                EXPECT_EQ(++seen[row.fields.at(field)], 1) << file << ": " << row.fields.at(field);
        }
    }

    // The rows of a table with the last name given, not marked deleted.
    std::vector<Row> named(const char* file, const std::string& last, Check expected = Check::Sound)
    {
        std::vector<Row> found;
        for (Row& row : checkedRows(file, {"VNAME", "NNAME", "ORT"}, expected))
            if (!row.deleted && row.fields.at("NNAME") == last)
                found.push_back(std::move(row));
        return found;
    }

    // The names the result window lists for exam 001.
    std::vector<std::string> listed()
    {
        window->CPRNUM = "001";
        window->CPRBEZEICH = "Beispiel - Basispass mit Durchschnitt BASIS";
        window->OPENPRUEFUNG();
        auto* result = qobject_cast<exams::ERGDAT*>(window->activeChild());
        EXPECT_TRUE(result);
        std::vector<std::string> names;
        if (!result)
            return names;
        for (int row = 0; row < result->nameBox()->count(); ++row)
            names.push_back(gui::listItemText(result->nameBox(), row));
        result->close();
        gui::processPendingEvents();
        return names;
    }

    std::optional<data::FixedDataHost> host;
    int keyChangesCut = 0;
    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

// A new participant's save killed at each of its writes in turn (the record, each index
// write, the header, then the same in the archive). Another station's append, before the
// restart or after it, never brings the participant back; after the restart he is listed
// once, with one archive person, or nowhere.
TEST_F(CutSave, ANewParticipantCutByACrashIsListedOnceAfterTheNextStartOrNowhere)
{
    ASSERT_GT(save(0, "Anna", "Adler"), 0u);
    int writes = 0;
    bool listedOnce = false;
    bool nowhere = false;
    for (int n = 1; writes == 0; ++n) {
        ASSERT_LT(n, 100) << "the save never ends";
        for (const bool appendFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (appendFirst ? ", another station appends first" : ""));
            const std::string last = "Juliet" + std::to_string(n) + (appendFirst ? "b" : "a");
            const std::string other = "Lima" + std::to_string(n) + (appendFirst ? "b" : "a");
            if (!killedAt(n, [&] { save(0, "Jan", last); })) {
                writes = n - 1;
                break;
            }
            if (appendFirst) {
                const std::size_t counted = named(kResults, last, Check::None).size();
                ASSERT_GT(save(0, "Lea", other), 0u);
                EXPECT_EQ(named(kResults, last).size(), counted) << "brought back by another station's append";
                BoxRecorder boxes;
                ASSERT_TRUE(shell::runStartupCheck(*window));
                EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
            } else {
                restartAndAppend(other);
            }
            expectEveryIdOnce();
            const auto results = named(kResults, last);
            const auto archive = named(kArchive, last);
            ASSERT_LE(results.size(), 1u);
            EXPECT_EQ(archive.size(), results.size()) << "listed, and a person of the archive, or neither";
            const auto names = listed();
            const bool shown = std::find(names.begin(), names.end(), last + ",Jan") != names.end();
            EXPECT_EQ(shown, results.size() == 1);
            EXPECT_EQ(std::count(names.begin(), names.end(), other + ",Lea"), 1);
            listedOnce = listedOnce || shown;
            nowhere = nowhere || !shown;
        }
    }
    // The record, a key in each of two tags and the count in both tables at least.
    EXPECT_GE(writes, 8);
    EXPECT_TRUE(listedOnce && nowhere) << "both ends were met";
}

// The save killed when the participant's record and its keys are written, before the
// header counts the record: the next start takes the record in with its keys, so that the
// result window lists the participant and the archive holds him, once.
TEST_F(CutSave, ASaveKilledBeforeItsCountIsTakenInByTheNextStart)
{
    ASSERT_GT(save(0, "Anna", "Adler"), 0u);
    const pid_t station = spawn([&] {
        BoxRecorder boxes;
        KillBeforeTheCount kill(kResults);
        rt::ScopedFaultInjector faults(kill);
        save(0, "Jan", "Juliet");
        return 0;
    });
    ASSERT_EQ(waitFor(station), 128 + SIGKILL) << "the save ended before its count was written";
    ASSERT_EQ(recordsBeyondTheCount(dataFolder() / kResults), 1);
    EXPECT_TRUE(named(kResults, "Juliet", Check::None).empty()) << "not counted before the start";

    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    EXPECT_EQ(recordsBeyondTheCount(dataFolder() / kResults), 0);
    EXPECT_EQ(named(kResults, "Juliet").size(), 1u);
    EXPECT_EQ(named(kArchive, "Juliet").size(), 1u);
    expectEveryIdOnce();
    const auto names = listed();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Juliet,Jan"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Adler,Anna"), 1);
}

// An edited participant's save killed at each of its writes in turn: the participant and
// the archive person read as before the save or as after it, each field alike, once.
TEST_F(CutSave, AnEditedParticipantCutByACrashReadsAsBeforeOrAfterTheSave)
{
    const std::uint32_t record = save(0, "Anna", "Adler", "Altdorf");
    ASSERT_GT(record, 0u);
    std::string before = "Adler";
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        const std::string after = "Zander" + std::to_string(n);
        if (!killedAt(n, [&] { save(record, "Berta", after, "Neustadt"); })) {
            EXPECT_EQ(named(kResults, after).size(), 1u);
            break;
        }
        restartAndAppend("Lima" + std::to_string(n));
        for (const char* file : {kResults, kArchive}) {
            SCOPED_TRACE(file);
            const auto old = named(file, before, Check::KeyChangeCut);
            const auto changed = named(file, after);
            ASSERT_EQ(old.size() + changed.size(), 1u);
            const Row& row = old.empty() ? changed.front() : old.front();
            const bool isNew = old.empty();
            EXPECT_EQ(row.fields.at("VNAME"), isNew ? "Berta" : "Anna");
            EXPECT_EQ(row.fields.at("ORT"), isNew ? "Neustadt" : "Altdorf");
        }
        expectEveryIdOnce();
        // The next round starts from what the results table holds. Where the kill left the
        // archive behind the participant, the dialog says so as it opens (answered "Ja": the
        // form shows the archive's values), and the save brings the archive up to the form.
        if (named(kResults, after).size() == 1) {
            BoxRecorder boxes;
            ASSERT_GT(save(record, "Anna", after, "Altdorf"), 0u);
            for (const auto& box : boxes.boxes)
                EXPECT_EQ(box.caption, persons::kArchiveDiffersCaption) << box.text;
            before = after;
        }
        ASSERT_LT(n, 100) << "the save never ends";
    }
    RecordProperty("key_changes_cut", keyChangesCut);
}

// Grades saved in the result window, the station killed at each write in turn: the
// participant reads with all the grades of the save or with none of them.
TEST_F(CutSave, GradesCutByACrashAreStoredWholeOrNotAtAll)
{
    const std::uint32_t record = save(0, "Anna", "Adler");
    ASSERT_GT(record, 0u);
    const auto grades = [&] {
        std::vector<std::string> stored;
        for (const Row& row : checkedRows(kResults, {"FELD1", "FELD2", "FELD3"}))
            if (row.record == record)
                stored = {row.fields.at("FELD1"), row.fields.at("FELD2"), row.fields.at("FELD3")};
        return stored;
    };
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        const bool killed = killedAt(n, [&] {
            window->CPRNUM = "001";
            window->CPRBEZEICH = "Beispiel - Basispass mit Durchschnitt BASIS";
            window->OPENPRUEFUNG();
            auto* result = qobject_cast<exams::ERGDAT*>(window->activeChild());
            if (!result)
                std::_Exit(3);
            result->nameBox()->setCurrentRow(0);
            typeGrades(*result, {std::pair{1, "7"}, std::pair{2, "8"}, std::pair{3, "6"}});
            qobject_cast<QPushButton*>(result->surface()->control("SPEICHERN"))->click();
        });
        restartAndAppend("Lima" + std::to_string(n));
        expectEveryIdOnce();
        const auto stored = grades();
        const bool none = stored == std::vector<std::string>{"", "", ""};
        const bool all = !stored.empty() && stored[0] == "7" && stored[1] == "8" && stored[2] == "6";
        EXPECT_TRUE(none || all) << stored.size();
        if (!killed) {
            EXPECT_TRUE(all);
            break;
        }
        ASSERT_LT(n, 100) << "the save never ends";
    }
}

}  // namespace
}  // namespace velm::test
