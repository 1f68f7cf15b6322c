// The servers of the payment import and staff, result print, obstacle and phase, ranking
// profile and reference tables: their share defaults, the scratch tables that start empty
// at every open, typed access, the list catalogue per locale, the obstacle faults per
// starter and the staff tables' first open.

#include "data/tournament/event_horse_table.h"
#include "data/tournament/localisation_servers.h"
#include "data/tournament/localisation_tables.h"
#include "data/tournament/notification_server.h"
#include "data/tournament/obstacle_phase_servers.h"
#include "data/tournament/payment_import_servers.h"
#include "data/tournament/ranking_profile_servers.h"
#include "data/tournament/result_print_servers.h"
#include "data/tournament/result_print_tables.h"
#include "data/tournament/table_creation.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/child_process.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <string>

namespace velm::data::tournament {
namespace {

// Opens the servers of several table groups in isolated data, scratch and program folders and
// checks what each open does by itself: which file it takes, how it shares it, which order it
// selects and whether it creates, fills or empties the table. Servers get their folders, event and
// locale from one host, and arguments from the creator may override the defaults. Many tests write
// a record through typed or named access and read it back. Blocks inside the tests matter, because
// leaving one closes its server before the next step uses the same file.
constexpr const char* kSubsystemServersEvent = "S000000001";

class SubsystemServers : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        std::filesystem::create_directories(dataFolder());
        std::filesystem::create_directories(scratchFolder());
        std::filesystem::create_directories(programFolder());
        // The localisation texts are opened from this folder, so the host needs it before a test
        // builds such a server.
        host_.setProgramFolder(programFolder());
    }

    // Appends one record with the field set and writes it.
    static void appendWith(dbs::DbServer& server, const char* field, const std::string& value)
    {
        // A failed ASSERT leaves only this helper, not the calling test. The record is unlocked at
        // the end so that it does not stay locked while the server remains open.
        ASSERT_TRUE(server.APPEND());
        ASSERT_TRUE(server.FIELDPUT(field, dbs::FieldValue(value)));
        ASSERT_TRUE(server.COMMIT()) << server.STATUS();
        EXPECT_TRUE(server.UNLOCK());
    }

    FixedDataHost host_{dataFolder(), kSubsystemServersEvent};
};

TEST_F(SubsystemServers, AMissingShareFlagFollowsTheClassOrTheRunTimesExclusiveSetting)
{
    struct Case {
        const char* className;
        bool exclusiveSetting;
        bool shared;
    };
    const Case cases[] = {
        // LSHAREDMODE FALSE: exclusive unless asked to share.
        {"LIHELP", false, false},
        {"TEMPRLAST", false, false},
        // LSHAREDMODE empty: the run time's exclusive setting decides.
        {"GIMP", false, true},
        {"GIMP", true, false},
        {"NO_FEI", true, false},
        // LSHAREDMODE TRUE: shared whatever the setting.
        {"STAFFDB", true, true},
        {"PROFMAIN", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + (c.exclusiveSetting ? " exclusive on" : " exclusive off"));
        // The setting belongs to the whole process and has to be in place before the server is
        // built, because the constructor opens the table and fixes its share mode.
        rt::settings().exclusive = c.exclusiveSetting;
        TournamentServer server(*findTable(c.className), host_);
        ASSERT_TRUE(server.isOpen()) << server.STATUS();
        EXPECT_EQ(server.isShared(), c.shared);
        // One of the two opens in each round is exclusive, so the first server has to let go of
        // the file before the second one opens it.
        server.CLOSE();
        OpenArgs asked;
        // Asking for the opposite of the expected default shows that an explicit flag wins over
        // both the class and the setting. For GIMP with the setting on, the default is exclusive
        // and the request is shared.
        asked.shared = !c.shared;
        TournamentServer other(*findTable(c.className), host_, asked);
        ASSERT_TRUE(other.isOpen()) << other.STATUS();
        EXPECT_EQ(other.isShared(), !c.shared);
    }
}

TEST_F(SubsystemServers, AScratchTableIsEmptyAtEveryOpenAlsoWhenAnotherFileIsNamed)
{
    {
        // Leaves a record in the helper's own scratch table. The block closes the server, so the
        // record is on disk when the next LIHELP is opened.
        LIHELP helper(host_);
        ASSERT_TRUE(helper.isOpen()) << helper.STATUS();
        appendWith(helper, "RTNAME", "Mustermann");
    }
    const std::filesystem::path other = dataFolder() / "other.dbf";
    ASSERT_TRUE(dbs::ensureTable(other, listHelperLayout()));
    {
        dbs::DbServer table(dbs::OpenSpec{other});
        appendWith(table, "RTNAME", "kept");
    }

    // Naming another file has two effects: that file is opened with its record kept, and the
    // class's own scratch table is still emptied. The record count of 1 shows the first, the
    // direct look into LIPFLEG.DBF the second.
    LIHELP named(host_, OpenArgs::named(rt::FileSpec(other)));
    ASSERT_TRUE(named.isOpen()) << named.STATUS();
    EXPECT_EQ(named.LASTREC(), 1u);
    EXPECT_EQ(dbs::asText(named.RTNAME()).substr(0, 4), "kept");
    named.CLOSE();
    dbs::DbServer scratch(dbs::OpenSpec{scratchFolder() / "LIPFLEG.DBF", true, true});
    EXPECT_EQ(scratch.LASTREC(), 0u);
}

TEST_F(SubsystemServers, AScratchTableHeldByAnotherProcessIsRefusedAndKept)
{
    {
        GIMP buffer(host_);
        ASSERT_TRUE(buffer.isOpen()) << buffer.STATUS();
        appendWith(buffer, "RPNR", "1234567");
    }
    test::Signal opened, done;
    // The table has to be held by a second process. That process reports through its exit code, 0
    // when its open succeeded and 1 when not, which the parent checks at the end. It signals after
    // the attempt whatever came of it, so a failed open does not leave the parent waiting.
    const pid_t holder = test::spawn([&] {
        GIMP held(host_, OpenArgs::named(rt::FileSpec(scratchFolder() / "GIMP.DBF")));
        opened.send();
        done.wait();
        return held.isOpen() ? 0 : 1;
    });
    // Without this wait the parent could open the table before the holder does, and the refusal
    // would depend on timing.
    ASSERT_TRUE(opened.wait());
    // The holder's own open re-created the buffer first; it holds the empty file now.
    GIMP refused(host_);
    EXPECT_FALSE(refused.isOpen());
    EXPECT_TRUE(refused.statusKind() == rt::ErrorKind::InUse) << refused.STATUS();
    EXPECT_NE(refused.STATUS().find("GIMP.DBF"), std::string::npos) << refused.STATUS();
    // The holder waits for this signal before it ends, so it must be sent before waitFor; the
    // other way round both processes would wait for each other.
    done.send();
    EXPECT_EQ(test::waitFor(holder), 0);
}

TEST_F(SubsystemServers, TypedAccessGivesTextNumbersAndLogicalsAndFieldInfoNeedsNoTable)
{
    PROFMAIN profiles(host_);
    ASSERT_TRUE(profiles.isOpen()) << profiles.STATUS();
    ASSERT_TRUE(profiles.APPEND());
    // The typed members come in pairs: with an argument they write the field and return whether
    // that worked, without one they read it.
    EXPECT_TRUE(profiles.MAXPKT_XRW(25));
    EXPECT_TRUE(profiles.MODEARRAY("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_TRUE(profiles.MEISTER(true));
    ASSERT_TRUE(profiles.COMMIT());
    EXPECT_DOUBLE_EQ(profiles.MAXPKT_XRW(), 25.0);
    EXPECT_EQ(profiles.MODEARRAY(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_TRUE(profiles.MEISTER());
    // PFERD was not written on this record, so a logical field left blank by APPEND reads as
    // false.
    EXPECT_FALSE(profiles.PFERD());

    const HyperLabel info = profiles.GETFIELDINFOMAXPKT_XQN();
    EXPECT_EQ(info.name, "MAXPKT_XQN");
    // The caption comes out as the field name with blanks for underscores and only the first
    // letter of each word large, so MAXPKT_XQN gives "Maxpkt Xqn". The help context puts the
    // table's name in front of the unchanged field name.
    EXPECT_EQ(info.caption, "Maxpkt Xqn");
    EXPECT_EQ(info.description, "");
    EXPECT_EQ(info.helpContext, "ProfMain_MAXPKT_XQN");
    // Without an event the server stays closed, yet it still describes its fields, so the
    // description does not depend on the file.
    FixedDataHost noEvent(dataFolder(), "");
    PROFMAIN closed(noEvent);
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.GETFIELDINFOPROF_ID().helpContext, "ProfMain_PROF_ID");

    // The localisation texts lie in the program folder; long texts come back whole.
    LOCDB_ALT texts(host_);
    ASSERT_TRUE(texts.isOpen()) << texts.STATUS();
    EXPECT_EQ(texts.CDBFPATH(), programFolder());
    // Both texts are compared whole after the commit, so a field that cut them short would fail
    // the test.
    const std::string symbol(80, 'S');
    const std::string caption(300, 'C');
    ASSERT_TRUE(texts.APPEND());
    EXPECT_TRUE(texts.SYMNAME(symbol));
    EXPECT_TRUE(texts.SCAPTION(caption));
    EXPECT_TRUE(texts.TRRDY("x"));
    ASSERT_TRUE(texts.COMMIT());
    EXPECT_EQ(texts.SYMNAME(), symbol);
    EXPECT_EQ(texts.SCAPTION(), caption);
    EXPECT_EQ(texts.TRRDY(), "x");
    EXPECT_EQ(texts.GETFIELDINFOSYMNAME().caption, "Symname");
}

// NOTIFY reads and writes its fields typed and describes each; named by a network path it
// opens the table on that share and keeps the share's folder, after making its own
// table in the data folder.
TEST_F(SubsystemServers, TheNotificationServerIsTypedAndTakesATableOnANetworkPath)
{
    {
        NOTIFY notify(host_);
        ASSERT_TRUE(notify.isOpen()) << notify.STATUS();
        // Nothing has been appended here: the first open creates the table together with a record
        // holding these starting values. Character fields come back padded to their width, hence
        // RTrim.
        EXPECT_EQ(notify.MASTER(), "0");
        EXPECT_EQ(rt::RTrim(notify.PRUEFUNG()), "999");
        EXPECT_EQ(rt::RTrim(notify.SCANTIME()), "30");
        EXPECT_EQ(notify.ART(), 2);
        EXPECT_FALSE(notify.ISAKTIV());
        // The test changes the existing record instead of appending one, so it takes the record
        // lock itself before writing.
        ASSERT_TRUE(notify.RLOCK());
        EXPECT_TRUE(notify.ART(5));
        EXPECT_TRUE(notify.ISAKTIV(true));
        EXPECT_TRUE(notify.A_COMMAND("START"));
        ASSERT_TRUE(notify.COMMIT()) << notify.STATUS();
        EXPECT_EQ(notify.ART(), 5);
        EXPECT_TRUE(notify.ISAKTIV());
        EXPECT_EQ(rt::RTrim(notify.A_COMMAND()), "START");
        const HyperLabel info = notify.GETFIELDINFOA_COMMAND();
        EXPECT_EQ(info.name, "A_COMMAND");
        EXPECT_EQ(info.caption, "A Command");
        EXPECT_EQ(info.description, "");
        EXPECT_EQ(info.helpContext, "Notify_A_COMMAND");
        EXPECT_EQ(notify.GETFIELDINFOMASTER().helpContext, "Notify_MASTER");
        EXPECT_EQ(notify.GETFIELDINFOISAKTIV().caption, "Isaktiv");
    }
    const std::filesystem::path share = dataFolder() / "share";
    std::filesystem::create_directories(share);
    // The copy carries ART 5 from the block above, whose end closed the server. Removing the
    // original afterwards makes both later checks telling: ART 5 can only come from the share's
    // copy, since a new table starts with 2, and a NOTIFY.DBF in the data folder must have been
    // made by the second open.
    std::filesystem::copy_file(dataFolder() / "NOTIFY.DBF", share / "NOTIFY.DBF");
    std::filesystem::remove(dataFolder() / "NOTIFY.DBF");
    // "\\server\share\folder\NOTIFY.DBF" for the share folder of this test.
    std::string networkPath = "\\\\";
    for (const auto& part : share.relative_path())
        networkPath += part.string() + "\\";
    NOTIFY remote(host_, OpenArgs::named(networkPath + "NOTIFY.DBF"));
    ASSERT_TRUE(remote.isOpen()) << remote.STATUS();
    EXPECT_EQ(remote.CDBFPATH(), share);
    EXPECT_EQ(remote.ART(), 5);
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "NOTIFY.DBF"));
}

// TMPPFLOCAL opens the scratch copy of the horse table shared and writable with order 1,
// whatever file, share flag, read-only flag or driver its creator passes.
TEST_F(SubsystemServers, TheScratchHorseCopyIgnoresItsCreatorsArguments)
{
    // The scratch copy is laid out before the server is built, and a second table with the same
    // layout gives the arguments a valid file to point to.
    ASSERT_TRUE(dbs::ensureTable(scratchFolder() / "TEMPPF.DBF", eventHorseLayout()));
    const std::filesystem::path other = dataFolder() / "other.dbf";
    ASSERT_TRUE(dbs::ensureTable(other, eventHorseLayout()));
    // Each argument contradicts one of the checks below: another file against the scratch folder,
    // exclusive against shared, and read-only against the APPEND that must succeed.
    OpenArgs asked = OpenArgs::named(rt::FileSpec(other));
    asked.shared = false;
    asked.readOnly = true;
    asked.driver = {"DBFNTX"};
    TMPPFLOCAL copy(host_, asked);
    ASSERT_TRUE(copy.isOpen()) << copy.STATUS();
    EXPECT_EQ(copy.CDBFPATH(), rt::scratchFolder());
    EXPECT_TRUE(copy.isShared());
    EXPECT_EQ(copy.ORDERNUMBER(), 1);
    EXPECT_TRUE(copy.APPEND()) << copy.STATUS();
    EXPECT_TRUE(copy.COMMIT());
    // Opened while the first server still holds the table, which works only if that one really
    // shares the file and does not just report so.
    dbs::DbServer second(dbs::OpenSpec{scratchFolder() / "TEMPPF.DBF"});
    EXPECT_TRUE(second.isOpen()) << second.STATUS();
}

TEST_F(SubsystemServers, TheListCatalogueFollowsTheHostsLocaleAndRefusesAPath)
{
    // Only the catalogue without a suffix and the English one exist, so that the French case
    // further down finds no file of its own.
    for (const char* name : {"Listdef.dbf", "ListdefEN.dbf"})
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / name, listDefinitionLayout()));
    const std::string group(70, 'G');
    {
        // The blanks around the code are dropped before it becomes part of the file name, so " EN
        // " leads to ListdefEN.dbf.
        host_.setLocaleCode(" EN ");
        LISTENDEF english(host_);
        ASSERT_TRUE(english.isOpen()) << english.STATUS();
        EXPECT_EQ(english.CNAME(), "ListdefEN.dbf");
        ASSERT_TRUE(english.APPEND());
        EXPECT_TRUE(english.GRUPPE(dbs::FieldValue(group)));
        EXPECT_TRUE(english.HTML(dbs::FieldValue(std::string("0123456789"))));
        EXPECT_TRUE(english.LIST_ID(dbs::FieldValue(std::string("0000000000000000001"))));
        ASSERT_TRUE(english.COMMIT());
        EXPECT_EQ(dbs::asText(english.GRUPPE()), group);
        EXPECT_EQ(dbs::asText(english.HTML()), "0123456789");
        EXPECT_EQ(dbs::asText(english.LIST_ID()), "0000000000000000001");
    }
    // DE adds no suffix. The server takes the locale from the host when it is built, so one host
    // can serve the cases in turn.
    host_.setLocaleCode("DE");
    EXPECT_EQ(LISTENDEF(host_).CNAME(), "Listdef.dbf");

    // The code becomes part of a file name, so one with path characters is refused as Invalid
    // instead of being looked up in another folder.
    host_.setLocaleCode("../x");
    LISTENDEF refused(host_);
    EXPECT_FALSE(refused.isOpen());
    EXPECT_EQ(refused.statusKind(), rt::ErrorKind::Invalid);
    // A locale without a catalogue leaves the server closed. It neither falls back to Listdef.dbf,
    // which exists, nor creates the missing file.
    host_.setLocaleCode("FR");
    LISTENDEF missing(host_);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(dbs::findFile(dataFolder() / "ListdefFR.dbf"));
}

TEST_F(SubsystemServers, ObstacleFaultsAreScopedPerStarterAndAMissingTableReadsEmpty)
{
    {
        // This runs before the table exists. Reading a field of the closed server gives empty text
        // and setting a scope returns false, so a caller can show a starter without faults.
        VIHI none(host_);
        EXPECT_FALSE(none.isOpen());
        EXPECT_EQ(dbs::asText(none.HIFEHLER()), "");
        EXPECT_FALSE(none.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("051"))));
    }
    ASSERT_TRUE(createFromLayout(*findTable("VIHI"), dataFolder(), kSubsystemServersEvent));
    {
        // The rows are written through VAVI and read through VIHI further down, so both classes
        // work on the same event file. The block closes the writer first.
        TournamentServer faults(*findTable("VAVI"), host_);
        ASSERT_TRUE(faults.isOpen()) << faults.STATUS();
        // The rows are entered out of key order and mixed with another starter and another
        // competition. For starter 0012 obstacle 002 comes before 001, so the sorted result can
        // only come from the index.
        const struct {
            const char* prnum;
            const char* kopfnr;
            const char* hinummer;
            const char* hifehler;
        } rows[] = {{"05", "0012", "002", "4"},
                    {"05", "0007", "001", "AUS"},
                    {"05", "0012", "001", "0"},
                    {"06", "0012", "001", "8"}};
        for (const auto& row : rows) {
            ASSERT_TRUE(faults.APPEND());
            EXPECT_TRUE(faults.FIELDPUT("PRNUM", dbs::FieldValue(std::string(row.prnum))));
            EXPECT_TRUE(faults.FIELDPUT("ABTEILUNG", dbs::FieldValue(std::string("1"))));
            EXPECT_TRUE(faults.FIELDPUT("KOPFNR", dbs::FieldValue(std::string(row.kopfnr))));
            EXPECT_TRUE(faults.FIELDPUT("HIART", dbs::FieldValue(std::string("QS"))));
            EXPECT_TRUE(faults.FIELDPUT("HINUMMER", dbs::FieldValue(std::string(row.hinummer))));
            EXPECT_TRUE(faults.FIELDPUT("HIFEHLER", dbs::FieldValue(std::string(row.hifehler))));
            ASSERT_TRUE(faults.COMMIT());
        }
    }
    VIHI faults(host_);
    ASSERT_TRUE(faults.isOpen()) << faults.STATUS();
    EXPECT_EQ(faults.ORDERNUMBER(), 1);
    // The key starts with PRNUM, ABTEILUNG and KOPFNR: "05" + "1" + "0012" gives "0510012". Used
    // on both sides, this beginning of the key lets through all obstacles of that starter and
    // nothing from 0007 or competition 06.
    const dbs::FieldValue starter(std::string("0510012"));
    ASSERT_TRUE(faults.ORDERSCOPE(dbs::ScopeSide::Top, starter));
    ASSERT_TRUE(faults.ORDERSCOPE(dbs::ScopeSide::Bottom, starter));
    std::vector<std::string> seen;
    for (faults.GOTOP(); !faults.eof(); faults.SKIP())
        seen.push_back(dbs::asText(faults.HINUMMER()) + ":" + dbs::asText(faults.HIFEHLER()));
    // The faults are compared as stored, padded to three characters: "0" reads as "0  ".
    EXPECT_EQ(seen, (std::vector<std::string>{"001:0  ", "002:4  "}));
}

TEST_F(SubsystemServers, ThePhaseTablesEndTimeIsWrittenByName)
{
    ASSERT_TRUE(createFromLayout(*findTable("PR3"), dataFolder(), kSubsystemServersEvent));
    PR3 phases(host_);
    ASSERT_TRUE(phases.isOpen()) << phases.STATUS();
    EXPECT_EQ(phases.ORDERNUMBER(), 1);
    ASSERT_TRUE(phases.APPEND());
    // One end time is written by field name and the other through its typed member. Both are then
    // read through typed members, so the two ways must reach the same columns.
    EXPECT_TRUE(phases.FIELDPUT("EZEITA", dbs::FieldValue(std::string("10:15:00"))));
    EXPECT_TRUE(phases.EZEITB(dbs::FieldValue(std::string("10:25:00"))));
    ASSERT_TRUE(phases.COMMIT());
    EXPECT_EQ(dbs::asText(phases.EZEITA()), "10:15:00");
    EXPECT_EQ(dbs::asText(phases.EZEITB()), "10:25:00");
}

TEST_F(SubsystemServers, TheStaffTablesFirstOpenStandsOnTheFirstAreaByName)
{
    STAFFDB areas(host_);
    ASSERT_TRUE(areas.isOpen()) << areas.STATUS();
    // No table was created beforehand, so LNEU reports that this open made it. The same open also
    // filled in the eleven areas counted below.
    EXPECT_TRUE(areas.LNEU());
    EXPECT_EQ(areas.ORDERNAME(), "STNAM");
    EXPECT_EQ(areas.KEYCOUNT(), 11u);
    // The record pointer stands on the first area in name order. The compared text is 16
    // characters long, with \xE4 as the one byte of the umlaut.
    EXPECT_EQ(dbs::asText(areas.ST_NAME()).substr(0, 16), "Humanarzt/\xE4rztin");

    STAFFMAINDB persons(host_);
    ASSERT_TRUE(persons.isOpen()) << persons.STATUS();
    EXPECT_EQ(persons.ORDERNAME(), "NAM");
    EXPECT_EQ(dbs::asText(persons.OP_PNR()), "F000003");
    // The index file can be deleted only after the server has let go of it. The closed server
    // still knows which file is its own.
    areas.CLOSE();
    EXPECT_TRUE(areas.DELETEINDEXFILE());
    EXPECT_FALSE(dbs::findFile(dbs::indexPathFor(dataFolder() / "Staff.dbf")));

    STAFFCL staff(host_);
    ASSERT_TRUE(staff.isOpen()) << staff.STATUS();
    // This server opens without selecting an index order, unlike the two staff tables above, which
    // start on a named one.
    EXPECT_EQ(staff.ORDERNUMBER(), 0);
    ASSERT_TRUE(staff.APPEND());
    EXPECT_TRUE(staff.GEB_ORDER(dbs::FieldValue(7.0)));
    ASSERT_TRUE(staff.COMMIT());
    EXPECT_EQ(dbs::asNumber(staff.GEB_ORDER()), 7.0);
}

}  // namespace
}  // namespace velm::data::tournament
