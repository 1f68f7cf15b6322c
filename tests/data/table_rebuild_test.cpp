// Rebuilding a table in a new layout: every value arrives whole (numbers at the limit of their
// field, memo texts, rows marked deleted, rows a cut save left beyond the count), or the
// rebuild names the value and leaves the old table byte for byte, with no backup beside it.

#include "data/table_rebuild.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "support/memo_texts.h"
#include "support/renames_cut.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velm::data {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> folderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The header's record count, set as a writer that died before counting its record leaves it.
void setHeaderCount(const fs::path& table, std::uint32_t count)
{
    std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4);
    for (int byte = 0; byte < 4; ++byte)
        file.put(static_cast<char>((count >> (8 * byte)) & 0xFF));
}

using Row = std::map<std::string, dbs::FieldValue>;

// A table of `fields` holding `rows` as another release wrote it; rows listed in `deleted`
// (from 0) are marked deleted.
fs::path writeTable(const fs::path& folder, const std::vector<dbs::FieldDef>& fields, const std::vector<Row>& rows,
                    const std::vector<int>& deleted = {})
{
    const fs::path table = folder / "LISTE.DBF";
    dbs::TableLayout layout;
    layout.fileName = "LISTE.DBF";
    layout.fields = fields;
    EXPECT_TRUE(dbs::recreateTable(table, layout));
    dbs::OpenSpec spec{table};
    spec.shared = false;
    dbs::DbServer server(spec);
    EXPECT_TRUE(server.isOpen()) << server.STATUS();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_TRUE(server.APPEND());
        // Another program's bytes as they are (a picture in a memo among them).
        for (const auto& [name, value] : rows[index])
            EXPECT_TRUE(server.putCopiedField(server.FIELDPOS(name), value)) << name << ": " << server.STATUS();
        if (std::find(deleted.begin(), deleted.end(), static_cast<int>(index)) != deleted.end()) {
            EXPECT_TRUE(server.DELETE());
        }
        EXPECT_TRUE(server.COMMIT() && server.UNLOCK());
    }
    server.CLOSE();
    return table;
}

dbs::TableLayout layoutOf(const std::vector<dbs::FieldDef>& fields)
{
    dbs::TableLayout layout;
    layout.fileName = "LISTE.DBF";
    layout.fields = fields;
    return layout;
}

// A number read back from the rebuilt table with the field's stored text, which is never
// an overflow's stars.
struct ReadNumber {
    double value;
    std::string stored;
    dbs::FieldInfo field;
};

ReadNumber readNumber(const fs::path& table, const std::string& name)
{
    dbs::DbServer server(dbs::OpenSpec{table, false, true});
    EXPECT_TRUE(server.isOpen()) << server.STATUS();
    server.GOTO(1);
    const int position = server.FIELDPOS(name);
    const auto value = server.FIELDGET(position);
    return {std::holds_alternative<double>(value) ? std::get<double>(value) : -1.0, server.storedField(position),
            server.fieldInfo(position)};
}

// The tables tool's adaptation (keepingLayout): a number of an older layout keeps the places
// before its decimal point and takes the more decimals of the two, so that the value at the
// limit of its old field arrives whole.
TEST(TableRebuild, AnAdaptationKeepsEveryNumberAtTheLimitOfItsOldField)
{
    struct Case {
        const char* name;
        dbs::FieldDef old;
        double value;
        dbs::FieldDef layout;
        int length;
        int decimals;
    };
    const Case cases[] = {
        {"whole part wider than the layout's", {"GEBDM", 'N', 8, 0}, 12345678, {"GEBDM", 'N', 10, 2}, 11, 2},
        {"a sign in the whole part", {"GEBDM", 'N', 8, 0}, -1234567, {"GEBDM", 'N', 10, 2}, 11, 2},
        {"more decimals than the layout's", {"GEBDM", 'N', 12, 4}, 1234567.1234, {"GEBDM", 'N', 10, 2}, 12, 4},
        {"fewer places and more decimals", {"GEBDM", 'N', 5, 3}, 9.999, {"GEBDM", 'N', 10, 2}, 11, 3},
        {"the layout's own limit", {"GEBDM", 'N', 10, 2}, 9999999.99, {"GEBDM", 'N', 10, 2}, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        // NAME is narrower in the older file: the table is one of an older layout.
        const fs::path table = writeTable(folder.path(), {{"NAME", 'C', 10, 0}, c.old},
                                          {{{"NAME", std::string("Alt")}, {"GEBDM", c.value}}});
        const auto kept = keepingLayout(table, layoutOf({{"NAME", 'C', 20, 0}, c.layout}));
        ASSERT_TRUE(kept) << kept.error();
        auto rebuilt = rebuildTable(RebuildRequest{table, &*kept, {}, {}});
        ASSERT_TRUE(rebuilt) << rebuilt.error();
        const ReadNumber read = readNumber(table, "GEBDM");
        EXPECT_EQ(read.field.length, c.length);
        EXPECT_EQ(read.field.decimals, c.decimals);
        EXPECT_DOUBLE_EQ(read.value, c.value) << read.stored;
        EXPECT_EQ(read.stored.find('*'), std::string::npos) << read.stored;
    }
}

// A rebuild in a layout of its caller's (Velm's start-up adaptation) that would lose a value
// names the record, the field and the value, and leaves the folder as it was: the table byte
// for byte (a row a cut save left beyond the count not counted in), no backup, no new table.
TEST(TableRebuild, AValueTheNewTableWouldNotHoldWholeIsNamedAndNothingIsWritten)
{
    const RecordFill copyAndMarkName = [](const dbs::DbServer& old, dbs::DbServer& record) {
        return copyFieldsByName(old, record) && record.FIELDPUT("NAME", dbs::FieldValue(std::string("Neu")));
    };
    const RecordFill overflowingOwnValue = [](const dbs::DbServer& old, dbs::DbServer& record) {
        return copyFieldsByName(old, record) && record.FIELDPUT("BETRAG", dbs::FieldValue(123456789.0));
    };
    struct Case {
        const char* name;
        std::vector<dbs::FieldDef> layout;
        RecordFill fill;
        std::vector<std::string> ownFields;
        bool cutSaveBeyondCount;
        std::vector<std::string> named;
    };
    const std::vector<dbs::FieldDef> older{{"NAME", 'C', 30, 0}, {"BETRAG", 'N', 8, 0}};
    const Case cases[] = {
        {"whole part narrower", {{"NAME", 'C', 30, 0}, {"BETRAG", 'N', 10, 2}}, {}, {}, false,
         {"Datensatz 2", "\"12345678\"", "BETRAG"}},
        {"whole part narrower, a cut save beyond the count", {{"NAME", 'C', 30, 0}, {"BETRAG", 'N', 10, 2}}, {}, {},
         true, {"Datensatz 2", "\"12345678\"", "BETRAG"}},
        {"a text cut by the caller's fill", {{"NAME", 'C', 10, 0}, {"BETRAG", 'N', 8, 0}},
         RecordFill(copyFieldsByName), {}, false, {"Datensatz 1", "NAME"}},
        {"a value the fill changed unannounced", older, copyAndMarkName, {}, false,
         {"Datensatz 1", "NAME", "\"Neu\"", "\"Reiterverein Musterstadt\""}},
        {"an own value that overflows", older, overflowingOwnValue, {"BETRAG"}, false,
         {"Datensatz 1", "BETRAG", "\"********\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        const fs::path table =
            writeTable(folder.path(), older,
                       {{{"NAME", std::string("Reiterverein Musterstadt")}, {"BETRAG", 5.0}},
                        {{"NAME", std::string("Gro\xDF")}, {"BETRAG", 12345678.0}}});
        if (c.cutSaveBeyondCount)
            setHeaderCount(table, 1);
        const auto before = folderBytes(folder.path());
        const dbs::TableLayout layout = layoutOf(c.layout);
        RebuildRequest request{table, &layout, c.fill, {}};
        request.ownFields = c.ownFields;
        const auto rebuilt = rebuildTable(request);
        ASSERT_FALSE(rebuilt);
        for (const std::string& part : c.named)
            EXPECT_NE(rebuilt.error().find(part), std::string::npos) << part << "\n" << rebuilt.error();
        EXPECT_NE(rebuilt.error().find("Die bisherige Tabelle ist unver\xE4ndert erhalten."), std::string::npos);
        EXPECT_TRUE(folderBytes(folder.path()) == before) << "the folder changed";
    }
}

// The fields a fill names as its own take its values; a row a cut save left beyond the count
// is carried over with the others, and the old table is only replaced, never written.
TEST(TableRebuild, AFillsOwnValuesAndARowBeyondTheCountArriveInTheNewTable)
{
    test::TempDir folder;
    const fs::path table = writeTable(folder.path(), {{"NAME", 'C', 10, 0}, {"ID", 'C', 10, 0}},
                                      {{{"NAME", std::string("Eins")}, {"ID", std::string("199")}},
                                       {{"NAME", std::string("Zwei")}, {"ID", std::string("7")}}});
    setHeaderCount(table, 1);
    const dbs::TableLayout layout = layoutOf({{"NAME", 'C', 20, 0}, {"ID", 'C', 10, 0}});
    RebuildRequest request{table, &layout,
                           [](const dbs::DbServer& old, dbs::DbServer& record) {
                               return copyFieldsByName(old, record) &&
                                      record.FIELDPUT("ID", dbs::FieldValue(std::string("225")));
                           },
                           {}};
    request.ownFields = {"ID"};
    const auto rebuilt = rebuildTable(request);
    ASSERT_TRUE(rebuilt) << rebuilt.error();
    EXPECT_EQ(rebuilt->records, 2u);
    ASSERT_EQ(rebuilt->backups.size(), 1u);
    dbs::DbServer server(dbs::OpenSpec{table, false, true});
    ASSERT_EQ(server.LASTREC(), 2u);
    for (const auto& [record, name] : {std::pair{1u, "Eins"}, std::pair{2u, "Zwei"}}) {
        ASSERT_TRUE(server.GOTO(record));
        EXPECT_EQ(rt::RTrim(dbs::asText(server.FIELDGET("NAME"))), name);
        EXPECT_EQ(rt::RTrim(dbs::asText(server.FIELDGET("ID"))), "225");
    }
    server.CLOSE();
    // Only the new table and the backup of the old one: no copy, no file set aside.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : folderBytes(folder.path()))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"LISTE.DBF", "LISTE.DBF.1.bak"}));
}

// A table with memo fields is adapted with its memo file: every text arrives (a long one over
// several blocks, every byte value, an empty one, one of a row marked deleted), the new memo
// file takes the old one's place, and the old memo file lies in the backups.
TEST(TableRebuild, ATableWithMemoFieldsKeepsEveryMemoText)
{
    test::TempDir folder;
    std::string longText;
    for (int line = 1; line <= 40; ++line)
        longText += "Zeile " + std::to_string(line) + ": \xC4nderungen vorbehalten.\r\n";
    std::string everyByte;  // a picture's bytes, as the picture memos hold them
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    const std::vector<std::string> texts{longText, everyByte, "", "Gr\xFC\xDF" "e aus M\xFCnchen"};
    std::vector<Row> rows;
    for (std::size_t index = 0; index < texts.size(); ++index)
        rows.push_back({{"STICHWORT", std::string("Text ") + std::to_string(index + 1)}, {"BLOB1", texts[index]}});
    const fs::path table =
        writeTable(folder.path(), {{"STICHWORT", 'C', 20, 0}, {"BLOB1", 'M', 10, 0}}, rows, {3});
    const std::string oldMemo = folderBytes(folder.path()).at("LISTE.FPT");

    const dbs::TableLayout current = layoutOf({{"STICHWORT", 'C', 40, 0}, {"BLOB1", 'M', 10, 0}, {"BLOB2", 'M', 10, 0}});
    const auto kept = keepingLayout(table, current);
    ASSERT_TRUE(kept) << kept.error();
    RebuildRequest request{table, &*kept, {}, {}};
    request.keepDeleted = true;
    const auto rebuilt = rebuildTable(request);
    ASSERT_TRUE(rebuilt) << rebuilt.error();
    EXPECT_EQ(rebuilt->deletedKept, 1u);

    dbs::DbServer server(dbs::OpenSpec{table, false, true});
    ASSERT_TRUE(server.isOpen()) << server.STATUS();
    ASSERT_EQ(server.LASTREC(), texts.size());
    EXPECT_GT(server.FIELDPOS("BLOB2"), 0);
    for (std::uint32_t record = 1; record <= texts.size(); ++record) {
        ASSERT_TRUE(server.GOTO(record));
        EXPECT_EQ(dbs::asText(server.FIELDGET("BLOB1")), texts[record - 1]) << record;
        EXPECT_TRUE(server.lastRead()) << record;
        EXPECT_EQ(server.deleted(), record == 4);
    }
    server.CLOSE();
    const auto files = folderBytes(folder.path());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"LISTE.DBF", "LISTE.DBF.1.bak", "LISTE.FPT", "LISTE.FPT.1.bak"}));
    EXPECT_TRUE(files.at("LISTE.FPT.1.bak") == oldMemo);
}

using velm::test::RenamesCut;

// A table with memo texts and its index, of an older layout (NAME narrower).
struct MemoTable {
    fs::path table;
    std::vector<std::string> texts;
    std::map<std::string, std::string> files;  // the folder's files as written
};

MemoTable writeMemoTable(const fs::path& folder)
{
    MemoTable made;
    made.texts = {"Erster Text", std::string(700, 'x') + " lang", "Gr\xFC\xDF" "e"};
    std::vector<Row> rows;
    for (std::size_t index = 0; index < made.texts.size(); ++index)
        rows.push_back({{"NAME", std::string("Zeile ") + std::to_string(index + 1)}, {"BLOB", made.texts[index]}});
    made.table = writeTable(folder, {{"NAME", 'C', 10, 0}, {"BLOB", 'M', 10, 0}}, rows);
    dbs::TableLayout indexed = layoutOf({{"NAME", 'C', 10, 0}, {"BLOB", 'M', 10, 0}});
    indexed.tags = {{"NAME", "NAME"}};
    EXPECT_TRUE(dbs::ensureTable(made.table, indexed));
    made.files = folderBytes(folder);
    EXPECT_TRUE(made.files.count("LISTE.CDX")) << "the fixture has its index";
    return made;
}

// How many renames the swap of the memo table's rebuild into `layout` makes.
int swapRenames(const dbs::TableLayout& layout)
{
    test::TempDir folder;
    const MemoTable old = writeMemoTable(folder.path());
    RenamesCut counting(1000, RenamesCut::Cut::Crash);
    rt::ScopedFaultInjector injected(counting);
    EXPECT_TRUE(rebuildTable(RebuildRequest{old.table, &layout, {}, {}}));
    return counting.seen();
}

// A swap cut by a crash after any of its renames never leaves the table's name with a memo
// file that is not its own, or with none: the old table is there with its own memo file and
// index, or the new one with its memo texts, or no table at all (its files lie aside and in
// the backups, and the failure says where).
TEST(TableRebuild, ASwapCutAtAnyRenameLeavesNoTableWithoutItsOwnMemoFile)
{
    const dbs::TableLayout wider = layoutOf({{"NAME", 'C', 20, 0}, {"BLOB", 'M', 10, 0}});
    const int renames = swapRenames(wider);
    ASSERT_GT(renames, 1);
    for (int allowed = 0; allowed < renames; ++allowed) {
        SCOPED_TRACE("renames made before the crash: " + std::to_string(allowed));
        test::TempDir folder;
        const MemoTable old = writeMemoTable(folder.path());
        rt::Result<RebuildOutcome> rebuilt = rt::fail("not run");
        {
            RenamesCut crash(allowed, RenamesCut::Cut::Crash);
            rt::ScopedFaultInjector injected(crash);
            rebuilt = rebuildTable(RebuildRequest{old.table, &wider, {}, {}});
        }
        ASSERT_FALSE(rebuilt);
        const auto files = folderBytes(folder.path());
        if (!files.count("LISTE.DBF")) {
            // The failure names where the old table lies, and each of its files not under its name.
            EXPECT_NE(rebuilt.error().find("Die bisherige Tabelle liegt unter"), std::string::npos) << rebuilt.error();
            for (const char* companion : {"LISTE.FPT", "LISTE.CDX"}) {
                if (!files.count(companion) || files.at(companion) != old.files.at(companion)) {
                    EXPECT_NE(rebuilt.error().find(std::string(companion) + " unter"), std::string::npos)
                        << rebuilt.error();
                }
            }
            continue;
        }
        if (files.at("LISTE.DBF") == old.files.at("LISTE.DBF")) {
            EXPECT_TRUE(files.count("LISTE.FPT") && files.at("LISTE.FPT") == old.files.at("LISTE.FPT"));
            EXPECT_TRUE(files.count("LISTE.CDX") && files.at("LISTE.CDX") == old.files.at("LISTE.CDX"));
            continue;
        }
        const auto texts = velm::test::memoTexts(old.table, "BLOB");
        ASSERT_TRUE(texts) << "the new table reads its memo texts";
        EXPECT_EQ(*texts, old.texts);
    }
}

// A rename of the swap that the file system refuses, at any point: every move is taken back,
// and the folder is as it was, byte for byte (the table, its memo file and its index), with
// no backup, no new table and no file set aside.
TEST(TableRebuild, ASwapRefusedAtAnyRenameLeavesTheFolderAsItWas)
{
    const dbs::TableLayout wider = layoutOf({{"NAME", 'C', 20, 0}, {"BLOB", 'M', 10, 0}});
    const int renames = swapRenames(wider);
    ASSERT_GT(renames, 1);
    for (int allowed = 0; allowed < renames; ++allowed) {
        SCOPED_TRACE("renames made before the refusal: " + std::to_string(allowed));
        test::TempDir folder;
        const MemoTable old = writeMemoTable(folder.path());
        rt::Result<RebuildOutcome> rebuilt = rt::fail("not run");
        {
            RenamesCut refusal(allowed, RenamesCut::Cut::OneRefused);
            rt::ScopedFaultInjector injected(refusal);
            rebuilt = rebuildTable(RebuildRequest{old.table, &wider, {}, {}});
        }
        ASSERT_FALSE(rebuilt);
        EXPECT_NE(rebuilt.error().find("Die bisherige Tabelle ist unver\xE4ndert erhalten."), std::string::npos)
            << rebuilt.error();
        const auto files = folderBytes(folder.path());
        std::vector<std::string> names;
        for (const auto& [name, bytes] : files)
            names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{"LISTE.CDX", "LISTE.DBF", "LISTE.FPT"}));
        EXPECT_TRUE(files == old.files) << "the table's files changed";
    }
}

}  // namespace
}  // namespace velm::data
