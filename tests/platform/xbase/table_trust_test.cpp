// What a table trusts and what it leaves alone: bytes other engines own in the header, an
// index whose keys this program would not have built, a key update that does not find
// the old key. None of it is rebuilt behind anyone's back; the full check finds it and
// the repair rebuilds it.

#include "table_fixture.h"

#include <fstream>
#include <iterator>

namespace velm::xbase::test {
namespace {

// Whether a seek of `key` in the controlling order finds it (a failed seek finds nothing).
bool finds(Table& table, const std::string& key)
{
    const auto found = table.seek(key);
    return found && *found;
}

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

    // Appends a record with `name` to the file, its keys left out, as another program would.
    void appendName(const std::string& name)
    {
        std::string bytes = readFile(file("NAMES.DBF"));
        const std::size_t headerLength =
            static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
        const auto count = static_cast<unsigned char>(bytes[4]);
        std::string field = name;
        field.resize(10, ' ');
        bytes.resize(headerLength + count * 11u);
        bytes += " " + field + "\x1A";
        bytes[4] = static_cast<char>(count + 1);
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
        EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{1, 2, 3}));  // record order works
        // The order comes from the records, not from the tag that holds "Z".
        ASSERT_TRUE(table->setOrder("NAME"));
        EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{1, 2, 3}));
        ASSERT_TRUE(finds(*table, "L"));
        EXPECT_EQ(table->recNo(), 2u);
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
        // The order answers from the records: "berta" is found, the stale "bert" is not.
        ASSERT_TRUE(table->setOrder("NAME"));
        EXPECT_TRUE(finds(*table, "berta"));
        EXPECT_FALSE(finds(*table, "bert "));
        EXPECT_TRUE(table->append().is(rt::ErrorKind::Damaged));
    }
    // The next open in this process knows it too, and rebuilds nothing.
    const std::string index = readFile(file("NAMES.CDX"));
    {
        auto table = open("NAMES.DBF", false);
        ASSERT_TRUE(table);
        EXPECT_TRUE(table->damaged());
        EXPECT_TRUE(table->checkStructure().is(rt::ErrorKind::Damaged));
    }
    EXPECT_EQ(readFile(file("NAMES.CDX")), index);
    expectRepairedAndSound();
}

// Rows another program appended without their keys: an ordinary tag lacks them, a FOR tag
// only those its condition takes; a UNIQUE tag, which holds one entry per key value (and,
// as in every engine, none for a value whose holder changed its key), is not held to every
// row. The repair puts the keys in.
TEST_F(TableTrustTest, RowsAppendedWithoutTheirKeysAreFoundMissingInAnOrdinaryTag)
{
    makeNames({"anna", "anna", "bert"});
    {
        auto table = open("NAMES.DBF", false);
        ASSERT_TRUE(table->orderCreate(OrderSpec{"ONCE", "NAME", "", true, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"B", "NAME", "NAME = 'b'", false, false, {}}));
    }
    {
        auto table = open("NAMES.DBF");
        EXPECT_TRUE(table->checkOrders()) << table->damage();
        EXPECT_FALSE(table->damaged());
    }
    appendName("carl");
    {
        auto table = open("NAMES.DBF");
        EXPECT_FALSE(table->damaged()) << "the open reads no more than the roots";
        const rt::Status counted = table->checkOrders();
        EXPECT_TRUE(counted.is(rt::ErrorKind::Damaged));
        EXPECT_EQ(table->damage(),
                  "Tabelle \"NAMES.DBF\": Index \"NAMES.CDX\", Sortierung NAME: 3 Eintr\xE4ge f\xFCr 4 "
                  "Datens\xE4tze, 1 fehlt");
    }
    expectRepairedAndSound();
}

// Key fields another program changed in place, without the index: every entry is held
// against the key its record gives now, the FOR condition with it, and the tags that
// differ are named with how many entries do. The open (which reads only the roots) finds
// none of it, a later open knows what the check found, and nothing changes a byte.
TEST_F(TableTrustTest, EveryEntryIsHeldAgainstTheKeyItsRecordGives)
{
    struct Case {
        const char* what;
        std::uint32_t record;
        const char* stored;  // the record's new name ("*": only its deletion mark is set)
        const char* damage;  // what the check names; empty: sound
    };
    const Case cases[] = {
        {"a key changed in place", 2, "zeno",
         "Tabelle \"NAMES.DBF\": Index \"NAMES.CDX\", Sortierung NAME: 1 Eintrag weicht von den "
         "Datens\xE4tzen ab (1 mit veraltetem Schl\xFCssel)"},
        {"a record that now passes the FOR condition", 1, "cora",
         "Tabelle \"NAMES.DBF\": Index \"NAMES.CDX\", Sortierung NAME: 1 Eintrag weicht von den "
         "Datens\xE4tzen ab (1 mit veraltetem Schl\xFCssel)\n"
         "Tabelle \"NAMES.DBF\": Index \"NAMES.CDX\", Sortierung C: 1 Eintrag f\xFCr 2 Datens\xE4tze, 1 "
         "fehlt"},
        {"a record that no longer passes it", 3, "dirk",
         "Tabelle \"NAMES.DBF\": Index \"NAMES.CDX\", Sortierung NAME: 1 Eintrag weicht von den "
         "Datens\xE4tzen ab (1 mit veraltetem Schl\xFCssel)\n"
         "Tabelle \"NAMES.DBF\": Index \"NAMES.CDX\", Sortierung C: 1 Eintrag weicht von den "
         "Datens\xE4tzen ab (1 ohne passenden Datensatz)"},
        // Deleted records keep their keys, in every engine.
        {"a record marked deleted", 2, "*", ""},
        {"a name changed in letters the key does not see", 3, "CARL", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        create("NAMES.DBF", {{"NAME", 'C', 10, 0}});
        {
            auto table = open("NAMES.DBF");
            appendRows(*table, {{std::string("anna")}, {std::string("bert")}, {std::string("carl")}});
            ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "UPPER(NAME)", "", false, false, {}}));
            ASSERT_TRUE(
                table->orderCreate(OrderSpec{"C", "UPPER(NAME)", "UPPER(NAME) = 'C'", false, false, {}}));
        }
        if (std::string(c.stored) == "*") {
            std::string bytes = readFile(file("NAMES.DBF"));
            const std::size_t headerLength =
                static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
            bytes[headerLength + (c.record - 1) * 11] = '*';
            writeFile(file("NAMES.DBF"), bytes);
        } else {
            storeName(c.record, c.stored);
        }
        const std::string index = readFile(file("NAMES.CDX"));
        {
            auto table = open("NAMES.DBF", true);
            ASSERT_TRUE(table);
            EXPECT_FALSE(table->damaged()) << table->damage();
            const rt::Status checked = table->checkOrders();
            EXPECT_EQ(table->damage(), c.damage);
            EXPECT_EQ(checked.is(rt::ErrorKind::Damaged), *c.damage != '\0') << checked.error();
        }
        // What the check found, a later open of the process knows.
        EXPECT_EQ(open("NAMES.DBF")->damage(), c.damage);
        EXPECT_EQ(readFile(file("NAMES.CDX")), index);
        if (*c.damage != '\0')
            expectRepairedAndSound();
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            std::filesystem::remove(entry.path());
    }
}

// An index found out of step is not read to answer, by this handle or any later one of the
// process: its orders come from the records (seeks, scopes, counts, walks), rows another
// program appends meanwhile are found too, nothing is written into the index file, and the
// table takes no writes. The repair ends it.
TEST_F(TableTrustTest, AnIndexFoundOutOfStepAnswersFromTheRecordsUntilTheRepair)
{
    makeNames({"anna", "bert", "carl", "dora"});
    storeName(2, "zeno");
    const std::string index = readFile(file("NAMES.CDX"));
    const auto expectAnswersFromRecords = [&](Table& table) {
        ASSERT_TRUE(table.setOrder("NAME"));
        EXPECT_EQ(walk(table), (std::vector<std::uint32_t>{1, 3, 4, 2}));
        EXPECT_TRUE(finds(table, "zeno"));
        EXPECT_EQ(table.recNo(), 2u);
        EXPECT_FALSE(finds(table, "bert"));
        ASSERT_TRUE(table.setScope(std::string("c"), std::string("d")));
        EXPECT_EQ(walk(table), (std::vector<std::uint32_t>{3, 4}));
        EXPECT_EQ(table.keyCount().value(), 2u);
        table.clearScope();
        EXPECT_TRUE(table.append().is(rt::ErrorKind::Damaged));
    };
    {
        auto checked = open("NAMES.DBF", true);
        EXPECT_TRUE(checked->checkOrders().is(rt::ErrorKind::Damaged));
        expectAnswersFromRecords(*checked);
    }
    auto later = open("NAMES.DBF", true);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->damaged());
    EXPECT_NE(later->damage().find("1 mit veraltetem Schl\xFCssel"), std::string::npos) << later->damage();
    expectAnswersFromRecords(*later);

    // Another program appends a row while the table is open here: the next seek finds it.
    appendName("bob");
    EXPECT_TRUE(finds(*later, "bob"));
    EXPECT_EQ(later->recNo(), 5u);
    later.reset();

    EXPECT_EQ(readFile(file("NAMES.CDX")), index);
    expectRepairedAndSound();
    auto repaired = open("NAMES.DBF", true);
    EXPECT_FALSE(repaired->damaged()) << repaired->damage();
}

// An index file that changed after it was found out of step (another station repaired it)
// is checked again at the next open, and trusted when it is sound.
TEST_F(TableTrustTest, AnIndexFileRepairedElsewhereIsCheckedAgainAndTrusted)
{
    makeNames({"anna", "bert", "carl"});
    const std::string sound = readFile(file("NAMES.CDX"));
    storeName(2, "zeno");
    EXPECT_TRUE(open("NAMES.DBF", true)->checkOrders().is(rt::ErrorKind::Damaged));
    EXPECT_TRUE(open("NAMES.DBF", true)->damaged());
    // The other station puts the name back and writes the index anew.
    storeName(2, "bert");
    std::filesystem::remove(file("NAMES.CDX"));
    writeFile(file("NAMES.CDX"), sound);
    auto table = open("NAMES.DBF", true);
    EXPECT_FALSE(table->damaged()) << table->damage();
    ASSERT_TRUE(table->setOrder("NAME"));
    ASSERT_TRUE(finds(*table, "bert"));
    ASSERT_TRUE(table->rlock());
    EXPECT_TRUE(table->fieldPut("NAME", std::string("bertram")));
    EXPECT_TRUE(table->commit());
}

// An index whose tag directory cannot be read leaves the table without orders; the tags
// its owner gives come from the records, and the index file stays as it is.
TEST_F(TableTrustTest, TheTagsOfAnUnreadableIndexComeFromTheRecordsWhenTheOwnerGivesThem)
{
    makeNames({"carl", "anna", "bert"});
    std::string index = readFile(file("NAMES.CDX"));
    for (std::size_t at = 0; at < 512; ++at)
        index[at] = static_cast<char>(0xA5 ^ at);
    writeFile(file("NAMES.CDX"), index);
    auto table = open("NAMES.DBF", true);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->damaged());
    EXPECT_EQ(table->orderCount(), 0);
    ASSERT_TRUE(table->serveOrdersFromRecords({OrderSpec{"NAME", "NAME", "", false, false, {}}}));
    ASSERT_TRUE(table->setOrder("NAME"));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{2, 3, 1}));
    EXPECT_TRUE(finds(*table, "bert"));
    EXPECT_EQ(table->recNo(), 3u);
    EXPECT_TRUE(table->append().is(rt::ErrorKind::Damaged));
    table.reset();
    EXPECT_EQ(readFile(file("NAMES.CDX")), index);
    // A sound table gets no orders that way.
    makeNames({"anna"});
    auto sound = open("NAMES.DBF", true);
    ASSERT_TRUE(sound->serveOrdersFromRecords({OrderSpec{"OTHER", "NAME", "", false, false, {}}}));
    EXPECT_EQ(sound->orderCount(), 1);
}

// A table without any index file, its header marking none (a copy that left it behind),
// opened only for reading: the tags its owner gives come from the records and no index file
// is made. Opened for writing it gets none that way: its writes would pass them by.
TEST_F(TableTrustTest, TheTagsOfATableReadWithoutItsIndexComeFromTheRecords)
{
    create("NAMES.DBF", {{"NAME", 'C', 10, 0}});
    appendRows(*open("NAMES.DBF"), {{std::string("carl")}, {std::string("anna")}, {std::string("bert")}});
    const std::string bytes = readFile(file("NAMES.DBF"));
    const std::vector<OrderSpec> tags{OrderSpec{"NAME", "NAME", "", false, false, {}}};
    auto table = open("NAMES.DBF", true, true);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->damaged());
    ASSERT_TRUE(table->serveOrdersFromRecords(tags));
    ASSERT_TRUE(table->setOrder("NAME"));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{2, 3, 1}));
    EXPECT_TRUE(finds(*table, "bert"));
    EXPECT_EQ(table->recNo(), 3u);
    EXPECT_FALSE(table->damaged());
    table.reset();
    EXPECT_EQ(readFile(file("NAMES.DBF")), bytes);
    EXPECT_FALSE(std::filesystem::exists(file("NAMES.CDX")));

    auto writable = open("NAMES.DBF", true);
    ASSERT_TRUE(writable->serveOrdersFromRecords(tags));
    EXPECT_EQ(writable->orderCount(), 0);
}

}  // namespace
}  // namespace velm::xbase::test
