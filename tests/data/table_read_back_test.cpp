// The read-back that proves a rebuild holds each field against what the old table's file
// stores, not against the value the program reads from it: a field of every type the table
// layer makes keeps its bytes through a rebuild, and a copy that carried the value as read
// (a blank number as 0, a logical "?" as false, a date no calendar has as none, a memo
// without its trailing blanks, digits beyond a double's precision) is refused before the new
// table takes the old one's place, naming the field and both values as stored.

#include "data/table_rebuild.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "support/another_programs_letters.h"
#include "support/stored_bytes.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace velm::data::read_back_test {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> folderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = test::tableFileBytes(entry.path());
    return files;
}

// A table of a key field KEY (4 places) and `field`, with one record whose `field` holds
// `stored` as another program wrote it into the file (a memo field: its text).
fs::path writeTable(const fs::path& folder, const dbs::FieldDef& field, const std::string& stored)
{
    const fs::path table = folder / "LISTE.DBF";
    const dbs::TableLayout layout{"LISTE.DBF", {{"KEY", 'C', 4, 0}, field}, {}};
    EXPECT_TRUE(dbs::recreateTable(table, layout));
    {
        dbs::DbServer server(dbs::OpenSpec{table, false, false});
        EXPECT_TRUE(server.APPEND() && server.FIELDPUT("KEY", dbs::FieldValue(std::string("A1"))));
        if (field.type == 'M') {
            EXPECT_TRUE(server.putCopiedField(server.FIELDPOS(field.name), dbs::FieldValue(stored)));
        }
        EXPECT_TRUE(server.COMMIT() && server.UNLOCK()) << server.STATUS();
    }
    if (field.type != 'M')
        test::storeFieldBytes(table, 1, field.name, stored);
    return table;
}

// The field's bytes (a memo's text) in the first record of the table.
std::string heldIn(const fs::path& table, const std::string& field)
{
    dbs::DbServer server(dbs::OpenSpec{table, false, true});
    EXPECT_TRUE(server.isOpen() && server.GOTO(1)) << server.STATUS();
    const int position = server.FIELDPOS(field);
    if (server.fieldInfo(position).type == 'M')
        return dbs::asText(server.FIELDGET(position));
    return server.storedField(position);
}

// A copy that carries every value as the program reads it: a number through a double, a
// logical as true or false, a date as a day or none, a text without its trailing blanks.
bool copyByValue(const dbs::DbServer& old, dbs::DbServer& record)
{
    for (int position = 1; position <= record.FCOUNT(); ++position) {
        const int source = old.FIELDPOS(record.fieldInfo(position).name);
        if (source == 0)
            continue;
        dbs::FieldValue value = old.FIELDGET(source);
        if (const auto* text = std::get_if<std::string>(&value))
            value = rt::RTrim(*text);
        if (!record.putCopiedField(position, value))
            return false;
    }
    return true;
}

// Every field type the table layer makes, holding what another program stored. The rebuild
// keeps the bytes (or, where the layout widens the field, the exact text); the copy by value
// writes other bytes, and the read-back refuses it: a compare of the values read passes all
// of them but the wide numbers, whose digits a double changes beyond its own precision. A
// text is the one field whose value read is its bytes: it has no such case.
TEST(TableReadBack, EveryFieldTypeKeepsWhatItStoresAndACopyByValueIsRefused)
{
    struct Case {
        const char* what;
        dbs::FieldDef field;
        std::string stored;
        std::optional<dbs::FieldDef> widened{};  // the layout's field, where it is wider
        std::string kept{};                      // what the widened field holds
        bool valueCopyDiffers = true;
    };
    const Case cases[] = {
        {"C: a text padded with zero bytes", {"WERT", 'C', 8, 0}, std::string("Abc\0\0\0\0\0", 8), {}, {}, false},
        {"N: blank", {"WERT", 'N', 8, 2}, "        "},
        {"N: an overflow's stars", {"WERT", 'N', 8, 2}, "********"},
        {"N: digits with letters after them", {"WERT", 'N', 8, 0}, "   12abc"},
        {"N: more digits than a double holds", {"WERT", 'N', 20, 0}, "12345678901234567891"},
        {"N(19,6): twelve places before the point", {"WERT", 'N', 19, 6}, "123456789012.123456"},
        {"N: blank, in a wider field", {"WERT", 'N', 8, 0}, "        ", dbs::FieldDef{"WERT", 'N', 11, 2},
         "           "},
        {"N(19,6) into N(20,7)", {"WERT", 'N', 19, 6}, "  1234567890.123456", dbs::FieldDef{"WERT", 'N', 20, 7},
         "  1234567890.1234560"},
        {"F: blank", {"WERT", 'F', 10, 3}, "          "},
        {"L: blank", {"WERT", 'L', 1, 0}, " "},
        {"L: unknown", {"WERT", 'L', 1, 0}, "?"},
        {"D: a date no calendar has", {"WERT", 'D', 8, 0}, "20231399"},
        {"D: zeros for no date", {"WERT", 'D', 8, 0}, "00000000"},
        {"M: a text ending in blanks", {"WERT", 'M', 10, 0}, "Bemerkung mit Leerzeichen am Ende   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const dbs::FieldDef layoutField = c.widened ? *c.widened : c.field;
        const dbs::TableLayout layout{"LISTE.DBF", {{"KEY", 'C', 4, 0}, layoutField, {"NEU", 'C', 5, 0}}, {}};
        {
            test::TempDir folder;
            const fs::path table = writeTable(folder.path(), c.field, c.stored);
            const auto rebuilt = rebuildTable(RebuildRequest{table, &layout, {}, {}});
            EXPECT_TRUE(rebuilt) << rebuilt.error();
            if (rebuilt) {
                EXPECT_EQ(heldIn(table, "WERT"), c.widened ? c.kept : c.stored);
            }
        }
        if (!c.valueCopyDiffers)
            continue;
        test::TempDir folder;
        const fs::path table = writeTable(folder.path(), c.field, c.stored);
        const auto before = folderBytes(folder.path());
        const auto rebuilt = rebuildTable(RebuildRequest{table, &layout, copyByValue, {}});
        if (rebuilt) {
            ADD_FAILURE() << "a copy by value passed the read-back";
            continue;
        }
        for (const std::string& part : {std::string("im Datensatz 1 liest die neue Tabelle im Feld WERT"),
                                        "statt \"" + rt::AllTrim(c.stored) + "\"", std::string("unver\xE4ndert erhalten")})
            EXPECT_NE(rebuilt.error().find(part), std::string::npos) << part << "\n" << rebuilt.error();
        EXPECT_TRUE(folderBytes(folder.path()) == before) << "the folder changed";
    }
}

}  // namespace
}  // namespace velm::data::read_back_test
