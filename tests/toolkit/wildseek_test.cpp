// The free-text search over a table file: query parsing, field ranges, hits across fields,
// scopes, deleted records, OEM tables, the progress dialog and cancelling.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <fstream>

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/settings.h"
#include "platform/xbase/dbf_header.h"
#include "support/temp_folders.h"
#include "toolkit/search_dialogs.h"
#include "toolkit/wildseek.h"

namespace velm::test {
namespace {

using dbs::DbServer;
using toolkit::WildSeekMode;
using Hits = std::vector<std::uint32_t>;

TEST(WildSeekQueryTest, SearchTextBecomesModeAndTerms)
{
    struct Case {
        const char* text;
        WildSeekMode mode;
        std::vector<std::string> terms;
    };
    // The bar is the stronger separator: "A&B|C" splits at the bar alone and keeps "A&B" as one
    // literal term. A star is dropped from a single term but stays in a term of a list. Blanks
    // vanish and letters become upper case. Empty terms are kept here, since leaving them out is
    // up to the matching.
    const Case cases[] = {
        {"Mei er", WildSeekMode::SingleTerm, {"MEIER"}},
        {"Mei*", WildSeekMode::SingleTerm, {"MEI"}},
        {"Meier|Hans", WildSeekMode::AnyTerm, {"MEIER", "HANS"}},
        {"Meier & Hans", WildSeekMode::AllTerms, {"MEIER", "HANS"}},
        {"A&B|C", WildSeekMode::AnyTerm, {"A&B", "C"}},
        {"Mei*|Hans", WildSeekMode::AnyTerm, {"MEI*", "HANS"}},
        {"Meier&&Hans", WildSeekMode::AllTerms, {"MEIER", "", "HANS"}},
        {"|x", WildSeekMode::AnyTerm, {"", "X"}},
    };
    for (const Case& c : cases) {
        const toolkit::WildSeekQuery query = toolkit::parseWildSeekText(c.text);
        EXPECT_EQ(query.mode, c.mode) << c.text;
        EXPECT_EQ(query.terms, c.terms) << c.text;
    }
}

TEST(WildSeekQueryTest, AndNeedsEveryTermOrNeedsOneAndEmptyTermsAreLeftOut)
{
    struct Case {
        const char* text;
        const char* record;
        bool hit;
    };
    // An empty term neither hits nor blocks: "Meier&&Hans" matches through its two real terms,
    // while "&" and a text of blanks have no real term left and match nothing. "Mei*|Otto" fails
    // because the star in a list is compared as a plain character. The records are given in upper
    // case, as the terms are after parsing.
    const Case cases[] = {
        {"meier", " MEIER HANS", true},
        {"Meier&Hans", " MEIER HANS", true},
        {"Meier&Otto", " MEIER HANS", false},
        {"Meier|Otto", " MEIER HANS", true},
        {"Emil|Otto", " MEIER HANS", false},
        {"Meier&&Hans", " MEIER HANS", true},
        {"Mei*|Otto", " MEIER HANS", false},
        {"&", " MEIER", false},
        {"   ", " MEIER", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolkit::wildSeekMatches(toolkit::parseWildSeekText(c.text), c.record), c.hit)
            << c.text << " in " << c.record;
}

TEST(WildSeekQueryTest, FieldRangesFollowTheNamesAndSkipUnknownOnes)
{
    const std::vector<dbs::FieldInfo> structure{
        {"VNAME", 'C', 10, 0}, {"VSUCHNAME", 'C', 20, 0}, {"VSCHL", 'C', 6, 0}};
    // Offsets count from the start of the record, where byte 0 is the deletion mark. VNAME
    // therefore starts at 1, and VSCHL at 1 + 10 + 20 = 31. The ranges come in the order of the
    // names asked for, not of the structure, and the repeated "vschl" adds no third range.
    const auto ranges = toolkit::fieldRanges(structure, {"NOTHERE", "VSCHL", "VNAME", "vschl"});
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].start, 31);
    EXPECT_EQ(ranges[0].length, 6);
    EXPECT_EQ(ranges[1].start, 1);
    EXPECT_EQ(ranges[1].length, 10);
}

// One row for makeClubs. The last two members may be left out of the braces, which gives an amount
// of 0 and a live record.
struct Club {
    const char* name;
    const char* key;
    const char* town;
    double amount = 0;
    bool deleted = false;
};

// Gives each test its own data folder and the helpers that fill it. A test picks its table:
// makeClubs goes through the server field by field, makeLargeTable writes the file itself.
class WildSeekTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        // The search can open a progress dialog, and Qt needs its application object before the
        // first widget is made.
        guiApplication();
        std::filesystem::create_directories(dataFolder());
    }

    // The layout carries an index on ORT, which the scope test selects as order 1. The other tests
    // search without choosing an order.
    static dbs::TableLayout clubLayout(dbs::TableCodePage codePage = dbs::TableCodePage::Oem)
    {
        return dbs::TableLayout{
            "VEREIN.DBF",
            {{"VSUCHNAME", 'C', 12, 0}, {"VSCHL", 'C', 6, 0}, {"ORT", 'C', 10, 0}, {"BETRAG", 'N', 7, 2}},
            {{"ORT", "ORT"}},
            codePage};
    }

    std::filesystem::path table() const { return dataFolder() / "VEREIN.DBF"; }

    // Record numbers follow the list, starting at 1, so expected hits can be read off the rows. A
    // test that calls this more than once removes the table and its index first, so that no old
    // records or code page remain. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<DbServer> makeClubs(const std::vector<Club>& clubs,
                                        dbs::TableCodePage codePage = dbs::TableCodePage::Oem)
    {
        EXPECT_TRUE(dbs::ensureTable(table(), clubLayout(codePage)));
        auto server = std::make_unique<DbServer>(dbs::OpenSpec{table(), true, false});
        EXPECT_TRUE(server->isOpen()) << server->STATUS();
        for (const Club& club : clubs) {
            EXPECT_TRUE(server->APPEND()) << server->STATUS();
            EXPECT_TRUE(server->FIELDPUT("VSUCHNAME", std::string(club.name)));
            EXPECT_TRUE(server->FIELDPUT("VSCHL", std::string(club.key)));
            EXPECT_TRUE(server->FIELDPUT("ORT", std::string(club.town)));
            EXPECT_TRUE(server->FIELDPUT("BETRAG", club.amount));
            if (club.deleted) {
                // The mark is set before the commit and the unlock, while the new record is still
                // held.
                EXPECT_TRUE(server->DELETE());
            }
            EXPECT_TRUE(server->COMMIT());
            EXPECT_TRUE(server->UNLOCK());
        }
        server->GOTOP();
        return server;
    }

    // A table of `count` records written straight to the file (fast for large counts);
    // every record whose number is a multiple of `every` holds "TREFFER".
    std::unique_ptr<DbServer> makeLargeTable(std::uint32_t count, std::uint32_t every)
    {
        std::vector<xbase::FieldDef> defs{{"TEXT", 'C', 10, 0}};
        xbase::DbfHeader header = xbase::makeHeader(defs, true);
        // The records are written past the server, so the header has to be given their number by
        // hand.
        header.recordCount = count;
        std::ofstream out(dataFolder() / "GROSS.DBF", std::ios::binary);
        out << xbase::encodeHeader(header);
        // Each record takes 11 bytes: a blank as deletion mark, meaning live, and the text padded
        // to the field length of 10. With count 4000 and every 10 this gives 400 hits, at records
        // 10, 20 and so on up to 4000.
        for (std::uint32_t n = 1; n <= count; ++n) {
            std::string text = n % every == 0 ? "TREFFER" : "leer";
            text.resize(10, ' ');
            out << ' ' << text;
        }
        out << '\x1A';
        // Closing writes out what the stream still buffers; the server opened next would otherwise
        // find an incomplete file.
        out.close();
        auto server = std::make_unique<DbServer>(dbs::OpenSpec{dataFolder() / "GROSS.DBF", true, true});
        EXPECT_TRUE(server->isOpen()) << server->STATUS();
        return server;
    }

    // Records 1 to 5 for most tests. HANS appears alone in record 5 and beside MEIER in record 4,
    // which tells a search for both terms from a search for either. PFERDEFREUND fills its
    // 12-character field exactly, so no blank parts it from the key that follows in the file.
    const std::vector<Club> clubs_{
        {"REITVEREIN", "RV0001", "Aachen", 12.5},
        {"PFERDEFREUND", "PF0002", "Bonn", 7},
        {"REITERHOF", "RH0003", "Aachen", 0, true},
        {"MEIER HANS", "MH0004", "Celle", 3.25},
        {"HANS", "HA0005", "Aachen", 0},
    };
};

// Watches for a progress dialog while a search runs (it lets events run at its updates).
struct ProgressWatch {
    QTimer timer;
    long total = 0;
    long width = 0;
    // Counts timer ticks that found the dialog open, not dialogs, so a test can compare it with 0
    // but not with an exact number.
    int seen = 0;
    // Optional; it runs inside the search, at a point where the search lets events through, and
    // can therefore press the dialog's buttons.
    std::function<void(toolkit::FEEDBACK_DLG&)> action;

    ProgressWatch()
    {
        // The slot keeps a pointer to this object, so the watch has to stay where it was made. It
        // is created just before the search it observes.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<toolkit::FEEDBACK_DLG*>(widget);
                    dialog && dialog->isVisible()) {
                    ++seen;
                    total = dialog->NSTEPSTOTAL;
                    width = dialog->NSTEPWIDTH;
                    if (action)
                        action(*dialog);
                }
        });
        timer.start(0);
    }
};

TEST_F(WildSeekTest, FindsTermsAnywhereInLiveRecordsAndSkipsDeletedOnes)
{
    auto clubs = makeClubs(clubs_);
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "aachen"), (Hits{1, 5})) << "record 3 is deleted";
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "REIT"), (Hits{1}));
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "Meier&Hans"), (Hits{4}));
    // Record 4 holds both terms and is still listed once.
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "Meier|Hans"), (Hits{4, 5}));
    // BETRAG is 7 wide with 2 decimals, so 12.5 is stored as "12.50" with blanks in front, and the
    // search compares that text.
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "12.50"), (Hits{1})) << "numbers in their stored form";
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "Mei*|Otto"), Hits{});
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "Mei*"), (Hits{4}));
}

TEST_F(WildSeekTest, FieldListSearchesTheChosenFieldsEachWithoutBlanks)
{
    auto clubs = makeClubs(clubs_);
    const std::vector<std::string> fields{"VSUCHNAME", "VSCHL"};
    // In the file the bytes read PFERDEFREUNDPF0002, so a search over the joined record would find
    // this text. Matching field by field must not.
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "FREUNDPF00", fields), Hits{}) << "each field on its own";
    // HANS is followed by eight blanks and then HA0005. Dropping the blanks across both fields at
    // once would produce HANSHA, so they have to be dropped within each field.
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "HANSHA", fields), Hits{}) << "the padding joins no fields";
    // Blanks count on neither side: typed ones are dropped, and so are the stored ones.
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "Meier H", fields), (Hits{4}));
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "meierhans", fields), (Hits{4}));
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "M H 0 0 0 4", fields), (Hits{4}));
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "Aachen", fields), Hits{}) << "ORT is not searched";
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "RV0001", std::vector<std::string>{"NOTHERE", "VSCHL"}), (Hits{1}));
    // A list of nothing but unknown names searches no field. Falling back to the whole record
    // would find RV0001 in record 1.
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "RV", std::vector<std::string>{"NOTHERE"}), Hits{});
}

TEST_F(WildSeekTest, ServerStandsOnTheLastHitOrWhereItStood)
{
    auto clubs = makeClubs(clubs_);
    clubs->GOTO(2);
    int notices = 0;
    struct Counter : dbs::ServerObserver {
        int* count;
        void NOTIFY(dbs::DataServer&, dbs::Notice, int) override { ++*count; }
    } counter;
    counter.count = &notices;
    clubs->attach(&counter);
    // No record matches, so the server has to return to record 2, where it stood before.
    toolkit::WILDSEEK(*clubs, "nirgends");
    EXPECT_EQ(clubs->RECNO(), 2u);
    toolkit::WILDSEEK(*clubs, "Aachen");
    EXPECT_EQ(clubs->RECNO(), 5u);
    // Observers must hear from the server again once a search is over.
    EXPECT_FALSE(clubs->notificationsSuspended());
    // The server outlives the counter, which is destroyed first as the later local, so it must not
    // keep a pointer to it.
    clubs->detach(&counter);
}

TEST_F(WildSeekTest, ScopeLimitsTheSearchToItsRecordsInIndexOrder)
{
    rt::settings().deletedHidden = true;
    // By town the index runs Aachen (2, 5), Bonn (3, 4), Celle (1). The scope from Aachen to Bonn
    // leaves out record 1, and record 4 is deleted, which gives 2, 5, 3.
    auto clubs = makeClubs({{"HANS A", "K1", "Celle"},
                            {"HANS B", "K2", "Aachen"},
                            {"HANS C", "K3", "Bonn"},
                            {"HANS D", "K4", "Bonn", 0, true},
                            {"HANS E", "K5", "Aachen"}});
    ASSERT_TRUE(clubs->SETORDER(1));
    clubs->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("Aachen")));
    clubs->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(std::string("Bonn")));
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "hans"), (Hits{2, 5, 3}));
    // The order on ORT stays selected; clearing the scope alone is enough to bring back file order
    // and record 1.
    clubs->clearScope();
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "hans"), (Hits{1, 2, 3, 5})) << "without a scope: file order";
}

TEST_F(WildSeekTest, OemTableIsSearchedInTheProgramsCodePage)
{
    for (auto codePage : {dbs::TableCodePage::Oem, dbs::TableCodePage::Ansi}) {
        // The second pass needs a new file, since the code page is set when the table is created.
        // The server of the first pass is already gone here, as it lived inside the loop body.
        std::filesystem::remove(table());
        std::filesystem::remove(dbs::indexPathFor(table()));
        auto clubs =
            makeClubs({{"M\xDCLLER", "MU0001", "K\xF6ln"}, {"MUELLER", "MU0002", "Koeln"}}, codePage);
        // The stored name has the capital umlaut and the search text the small one, so folding to
        // upper case has to cover letters beyond ASCII. MUELLER is a different spelling and no
        // hit.
        EXPECT_EQ(toolkit::WILDSEEK(*clubs, "m\xFCller"), (Hits{1}));
        EXPECT_EQ(toolkit::WILDSEEK(*clubs, "K\xD6LN"), (Hits{1}));
        EXPECT_EQ(toolkit::WILDSEEK(*clubs, "\xF6ln|ueller"), (Hits{1, 2}));
        // The OEM table really holds code page 850 bytes ("\x94" is its small o umlaut).
        std::ifstream in(table(), std::ios::binary);
        // Reads the raw file, past the server, because the server would hand back converted text
        // and hide which bytes are stored.
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const char* stored = codePage == dbs::TableCodePage::Oem ? "K\x94ln" : "K\xF6ln";
        EXPECT_NE(bytes.find(stored), std::string::npos);
    }
}

TEST_F(WildSeekTest, FindsRecordsTheServerHasNotWrittenYet)
{
    // In exclusive use appends wait in memory until the table is flushed; under the file
    // lock in shared use they are batched the same way. The search sees them either way,
    // and a change of a record that is still being edited.
    for (const bool shared : {false, true}) {
        std::filesystem::remove(table());
        std::filesystem::remove(dbs::indexPathFor(table()));
        // Creates the five records and closes the server at once, so that the exclusive opening in
        // the first pass finds the table free.
        makeClubs(clubs_).reset();
        DbServer clubs(dbs::OpenSpec{table(), shared, false});
        ASSERT_TRUE(clubs.isOpen()) << clubs.STATUS();
        if (shared) {
            ASSERT_TRUE(clubs.FLOCK());
        }
        // These become records 6 and 7. Neither is committed, which leaves them in the state the
        // test is about.
        for (const char* name : {"NEUER VEREIN", "NOCH EINER"}) {
            ASSERT_TRUE(clubs.APPEND()) << clubs.STATUS();
            EXPECT_TRUE(clubs.FIELDPUT("VSUCHNAME", std::string(name)));
            EXPECT_TRUE(clubs.FIELDPUT("ORT", std::string("Aachen")));
        }
        // Record 4 has Celle on disk. The new town is not committed either, so the record is a hit
        // only if the search takes in the pending edit. Records 1 and 5 match from the start, and
        // 3 is deleted.
        clubs.GOTO(4);
        EXPECT_TRUE(clubs.FIELDPUT("ORT", std::string("Aachen")));
        EXPECT_EQ(toolkit::WILDSEEK(clubs, "aachen"), (Hits{1, 4, 5, 6, 7}))
            << (shared ? "shared" : "exclusive");
        EXPECT_EQ(toolkit::WILDSEEK(clubs, "noch"), (Hits{7}));
    }
}

TEST_F(WildSeekTest, EmptyTableAndUnreadableFileGiveNoHits)
{
    auto clubs = makeClubs({});
    EXPECT_EQ(toolkit::WILDSEEK(*clubs, "x"), Hits{});
    // Never opened, so there is no file to read; the search answers with an empty list.
    DbServer closed;
    EXPECT_EQ(toolkit::WILDSEEK(closed, "x"), Hits{});
}

TEST_F(WildSeekTest, FileCutShortIsReadUpToItsLastWholeRecord)
{
    auto table = makeLargeTable(40, 1);
    const auto path = dataFolder() / "GROSS.DBF";
    const auto size = std::filesystem::file_size(path);
    // Cut the end-of-file mark and half of record 40: only 39 whole records remain.
    std::filesystem::resize_file(path, size - 1 - 5);
    const Hits hits = toolkit::WILDSEEK(*table, "treffer");
    ASSERT_EQ(hits.size(), 39u);
    EXPECT_EQ(hits.back(), 39u);
}

TEST_F(WildSeekTest, ProgressDialogShowsFromThousandAndOneRecords)
{
    {
        // This block ends before the next table is made: its server must let go of GROSS.DBF,
        // which is written again, and the first watch must stop.
        auto table = makeLargeTable(1000, 100);
        ProgressWatch watch;
        EXPECT_EQ(toolkit::WILDSEEK(*table, "treffer").size(), 10u);
        EXPECT_EQ(watch.seen, 0);
    }
    auto table = makeLargeTable(1001, 1001);
    ProgressWatch watch;
    EXPECT_EQ(toolkit::WILDSEEK(*table, "treffer"), (Hits{1001})) << "the last record is read too";
    EXPECT_GT(watch.seen, 0);
    // One step covers 20 records, and 1001 records make 50 whole steps. The single record left
    // over lies beyond the last step, which is why it is the one that holds the hit.
    EXPECT_EQ(watch.total, 50);
    EXPECT_EQ(watch.width, 20);
}

TEST_F(WildSeekTest, CancellingReturnsTheHitsFoundSoFar)
{
    auto table = makeLargeTable(4000, 10);
    ProgressWatch watch;
    // The first update point lets events run at the 20th read of 20 records, before that
    // block is tested; the cancel is answered right there, so the hits of the first 19
    // blocks come back.
    watch.action = [](toolkit::FEEDBACK_DLG& dialog) {
        // A tick that finds the dialog still without text does nothing, so the cancel falls on an
        // update point of the search and the number of hits is the same on every run.
        if (!dialog.INFO().empty())
            dialog.PSHCANCEL();
    };
    const Hits hits = toolkit::WILDSEEK(*table, "treffer");
    ASSERT_FALSE(hits.empty());
    EXPECT_LT(hits.size(), 400u);
    // 19 blocks of 20 records are 380 records, and every tenth is a hit: 38 hits, the last at
    // record 380. A full run would give 400.
    EXPECT_EQ(hits.size(), 38u);
    EXPECT_EQ(hits.back(), 380u);
}

}  // namespace
}  // namespace velm::test
