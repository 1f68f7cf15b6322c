#include "events/event_backup.h"
#include "events/event_command.h"
#include "events/event_restore.h"

#include "data/apr.h"
#include "event_test_support.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/os_faults.h"
#include "support/dialog_closer.h"
#include "support/fault_plan.h"
#include "support/file_dialog_typing.h"
#include "support/lock_wait_shown.h"
#include "support/refused_open.h"
#include "support/rows_without_keys.h"
#include "toolkit/info_dialogs.h"

#include <zip.h>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <tuple>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> folderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().lexically_relative(folder).string()] = {std::istreambuf_iterator<char>(in),
                                                                       {}};
        }
    }
    return files;
}

void installPacker(const fs::path& programFolder)
{
    const char* bin = std::getenv("VELM_TEST_BIN");
    ASSERT_NE(bin, nullptr);
    fs::create_symlink(fs::path(bin) / "VelmZip", programFolder / "VelmZip");
}

void installScriptPacker(const fs::path& programFolder, const std::string& body)
{
    const fs::path script = programFolder / "VelmZip";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
}

// Writes an archive whose entries are given by name and bytes; a name starting with "@"
// is stored as a symbolic link.
void writeArchive(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        const bool link = !name.empty() && name[0] == '@';
        auto* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
        const zip_int64_t index =
            zip_file_add(archive, (link ? name.substr(1) : name).c_str(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        if (link)
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// The bytes of the archive's entry of that name, found without regard to case.
std::string archiveEntry(const fs::path& archive, const std::string& name)
{
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return "<no archive>";
    std::string bytes = "<no entry>";
    zip_stat_t stat;
    if (zip_stat(zip, name.c_str(), ZIP_FL_NOCASE, &stat) == 0)
        if (zip_file_t* entry = zip_fopen_index(zip, stat.index, 0)) {
            bytes.assign(stat.size, '\0');
            if (zip_fread(entry, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
                bytes = "<cut entry>";
            zip_fclose(entry);
        }
    zip_discard(zip);
    return bytes;
}

// The names of an archive's entries, in their order.
std::vector<std::string> archiveEntries(const fs::path& path)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    zip_discard(archive);
    std::sort(names.begin(), names.end());
    return names;
}

class BackupRestore : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        installPacker(programFolder());
        addEvent({{"VANUM", "S000000001"}, {"VABEZ", "Aktiv"}});
        record = addEvent({{"VANUM", "S000000042"},
                           {"VABEZ",
                            "Sommer \xDC"
                            "bung"},
                           {"BEGINN", "2026-05-11"},
                           {"ENDE", "2026-05-12"},
                           {"OORT", "M\xFCnster"},
                           {"WEB", "www.lehrgang.de"}});
        for (const char* exam : {"001", "002", "003"})
            addExam(
                {{"VANUM", "S000000042"}, {"PRNUM", exam}, {"ID", "0000000193"}, {"RICHTER1", "Richter"}});
        addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}});
        const fs::path results = dataFolder() / "S000000042APR.DBF";
        ASSERT_TRUE(dbs::recreateTable(results, data::APR::LAYOUT()).ok());
        dbs::OpenSpec spec{results};
        spec.shared = false;
        dbs::DbServer table(spec);
        for (int participant = 1; participant <= 40; ++participant) {
            EXPECT_TRUE(table.APPEND());
            EXPECT_TRUE(table.FIELDPUT("PRNUM", dbs::FieldValue(std::string(participant % 3 == 0 ? "003" : "001"))));
            EXPECT_TRUE(table.FIELDPUT("VNAME", dbs::FieldValue("Vorname " + std::to_string(participant))));
            EXPECT_TRUE(table.FIELDPUT("NNAME", dbs::FieldValue(std::string("M\xFCller"))));
            EXPECT_TRUE(table.COMMIT());
        }
        table.CLOSE();
        resultsBytes = fileBytes(results);
        target = (root() / "Stick" / "S000000042.zip").string();
        fs::create_directories(root() / "Stick");
    }

    // A second installation with an empty data folder.
    std::unique_ptr<FakeEventHost> otherInstallation()
    {
        const fs::path program = root() / "Other" / "Velm";
        fs::create_directories(program / "BCKData");
        fs::create_directories(root() / "Other" / "DATA");
        installPacker(program);
        auto other = std::make_unique<FakeEventHost>(root() / "Other" / "DATA", program);
        // The start-up check has made the tables there.
        data::VASTAMM(other->dataHost()).CLOSE();
        data::PRSTAMM(other->dataHost()).CLOSE();
        data::VASTAMMLOC(other->dataHost()).CLOSE();
        return other;
    }

    std::uint32_t record = 0;
    std::string resultsBytes;
    std::string target;
};

TEST_F(BackupRestore, AnEventComesBackFieldByFieldInAnotherInstallation)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Export auf Laufwerk " + (root() / "Stick").string() + "/ beendet.");
        EXPECT_EQ(host->caption(), "VELM - Abzeichenbearbeitung");
        EXPECT_EQ(host->heldChanges, (std::vector<bool>{true, false}));
    }
    // The results table is named in the archive as in the data folder.
    EXPECT_EQ(archiveEntries(target),
              (std::vector<std::string>{"APRSTAMM.DBF", "QMSTAMM.DBF", "S000000042APR.DBF"}));
    EXPECT_TRUE(fs::is_empty(programFolder() / "BCKData")) << "the backup's copies of the tables are gone";

    auto other = otherInstallation();
    std::uint32_t restored = 0;
    {
        BoxRecorder boxes;
        restored = events::DOIMPORT(*other, target);
        ASSERT_GT(restored, 0u);
        // The box says what the restore changed in the results table: the mark of an index.
        EXPECT_EQ(boxes.boxes.back().text, events::importDoneText("S000000042APR.DBF"));
        EXPECT_EQ(other->checks, 1);
    }
    data::VASTAMM events(other->dataHost());
    events.GOTO(restored);
    EXPECT_EQ(events.VANUM(), "S000000042");
    EXPECT_EQ(rt::RTrim(events.VABEZ()),
              "Sommer \xDC"
              "bung");
    EXPECT_EQ(rt::RTrim(events.OORT()), "M\xFCnster");
    EXPECT_EQ(rt::RTrim(events.WEB()), "www.lehrgang.de");
    data::PRSTAMM exams(other->dataHost());
    int examCount = 0;
    for (exams.GOTOP(); !exams.eof(); exams.SKIP()) {
        ++examCount;
        EXPECT_EQ(exams.VANUM(), "S000000042");
        EXPECT_EQ(rt::RTrim(exams.RICHTER1()), "Richter");
    }
    EXPECT_EQ(examCount, 3);
    EXPECT_EQ(fileBytes(root() / "Other" / "DATA" / "S000000042APR.DBF"), resultsBytes);

    // The same archive again: the event is there already, nothing is added.
    const auto before = folderBytes(root() / "Other" / "DATA");
    BoxRecorder boxes;
    EXPECT_EQ(events::DOIMPORT(*other, target), 0u);
    EXPECT_EQ(boxes.boxes.front().caption, "S000000042 - Import nicht m\xF6glich");
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the refusal alone, no closing box\n" << boxes.captionsAndTexts();
    EXPECT_TRUE(folderBytes(root() / "Other" / "DATA") == before);
}

// Archives of earlier versions name the results table "<number>APR.dbf": they restore as well.
TEST_F(BackupRestore, AnArchiveNamingTheResultsTableInSmallLettersIsRestored)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::_VACOPYBACKUPFILES(*host, "S000000042").ok());
    }
    const fs::path set = programFolder() / "BCKData";
    const fs::path archive = root() / "Stick" / "earlier.zip";
    writeArchive(archive, {{"QMSTAMM.DBF", fileBytes(set / "QMSTAMM.DBF")},
                           {"APRSTAMM.DBF", fileBytes(set / "APRSTAMM.DBF")},
                           {"S000000042APR.dbf", fileBytes(set / "S000000042APR.DBF")}});
    auto other = otherInstallation();
    BoxRecorder boxes;
    EXPECT_GT(events::DOIMPORT(*other, archive.string()), 0u) << boxes.captionsAndTexts();
    EXPECT_EQ(fileBytes(root() / "Other" / "DATA" / "S000000042APR.DBF"), resultsBytes);
}

// The results table cannot take its name: nothing of the event is left in the data folder.
TEST_F(BackupRestore, ARefusedRenameOfTheResultsTableAddsNoEvent)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
    }
    struct RefuseResultsName : rt::FaultInjector {
        bool refused = false;
        std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
        {
            if (op != rt::FileOp::Rename || path.filename() != "S000000042APR.DBF")
                return std::nullopt;
            refused = true;
            return rt::fail(rt::ErrorKind::IO, "injected");
        }
    };
    auto other = otherInstallation();
    const auto before = folderBytes(root() / "Other" / "DATA");
    RefuseResultsName injector;
    {
        rt::ScopedFaultInjector guard(injector);
        BoxRecorder boxes;
        EXPECT_EQ(events::DOIMPORT(*other, target), 0u);
        EXPECT_EQ(boxes.boxes.size(), 1u) << "the refusal alone, no closing box\n" << boxes.captionsAndTexts();
    }
    EXPECT_TRUE(injector.refused);
    EXPECT_TRUE(folderBytes(root() / "Other" / "DATA") == before);
}

// An event never activated has no results table: its backup holds the event and its exams,
// and the restore brings back just these.
TEST_F(BackupRestore, AnEventWithoutResultsTableBacksUpAndRestoresWithEventAndExams)
{
    fs::remove(dataFolder() / "S000000042APR.DBF");
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
        EXPECT_EQ(boxes.boxes.size(), 1u);
    }
    auto other = otherInstallation();
    BoxRecorder boxes;
    const std::uint32_t restored = events::DOIMPORT(*other, target);
    ASSERT_GT(restored, 0u) << (boxes.boxes.empty() ? std::string() : boxes.boxes.front().text);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes.back().text, events::kImportDoneText);
    data::VASTAMM events(other->dataHost());
    events.GOTO(restored);
    EXPECT_EQ(events.VANUM(), "S000000042");
    data::PRSTAMM exams(other->dataHost());
    int examCount = 0;
    for (exams.GOTOP(); !exams.eof(); exams.SKIP())
        examCount += exams.VANUM() == "S000000042";
    EXPECT_EQ(examCount, 3);
    EXPECT_FALSE(rt::findExisting(root() / "Other" / "DATA" / "S000000042APR.DBF"));
}

// The results table is copied under a reader's lock that keeps every writer out, also when
// the system lets Velm only read it (mode 444): while another station holds a lock in it (a
// participant being saved), the backup waits a moment and is then refused with a message;
// once the lock is gone, it is made, and the archive holds the table as it lies.
TEST_F(BackupRestore, ABackupWhileAnotherStationHoldsALockInTheResultsIsRefused)
{
    for (const bool onlyReadable : {false, true}) {
        SCOPED_TRACE(onlyReadable ? "the results table can only be read" : "the results table is writable");
        fs::remove(target);
        // The other station opened the table before Velm's rights were taken away.
        dbs::DbServer station(dbs::OpenSpec{dataFolder() / "S000000042APR.DBF"});
        ASSERT_TRUE(station.isOpen());
        RefusedOpen readOnly("S000000042APR.DBF", rt::FileOp::OpenForWrite, dataFolder());
        std::optional<rt::ScopedFaultInjector> faults;
        if (onlyReadable)
            faults.emplace(readOnly);
        ASSERT_TRUE(station.GOTO(3));
        ASSERT_TRUE(station.RLOCK());
        {
            BoxRecorder boxes;
            EXPECT_FALSE(events::DOEXPORT(*host, "S000000042", target));
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            EXPECT_NE(boxes.boxes[0].text.find(
                          "Die Tabelle S000000042APR.DBF ist von einem anderen Arbeitsplatz gesperrt."),
                      std::string::npos)
                << boxes.boxes[0].text;
            EXPECT_EQ(boxes.boxes[0].caption, events::kBackupCancelledText);
            EXPECT_FALSE(fs::exists(target));
        }
        ASSERT_TRUE(station.UNLOCK());
        BoxRecorder boxes;
        EXPECT_TRUE(events::DOEXPORT(*host, "S000000042", target)) << boxes.captionsAndTexts();
        EXPECT_EQ(archiveEntry(target, "S000000042APR.DBF"), resultsBytes);
    }
}

// Every place where the backup and the restore meet a lock another station holds, with the
// progress dialog up: while the action waits, the dialog says which table it waits for and
// the windows answer (a timer fires in the wait); when the wait ends, the dialog goes, and a
// refusal is one box with the reason and what to do, standing alone. A wait that ends with
// the lock let go gives the dialog its lines back and the action goes on.
TEST_F(BackupRestore, AWaitForAnotherStationsLockIsShownAndEndsBeforeItsOneBox)
{
    // The archive a restore reads, and the installation it restores into.
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
    }
    auto other = otherInstallation();
    {
        data::VASTAMM events(other->dataHost());
        ASSERT_TRUE(events.APPEND());
        ASSERT_TRUE(events.VANUM("S000000007"));
        ASSERT_TRUE(events.COMMIT());
        ASSERT_TRUE(events.UNLOCK());
    }
    const std::string backupTarget = (root() / "Stick" / "S000000042-2.zip").string();

    struct Case {
        const char* name;
        fs::path lockedTable;                // the table another station holds a record of
        bool letGoDuringWait;                // the station lets go of it while the action waits
        std::function<bool()> act;           // whether the action reached its end
        std::vector<std::string> waitLines;  // the dialog's lines while it waits; none: no wait
        std::vector<std::string> boxParts;   // what the one box says, caption first
        fs::path unchanged{};                // a folder the refusal leaves as it was
    };
    const std::vector<Case> cases{
        {"backup, the results table held throughout",
         dataFolder() / "S000000042APR.DBF",
         false,
         [&] { return events::DOEXPORT(*host, "S000000042", backupTarget); },
         {"Warte auf", "S000000042APR.DBF", "gesperrt von", "anderem Arbeitsplatz"},
         {std::string(events::kBackupCancelledText),
          "Die Tabelle S000000042APR.DBF ist von einem anderen Arbeitsplatz gesperrt.",
          "\x84Teilnehmerdaten\x93", "wiederholen Sie die Datensicherung"}},
        {"backup, the results table let go while it waits",
         dataFolder() / "S000000042APR.DBF",
         true,
         [&] { return events::DOEXPORT(*host, "S000000042", backupTarget); },
         {"Warte auf", "S000000042APR.DBF", "gesperrt von", "anderem Arbeitsplatz"},
         {"", "Export auf Laufwerk"}},
        {"restore, the event table held by the event's master data open there",
         root() / "Other" / "DATA" / "QMSTAMM.DBF",
         false,
         [&] { return events::DOIMPORT(*other, target) != 0; },
         {},
         {"S000000042 - Import nicht m\xF6glich", "QMSTAMM.DBF ist von einem anderen Arbeitsplatz gesperrt.",
          "Stammdaten einer Veranstaltung", "lesen Sie die Datensicherung erneut ein"},
         root() / "Other" / "DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(backupTarget);
        HeldElsewhere station(c.lockedTable, 1);
        const auto before =
            c.unchanged.empty() ? decltype(folderBytes(c.unchanged)){} : folderBytes(c.unchanged);
        WaitWatch watch(station, c.letGoDuringWait);
        const bool done = c.act();
        const auto& whileWaiting = watch.whileWaiting;
        const auto& besideTheBox = watch.besideTheBoxes;
        const BoxRecorder& boxes = watch.boxes;

        EXPECT_EQ(done, c.letGoDuringWait);
        if (c.waitLines.empty()) {
            for (const auto& shown : whileWaiting)  // the packer's wait, not one for a lock
                for (const ShownProgress& progress : shown)
                    EXPECT_NE(progress.lines.front(), "Warte auf") << "refused at once, without a wait";
        } else {
            ASSERT_FALSE(whileWaiting.empty()) << "no timer fired while the action waited";
            ASSERT_EQ(whileWaiting.front().size(), 1u) << "one progress dialog stands while it waits";
            EXPECT_EQ(whileWaiting.front().front().caption, "Information");
            EXPECT_EQ(whileWaiting.front().front().lines, c.waitLines);
        }
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_TRUE(besideTheBox.front().empty())
            << "the progress dialog went before the box: " << besideTheBox.front().front().lines[1];
        if (!c.boxParts.front().empty()) {
            EXPECT_EQ(boxes.boxes[0].caption, c.boxParts.front());
        }
        for (std::size_t part = 1; part < c.boxParts.size(); ++part)
            EXPECT_NE(boxes.boxes[0].text.find(c.boxParts[part]), std::string::npos)
                << c.boxParts[part] << "\n"
                << boxes.boxes[0].text;
        EXPECT_TRUE(shownProgress().empty()) << "no progress dialog stays after the action";
        if (!c.unchanged.empty()) {
            EXPECT_TRUE(folderBytes(c.unchanged) == before);
        }
    }
}

// The moment the restore lets go of the event table's lock after appending the event's
// record, another station tries to lock that record (as it would to open the event there).
// The record never stands unlocked in that moment: the station is refused, and the restore
// fills the record and ends with the whole event, instead of an event record that carries
// its number alone.
TEST_F(BackupRestore, TheRestoredEventsRecordStaysLockedFromItsAppendUntilItIsFilled)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
    }
    auto other = otherInstallation();
    // Another station that reaches for the newest event record at the first lock taken in
    // the event table after what was written there reached the disk (as the release of the
    // table lock does), and keeps it while the record is not filled.
    struct StationAtTheNewRecord : rt::FaultInjector {
        fs::path table;
        bool tableSynced = false;
        bool tried = false;
        bool grabbed = false;
        std::optional<dbs::DbServer> station;
        void synced(const fs::path& path) override { tableSynced = tableSynced || path == table; }
        std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
        {
            if (op != rt::FileOp::Lock || path != table || !tableSynced || tried)
                return std::nullopt;
            tried = true;  // also keeps the station's own open and lock out of here
            station.emplace(dbs::OpenSpec{table});
            if (station->isOpen() && station->GOTO(station->LASTREC()) && station->RLOCK()) {
                // Held there while it carries its number alone, let go at once when filled.
                grabbed = rt::AllTrim(station->storedField(station->FIELDPOS("OORT"))).empty();
                if (!grabbed) {
                    EXPECT_TRUE(station->UNLOCK());
                }
            }
            return std::nullopt;
        }
    } injector;
    injector.table = *rt::findExisting(root() / "Other" / "DATA" / "QMSTAMM.DBF");
    std::uint32_t restored = 0;
    BoxRecorder boxes;
    {
        rt::ScopedFaultInjector guard(injector);
        restored = events::DOIMPORT(*other, target);
    }
    if (injector.station)
        injector.station->CLOSE();
    EXPECT_FALSE(injector.grabbed) << "another station held the new event record before it was filled";
    EXPECT_GT(restored, 0u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes.back().text, events::importDoneText("S000000042APR.DBF")) << boxes.captionsAndTexts();
    data::VASTAMM events(other->dataHost());
    int records = 0;
    for (events.GOTOP(); !events.eof(); events.SKIP())
        if (events.VANUM() == "S000000042") {
            ++records;
            EXPECT_EQ(rt::RTrim(events.OORT()), "M\xFCnster") << "the event's record is filled";
        }
    EXPECT_EQ(records, 1);
}

// Runs `station` once, at the moment the restore opens the data folder's event table for the
// append of its event (its third open there: after the test for the number and the guard of
// the writes), as another station would act then.
struct StationBeforeTheAppend : rt::FaultInjector {
    fs::path events;
    std::function<void()> station;
    int opens = 0;
    bool ran = false;
    std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
    {
        if (op == rt::FileOp::Open && path == events && ++opens == 3 && !ran) {
            ran = true;
            station();
        }
        return std::nullopt;
    }
};

// The rows of a table, read in record order.
std::uint32_t rowsOf(const fs::path& table)
{
    dbs::OpenSpec spec{table};
    spec.readOnly = true;
    spec.driver = "DBFNTX";
    dbs::DbServer server(spec);
    std::uint32_t rows = 0;
    for (server.GOTOP(); !server.eof(); server.SKIP())
        ++rows;
    return rows;
}

// The files of a folder whose names begin with `prefix`.
std::vector<std::string> filesBeginningWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Two stations restore one event at the same moment, each from its own backup of it: the one
// that adds the event first is told it succeeded, and its results table stays under the
// event's name; the other is refused and renames nothing, so that its rollback neither takes
// the winner's table away nor puts its own copy in its place.
TEST_F(BackupRestore, TwoStationsRestoringOneEventAtOnceKeepTheWinnersResultsTable)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
    }
    // A later backup of the event holds one participant more.
    {
        const data::FixedDataHost eventHost(dataFolder(), "S000000042");
        data::APR results(eventHost);
        ASSERT_TRUE(results.APPEND());
        EXPECT_TRUE(results.PRNUM("001") && results.NNAME("Nachgemeldet") && results.COMMIT() && results.UNLOCK());
    }
    const std::string later = (root() / "Stick" / "S000000042-spaeter.zip").string();
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", later));
    }
    auto other = otherInstallation();
    const fs::path data = root() / "Other" / "DATA";
    // The second station works on the same data folder with a program folder of its own.
    const fs::path secondProgram = root() / "Second" / "Velm";
    fs::create_directories(secondProgram / "BCKData");
    installPacker(secondProgram);
    FakeEventHost second(data, secondProgram);

    StationBeforeTheAppend injector;
    injector.events = *rt::findExisting(data / "QMSTAMM.DBF");
    std::uint32_t won = 0;
    injector.station = [&] { won = events::DOIMPORT(second, later); };
    BoxRecorder boxes;
    std::uint32_t lost = 0;
    {
        rt::ScopedFaultInjector guard(injector);
        lost = events::DOIMPORT(*other, target);
    }
    ASSERT_TRUE(injector.ran);
    EXPECT_GT(won, 0u);
    EXPECT_EQ(lost, 0u);
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text, events::importDoneText("S000000042APR.DBF"));
    EXPECT_EQ(boxes.boxes[1].text, events::kEventPresentText);
    EXPECT_EQ(filesBeginningWith(data, "S000000042APR"), std::vector<std::string>{"S000000042APR.DBF"});
    EXPECT_EQ(rowsOf(data / "S000000042APR.DBF"), 41u) << "the winner's results table";
}

// A results table a deleted event left in the data folder is not taken over by a new event
// of its number that another station makes while a restore of that number runs: the restore,
// which then finds the number taken, has not moved the table and puts nothing back.
TEST_F(BackupRestore, ANewEventMadeDuringARestoreTakesNoDeletedEventsParticipants)
{
    fs::remove(dataFolder() / "S000000042APR.DBF");
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
    }
    auto other = otherInstallation();
    const fs::path data = root() / "Other" / "DATA";
    std::ofstream(data / "S000000042APR.DBF", std::ios::binary) << resultsBytes;  // of a deleted event

    StationBeforeTheAppend injector;
    injector.events = *rt::findExisting(data / "QMSTAMM.DBF");
    injector.station = [&] {
        data::VASTAMM events(other->dataHost());
        auto made = events::appendEventRecord(events, "S000000042");
        ASSERT_TRUE(made.ok()) << made.error();
        EXPECT_TRUE(events.VABEZ("Neu") && events.COMMIT() && events.UNLOCK());
    };
    BoxRecorder boxes;
    {
        rt::ScopedFaultInjector guard(injector);
        EXPECT_EQ(events::DOIMPORT(*other, target), 0u);
    }
    ASSERT_TRUE(injector.ran);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].text, events::kEventPresentText) << boxes.captionsAndTexts();
    // The new event has no results table; the deleted event's rows lie aside, whole.
    const auto left = filesBeginningWith(data, "S000000042APR");
    ASSERT_EQ(left.size(), 1u) << testing::PrintToString(left);
    EXPECT_EQ(left[0].rfind("S000000042APR.alt", 0), 0u) << left[0];
    EXPECT_EQ(fileBytes(data / left[0]), resultsBytes);
}

// The data folder's exam table refuses writes after the first exams: the restore stops, and
// its message says exactly how many exams the data folder holds; no success is reported
// and no activation offered.
TEST_F(BackupRestore, ARestoreStoppedPartWaySaysHowManyExamsItWrote)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
    }
    auto other = otherInstallation();
    const fs::path examTable = *rt::findExisting(root() / "Other" / "DATA" / "APRSTAMM.DBF");
    // Refuses every write to the exam table once its header counts two records.
    struct ExamTableFull : rt::FaultInjector {
        fs::path table;
        std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
        {
            if (op != rt::FileOp::Write || path != table)
                return std::nullopt;
            unsigned char head[8] = {};
            std::ifstream(table, std::ios::binary).read(reinterpret_cast<char*>(head), sizeof head);
            if (head[4] < 2)
                return std::nullopt;
            return rt::fail(rt::ErrorKind::IO, "injected");
        }
    } injector;
    injector.table = examTable;
    std::uint32_t restored = 0;
    BoxRecorder boxes;
    {
        rt::ScopedFaultInjector guard(injector);
        restored = events::DOIMPORT(*other, target);
    }
    EXPECT_EQ(restored, 0u);
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the refusal alone, no closing box\n" << boxes.captionsAndTexts();
    const auto stop = std::find_if(boxes.boxes.begin(), boxes.boxes.end(), [](const auto& box) {
        return box.text.find("Die Veranstaltung S000000042 wurde angelegt; ") != std::string::npos;
    });
    ASSERT_NE(stop, boxes.boxes.end());
    EXPECT_NE(stop->text.find("Die Tabelle APRSTAMM.DBF"), std::string::npos) << stop->text;
    int written = 0;
    data::PRSTAMM exams(other->dataHost());
    for (exams.GOTOP(); !exams.eof(); exams.SKIP())
        written += exams.VANUM() == "S000000042" && rt::RTrim(exams.RICHTER1()) == "Richter";
    EXPECT_GE(written, 1);
    EXPECT_LT(written, 3);
    EXPECT_NE(stop->text.find(std::to_string(written) + " von 3 Pr\xFC"
                                                        "fungen wiederhergestellt."),
              std::string::npos)
        << stop->text;
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.text.find("erfolgreich"), std::string::npos) << box.text;
}

TEST_F(BackupRestore, TheEventCommandAsksAndActivatesTheRestoredEvent)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
    }
    auto other = otherInstallation();
    gui::ScopedStandardDialogHooks dialogs(openHook([&](const gui::FileDialogRequest& request) {
        EXPECT_EQ(request.filters.front().pattern, "*.ZIP");
        return gui::FileDialogAnswer{true, target};
    }));
    BoxRecorder boxes;
    events::restoreEvent(*other);
    EXPECT_EQ(boxes.boxes.back().text, events::kActivateRestoredText);
    data::VASTAMMLOC active(other->dataHost());
    active.GOTO(1);
    EXPECT_EQ(active.VANUM(), "S000000042");
    EXPECT_EQ(rt::RTrim(active.LWEB()), "www.lehrgang.de");
}

// Backing up over an archive that is there already asks one question, the program's: the
// real file dialog, given the archive's name from the keyboard, does not ask its own first.
TEST_F(BackupRestore, BackingUpOverAnExistingArchiveAsksOnce)
{
    std::ofstream(target, std::ios::binary) << "old archive";
    // One timer chooses the archive's folder in the real file dialog and presses Return; a
    // question the dialog then asks runs inside that timer's call, so a second timer answers
    // it ("Ja") and notes it.
    std::vector<QString> dialogQuestions;
    bool named = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible() || named)
                continue;
            named = true;
            // The folder of the archive; the dialog proposes its name.
            dialog->setDirectory(QString::fromStdString((root() / "Stick").string()));
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), "S000000042.zip");
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* question = qobject_cast<QMessageBox*>(widget); question && question->isVisible()) {
                dialogQuestions.push_back(question->text());
                QTest::keyClick(question, Qt::Key_J, Qt::AltModifier);
                if (question->isVisible())
                    question->button(QMessageBox::Yes)->click();
            }
        }
    });
    driver.start(50);
    answerer.start(50);
    BoxRecorder boxes;
    events::backUpEvent(*host, {record});
    driver.stop();
    answerer.stop();
    EXPECT_TRUE(dialogQuestions.empty()) << dialogQuestions.front().toStdString();
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.front().text, events::kOverwriteQuestion);
    EXPECT_EQ(std::count_if(boxes.boxes.begin(), boxes.boxes.end(),
                            [](const auto& box) { return box.text == events::kOverwriteQuestion; }),
              1);
    EXPECT_NE(fileBytes(target), "old archive") << "the archive was written over";
}

TEST_F(BackupRestore, HostileArchivesChangeNothing)
{
    // A sound set to build the hostile ones from.
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::_VACOPYBACKUPFILES(*host, "S000000042").ok());
    }
    const fs::path set = programFolder() / "BCKData";
    const std::string qm = fileBytes(set / "QMSTAMM.DBF");
    const std::string apr = fileBytes(set / "APRSTAMM.DBF");
    const std::string results = fileBytes(set / "S000000042APR.DBF");
    auto renumbered = [&](const std::string& number) {
        std::string bytes = qm;
        const auto at = bytes.find("S000000042");
        bytes.replace(at, 10, number);
        return bytes;
    };
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const std::vector<std::pair<const char*, Entries>> cases{
        {"parent folder", {{"QMSTAMM.DBF", qm}, {"APRSTAMM.DBF", apr}, {"../x", "x"}}},
        {"absolute name", {{"QMSTAMM.DBF", qm}, {"APRSTAMM.DBF", apr}, {"/tmp/S000000042APR.DBF", results}}},
        {"link", {{"QMSTAMM.DBF", qm}, {"APRSTAMM.DBF", apr}, {"@S000000042APR.DBF", "/etc/passwd"}}},
        {"missing event table", {{"APRSTAMM.DBF", apr}, {"S000000042APR.DBF", results}}},
        {"empty event table", {{"QMSTAMM.DBF", ""}, {"APRSTAMM.DBF", apr}, {"S000000042APR.DBF", results}}},
        {"number with separators",
         {{"QMSTAMM.DBF", renumbered("S\\..\\..\\xx")},
          {"APRSTAMM.DBF", apr},
          {"S000000042APR.DBF", results}}},
        {"short lower-case number",
         {{"QMSTAMM.DBF", renumbered("s12       ")}, {"APRSTAMM.DBF", apr}, {"S000000042APR.DBF", results}}},
        {"results of another event",
         {{"QMSTAMM.DBF", qm}, {"APRSTAMM.DBF", apr}, {"S000000043APR.DBF", results}}},
        {"truncated exam table",
         {{"QMSTAMM.DBF", qm},
          {"APRSTAMM.DBF", apr.substr(0, apr.size() / 2)},
          {"S000000042APR.DBF", results}}},
    };
    auto other = otherInstallation();
    const fs::path otherRoot = root() / "Other";
    for (const auto& [what, entries] : cases) {
        SCOPED_TRACE(what);
        const fs::path archive = root() / "Stick" / "hostile.zip";
        writeArchive(archive, entries);
        const auto dataBefore = folderBytes(otherRoot / "DATA");
        BoxRecorder boxes;
        EXPECT_EQ(events::DOIMPORT(*other, archive.string()), 0u);
        EXPECT_EQ(boxes.boxes.size(), 1u) << "the refusal alone, no closing box\n" << boxes.captionsAndTexts();
        EXPECT_TRUE(folderBytes(otherRoot / "DATA") == dataBefore);
        for (const auto& entry : fs::recursive_directory_iterator(otherRoot)) {
            const fs::path relative = entry.path().lexically_relative(otherRoot);
            EXPECT_TRUE(relative.begin()->string() == "DATA" || relative.string().rfind("Velm", 0) == 0)
                << relative;
        }
        EXPECT_FALSE(fs::exists(otherRoot / "x"));
        EXPECT_FALSE(fs::exists(root() / "Stick" / "x"));
    }
    // A truncated archive.
    const std::string whole = fileBytes(root() / "Stick" / "hostile.zip");
    std::ofstream(root() / "Stick" / "cut.zip", std::ios::binary) << whole.substr(0, whole.size() / 2);
    BoxRecorder boxes;
    EXPECT_EQ(events::DOIMPORT(*other, (root() / "Stick" / "cut.zip").string()), 0u);
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the refusal alone, no closing box\n" << boxes.captionsAndTexts();
}

// A set whose event table cannot be opened, its version byte overwritten: the restore names
// the table and what is wrong with it, and adds nothing.
TEST_F(BackupRestore, ARestoreNamesWhatIsWrongWithADamagedTableOfTheSet)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::_VACOPYBACKUPFILES(*host, "S000000042").ok());
    }
    const fs::path set = programFolder() / "BCKData";
    std::string events = fileBytes(set / "QMSTAMM.DBF");
    events[0] = '\x77';
    const fs::path archive = root() / "Stick" / "damaged.zip";
    writeArchive(archive, {{"QMSTAMM.DBF", events},
                           {"APRSTAMM.DBF", fileBytes(set / "APRSTAMM.DBF")},
                           {"S000000042APR.DBF", fileBytes(set / "S000000042APR.DBF")}});
    auto other = otherInstallation();
    const auto dataBefore = folderBytes(root() / "Other" / "DATA");
    BoxRecorder boxes;
    EXPECT_EQ(events::DOIMPORT(*other, archive.string()), 0u);
    const bool named = std::any_of(boxes.boxes.begin(), boxes.boxes.end(), [](const auto& box) {
        return box.text.find("Die Tabelle QMSTAMM.DBF ist besch\xE4"
                             "digt: die Tabellenversion ist unbekannt.") != std::string::npos;
    });
    EXPECT_TRUE(named) << boxes.boxes.back().text;
    EXPECT_TRUE(folderBytes(root() / "Other" / "DATA") == dataBefore);
}

// A restore from a damaged archive says why: the packer's own reason, in German, stands in
// the message under the packer's end, and nothing is added.
TEST_F(BackupRestore, ARestoreFromADamagedArchiveShowsThePackersReason)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
    }
    const std::string whole = fileBytes(target);
    ASSERT_GT(whole.size(), 1024u);
    // Random bytes over the packed data of the first member, behind its local header.
    std::string scrambled = whole;
    std::mt19937 random(63);
    for (std::size_t at = 80; at < 336; ++at)
        scrambled[at] = static_cast<char>(random());
    // The reason that ends the message; empty where the library's own words serve.
    const std::vector<std::tuple<const char*, std::string, std::string>> cases{
        {"cut in half", whole.substr(0, whole.size() / 2), "die Datei ist unvollst\xE4ndig (abgeschnitten)"},
        {"random bytes in a member's data", scrambled, ""},
        {"no archive at all", std::string(4096, 'x'), "die Datei ist kein ZIP-Archiv"},
        {"empty", "", "die Datei ist leer"},
    };
    auto other = otherInstallation();
    for (const auto& [what, bytes, reason] : cases) {
        SCOPED_TRACE(what);
        const fs::path archive = root() / "Stick" / "damaged.zip";
        std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
        const auto dataBefore = folderBytes(root() / "Other" / "DATA");
        BoxRecorder boxes;
        EXPECT_EQ(events::DOIMPORT(*other, archive.string()), 0u);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].caption, events::kImportAbortedCaption);
        const std::string& message = boxes.boxes[0].text;
        const std::string ended = "Das Packprogramm hat seine Arbeit nicht beendet (Code 1).\n";
        EXPECT_EQ(message.rfind(ended + "Das Archiv kann nicht gelesen werden: " + reason, 0), 0u) << message;
        if (!reason.empty()) {
            EXPECT_NE(message.find(reason + "\r\nDer Datenordner bleibt unver\xE4ndert. Pr\xFC" "fen Sie, ob das Archiv "
                                            "vollst\xE4ndig ist"),
                      std::string::npos)
                << message;
        }
        EXPECT_EQ(message.find("VelmZip"), std::string::npos) << message;
        EXPECT_TRUE(folderBytes(root() / "Other" / "DATA") == dataBefore);
        EXPECT_FALSE(fs::exists(scratchFolder() / "VelmZip.err"));
    }
}

// The results table cannot be copied into the data folder (the disk is full when its copy
// is made): the message names the table with the system's reason in German, and nothing of
// the event is added.
TEST_F(BackupRestore, AResultsTableThatCannotBeCopiedIsNamedWithAGermanReason)
{
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target));
    }
    auto other = otherInstallation();
    struct FullDiskForTheCopy : rt::FaultInjector {
        std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
        {
            if (op != rt::FileOp::Open || path.filename().string().rfind("S000000042APR.DBF.part", 0) != 0)
                return std::nullopt;
            return rt::osError("\xD6" "ffnen", path, ENOSPC);
        }
    } fullDisk;
    const auto before = folderBytes(root() / "Other" / "DATA");
    BoxRecorder boxes;
    {
        rt::ScopedFaultInjector guard(fullDisk);
        EXPECT_EQ(events::DOIMPORT(*other, target), 0u);
    }
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].text, "S000000042APR.DBF: " + rt::systemErrorText(ENOSPC));
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the refusal alone, no closing box\n" << boxes.captionsAndTexts();
    EXPECT_TRUE(folderBytes(root() / "Other" / "DATA") == before);
}

TEST_F(BackupRestore, AMissingKilledOrCancelledPackerLeavesNoArchiveAtTheTarget)
{
    // Each cause shows one box: a refusal its reason and what to do under the caption "Die
    // Datensicherung wird abgebrochen", the user's own "Abbruch" that text alone.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool cancel;
        std::string says;  // how the one box begins
        std::string caption;
    };
    const std::string cancelled(events::kBackupCancelledText);
    const std::vector<Case> cases{
        {"missing", [&] { fs::remove(programFolder() / "VelmZip"); }, false, "Das Packprogramm ", cancelled},
        {"killed", [&] { installScriptPacker(programFolder(), "kill -9 $$"); }, false,
         "Das Packprogramm hat seine Arbeit nicht beendet", cancelled},
        {"cancelled", [&] { installScriptPacker(programFolder(), "sleep 30"); }, true, cancelled, "Information"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        fs::remove(programFolder() / "VelmZip");
        testCase.prepare();
        // The user cancels the packing once its progress window is on the screen.
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&cancel] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<toolkit::INFODIALOG*>(widget); progress && progress->isVisible()) {
                    cancel.stop();
                    progress->ABBRUCH();
                }
        });
        if (testCase.cancel)
            cancel.start(20);
        BoxRecorder boxes;
        EXPECT_FALSE(events::DOEXPORT(*host, "S000000042", target));
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text.rfind(testCase.says, 0), 0u) << boxes.boxes[0].text;
        EXPECT_EQ(boxes.boxes[0].caption, testCase.caption);
        if (!testCase.cancel) {
            EXPECT_NE(boxes.boxes[0].text.find("\r\nWiederholen Sie die Datensicherung"), std::string::npos)
                << boxes.boxes[0].text;
        }
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(fs::is_empty(programFolder() / "BCKData")) << "no archive and no copy of a table stays";
        EXPECT_FALSE(fs::exists(scratchFolder() / "zip.out"));
        EXPECT_EQ(host->caption(), "VELM - Abzeichenbearbeitung");
    }
}

// The archive is complete but cannot reach the place the user chose: the reason is given in
// German, and neither the archive nor the copies of the tables stay in the backup folder.
TEST_F(BackupRestore, AnArchiveThatCannotReachItsTargetLeavesNothingBehind)
{
    // A folder that is not there, named with an umlaut: the message gives the program's text.
    const std::string unreachable = rt::fromUtf8((root() / "Weg M\xC3\xBCller" / "S000000042.zip").string());
    BoxRecorder boxes;
    EXPECT_FALSE(events::DOEXPORT(*host, "S000000042", unreachable));
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text, "Das Archiv kann nicht nach " + unreachable +
                                       " kopiert werden: Datei oder Ordner nicht vorhanden\r\nPr\xFC" "fen Sie, ob das "
                                       "Ziel erreichbar und beschreibbar ist und genug Platz bietet, und wiederholen Sie "
                                       "die Datensicherung.");
    EXPECT_EQ(boxes.boxes[0].caption, events::kBackupCancelledText);
    EXPECT_TRUE(fs::is_empty(programFolder() / "BCKData"));
    EXPECT_FALSE(fs::exists(root() / "Weg M\xC3\xBCller"));
}

// A table the backup cannot be made from is named before the archive is asked for (the save
// dialog does not open), and again should it turn so by the time the copy is made: the
// message names it, what is wrong and what the user can do about it (where its repair is
// offered, or for a table that does not open, what to do instead), and nothing is written
// to the target. The damage is what the one look for damage every check takes finds in the
// records; a table the system does not let Velm read (mode 000) gets the reason and the
// advice too.
TEST_F(BackupRestore, ATableKnownToBeDamagedOrUnreadableIsNotBackedUp)
{
    const fs::path results = dataFolder() / "S000000042APR.DBF";
    const fs::path exams = *rt::findExisting(dataFolder() / "APRSTAMM.DBF");
    const std::string exams0 = fileBytes(exams);
    const auto setCount = [](const fs::path& table, unsigned count) {
        std::fstream file(table, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(4);
        const char bytes[4] = {static_cast<char>(count), static_cast<char>(count >> 8), 0, 0};
        file.write(bytes, 4);
    };
    const std::string nextStart = "Velm bietet die Reparatur beim n\xE4" "chsten Start an";
    const std::string onActivation = "Velm bietet die Reparatur an, wenn Sie die Veranstaltung aktivieren";
    const std::string beyondRepair = "Velm kann diese Tabelle nicht reparieren.";
    const std::string readAccess = "Lassen Sie die Berechtigungen der Datei im Ordner " +
                                   rt::FileSpec(dataFolder()).shownPath() +
                                   " so setzen, dass Velm sie lesen darf";
    const auto damaged = [](const std::string& table) {
        return "Die Tabelle " + table +
               " ist besch\xE4"
               "digt:\r\n";
    };
    const auto unreadable = [](const std::string& table) {
        return "Die Tabelle " + table +
               " kann nicht benutzt werden: keine Berechtigung (Zugriff verweigert).\r\n"
               "Die Veranstaltung wird nicht gesichert.";
    };
    std::optional<RefusedOpen> refused;
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string says;  // how the message begins
        bool active;       // the backed-up event is the active one
        std::string advice;
        // The data folder names another event as active (another station chose it with
        // "Auswahl" since this station took its event).
        bool activeElsewhere = false;
    };
    // The start repairs the data folder's active event: this station's event is repaired when
    // it is chosen again.
    const std::string chosenAgain =
        "Velm bietet die Reparatur an, wenn Sie die Veranstaltung S000000042 unter \x84Stammdaten\x93 - "
        "\x84Veranstaltung\x93 erneut mit \x84"
        "Auswahl\x93 aktivieren (vorher werden ihre Dateien gesichert). "
        "Der n\xE4"
        "chste Start bietet sie nicht an: Er pr\xFC"
        "ft die Ergebnistabelle der Veranstaltung "
        "S000000001, die ein anderer Arbeitsplatz zuletzt aktiviert hat.";
    const std::vector<Case> cases{
        {"results count too high (active event)", [&] { setCount(results, 50); },
         damaged("S000000042APR.DBF"), true, nextStart},
        {"results count too high (active here, another in the data folder)", [&] { setCount(results, 50); },
         damaged("S000000042APR.DBF"), true, chosenAgain, true},
        {"results count too high", [&] { setCount(results, 50); }, damaged("S000000042APR.DBF"), false,
         onActivation},
        {"results cut in a record", [&] { fs::resize_file(results, fs::file_size(results) - 100); },
         damaged("S000000042APR.DBF"), false, onActivation},
        {"results of no bytes", [&] { fs::resize_file(results, 0); }, damaged("S000000042APR.DBF"), true,
         nextStart},
        // The activation of an event whose results table does not open is refused, so no
        // repair is offered there.
        {"results of no bytes (not active)", [&] { fs::resize_file(results, 0); },
         damaged("S000000042APR.DBF"), false, beyondRepair},
        {"results cut in its header", [&] { fs::resize_file(results, 200); }, damaged("S000000042APR.DBF"),
         false, beyondRepair},
        {"results unreadable (000)",
         [&] { refused.emplace("S000000042APR.DBF", rt::FileOp::Open, dataFolder()); },
         unreadable("S000000042APR.DBF"), true, readAccess},
        {"exams count too high", [&] { setCount(exams, 60); }, damaged("APRSTAMM.DBF"), false, nextStart},
        {"exams unreadable (000)",
         [&] { refused.emplace(rt::Upper(exams.filename().string()), rt::FileOp::Open, dataFolder()); },
         unreadable("APRSTAMM.DBF"), false, readAccess},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        refused.reset();
        std::ofstream(results, std::ios::binary | std::ios::trunc) << resultsBytes;
        std::ofstream(exams, std::ios::binary | std::ios::trunc) << exams0;
        host->fixedHost().setEventNumber(testCase.active ? "S000000042" : "S000000001");
        fs::remove(dataFolder() / "QMSTAMMLOC.DBF");
        if (testCase.activeElsewhere) {
            data::VASTAMMLOC active(host->dataHost());
            ASSERT_TRUE(active.APPEND() && active.VANUM("S000000001") && active.COMMIT() && active.UNLOCK());
        }
        testCase.spoil();
        std::optional<rt::ScopedFaultInjector> faults;
        if (refused)
            faults.emplace(*refused);
        const auto refusedSaying = [&](const BoxRecorder& boxes) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            EXPECT_EQ(boxes.boxes[0].caption, events::kBackupCancelledText);
            const std::string& message = boxes.boxes[0].text;
            EXPECT_EQ(message.rfind(testCase.says, 0), 0u) << message;
            EXPECT_NE(message.find(testCase.advice), std::string::npos) << message;
            EXPECT_EQ(message.find("Tabelle \""), std::string::npos) << "the table is named once\n"
                                                                     << message;
            EXPECT_FALSE(fs::exists(target));
            EXPECT_TRUE(fs::is_empty(programFolder() / "BCKData"));
        };
        {
            BoxRecorder boxes;
            DialogCloser dialogs;
            events::backUpEvent(*host, {record});
            EXPECT_EQ(dialogs.opened, 0) << "refused before the archive is asked for";
            refusedSaying(boxes);
        }
        BoxRecorder boxes;
        EXPECT_FALSE(events::DOEXPORT(*host, "S000000042", target));
        refusedSaying(boxes);
    }
}

// The archive is read back at its target before it takes the target's name: a copy the
// medium did not keep, or an archive that does not hold the backup set, is removed and
// named, and an archive that was there before stays as it was.
TEST_F(BackupRestore, AnArchiveThatDoesNotReadBackIsRemovedAndNamed)
{
    std::ofstream(target, std::ios::binary) << "old archive";
    {
        FaultPlan medium;
        medium.spoilAfterSync("S000000042.zip.part");
        rt::ScopedFaultInjector guard(medium);
        BoxRecorder boxes;
        EXPECT_FALSE(events::DOEXPORT(*host, "S000000042", target));
        EXPECT_TRUE(medium.spoiled());
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text.rfind("Das Archiv kann nicht nach " + target + " kopiert werden: Die Kopie ", 0),
                  0u)
            << boxes.boxes[0].text;
        EXPECT_EQ(boxes.boxes[0].caption, events::kBackupCancelledText);
    }
    EXPECT_EQ(fileBytes(target), "old archive");
    EXPECT_FALSE(fs::exists(target + ".part"));
    EXPECT_TRUE(fs::is_empty(programFolder() / "BCKData"));

    // A packer that writes an archive whose event table is not the one backed up.
    {
        BoxRecorder boxes;
        ASSERT_TRUE(events::_VACOPYBACKUPFILES(*host, "S000000042").ok());
    }
    const fs::path set = programFolder() / "BCKData";
    const fs::path wrong = root() / "wrong.zip";
    std::string event = fileBytes(set / "QMSTAMM.DBF");
    event[event.size() - 2] ^= 1;
    writeArchive(wrong, {{"QMSTAMM.DBF", event},
                         {"APRSTAMM.DBF", fileBytes(set / "APRSTAMM.DBF")},
                         {"S000000042APR.DBF", fileBytes(set / "S000000042APR.DBF")}});
    fs::remove(programFolder() / "VelmZip");  // the link to the real packer
    installScriptPacker(programFolder(), "cp '" + wrong.string() + "' \"$(head -n 1 \"$1\" | tr -d '\\r')\" && rm \"$1\"");
    BoxRecorder boxes;
    EXPECT_FALSE(events::DOEXPORT(*host, "S000000042", target));
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text.rfind("Das Archiv kann nicht nach " + target +
                                            " kopiert werden: Die Pr\xFC" "fung der Kopie ergab: Die Datei QMSTAMM.DBF im "
                                            "Archiv stimmt nicht mit ihrem Original \xFC" "berein.\r\nPr\xFC" "fen Sie",
                                        0),
              0u)
        << boxes.boxes[0].text;
    EXPECT_EQ(fileBytes(target), "old archive");
    EXPECT_FALSE(fs::exists(target + ".part"));
}

// A write-protected archive is not written over: the system is asked whether it may be
// written, and its answer (here the one a user who is not root gets) refuses the backup
// before the question, naming the file and the reason. An archive that may be written keeps
// its permission bits when it is replaced.
TEST_F(BackupRestore, AWriteProtectedArchiveIsRefusedAndAWritableOneKeepsItsBits)
{
    // Its name holds an umlaut: the message gives it as the program's text.
    const fs::path archive = root() / "Stick" / "Sicherung M\xC3\xBCller.zip";
    const std::string chosen = rt::fromUtf8(archive.string());
    std::ofstream(archive, std::ios::binary) << "old archive";
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(archive, readOnly, fs::perm_options::replace);
    gui::StandardDialogHooks dialogs;
    dialogs.saveAs = [&](const gui::FileDialogRequest&) { return gui::FileDialogAnswer{true, chosen}; };
    gui::ScopedStandardDialogHooks answered(dialogs);
    {
        FaultPlan system;
        system.failEvery(rt::FileOp::OpenForWrite, "ller.zip", EACCES);
        rt::ScopedFaultInjector guard(system);
        BoxRecorder boxes;
        events::backUpEvent(*host, {record});
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text, "Das Archiv " + chosen +
                                           " kann nicht \xFC"
                                           "berschrieben werden: " +
                                           rt::systemErrorText(EACCES) + ". W\xE4hlen Sie einen anderen Namen oder Ort.");
        EXPECT_EQ(boxes.boxes[0].caption, events::kBackupCancelledText);
        // Called directly, the backup refuses it as well.
        EXPECT_FALSE(events::DOEXPORT(*host, "S000000042", chosen));
    }
    EXPECT_EQ(fileBytes(archive), "old archive");
    EXPECT_EQ(fs::status(archive).permissions(), readOnly);
    EXPECT_TRUE(fs::is_empty(programFolder() / "BCKData"));

    const auto own = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(archive, own, fs::perm_options::replace);
    BoxRecorder boxes;
    events::backUpEvent(*host, {record});
    EXPECT_EQ(boxes.boxes.back().text.rfind("Export auf Laufwerk ", 0), 0u) << boxes.captionsAndTexts();
    EXPECT_NE(fileBytes(archive), "old archive");
    EXPECT_EQ(fs::status(archive).permissions(), own);
}

// A name typed into the real file dialogs reaches the packer whole, whatever it holds
// (blanks, quotes, "&", ";", umlauts, a leading "-"): the archive lands exactly there and is
// restored from there, the open dialog's button usable for it. A name the program cannot
// carry is refused in the dialog.
TEST_F(BackupRestore, AnArchiveLandsExactlyWhereItsNameSays)
{
    fs::create_directories(root() / "Stick" / "bck" / "sub dir");
    const std::vector<std::string> names{
        "bck/sub dir/Fr \"1\" & (x).zip",
        "-Sicherung; M\xC3\xBCller & S\xC3\xB6hne.zip",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path archive = root() / "Stick" / name;
        {
            FileDialogTyping typing(root() / "Stick", QString::fromStdString(name));
            BoxRecorder boxes;
            events::backUpEvent(*host, {record});
            ASSERT_FALSE(boxes.boxes.empty());
            EXPECT_EQ(boxes.boxes.back().text,
                      "Export auf Laufwerk " + rt::FileSpec(archive.parent_path()).shownPath() + "/ beendet.")
                << boxes.captionsAndTexts();
            EXPECT_TRUE(std::find(host->captions.begin(), host->captions.end(),
                                  "Kopiere " + rt::FileSpec(archive).shownPath() + "...") != host->captions.end());
        }
        EXPECT_TRUE(fs::is_regular_file(archive));
        std::vector<std::string> inStick;
        for (const auto& entry : fs::recursive_directory_iterator(root() / "Stick"))
            if (entry.is_regular_file())
                inStick.push_back(entry.path().lexically_relative(root() / "Stick").string());
        EXPECT_EQ(inStick, std::vector<std::string>{name});

        // The restore's open dialog is confirmed with its button "Öffnen".
        auto other = otherInstallation();
        {
            FileDialogTyping typing(root() / "Stick", QString::fromStdString(name),
                                    FileDialogTyping::Confirm::AcceptButton);
            BoxRecorder boxes;
            events::restoreEvent(*other);
            EXPECT_FALSE(typing.acceptGrey);
            EXPECT_EQ(boxes.boxes.back().text, events::kActivateRestoredText) << boxes.captionsAndTexts();
        }
        data::VASTAMMLOC active(other->dataHost());
        active.GOTO(1);
        EXPECT_EQ(active.VANUM(), "S000000042");
        active.CLOSE();
        other.reset();
        fs::remove_all(root() / "Other");
        fs::remove(archive);
    }

    // A backslash (a folder separator to the program) and a character outside Windows-1252.
    for (const char* name : {"a\\b.zip", "\xC5\x82" "odz.zip"}) {
        SCOPED_TRACE(name);
        FileDialogTyping typing(root() / "Stick", QString::fromUtf8(name));
        BoxRecorder boxes;
        events::backUpEvent(*host, {record});
        EXPECT_TRUE(typing.cancelled);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text.rfind("Dieser Name kann nicht verwendet werden:", 0), 0u) << boxes.boxes[0].text;
        for (const auto& entry : fs::recursive_directory_iterator(root() / "Stick"))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
}

// The names of the files the real open dialog shows in `folder` once it has read it.
class FileDialogListing {
public:
    explicit FileDialogListing(const fs::path& folder) : folder_(QString::fromStdString(folder.string()))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
        timer_.start(50);
    }
    std::vector<std::string> shown;

private:
    void step()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            if (!moved_) {
                moved_ = true;
                dialog->setDirectory(folder_);
                return;
            }
            auto* view = dialog->findChild<QListView*>("listView");
            if (!view || !view->model() || ++polls_ < 10)
                return;  // the folder is read in the background
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                shown.push_back(view->model()->index(row, 0, root).data().toString().toStdString());
            dialog->reject();
            return;
        }
    }

    QString folder_;
    bool moved_ = false;
    int polls_ = 0;
    QTimer timer_;
};

// The backup's save dialog offers the archive type: a name typed without it gets ".zip",
// which the restore asks for, and the restore's open dialog lists the archive.
TEST_F(BackupRestore, ANameTypedWithoutTheArchiveTypeGetsIt)
{
    {
        FileDialogTyping typing(root() / "Stick", "Sicherung");
        BoxRecorder boxes;
        events::backUpEvent(*host, {record});
        EXPECT_EQ(boxes.boxes.back().text.rfind("Export auf Laufwerk ", 0), 0u) << boxes.captionsAndTexts();
    }
    EXPECT_TRUE(fs::is_regular_file(root() / "Stick" / "Sicherung.zip"));
    EXPECT_FALSE(fs::exists(root() / "Stick" / "Sicherung"));

    std::ofstream(root() / "Stick" / "notes.txt") << "x";
    auto other = otherInstallation();
    {
        FileDialogListing listing(root() / "Stick");
        BoxRecorder boxes;
        events::restoreEvent(*other);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        EXPECT_EQ(listing.shown, std::vector<std::string>{"Sicherung.zip"});
    }
    FileDialogTyping typing(root() / "Stick", "Sicherung.zip");
    BoxRecorder boxes;
    events::restoreEvent(*other);
    EXPECT_EQ(boxes.boxes.back().text, events::kActivateRestoredText) << boxes.captionsAndTexts();
}

// A name that holds a line break cannot be said in the packer's one-line command file: the
// restore refuses it before the packer starts, naming it.
TEST_F(BackupRestore, AnArchiveNameWithALineBreakIsRefusedBeforeThePackerStarts)
{
    const std::string archive = (root() / "Stick" / "zwei\nZeilen.zip").string();
    std::ofstream(archive, std::ios::binary) << "x";
    BoxRecorder boxes;
    EXPECT_EQ(events::DOIMPORT(*host, archive), 0u);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text, "Der Name " + archive +
                                       " enth\xE4lt einen Zeilenumbruch und kann dem Packprogramm nicht \xFC" "bergeben "
                                       "werden.");
    EXPECT_EQ(host->checks, 0);
    EXPECT_FALSE(fs::exists(scratchFolder() / "lzh.in"));
}

}  // namespace
}  // namespace velm::test

namespace velm::test {
namespace {

// "BCKData" is the working folder of backup and restore: an archive is not saved there (the
// save is refused, naming the folder and what to choose instead, and nothing is written), and
// a backup removes there only its own working files, so that an archive an office put there
// by hand, or an earlier version saved there, is still there after the next backups.
TEST_F(BackupRestore, ArchivesInTheBackupFolderSurviveTheNextBackups)
{
    const fs::path backup = programFolder() / "BCKData";
    const std::map<std::string, std::string> kept{
        {"Sicherung Mai.zip", "the office's archive"},
        {"S000000001.zip", "an archive of another event"},
        {"notes.txt", "a note"},
    };
    for (const auto& [name, bytes] : kept)
        std::ofstream(backup / name, std::ios::binary) << bytes;
    // Working files a backup cut off left behind go.
    std::ofstream(backup / "S000000042.zip.part", std::ios::binary) << "cut";
    std::ofstream(backup / "QMSTAMM.DBF", std::ios::binary) << "left";

    const std::vector<std::string> inBackupFolder{(backup / "S000000042.zip").string(),
                                                  (backup / "Sicherung Mai.zip").string(),
                                                  (backup / "sub" / "neu.zip").string()};
    fs::create_directories(backup / "sub");
    const std::string refusal = "Das Archiv kann nicht im Ordner " + backup.string() +
                                " gespeichert werden: Er ist der Arbeitsordner der Datensicherung und der "
                                "Wiederherstellung. W\xE4hlen Sie einen anderen Ordner, zum Beispiel einen USB-Stick.";
    for (const std::string& chosen : inBackupFolder) {
        SCOPED_TRACE(chosen);
        gui::StandardDialogHooks dialogs;
        dialogs.saveAs = [&](const gui::FileDialogRequest&) { return gui::FileDialogAnswer{true, chosen}; };
        gui::ScopedStandardDialogHooks answered(dialogs);
        {
            BoxRecorder boxes;
            events::backUpEvent(*host, {record});
            ASSERT_FALSE(boxes.boxes.empty());
            EXPECT_EQ(boxes.boxes.front().text, refusal) << boxes.captionsAndTexts();
        }
        BoxRecorder boxes;
        EXPECT_FALSE(events::DOEXPORT(*host, "S000000042", chosen));
        EXPECT_EQ(boxes.boxes.front().text, refusal) << boxes.captionsAndTexts();
    }
    EXPECT_FALSE(fs::exists(backup / "S000000042.zip"));
    EXPECT_FALSE(fs::exists(backup / "sub" / "neu.zip"));

    // Two backups elsewhere, of this event and again.
    for (int run = 0; run < 2; ++run) {
        BoxRecorder boxes;
        EXPECT_TRUE(events::DOEXPORT(*host, "S000000042", target)) << boxes.captionsAndTexts();
    }
    // The other event's backup would pack its archive under the name of the one lying there:
    // it is refused before the archive is asked for, naming the archive and what to do.
    const std::string named = "Im Ordner " + backup.string() +
                              " liegt das Archiv S000000001.zip. Die Datensicherung packt ihr Archiv unter "
                              "diesem Namen dort und w\xFCrde es ersetzen. Verschieben Sie es in einen anderen "
                              "Ordner und wiederholen Sie die Datensicherung.";
    {
        BoxRecorder boxes;
        DialogCloser dialogs;
        events::backUpEvent(*host, {record - 1});
        EXPECT_EQ(dialogs.opened, 0);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.front().text, named) << boxes.captionsAndTexts();
    }
    {
        BoxRecorder boxes;
        EXPECT_FALSE(events::DOEXPORT(*host, "S000000001", target));
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.front().text, named) << boxes.captionsAndTexts();
    }
    std::map<std::string, std::string> left;
    for (const auto& entry : fs::directory_iterator(backup))
        if (entry.is_regular_file())
            left[entry.path().filename().string()] = fileBytes(entry.path());
    EXPECT_EQ(left, kept);
}

}  // namespace
}  // namespace velm::test

namespace velm::test {
namespace {

// A results table whose records are whole but whose index is out of step with them (a key
// another dBase tool changed in place, rows it appended without their keys, spoiled index
// pages) is backed up: the archive holds the records and no index. The closing message names
// the table and what is wrong and says that the restore builds the index anew and where the
// index here is repaired; the restored event's index is built from its records.
TEST_F(BackupRestore, AResultsTableWhoseIndexAloneIsOutOfStepIsBackedUpAndRestoredWithANewIndex)
{
    const fs::path results = dataFolder() / "S000000042APR.DBF";
    const auto withIndex = [&] {
        if (const auto index = rt::findExisting(dataFolder() / "S000000042APR.CDX"))
            fs::remove(*index);
        std::ofstream(results, std::ios::binary | std::ios::trunc) << resultsBytes;
        ASSERT_TRUE(dbs::ensureTable(results, data::APR::LAYOUT()));  // a sound index file
    };
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool active;
        std::string where;
        std::uint32_t records;
    };
    const std::string nextStart = "Velm bietet die Reparatur beim n\xE4" "chsten Start an";
    const std::string onActivation = "Velm bietet die Reparatur an, wenn Sie die Veranstaltung aktivieren";
    const std::vector<Case> cases{
        {"a key changed in place", [&] { storeInPlace(results, 1, "PRNUM", "077"); }, false, onActivation, 40},
        {"a key changed in place (active event)", [&] { storeInPlace(results, 1, "PRNUM", "077"); }, true,
         nextStart, 40},
        {"rows appended without keys", [&] { appendWithoutKeys(results, 2); }, false, onActivation, 42},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        ASSERT_NO_FATAL_FAILURE(withIndex());
        testCase.spoil();
        host->fixedHost().setEventNumber(testCase.active ? "S000000042" : "S000000001");
        const std::string spoiled = fileBytes(results);
        fs::remove(target);
        {
            BoxRecorder boxes;
            ASSERT_TRUE(events::DOEXPORT(*host, "S000000042", target)) << boxes.captionsAndTexts();
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            const std::string& text = boxes.boxes[0].text;
            EXPECT_EQ(text.rfind("Export auf Laufwerk ", 0), 0u) << text;
            EXPECT_NE(text.find("Der Index der Tabelle S000000042APR.DBF passt nicht zu ihren Datens\xE4tzen:\r\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("nach dem Einlagern baut Velm ihn neu auf, wenn die Veranstaltung aktiviert wird"), std::string::npos) << text;
            EXPECT_NE(text.find(testCase.where), std::string::npos) << text;
        }
        EXPECT_EQ(fileBytes(results), spoiled) << "the backup changes nothing";

        auto other = otherInstallation();
        {
            BoxRecorder boxes;
            ASSERT_GT(events::DOIMPORT(*other, target), 0u) << boxes.captionsAndTexts();
        }
        dbs::DbServer restored(dbs::OpenSpec{.file = root() / "Other" / "DATA" / "S000000042APR.DBF"});
        ASSERT_TRUE(restored.isOpen()) << restored.STATUS();
        const auto checked = restored.checkForDamage();
        ASSERT_TRUE(checked) << checked.error();
        EXPECT_TRUE(checked->sound()) << checked->damage;
        EXPECT_EQ(restored.LASTREC(), testCase.records);
        restored.CLOSE();
        fs::remove_all(root() / "Other");
    }
}

}  // namespace
}  // namespace velm::test
