#include "exchange/xml_convert.h"
#include "exchange/xml_convert_settings.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_code_page.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"
#include "support/memo_texts.h"
#include "support/renames_cut.h"
#include "support/temp_folders.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velm::exchange {
namespace {

namespace fs = std::filesystem;
// Named in full: the result export tests beside it open a namespace of their own named "test".
using velm::test::TempDir;

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

using Row = std::vector<dbs::FieldValue>;

// Creates a table with the fields and rows (a monostate leaves the field blank).
void makeTable(const fs::path& path, const std::vector<dbs::FieldDef>& fields, const std::vector<Row>& rows,
               bool ansi)
{
    dbs::TableLayout layout{
        path.filename().string(), fields, {}, ansi ? dbs::TableCodePage::Ansi : dbs::TableCodePage::Oem};
    ASSERT_TRUE(dbs::recreateTable(path, layout));
    dbs::DbServer server(dbs::OpenSpec{path, false, false, "DBFCDX"});
    ASSERT_TRUE(server.isOpen()) << server.STATUS();
    for (const auto& row : rows) {
        ASSERT_TRUE(server.APPEND());
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (!std::holds_alternative<std::monostate>(row[i])) {
                // As another program stores it: the table's own characters, whatever page has them.
                ASSERT_TRUE(server.putCopiedField(static_cast<int>(i + 1), row[i])) << server.STATUS();
            }
        }
    }
    ASSERT_TRUE(server.COMMIT());
}

std::string folderText(const fs::path& folder)
{
    return folder.string() + "/";
}

rt::Status toXml(const fs::path& folder, const std::string& table, const std::string& xml)
{
    XMLBASE engine(folderText(folder), table, xml);
    engine.LMEMO = true;
    if (auto opened = engine.OPENDBF(); !opened)
        return opened;
    return engine.CREATEPAGE();
}

rt::Status toTable(const fs::path& folder, const std::string& xml, bool replace = true)
{
    XMLBASE engine(folderText(folder), "", xml);
    engine.setReplaceQuestion([replace](const fs::path&) { return replace; });
    return engine.READPAGE();
}

const std::vector<dbs::FieldDef> kMixedFields{{"NAME", 'C', 12, 0},  {"COUNT", 'N', 5, 0},
                                              {"PRICE", 'N', 10, 2}, {"BORN", 'D', 8, 0},
                                              {"PAID", 'L', 1, 0},   {"NOTE", 'M', 10, 0}};

TEST(XmlConvertWriter, GoldenDocumentAndEmptyTable)
{
    TempDir dir;
    makeTable(
        dir / "HORSES.DBF", kMixedFields,
        {Row{std::string("  Blitz"), 7.0, 12.5, *rt::Date::fromYmd(2020, 3, 4), true, std::string("a")}},
        true);
    ASSERT_TRUE(toXml(dir.path(), "HORSES.DBF", "HORSES.XML"));
    EXPECT_EQ(slurp(dir / "HORSES.XML"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
              "<ZODedoVuz>\r\n"
              "    <Table Name=\"HORSES\" CodePage=\"1252\">\r\n"
              "        <Field Name=\"NAME\" type=\"string\"  len=\"12\" minOccurs=\"0\" />\r\n"
              "        <Field Name=\"COUNT\" type=\"int\"  len=\"5\" dec=\"0\" minOccurs=\"0\" />\r\n"
              "        <Field Name=\"PRICE\" type=\"real\"  len=\"10\" dec=\"2\" minOccurs=\"0\" />\r\n"
              "        <Field Name=\"BORN\" type=\"datetime\" minOccurs=\"0\" />\r\n"
              "        <Field Name=\"PAID\" type=\"bool\" minOccurs=\"0\" />\r\n"
              "        <Field Name=\"NOTE\" type=\"memo\" minOccurs=\"0\" />\r\n"
              "    </Table>\r\n"
              "    <HORSES>\r\n"
              "        <NAME>  Blitz</NAME>\r\n"
              "        <COUNT>7</COUNT>\r\n"
              "        <PRICE>12.50</PRICE>\r\n"
              "        <BORN>20200304</BORN>\r\n"
              "        <PAID>true</PAID>\r\n"
              "        <NOTE>a</NOTE>\r\n"
              "    </HORSES>\r\n"
              "</ZODedoVuz>\r\n");

    makeTable(dir / "EMPTY.DBF", {{"A", 'C', 3, 0}}, {}, true);
    ASSERT_TRUE(toXml(dir.path(), "EMPTY.DBF", "EMPTY.XML"));
    EXPECT_EQ(slurp(dir / "EMPTY.XML"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<ZODedoVuz>\r\n    <Table Name=\"EMPTY\" CodePage=\"1252\">\r\n"
              "        <Field Name=\"A\" type=\"string\"  len=\"3\" minOccurs=\"0\" />\r\n    </Table>\r\n"
              "</ZODedoVuz>\r\n");
}

TEST(XmlConvertWriter, EscapesAndReadsBackUnchanged)
{
    TempDir dir;
    makeTable(dir / "ESC.DBF", {{"T", 'C', 10, 0}}, {Row{std::string("<&'\"")}, Row{std::string("&lt;")}},
              true);
    ASSERT_TRUE(toXml(dir.path(), "ESC.DBF", "ESC.XML"));
    const std::string xml = slurp(dir / "ESC.XML");
    EXPECT_NE(xml.find("<T>&lt;&amp;&apos;&quot;</T>"), std::string::npos);
    EXPECT_NE(xml.find("<T>&amp;lt;</T>"), std::string::npos);
    ASSERT_TRUE(toTable(dir.path(), "ESC.XML"));
    dbs::DbServer back(dbs::OpenSpec{dir / "ESCxx.DBF", true, true, "DBFCDX"});
    ASSERT_TRUE(back.isOpen());
    EXPECT_EQ(std::get<std::string>(back.FIELDGET(1)), "<&'\"      ");
    back.SKIP(1);
    EXPECT_EQ(std::get<std::string>(back.FIELDGET(1)), "&lt;      ");
}

// Every field of every record compared: stored bytes for the non-memo fields, the text for memos.
void expectSameTable(const fs::path& original, const fs::path& copy, bool byteEqual)
{
    dbs::DbServer a(dbs::OpenSpec{original, true, true, "DBFCDX"});
    dbs::DbServer b(dbs::OpenSpec{copy, true, true, "DBFCDX"});
    ASSERT_TRUE(a.isOpen() && b.isOpen()) << b.STATUS();
    EXPECT_EQ(dbs::storedCodePage(original).value(), dbs::storedCodePage(copy).value());
    ASSERT_EQ(a.FCOUNT(), b.FCOUNT());
    for (int i = 1; i <= a.FCOUNT(); ++i) {
        const auto fa = a.fieldInfo(i), fb = b.fieldInfo(i);
        EXPECT_EQ(fa.name, fb.name);
        EXPECT_EQ(fa.type, fb.type);
        EXPECT_EQ(fa.length, fb.length);
        EXPECT_EQ(fa.decimals, fb.decimals);
    }
    ASSERT_EQ(a.LASTREC(), b.LASTREC());
    for (a.GOTOP(), b.GOTOP(); !a.eof(); a.SKIP(1), b.SKIP(1)) {
        for (int i = 1; i <= a.FCOUNT(); ++i) {
            const bool text = a.fieldInfo(i).type == 'M' || a.fieldInfo(i).type == 'C';
            if (byteEqual && !text)
                EXPECT_EQ(a.storedField(i), b.storedField(i)) << a.fieldInfo(i).name << " #" << a.RECNO();
            else
                EXPECT_EQ(a.FIELDGET(i), b.FIELDGET(i)) << a.fieldInfo(i).name << " #" << a.RECNO();
        }
    }
}

// XML 1.0 cannot hold control characters other than tab, LF and CR (not even as "&#1;"): a
// table holding one is refused with its record and field named, while tab, LF and CR go
// through and come back.
TEST(XmlConvertWriter, ControlCharactersAreRefusedNamingRecordAndFieldTabAndLineEndsRoundTrip)
{
    const std::vector<dbs::FieldDef> fields{{"T", 'C', 10, 0}, {"NOTE", 'M', 10, 0}};
    const struct {
        std::string text, memo, named;
    } refused[] = {
        {"a\x01b", "", "field T of record 2"},
        {"ok", "line\x1F", "field NOTE of record 2"},
        {std::string("nul\0", 4), "", "field T of record 2"},
    };
    for (const auto& c : refused) {
        TempDir dir;
        makeTable(dir / "CTRL.DBF", fields, {Row{std::string("fine"), std::string("x")}, Row{c.text, c.memo}},
                  true);
        const auto result = toXml(dir.path(), "CTRL.DBF", "CTRL.XML");
        ASSERT_FALSE(result) << c.named;
        EXPECT_TRUE(result.is(rt::ErrorKind::Invalid));
        EXPECT_NE(result.error().find(c.named), std::string::npos) << result.error();
        EXPECT_NE(result.error().find("CTRL.DBF"), std::string::npos) << result.error();
        EXPECT_FALSE(fs::exists(dir / "CTRL.XML"));
        EXPECT_FALSE(fs::exists(dir / "CTRL.XML.tmp"));
    }

    TempDir dir;
    makeTable(dir / "WS.DBF", fields, {Row{std::string("a\tb"), std::string("one\r\ntwo\nthree\tfour\r")}},
              true);
    ASSERT_TRUE(toXml(dir.path(), "WS.DBF", "WS.XML"));
    ASSERT_TRUE(toTable(dir.path(), "WS.XML"));
    expectSameTable(dir / "WS.DBF", dir / "WSxx.DBF", true);
}

// A number another program stored in a form its field's type does not take ("12.5" in an N(8,0)
// field, a value with more decimals than the field has) is named with record and field when the
// document is written: no document "XML -> DBF" and the schema would refuse.
TEST(XmlConvertWriter, ANumberItsFieldTypeCannotHoldIsNamedAndNoDocumentWritten)
{
    const std::vector<dbs::FieldDef> fields{{"NUM", 'N', 8, 0}, {"PRICE", 'N', 8, 2}};
    const struct {
        int position;
        const char* stored;
        const char* named;
    } cases[] = {
        {1, "    12.5", "The field NUM of record 2 of "},
        {2, "  1.2345", "The field PRICE of record 2 of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        makeTable(dir / "NUMS.DBF", fields, {Row{12.0, 1.5}, Row{3.0, 2.25}}, true);
        {
            dbs::DbServer table(dbs::OpenSpec{dir / "NUMS.DBF", false});
            ASSERT_TRUE(table.GOTO(2) && table.putStoredField(c.position, c.stored)) << table.STATUS();
            ASSERT_TRUE(table.COMMIT());
        }
        const auto result = toXml(dir.path(), "NUMS.DBF", "NUMS.XML");
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.is(rt::ErrorKind::Invalid));
        EXPECT_NE(result.error().find(c.named), std::string::npos) << result.error();
        EXPECT_NE(result.error().find("NUMS.DBF holds \"" + rt::AllTrim(c.stored) + "\", which its type N(8,"),
                  std::string::npos)
            << result.error();
        EXPECT_FALSE(fs::exists(dir / "NUMS.XML"));
    }
}

// A memo the files cannot give (its block beyond the end of the memo file, longer than the
// file, or a pointer that is no block number) stops the document with the record and field
// named; no document is presented with that memo emptied, and an earlier one stays as it was.
TEST(XmlConvertWriter, AnUnreadableMemoStopsTheDocumentNamingRecordAndField)
{
    const std::vector<dbs::FieldDef> fields{{"T", 'C', 5, 0}, {"NOTE", 'M', 10, 0}};
    const std::vector<Row> rows{Row{std::string("one"), std::monostate{}}, Row{std::string("two"), std::string(100, 'm')},
                                Row{std::string("three"), std::string("last")}};
    // The record's bytes: the deletion flag, T, then the memo's block pointer.
    constexpr std::size_t kPointer = 1 + 5;
    const auto damage = [](std::string& dbf, std::string& fpt, int how) {
        const std::size_t header = static_cast<unsigned char>(dbf[8]) | static_cast<unsigned char>(dbf[9]) << 8;
        const std::size_t length = static_cast<unsigned char>(dbf[10]) | static_cast<unsigned char>(dbf[11]) << 8;
        const std::size_t pointer = header + length + kPointer;  // record 2
        const std::size_t block = std::stoul(dbf.substr(pointer, 10));
        switch (how) {
        case 0: fpt.resize(block * 64); break;                      // the memo file cut before it
        case 1: fpt.replace(block * 64 + 4, 4, "\x7F\xFF\xFF\xF0"); break;  // longer than the file
        default: dbf.replace(pointer, 10, "  garbage!"); break;    // no block number
        }
    };
    for (int how : {0, 1, 2}) {
        SCOPED_TRACE(how);
        TempDir dir;
        makeTable(dir / "DAMG.DBF", fields, rows, true);
        std::string dbf = slurp(dir / "DAMG.DBF"), fpt = slurp(dir / "DAMG.FPT");
        damage(dbf, fpt, how);
        spit(dir / "DAMG.DBF", dbf);
        spit(dir / "DAMG.FPT", fpt);
        spit(dir / "DAMG.XML", "the document of yesterday");

        const auto result = toXml(dir.path(), "DAMG.DBF", "DAMG.XML");
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.is(rt::ErrorKind::Damaged));
        EXPECT_NE(result.error().find("The field NOTE of record 2 of "), std::string::npos) << result.error();
        EXPECT_NE(result.error().find("DAMG.DBF cannot be read: it is damaged. The document was not written."),
                  std::string::npos)
            << result.error();
        EXPECT_EQ(slurp(dir / "DAMG.XML"), "the document of yesterday");
        EXPECT_FALSE(fs::exists(dir / "DAMG.XML.tmp"));
    }
}

// The records are read in the file's order: a damaged index does not stand in the way, while
// a table cut inside its last record is refused rather than written without that record.
TEST(XmlConvertWriter, ACutTableIsRefusedADamagedIndexIsNoHindrance)
{
    TempDir dir;
    const dbs::TableLayout layout{"PR.DBF", {{"VNR", 'C', 10, 0}}, {{"VNR", "VNR"}}};
    ASSERT_TRUE(dbs::ensureTable(dir / "PR.DBF", layout));
    {
        dbs::DbServer table(dbs::OpenSpec{dir / "PR.DBF", false, false, "DBFCDX"});
        for (const char* event : {"S000000003", "S000000001", "S000000002"})
            ASSERT_TRUE(table.APPEND() && table.FIELDPUT("VNR", dbs::FieldValue(std::string(event))));
        ASSERT_TRUE(table.COMMIT());
    }
    std::string index = slurp(dir / "PR.CDX");
    index.replace(512, 512, std::string(512, 'x'));
    spit(dir / "PR.CDX", index);
    ASSERT_TRUE(toXml(dir.path(), "PR.DBF", "PR.XML"));
    const std::string xml = slurp(dir / "PR.XML");
    EXPECT_LT(xml.find("S000000003"), xml.find("S000000001"));
    EXPECT_LT(xml.find("S000000001"), xml.find("S000000002"));

    const std::string whole = slurp(dir / "PR.DBF");
    spit(dir / "PR.DBF", whole.substr(0, whole.size() - 4));  // inside the last record
    const auto cut = toXml(dir.path(), "PR.DBF", "PR.XML");
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.is(rt::ErrorKind::Damaged));
    EXPECT_NE(cut.error().find("PR.DBF is damaged: its header counts more records than the file holds whole (2)"),
              std::string::npos)
        << cut.error();
    EXPECT_EQ(slurp(dir / "PR.XML"), xml);
}

TEST(XmlConvertRoundTrip, AnsiAndOemTablesWithBlanksMemosAndBlockBoundaries)
{
    const std::string umlauts = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF";
    // A value long enough to cross the reader's blocks, with a two-byte character on the edge.
    std::string across(200, 'x');
    std::string memo = std::string(1023, 'a') + "\xFC" + std::string(70000, 'b') + "\r\nEnde " + umlauts;
    for (bool ansi : {true, false}) {
        for (int records : {0, 1, 300}) {
            SCOPED_TRACE(std::string(ansi ? "ANSI " : "OEM ") + std::to_string(records));
            TempDir dir;
            std::vector<Row> rows;
            for (int r = 0; r < records; ++r) {
                if (r % 3 == 1)
                    rows.push_back(Row{std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{},
                                       std::monostate{}, std::monostate{}});
                else
                    rows.push_back(Row{umlauts + std::to_string(r), static_cast<double>(-r), 1234567.25 + r,
                                       *rt::Date::fromYmd(1999, 12, 1 + r % 28), r % 2 == 0,
                                       r == 0 ? memo : "Notiz " + umlauts});
            }
            makeTable(dir / "MIXD.DBF", kMixedFields, rows, ansi);
            ASSERT_TRUE(toXml(dir.path(), "MIXD.DBF", "MIXD.XML"));
            const auto back = toTable(dir.path(), "MIXD.XML");
            ASSERT_TRUE(back) << back.error();
            expectSameTable(dir / "MIXD.DBF", dir / "MIXDxx.DBF", ansi);
        }
    }
}

TEST(XmlConvertReader, RefusedDocumentsLeaveNoFile)
{
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<ZODedoVuz>\r\n<Table Name=\"ABCD\">\r\n"
        "<Field Name=\"N\" type=\"int\"  len=\"5\" dec=\"0\" minOccurs=\"0\" />\r\n";
    const struct {
        const char* what;
        std::string document;
    } cases[] = {
        {"truncated", head + "</Table>\r\n<ABCD>\r\n<N>1</N>\r\n"},
        {"unclosed tag", head + "</Table>\r\n<ABCD>\r\n<N>1</N\r\n</ABCD>\r\n</ZODedoVuz>\r\n"},
        {"closing tag in schema", head + "</Field></Table>\r\n</ZODedoVuz>\r\n"},
        {"no </Table>", "<ZODedoVuz></ZODedoVuz>"},
        {"abc in N", head + "</Table>\r\n<ABCD>\r\n<N>abc</N>\r\n</ABCD>\r\n</ZODedoVuz>\r\n"},
        {"too wide N", head + "</Table>\r\n<ABCD>\r\n<N>123456</N>\r\n</ABCD>\r\n</ZODedoVuz>\r\n"},
        {"table name ..\\x",
         "<ZODedoVuz><Table Name=\"..\\x\"><Field Name=\"N\" type=\"bool\" /></Table></ZODedoVuz>"},
        {"type X", "<ZODedoVuz><Table Name=\"ABCD\"><Field Name=\"N\" type=\"X\" /></Table></ZODedoVuz>"},
        {"bad field name",
         "<ZODedoVuz><Table Name=\"ABCD\"><Field Name=\"A/B\" type=\"bool\" /></Table></ZODedoVuz>"},
        // What the table would lose without a word: a field the list does not name (also a
        // second field list), a field given twice, text beside the fields, an entity whose
        // text lies outside the document.
        {"unknown field", head + "</Table>\r\n<ABCD>\r\n<N>1</N><M>2</M>\r\n</ABCD>\r\n</ZODedoVuz>\r\n"},
        {"second field list",
         head + "</Table>\r\n<Table Name=\"EFGH\"><Field Name=\"N\" type=\"bool\" /></Table>\r\n</ZODedoVuz>\r\n"},
        {"field twice", head + "</Table>\r\n<ABCD>\r\n<N>1</N><N>2</N>\r\n</ABCD>\r\n</ZODedoVuz>\r\n"},
        {"text beside fields", head + "</Table>\r\n<ABCD>\r\n12<N>1</N>\r\n</ABCD>\r\n</ZODedoVuz>\r\n"},
        {"external entity",
         "<?xml version=\"1.0\"?>\r\n<!DOCTYPE ZODedoVuz [<!ENTITY n SYSTEM \"file:///etc/hostname\">]>\r\n"
         "<ZODedoVuz>\r\n<Table Name=\"ABCD\">\r\n<Field Name=\"N\" type=\"memo\" minOccurs=\"0\" />\r\n"
         "</Table>\r\n<ABCD>\r\n<N>a&n;b</N>\r\n</ABCD>\r\n</ZODedoVuz>\r\n"},
        {"entity of another file's declarations",
         "<?xml version=\"1.0\"?>\r\n<!DOCTYPE ZODedoVuz SYSTEM \"x.dtd\">\r\n"
         "<ZODedoVuz>\r\n<Table Name=\"ABCD\">\r\n<Field Name=\"N\" type=\"memo\" minOccurs=\"0\" />\r\n"
         "</Table>\r\n<ABCD>\r\n<N>a&n;b</N>\r\n</ABCD>\r\n</ZODedoVuz>\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        spit(dir / "IN.XML", c.document);
        const auto result = toTable(dir.path(), "IN.XML");
        EXPECT_FALSE(result) << c.what;
        EXPECT_NE(result.error().find("IN.XML"), std::string::npos) << c.what << ": " << result.error();
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<fs::path>{"IN.XML"}) << c.what;
    }
}

// The document is UTF-8 and holds what the table holds: an OEM table's characters that
// Windows-1252 lacks (the dotless i, a box-drawing line) are written as themselves and come
// back into a new OEM table byte for byte. A character the new table's code page cannot hold
// is refused, naming the record and the field, and no table is made.
TEST(XmlConvertRoundTrip, CharactersOfEitherCodePageAreWrittenAsTheyAreOrRefused)
{
    TempDir dir;
    const std::string oemBytes = "I\xD5 \xB3 \x84";  // "I", dotless i, box line, a umlaut in 850
    const std::vector<dbs::FieldDef> fields{{"NAME", 'C', 12, 0}, {"NOTE", 'M', 10, 0}};
    const std::string programText = rt::convert(oemBytes, rt::CodePage::Oem850, rt::CodePage::Windows1252);
    makeTable(dir / "OEMT.DBF", fields, {Row{programText, programText}}, false);
    ASSERT_TRUE(toXml(dir.path(), "OEMT.DBF", "OEMT.XML"));
    const std::string document = slurp(dir / "OEMT.XML");
    const std::string utf8 = "I\xC4\xB1 \xE2\x94\x82 \xC3\xA4";
    EXPECT_NE(document.find("<NAME>" + utf8 + "</NAME>"), std::string::npos) << document;
    EXPECT_NE(document.find("<NOTE>" + utf8 + "</NOTE>"), std::string::npos) << document;

    auto back = toTable(dir.path(), "OEMT.XML");
    ASSERT_TRUE(back) << back.error();
    {
        dbs::DbServer table(dbs::OpenSpec{dir / "OEMTxx.DBF"});
        ASSERT_TRUE(table.isOpen()) << table.STATUS();
        table.GOTOP();
        // The program text of the table's bytes, which it maps one to one.
        EXPECT_EQ(table.storedField(1), rt::PadR(programText, 12));
        EXPECT_EQ(dbs::asText(table.FIELDGET(2)), programText);
    }

    const auto document850 = [](const char* codePage, const std::string& second) {
        return std::string("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<ZODedoVuz>\r\n<Table Name=\"CHAR\" "
                           "CodePage=\"") +
               codePage +
               "\">\r\n<Field Name=\"NAME\" type=\"string\"  len=\"12\" minOccurs=\"0\" />\r\n</Table>\r\n"
               "<CHAR>\r\n<NAME>\xC3\xA4</NAME>\r\n</CHAR>\r\n<CHAR>\r\n<NAME>" +
               second + "</NAME>\r\n</CHAR>\r\n</ZODedoVuz>\r\n";
    };
    const struct {
        const char* codePage;
        const char* second;
        const char* missing;
    } refused[] = {
        {"1252", "x\xC4\xB1", "U+0131"},      // the dotless i into an ANSI table
        {"850", "\xE2\x82\xAC 5", "U+20AC"},  // the euro sign into an OEM table
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.codePage);
        TempDir other;
        spit(other / "IN.XML", document850(c.codePage, c.second));
        const auto result = toTable(other.path(), "IN.XML");
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find(std::string("record 2, field NAME: the character ") + c.missing +
                                      " is not in the code page " + c.codePage),
                  std::string::npos)
            << result.error();
        EXPECT_FALSE(fs::exists(other / "CHARxx.DBF"));
    }
}

// A DOS table is written by its own code-page mark: a 437 table's characters as 437 has
// them (not read as 850), with CodePage="437"; a mark of a page the converter does not
// convert is refused naming it, and no document is written. The document goes back into a
// table of the page it names, marked so, with the bytes the first table held.
TEST(XmlConvertWriter, ADosTableIsWrittenByItsOwnMarkOrRefusedNamingIt)
{
    const struct {
        unsigned char mark;
        rt::CodePage page;      // how the bytes are meant
        const char* bytes;      // the field's bytes in the table
        const char* utf8;       // what the document holds, or none
        const char* refusal;    // what the refusal names, or none
    } cases[] = {
        {0x01, rt::CodePage::Oem437, "A\xB5" "B\xE0" "C\x9D" "D\x81", "A\xE2\x95\xA1" "B\xCE\xB1" "C\xC2\xA5" "D\xC3\xBC", nullptr},
        {0x0F, rt::CodePage::Oem437, "A\xB5" "B\xE0", "A\xE2\x95\xA1" "B\xCE\xB1", nullptr},
        {0x02, rt::CodePage::Oem850, "I\xD5 \xB3", "I\xC4\xB1 \xE2\x94\x82", nullptr},
        {0x64, rt::CodePage::Oem850, "A\xB5", nullptr, "code page 852 (mark 0x64"},
        {0x65, rt::CodePage::Oem850, "A\xB5", nullptr, "code page 866 (mark 0x65"},
        {0x6A, rt::CodePage::Oem850, "A\xB5", nullptr, "code page 737 (mark 0x6A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mark));
        TempDir dir;
        const fs::path table = dir / "DOS.DBF";
        makeTable(table, {{"NAME", 'C', 12, 0}}, {}, false);
        std::string header = slurp(table);
        header[29] = static_cast<char>(c.mark);  // as another program marks its table
        spit(table, header);
        {
            dbs::DbServer server(dbs::OpenSpec{table, false});
            ASSERT_TRUE(server.isOpen()) << server.STATUS();
            ASSERT_TRUE(server.APPEND());
            const std::string programText = rt::convert(c.bytes, c.page, rt::CodePage::Windows1252);
            ASSERT_TRUE(server.putCopiedField(1, dbs::FieldValue(programText))) << server.STATUS();
            ASSERT_TRUE(server.COMMIT());
        }
        ASSERT_NE(slurp(table).find(c.bytes), std::string::npos) << "the table holds the bytes";
        const rt::Status written = toXml(dir.path(), "DOS.DBF", "DOS.XML");
        if (c.refusal) {
            ASSERT_FALSE(written.ok());
            EXPECT_NE(written.error().find(c.refusal), std::string::npos) << written.error();
            EXPECT_FALSE(fs::exists(dir / "DOS.XML"));
            continue;
        }
        ASSERT_TRUE(written.ok()) << written.error();
        const std::string document = slurp(dir / "DOS.XML");
        EXPECT_NE(document.find(std::string("<NAME>") + c.utf8 + "</NAME>"), std::string::npos) << document;
        EXPECT_NE(document.find(std::string("CodePage=\"") + (c.page == rt::CodePage::Oem437 ? "437" : "850") + "\""),
                  std::string::npos)
            << document;
        const rt::Status back = toTable(dir.path(), "DOS.XML");
        ASSERT_TRUE(back.ok()) << back.error();
        const std::string made = slurp(dir / "DOSxx.DBF");
        EXPECT_EQ(static_cast<unsigned char>(made.at(29)), c.page == rt::CodePage::Oem437 ? 0x01 : 0x02);
        EXPECT_NE(made.find(c.bytes), std::string::npos) << "the new table holds the bytes";
    }
}

TEST(XmlConvertReader, ExistingTargetAnsweredNoStaysUntouched)
{
    TempDir dir;
    makeTable(dir / "KEEP.DBF", {{"A", 'C', 3, 0}}, {Row{std::string("new")}}, true);
    ASSERT_TRUE(toXml(dir.path(), "KEEP.DBF", "KEEP.XML"));
    spit(dir / "KEEPxx.DBF", "not a table of ours");
    EXPECT_TRUE(toTable(dir.path(), "KEEP.XML", false).is(rt::ErrorKind::InUse));
    EXPECT_EQ(slurp(dir / "KEEPxx.DBF"), "not a table of ours");
    ASSERT_TRUE(toTable(dir.path(), "KEEP.XML", true));
    expectSameTable(dir / "KEEP.DBF", dir / "KEEPxx.DBF", true);
}

// The files of a folder by name, byte for byte.
std::map<std::string, std::string> folderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = slurp(entry.path());
    return files;
}

// A document of NOTE.DBF ready to be read into NOTExx.DBF, which is there with other memo
// texts and its index; the folder's files as they are then.
std::map<std::string, std::string> replacedTableWithMemos(const fs::path& folder)
{
    const std::vector<dbs::FieldDef> fields{{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}};
    makeTable(
        folder / "NOTE.DBF", fields,
        {Row{std::string("EINS"), std::string("neu eins")}, Row{std::string("ZWEI"), std::string(600, 'n')}},
        true);
    EXPECT_TRUE(toXml(folder, "NOTE.DBF", "NOTE.XML"));
    makeTable(
        folder / "NOTExx.DBF", fields,
        {Row{std::string("ALT"), std::string(900, 'a')}, Row{std::string("ALT2"), std::string("alt zwei")}},
        true);
    EXPECT_TRUE(dbs::ensureTable(
        folder / "NOTExx.DBF",
        dbs::TableLayout{"NOTExx.DBF", fields, {{"NAME", "NAME"}}, dbs::TableCodePage::Ansi}));
    auto files = folderBytes(folder);
    EXPECT_TRUE(files.count("NOTExx.CDX") && files.count("NOTExx.FPT"))
        << "the replaced table has its memo and index";
    return files;
}

// The swap of the read table into the place of the one it replaces, cut at any of its renames.
// One rename the file system refuses: the folder is as it was, byte for byte. A crash: the
// table's name holds the replaced table with its own memo and index files, or the new table
// reading its own memo texts, or no table at all (its files lie aside): never a table beside
// a memo file that is not its own.
TEST(XmlConvertReader, ASwapCutAtAnyRenameLeavesNoTableBesideAnotherTablesMemoFile)
{
    using velm::test::RenamesCut;
    const std::vector<std::string> newTexts{"neu eins", std::string(600, 'n')};
    int renames = 0;
    {
        TempDir dir;
        (void)replacedTableWithMemos(dir.path());
        RenamesCut counting(1000, RenamesCut::Cut::Crash);
        rt::ScopedFaultInjector injected(counting);
        ASSERT_TRUE(toTable(dir.path(), "NOTE.XML"));
        renames = counting.seen();
        EXPECT_EQ(velm::test::memoTexts(dir / "NOTExx.DBF", "NOTE"), newTexts);
    }
    ASSERT_GT(renames, 1);
    for (RenamesCut::Cut cut : {RenamesCut::Cut::OneRefused, RenamesCut::Cut::Crash}) {
        for (int allowed = 0; allowed < renames; ++allowed) {
            SCOPED_TRACE((cut == RenamesCut::Cut::Crash ? "crash after rename " : "refusal after rename ") +
                         std::to_string(allowed));
            TempDir dir;
            const auto before = replacedTableWithMemos(dir.path());
            rt::Status read;
            {
                RenamesCut injector(allowed, cut);
                rt::ScopedFaultInjector injected(injector);
                read = toTable(dir.path(), "NOTE.XML");
            }
            ASSERT_FALSE(read);
            const auto files = folderBytes(dir.path());
            if (cut == RenamesCut::Cut::OneRefused) {
                EXPECT_NE(read.error().find("cannot be replaced"), std::string::npos) << read.error();
                EXPECT_TRUE(files == before) << "the folder's files changed";
                continue;
            }
            if (!files.count("NOTExx.DBF")) {
                // The failure says where the replaced table lies.
                EXPECT_NE(read.error().find("The old files lie aside (NOTExx.DBF under \"" +
                                            (dir / "NOTExx.DBF.old~").string() + "\""),
                          std::string::npos)
                    << read.error();
                continue;
            }
            if (files.at("NOTExx.DBF") == before.at("NOTExx.DBF")) {
                EXPECT_TRUE(files.count("NOTExx.FPT") && files.at("NOTExx.FPT") == before.at("NOTExx.FPT"));
                EXPECT_TRUE(files.count("NOTExx.CDX") && files.at("NOTExx.CDX") == before.at("NOTExx.CDX"));
                continue;
            }
            EXPECT_EQ(velm::test::memoTexts(dir / "NOTExx.DBF", "NOTE"), newTexts);
        }
    }
}

rt::Status writeSchema(const fs::path& folder, const std::vector<std::string>& tables, const std::string& xsd)
{
    XMLBASE engine(folderText(folder), tables.front(), xsd);
    rt::Status done = engine.OPENPAGEXSD();
    for (const std::string& table : tables) {
        engine.MAKEDBPATHNEU("", table);
        if (done)
            done = engine.OPENDBF();
        if (done)
            done = engine.WRITESCHEMAXSD();
        engine.CLOSE();
    }
    if (done)
        done = engine.CLOSEPAGEXSD();
    return done;
}

// The schema comment without its time: the line cut out of the file.
std::string withoutComment(std::string xsd)
{
    const auto comment = xsd.find("<!-- xml schema Generated from xml Document on ");
    EXPECT_NE(comment, std::string::npos);
    if (comment != std::string::npos)
        xsd.erase(comment, xsd.find("\r\n", comment) + 2 - comment);
    return xsd;
}

TEST(XmlConvertSchema, TwoTablesOneHeaderAndFooter)
{
    TempDir dir;
    makeTable(dir / "ONE.DBF", {{"A", 'C', 3, 0}, {"B", 'N', 6, 2}}, {}, true);
    makeTable(dir / "TWO.DBF", {{"D", 'D', 8, 0}, {"L", 'L', 1, 0}, {"I", 'N', 4, 0}}, {}, true);
    ASSERT_TRUE(writeSchema(dir.path(), {"ONE.DBF", "TWO.DBF"}, "BOTH.XSD"));
    EXPECT_EQ(withoutComment(slurp(dir / "BOTH.XSD")),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" elementFormDefault=\"qualified\" "
              "attributeFormDefault=\"unqualified\">\r\n"
              "<xs:simpleType name=\"dbfDate\">\r\n<xs:restriction base=\"xs:string\">\r\n"
              "<xs:pattern value=\"[0-9]{8}\" />\r\n</xs:restriction>\r\n</xs:simpleType>\r\n"
              "<xs:element name=\"ZODedoVuz\">\r\n<xs:complexType>\r\n<xs:sequence>\r\n"
              "<xs:element name=\"Table\" minOccurs=\"0\" maxOccurs=\"unbounded\">\r\n<xs:complexType>\r\n"
              "<xs:sequence>\r\n<xs:element name=\"Field\" minOccurs=\"0\" maxOccurs=\"unbounded\">\r\n"
              "<xs:complexType>\r\n<xs:anyAttribute processContents=\"skip\" />\r\n</xs:complexType>\r\n"
              "</xs:element>\r\n</xs:sequence>\r\n<xs:anyAttribute processContents=\"skip\" />\r\n"
              "</xs:complexType>\r\n</xs:element>\r\n"
              "<xs:element name=\"ONE\" minOccurs=\"0\" maxOccurs=\"unbounded\">\r\n<xs:complexType>\r\n"
              "<xs:sequence>\r\n"
              "<xs:element name=\"A\" type=\"xs:string\" minOccurs=\"0\" />\r\n"
              "<xs:element name=\"B\" type=\"xs:decimal\" minOccurs=\"0\" />\r\n"
              "</xs:sequence>\r\n</xs:complexType>\r\n</xs:element>\r\n"
              "<xs:element name=\"TWO\" minOccurs=\"0\" maxOccurs=\"unbounded\">\r\n<xs:complexType>\r\n"
              "<xs:sequence>\r\n"
              "<xs:element name=\"D\" type=\"dbfDate\" minOccurs=\"0\" />\r\n"
              "<xs:element name=\"L\" type=\"xs:boolean\" minOccurs=\"0\" />\r\n"
              "<xs:element name=\"I\" type=\"xs:integer\" minOccurs=\"0\" />\r\n"
              "</xs:sequence>\r\n</xs:complexType>\r\n</xs:element>\r\n"
              "</xs:sequence>\r\n</xs:complexType>\r\n</xs:element>\r\n</xs:schema>\r\n");
}

// The comment's time is the local time with the zone's own offset, summer and winter.
TEST(XmlConvertSchema, TheCommentGivesTheLocalTimeWithItsOffset)
{
    const char* previous = std::getenv("TZ");
    const std::string kept = previous ? previous : "";
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    TempDir dir;
    makeTable(dir / "ONE.DBF", {{"A", 'C', 3, 0}}, {}, true);
    const struct {
        int month;
        const char* expected;
    } cases[] = {{7, "Wed on Jul 1 2026 12:00:00 GMT+0200 -->"}, {1, "Thu on Jan 1 2026 11:00:00 GMT+0100 -->"}};
    for (const auto& c : cases) {
        const auto when = std::chrono::sys_days(std::chrono::year(2026) / c.month / 1) + std::chrono::hours(10);
        rt::setClock([when] { return std::chrono::system_clock::time_point(when); });
        ASSERT_TRUE(writeSchema(dir.path(), {"ONE.DBF"}, "ONE.XSD"));
        const std::string xsd = slurp(dir / "ONE.XSD");
        EXPECT_NE(xsd.find(std::string("Generated from xml Document on ") + c.expected), std::string::npos) << xsd;
    }
    rt::setClock({});
    if (previous)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// A code-page-850 table with character fields wider than one byte can count (300 and 1100
// characters) comes back with the same fields, values and code page; its document
// validates against the schema written over the same table, checked by an independent
// validator (xmllint), blank numbers, dates and logicals included.
TEST(XmlConvertRoundTrip, WideFieldsOfAnOemTableComeBackAndTheDocumentValidatesAgainstItsSchema)
{
    TempDir dir;
    const std::vector<dbs::FieldDef> fields{{"BEMERKUNG", 'C', 300, 0}, {"ERFOLGE", 'C', 1100, 0},
                                            {"ANZAHL", 'N', 12, 0},    {"BETRAG", 'N', 10, 2},
                                            {"DATUM", 'D', 8, 0},      {"BEZAHLT", 'L', 1, 0},
                                            {"NOTIZ", 'M', 10, 0}};
    const std::string umlauts = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF \xE9";
    const std::string remark = umlauts + std::string(300 - umlauts.size() - 1, 'r') + "!";
    std::string successes;
    for (int i = 0; successes.size() < 1090; ++i)
        successes += "Platz " + std::to_string(i % 9 + 1) + " in Gro\xDF" "gl\xF6" "ckner; ";
    successes.resize(1100, 'e');
    makeTable(dir / "SCH.DBF", fields,
              {Row{remark, successes, 12345678901.0, -1234.5, *rt::Date::fromYmd(2024, 3, 15), false,
                   std::string("Notiz <&> ") + umlauts},
               Row{std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{},
                   std::monostate{}, std::monostate{}},
               Row{std::string("  kurz"), std::string("x"), 0.0, 0.5, *rt::Date::fromYmd(1901, 1, 1), true,
                   std::monostate{}}},
              false);
    ASSERT_TRUE(toXml(dir.path(), "SCH.DBF", "SCH.XML"));
    const auto back = toTable(dir.path(), "SCH.XML");
    ASSERT_TRUE(back) << back.error();
    expectSameTable(dir / "SCH.DBF", dir / "SCHxx.DBF", true);
    EXPECT_EQ(slurp(dir / "SCHxx.DBF")[29], slurp(dir / "SCH.DBF")[29]);  // the code page mark
    {
        dbs::DbServer copy(dbs::OpenSpec{dir / "SCHxx.DBF", true, true, "DBFCDX"});
        ASSERT_TRUE(copy.isOpen()) << copy.STATUS();
        EXPECT_EQ(dbs::storedCodePage(dir / "SCHxx.DBF").value(), dbs::TableCodePage::Oem);
        EXPECT_EQ(std::get<std::string>(copy.FIELDGET(1)), remark);
        EXPECT_EQ(std::get<std::string>(copy.FIELDGET(2)), successes);
    }

    ASSERT_TRUE(writeSchema(dir.path(), {"SCH.DBF"}, "SCH.XSD"));
    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", "--schema", QString::fromStdString((dir / "SCH.XSD").string()),
                              QString::fromStdString((dir / "SCH.XML").string())});
    ASSERT_TRUE(xmllint.waitForStarted()) << "xmllint (Debian's libxml2-utils) is needed for this test";
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

// The document carries the fields and records, no tags: the table read back from an
// indexed source is a table without index, its header not naming one, so it opens sound
// (a header mark without its index file would open as a damaged table).
TEST(XmlConvertRoundTrip, AnIndexedSourceComesBackAsATableWithoutIndex)
{
    TempDir dir;
    const dbs::TableLayout layout{"PR.DBF", {{"VNR", 'C', 9, 0}, {"PRNR", 'C', 2, 0}}, {{"NUMMER", "VNR+PRNR"}}};
    ASSERT_TRUE(dbs::ensureTable(dir / "PR.DBF", layout));
    {
        dbs::DbServer source(dbs::OpenSpec{dir / "PR.DBF", false, false, "DBFCDX"});
        ASSERT_TRUE(source.APPEND() && source.FIELDPUT("VNR", dbs::FieldValue(std::string("000000001"))));
        ASSERT_TRUE(source.FIELDPUT("PRNR", dbs::FieldValue(std::string("05"))) && source.COMMIT());
    }
    ASSERT_NE(slurp(dir / "PR.DBF")[28] & 0x01, 0);  // the source names its index

    ASSERT_TRUE(toXml(dir.path(), "PR.DBF", "PR.XML"));
    ASSERT_TRUE(toTable(dir.path(), "PR.XML"));
    EXPECT_EQ(slurp(dir / "PRxx.DBF")[28] & 0x01, 0);
    EXPECT_FALSE(dbs::findFile(dir / "PRxx.CDX"));
    dbs::DbServer back(dbs::OpenSpec{dir / "PRxx.DBF", true, true, "DBFCDX"});
    ASSERT_TRUE(back.isOpen()) << back.STATUS();
    EXPECT_EQ(back.ORDERCOUNT(), 0);
    EXPECT_EQ(dbs::asText(back.FIELDGET("PRNR")), "05");
}

// A deleted record is not shown by the programs: the document leaves it out whether or not
// the process hides deleted records, so that the table read back holds only live ones.
TEST(XmlConvertRoundTrip, DeletedRecordsAreLeftOutWhateverTheProcessHides)
{
    const bool hiddenBefore = rt::settings().deletedHidden;
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "deleted records hidden" : "deleted records shown");
        rt::settings().deletedHidden = hidden;
        TempDir dir;
        makeTable(dir / "DEL.DBF", {{"NAME", 'C', 8, 0}},
                  {Row{std::string("Anna")}, Row{std::string("Bert")}, Row{std::string("Carl")}}, true);
        {
            dbs::DbServer table(dbs::OpenSpec{dir / "DEL.DBF", false, false, "DBFCDX"});
            ASSERT_TRUE(table.GOTO(2));
            ASSERT_TRUE(table.DELETE()) << table.STATUS();
        }
        ASSERT_TRUE(toXml(dir.path(), "DEL.DBF", "DEL.XML"));
        const std::string xml = slurp(dir / "DEL.XML");
        EXPECT_NE(xml.find("<NAME>Anna</NAME>"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("Bert"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<NAME>Carl</NAME>"), std::string::npos) << xml;

        ASSERT_TRUE(toTable(dir.path(), "DEL.XML"));
        rt::settings().deletedHidden = false;
        dbs::DbServer back(dbs::OpenSpec{dir / "DELxx.DBF", true, true, "DBFCDX"});
        ASSERT_TRUE(back.isOpen()) << back.STATUS();
        EXPECT_EQ(back.LASTREC(), 2u);
        std::vector<std::string> names;
        for (back.GOTOP(); !back.eof(); back.SKIP(1)) {
            EXPECT_FALSE(back.deleted());
            names.push_back(dbs::asText(back.FIELDGET("NAME")));
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Anna    ", "Carl    "}));
    }
    rt::settings().deletedHidden = hiddenBefore;
}

TEST(XmlConvertWriter, MissingSourceAndShortPathAreReportedWithoutFile)
{
    TempDir dir;
    EXPECT_TRUE(toXml(dir.path(), "NONE.DBF", "NONE.XML").is(rt::ErrorKind::NotFound));
    XMLBASE shortName("", "", "A.X");
    EXPECT_FALSE(shortName.OPENPAGEXSD());
    EXPECT_TRUE(shortName.WRITESCHEMAXSD());  // nothing open: nothing written, no failure
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(XmlConvertPaths, AddBackslash)
{
    EXPECT_EQ(ADDBACKSLASH("C:\\a"), "C:\\a\\");
    EXPECT_EQ(ADDBACKSLASH("C:\\a\\\\\\"), "C:\\a\\");
    EXPECT_EQ(ADDBACKSLASH(""), "\\");
    EXPECT_EQ(ADDBACKSLASH("  C:\\a\\  "), "C:\\a\\");
    EXPECT_EQ(ADDBACKSLASH("/home/a/"), "/home/a\\");
    EXPECT_EQ(XMLBASE("", "", "NAME.XML").FULLPATH(), "NAME.XML");
}

TEST(XmlConvertSettings, BufferedValuesAreTrimmedUnbufferedTakeAllAfterTheFirstEquals)
{
    TempDir dir;
    win::userFolders().applicationData = dir.path();
    spit(dir / "XmlConvert.ini",
         "[Other]\r\nSourcePath=x\r\n[XMLConvert]\r\nSourcePath=  C:\\a=b  \r\n[Next]\r\n");
    EXPECT_EQ(GETINISTRING("XMLConvert", "SourcePath", "XmlConvert.ini"), "C:\\a=b");
    EXPECT_EQ(GETUNBUFFEREDINISTRING("XMLConvert", "SourcePath", "XmlConvert.ini"), "  C:\\a=b  ");
    EXPECT_EQ(GETINISTRING("XMLConvert", "Missing", "XmlConvert.ini", true), "");
    EXPECT_EQ(GETINISTRING("XMLConvert", "ConvType", "None.ini"), "");
    ASSERT_TRUE(PUTINISTRING("XMLConvert", "ConvType", "XmlConvert.ini", "2"));
    EXPECT_EQ(GETINISTRING("XMLConvert", "ConvType", "XmlConvert.ini"), "2");
    win::userFolders().applicationData.clear();
}

}  // namespace
}  // namespace velm::exchange
