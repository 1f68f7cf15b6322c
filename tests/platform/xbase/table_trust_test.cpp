// What a table trusts and what it leaves alone: bytes other engines own in the header, an
// index whose keys this program would not have built, a key update that does not find
// the old key. None of it is rebuilt behind anyone's back; the full check finds it and
// the repair rebuilds it.

#include "table_fixture.h"

#include <fstream>
#include <iterator>

namespace velm::xbase::test {
namespace {

class TableTrustTest : public TableTest {
protected:
    // NAMES.DBF with the names given, one record each, and the tag NAME over them.
    void makeNames(const std::vector<std::string>& names)
    {
        create("NAMES.DBF", {{"NAME", 'C', 10, 0}});
        auto table = open("NAMES.DBF");
        for (const auto& name : names)
            appendRows(*table, {{name}});
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
    }

    // Overwrites the NAME field of a record in the file, as another program would.
    void storeName(std::uint32_t recno, const std::string& name)
    {
        std::string bytes = readFile(file("NAMES.DBF"));
        const std::size_t headerLength =
            static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
        std::string field = name;
        field.resize(10, ' ');
        bytes.replace(headerLength + (recno - 1) * 11 + 1, 10, field);
        writeFile(file("NAMES.DBF"), bytes);
    }

    void expectRepairedAndSound()
    {
        auto report = Table::repair(file("NAMES.DBF"));
        ASSERT_TRUE(report) << report.error();
        auto table = open("NAMES.DBF");
        ASSERT_TRUE(table);
        EXPECT_FALSE(table->damaged());
        EXPECT_TRUE(table->checkStructure()) << table->damage();
        ASSERT_TRUE(table->setOrder("NAME"));
        EXPECT_EQ(walk(*table).size(), table->lastRec());
    }
};

TEST_F(TableTrustTest, ReservedHeaderBytesOfAForeignWriterCauseNoRepair)
{
    makeNames({"anna", "bert", "carl"});
    std::string bytes = readFile(file("NAMES.DBF"));
    bytes[12] = 3;  // left behind by an engine that rewrites the header it read
    bytes[13] = 1;
    writeFile(file("NAMES.DBF"), bytes);
    const std::string index = readFile(file("NAMES.CDX"));
    for (const bool shared : {true, false}) {
        auto table = open("NAMES.DBF", shared);
        ASSERT_TRUE(table);
        EXPECT_FALSE(table->damaged());
        EXPECT_FALSE(table->readOnly());
        EXPECT_TRUE(table->openWarning().empty());
    }
    EXPECT_EQ(readFile(file("NAMES.DBF")), bytes);
    EXPECT_EQ(readFile(file("NAMES.CDX")), index);
    // Our own writes leave them as they are, too.
    {
        auto table = open("NAMES.DBF", true);
        appendRows(*table, {{std::string("dora")}});
    }
    bytes = readFile(file("NAMES.DBF"));
    EXPECT_EQ(bytes[12], 3);
    EXPECT_EQ(bytes[13], 1);
}

TEST_F(TableTrustTest, KeysOutOfByteOrderAreReportedNotRebuilt)
{
    // A tag as a program sorting by another collation leaves it: "L" stored as "Z"
    // between "K" and "M" (the leaf keeps the keys' bytes at its end, last key first).
    makeNames({"K", "L", "M"});
    std::string index = readFile(file("NAMES.CDX"));
    const auto at = index.rfind("MLK");
    ASSERT_NE(at, std::string::npos);
    index[at + 1] = 'Z';
    writeFile(file("NAMES.CDX"), index);
    for (const bool shared : {true, false}) {
        auto table = open("NAMES.DBF", shared);
        ASSERT_TRUE(table);
        EXPECT_TRUE(table->damaged());
        EXPECT_NE(table->damage().find("NAME"), std::string::npos);
        EXPECT_TRUE(table->setOrder("NAME").is(rt::ErrorKind::Damaged));
        EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{1, 2, 3}));  // record order works
        EXPECT_TRUE(table->append().is(rt::ErrorKind::Damaged));
    }
    EXPECT_EQ(readFile(file("NAMES.CDX")), index);
    expectRepairedAndSound();
}

TEST_F(TableTrustTest, AnAddedIndexFileWithADamagedTagIsRefusedWhole)
{
    // A second index file gets the same look at each tag's root as the table's own index:
    // a damaged tag refuses the whole file, none of its tags joins the list, nothing is
    // written, and the table's own tags keep working.
    makeNames({"K", "L", "M"});
    {
        auto table = open("NAMES.DBF");
        ASSERT_TRUE(table->orderCreate(OrderSpec{"BYNAME", "NAME", "", false, false, file("EXTRA.CDX")}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"DOWN", "NAME", "", false, true, file("EXTRA.CDX")}));
    }
    const std::string sound = readFile(file("EXTRA.CDX"));
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        writeFile(file("EXTRA.CDX"), sound);
        auto table = open("NAMES.DBF", shared);
        ASSERT_TRUE(table->orderListAdd(file("EXTRA.CDX")));
        ASSERT_TRUE(table->setOrder("DOWN"));
        EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{3, 2, 1}));
    }
    // "L" stored as "Z" between "K" and "M" in the first tag's root leaf.
    std::string damaged = sound;
    const auto at = damaged.find("MLK");
    ASSERT_NE(at, std::string::npos);
    damaged[at + 1] = 'Z';
    writeFile(file("EXTRA.CDX"), damaged);
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        auto table = open("NAMES.DBF", shared);
        const auto added = table->orderListAdd(file("EXTRA.CDX"));
        EXPECT_TRUE(added.is(rt::ErrorKind::Damaged));
        EXPECT_NE(added.error().find("EXTRA.CDX"), std::string::npos) << added.error();
        EXPECT_EQ(table->orderNumber("BYNAME"), 0);
        EXPECT_EQ(table->orderNumber("DOWN"), 0);
        ASSERT_TRUE(table->setOrder("NAME"));
        EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{1, 2, 3}));
    }
    EXPECT_EQ(readFile(file("EXTRA.CDX")), damaged);
}

TEST_F(TableTrustTest, KeysOfRecordsAnEmptyTableDoesNotHaveAreReported)
{
    // The index of three records beside the table emptied by another program: every key
    // names a record that is not there.
    makeNames({"anna", "bert", "carl"});
    const std::string index = readFile(file("NAMES.CDX"));
    std::filesystem::remove(file("NAMES.CDX"));
    create("NAMES.DBF", {{"NAME", 'C', 10, 0}});
    writeFile(file("NAMES.CDX"), index);
    const std::string bytes = readFile(file("NAMES.DBF"));
    for (const bool shared : {true, false}) {
        auto table = open("NAMES.DBF", shared);
        ASSERT_TRUE(table);
        EXPECT_TRUE(table->damaged());
        EXPECT_NE(table->damage().find("au\xDF" "erhalb der Tabelle"), std::string::npos) << table->damage();
    }
    EXPECT_EQ(readFile(file("NAMES.DBF")), bytes);
    EXPECT_EQ(readFile(file("NAMES.CDX")), index);
}

TEST_F(TableTrustTest, AMissingStructuralIndexIsReportedAndRepairedOnlyOnRequest)
{
    makeNames({"anna", "bert", "carl"});
    std::filesystem::remove(file("NAMES.CDX"));
    const std::string bytes = readFile(file("NAMES.DBF"));
    ASSERT_EQ(bytes[28] & 0x01, 0x01);  // the header names the structural index
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        auto table = open("NAMES.DBF", shared);
        ASSERT_TRUE(table);
        EXPECT_TRUE(table->damaged());
        EXPECT_TRUE(table->readOnly());
        EXPECT_NE(table->damage().find("\"NAMES.CDX\" fehlt"), std::string::npos) << table->damage();
        EXPECT_NE(table->openWarning().find("nur lesbar"), std::string::npos);
        // Record order still reads; every order and every seek is refused with the reason.
        EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{1, 2, 3}));
        auto seek = table->seek(std::string("bert"));
        ASSERT_FALSE(seek);
        for (const rt::Status& refused : {table->setOrder("NAME"), table->setOrder(1),
                                          table->setScope(std::string("b"), std::string("b")),
                                          rt::Status(seek.failure())}) {
            EXPECT_TRUE(refused.is(rt::ErrorKind::Damaged));
            EXPECT_NE(refused.error().find("NAMES.CDX"), std::string::npos) << refused.error();
        }
        EXPECT_TRUE(table->append().is(rt::ErrorKind::Damaged));
        // The full check names it too.
        EXPECT_TRUE(table->checkStructure().is(rt::ErrorKind::Damaged));
    }
    // Opening changed nothing, and a table opened without its index (another driver) is sound.
    EXPECT_EQ(readFile(file("NAMES.DBF")), bytes);
    EXPECT_FALSE(std::filesystem::exists(file("NAMES.CDX")));
    EXPECT_FALSE(open("NAMES.DBF", true, false, false)->damaged());

    // The repair backs the table up and stops naming the lost index; its owner builds it
    // again like the index of a new table.
    auto report = Table::repair(file("NAMES.DBF"));
    ASSERT_TRUE(report) << report.error();
    EXPECT_NE(report->find("NAMES.CDX"), std::string::npos) << *report;
    EXPECT_EQ(readFile(file("NAMES.DBF.1.bak")), bytes);
    auto table = open("NAMES.DBF");
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->damaged()) << table->damage();
    ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
    EXPECT_TRUE(table->checkStructure()) << table->damage();
}

TEST_F(TableTrustTest, DroppingTheStructuralIndexLeavesASoundTableWithoutOne)
{
    makeNames({"anna", "bert"});
    {
        auto table = open("NAMES.DBF");
        ASSERT_TRUE(table->dropStructuralIndex());
        EXPECT_EQ(table->orderCount(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(file("NAMES.CDX")));
    EXPECT_EQ(readFile(file("NAMES.DBF"))[28] & 0x01, 0);
    auto table = open("NAMES.DBF", true);
    EXPECT_FALSE(table->damaged()) << table->damage();
    EXPECT_TRUE(table->dropStructuralIndex().is(rt::ErrorKind::Invalid));  // needs exclusive use
}

TEST_F(TableTrustTest, AnOldKeyNotFoundMarksTheTagDamaged)
{
    // Another program stored "berta" in record 2 but left the key "bert" in the tag.
    makeNames({"anna", "bert", "carl"});
    storeName(2, "berta");
    {
        auto table = open("NAMES.DBF", true);
        ASSERT_TRUE(table);
        EXPECT_FALSE(table->damaged());  // the open looks at the root only
        ASSERT_TRUE(table->goTo(2));
        ASSERT_TRUE(table->rlock());
        ASSERT_TRUE(table->fieldPut("NAME", std::string("dora")));
        auto written = table->commit();
        EXPECT_TRUE(written.is(rt::ErrorKind::Damaged)) << written.error();
        EXPECT_TRUE(table->damaged());
        EXPECT_NE(table->damage().find("Datensatz 2"), std::string::npos);
        const auto refused = table->setOrder("NAME");
        EXPECT_TRUE(refused.is(rt::ErrorKind::Damaged));
        EXPECT_EQ(refused.error().rfind("Die Sortierung \"NAME\" kann nicht benutzt werden: ", 0), 0u) << refused.error();
        EXPECT_TRUE(table->append().is(rt::ErrorKind::Damaged));
    }
    // The next open does not see it and rebuilds nothing; the full check finds it.
    const std::string index = readFile(file("NAMES.CDX"));
    {
        auto table = open("NAMES.DBF", false);
        ASSERT_TRUE(table);
        EXPECT_FALSE(table->damaged());
        EXPECT_TRUE(table->checkStructure().is(rt::ErrorKind::Damaged));
        EXPECT_TRUE(table->damaged());
    }
    EXPECT_EQ(readFile(file("NAMES.CDX")), index);
    expectRepairedAndSound();
}

// Rows another program appended without their keys: the count of each tag that holds one
// entry per record shows them missing; a FOR or UNIQUE tag, which holds fewer entries by
// its nature, is not counted. The repair puts the keys in.
TEST_F(TableTrustTest, RowsAppendedWithoutTheirKeysAreFoundByTheCountOfAnOrdinaryTag)
{
    makeNames({"anna", "anna", "bert"});
    {
        auto table = open("NAMES.DBF", false);
        ASSERT_TRUE(table->orderCreate(OrderSpec{"ONCE", "NAME", "", true, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"B", "NAME", "NAME = 'b'", false, false, {}}));
    }
    {
        auto table = open("NAMES.DBF");
        EXPECT_TRUE(table->checkKeyCounts()) << table->damage();
        EXPECT_FALSE(table->damaged());
    }
    std::string bytes = readFile(file("NAMES.DBF"));
    const std::size_t headerLength =
        static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    bytes.resize(headerLength + 3 * 11);
    bytes += " carl      \x1A";
    bytes[4] = 4;
    writeFile(file("NAMES.DBF"), bytes);
    {
        auto table = open("NAMES.DBF");
        EXPECT_FALSE(table->damaged()) << "the open reads no more than the roots";
        const rt::Status counted = table->checkKeyCounts();
        EXPECT_TRUE(counted.is(rt::ErrorKind::Damaged));
        EXPECT_EQ(table->damage(),
                  "Tabelle \"NAMES.DBF\": Index \"NAMES.CDX\", Sortierung NAME: 3 Eintr\xE4ge f\xFCr 4 "
                  "Datens\xE4tze, 1 fehlt");
    }
    expectRepairedAndSound();
}

}  // namespace
}  // namespace velm::xbase::test
