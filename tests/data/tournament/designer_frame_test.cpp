// The designer-made frame: a named file compared with the server's own, the index-list
// files attached by SETINDEX, NORDER selected only on an attached file or the own file,
// and the accessors of scrambled fields.

#include "data/tournament/horse_master_server.h"
#include "data/tournament/starter_table.h"
#include "data/tournament/table_creation.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

namespace velm::data::tournament {
namespace {

constexpr const char* kDesignerFrameEvent = "S000000001";
constexpr const char* kOwnName = "S000000001vapr.dbf";  // the table's own file name

// The starter table's frame with PREINIT on every construction and an index list naming
// "8064VAPR" in a folder each test chooses.
IndexList testIndexList;
const IndexList& testList()
{
    return testIndexList;
}
const DesignerFrame& testFrame()
{
    static const DesignerFrame frame{.caption = "VAPR", .indexList = &testList};
    return frame;
}

TournamentTable testTable()
{
    TournamentTable table = *findTable("VAPR");
    table.designer = &testFrame;
    return table;
}

class DesignerFrameTest : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        std::filesystem::create_directories(dataFolder());
        std::filesystem::create_directories(listFolder());
        ASSERT_TRUE(createFromLayout(table_, dataFolder(), kDesignerFrameEvent));
        ownFile_ = dataFolder() / kOwnName;
    }

    std::filesystem::path listFolder() const { return root() / "designer"; }
    // A copy of the table's production index under the list's name.
    void placeListIndex(const std::filesystem::path& folder, const char* name)
    {
        std::filesystem::copy_file(dbs::indexPathFor(ownFile_), folder / name);
    }

    TournamentTable table_ = testTable();
    FixedDataHost host_{dataFolder(), kDesignerFrameEvent};
    std::filesystem::path ownFile_;
};

TEST_F(DesignerFrameTest, NORDERFollowsTheDefaultFileFlagAndTheIndexListFiles)
{
    struct Case {
        const char* what;
        const char* named;           // the file name the caller passes, in the data folder
        const char* listFolderFile;  // the index-list file placed in the list's own folder
        const char* dataFolderFile;  // ... placed beside the table
        bool defaultFile;
        int order;
    };
    const Case cases[] = {
        {"no file, no list file", nullptr, nullptr, nullptr, false, 0},
        {"no file, list file beside the table", nullptr, nullptr, "8064VAPR.CDX", false, 1},
        {"no file, list file in the list's folder only", nullptr, "8064VAPR.CDX", nullptr, false, 0},
        {"own file, list file in the list's folder", kOwnName, "8064vapr.cdx", nullptr, true, 1},
        {"own file, no list file anywhere", kOwnName, nullptr, nullptr, true, 1},
        {"own file, list file only beside the table", kOwnName, nullptr, "8064VAPR.CDX", true, 1},
        {"no file, a list file without extension", nullptr, nullptr, "8064VAPR", false, 1},
        // The comparison is exact: the own path in other letter case is another file.
        {"own file in other letter case, list file in the list's folder", "S000000001VAPR.DBF", "8064vapr.cdx",
         nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& folder : {listFolder(), dataFolder()})
            for (const char* name : {"8064VAPR.CDX", "8064vapr.cdx", "8064VAPR"})
                std::filesystem::remove(folder / name);
        if (c.listFolderFile)
            placeListIndex(listFolder(), c.listFolderFile);
        if (c.dataFolderFile)
            placeListIndex(dataFolder(), c.dataFolderFile);
        testIndexList = {{"8064VAPR", listFolder().string() + "/", {}}};

        OpenArgs args;
        if (c.named)
            args = OpenArgs::named((dataFolder() / c.named).string());
        TournamentServer server(table_, host_, args);
        ASSERT_TRUE(server.isOpen()) << server.STATUS();
        EXPECT_EQ(server.defaultFile(), c.defaultFile);
        EXPECT_EQ(server.CDBFPATH(), dataFolder());
        EXPECT_EQ(server.ORDERNUMBER(), c.order);
        EXPECT_EQ(server.RECNO(), 1u);  // an empty table: the first record is the end
    }
}

TEST_F(DesignerFrameTest, SETINDEXAddsAnotherFilesOrdersOnceAndCountsTheProductionIndexAsAttached)
{
    TournamentServer server(table_, host_);
    ASSERT_TRUE(server.isOpen()) << server.STATUS();
    const int own = server.ORDERCOUNT();
    ASSERT_EQ(own, 12);

    EXPECT_TRUE(server.SETINDEX(dbs::indexPathFor(ownFile_)));
    EXPECT_TRUE(server.SETINDEX(dataFolder() / (std::string(kDesignerFrameEvent) + "VAPR")));  // ".CDX" added
    EXPECT_EQ(server.ORDERCOUNT(), own);

    placeListIndex(dataFolder(), "EXTRA.CDX");
    ASSERT_TRUE(server.SETORDER(7));
    EXPECT_TRUE(server.SETINDEX(dataFolder() / "extra"));
    EXPECT_TRUE(server.SETINDEX(dataFolder() / "EXTRA.CDX"));
    EXPECT_EQ(server.ORDERCOUNT(), 2 * own);
    EXPECT_EQ(server.ORDERNUMBER(), 7);  // the controlling order stays

    EXPECT_FALSE(server.SETINDEX(dataFolder() / "NOSUCH"));
    EXPECT_EQ(server.statusKind(), rt::ErrorKind::NotFound);
    EXPECT_EQ(server.ORDERCOUNT(), 2 * own);
}

// A server of the event settings with a scrambled field, as its table class declares it.
class EventSettings : public TournamentServer {
public:
    explicit EventSettings(const DataHost& host) : TournamentServer(*findTable("VA"), host) {}
    VELM_SCRAMBLED_FIELD(VABANK)
};


TEST_F(DesignerFrameTest, ScrambledAccessorsStoreScrambledAlwaysOrOnTheMarker)
{
    ASSERT_TRUE(createFromLayout(*findTable("VA"), dataFolder(), kDesignerFrameEvent));
    ASSERT_TRUE(createFromLayout(*findTable("PFERD"), dataFolder(), kDesignerFrameEvent));

    EventSettings settings(host_);
    ASSERT_TRUE(settings.APPEND());
    ASSERT_TRUE(settings.VABANK(" Sparkasse \xE4\xF6 "));
    ASSERT_TRUE(settings.COMMIT());
    EXPECT_EQ(settings.VABANK(), "Sparkasse \xE4\xF6");
    EXPECT_EQ(dbs::asText(settings.FIELDGET("VABANK")).find("Sparkasse"), std::string::npos);

    PFERD horses(host_);
    ASSERT_TRUE(horses.isOpen()) << horses.STATUS();
    // A record without the marker reads as stored, trailing blanks included.
    ASSERT_TRUE(horses.APPEND());
    ASSERT_TRUE(horses.FIELDPUT("BORT", dbs::FieldValue(std::string("Telgte"))));
    ASSERT_TRUE(horses.FIELDPUT("FTEXT", dbs::FieldValue(std::string("Schimmel"))));
    ASSERT_TRUE(horses.COMMIT());
    EXPECT_EQ(horses.CRY(), dbs::FieldValue(std::string(" ")));
    EXPECT_EQ(horses.BORT(), "Telgte" + std::string(29, ' '));
    EXPECT_EQ(horses.FTEXTORT(), horses.FTEXT());

    // The first marked write sets the marker; the place is stored scrambled and trimmed, the
    // further owner's place plain.
    ASSERT_TRUE(horses.BORT("  Warendorf "));
    ASSERT_TRUE(horses.B1ORT(dbs::FieldValue(std::string("M\xFCnster"))));
    ASSERT_TRUE(horses.COMMIT());
    EXPECT_EQ(horses.CRY(), dbs::FieldValue(std::string("*")));
    EXPECT_EQ(horses.BORT(), "Warendorf");
    EXPECT_EQ(dbs::asText(horses.FIELDGET("BORT")).find("Warendorf"), std::string::npos);
    EXPECT_EQ(rt::RTrim(dbs::asText(horses.B1ORT())), "M\xFCnster");
    EXPECT_EQ(horses.ZPLZ(), "");
    EXPECT_EQ(horses.FCOUNT(), 82);
    horses.CLOSE();

    // Nothing creates the master file: without it the server stays closed.
    std::filesystem::remove(dataFolder() / "PFERD.DBF");
    PFERD missing(host_);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "PFERD.DBF"));
}

// A value a scrambled field would not give back exactly is refused naming the field, before
// anything is written: the value itself, and on an unmarked record the other place the first
// marked write would store scrambled.
TEST_F(DesignerFrameTest, AScrambledValueThatWouldNotReadBackIsRefusedBeforeAnyWrite)
{
    ASSERT_TRUE(createFromLayout(*findTable("VA"), dataFolder(), kDesignerFrameEvent));
    ASSERT_TRUE(createFromLayout(*findTable("PFERD"), dataFolder(), kDesignerFrameEvent));

    EventSettings settings(host_);
    ASSERT_TRUE(settings.APPEND());
    EXPECT_FALSE(settings.VABANK("'s-Hertogenbosch Bank"));
    EXPECT_NE(settings.STATUS().find("im Feld \"VABANK\""), std::string::npos) << settings.STATUS();
    EXPECT_EQ(settings.VABANK(), "");

    PFERD horses(host_);
    ASSERT_TRUE(horses.APPEND());
    ASSERT_TRUE(horses.FIELDPUT("BORT", dbs::FieldValue(std::string("'s-Hertogenbosch"))));
    ASSERT_TRUE(horses.COMMIT());
    EXPECT_FALSE(horses.BPLZ("5211"));
    EXPECT_NE(horses.STATUS().find("im Feld \"BORT\""), std::string::npos) << horses.STATUS();
    EXPECT_EQ(horses.CRY(), dbs::FieldValue(std::string(" ")));
    EXPECT_EQ(rt::RTrim(horses.BORT()), "'s-Hertogenbosch");
    EXPECT_EQ(rt::RTrim(dbs::asText(horses.FIELDGET("BPLZ"))), "");
    EXPECT_FALSE(horses.ZORT("'s-Hertogenbosch"));
    EXPECT_EQ(horses.CRY(), dbs::FieldValue(std::string(" ")));
}

}  // namespace
}  // namespace velm::data::tournament
