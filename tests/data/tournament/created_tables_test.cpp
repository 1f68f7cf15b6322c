// The tables this program creates, and those whose descriptions give their whole structure,
// checked field by field, tag by tag and seed value by seed value against a data file
// written from their descriptions, on a folder that held nothing before.

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace velm::data::tournament {
namespace {

// Parses created_tables.txt into one expectation per table file and runs a parameterised test for
// each: the table is created in an empty folder, reopened through DbServer and compared with both
// the server's answers and the raw header bytes. The duplicate-key test reads the same
// expectations again and works only on tables with a unique tag. The remaining tests need no data
// file; they fix how file names, class names and event keys are derived.
constexpr const char* kEvent = "S000000001";

struct ExpectedField {
    std::string name;
    char type;
    int length;
    int decimals;
};

struct ExpectedTag {
    std::string name;
    std::string key;
    bool unique = false;
};

struct ExpectedTable {
    std::string file;
    std::string codePage;
    std::vector<ExpectedField> fields;
    std::vector<ExpectedTag> tags;
    std::vector<std::pair<std::string, std::string>> seed;  // field, value as text
};

// The first two words of a line are the table file and the kind of entry, and the rest depends on
// the kind. Lines of one table need not stand together, because they are gathered by file name.
// Fields and tags keep their order in the data file, which the tests later compare by position.
std::vector<ExpectedTable> readExpectations()
{
    std::ifstream in(std::string(VELM_TOURNAMENT_FIXTURES) + "/created_tables.txt");
    std::map<std::string, ExpectedTable> byFile;
    // The map sorts by file name, so this list keeps the order in which the tables first appear.
    std::vector<std::string> order;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string file, kind;
        words >> file >> kind;
        if (!byFile.count(file)) {
            order.push_back(file);
            byFile[file].file = file;
        }
        ExpectedTable& table = byFile[file];
        if (kind == "codepage") {
            words >> table.codePage;
        } else if (kind == "field") {
            ExpectedField field;
            words >> field.name >> field.type >> field.length >> field.decimals;
            table.fields.push_back(field);
        } else if (kind == "tag") {
            ExpectedTag tag;
            std::string unique;
            words >> tag.name >> tag.key >> unique;
            // Any other third word, or none at all, leaves the tag as not unique.
            tag.unique = unique == "unique";
            table.tags.push_back(tag);
        } else if (kind == "seed") {
            std::string field, value;
            // Extraction stops at white space, so a seed value is a single word; a line that gives
            // none expects an empty text.
            words >> field >> value;
            table.seed.emplace_back(field, value);
        }
    }
    std::vector<ExpectedTable> tables;
    for (const auto& file : order)
        tables.push_back(byFile[file]);
    return tables;
}

std::string upper(std::string text)
{
    // The cast to unsigned char matters for bytes above 127: toupper is undefined for negative
    // values other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The raw header of a table file: the code-page mark and each field descriptor's bytes, so
// widths above 255 are seen as they are stored (length byte, then the high byte).
struct RawHeader {
    unsigned char codePageMark = 0;
    std::map<std::string, std::pair<int, int>> storedSizeBytes;  // upper-case name -> bytes 16, 17
};

RawHeader readRawHeader(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    RawHeader header;
    // A DBF header keeps its code-page mark at offset 29. Using at() makes a truncated file throw
    // instead of reading past the end.
    header.codePageMark = static_cast<unsigned char>(bytes.at(29));
    // Field descriptors are 32 bytes each, start at offset 32 and end with a carriage return. The
    // size condition also stops the walk when that terminator is absent.
    for (std::size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\r'; at += 32) {
        // The name is padded with zero bytes, so building the string from a C pointer cuts it at
        // its real end.
        const std::string name(bytes.c_str() + at);
        header.storedSizeBytes[upper(name)] = {static_cast<unsigned char>(bytes[at + 16]),
                                               static_cast<unsigned char>(bytes[at + 17])};
    }
    return header;
}

// A stored value as the data file writes it: text without trailing blanks, a whole number,
// "T" or "F".
std::string seedText(const dbs::FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return rt::RTrim(*text);
    // Going through long gives "1" for 1.0, where to_string on the double would give "1.000000"
    // and never equal the data file's text.
    if (const auto* number = std::get_if<double>(&value))
        return std::to_string(static_cast<long>(*number));
    if (const auto* logical = std::get_if<bool>(&value))
        return *logical ? "T" : "F";
    return "?";
}

// Matches the file literal exactly, letter case included. An expectation without a declaration
// throws, so the failure names the file instead of passing unnoticed.
const TournamentTable& tableOfFile(const std::string& file)
{
    for (const auto& table : tournamentTables())
        if (table.fileLiteral == file)
            return table;
    throw std::runtime_error("no declaration for " + file);
}

class CreatedTable : public ::testing::TestWithParam<ExpectedTable> {
protected:
    // GoogleTest builds a new fixture for each parameter, so every table gets its own folder and
    // none sees files of another.
    test::TempDir folder_;
};

TEST_P(CreatedTable, MatchesItsDescriptionFieldByFieldAndTagByTag)
{
    const ExpectedTable& expected = GetParam();
    const TournamentTable& table = tableOfFile(expected.file);
    // Tables declared as Never are built straight from their layout; the others go through
    // createIfMissing, so their regular creation path is what gets tested.
    auto made = table.creation == TableCreation::Never ? createFromLayout(table, folder_.path(), kEvent)
                                                       : createIfMissing(table, folder_.path(), kEvent);
    ASSERT_TRUE(made) << made.error();
    EXPECT_TRUE(made->tableCreated);

    const auto path = pathIn(table, folder_.path(), kEvent);
    ASSERT_TRUE(path);
    dbs::DbServer server(dbs::OpenSpec{*path, true, true});
    ASSERT_TRUE(server.isOpen()) << server.STATUS();

    // This has to stop the test on a mismatch, since the loop below pairs expected and actual
    // fields by position.
    ASSERT_EQ(server.FCOUNT(), static_cast<int>(expected.fields.size()));
    const RawHeader header = readRawHeader(*path);
    for (std::size_t i = 0; i < expected.fields.size(); ++i) {
        const ExpectedField& field = expected.fields[i];
        // Field positions in the server count from 1, the vector's from 0.
        const dbs::FieldInfo info = server.fieldInfo(static_cast<int>(i) + 1);
        SCOPED_TRACE(field.name);
        EXPECT_EQ(upper(info.name), upper(field.name));
        EXPECT_EQ(info.type, field.type);
        EXPECT_EQ(info.length, field.length);
        EXPECT_EQ(info.decimals, field.decimals);
        if (field.type == 'C' && field.length > 255) {
            // A long text field keeps its width in the length byte and the decimals byte.
            const auto stored = header.storedSizeBytes.at(upper(field.name));
            // A width of 300, for example, is stored as 44 and 1, because 1 * 256 + 44 = 300.
            EXPECT_EQ(stored.first, field.length % 256);
            EXPECT_EQ(stored.second, field.length / 256);
        }
    }

    ASSERT_EQ(server.ORDERCOUNT(), static_cast<int>(expected.tags.size()));
    for (std::size_t i = 0; i < expected.tags.size(); ++i) {
        SCOPED_TRACE(expected.tags[i].name);
        // Orders also count from 1. The tag must be selected first because ORDERNAME and ORDERKEY
        // are called without an order number.
        ASSERT_TRUE(server.SETORDER(static_cast<int>(i) + 1));
        EXPECT_EQ(upper(server.ORDERNAME()), upper(expected.tags[i].name));
        EXPECT_EQ(upper(server.ORDERKEY()), upper(expected.tags[i].key));
    }

    // Only the word ANSI selects 0x03; any other code page, or a table with no codepage line,
    // expects 0x02.
    EXPECT_EQ(header.codePageMark, expected.codePage == "ANSI" ? 0x03 : 0x02);

    // Seed entries all describe one record, so the table must hold exactly that one. Tables
    // without seed lines skip the record check.
    if (!expected.seed.empty()) {
        EXPECT_EQ(static_cast<int>(server.LASTREC()), 1);
        server.GOTOP();
        for (const auto& [field, value] : expected.seed) {
            SCOPED_TRACE(field);
            EXPECT_EQ(seedText(server.FIELDGET(field)), value);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FromDescriptions, CreatedTable, ::testing::ValuesIn(readExpectations()),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the extension is cut off: "PR.DBF" becomes "PR".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// A unique tag lists one record of those with equal keys; the other tags list them all.
TEST(CreatedTableUniqueTags, ListOneOfTwoRecordsWithTheSameKey)
{
    for (const ExpectedTable& expected : readExpectations()) {
        if (std::none_of(expected.tags.begin(), expected.tags.end(),
                         [](const ExpectedTag& tag) { return tag.unique; }))
            continue;
        SCOPED_TRACE(expected.file);
        test::TempDir folder;
        const TournamentTable& table = tableOfFile(expected.file);
        ASSERT_TRUE(createFromLayout(table, folder.path(), kEvent));
        dbs::DbServer server(dbs::OpenSpec{*pathIn(table, folder.path(), kEvent), false, false});
        ASSERT_TRUE(server.isOpen()) << server.STATUS();
        for (int copy = 0; copy < 2; ++copy) {
            ASSERT_TRUE(server.APPEND(false));
            // Both copies get "A" in all their character fields, which gives them equal keys in
            // tags built on those fields.
            for (const ExpectedField& field : expected.fields)
                if (field.type == 'C') {
                    EXPECT_TRUE(server.FIELDPUT(field.name, dbs::FieldValue(std::string("A"))));
                }
            ASSERT_TRUE(server.COMMIT());
        }
        for (std::size_t i = 0; i < expected.tags.size(); ++i) {
            SCOPED_TRACE(expected.tags[i].name);
            ASSERT_TRUE(server.SETORDER(static_cast<int>(i) + 1));
            int listed = 0;
            // GOTOP and SKIP follow the selected order, so the count is the number of records the
            // tag lists, not the number in the table.
            for (server.GOTOP(); !server.eof(); server.SKIP())
                ++listed;
            // The expected 2 also relies on the table starting without records.
            EXPECT_EQ(listed, expected.tags[i].unique ? 1 : 2);
        }
    }
}

TEST(TournamentTableNames, PerEventTablesRefuseAMissingOrInvalidEventNumber)
{
    const TournamentTable& payments = *findTable("SCHECK");
    auto good = fileNameFor(payments, kEvent);
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, "S000000001SCH.DBF");
    // In turn: empty, a leading blank, one digit short, a lower-case prefix, and the right length
    // but with a slash, which would act as a path separator in a file name.
    for (const char* number : {"", " S000000001", "S00000001", "s000000001", "S0000000/1"}) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(fileNameFor(payments, number).is(rt::ErrorKind::Invalid));
        test::TempDir folder;
        EXPECT_TRUE(createIfMissing(payments, folder.path(), number).is(rt::ErrorKind::Invalid));
        // The refusal must come before anything is written, so no stray table is left behind.
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
    // A table without the event number is named by its literal alone, whatever the number.
    EXPECT_EQ(*fileNameFor(*findTable("PR"), ""), "PR.DBF");
}

TEST(TournamentTableNames, ClassesThatPassTheirArgumentsOnServeTheTableOfTheirBase)
{
    // Pointers are compared, so both names must lead to the very same declaration and not to an
    // equal copy. The next line shows that lower-case names are accepted.
    EXPECT_EQ(findTable("PRMAIN"), findTable("PR"));
    EXPECT_EQ(findTable("pr0"), findTable("PR"));
    EXPECT_EQ(findTable("PR2"), nullptr);
}

TEST(TournamentTableNames, CompetitionEventKeyIsTheNineCharactersAfterThePrefix)
{
    EXPECT_EQ(*competitionEventKey("S000000001"), "000000001");
    // The prefix need not be S, and a letter may stand among the nine characters that remain.
    EXPECT_EQ(*competitionEventKey("X12345678A"), "12345678A");
    // A shortened number must not become a key that matches several events.
    EXPECT_TRUE(competitionEventKey("S00000000").is(rt::ErrorKind::Invalid));
    EXPECT_TRUE(competitionEventKey("").is(rt::ErrorKind::Invalid));
}

}  // namespace
}  // namespace velm::data::tournament
