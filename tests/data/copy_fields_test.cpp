#include "data/copy_fields.h"

#include "platform/dbserver/array_server.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "support/temp_folders.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace velm::data {
namespace {

using dbs::ArrayServer;
using dbs::FieldInfo;
using dbs::FieldValue;

TEST(CopyFields, CopiesExactlyTheFieldsBothSidesHave)
{
    ArrayServer source(
        {{"NAME", 'C', 10, 0}, {"ORT", 'C', 10, 0}, {"ANZAHL", 'N', 3, 0}},
        {{FieldValue{std::string("Meier")}, FieldValue{std::string("Trier")}, FieldValue{7.0}},
         {FieldValue{std::string("Schulz")}, FieldValue{std::string("Bonn")}, FieldValue{9.0}}});
    // The target names ANZAHL in lower case, lacks ORT and has a field of its own.
    ArrayServer target({{"anzahl", 'N', 3, 0}, {"NAME", 'C', 10, 0}, {"EIGEN", 'C', 5, 0}});
    ASSERT_TRUE(target.APPEND());
    ASSERT_TRUE(target.FIELDPUT("EIGEN", FieldValue{std::string("bleibt")}));

    ASSERT_TRUE(source.GOTO(2));
    EXPECT_TRUE(COPYFIELDS(source, target));
    EXPECT_EQ(dbs::asText(target.FIELDGET("NAME")), "Schulz");
    EXPECT_EQ(dbs::asNumber(target.FIELDGET("anzahl")), 9.0);
    EXPECT_EQ(dbs::asText(target.FIELDGET("EIGEN")), "bleibt");
    EXPECT_EQ(target.FCOUNT(), 3);
    // Only the current record of either side is touched.
    EXPECT_EQ(target.LASTREC(), 1u);
    ASSERT_TRUE(source.GOTO(1));
    EXPECT_EQ(dbs::asText(source.FIELDGET("NAME")), "Meier");
}

TEST(CopyFields, NoCommonFieldsChangesNothing)
{
    ArrayServer source({{"A", 'C', 1, 0}}, {{FieldValue{std::string("x")}}});
    ArrayServer target({{"B", 'C', 1, 0}});
    ASSERT_TRUE(target.APPEND());
    ASSERT_TRUE(source.GOTOP());
    EXPECT_TRUE(COPYFIELDS(source, target));
    EXPECT_EQ(dbs::asText(target.FIELDGET("B")), dbs::asText(target.FIELDGET(1)));
    EXPECT_NE(dbs::asText(target.FIELDGET("B")), "x");
}

class CopyFieldsBetweenTables : public test::IsolatedFolders {
protected:
    std::filesystem::path makeTable(const char* name, std::vector<dbs::FieldDef> fields)
    {
        dbs::TableLayout layout;
        layout.fileName = name;
        layout.fields = std::move(fields);
        const auto path = dataFolder() / name;
        EXPECT_TRUE(dbs::ensureTable(path, layout).ok());
        return path;
    }
};

TEST_F(CopyFieldsBetweenTables, CopiesSharedFieldsAndStopsAtAValueTheTargetCannotTake)
{
    const auto from =
        makeTable("QUELLE.DBF", {{"NAME", 'C', 20}, {"ORT", 'C', 20}, {"PLZ", 'C', 5}, {"DATUM", 'D', 8}});
    // PLZ is a number here, so the text of the source cannot go in: the copy stops there, so
    // that the refusal keeps its reason and nothing after it is written.
    const auto to =
        makeTable("ZIEL.DBF", {{"NAME", 'C', 10}, {"PLZ", 'N', 5}, {"DATUM", 'D', 8}, {"NOTIZ", 'C', 10}});
    dbs::DbServer source(dbs::OpenSpec{from});
    dbs::DbServer target(dbs::OpenSpec{to});
    ASSERT_TRUE(source.isOpen()) << source.STATUS();
    ASSERT_TRUE(target.isOpen()) << target.STATUS();

    ASSERT_TRUE(source.APPEND());
    ASSERT_TRUE(source.FIELDPUT("NAME", FieldValue{std::string("Meier")}));
    ASSERT_TRUE(source.FIELDPUT("ORT", FieldValue{std::string("Trier")}));
    ASSERT_TRUE(source.FIELDPUT("PLZ", FieldValue{std::string("54290")}));
    ASSERT_TRUE(source.FIELDPUT("DATUM", FieldValue{rt::Date::fromYmd(2024, 3, 5).value()}));
    ASSERT_TRUE(source.COMMIT());

    ASSERT_TRUE(target.APPEND());
    ASSERT_TRUE(target.FIELDPUT("NOTIZ", FieldValue{std::string("bleibt")}));
    EXPECT_FALSE(COPYFIELDS(source, target));
    ASSERT_TRUE(target.COMMIT());
    ASSERT_TRUE(target.UNLOCK());

    EXPECT_EQ(rt::RTrim(dbs::asText(target.FIELDGET("NAME"))), "Meier");
    EXPECT_TRUE(dbs::asDate(target.FIELDGET("DATUM")).empty()) << "a field after the refused one";
    EXPECT_EQ(dbs::asNumber(target.FIELDGET("PLZ")), 0.0);
    EXPECT_EQ(rt::RTrim(dbs::asText(target.FIELDGET("NOTIZ"))), "bleibt");
}

// Between two tables the copy keeps what the source holds: another program's dotless i of a
// code-page-850 table goes into another 850 table byte for byte (before, the copy took it for a
// typed character and refused it as the stand-in "\x98"), and into a Windows-1252 table, which
// lacks it, the copy is refused naming the record, the field and the letter.
TEST_F(CopyFieldsBetweenTables, KeepsTheLettersTheSourceTableHoldsOrNamesTheOneTheTargetLacks)
{
    const auto from = makeTable("QUELLE.DBF", {{"NAME", 'C', 20}});
    dbs::DbServer source(dbs::OpenSpec{from});
    ASSERT_EQ(source.codePage(), rt::CodePage::Oem850);
    ASSERT_TRUE(source.APPEND());
    const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    ASSERT_TRUE(source.putCopiedField(1, FieldValue{held}));  // as another program stores it
    ASSERT_TRUE(source.COMMIT());
    for (const bool ansi : {false, true}) {
        SCOPED_TRACE(ansi ? "1252" : "850");
        dbs::TableLayout layout{ansi ? "ZIELA.DBF" : "ZIELO.DBF", {{"NAME", 'C', 20}}, {},
                                ansi ? dbs::TableCodePage::Ansi : dbs::TableCodePage::Oem};
        const auto to = dataFolder() / layout.fileName;
        ASSERT_TRUE(dbs::ensureTable(to, layout).ok());
        {
            dbs::DbServer target(dbs::OpenSpec{to});
            ASSERT_TRUE(target.APPEND());
            const bool copied = COPYFIELDS(source, target);
            EXPECT_EQ(copied, !ansi) << target.STATUS();
            if (ansi) {
                for (const char* named : {"Datensatz 1", "Feld NAME", "U+0131"})
                    EXPECT_NE(target.STATUS().find(named), std::string::npos) << named << " in " << target.STATUS();
                ASSERT_TRUE(target.discardPending());
                continue;
            }
            ASSERT_TRUE(target.COMMIT());
            ASSERT_TRUE(target.UNLOCK());
        }
        std::ifstream file(to, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_NE(bytes.find("Y\xD5ld\xD5z"), std::string::npos);
    }
}

}  // namespace
}  // namespace velm::data
