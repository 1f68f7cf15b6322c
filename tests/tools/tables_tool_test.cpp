// VelmTables on temporary folders: a sample folder checks clean, create makes exactly the
// tables the program creates and a second run changes nothing, bad arguments touch
// nothing, a damaged table is reported without being changed, and repair mends damaged
// tables and lost indexes after backups, but only while no other program has them open.

#include "tables/tables_tool.h"
#include "data/table_messages.h"
#include "data/tournament/competition_key.h"
#include "data/tournament/event_lookups.h"
#include "data/tournament/repair_advice.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_access.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/table.h"
#include "support/rows_without_keys.h"
#include "support/stored_bytes.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace velm::tables {
namespace {

namespace fs = std::filesystem;
namespace tt = data::tournament;

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

ToolRun run(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = runTablesTool(args, out, err);
    return {code, out.str(), err.str()};
}

// The shipped program on a command line, as an office runs it: its texts come as UTF-8.
ToolRun runProgram(const std::vector<std::string>& args)
{
    const char* bin = std::getenv("VELM_TEST_BIN");
    if (bin == nullptr)
        return {-1, {}, "VELM_TEST_BIN not set: run the test through ctest"};
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    QProcess program;
    program.start(QString::fromStdString((fs::path(bin) / "VelmTables").string()), arguments);
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return {-1, {}, "VelmTables did not end"};
    return {program.exitCode(), program.readAllStandardOutput().toStdString(),
            program.readAllStandardError().toStdString()};
}

std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string((std::istreambuf_iterator<char>(in)), {});
    }
    return files;
}

TEST(TablesTool, ASampleFolderChecksCleanForEveryTable)
{
    test::TempDir root;
    const std::string folder = (root / "sample").string();
    const ToolRun sample = run({"sample", folder, "--event", "S000000001"});
    ASSERT_EQ(sample.code, 0) << sample.err;

    const ToolRun check = run({"check", folder, "--event", "S000000001"});
    EXPECT_EQ(check.code, 0) << check.out;
    // One line per table file: two classes may name one file, in another letter case (VAVI
    // "VI.DBF", VIHI "vi.dbf") or in the same (PRXTP and PRFXT "XTP.DBF").
    const auto upper = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    std::vector<std::string> lines;
    std::istringstream out(check.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(upper(line));
    std::sort(lines.begin(), lines.end());
    std::set<std::string> expected;
    for (const auto& table : tt::tournamentTables())
        expected.insert(upper(tt::fileNameFor(table, "S000000001").value() + ": OK"));
    expected.insert(upper("Gepr\xFC"
                          "fte Veranstaltungen: S000000001"));
    EXPECT_EQ(lines, std::vector<std::string>(expected.begin(), expected.end()));
}

// A sample folder of another event than Velm's own sample event says how Velm comes to
// list it (Velm's first start in the folder makes S000000001 the active event); the
// folder of Velm's sample event needs no word.
TEST(TablesTool, ASampleOfAnotherEventSaysHowVelmListsIt)
{
    test::TempDir root;
    const ToolRun other = run({"sample", (root / "other").string(), "--event", "S000000002"});
    ASSERT_EQ(other.code, 0) << other.err;
    EXPECT_TRUE(other.out.ends_with(
        "Velm f\xFChrt die Veranstaltung S000000002 erst, wenn sie dort unter \"Stammdaten\" -> "
        "\"Veranstaltung\" mit \"Neue Veranstaltung\" und der Nummer S000000002 angelegt und aktiviert ist; "
        "dann arbeitet VelmTurnier mit diesen Tabellen.\n"))
        << other.out;
    EXPECT_TRUE(fs::exists(root / "other" / "S000000002vapr.dbf"));

    const ToolRun own = run({"sample", (root / "own").string()});
    ASSERT_EQ(own.code, 0) << own.err;
    EXPECT_EQ(own.out.find("Velm f\xFChrt"), std::string::npos) << own.out;
}

TEST(TablesTool, ASampleFolderHoldsAnEventWithItsDaysACompetitionAndAnEnteredRider)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    // Without --event the sample is the event S000000001.
    const ToolRun sample = run({"sample", folder.string()});
    ASSERT_EQ(sample.code, 0) << sample.err;

    dbs::DbServer events(dbs::OpenSpec{folder / "VA.DBF", true, true});
    ASSERT_TRUE(tt::findEventRecord(events, "S000000001"));
    const auto days = tt::eventDays(events);
    ASSERT_TRUE(days);
    EXPECT_EQ(days->first.toDtos(), "20240315");
    EXPECT_EQ(days->last.toDtos(), "20240317");

    dbs::DbServer competitions(dbs::OpenSpec{folder / "PR.DBF", true, true});
    ASSERT_TRUE(competitions.SETORDER(1));
    EXPECT_TRUE(competitions.SEEK(dbs::FieldValue(*tt::competitionKey("S000000001", 5))));

    dbs::DbServer riders(dbs::OpenSpec{folder / "S000000001rt.dbf", true, true});
    ASSERT_TRUE(riders.SETORDER(2));
    ASSERT_TRUE(riders.SEEK(dbs::FieldValue(std::string("1234567"))));
    EXPECT_EQ(dbs::asText(riders.FIELDGET("PRUEF")).substr(8, 2), "01");  // competition 5
}

TEST(TablesTool, CreateMakesExactlyTheCreatableTablesAndASecondRunChangesNoByte)
{
    test::TempDir folder;
    const ToolRun first = run({"create", folder.path().string(), "--event", "S000000001"});
    ASSERT_EQ(first.code, 0) << first.err;
    const auto made = snapshot(folder.path());
    std::set<std::string> names;
    for (const auto& [name, bytes] : made)
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{
                         "S000000001GEB.DBF", "S000000001GEB.CDX", "S000000001SCH.DBF", "S000000001SCH.CDX",
                         "S000000001NGB.DBF", "S000000001NGB.CDX", "PR.DBF", "PR.CDX", "NOTIFY.DBF",
                         // payment import and staff
                         "GIMP.DBF", "ZIMP.DBF", "S000000001RLS.DBF", "TMPRLS.DBF", "Staff.dbf", "Staff.cdx",
                         "Staffmain.dbf", "Staffmain.cdx", "S000000001stmem.dbf", "S000000001stmem.cdx",
                         // result print buffers, ranking profiles, reference tables
                         "LIPFLEG.DBF", "S000000001XTP.DBF", "S000000001XTP.CDX", "S000000001prfm.dbf",
                         "S000000001prfd.dbf", "S000000001prfd.cdx", "LVBNUM.DBF", "LVBNUM.CDX", "LOCALE.DBF",
                         "LOCALE.CDX", "FEIADD.DBF", "S000000001msg.dbf", "NOFEI.dbf"}));

    const ToolRun second = run({"create", folder.path().string(), "--event", "S000000001"});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(snapshot(folder.path()), made);
}

TEST(TablesTool, BadArgumentsGiveTheUsageAndTouchNothing)
{
    test::TempDir root;
    const fs::path used = root / "used";
    fs::create_directories(used);
    std::ofstream(used / "note.txt") << "kept";
    const std::string folder = (root / "new").string();
    const std::vector<std::vector<std::string>> cases{
        {},
        {"list"},
        {"reparieren", folder},
        {"check", folder, "--event"},
        {"check", folder, "--evnt", "S000000001"},
        {"create", folder, "--event", "S00000001"},
        {"create", folder, "--event", ""},
        {"sample", folder, "--event", "s000000001"},
        {"sample", used.string(), "--event", "S000000001"},
        {"create", folder, "--event", "S000000001"},  // the folder does not exist
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun result = run(args);
        EXPECT_EQ(result.code, 2);
        EXPECT_NE(result.err.find("Aufruf: VelmTables"), std::string::npos);
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_EQ(snapshot(used).size(), 1u);
    }
}

TEST(TablesTool, ADamagedTableIsReportedAndLeftAsItIs)
{
    test::TempDir folder;
    ASSERT_EQ(run({"create", folder.path().string()}).code, 0);
    // The header claims far more records than the file holds.
    {
        std::fstream file(folder / "PR.DBF", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4);
        const char count[4] = {0x10, 0x27, 0, 0};
        file.write(count, 4);
    }
    const auto before = snapshot(folder.path());
    const ToolRun check = run({"check", folder.path().string()});
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("PR.DBF:"), std::string::npos);
    EXPECT_EQ(check.out.find("PR.DBF: OK"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("NOTIFY.DBF: OK"), std::string::npos) << check.out;
    EXPECT_EQ(snapshot(folder.path()), before);
}

// A competition another program stored as "5 " beside the "05" of the sample (and its
// details likewise) is one competition stored twice: the check names both records of each
// table, says what to do, ends with exit 1 and changes nothing.
TEST(TablesTool, TheCheckNamesTwoCompetitionsOfOneNumber)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string()}).code, 0);
    for (const char* file : {"PR.DBF", "PR1.DBF"}) {
        dbs::DbServer table(dbs::OpenSpec{folder / file});
        ASSERT_TRUE(table.isOpen()) << table.STATUS();
        ASSERT_TRUE(table.APPEND());
        ASSERT_TRUE(table.FIELDPUT("VNR", dbs::FieldValue(std::string("000000001"))) &&
                    table.FIELDPUT("PRNR", dbs::FieldValue(std::string("5 "))) && table.COMMIT() &&
                    table.UNLOCK());
    }
    const auto before = snapshot(folder);
    const ToolRun check = run({"check", folder.string()});
    EXPECT_EQ(check.code, 1) << check.out;
    EXPECT_NE(check.out.find("PR.DBF: OK\n  DOPPELT: Pr\xFC" "fung 5 der Veranstaltung 000000001 steht zweimal in "
                             "PR.DBF: PRNR \"05\" (Satz 1), \"5 \" (Satz 3)\n"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("DOPPELT: Pr\xFC" "fung 5 der Veranstaltung 000000001 steht zweimal in PR1.DBF"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("Eine Pr\xFC" "fung, die mehrfach steht"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("Reparieren Sie"), std::string::npos) << "the repair does not mend it";
    EXPECT_EQ(snapshot(folder), before);
}

// Team 1 stored as "1 " by another program beside the entry's "01": the check names both forms
// in the starters, a team the team results hold in two rows, and what to do; nothing changes.
TEST(TablesTool, TheCheckNamesATeamNumberInTwoForms)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string(), "--event", "S000000001"}).code, 0);
    const std::pair<const char*, const char*> files[] = {{"S000000001vapr.dbf", "PRNUM"},
                                                         {"S000000001MS.DBF", "PRNR"}};
    for (const auto& [file, competition] : files) {
        dbs::DbServer table(dbs::OpenSpec{folder / file});
        ASSERT_TRUE(table.isOpen()) << file << ": " << table.STATUS();
        for (const char* team : {"1 ", "01"}) {
            ASSERT_TRUE(table.APPEND());
            ASSERT_TRUE(table.FIELDPUT(competition, dbs::FieldValue(std::string("08"))) &&
                        table.FIELDPUT("ABTEILUNG", dbs::FieldValue(std::string(" "))) &&
                        table.FIELDPUT("MANUM", dbs::FieldValue(std::string(team))) && table.COMMIT() &&
                        table.UNLOCK());
        }
    }
    const auto before = snapshot(folder);
    const ToolRun check = run({"check", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(check.code, 1) << check.out;
    for (const char* file : {"S000000001vapr.dbf", "S000000001MS.DBF"})
        EXPECT_NE(check.out.find(std::string("DOPPELT: Mannschaft 1 der Pr\xFC" "fung 8 steht in ") + file +
                                 " unter MANUM \"1 \" (Satz "),
                  std::string::npos)
            << check.out;
    EXPECT_NE(check.out.find("Eine Mannschaftsnummer in zwei Formen"), std::string::npos) << check.out;
    EXPECT_EQ(snapshot(folder), before);
}

// A table whose header names the index file that is gone is damaged: create names it as the
// check does and leaves it to the repair, which keeps a backup and builds the index.
TEST(TablesTool, ATableWhoseIndexIsMissingIsNamedByCheckAndCreateAndGetsItBuiltByTheRepair)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string(), "--event", "S000000001"}).code, 0);
    ASSERT_TRUE(fs::exists(folder / "PR.CDX"));
    fs::remove(folder / "PR.CDX");
    const auto before = snapshot(folder);

    const ToolRun check = run({"check", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("PR.DBF: BESCH"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("\"PR.CDX\" fehlt"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("NOTIFY.DBF: OK"), std::string::npos) << check.out;
    EXPECT_EQ(snapshot(folder), before);
    const ToolRun create = run({"create", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(create.code, 1) << create.out;
    EXPECT_NE(create.out.find("PR.DBF: vorhanden, BESCH"), std::string::npos) << create.out;
    EXPECT_NE(create.out.find("\"PR.CDX\" fehlt"), std::string::npos) << create.out;
    EXPECT_EQ(snapshot(folder), before);
    const ToolRun repaired = run({"repair", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
    EXPECT_TRUE(fs::exists(folder / "PR.DBF.1.bak")) << repaired.out;
    EXPECT_EQ(run({"check", folder.string(), "--event", "S000000001"}).code, 0);
    // A table copied without its index (its header naming none) gets it from create.
    ASSERT_TRUE(dbs::dropIndex(folder / "PR.DBF"));
    const ToolRun again = run({"create", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("PR.DBF: vorhanden, Index aufgebaut"), std::string::npos) << again.out;
}

// The event's fees table as an older release wrote it (without its last field) and copied
// without its index, its header naming none: check and create name its older layout and the
// repair, and change nothing; the repair backs it up and adapts it with every row, builds its
// index, and a check finds it sound. VelmTurnier's refusal of a write names that repair.
TEST(TablesTool, AnOlderTableWithoutItsIndexIsNamedAndTheRepairAdaptsItKeepingItsRows)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string(), "--event", "S000000001"}).code, 0);
    const tt::TournamentTable& fees = *tt::findTable("NENNGB");
    const fs::path table = *dbs::findFile(*tt::pathIn(fees, folder, "S000000001"));
    const std::string name = table.filename().string();
    const dbs::TableLayout& current = fees.layout();
    const std::string dropped = current.fields.back().name;
    dbs::TableLayout older = current;
    older.fields.pop_back();
    std::erase_if(older.tags, [&](const dbs::TagDef& tag) { return tag.key.find(dropped) != std::string::npos; });
    ASSERT_TRUE(dbs::recreateTable(table, older));
    {
        dbs::DbServer written(dbs::OpenSpec{table, false});
        ASSERT_TRUE(written.isOpen()) << written.STATUS();
        for (const char* number : {"0001", "0002"}) {
            ASSERT_TRUE(written.APPEND());
            ASSERT_TRUE(written.FIELDPUT(older.fields.front().name, dbs::FieldValue(std::string(number))));
            ASSERT_TRUE(written.COMMIT() && written.UNLOCK());
        }
    }
    ASSERT_TRUE(dbs::dropIndex(table));
    const auto before = snapshot(folder);

    const std::string olderLine = name + ": \xC4LTERER AUFBAU: das Feld " + dropped + " fehlt";
    const ToolRun check = run({"check", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find(olderLine), std::string::npos) << check.out;
    EXPECT_NE(check.out.find(tt::folderAdaptationAdvice(folder)), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find(tt::folderRepairAdvice(folder)), std::string::npos) << "no damaged table";
    const ToolRun create = run({"create", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(create.code, 1) << create.out;
    EXPECT_NE(create.out.find(name + ": vorhanden, \xC4LTERER AUFBAU"), std::string::npos) << create.out;
    EXPECT_EQ(snapshot(folder), before) << "check or create wrote";

    // VelmTurnier reads the table as found and names the repair as the way to write it.
    const auto left = tt::createIfMissing(fees, folder, "S000000001");
    ASSERT_TRUE(left) << left.error();
    ASSERT_TRUE(left->writesRefused.has_value());
    const std::string refusal = data::tableErrorText(name, *left->writesRefused);
    EXPECT_NE(refusal.find("VelmTables repair " + folder.string()), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("Start"), std::string::npos) << refusal;
    {
        // A booking: the server reads the rows in orders from the records and takes no write,
        // and the access a command asks first says why and names the repair.
        const data::FixedDataHost host(folder, "S000000001");
        tt::TournamentServer server(fees, host, data::OpenArgs::forReading());
        ASSERT_TRUE(server.isOpen()) << server.STATUS();
        EXPECT_GT(server.ORDERCOUNT(), 0);
        tt::TournamentServer writer(fees, host);
        EXPECT_FALSE(writer.APPEND());
        const data::TableAccess access = tt::tableAccess("NENNGB", host);
        EXPECT_FALSE(access.writable());
        EXPECT_NE(access.reason.find("VelmTables repair " + folder.string()), std::string::npos) << access.reason;
    }
    EXPECT_EQ(snapshot(folder), before);

    const ToolRun repaired = run({"repair", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
    EXPECT_NE(repaired.out.find(name + ": an den aktuellen Aufbau angepasst"), std::string::npos) << repaired.out;
    EXPECT_EQ(snapshot(folder).at(name + ".1.bak"), before.at(name)) << "the backup is the table as found";
    dbs::DbServer adapted(dbs::OpenSpec{table, true, true});
    ASSERT_TRUE(adapted.isOpen()) << adapted.STATUS();
    EXPECT_GT(adapted.FIELDPOS(dropped), 0);
    EXPECT_EQ(adapted.LASTREC(), 2u);
    EXPECT_GT(adapted.ORDERCOUNT(), 0);
    adapted.CLOSE();
    const ToolRun after = run({"check", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(after.code, 0) << after.out;
    EXPECT_NE(after.out.find(name + ": OK"), std::string::npos) << after.out;
    const auto writable = tt::createIfMissing(fees, folder, "S000000001");
    ASSERT_TRUE(writable) << writable.error();
    EXPECT_FALSE(writable->writesRefused.has_value());
}

// Create without an event looks at the tables of every event of the folder as well: one
// whose index is missing gets it built, a damaged one is named (exit 1); a missing one is
// counted with the command that makes it.
TEST(TablesTool, CreateWithoutAnEventLooksAtTheTablesOfEveryEvent)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string(), "--event", "S000000001"}).code, 0);
    // The event's tables the program creates, with their index files.
    std::vector<std::string> created;
    for (const auto& table : tt::tournamentTables()) {
        if (table.creation == tt::TableCreation::Never)
            continue;
        const auto path = tt::pathIn(table, folder, "S000000001");
        const auto plain = tt::pathIn(table, folder, "");
        if (path && (!plain || *plain != *path) && fs::exists(fs::path(*path).replace_extension(".cdx")))
            created.push_back(path->filename().string());
    }
    ASSERT_GE(created.size(), 2u);
    // The first copied without its index (its header naming none), the second gone.
    const fs::path indexLost = (folder / created[0]).replace_extension(".cdx");
    ASSERT_TRUE(dbs::dropIndex(folder / created[0]));
    fs::remove(folder / created[1]);

    const ToolRun create = run({"create", folder.string()});
    EXPECT_EQ(create.code, 0) << create.out << create.err;
    EXPECT_NE(create.out.find(created[0] + ": vorhanden, Index aufgebaut"), std::string::npos) << create.out;
    EXPECT_TRUE(fs::exists(indexLost));
    EXPECT_NE(create.out.find("S000000001: 1 Tabellen der Veranstaltung fehlen; anlegen mit \"VelmTables create " +
                              folder.string() + " --event S000000001\""),
              std::string::npos)
        << create.out;
    EXPECT_FALSE(fs::exists(folder / created[1]));

    // Damaged: the header claims far more records than the file holds.
    {
        std::fstream file(folder / created[0], std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4);
        const char count[4] = {0x10, 0x27, 0, 0};
        file.write(count, 4);
    }
    const ToolRun damaged = run({"create", folder.string()});
    EXPECT_EQ(damaged.code, 1) << damaged.out;
    EXPECT_NE(damaged.out.find(created[0] + ": vorhanden, BESCH"), std::string::npos) << damaged.out;
    // The damaged table is named with the command that repairs it, as check names it.
    const std::string repair = "Reparieren Sie die besch\xE4" "digten Tabellen mit \x84VelmTables repair " + folder.string() +
                               "\x93, wenn kein Programm diesen Ordner benutzt";
    EXPECT_NE(damaged.out.find(repair), std::string::npos) << damaged.out;
    EXPECT_NE(run({"check", folder.string()}).out.find(repair), std::string::npos);
}

// The event's tables the program does not create (the starters) are looked at too: one
// without its index is named and left for the repair, with or without --event.
TEST(TablesTool, CreateNamesAnEventTableItDoesNotCreateWhenItLacksItsIndex)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string(), "--event", "S000000001"}).code, 0);
    ASSERT_TRUE(fs::exists(folder / "S000000001vapr.cdx"));
    fs::remove(folder / "S000000001vapr.cdx");
    const auto before = snapshot(folder);

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"create", folder.string()},
          std::vector<std::string>{"create", folder.string(), "--event", "S000000001"}}) {
        const ToolRun create = run(arguments);
        EXPECT_EQ(create.code, 1) << create.out << create.err;
        EXPECT_NE(create.out.find("S000000001vapr.dbf: vorhanden, BESCH"), std::string::npos) << create.out;
        EXPECT_NE(create.out.find("\"S000000001vapr.cdx\" fehlt"), std::string::npos) << create.out;
        EXPECT_EQ(snapshot(folder), before);
    }
}

// A check names the folder it cannot check, as create does, and sample says that a file is
// no folder; nothing is made.
TEST(TablesTool, AFolderThatIsNotThereOrAFileIsRefusedByEveryCommand)
{
    test::TempDir root;
    const fs::path missing = root / "nowhere";
    const fs::path file = root / "afile.txt";
    std::ofstream(file) << "kept";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"check", missing.string()}, "Der Ordner " + missing.string() + " ist nicht vorhanden."},
        {{"check", missing.string(), "--event", "S000000001"}, "Der Ordner " + missing.string() + " ist nicht vorhanden."},
        {{"create", missing.string()}, "Der Ordner " + missing.string() + " ist nicht vorhanden."},
        {{"list", missing.string()}, "Der Ordner " + missing.string() + " ist nicht vorhanden."},
        {{"repair", missing.string()}, "Der Ordner " + missing.string() + " ist nicht vorhanden."},
        {{"repair", file.string()}, file.string() + " ist kein Ordner."},
        {{"check", file.string()}, file.string() + " ist kein Ordner."},
        {{"create", file.string()}, file.string() + " ist kein Ordner."},
        {{"sample", file.string()}, file.string() + " ist kein Ordner."},
        {{"sample", (missing / "new").string()},
         "Der Ordner " + (missing / "new").string() + " kann nicht angelegt werden: der Ordner " + missing.string() +
             " ist nicht vorhanden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ToolRun result = runProgram(c.args);
        EXPECT_EQ(result.code, 2) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind(c.message + "\n", 0), 0u) << result.err;
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_EQ(snapshot(root.path()).size(), 1u);
    }
    // The usage the refusals end with says which folder sample makes.
    EXPECT_NE(
        run({}).err.find("sample  f\xFCllt einen leeren Ordner mit allen Tabellen und Beispielzeilen\n"
                         "          (ohne --event f\xFCr die Veranstaltung S000000001); einen fehlenden "
                         "Ordner\n          legt es an, wenn der \xFC"
                         "bergeordnete vorhanden ist\n"),
        std::string::npos);
}

// Without --event the check takes every event the folder holds: those of VA.DBF and those
// that only a per-event file names. A truncated riders table is found and named in German.
TEST(TablesTool, ACheckWithoutEventChecksTheTablesOfEveryEventOfTheFolder)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(runProgram({"sample", folder.string()}).code, 0);
    // An event that only its horses table names, and a file that only looks like one.
    fs::copy_file(folder / "S000000001pf.dbf", folder / "S000000002pf.dbf");
    fs::copy_file(folder / "S000000001pf.cdx", folder / "S000000002pf.cdx");
    std::ofstream(folder / "Notizen.txt") << "kept";
    const auto riders = folder / "S000000001rt.dbf";
    fs::resize_file(riders, fs::file_size(riders) - 300);
    const auto before = snapshot(folder);

    const ToolRun check = runProgram({"check", folder.string()});
    EXPECT_EQ(check.code, 1) << check.out << check.err;
    EXPECT_NE(check.out.find("S000000001rt.dbf: BESCH\xC3\x84"
                             "DIGT: "),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("S000000002pf.dbf: OK\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("S000000002rt.dbf: fehlt\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("PR.DBF: OK\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("Gepr\xC3\xBC"
                             "fte Veranstaltungen: S000000001, S000000002\n"),
              std::string::npos)
        << check.out;
    EXPECT_EQ(snapshot(folder), before);

    // A folder without any event says so.
    test::TempDir empty;
    const ToolRun none = runProgram({"check", empty.path().string()});
    EXPECT_EQ(none.code, 0) << none.err;
    EXPECT_NE(none.out.find("Gepr\xC3\xBC"
                            "fte Veranstaltungen: keine"),
              std::string::npos)
        << none.out;
}

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The header's record count (bytes 4..7) set to `count`, the file left as it is.
void setHeaderCount(const fs::path& table, std::uint32_t count)
{
    std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4);
    const char bytes[4] = {static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF),
                           static_cast<char>((count >> 16) & 0xFF), static_cast<char>(count >> 24)};
    file.write(bytes, 4);
}

// The lines of a tool's output that begin with `start`.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& start)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0)
            lines.push_back(line);
    return lines;
}

// The tag names of a table's layout as the repair names them: "A, B, C".
std::string layoutTagNames(const char* className)
{
    std::string names;
    for (const auto& tag : tt::findTable(className)->layout().tags)
        names += (names.empty() ? "" : ", ") + tag.name;
    return names;
}

// A sample folder as the office meets it after a crash and a careless copy: the starters'
// index deleted, PR1's index overwritten with random bytes, PR.DBF's header counting far
// more records than the file holds. While another program has a table of the folder open
// the repair changes nothing; then it backs up and repairs exactly those three tables, and
// the check finds every table sound.
TEST(TablesTool, RepairMendsLostAndDamagedIndexesAndACountAfterBackupsWhenNobodyHoldsATable)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(runProgram({"sample", folder.string()}).code, 0);
    ASSERT_TRUE(fs::remove(folder / "S000000001vapr.cdx"));
    {
        const fs::path index = folder / "PR1.CDX";
        std::string bytes = readAll(index);
        std::mt19937 random(61);
        for (char& byte : bytes)
            byte = static_cast<char>(random() & 0xFF);
        std::ofstream(index, std::ios::binary | std::ios::trunc) << bytes;
    }
    setHeaderCount(folder / "PR.DBF", 10000);
    ASSERT_EQ(runProgram({"check", folder.string()}).code, 1);
    const auto before = snapshot(folder);

    {
        // VelmTurnier has the riders open (shared, as every station opens them).
        dbs::DbServer riders(dbs::OpenSpec{folder / "S000000001rt.dbf"});
        ASSERT_TRUE(riders.isOpen()) << riders.STATUS();
        const ToolRun refused = runProgram({"repair", folder.string()});
        EXPECT_EQ(refused.code, 2) << refused.out << refused.err;
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find("\n  S000000001rt.dbf\n"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("Es wurde nichts ge\xC3\xA4ndert."), std::string::npos) << refused.err;
        EXPECT_EQ(snapshot(folder), before);
    }

    const ToolRun repaired = runProgram({"repair", folder.string()});
    EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
    EXPECT_EQ(repaired.err, "");
    const std::vector<std::string> expected{
        "Tabelle \"PR.DBF\": gesichert in \"PR.DBF.1.bak\" \"PR.CDX.1.bak\"; Zahl der Datens\xC3\xA4tze auf 2 gesetzt (die "
        "vollst\xC3\xA4ndigen der Datei); "
        "Index \"PR.CDX\" neu aufgebaut",
        "Tabelle \"S000000001vapr.dbf\": gesichert in \"S000000001vapr.dbf.1.bak\"; der fehlende Index "
        "\"S000000001vapr.cdx\" wurde mit den Sortierungen " +
            layoutTagNames("VAPR") + " neu angelegt",
        "Tabelle \"PR1.DBF\": gesichert in \"PR1.DBF.1.bak\" \"PR1.CDX.1.bak\"; Index \"PR1.CDX\" entfernt und mit "
        "den Sortierungen " +
            layoutTagNames("PR1") + " neu angelegt",
    };
    EXPECT_EQ(linesStartingWith(repaired.out, "Tabelle "), expected) << repaired.out;
    EXPECT_NE(repaired.out.find("Die Sicherungen (*.bak) liegen neben den Tabellen im Ordner " + folder.string() +
                                ".\nGepr\xC3\xBC"
                                "fte Veranstaltungen: S000000001\n"),
              std::string::npos)
        << repaired.out;
    // The backups hold the files as they were before the repair.
    EXPECT_EQ(readAll(folder / "PR.DBF.1.bak"), before.at("PR.DBF"));
    EXPECT_EQ(readAll(folder / "PR1.CDX.1.bak"), before.at("PR1.CDX"));
    EXPECT_EQ(readAll(folder / "S000000001vapr.dbf.1.bak"), before.at("S000000001vapr.dbf"));

    const ToolRun check = runProgram({"check", folder.string()});
    EXPECT_EQ(check.code, 0) << check.out;
    // The starters open writable and in their orders, as VelmTurnier opens them.
    dbs::DbServer starters(dbs::OpenSpec{folder / "S000000001vapr.dbf"});
    ASSERT_TRUE(starters.isOpen());
    EXPECT_FALSE(starters.isDamaged()) << starters.damage();
    EXPECT_TRUE(starters.SETORDER("VIERG")) << starters.STATUS();
    dbs::DbServer competitions(dbs::OpenSpec{folder / "PR.DBF"});
    EXPECT_EQ(competitions.LASTREC(), 2u);
    EXPECT_TRUE(competitions.SETORDER(1));
    starters.CLOSE();
    competitions.CLOSE();

    // A second repair finds nothing to do and changes nothing.
    const auto repairedFiles = snapshot(folder);
    const ToolRun again = runProgram({"repair", folder.string()});
    EXPECT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_NE(again.out.find("Keine Tabelle musste repariert werden; es wurde nichts ge\xC3\xA4ndert.\n"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(snapshot(folder), repairedFiles);
}

// Another engine gave the bank codes a UNIQUE tag and a tag with a FOR condition. The
// repair rebuilds them as such engines keep them: the UNIQUE tag holds the first record of
// each key, the FOR tag only the records its condition takes; the check then finds the
// table sound.
TEST(TablesTool, RepairRebuildsUniqueAndForTagsWithTheRecordsTheyTake)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(runProgram({"sample", folder.string()}).code, 0);
    const fs::path banks = folder / "BLZ.DBF";
    {
        xbase::OpenOptions exclusive;
        exclusive.shared = false;
        auto table = xbase::Table::open(banks, exclusive);
        ASSERT_TRUE(table) << table.error();
        // Record 1 is the sample's bank, 12345678 in Musterstadt.
        for (const auto& [code, place] : std::vector<std::pair<std::string, std::string>>{
                 {"11111111", "Musterstadt"}, {"22222222", "Beispielort"}, {"33333333", "Musterstadt"}}) {
            ASSERT_TRUE((*table)->append());
            ASSERT_TRUE((*table)->fieldPut("BLZ", xbase::FieldValue(code)));
            ASSERT_TRUE((*table)->fieldPut("ORT", xbase::FieldValue(place)));
        }
        ASSERT_TRUE((*table)->orderCreate(xbase::OrderSpec{"ORTU", "ORT", "", true, false, {}}));
        ASSERT_TRUE((*table)->orderCreate(xbase::OrderSpec{"MUSTER", "BLZ", "ORT = \"Musterstadt\"", false, false, {}}));
        ASSERT_TRUE((*table)->commit());
    }
    setHeaderCount(banks, 40);
    ASSERT_EQ(runProgram({"check", folder.string()}).code, 1);

    const ToolRun repaired = runProgram({"repair", folder.string()});
    EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
    EXPECT_EQ(linesStartingWith(repaired.out, "Tabelle "),
              std::vector<std::string>{"Tabelle \"BLZ.DBF\": gesichert in \"BLZ.DBF.1.bak\" \"BLZ.CDX.1.bak\"; Zahl "
                                       "der Datens\xC3\xA4tze auf 4 gesetzt (die vollst\xC3\xA4ndigen der Datei); "
                                       "Index \"BLZ.CDX\" neu aufgebaut"})
        << repaired.out;
    EXPECT_EQ(runProgram({"check", folder.string()}).code, 0);

    auto table = xbase::Table::open(banks);
    ASSERT_TRUE(table) << table.error();
    EXPECT_FALSE((*table)->damaged()) << (*table)->damage();
    const auto walk = [&table](const char* order) {
        std::vector<std::uint32_t> records;
        EXPECT_TRUE((*table)->setOrder(order));
        EXPECT_TRUE((*table)->goTop());
        while (!(*table)->eof()) {
            records.push_back((*table)->recNo());
            EXPECT_TRUE((*table)->skip());
        }
        return records;
    };
    EXPECT_EQ(walk("ORTU"), (std::vector<std::uint32_t>{3, 1}));       // Beispielort, Musterstadt
    EXPECT_EQ(walk("MUSTER"), (std::vector<std::uint32_t>{2, 1, 4}));  // 11111111, 12345678, 33333333
    EXPECT_EQ(walk("BLZ"), (std::vector<std::uint32_t>{2, 1, 3, 4}));
}

// A table that is no dBase table at all cannot be held for the check, let alone repaired:
// the check and the repair name it with what is wrong, say that it cannot be repaired and
// what the office does (its files replaced in the folder), end with 1, and the repair says
// nothing of sound tables; nothing is changed.
TEST(TablesTool, ATableTheRepairCannotOpenIsNamedAndNothingIsCalledSound)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string()}).code, 0);
    std::ofstream(folder / "BLZ.DBF", std::ios::binary | std::ios::trunc) << "kein dBase";
    const auto before = snapshot(folder);
    const std::string advice = data::unrepairableTableAdvice(folder.string()) + "\n";

    const ToolRun check = run({"check", folder.string()});
    EXPECT_EQ(check.code, 1) << check.out;
    EXPECT_NE(check.out.find("BLZ.DBF: BESCH\xC4"
                             "DIGT: Tabelle \"BLZ.DBF\": die Datei ist zu kurz f\xFCr eine dBase-Tabelle "
                             "(kann nicht repariert werden)\n"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find(advice), std::string::npos) << check.out;

    const ToolRun repaired = run({"repair", folder.string()});
    EXPECT_EQ(repaired.code, 1) << repaired.out << repaired.err;
    EXPECT_EQ(repaired.err, "BLZ.DBF: Tabelle \"BLZ.DBF\": die Datei ist zu kurz f\xFCr eine dBase-Tabelle "
                            "(kann nicht repariert werden)\n" +
                                advice);
    EXPECT_EQ(repaired.out, "Es wurde nichts ge\xE4ndert.\nGepr\xFC"
                            "fte Veranstaltungen: S000000001\n");
    EXPECT_EQ(snapshot(folder), before);
}

// Rows another dBase tool appended to the horses, riders, starters and competition details
// (python-dbf, say) leave the indexes without their keys, so that no list or search shows
// them. The check names each such table with the count Velm's start names (so many entries
// for so many records, so many missing), ends with 1 and changes nothing; the repair
// rebuilds each index after a backup, and the check then finds every table sound.
TEST(TablesTool, RowsAppendedWithoutTheirKeysAreNamedByTheCheckAndMendedByTheRepair)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string()}).code, 0);
    const std::vector<std::string> tables{"S000000001pf.dbf", "S000000001rt.dbf", "S000000001vapr.dbf", "PR1.DBF"};
    for (const std::string& table : tables)
        test::appendWithoutKeys(folder / table, 1);
    const auto before = snapshot(folder);

    const ToolRun check = run({"check", folder.string()});
    EXPECT_EQ(check.code, 1) << check.out;
    for (const std::string& table : tables) {
        const auto lines = linesStartingWith(check.out, table + ": ");
        ASSERT_EQ(lines.size(), 1u) << table << "\n" << check.out;
        EXPECT_TRUE(lines[0].starts_with(table + ": BESCH\xC4" "DIGT: Tabelle \"" + table + "\": Index \""))
            << lines[0];
        EXPECT_NE(lines[0].find(" Eintr"), std::string::npos) << lines[0];
        EXPECT_TRUE(lines[0].ends_with(", 1 fehlt")) << lines[0];
    }
    // The tags of one index lack the same row: one line for them all, not one per tag.
    EXPECT_EQ(check.out.find("\n  "), std::string::npos) << check.out;
    EXPECT_EQ(linesStartingWith(check.out, "S000000001vapr.dbf: ")[0],
              "S000000001vapr.dbf: BESCH\xC4"
              "DIGT: Tabelle \"S000000001vapr.dbf\": Index \"S000000001vapr.cdx\", Sortierungen VNUMMER, "
              "VPNAME, VRNR, SNUM, VPFNAM, VPFSCHL, VRPNUM, IDCODE, VPRKO, VIERG, VRPORIG, RPNUMPR: "
              "je 5 Eintr\xE4ge f\xFCr 6 Datens\xE4tze, 1 fehlt");
    EXPECT_NE(check.out.find("PR.DBF: OK\n"), std::string::npos) << check.out;
    EXPECT_EQ(snapshot(folder), before);

    const ToolRun repaired = run({"repair", folder.string()});
    EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
    EXPECT_EQ(linesStartingWith(repaired.out, "Tabelle ").size(), tables.size()) << repaired.out;
    for (const std::string& table : tables)
        EXPECT_EQ(readAll(folder / (table + ".1.bak")), before.at(table)) << table;
    EXPECT_EQ(run({"check", folder.string()}).code, 0);
}

// Key fields another dBase tool changed in place, the index left as it was: a horse's search
// name ("FRIDOLIN" -> "ZACHARIA") and a competition's number (05 -> 77). The check holds
// every entry against the key of its record and names the table once, with the tag and the
// entries that differ (exit 1), and changes nothing; the repair rebuilds the index, after
// which the check finds it sound and the record is found by its new key. A table two
// classes name (the formulas, "XTP.DBF") is named once as well when it is damaged.
TEST(TablesTool, KeysChangedInPlaceAreNamedByTheCheckAndMendedByTheRepair)
{
    struct Case {
        const char* table;
        const char* field;
        const char* value;
        const char* tag;  // a tag over the field
    };
    const Case cases[] = {{"S000000001pf.dbf", "PFSUCH", "ZACHARIA", "PFSUCH"},
                          {"PR.DBF", "PRNR", "77", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        test::TempDir root;
        const fs::path folder = root / "sample";
        ASSERT_EQ(run({"sample", folder.string()}).code, 0);
        test::storeInPlace(folder / c.table, 1, c.field, c.value);
        test::appendWithoutKeys(folder / "S000000001XTP.DBF", 1, "PRNR",
                                [](int) { return std::string("05"); });
        const auto before = snapshot(folder);

        const ToolRun check = run({"check", folder.string()});
        EXPECT_EQ(check.code, 1) << check.out;
        const auto lines = linesStartingWith(check.out, std::string(c.table) + ": ");
        ASSERT_EQ(lines.size(), 1u) << check.out;
        EXPECT_TRUE(lines[0].starts_with(std::string(c.table) +
                                         ": BESCH\xC4"
                                         "DIGT: Tabelle \"" +
                                         c.table + "\": Index \""))
            << lines[0];
        if (c.tag) {
            EXPECT_NE(lines[0].find(std::string("Sortierung ") + c.tag + ": "), std::string::npos)
                << lines[0];
        }
        EXPECT_TRUE(
            lines[0].ends_with("1 Eintrag weicht von den Datens\xE4tzen ab (1 mit veraltetem Schl\xFC"
                               "ssel)"))
            << lines[0];
        EXPECT_EQ(linesStartingWith(check.out, "S000000001XTP.DBF: ").size(), 1u) << check.out;
        EXPECT_EQ(snapshot(folder), before);

        const ToolRun repaired = run({"repair", folder.string()});
        EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
        EXPECT_EQ(run({"check", folder.string()}).code, 0);
        if (c.tag) {
            dbs::DbServer table(dbs::OpenSpec{folder / c.table, true, true});
            ASSERT_TRUE(table.SETORDER(std::string_view(c.tag))) << table.STATUS();
            EXPECT_TRUE(table.SEEK(dbs::FieldValue(std::string(c.value))));
        }
    }
}

// A table of no bytes (a copy that stopped before it wrote anything) is no table the repair
// can hold. One this program creates, the fee catalogue or the station notices, is made anew
// after a backup of the empty file, as create makes a missing one (the catalogue's fifteen
// default rows, the notices' one row with it), and its line says so; one only the tournament
// program creates (the riders) is named and left as it is.
TEST(TablesTool, RepairMakesATableOfNoBytesAnewAsCreateMakesAMissingOne)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string()}).code, 0);
    const fs::path catalogue = folder / "S000000001GEB.DBF";
    const fs::path riders = folder / "S000000001rt.dbf";
    fs::resize_file(catalogue, 0);
    fs::resize_file(folder / "NOTIFY.DBF", 0);
    fs::resize_file(riders, 0);

    const ToolRun repaired = run({"repair", folder.string()});
    EXPECT_EQ(repaired.code, 1) << repaired.out << repaired.err;
    EXPECT_EQ(linesStartingWith(repaired.out, "Tabelle "),
              (std::vector<std::string>{
                  "Tabelle \"S000000001GEB.DBF\": die leere Datei ist gesichert in \"S000000001GEB.DBF.1.bak\" "
                  "\"S000000001GEB.CDX.1.bak\"; neu angelegt, wie create eine fehlende Tabelle anlegt (Index "
                  "aufgebaut, 15 Zeilen)",
                  "Tabelle \"NOTIFY.DBF\": die leere Datei ist gesichert in \"NOTIFY.DBF.1.bak\"; neu angelegt, wie "
                  "create eine fehlende Tabelle anlegt (1 Zeile)"}))
        << repaired.out;
    EXPECT_EQ(repaired.err, "S000000001rt.dbf: ist leer (0 Byte); diese Tabelle legt das Turnierprogramm an, nicht "
                            "dieses Programm (kann nicht repariert werden)\n");
    EXPECT_NE(repaired.out.find("Die Sicherungen (*.bak) liegen neben den Tabellen"), std::string::npos)
        << repaired.out;
    EXPECT_EQ(fs::file_size(folder / "S000000001GEB.DBF.1.bak"), 0u);
    EXPECT_EQ(fs::file_size(riders), 0u);

    // The catalogue holds what create puts into a new one.
    test::TempDir fresh;
    ASSERT_EQ(run({"create", fresh.path().string(), "--event", "S000000001"}).code, 0);
    dbs::DbServer renewed(dbs::OpenSpec{catalogue, true, true});
    dbs::DbServer created(dbs::OpenSpec{fresh / "S000000001GEB.DBF", true, true});
    ASSERT_TRUE(renewed.isOpen()) << renewed.STATUS();
    EXPECT_EQ(renewed.LASTREC(), created.LASTREC());
    EXPECT_EQ(renewed.ORDERCOUNT(), created.ORDERCOUNT());
    const ToolRun check = run({"check", folder.string()});
    EXPECT_NE(check.out.find("S000000001GEB.DBF: OK\n"), std::string::npos) << check.out;
}

// A starters table of another release: without FEI_UELN, with two fields the layout lacks
// (AUSNUM, FEHLER7, which the export and the computation read by name), XINFO wider than
// the layout's, and a row marked deleted. Whether the repair finds it without its index
// (adapted at once) or with a header counting more rows than the file holds (repaired, then
// adapted), every field, width and value stays, the deleted row stays marked, and the table
// as found is backed up once.
TEST(TablesTool, TheAdaptationOfAnOlderStartersTableKeepsEveryFieldWidthAndValue)
{
    const std::string longInfo = "Info bis Stelle zwanzig+";  // 24 letters: wider than the layout's 15
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "count too high" : "index missing");
        test::TempDir root;
        const fs::path folder = root / "sample";
        ASSERT_EQ(run({"sample", folder.string(), "--event", "S000000001"}).code, 0);
        const tt::TournamentTable& starters = *tt::findTable("VAPR");
        const fs::path table = *dbs::findFile(*tt::pathIn(starters, folder, "S000000001"));
        const std::string name = table.filename().string();
        dbs::TableLayout older = starters.layout();
        std::erase_if(older.fields, [](const dbs::FieldDef& field) { return field.name == "FEI_UELN"; });
        for (dbs::FieldDef& field : older.fields)
            if (field.name == "XINFO")
                field.length = 30;
        older.fields.push_back({"AUSNUM", 'C', 1, 0});
        older.fields.push_back({"FEHLER7", 'C', 8, 0});
        ASSERT_TRUE(dbs::recreateTable(table, older));
        {
            dbs::DbServer written(dbs::OpenSpec{table, false});
            ASSERT_TRUE(written.isOpen()) << written.STATUS();
            for (const char* rider : {"0000001", "0000002", "0000003"}) {
                ASSERT_TRUE(written.APPEND());
                ASSERT_TRUE(written.FIELDPUT("RPNR", dbs::FieldValue(std::string(rider))));
                ASSERT_TRUE(written.FIELDPUT("AUSNUM", dbs::FieldValue(std::string("1"))));
                ASSERT_TRUE(written.FIELDPUT("FEHLER7", dbs::FieldValue(std::string("2,5"))));
                ASSERT_TRUE(written.FIELDPUT("XINFO", dbs::FieldValue(longInfo)));
                if (std::string(rider) == "0000002") {
                    ASSERT_TRUE(written.DELETE());
                }
                ASSERT_TRUE(written.COMMIT() && written.UNLOCK());
            }
        }
        if (damaged)
            setHeaderCount(table, 9);
        const std::string found = readAll(table);

        const ToolRun repaired = run({"repair", folder.string(), "--event", "S000000001"});
        EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
        EXPECT_NE(repaired.out.find(name + ": an den aktuellen Aufbau angepasst (bisher: das Feld FEI_UELN fehlt), 3 "
                                           "Datens\xE4tze \xFC"
                                           "bernommen (davon 1 als gel\xF6scht markiert), die Felder au\xDF"
                                           "erhalb des Aufbaus behalten (AUSNUM, FEHLER7)"),
                  std::string::npos)
            << repaired.out;
        const auto after = snapshot(folder);
        EXPECT_EQ(after.at(name + ".1.bak"), found) << "the backup is the table as found";
        const auto backups = std::count_if(after.begin(), after.end(), [](const auto& file) {
            return rt::Upper(file.first).ends_with(".2.BAK");
        });
        EXPECT_EQ(backups, 0) << "a second backup:\n" << repaired.out;
        if (damaged) {
            EXPECT_NE(repaired.out.find("Index aufgebaut; die Tabelle wie vorgefunden ist oben gesichert"),
                      std::string::npos)
                << repaired.out;
        }

        dbs::DbServer adapted(dbs::OpenSpec{table, true, true});
        ASSERT_TRUE(adapted.isOpen()) << adapted.STATUS();
        ASSERT_EQ(adapted.LASTREC(), 3u);
        EXPECT_GT(adapted.FIELDPOS("FEI_UELN"), 0);
        EXPECT_EQ(adapted.fieldInfo(adapted.FIELDPOS("XINFO")).length, 30);
        EXPECT_EQ(adapted.fieldInfo(adapted.FIELDPOS("FEHLER7")).length, 8);
        for (std::uint32_t record = 1; record <= 3; ++record) {
            ASSERT_TRUE(adapted.GOTO(record));
            EXPECT_EQ(adapted.deleted(), record == 2) << record;
            EXPECT_EQ(rt::RTrim(dbs::asText(adapted.FIELDGET("AUSNUM"))), "1") << record;
            EXPECT_EQ(rt::RTrim(dbs::asText(adapted.FIELDGET("FEHLER7"))), "2,5") << record;
            EXPECT_EQ(rt::RTrim(dbs::asText(adapted.FIELDGET("XINFO"))), longInfo) << record;
        }
        adapted.CLOSE();
        const ToolRun check = run({"check", folder.string(), "--event", "S000000001"});
        EXPECT_NE(check.out.find(name + ": OK"), std::string::npos) << check.out;
    }
}

// A value the current layout cannot hold (a number of another release where the layout
// has a text of two places) is named with its record and field, and nothing is written.
TEST(TablesTool, AnAdaptationThatCannotKeepAValueNamesItAndWritesNothing)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string(), "--event", "S000000001"}).code, 0);
    const tt::TournamentTable& starters = *tt::findTable("VAPR");
    const fs::path table = *dbs::findFile(*tt::pathIn(starters, folder, "S000000001"));
    dbs::TableLayout older = starters.layout();
    older.fields.pop_back();
    for (dbs::FieldDef& field : older.fields)
        if (field.name == "PRNUM")
            field = {"PRNUM", 'N', 6, 0};
    std::erase_if(older.tags, [](const dbs::TagDef& tag) { return tag.key.find("PRNUM") != std::string::npos; });
    ASSERT_TRUE(dbs::recreateTable(table, older));
    {
        dbs::DbServer written(dbs::OpenSpec{table, false});
        ASSERT_TRUE(written.isOpen()) << written.STATUS();
        ASSERT_TRUE(written.APPEND());
        ASSERT_TRUE(written.FIELDPUT("PRNUM", dbs::FieldValue(12345.0)));
        ASSERT_TRUE(written.COMMIT() && written.UNLOCK());
    }
    const auto before = snapshot(folder);
    const ToolRun repaired = run({"repair", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(repaired.code, 1) << repaired.out << repaired.err;
    EXPECT_NE(repaired.err.find("im Datensatz 1 kann der Wert \"12345\" des Feldes PRNUM"), std::string::npos)
        << repaired.err;
    EXPECT_EQ(snapshot(folder), before);
    // No backup was made, and none is named.
    EXPECT_EQ(repaired.out.find("Sicherungen"), std::string::npos) << repaired.out;
    EXPECT_NE(repaired.out.find("Es wurde nichts ge\xE4ndert."), std::string::npos) << repaired.out;
    // The way on: the value mended, then the repair again.
    EXPECT_NE(repaired.err.find("Berichtigen Sie den genannten Wert"), std::string::npos) << repaired.err;
    EXPECT_NE(repaired.err.find("\x84VelmTables repair "), std::string::npos) << repaired.err;
}

// The tables of older releases that `check` sends to the repair are adapted by it with every
// value read back: a fee catalogue whose GEBDM held 8 places before its decimal point keeps
// 12345678 (the layout's N(10,2) holds 7), and a text-block table with memo fields keeps
// every memo text, the memo file carried over with the table. Both then check OK.
TEST(TablesTool, TheRepairAdaptsOlderTablesWithTheirAmountsAndMemoTextsWhole)
{
    std::string longText;
    for (int line = 1; line <= 30; ++line)
        longText += "Absatz " + std::to_string(line) + ": Pr\xFC" "fung der Reiter\r\n";
    struct Case {
        const char* table;
        std::vector<dbs::FieldDef> changed;  // the older release's fields in place of the layout's
        std::vector<std::string> dropped;    // fields the older release did not have
        std::vector<std::map<std::string, dbs::FieldValue>> rows;
        std::string older;  // what check names
    };
    const Case cases[] = {
        {"GST",
         {{"GEBDM", 'N', 8, 0}},
         {},
         {{{"GEBSCHL", std::string("A1")}, {"GEBDM", 12345678.0}}, {{"GEBSCHL", std::string("A2")}, {"GEBDM", -1234567.0}}},
         "das Feld GEBDM hat 8 statt 10 Stellen"},
        {"RBTXT",
         {{"TEXT1", 'C', 100, 0}},
         {"BLOB2"},
         {{{"STICHWORT", std::string("LANG")}, {"SUCHSTICH", std::string("LANG")}, {"BLOB1", longText}},
          {{"STICHWORT", std::string("LEER")}, {"SUCHSTICH", std::string("LEER")}, {"BLOB1", std::string()}},
          {{"STICHWORT", std::string("GRUSS")},
           {"SUCHSTICH", std::string("GRUSS")},
           {"TEXT1", std::string("Gr\xFC\xDF" "e")},
           {"BLOB1", std::string("Mit freundlichen Gr\xFC\xDF" "en")}}},
         "das Feld TEXT1 hat 100 statt 254 Stellen; das Feld BLOB2 fehlt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        test::TempDir root;
        const fs::path folder = root / "sample";
        ASSERT_EQ(run({"sample", folder.string(), "--event", "S000000001"}).code, 0);
        const tt::TournamentTable& kind = *tt::findTable(c.table);
        const fs::path table = dbs::existingOrGiven(*tt::pathIn(kind, folder, "S000000001"));
        const std::string name = table.filename().string();
        dbs::TableLayout older = kind.layout();
        std::erase_if(older.fields, [&](const dbs::FieldDef& field) {
            return std::find(c.dropped.begin(), c.dropped.end(), field.name) != c.dropped.end();
        });
        for (dbs::FieldDef& field : older.fields)
            for (const dbs::FieldDef& changed : c.changed)
                if (field.name == changed.name)
                    field = changed;
        ASSERT_TRUE(dbs::recreateTable(table, older));
        {
            dbs::DbServer written(dbs::OpenSpec{table, false});
            ASSERT_TRUE(written.isOpen()) << written.STATUS();
            for (const auto& row : c.rows) {
                ASSERT_TRUE(written.APPEND());
                for (const auto& [field, value] : row)
                    ASSERT_TRUE(written.FIELDPUT(field, value)) << field << ": " << written.STATUS();
                ASSERT_TRUE(written.COMMIT() && written.UNLOCK());
            }
        }
        ASSERT_TRUE(dbs::ensureTable(table, older));
        const ToolRun check = run({"check", folder.string(), "--event", "S000000001"});
        EXPECT_NE(check.out.find(name + ": \xC4LTERER AUFBAU: " + c.older), std::string::npos) << check.out;

        const ToolRun repaired = run({"repair", folder.string(), "--event", "S000000001"});
        EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
        EXPECT_NE(repaired.out.find(name + ": an den aktuellen Aufbau angepasst"), std::string::npos) << repaired.out;
        dbs::DbServer adapted(dbs::OpenSpec{table, true, true});
        ASSERT_TRUE(adapted.isOpen()) << adapted.STATUS();
        ASSERT_EQ(adapted.LASTREC(), c.rows.size());
        for (std::uint32_t record = 1; record <= c.rows.size(); ++record) {
            ASSERT_TRUE(adapted.GOTO(record));
            for (const auto& [field, value] : c.rows[record - 1]) {
                const dbs::FieldValue read = adapted.FIELDGET(field);
                if (std::holds_alternative<double>(value)) {
                    EXPECT_EQ(read, value) << field << " " << adapted.storedField(adapted.FIELDPOS(field));
                } else {
                    EXPECT_EQ(rt::RTrim(dbs::asText(read)), rt::RTrim(dbs::asText(value))) << field << " " << record;
                }
            }
        }
        adapted.CLOSE();
        const ToolRun after = run({"check", folder.string(), "--event", "S000000001"});
        EXPECT_NE(after.out.find(name + ": OK"), std::string::npos) << after.out;
    }
}

// An older fees table another program stored in Windows-1252, its GEBDM of 8 places: the
// repair adapts it in its own code page, so that the "\x80" of a fee's name stays, and every
// field keeps what the file stores: EURO of N(19,6) every digit of 123456789012.123456 and
// 1234567890.123456 (which a binary double changes), a blank GEBDM stays blank in its wider
// field and an overflow's stars stay stars, logicals " " and "?" stay. The check then finds
// the table sound.
TEST(TablesTool, TheRepairKeepsTheCodePageAndEveryStoredValueOfAnOlderFeesTable)
{
    test::TempDir root;
    const fs::path folder = root / "sample";
    ASSERT_EQ(run({"sample", folder.string(), "--event", "S000000001"}).code, 0);
    const tt::TournamentTable& fees = *tt::findTable("GST");
    const fs::path table = dbs::existingOrGiven(*tt::pathIn(fees, folder, "S000000001"));
    dbs::TableLayout older = fees.layout();
    older.codePage = dbs::TableCodePage::Ansi;
    for (dbs::FieldDef& field : older.fields)
        if (field.name == "GEBDM")
            field = {"GEBDM", 'N', 8, 0};
    fs::remove(dbs::indexPathFor(table));
    ASSERT_TRUE(dbs::recreateTable(table, older));
    struct Row {
        const char* key;
        std::string name;
        std::string gebdm;  // as stored in N(8,0)
        std::string euro;   // as stored in N(19,6)
        std::string standard;
        std::string kabu;
        std::string adaptedGebdm;  // as stored in the adapted N(11,2)
    };
    const Row rows[] = {
        {"A1", "Startgeld 5 \x80", "12345678", "123456789012.123456", "T", "F", "12345678.00"},
        {"A2", "Boxengeld \x84Stall\x93", "        ", "  1234567890.123456", " ", "?", "           "},
        {"A3", "Nenngeld", "********", "          -0.000001", "F", " ", "***********"},
    };
    {
        dbs::DbServer written(dbs::OpenSpec{table, false});
        ASSERT_TRUE(written.isOpen()) << written.STATUS();
        for (const Row& row : rows) {
            ASSERT_TRUE(written.APPEND() && written.FIELDPUT("GEBSCHL", dbs::FieldValue(std::string(row.key))) &&
                        written.FIELDPUT("GEBART", dbs::FieldValue(row.name)) && written.COMMIT() && written.UNLOCK())
                << written.STATUS();
        }
    }
    ASSERT_TRUE(dbs::ensureTable(table, older));
    for (std::uint32_t record = 1; record <= std::size(rows); ++record) {
        const Row& row = rows[record - 1];
        test::storeFieldBytes(table, record, "GEBDM", row.gebdm);
        test::storeFieldBytes(table, record, "EURO", row.euro);
        test::storeFieldBytes(table, record, "STANDARD", row.standard);
        test::storeFieldBytes(table, record, "KABU", row.kabu);
    }
    const ToolRun repaired = run({"repair", folder.string(), "--event", "S000000001"});
    EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
    EXPECT_NE(repaired.out.find(table.filename().string() + ": an den aktuellen Aufbau angepasst"), std::string::npos)
        << repaired.out;
    {
        dbs::DbServer adapted(dbs::OpenSpec{table, true, true});
        ASSERT_TRUE(adapted.isOpen()) << adapted.STATUS();
        EXPECT_EQ(adapted.codePageMark(), 0x03);
        ASSERT_EQ(adapted.LASTREC(), std::size(rows));
        for (std::uint32_t record = 1; record <= std::size(rows); ++record) {
            SCOPED_TRACE(record);
            const Row& row = rows[record - 1];
            ASSERT_TRUE(adapted.GOTO(record));
            const auto stored = [&adapted](const char* field) { return adapted.storedField(adapted.FIELDPOS(field)); };
            EXPECT_EQ(rt::RTrim(stored("GEBART")), row.name);
            EXPECT_EQ(stored("GEBDM"), row.adaptedGebdm);
            EXPECT_EQ(stored("EURO"), row.euro);
            EXPECT_EQ(stored("STANDARD"), row.standard);
            EXPECT_EQ(stored("KABU"), row.kabu);
        }
    }
    const ToolRun after = run({"check", folder.string(), "--event", "S000000001"});
    EXPECT_NE(after.out.find(table.filename().string() + ": OK"), std::string::npos) << after.out;
}

// A folder whose name holds "ü" and "Ö", under a UTF-8 locale: the shipped program writes the
// folder in the terminal's character set like every other text, so that the repair command
// its check names can be pasted back as it stands, and the repair names the folder the same.
TEST(TablesTool, AFolderNameWithUmlautsIsWrittenInTheTerminalsCharacterSet)
{
    test::TempDir root;
    const fs::path folder = root / "Pr\xC3\xBC" "fdaten \xC3\x96sterreich";  // UTF-8, as the file system holds it
    ASSERT_EQ(run({"sample", folder.string()}).code, 0);
    setHeaderCount(folder / "PR.DBF", 40);
    const char* locale = std::getenv("LC_ALL");
    const std::string kept = locale ? locale : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    const ToolRun check = runProgram({"check", folder.string()});
    const ToolRun repaired = runProgram({"repair", folder.string()});
    if (locale)
        setenv("LC_ALL", kept.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(check.code, 1) << check.out << check.err;
    // The folder holds a blank: the command names it in single quotes, so that a shell takes
    // it back as one argument.
    EXPECT_NE(check.out.find("VelmTables repair '" + folder.string() + "'\xE2\x80\x9C"), std::string::npos) << check.out;
    EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
    EXPECT_NE(repaired.out.find("im Ordner " + folder.string() + ".\n"), std::string::npos) << repaired.out;
    for (const std::string& said : {check.out, check.err, repaired.out, repaired.err})
        EXPECT_EQ(said.find("\xC3\x83"), std::string::npos) << "UTF-8 written as Windows-1252:\n" << said;
}

}  // namespace
}  // namespace velm::tables
