// The database server over a small table: positioning in orders and scopes, seeks, field
// access, notices, relations, locks between two servers, and the whole-table steps.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/array_server.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/another_programs_letters.h"
#include "support/temp_folders.h"

#include <functional>

namespace velm::test {
namespace {

using dbs::DbServer;
using dbs::FieldValue;
using dbs::Notice;

const dbs::TableLayout& personLayout()
{
    static const dbs::TableLayout layout{
        "PERSON.DBF",
        {{"NAME", 'C', 10, 0},
         {"CLUB", 'C', 3, 0},
         {"SCORE", 'N', 6, 2},
         {"BORN", 'D', 8, 0},
         {"PASSED", 'L', 1, 0}},
        {{"NAME", "NAME"}, {"CLUB", "CLUB+NAME"}},
    };
    return layout;
}

const dbs::TableLayout& clubLayout()
{
    static const dbs::TableLayout layout{
        "CLUB.DBF", {{"CLUB", 'C', 3, 0}, {"TITLE", 'C', 20, 0}}, {{"CLUB", "CLUB"}}};
    return layout;
}

class DbServerTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        ASSERT_TRUE(dbs::ensureTable(table(), personLayout()));
        DbServer people(spec(false));
        // Record numbers 1..4 in this order.
        add(people, "Carl", "B01", 7.5);
        add(people, "Anna", "A01", 9.25);
        add(people, "Berta", "A01", 5);
        add(people, "Bernd", "B01", 6);
    }

    std::filesystem::path table() const { return dataFolder() / "PERSON.DBF"; }
    dbs::OpenSpec spec(bool shared = true) const { return {table(), shared, false}; }

    static void add(DbServer& server, const char* name, const char* club, double score)
    {
        ASSERT_TRUE(server.APPEND()) << server.STATUS();
        EXPECT_TRUE(server.FIELDPUT("NAME", std::string(name)));
        EXPECT_TRUE(server.FIELDPUT("CLUB", std::string(club)));
        EXPECT_TRUE(server.FIELDPUT("SCORE", score));
        EXPECT_TRUE(server.COMMIT());
    }

    static std::string name(const DbServer& server) { return dbs::asText(server.FIELDGET("NAME")); }

    static std::vector<std::string> walk(DbServer& server)
    {
        std::vector<std::string> names;
        for (server.GOTOP(); !server.eof(); server.SKIP(1))
            names.push_back(name(server).substr(0, name(server).find(' ')));
        return names;
    }
};

TEST_F(DbServerTest, WalksRecordOrderAndTagOrders)
{
    DbServer people(spec());
    ASSERT_TRUE(people.isOpen()) << people.STATUS();
    EXPECT_EQ(walk(people), (std::vector<std::string>{"Carl", "Anna", "Berta", "Bernd"}));
    ASSERT_TRUE(people.SETORDER(1));
    EXPECT_EQ(walk(people), (std::vector<std::string>{"Anna", "Bernd", "Berta", "Carl"}));
    ASSERT_TRUE(people.SETORDER("CLUB"));
    EXPECT_EQ(people.ORDERNUMBER(), 2);
    EXPECT_EQ(people.ORDERKEY(), "CLUB+NAME");
    EXPECT_EQ(walk(people), (std::vector<std::string>{"Anna", "Berta", "Bernd", "Carl"}));

    people.GOBOTTOM();
    EXPECT_EQ(name(people), "Carl      ");
    EXPECT_TRUE(people.SKIP(-1));
    EXPECT_EQ(name(people), "Bernd     ");
    EXPECT_FALSE(people.SKIP(5));
    EXPECT_TRUE(people.eof());
    EXPECT_EQ(people.LASTREC(), 4u);
    EXPECT_FALSE(people.SETORDER(3));
    EXPECT_FALSE(people.STATUS().empty());
}

TEST_F(DbServerTest, SeeksPrefixesSoftlyAndLast)
{
    DbServer people(spec());
    people.SETORDER(1);
    EXPECT_TRUE(people.SEEK(std::string("Ber")));
    EXPECT_EQ(name(people), "Bernd     ");
    EXPECT_TRUE(people.SEEK(std::string("Ber"), false, true));
    EXPECT_EQ(name(people), "Berta     ");
    EXPECT_FALSE(people.SEEK(std::string("Bz")));
    EXPECT_TRUE(people.eof());
    EXPECT_FALSE(people.SEEK(std::string("Bz"), true));
    EXPECT_FALSE(people.eof());
    EXPECT_EQ(name(people), "Carl      ");
}

TEST_F(DbServerTest, ScopesLimitTheOrderAndClear)
{
    DbServer people(spec());
    people.SETORDER(2);
    people.ORDERSCOPE(dbs::ScopeSide::Top, FieldValue(std::string("A01")));
    people.ORDERSCOPE(dbs::ScopeSide::Bottom, FieldValue(std::string("A01")));
    EXPECT_EQ(walk(people), (std::vector<std::string>{"Anna", "Berta"}));
    people.GOBOTTOM();
    EXPECT_EQ(name(people), "Berta     ");
    people.ORDERSCOPE(dbs::ScopeSide::Top, FieldValue(std::string("C")));
    people.ORDERSCOPE(dbs::ScopeSide::Bottom, FieldValue(std::string("C")));
    EXPECT_FALSE(people.GOTOP());
    EXPECT_TRUE(people.eof());
    people.clearScope();
    EXPECT_EQ(walk(people).size(), 4u);

    // Each order keeps its own bounds: a bottom set on order 2 does not limit order 1.
    people.ORDERSCOPE(dbs::ScopeSide::Bottom, FieldValue(std::string("A01")));
    people.SETORDER(1);
    people.ORDERSCOPE(dbs::ScopeSide::Top, FieldValue(std::string("C")));
    EXPECT_EQ(walk(people), (std::vector<std::string>{"Carl"}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(people.scopeBound(dbs::ScopeSide::Bottom)));
}

TEST_F(DbServerTest, FieldsReadTypedAndWriteWithinTheirWidth)
{
    DbServer people(spec(false));
    people.GOTO(2);
    EXPECT_EQ(dbs::asNumber(people.FIELDGET("score")), 9.25);
    EXPECT_TRUE(dbs::asDate(people.FIELDGET("BORN")).empty());
    EXPECT_FALSE(dbs::asLogical(people.FIELDGET("PASSED")));

    EXPECT_TRUE(people.FIELDPUT("NAME", std::string("Annabella-Maria")));
    EXPECT_TRUE(people.FIELDPUT("BORN", *rt::Date::fromYmd(2001, 2, 3)));
    EXPECT_TRUE(people.FIELDPUT("PASSED", true));
    EXPECT_FALSE(people.FIELDPUT("SCORE", std::string("viel")));
    EXPECT_FALSE(people.STATUS().empty());
    // A field the table lacks takes nothing, and the failure names the table and the field.
    EXPECT_FALSE(people.FIELDPUT("NOSUCH", std::string("x")));
    EXPECT_EQ(people.failure().message, "PERSON.DBF: " + dbs::missingFieldText("NOSUCH"));
    EXPECT_EQ(dbs::asText(people.FIELDGET("NOSUCH")), "");
    EXPECT_TRUE(people.COMMIT());
    people.CLOSE();

    DbServer again(spec());
    again.GOTO(2);
    EXPECT_EQ(name(again), "Annabella-");
    EXPECT_EQ(dbs::asDate(again.FIELDGET("BORN")), *rt::Date::fromYmd(2001, 2, 3));
    EXPECT_TRUE(dbs::asLogical(again.FIELDGET("PASSED")));
    EXPECT_EQ(dbs::asNumber(again.FIELDGET("SCORE")), 9.25);
}

struct Recorder : dbs::ServerObserver {
    std::vector<std::pair<Notice, int>> notices;
    void NOTIFY(dbs::DataServer&, Notice notice, int field) override { notices.emplace_back(notice, field); }
};

TEST_F(DbServerTest, TellsAttachedObserversUnlessSuspended)
{
    DbServer people(spec(false));
    Recorder grid;
    people.attach(&grid);
    people.GOTOP();
    people.SKIP(1);
    EXPECT_TRUE(people.FIELDPUT("CLUB", std::string("C01")));
    EXPECT_TRUE(people.APPEND());
    EXPECT_TRUE(people.DELETE());
    using N = std::pair<Notice, int>;
    EXPECT_EQ(grid.notices, (std::vector<N>{{Notice::FileChange, 0},
                                            {Notice::RecordChange, 0},
                                            {Notice::FieldChange, 2},
                                            {Notice::Append, 0},
                                            {Notice::Delete, 0}}));
    grid.notices.clear();
    people.SUSPENDNOTIFICATION();
    people.GOTOP();
    people.SKIP(2);
    people.RESETNOTIFICATION();
    EXPECT_TRUE(grid.notices.empty());
    people.detach(&grid);
    people.GOTOP();
    EXPECT_TRUE(grid.notices.empty());
}

TEST_F(DbServerTest, RelationsPositionAndScopeTheChild)
{
    const auto clubsPath = dataFolder() / "CLUB.DBF";
    ASSERT_TRUE(dbs::ensureTable(clubsPath, clubLayout()));
    {
        DbServer clubs({clubsPath, false});
        for (auto [club, title] : {std::pair{"A01", "Erster Verein"}, {"B01", "Zweiter Verein"}}) {
            EXPECT_TRUE(clubs.APPEND());
            EXPECT_TRUE(clubs.FIELDPUT("CLUB", std::string(club)));
            EXPECT_TRUE(clubs.FIELDPUT("TITLE", std::string(title)));
        }
    }
    DbServer people(spec());
    DbServer clubs({clubsPath});
    clubs.SETORDER(1);
    ASSERT_TRUE(people.SETRELATION(&clubs, "CLUB"));
    people.GOTO(1);
    EXPECT_EQ(dbs::asText(clubs.FIELDGET("TITLE")).substr(0, 14), "Zweiter Verein");
    people.SKIP(1);
    EXPECT_EQ(dbs::asText(clubs.FIELDGET("TITLE")).substr(0, 13), "Erster Verein");
    EXPECT_FALSE(people.SETRELATION(&clubs, "NOSUCH+1"));
    people.CLEARRELATION();

    // A selective relation limits the child to the parent's key.
    people.SETORDER(0);
    ASSERT_TRUE(clubs.SETSELECTIVERELATION(&people, "CLUB"));
    people.SETORDER(2);
    clubs.GOTOP();
    std::vector<std::string> members;
    for (people.GOTOP(); !people.eof(); people.SKIP(1))
        members.push_back(name(people).substr(0, 4));
    EXPECT_EQ(members, (std::vector<std::string>{"Anna", "Bert"}));
}

TEST_F(DbServerTest, RecordLocksExcludeASecondServer)
{
    DbServer first(spec());
    DbServer second(spec());
    first.CONCURRENCYCONTROL(dbs::ccNone);
    second.CONCURRENCYCONTROL(dbs::ccNone);
    first.GOTO(2);
    second.GOTO(2);
    // Without automatic locking a write needs the caller's lock.
    EXPECT_FALSE(first.FIELDPUT("CLUB", std::string("X")));
    ASSERT_TRUE(first.RLOCK());
    EXPECT_FALSE(second.RLOCK());
    EXPECT_FALSE(second.STATUS().empty());
    EXPECT_TRUE(second.RLOCK(3));
    EXPECT_TRUE(first.FIELDPUT("CLUB", std::string("X01")));
    ASSERT_TRUE(first.UNLOCK());
    ASSERT_TRUE(second.RLOCK());  // the lock re-reads the record
    EXPECT_EQ(dbs::asText(second.FIELDGET("CLUB")), "X01");
}

// A record lock another station holds is refused naming the record by its key, where the
// server was told its key fields and the record asked for is its current one. A record asked
// for by number while the server stands elsewhere, a server told no key, a key with a letter
// the program's page lacks, and a table held whole are named by the table alone.
TEST_F(DbServerTest, ARefusedRecordLockNamesTheCurrentRecordByItsKey)
{
    const auto heldRecord = [](std::string_view key) {
        return "Der Datensatz der Tabelle \"PERSON.DBF\"" + std::string(key) +
               " wird gerade von einer anderen Station bearbeitet.";
    };
    DbServer other(spec());
    DbServer station(spec());
    DbServer unnamed(spec());
    station.nameRecordsBy("Person", {"NAME", "CLUB"});
    ASSERT_TRUE(other.GOTO(2) && other.RLOCK());
    ASSERT_TRUE(station.GOTO(2));
    EXPECT_FALSE(station.RLOCK());
    EXPECT_EQ(station.STATUS(), heldRecord(" (Person Anna A01)"));
    EXPECT_TRUE(station.statusKind() == rt::ErrorKind::Locked);
    const rt::HeldTexts held = rt::heldTexts(station.failure());
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].text, "Anna");
    EXPECT_EQ(held[1].text, "A01");
    ASSERT_TRUE(station.GOTO(1));
    EXPECT_FALSE(station.RLOCK(2));
    EXPECT_EQ(station.STATUS(), heldRecord(""));
    ASSERT_TRUE(unnamed.GOTO(2));
    EXPECT_FALSE(unnamed.RLOCK());
    EXPECT_EQ(unnamed.STATUS(), heldRecord(""));
    ASSERT_TRUE(other.UNLOCK());

    ASSERT_TRUE(other.FLOCK());
    ASSERT_TRUE(station.GOTO(2));
    EXPECT_FALSE(station.RLOCK());
    EXPECT_EQ(station.STATUS().rfind("Die Tabelle \"PERSON.DBF\" ist gerade an einer anderen Station als Ganzes", 0),
              0u)
        << station.STATUS();
}

TEST_F(DbServerTest, ARefusedRecordLockLeavesOutAKeyWithALetterTheProgramsPageLacks)
{
    const dbs::TableLayout layout{"OEM.DBF", {{"NAME", 'C', 20, 0}}, {}, dbs::TableCodePage::Oem};
    const std::filesystem::path file = dataFolder() / layout.fileName;
    ASSERT_TRUE(dbs::ensureTable(file, layout));
    {
        DbServer writer(dbs::OpenSpec{file, false});
        ASSERT_TRUE(writer.APPEND());
        ASSERT_TRUE(writer.FIELDPUT("NAME", std::string(kYildizMarker)));
        ASSERT_TRUE(writer.COMMIT());
    }
    storeYildizAsAnotherProgram(file);
    DbServer other(dbs::OpenSpec{file});
    DbServer station(dbs::OpenSpec{file});
    station.nameRecordsBy("Person", {"NAME"});
    ASSERT_TRUE(other.GOTO(1) && other.RLOCK());
    ASSERT_TRUE(station.GOTO(1));
    EXPECT_FALSE(station.RLOCK());
    EXPECT_EQ(station.STATUS(), "Der Datensatz der Tabelle \"OEM.DBF\" wird gerade von einer anderen Station bearbeitet.");
}

// The file lock narrowed to one record: the record stays this server's, every other record
// and the whole table are free for the other station at once, what was appended under the
// file lock is there for it, and the table stays in shared use (the first and the last
// record, whose lock bytes border the file lock's range, and one between).
TEST_F(DbServerTest, AFileLockNarrowedToOneRecordKeepsThatRecordAndFreesTheRest)
{
    for (const std::uint32_t kept : {1u, 3u, 5u}) {
        SCOPED_TRACE(kept);
        DbServer first(spec());
        DbServer second(spec());
        ASSERT_TRUE(first.FLOCK());
        if (kept == 5) {
            add(first, "Dora", "C01", 8);  // appended under the file lock, kept locked
            EXPECT_EQ(first.RECNO(), 5u);
        }
        EXPECT_FALSE(second.RLOCK(2));
        ASSERT_TRUE(first.UNLOCKTABLEKEEPRECORD(kept)) << first.STATUS();
        EXPECT_FALSE(first.fileLocked());
        EXPECT_TRUE(first.isLocked(kept));
        EXPECT_FALSE(second.RLOCK(kept)) << "the kept record is held throughout";
        EXPECT_FALSE(second.FLOCK());
        for (std::uint32_t other = 1; other <= second.LASTREC(); ++other)
            if (other != kept) {
                EXPECT_TRUE(second.RLOCK(other)) << other;
                EXPECT_TRUE(second.UNLOCK(other));
            }
        EXPECT_EQ(second.LASTREC(), kept == 5 ? 5u : 4u);
        DbServer exclusive(spec(false));
        EXPECT_FALSE(exclusive.isOpen()) << "the table stays in shared use at both stations";
        ASSERT_TRUE(first.UNLOCK());
        EXPECT_TRUE(second.RLOCK(kept));
        EXPECT_TRUE(second.UNLOCK());
        if (kept == 5) {
            second.GOTO(5);
            ASSERT_TRUE(second.RLOCK() && second.DELETE() && second.COMMIT() && second.UNLOCK());
        }
    }
}

// A table opened for reading takes no lock: a record or file lock is refused as such,
// naming the table, never as one another station holds (nobody else holds one here).
TEST_F(DbServerTest, ATableOpenedForReadingRefusesLocksAsReadOnly)
{
    DbServer reader({.file = table(), .readOnly = true});
    ASSERT_TRUE(reader.isOpen()) << reader.STATUS();
    reader.GOTO(2);
    for (const bool fileLock : {false, true}) {
        SCOPED_TRACE(fileLock ? "FLOCK" : "RLOCK");
        EXPECT_FALSE(fileLock ? reader.FLOCK() : reader.RLOCK());
        EXPECT_EQ(reader.statusKind(), rt::ErrorKind::ReadOnly);
        EXPECT_NE(reader.STATUS().find("PERSON.DBF"), std::string::npos) << reader.STATUS();
    }
}

TEST_F(DbServerTest, OptimisticModeLocksOnWriteAndReleasesOnCommit)
{
    DbServer first(spec());
    DbServer second(spec());
    first.GOTO(1);
    ASSERT_TRUE(first.FIELDPUT("CLUB", std::string("Z01")));
    EXPECT_TRUE(first.isLocked(1));
    second.GOTO(1);
    EXPECT_FALSE(second.RLOCK());
    EXPECT_TRUE(first.COMMIT());
    EXPECT_FALSE(first.isLocked(1));
    EXPECT_TRUE(second.RLOCK());
    EXPECT_EQ(dbs::asText(second.FIELDGET("CLUB")), "Z01");
}

TEST_F(DbServerTest, LeavingAnAutoLockedRecordKeepsTheProgramsOtherLocks)
{
    DbServer first(spec());
    DbServer second(spec());
    ASSERT_TRUE(first.RLOCK(3));  // the program's own lock
    first.GOTO(1);
    ASSERT_TRUE(first.FIELDPUT("CLUB", std::string("Z01")));  // locks record 1 by itself
    first.SKIP(1);
    EXPECT_FALSE(first.isLocked(1));
    EXPECT_TRUE(first.isLocked(3));
    EXPECT_FALSE(second.RLOCK(3));
    first.GOTO(3);
    ASSERT_TRUE(first.FIELDPUT("CLUB", std::string("Z03")));
    EXPECT_TRUE(first.COMMIT());
    EXPECT_TRUE(first.isLocked(3));  // written under the program's lock, still held
    EXPECT_TRUE(first.UNLOCK(3));
    EXPECT_TRUE(second.RLOCK(3));
}

// A record another station deleted while this one showed it takes no lock and no write, in
// every way a write can come: the answer names it gone (kind Deleted), no lock stays behind,
// and the record stays as the deletion left it.
TEST_F(DbServerTest, ARecordAnotherStationDeletedTakesNoLockAndNoWrite)
{
    struct Case {
        const char* name;
        bool exclusive;  // the table opened for this server alone after the deletion
        std::function<bool(DbServer&)> attempt;
    };
    const Case cases[] = {
        {"RLOCK of the current record", false, [](DbServer& b) { return b.RLOCK(); }},
        {"RLOCK by number from another record", false, [](DbServer& b) { return b.GOTO(1) && b.RLOCK(2); }},
        {"field write that locks by itself", false,
         [](DbServer& b) { return b.FIELDPUT("CLUB", std::string("Z01")); }},
        {"stored figure that locks by itself", false, [](DbServer& b) { return b.putStoredField(3, "  1.00"); }},
        {"field write under the file lock", false,
         [](DbServer& b) { return b.FLOCK() && b.FIELDPUT("CLUB", std::string("Z01")); }},
        {"second deletion", false, [](DbServer& b) { return b.DELETE(); }},
        {"field write in exclusive use", true, [](DbServer& b) { return b.FIELDPUT("CLUB", std::string("Z01")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            DbServer a(spec());
            ASSERT_TRUE(a.GOTO(2) && a.RLOCK() && a.DELETE() && a.COMMIT() && a.UNLOCK());
        }
        {
            DbServer b(spec(!c.exclusive));
            ASSERT_TRUE(b.isOpen()) << b.STATUS();
            b.GOTO(2);  // shown before the deletion; the move reaches a deleted record
            EXPECT_FALSE(c.attempt(b));
            EXPECT_EQ(b.statusKind(), rt::ErrorKind::Deleted) << b.STATUS();
            EXPECT_TRUE(b.recordDeleted());
            EXPECT_EQ(b.STATUS(), std::string(dbs::kRecordDeletedText));
            EXPECT_FALSE(b.isLocked(2) && !b.fileLocked()) << "no lock stays behind";
            ASSERT_TRUE(b.UNLOCK());
            EXPECT_TRUE(b.GOTO(2) && b.deleted());
        }
        DbServer a(spec());
        ASSERT_TRUE(a.GOTO(2) && a.RLOCKTORECALL()) << "nobody holds the record";
        EXPECT_EQ(name(a).substr(0, 4), "Anna");
        EXPECT_EQ(dbs::asText(a.FIELDGET("CLUB")), "A01") << "nothing was written into it";
        ASSERT_TRUE(a.RECALL() && a.COMMIT() && a.UNLOCK());  // for the next case
    }
}

// The station that deletes a record goes on writing it under the lock it took (a deletion
// that blanks the record after the mark) and takes it back (RECALL) with or without its
// lock; once the lock is gone the deleted record is refused to it as to anyone.
TEST_F(DbServerTest, TheDeletingStationKeepsItsRecordUnderItsLockAndRecallsIt)
{
    DbServer own(spec());
    own.CONCURRENCYCONTROL(dbs::ccNone);
    own.GOTO(2);
    ASSERT_TRUE(own.RLOCK() && own.DELETE() && own.COMMIT());
    EXPECT_TRUE(own.FIELDPUT("CLUB", std::string())) << own.STATUS();
    EXPECT_TRUE(own.RLOCK()) << "its own lock, taken again";
    ASSERT_TRUE(own.COMMIT() && own.UNLOCK());
    EXPECT_FALSE(own.RLOCK());
    EXPECT_TRUE(own.recordDeleted());
    ASSERT_TRUE(own.RLOCKTORECALL() && own.RECALL() && own.COMMIT() && own.UNLOCK());
    ASSERT_TRUE(own.RLOCK() && own.FIELDPUT("CLUB", std::string("A02")) && own.UNLOCK());

    DbServer optimistic(spec());  // locks by itself for its writes, the recall too
    optimistic.GOTO(3);
    ASSERT_TRUE(optimistic.DELETE() && optimistic.COMMIT());
    EXPECT_FALSE(optimistic.isLocked(3));
    EXPECT_FALSE(optimistic.FIELDPUT("CLUB", std::string("Z")));
    ASSERT_TRUE(optimistic.RECALL() && optimistic.COMMIT()) << optimistic.STATUS();
    EXPECT_FALSE(optimistic.deleted());
    EXPECT_TRUE(optimistic.FIELDPUT("CLUB", std::string("A03")) && optimistic.COMMIT());
}

struct EditingForm : dbs::ServerObserver {
    std::vector<std::uint32_t> leftRecords;
    int closes = 0;
    void NOTIFY(dbs::DataServer&, Notice notice, int) override { closes += notice == Notice::Close; }
    void beforeMove(dbs::DataServer& server) override { leftRecords.push_back(server.RECNO()); }
};

TEST_F(DbServerTest, ObserversHearBeforeEveryMoveAndWhenTheServerGoesAway)
{
    EditingForm form;
    {
        DbServer people(spec());
        people.attach(&form);
        people.GOTO(2);
        people.SKIP(1);
        people.SETORDER(1);
        people.GOTOP();
        EXPECT_TRUE(people.FIELDPUT("CLUB", std::string("A02")));  // a write is no move
        EXPECT_TRUE(people.COMMIT());
        EXPECT_EQ(form.leftRecords.size(), 4u);
        EXPECT_EQ(form.leftRecords[1], 2u);  // told while still on the record it leaves
        EXPECT_EQ(form.closes, 0);
    }
    // Destroyed without CLOSE: the form still learns that its server is gone.
    EXPECT_EQ(form.closes, 1);

    EditingForm listForm;
    {
        dbs::ArrayServer list({{"NAME", 'C', 10, 0}}, {{std::string("a")}, {std::string("b")}});
        list.attach(&listForm);
        list.SKIP(1);
        EXPECT_EQ(listForm.leftRecords, (std::vector<std::uint32_t>{1}));
    }
    EXPECT_EQ(listForm.closes, 1);
}

TEST_F(DbServerTest, ReadRunWalksAsSingleStepsAndLetsGoOfItsLockAfterwards)
{
    DbServer people(spec());
    DbServer other(spec());
    people.SETORDER(1);
    const auto single = walk(people);
    {
        const dbs::DataServer::ReadRun run(people);
        const dbs::DataServer::ReadRun nested(people);
        EXPECT_EQ(walk(people), single);
        // Writes through the same server are fine inside the run.
        people.GOTOP();
        ASSERT_TRUE(people.RLOCK());
        ASSERT_TRUE(people.FIELDPUT("CLUB", std::string("R01")));
        ASSERT_TRUE(people.UNLOCK());
        EXPECT_EQ(walk(people), single);
    }
    // The index lock went with the run: another handle writes and appends at once.
    other.GOTO(2);
    ASSERT_TRUE(other.RLOCK());
    EXPECT_TRUE(other.FIELDPUT("CLUB", std::string("R02")));
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_TRUE(other.APPEND());
    EXPECT_TRUE(other.UNLOCK());

    // A server closed inside a run ends the run's hold with it.
    {
        const dbs::DataServer::ReadRun run(people);
        people.GOTOP();
        people.CLOSE();
    }
    other.GOTO(1);
    ASSERT_TRUE(other.RLOCK());
    EXPECT_TRUE(other.FIELDPUT("CLUB", std::string("R03")));
    EXPECT_TRUE(other.UNLOCK());
}

TEST_F(DbServerTest, ATableThatCannotOpenLeavesAClosedServerWithItsReason)
{
    DbServer missing({dataFolder() / "NOSUCH.DBF"});
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.STATUS().empty());
    EXPECT_EQ(missing.statusKind(), rt::ErrorKind::NotFound);
    const std::string reason = missing.STATUS();
    EXPECT_FALSE(missing.GOTOP());
    // Every later operation answers with the reason of the failed open.
    EXPECT_EQ(missing.STATUS(), reason);
    EXPECT_EQ(missing.statusKind(), rt::ErrorKind::NotFound);
    EXPECT_TRUE(missing.eof());
    EXPECT_EQ(dbs::asText(missing.FIELDGET("NAME")), "");
    EXPECT_FALSE(missing.APPEND());

    DbServer exclusive(spec(false));
    DbServer shared(spec());
    EXPECT_FALSE(shared.isOpen());
    EXPECT_FALSE(shared.STATUS().empty());
    EXPECT_EQ(shared.statusKind(), rt::ErrorKind::InUse);
}

TEST_F(DbServerTest, EachServerHasAWorkAreaOfItsOwnAndCopiesWhatItShows)
{
    DbServer first(spec());
    DbServer second(spec());
    EXPECT_EQ(first.ALIAS(), "PERSON");
    EXPECT_EQ(second.ALIAS(), "PERSON_2");

    first.GOTO(3);
    ASSERT_TRUE(first.RLOCK());
    EXPECT_TRUE(first.DELETE());
    EXPECT_TRUE(first.UNLOCK());
    const auto copy = root() / "Backup" / "PERSON.DBF";
    std::filesystem::create_directories(copy.parent_path());
    ASSERT_TRUE(first.COPYDB(copy, "CLUB = 'A01'")) << first.STATUS();
    DbServer copied({copy});
    EXPECT_EQ(copied.ORDERCOUNT(), 0);
    EXPECT_EQ(walk(copied), (std::vector<std::string>{"Anna"}));
}

TEST_F(DbServerTest, PackRefusedWhileTheTableIsOpenChangesNothing)
{
    {
        DbServer people(spec(false));
        people.GOTO(3);
        EXPECT_TRUE(people.DELETE());
    }
    const auto index = dbs::indexPathFor(table());
    auto before = dbs::findFile(index);
    ASSERT_TRUE(before);
    {
        DbServer reader(spec());
        EXPECT_FALSE(dbs::packTable(table()));
    }
    EXPECT_TRUE(dbs::findFile(index));
    {
        DbServer people(spec());
        people.SETORDER(1);
        EXPECT_EQ(people.LASTREC(), 4u);
        EXPECT_TRUE(people.SEEK(std::string("Bernd")));
    }

    ASSERT_TRUE(dbs::packTable(table()));
    EXPECT_FALSE(dbs::findFile(index));
    DbServer people(spec());
    EXPECT_EQ(people.LASTREC(), 3u);
    EXPECT_EQ(walk(people), (std::vector<std::string>{"Carl", "Anna", "Bernd"}));
}

TEST_F(DbServerTest, IndexIsBuiltOnlyWhenMissingAndAHalfBuiltOneIsNotLeftBehind)
{
    ASSERT_TRUE(dbs::deleteIndexFile(table()));
    ASSERT_TRUE(dbs::deleteIndexFile(table()));  // a missing index file is no error
    {
        // Another user has the table open: the tags cannot be built now.
        DbServer reader(spec());
        auto blocked = dbs::ensureTable(table(), personLayout());
        EXPECT_FALSE(blocked);
        EXPECT_FALSE(dbs::findFile(dbs::indexPathFor(table())));
    }
    auto built = dbs::ensureTable(table(), personLayout());
    ASSERT_TRUE(built) << built.error();
    EXPECT_FALSE(built->tableCreated);
    EXPECT_TRUE(built->indexBuilt);
    DbServer people(spec());
    EXPECT_EQ(people.ORDERCOUNT(), 2);
    EXPECT_EQ(people.LASTREC(), 4u);
}

}  // namespace
}  // namespace velm::test

namespace velm::test {
namespace {

class CopiedFieldTest : public IsolatedFolders {};

// A value copied from a table of another code page (the adaptation of an older table) is
// refused, naming the record, the field and the character, when this table's page would
// store another character; the same text from a table of this page keeps its bytes.
TEST_F(CopiedFieldTest, AValueFromAnotherCodePageIsRefusedWhereItWouldChange)
{
    const dbs::TableLayout layout{"NEW.DBF", {{"NAME", 'C', 20, 0}}, {}, dbs::TableCodePage::Oem};
    ASSERT_TRUE(dbs::ensureTable(root() / layout.fileName, layout));
    dbs::DbServer table(dbs::OpenSpec{root() / layout.fileName, false});
    ASSERT_TRUE(table.APPEND());
    const dbs::FieldValue euro(std::string("5 \x80"));
    EXPECT_FALSE(table.putCopiedField(1, euro, {rt::CodePage::Windows1252, 7}));
    EXPECT_EQ(table.STATUS().rfind("Das Zeichen \x84\x80\x93 (U+20AC) aus Datensatz 7 kann nicht in Feld NAME der "
                                   "Tabelle \"NEW.DBF\" kopiert werden",
                                   0),
              0u)
        << table.STATUS();
    EXPECT_EQ(rt::RTrim(dbs::asText(table.FIELDGET(1))), "");
    EXPECT_TRUE(table.putCopiedField(1, euro, {rt::CodePage::Oem850, 7}));  // another program's, kept
    EXPECT_TRUE(table.putCopiedField(1, dbs::FieldValue(std::string("\xE4\xF6\xFC\xDF")), {rt::CodePage::Windows1252, 7}));
    EXPECT_EQ(rt::RTrim(dbs::asText(table.FIELDGET(1))), "\xE4\xF6\xFC\xDF");
}

}  // namespace
}  // namespace velm::test
