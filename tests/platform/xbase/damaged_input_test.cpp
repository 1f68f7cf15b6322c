// Damaged tables, memo files and indexes: a clear error or a read-only open marked
// damaged, the files left as they were, a rebuild only by the explicit repair; never a
// crash or a read past a buffer (this suite also runs under AddressSanitizer).

#include "table_fixture.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace velm::xbase::test {
namespace {

class DamagedInputTest : public TableTest {
protected:
    // A table with every created type, a memo, deleted records and a structural index.
    void makeSample(const std::string& name = "SAMPLE.DBF")
    {
        create(name, {{"NAME", 'C', 12, 0},
                      {"AMOUNT", 'N', 8, 2},
                      {"BORN", 'D', 8, 0},
                      {"OK", 'L', 1, 0},
                      {"NOTES", 'M', 10, 0}});
        auto table = open(name);
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(table->append());
            ASSERT_TRUE(table->fieldPut(1, "name" + std::to_string((i * 7) % 40)));
            ASSERT_TRUE(table->fieldPut(2, i * 1.5 - 20));
            ASSERT_TRUE(table->fieldPut(3, *rt::Date::fromYmd(2000 + i % 20, 1 + i % 12, 1 + i % 28)));
            ASSERT_TRUE(table->fieldPut(4, i % 2 == 0));
            ASSERT_TRUE(table->fieldPut(5, std::string(static_cast<std::size_t>(i * 13), 'm')));
            if (i % 5 == 0) {
                ASSERT_TRUE(table->deleteRecord());
            }
        }
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "UPPER(NAME)", "", false, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"AMOUNT", "AMOUNT", "OK", false, false, {}}));
    }

    // Opens (exclusive or shared) and touches every record, field and order; reports
    // whether the open succeeded.
    bool openAndReadEverything(const std::string& name, bool shared)
    {
        OpenOptions options;
        options.shared = shared;
        auto table = Table::open(file(name), options);
        if (!table) {
            EXPECT_FALSE(table.error().empty());
            return false;
        }
        for (int order = 0; order <= (*table)->orderCount(); ++order) {
            if (!(*table)->setOrder(order))
                continue;
            (void)(*table)->goTop();
            for (int guard = 0; !(*table)->eof() && guard < 1000; ++guard) {
                for (int f = 1; f <= (*table)->fieldCount(); ++f)
                    (void)(*table)->fieldGet(f);
                (void)(*table)->keyPosition();
                if (!(*table)->skip())
                    break;
            }
            (void)(*table)->goBottom();
            (void)(*table)->skip(-1);
            (void)(*table)->keyCount();
            (void)(*table)->seek(std::string("NAME1"));
        }
        return true;
    }
};

TEST_F(DamagedInputTest, TruncatedTableFiles)
{
    makeSample();
    const std::string original = readFile(file("SAMPLE.DBF"));
    const std::size_t headerLength =
        static_cast<unsigned char>(original[8]) | (static_cast<unsigned char>(original[9]) << 8);
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{10}, std::size_t{31}, std::size_t{40}, headerLength - 1, headerLength,
          headerLength + 5, original.size() / 2, original.size() - 2}) {
        SCOPED_TRACE(length);
        writeFile(file("SAMPLE.DBF"), original.substr(0, length));
        std::filesystem::remove(file("SAMPLE.CDX"));
        if (length > headerLength) {
            // The header counts records the file does not hold: damaged, read-only, and
            // neither a shared nor an exclusive open changes a byte.
            for (const bool shared : {true, false}) {
                auto table = open("SAMPLE.DBF", shared);
                ASSERT_TRUE(table);
                EXPECT_TRUE(table->damaged());
                EXPECT_TRUE(table->readOnly());
                EXPECT_TRUE(table->append().is(rt::ErrorKind::Damaged));
                EXPECT_EQ(table->lastRec(), (length - headerLength) / table->recordLength());
            }
        }
        const bool opened = openAndReadEverything("SAMPLE.DBF", true);
        EXPECT_EQ(opened, length >= headerLength);
        EXPECT_EQ(readFile(file("SAMPLE.DBF")), original.substr(0, length));
    }
}

TEST_F(DamagedInputTest, TableCutInsideItsLastRecordIsRepairedOnlyOnRequestAfterABackup)
{
    makeSample();
    const std::string whole = readFile(file("SAMPLE.DBF"));
    const std::string cut = whole.substr(0, whole.size() - 5);  // inside record 40
    writeFile(file("SAMPLE.DBF"), cut);
    const std::string index = readFile(file("SAMPLE.CDX"));
    {
        auto reader = open("SAMPLE.DBF", true, true);
        auto shared = open("SAMPLE.DBF", true);
        ASSERT_TRUE(shared);
        EXPECT_TRUE(shared->damaged());
        EXPECT_NE(shared->damage().find("SAMPLE.DBF"), std::string::npos);
        EXPECT_NE(shared->damage().find("der Kopf z\xE4hlt mehr Datens\xE4tze, als die Datei enth\xE4lt (39 vollst\xE4ndige)"),
                  std::string::npos)
            << shared->damage();
        EXPECT_EQ(shared->lastRec(), 39u);
        ASSERT_TRUE(shared->goTo(40));
        EXPECT_TRUE(shared->eof());
        // Nobody can repair while others have the table open.
        EXPECT_TRUE(Table::repair(file("SAMPLE.DBF")).is(rt::ErrorKind::InUse));
    }
    EXPECT_EQ(readFile(file("SAMPLE.DBF")), cut);
    EXPECT_EQ(readFile(file("SAMPLE.CDX")), index);

    auto report = Table::repair(file("SAMPLE.DBF"));
    ASSERT_TRUE(report) << report.error();
    EXPECT_NE(report->find("SAMPLE.DBF.1.bak"), std::string::npos) << *report;
    EXPECT_EQ(readFile(file("SAMPLE.DBF.1.bak")), cut);
    EXPECT_EQ(readFile(file("SAMPLE.CDX.1.bak")), index);
    EXPECT_TRUE(std::filesystem::exists(file("SAMPLE.FPT.1.bak")));
    // The count takes the whole records, and the file ends after the last of them with the
    // end-of-file mark: the torn bytes are only in the backup.
    const auto le16 = [&cut](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(cut[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(cut[at + 1])) << 8;
    };
    const std::string repaired = readFile(file("SAMPLE.DBF"));
    ASSERT_EQ(repaired.size(), le16(8) + 39 * le16(10) + 1);
    EXPECT_EQ(repaired.back(), '\x1A');
    EXPECT_EQ(repaired.substr(le16(8), 39 * le16(10)), cut.substr(le16(8), 39 * le16(10)));
    auto table = open("SAMPLE.DBF", false);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->damaged());
    EXPECT_EQ(table->lastRec(), 39u);
    EXPECT_TRUE(table->checkStructure());
    ASSERT_TRUE(table->setOrder("NAME"));
    EXPECT_EQ(*table->keyCount(), 39u);
    // A second repair finds the next free backup names.
    table.reset();
    ASSERT_TRUE(Table::repair(file("SAMPLE.DBF")));
    EXPECT_TRUE(std::filesystem::exists(file("SAMPLE.DBF.2.bak")));
}

TEST_F(DamagedInputTest, RandomBytesInTheTableHeader)
{
    makeSample();
    std::filesystem::remove(file("SAMPLE.CDX"));
    const std::string original = readFile(file("SAMPLE.DBF"));
    std::mt19937 random(4711);
    for (int round = 0; round < 150; ++round) {
        std::string bytes = original;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i)
            bytes[random() % 200] = static_cast<char>(random() % 256);
        writeFile(file("SAMPLE.DBF"), bytes);
        (void)openAndReadEverything("SAMPLE.DBF", round % 2 == 0);
    }
}

TEST_F(DamagedInputTest, DamagedMemoFileGivesErrorsNotCrashes)
{
    makeSample();
    const std::string memo = readFile(file("SAMPLE.FPT"));
    for (const std::size_t length : {std::size_t{0}, std::size_t{6}, std::size_t{600}, memo.size() / 2}) {
        SCOPED_TRACE(length);
        writeFile(file("SAMPLE.FPT"), memo.substr(0, length));
        auto table = Table::open(file("SAMPLE.DBF"), OpenOptions{});
        if (!table)
            continue;  // too short to be a memo file: a clear error
        ASSERT_TRUE((*table)->setOrder(0));
        ASSERT_TRUE((*table)->goBottom());
        EXPECT_EQ(text((*table)->fieldGet("NOTES")), "");
        EXPECT_TRUE((*table)->lastRead().is(rt::ErrorKind::Damaged));
    }
    // Random block pointers in the records.
    writeFile(file("SAMPLE.FPT"), memo);
    std::string bytes = readFile(file("SAMPLE.DBF"));
    const std::size_t headerLength =
        static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    const std::size_t recordLength =
        static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
    const char* pointers[] = {"4294967295", "         1", "      9999", "  garbage!", "        -5"};
    for (std::size_t r = 0; r < 5; ++r)
        bytes.replace(headerLength + r * recordLength + recordLength - 10, 10, pointers[r]);
    writeFile(file("SAMPLE.DBF"), bytes);
    EXPECT_TRUE(openAndReadEverything("SAMPLE.DBF", false));
    // Writing a new memo over a damaged pointer works and loses nothing else.
    auto table = open("SAMPLE.DBF", false);
    ASSERT_TRUE(table->goTo(1));
    ASSERT_TRUE(table->fieldPut("NOTES", std::string("fresh")));
    ASSERT_TRUE(table->goTo(7));
    EXPECT_EQ(text(table->fieldGet("NOTES")), std::string(6 * 13, 'm'));
    ASSERT_TRUE(table->goTo(1));
    EXPECT_EQ(text(table->fieldGet("NOTES")), "fresh");
}

// A memo file header whose "next free" lies beyond the file (or wraps around), or a memo
// longer than the file: the write is refused as damage, the file keeps its size and the
// other memos, and a read allocates no more than the file holds.
TEST_F(DamagedInputTest, DamagedMemoHeaderNeitherGrowsTheFileNorOverwritesMemos)
{
    makeSample();
    const std::string memo = readFile(file("SAMPLE.FPT"));
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    std::uint32_t record2Block = 0;
    {
        auto table = open("SAMPLE.DBF", false);
        ASSERT_TRUE(table->goTo(2));
        record2Block = decodeMemoPointer(
            table->fields()[4],
            table->storedRecord().substr(static_cast<std::size_t>(table->fields()[4].offset), 10));
        ASSERT_NE(record2Block, 0u);
    }
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"next free far beyond the end", 0, 0x02000000},
        {"next free wrapping around", 0, 0xFFFFFFFF},
        {"memo of record 2 longer than the file", record2Block * 64 + 4, 0x40000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = memo;
        damaged.replace(c.at, 4, be32(c.value));
        writeFile(file("SAMPLE.FPT"), damaged);
        auto table = open("SAMPLE.DBF", false);
        ASSERT_TRUE(table->goTo(2));
        const bool unreadable = c.at != 0;
        if (unreadable) {
            EXPECT_EQ(text(table->fieldGet("NOTES")), "");
            const rt::Status read = table->lastRead();
            ASSERT_FALSE(read);
            EXPECT_NE(read.error().find("SAMPLE.FPT"), std::string::npos) << read.error();
        }
        ASSERT_TRUE(table->goTo(5));
        ASSERT_TRUE(table->fieldPut("NOTES", std::string(500, 'n')));
        const rt::Status written = table->commit();
        if (!unreadable) {
            EXPECT_TRUE(written.is(rt::ErrorKind::Damaged)) << (written.ok() ? "written" : written.error());
            EXPECT_NE(written.error().find("SAMPLE.FPT"), std::string::npos) << written.error();
        }
        table.reset();
        EXPECT_EQ(std::filesystem::file_size(file("SAMPLE.FPT")),
                  unreadable ? memo.size() + 512 : memo.size());
        auto reread = open("SAMPLE.DBF", false);
        ASSERT_TRUE(reread->goTo(7));
        EXPECT_EQ(text(reread->fieldGet("NOTES")), std::string(6 * 13, 'm'));
    }
}

// A memo pointer is written right-aligned in its field, whatever the field's width; one
// that does not fit is refused and leaves the field as it was.
TEST(MemoPointer, FitsItsFieldOrIsRefused)
{
    struct Case {
        int length;
        std::uint32_t block;
        bool fits;
        std::string stored;
    };
    const Case cases[] = {
        {10, 4294967295u, true, "4294967295"},
        {20, 4294967295u, true, "          4294967295"},
        {10, 0, true, "          "},
        {5, 123456, false, "....."},
        {5, 12345, true, "12345"},
        {4, 0x01020304, true, "\x04\x03\x02\x01"},
    };
    for (const Case& c : cases) {
        FieldInfo field;
        field.type = 'M';
        field.length = c.length;
        std::string out(static_cast<std::size_t>(c.length), '.');
        EXPECT_EQ(encodeMemoPointer(field, c.block, out.data()), c.fits) << c.length << " " << c.block;
        EXPECT_EQ(out, c.stored);
        if (c.fits) {
            EXPECT_EQ(decodeMemoPointer(field, out), c.block);
        }
    }
}

TEST_F(DamagedInputTest, RandomBytesInIndexPagesAreReportedNotRebuiltOnOpen)
{
    makeSample();
    const std::string index = readFile(file("SAMPLE.CDX"));
    const std::string table = readFile(file("SAMPLE.DBF"));
    std::mt19937 random(815);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        std::string bytes = index;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        writeFile(file("SAMPLE.CDX"), bytes);
        ASSERT_TRUE(openAndReadEverything("SAMPLE.DBF", round % 2 == 0));
        EXPECT_EQ(readFile(file("SAMPLE.CDX")), bytes);
        EXPECT_EQ(readFile(file("SAMPLE.DBF")), table);
        if (round % 10 == 0) {
            // The full check finds what the open did not look at; the repair leaves a
            // sound index (rebuilt) or none (removed, its tags unreadable).
            {
                auto checked = open("SAMPLE.DBF", false);
                ASSERT_TRUE(checked);
                if (checked->checkStructure())
                    continue;
            }
            auto repaired = Table::repair(file("SAMPLE.DBF"));
            ASSERT_TRUE(repaired) << repaired.error();
            auto sound = open("SAMPLE.DBF", false);
            ASSERT_TRUE(sound);
            EXPECT_TRUE(sound->checkStructure()) << sound->damage();
            for (const auto& name : {"SAMPLE.DBF.1.bak", "SAMPLE.FPT.1.bak", "SAMPLE.CDX.1.bak"})
                std::filesystem::remove(file(name));
            writeFile(file("SAMPLE.DBF"), table);
        }
        writeFile(file("SAMPLE.CDX"), index);
    }
}

// The figures a message shows, in order (runs of digits).
std::vector<std::string> figuresIn(const std::string& message)
{
    std::vector<std::string> figures;
    for (std::size_t at = 0; at < message.size();) {
        if (!std::isdigit(static_cast<unsigned char>(message[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end])))
            ++end;
        figures.push_back(message.substr(at, end - at));
        at = end;
    }
    return figures;
}

void putLe(std::string& bytes, std::size_t at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putBe32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// A damaged file may hold any number where a length, an offset, a count, a record or block
// number or a version byte belongs: the message names what is wrong without it. Each case
// writes a recognisable figure into one place of the sample's files and provokes the message
// that place gives; the only figures the message may show are those the system counted
// itself (the records the file holds).
TEST_F(DamagedInputTest, MessagesAboutDamageShowNoFigureReadFromTheFile)
{
    makeSample();
    const std::string dbf = readFile(file("SAMPLE.DBF"));
    const std::string cdx = readFile(file("SAMPLE.CDX"));
    const std::string fpt = readFile(file("SAMPLE.FPT"));
    const std::size_t headerLength = static_cast<unsigned char>(dbf[8]) | static_cast<unsigned char>(dbf[9]) << 8;
    const std::size_t recordLength = static_cast<unsigned char>(dbf[10]) | static_cast<unsigned char>(dbf[11]) << 8;
    std::uint32_t nameTag = 0;
    {
        auto index = CdxIndex::open(file("SAMPLE.CDX"), CdxShare::Exclusive);
        ASSERT_TRUE(index) << index.error();
        auto tags = (*index)->tags();
        ASSERT_TRUE(tags) << tags.error();
        nameTag = tags->front().headerOffset;
    }
    const std::uint32_t nameRoot = static_cast<unsigned char>(cdx[nameTag]) |
                                   static_cast<unsigned char>(cdx[nameTag + 1]) << 8 |
                                   static_cast<unsigned char>(cdx[nameTag + 2]) << 16 |
                                   static_cast<unsigned char>(cdx[nameTag + 3]) << 24;
    // The memo pointer of record `recno` (the last field, ten characters).
    const auto memoPointerAt = [&](std::uint32_t recno) { return headerLength + recno * recordLength - 10; };

    // What the damaged table says: the open's refusal, else its damage, else the full check.
    const auto onOpen = [this]() -> std::string {
        auto table = Table::open(file("SAMPLE.DBF"), OpenOptions{});
        if (!table)
            return table.error();
        if ((*table)->damaged())
            return (*table)->damage();
        auto checked = (*table)->checkStructure();
        return checked ? std::string() : checked.error();
    };
    const auto readingRecordOne = [this]() -> std::string {
        auto table = open("SAMPLE.DBF", false);
        EXPECT_TRUE(table->goTo(1));
        (void)table->fieldGet("NOTES");
        const rt::Status read = table->lastRead();
        return read ? std::string() : read.error();
    };
    const auto writingAMemo = [this]() -> std::string {
        auto table = open("SAMPLE.DBF", false);
        EXPECT_TRUE(table->goTo(2));
        EXPECT_TRUE(table->fieldPut("NOTES", std::string(700, 'w')));
        auto written = table->commit();
        return written ? std::string() : written.error();
    };
    struct Case {
        const char* what;
        std::function<void(std::string& dbf, std::string& cdx, std::string& fpt)> damage;
        std::function<std::string()> message;
        std::vector<std::string> counted;  // figures the system counted, which may be shown
    };
    const std::vector<Case> cases{
        {"the version byte", [](std::string& d, std::string&, std::string&) { d[0] = 0x3C; }, onOpen, {}},
        {"a field's type", [](std::string& d, std::string&, std::string&) { d[32 + 11] = 'Z'; }, onOpen, {}},
        {"the header's record count",
         [](std::string& d, std::string&, std::string&) { putLe(d, 4, 3987654321u, 4); }, onOpen, {"40"}},
        {"a tag's key length",
         [&](std::string&, std::string& c, std::string&) { putLe(c, nameTag + 12, 21232, 2); }, onOpen, {}},
        {"a root's right neighbour",
         [&](std::string&, std::string& c, std::string&) { putLe(c, nameRoot + 8, 0x00707000u, 4); }, onOpen, {}},
        {"a root's left neighbour",
         [&](std::string&, std::string& c, std::string&) { putLe(c, nameRoot + 4, 0x00707000u, 4); }, onOpen, {}},
        {"records the index names beyond the table",
         [&](std::string& d, std::string&, std::string&) {
             d.resize(headerLength + 3 * recordLength);
             putLe(d, 4, 3, 4);
         },
         onOpen, {}},
        {"a memo block beyond the file",
         [&](std::string& d, std::string&, std::string&) { d.replace(memoPointerAt(1), 10, "   7654321"); },
         readingRecordOne, {}},
        {"a memo block inside the memo header",
         [&](std::string& d, std::string&, std::string&) { d.replace(memoPointerAt(1), 10, "         1"); },
         readingRecordOne, {}},
        {"the memo file's next free block",
         [](std::string&, std::string&, std::string& f) { putBe32(f, 0, 0x02345678u); }, writingAMemo, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damagedDbf = dbf, damagedCdx = cdx, damagedFpt = fpt;
        c.damage(damagedDbf, damagedCdx, damagedFpt);
        writeFile(file("SAMPLE.DBF"), damagedDbf);
        writeFile(file("SAMPLE.CDX"), damagedCdx);
        writeFile(file("SAMPLE.FPT"), damagedFpt);
        std::string message = c.message();
        ASSERT_FALSE(message.empty());
        // The folder's path is the test's, not the file's.
        for (std::size_t at; (at = message.find(dataFolder().string())) != std::string::npos;)
            message.erase(at, dataFolder().string().size());
        EXPECT_EQ(figuresIn(message), c.counted) << message;
    }
    writeFile(file("SAMPLE.DBF"), dbf);
    writeFile(file("SAMPLE.CDX"), cdx);
    writeFile(file("SAMPLE.FPT"), fpt);
}

TEST_F(DamagedInputTest, IndexOfAnotherTableIsNotTrusted)
{
    makeSample();
    // Same fields, fewer records: its keys point past this table's end.
    create("SMALL.DBF", {{"NAME", 'C', 12, 0},
                         {"AMOUNT", 'N', 8, 2},
                         {"BORN", 'D', 8, 0},
                         {"OK", 'L', 1, 0},
                         {"NOTES", 'M', 10, 0}});
    {
        auto small = open("SMALL.DBF");
        appendRows(*small, {{std::string("only")}});
    }
    std::filesystem::copy_file(file("SAMPLE.CDX"), file("SMALL.CDX"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string foreign = readFile(file("SMALL.CDX"));
    {
        auto small = open("SMALL.DBF", false);
        ASSERT_TRUE(small);
        EXPECT_TRUE(small->readOnly());
        EXPECT_NE(small->damage().find("SMALL.CDX"), std::string::npos);
        EXPECT_EQ(walk(*small), (std::vector<std::uint32_t>{1}));  // record order still works
        // The foreign tag is not read: the order comes from this table's records.
        ASSERT_TRUE(small->setOrder("NAME"));
        EXPECT_EQ(walk(*small), (std::vector<std::uint32_t>{1}));
    }
    EXPECT_EQ(readFile(file("SMALL.CDX")), foreign);
    ASSERT_TRUE(Table::repair(file("SMALL.DBF")));
    {
        auto small = open("SMALL.DBF", false);
        ASSERT_TRUE(small->setOrder("NAME"));
        EXPECT_EQ(walk(*small), (std::vector<std::uint32_t>{1}));
    }
    // Other fields: the expressions do not fit, the index stays closed and unchanged; the
    // repair removes it (its tags cannot be built for this table), keeping a backup.
    create("OTHER.DBF", {{"X", 'C', 3, 0}});
    std::filesystem::copy_file(file("SAMPLE.CDX"), file("OTHER.CDX"));
    {
        auto other = open("OTHER.DBF", false);
        ASSERT_TRUE(other);
        EXPECT_TRUE(other->damaged());
        EXPECT_EQ(other->orderCount(), 0);
        EXPECT_NE(other->openWarning().find("OTHER.CDX"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::exists(file("OTHER.CDX")));
    ASSERT_TRUE(Table::repair(file("OTHER.DBF")));
    EXPECT_FALSE(std::filesystem::exists(file("OTHER.CDX")));
    EXPECT_EQ(readFile(file("OTHER.CDX.1.bak")), readFile(file("SAMPLE.CDX")));
    auto other = open("OTHER.DBF", false);
    EXPECT_FALSE(other->damaged());
}

}  // namespace
}  // namespace velm::xbase::test
