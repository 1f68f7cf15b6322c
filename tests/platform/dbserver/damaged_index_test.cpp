// A damaged index met by the program through its data server: a leaf whose sibling link
// leads back to itself, and a key naming a record the table does not have. Either the open
// or the walk in that order reports the index file as damaged, and the walk ends.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/xbase/cdx_impl.h"
#include "support/fault_plan.h"
#include "support/temp_folders.h"

#include <fstream>
#include <iterator>

namespace velm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const dbs::TableLayout& riderLayout()
{
    static const dbs::TableLayout layout{"RIDER.DBF", {{"NAME", 'C', 12, 0}}, {{"NAME", "NAME"}}};
    return layout;
}

class DamagedIndexThroughTheServer : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        ASSERT_TRUE(dbs::ensureTable(table(), riderLayout()));
        dbs::DbServer riders({table(), false, false});
        for (int i = 0; i < kRecords; ++i) {
            ASSERT_TRUE(riders.APPEND()) << riders.STATUS();
            EXPECT_TRUE(riders.FIELDPUT("NAME", "Rider " + std::to_string(1000 + i)));
            ASSERT_TRUE(riders.COMMIT()) << riders.STATUS();
        }
    }

    std::filesystem::path table() const { return dataFolder() / "RIDER.DBF"; }

    static std::string bytesOf(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Sets the table's header to count 256 records more than the file holds; its new bytes.
    std::string countMoreThanTheFileHolds() const
    {
        std::string damaged = bytesOf(table());
        damaged[5] = static_cast<char>(damaged[5] + 1);
        std::ofstream(table(), std::ios::binary | std::ios::trunc) << damaged;
        return damaged;
    }
    std::filesystem::path index() const { return dataFolder() / "RIDER.CDX"; }

    // The second leaf of the NAME tag (the root check at opening does not reach it).
    std::uint32_t secondLeaf() const
    {
        auto cdx = xbase::CdxIndex::open(index(), xbase::CdxShare::Exclusive, true);
        EXPECT_TRUE(cdx.ok());
        auto& m = (*cdx)->impl();
        auto tree = m.tree(0);
        const std::uint32_t first = m.firstLeaf(*tree)->leaf;
        return xbase::cdx::readNodeHeader(*m.nodePage(first)).right;
    }

    // Opens the table as the program does, walks the NAME order to its end and gives the
    // first failure the server reported ("" when none).
    std::string openAndWalk()
    {
        dbs::DbServer riders({table()});
        if (!riders.isOpen())
            return riders.STATUS();
        if (!riders.SETORDER("NAME"))
            return riders.STATUS();
        if (!riders.GOTOP())
            return riders.STATUS();
        for (int steps = 0; !riders.eof(); ++steps) {
            if (steps > 10 * kRecords)
                return "endless walk";
            if (!riders.SKIP(1))
                return riders.STATUS();
        }
        return riders.STATUS();
    }

    static constexpr int kRecords = 400;
};

TEST_F(DamagedIndexThroughTheServer, IsReportedNamingTheFileAndTheWalkEnds)
{
    Bytes sound;
    {
        std::ifstream in(index(), std::ios::binary);
        sound.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::uint32_t leaf = secondLeaf();
    ASSERT_NE(leaf, xbase::cdx::kNoPage);
    struct Case {
        const char* what;
        void (*damage)(Bytes& bytes, std::uint32_t leaf);
    };
    const Case cases[] = {
        {"sibling loop",
         [](Bytes& bytes, std::uint32_t at) {
             xbase::cdx::putLe32(bytes.data() + at + 4, at);
             xbase::cdx::putLe32(bytes.data() + at + 8, at);
         }},
        {"record number beyond the table",
         [](Bytes& bytes, std::uint32_t at) {
             // The first entry's record-number bits (the low ones) become 999.
             const int kb = bytes[at + 23];
             const int recBits = bytes[at + 20];
             std::uint64_t entry = 0;
             for (int b = 0; b < kb; ++b)
                 entry |= std::uint64_t(bytes[at + 24 + b]) << (8 * b);
             entry = (entry & ~((std::uint64_t{1} << recBits) - 1)) | 999;
             for (int b = 0; b < kb; ++b)
                 bytes[at + 24 + b] = static_cast<std::uint8_t>(entry >> (8 * b));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = sound;
        c.damage(damaged, leaf);
        std::ofstream(index(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(damaged.data()),
                   static_cast<std::streamsize>(damaged.size()));
        const std::string reported = openAndWalk();
        EXPECT_NE(reported, "endless walk");
        EXPECT_NE(reported.find("RIDER.CDX"), std::string::npos) << reported;
        EXPECT_NE(reported.find("besch\xE4" "digt"), std::string::npos) << reported;
    }
}

// A table whose header still marks the index file that is gone (copied without it, or the
// file deleted) is what other dBase engines open without the index, leaving the program
// to build it: the open alone reports it, and the owner's step builds the tags again.
TEST_F(DamagedIndexThroughTheServer, AMissingIndexFileIsReportedByTheOpenAndBuiltAgainByItsOwner)
{
    std::filesystem::remove(index());
    {
        dbs::DbServer riders({table()});
        ASSERT_TRUE(riders.isOpen());
        EXPECT_TRUE(riders.isDamaged());
        EXPECT_NE(riders.STATUS().find("\"RIDER.CDX\" fehlt"), std::string::npos) << riders.STATUS();
        EXPECT_FALSE(riders.SETORDER("NAME"));
        EXPECT_NE(riders.STATUS().find("RIDER.CDX"), std::string::npos) << riders.STATUS();
    }
    auto ensured = dbs::ensureTable(table(), riderLayout());
    ASSERT_TRUE(ensured) << ensured.error();
    EXPECT_TRUE(ensured->indexBuilt);
    EXPECT_EQ(openAndWalk(), "");
}

// A damaged table (its header counts more records than the file holds) without its index
// file gets no tags over records that cannot be trusted: the owner's step leaves it as it
// is for the repair, after which the same step builds them.
TEST_F(DamagedIndexThroughTheServer, ADamagedTableWithoutItsIndexGetsItsTagsOnlyAfterTheRepair)
{
    std::filesystem::remove(index());
    const std::string damaged = countMoreThanTheFileHolds();

    auto ensured = dbs::ensureTable(table(), riderLayout());
    ASSERT_TRUE(ensured) << ensured.error();
    EXPECT_FALSE(ensured->indexBuilt);
    EXPECT_FALSE(std::filesystem::exists(index()));
    EXPECT_EQ(bytesOf(table()), damaged);

    ASSERT_TRUE(dbs::repairTable(table()));
    ensured = dbs::ensureTable(table(), riderLayout());
    ASSERT_TRUE(ensured) << ensured.error();
    EXPECT_TRUE(ensured->indexBuilt);
    EXPECT_EQ(openAndWalk(), "");
}

// The repair's backup of a file is read back from the medium before anything is changed: a
// backup the medium did not keep stops the repair, names the backup, and leaves the table as
// it was; a later repair makes a sound one.
TEST_F(DamagedIndexThroughTheServer, ARepairWhoseBackupDoesNotReadBackChangesNothing)
{
    const std::string damaged = countMoreThanTheFileHolds();
    FaultPlan medium;
    medium.spoilAfterSync("RIDER.DBF.1.bak");
    {
        rt::ScopedFaultInjector guard(medium);
        auto repaired = dbs::repairTable(table());
        ASSERT_FALSE(repaired);
        EXPECT_NE(repaired.error().find("RIDER.DBF.1.bak"), std::string::npos) << repaired.error();
        EXPECT_NE(repaired.error().find("stimmt nicht mit"), std::string::npos) << repaired.error();
    }
    EXPECT_TRUE(medium.spoiled());
    EXPECT_EQ(bytesOf(table()), damaged);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "RIDER.DBF.1.bak"));

    auto repaired = dbs::repairTable(table());
    ASSERT_TRUE(repaired) << repaired.error();
    EXPECT_EQ(bytesOf(dataFolder() / "RIDER.DBF.1.bak"), damaged);
}

}  // namespace
}  // namespace velm::test
