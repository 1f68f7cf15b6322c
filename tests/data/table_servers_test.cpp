// Behaviour particular to single table servers and to the two bases: the event number in
// the results table's name, the print table created anew, a legacy mark-sequence table,
// opening another file, the clubs' scrambled fields, and the hand-written base's record
// counting and blanking deletion.

#include "data/abzeichentyp.h"
#include "data/abztypx.h"
#include "data/apr.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/qmptemp.h"
#include "data/scrambler.h"
#include "data/table_access.h"
#include "data/ve.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/os_faults.h"
#include "platform/xbase/table.h"
#include "support/refused_open.h"
#include "server_fixture.h"

#include <fstream>
#include <iterator>

namespace velm::test {
namespace {

TEST(EventNumbers, ALetterThenNineLettersOrDigitsIsAccepted)
{
    // The rows pin the form down as an upper-case A to Z followed by nine upper-case letters or
    // digits. Nine and eleven characters fail on length; "S/00000001" and "S000 00001" have the
    // right ten and fail on one character. The "\xC4" literal is split because a hex escape takes
    // in every hex digit after it, so the zeros would become part of the escape.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"S000000001", true},
        {"S123456789", true},
        {"s000000001", false},
        {"S00000001", false},
        {"S0000000001", false},
        {"", false},
        {"X000000001", true},
        {"S00000000A", true},
        {"SABCDE1234", true},
        {"1000000001", false},
        {"S..\\..\\xy", false},
        {"S/00000001", false},
        {"S000 00001", false},
        {"\xC4"
         "000000001",
         false},
        {"S00000000a", false},
        {"S0000.0001", false},
    };
    for (const auto& [number, valid] : cases)
        EXPECT_EQ(data::isValidEventNumber(number), valid) << number;
    // Outer blanks are cut before the form is checked, and the caller gets the trimmed ten
    // characters back, so a table name can be built from the result directly.
    auto trimmed = data::checkedEventNumber(" S000000042 ");
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(*trimmed, "S000000042");
}

TEST_F(ServerTest, ResultsTableIsNamedByAValidEventNumberOnly)
{
    // A number stored in another form is named as stored (another program wrote it into the
    // active-event table: nothing was typed that could be entered again).
    for (const char* bad : {"", "S0000001", "..\\QMSTAMM", "S00000000/", "s000000042"}) {
        SCOPED_TRACE(bad);
        // The number has to be set before the server is constructed, because the constructor
        // builds the table's name from it.
        host.setEventNumber(bad);
        data::APR results(host);
        EXPECT_FALSE(results.isOpen());
        // For the empty string `*bad` is the terminating zero, so the fixed message is expected;
        // the other four numbers expect the text built from the stored number.
        EXPECT_EQ(results.STATUS(),
                  *bad ? data::activeEventNumberText(bad) : std::string(data::kInvalidEventNumberMessage));
        EXPECT_EQ(results.statusKind(), rt::ErrorKind::Invalid);
    }
    // Checked before the first valid number, whose opening creates a table here; a later check
    // could not show that the refused numbers created none.
    EXPECT_TRUE(std::filesystem::is_empty(dataFolder()));

    host.setEventNumber("S000000007");
    data::APR results(host);
    ASSERT_TRUE(results.isOpen()) << results.STATUS();
    EXPECT_EQ(results.CNAME(), "S000000007APR.DBF");
    // A server keeps serving the table of the event that was active when it opened.
    host.setEventNumber("S000000008");
    ASSERT_TRUE(results.APPEND());
    EXPECT_TRUE(results.PRNUM("001"));
    EXPECT_TRUE(results.BESTANDEN(true));
    EXPECT_TRUE(results.UNLOCK());
    // Closing first means the row is read back below through a new server, from the table file
    // itself.
    results.CLOSE();
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "S000000008APR.DBF"));
    host.setEventNumber("S000000007");
    data::APR again(host);
    // No positioning call is needed: a server that has just opened stands on a record, and this
    // table has one.
    EXPECT_EQ(again.PRNUM(), "001");
    EXPECT_TRUE(again.BESTANDEN());
}

TEST_F(ServerTest, BadgeTypeChooserScopeLeavesOutShortNamesOutsideAToZzzz)
{
    {
        // The block ends the writing server before the reading one opens. The rows go in unsorted,
        // so the expected list can only come from the order and its bounds.
        data::ABZEICHENTYP types(host);
        for (const char* kurz : {"Reiter", "", "1er", "A", "zebra", "Zzzz9", "ZZ"}) {
            ASSERT_TRUE(types.APPEND());
            EXPECT_TRUE(types.KURZ(kurz));
            EXPECT_TRUE(types.UNLOCK());
        }
    }
    data::ABZEICHENTYP types(host);
    // Both bounds are keys of this order, so it is chosen before they are set.
    types.SETORDER(3);
    types.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("A   ")));
    types.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(std::string("Zzzz")));
    std::vector<std::string> shown;
    // With a scope set, GOTOP lands on the first key inside it, and eof() turns true once SKIP
    // passes the bottom bound.
    for (types.GOTOP(); !types.eof(); types.SKIP(1))
        shown.push_back(rt::AllTrim(types.KURZ()));
    // Keys compare by byte: the empty name and "1er" sort before "A   ", and "zebra" after "Zzzz"
    // because lower case follows upper case. "Zzzz9" stays in, since only the four characters of
    // the bound decide. "ZZ" precedes "Zzzz9" because 'Z' is less than 'z'.
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "Reiter", "ZZ", "Zzzz9"}));
}

TEST_F(ServerTest, AServerWithoutADataFolderStaysClosed)
{
    data::FixedDataHost noFolder{{}};
    data::ABZEICHENTYP types(noFolder);
    EXPECT_FALSE(types.isOpen());
    EXPECT_EQ(types.statusKind(), rt::ErrorKind::NotFound);
    // A closed server can still be called: a read gives an empty text and a write answers false,
    // so callers need no isOpen() check before each access.
    EXPECT_EQ(types.ID(), "");
    EXPECT_FALSE(types.ID("0000000001"));
}

TEST_F(ServerTest, PrintTableIsCreatedAnewAtEveryOpen)
{
    const auto path = scratchFolder() / "TMPAPR.DBF";
    // A table of another structure with a row stands there.
    ASSERT_TRUE(xbase::Table::create(path, {{"OTHER", 'C', 5, 0}}, true));
    {
        // The handle lives in this block only, so the file is released before the print table
        // replaces it.
        auto other = xbase::Table::open(path, {false});
        ASSERT_TRUE(other);
        ASSERT_TRUE((*other)->append());
    }
    {
        data::QMPTEMP print;
        ASSERT_TRUE(print.isOpen()) << print.STATUS();
        // 61 fields instead of the single OTHER show that the structure was replaced, and the zero
        // count below that the old row went with it.
        EXPECT_EQ(print.FCOUNT(), 61);
        EXPECT_EQ(print.LASTREC(), 0u);
        ASSERT_TRUE(print.APPEND());
        EXPECT_TRUE(print.HEAD1(std::string(50, 'x')));  // labels are stored whole
        EXPECT_TRUE(print.FIELDPUT("GEBORT", std::string("Bonn")));
        EXPECT_TRUE(print.COMMIT());
    }
    // The first server committed a row of the same structure, so an empty table here shows that a
    // matching file is recreated too, not reused.
    data::QMPTEMP second;
    EXPECT_EQ(second.LASTREC(), 0u);
    // With no record to stand on, the field still reads as blanks in its full width of 50, not as
    // an empty text.
    EXPECT_EQ(second.HEAD1(), std::string(50, ' '));
    EXPECT_FALSE(dbs::findFile(dbs::indexPathFor(path)));
}

// A write-protected results table whose index file is gone: its index cannot be built, but the
// table can be read. It opens for reading, its orders from its records, and says it takes no
// writes; nothing is written beside it.
TEST_F(ServerTest, AWriteProtectedTableWithoutItsIndexOpensForReadingWithOrdersFromItsRecords)
{
    // This has to be the name the host's event number yields, since both the removal of the index
    // and the refused opening go by it.
    const auto path = dataFolder() / "S000000001APR.DBF";
    {
        data::APR results(host);
        ASSERT_TRUE(results.isOpen()) << results.STATUS();
        // Entered out of order and with the same PRNUM, so a walk in record order would give MEIER
        // first and only SUCHNAME tells the rows apart.
        for (const char* name : {"MEIER", "ADLER", "ZIMMER"}) {
            ASSERT_TRUE(results.APPEND());
            ASSERT_TRUE(results.FIELDPUT("PRNUM", std::string("001")));
            ASSERT_TRUE(results.FIELDPUT("SUCHNAME", std::string(name)));
            ASSERT_TRUE(results.COMMIT());
        }
    }
    std::filesystem::remove(dbs::indexPathFor(path));
    // Only opening for writing is refused, and only for this file; opening for reading still
    // succeeds. It is installed after the rows are written, as they need a writable table.
    RefusedOpen writeProtected("S000000001APR.DBF", rt::FileOp::OpenForWrite, dataFolder());
    rt::ScopedFaultInjector refused(writeProtected);
    // The result carries the server together with its access level and the reason for it, so a
    // caller can show why writing is not possible.
    auto table = data::openReadable<data::APR>(host);
    ASSERT_TRUE(table.readable()) << table.access.reason;
    EXPECT_EQ(table.access.level, data::TableAccess::Level::ReadOnly);
    EXPECT_NE(table.access.reason.find("keine Berechtigung"), std::string::npos) << table.access.reason;
    ASSERT_TRUE(table.server->isOpen());
    // Both orders are there although the index file was removed; the last check of this test
    // confirms that none was written to provide them.
    EXPECT_EQ(table.server->ORDERCOUNT(), 2u);
    table.server->SETORDER(1);
    std::vector<std::string> names;
    for (table.server->GOTOP(); !table.server->eof(); table.server->SKIP(1))
        names.push_back(rt::AllTrim(dbs::asText(table.server->FIELDGET("SUCHNAME"))));
    EXPECT_EQ(names, (std::vector<std::string>{"ADLER", "MEIER", "ZIMMER"}));
    EXPECT_FALSE(dbs::findFile(dbs::indexPathFor(path)));
}

TEST_F(ServerTest, LegacyMarkSequenceTableReadsMissingPositionsAsEmpty)
{
    // A table of the short layout: ID, XML1/FELD1 .. XML9/FELD9, WAHL_DRSP.
    std::vector<xbase::FieldDef> fields{{"ID", 'C', 10, 0}};
    for (int n = 1; n <= 9; ++n) {
        fields.push_back({"XML" + std::to_string(n), 'C', 10, 0});
        fields.push_back({"FELD" + std::to_string(n), 'C', 50, 0});
    }
    // This makes 20 fields: ID, nine pairs and WAHL_DRSP, the count expected below.
    fields.push_back({"WAHL_DRSP", 'C', 1, 0});
    ASSERT_TRUE(xbase::Table::create(dataFolder() / "NOTENFOLGE.DBF", fields, false));
    {
        auto table = xbase::Table::open(dataFolder() / "NOTENFOLGE.DBF", {false});
        ASSERT_TRUE(table);
        ASSERT_TRUE((*table)->append());
        // The ninth pair is the last this layout has, so it marks the border between positions
        // that exist and those that read as empty.
        ASSERT_TRUE((*table)->fieldPut("FELD9", std::string("Note Dressur")));
        ASSERT_TRUE((*table)->fieldPut("XML9", std::string("NDU")));
    }
    data::NOTFOL sequences(host);
    ASSERT_TRUE(sequences.isOpen()) << sequences.STATUS();
    EXPECT_EQ(sequences.FCOUNT(), 20);  // an existing table is never changed
    EXPECT_EQ(rt::AllTrim(sequences.label(9)), "Note Dressur");
    EXPECT_EQ(rt::AllTrim(sequences.code(9)), "NDU");
    // A field the table lacks reads as "", without the blanks that pad an existing one, and a
    // write to it answers false instead of adding the field.
    EXPECT_EQ(sequences.FELD10(), "");
    EXPECT_EQ(sequences.code(12), "");
    EXPECT_FALSE(sequences.FELD11("x"));
}

TEST_F(ServerTest, OpeningAnotherFileKeepsItsFolderAndNameAndStillCreatesTheDefault)
{
    const auto copyFolder = root() / "Backup";
    std::filesystem::create_directories(copyFolder);
    ASSERT_TRUE(dbs::ensureTable(copyFolder / "APRSTAMM.DBF", data::PRSTAMM::LAYOUT()));
    data::OpenArgs args;
    // The file was created in upper case and is asked for in lower case, so finding it must not
    // depend on the case of its name.
    args.file = copyFolder / "aprstamm.dbf";
    args.shared = false;
    data::PRSTAMM copy(host, args);
    ASSERT_TRUE(copy.isOpen()) << copy.STATUS();
    EXPECT_EQ(copy.CDBFPATH(), copyFolder);
    EXPECT_FALSE(copy.isShared());
    // Naming another file does not skip the usual preparation: the default table is still created
    // in the data folder, beside the one actually opened.
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "APRSTAMM.DBF"));
}

TEST_F(ServerTest, BadgeTypeImportFileIsOpenedButNeverCreated)
{
    data::ABZTYPX absent;
    EXPECT_FALSE(absent.isOpen());
    EXPECT_TRUE(std::filesystem::is_empty(dataFolder()));

    const auto path = dataFolder() / "Abztypx.dbf";
    ASSERT_TRUE(dbs::ensureTable(path, data::ABZTYPX::LAYOUT()));
    {
        // The plain server fills the table, with "2" before "1" so that record order and sorted
        // order differ.
        dbs::DbServer fill({path, false});
        for (const char* id : {"2", "1"}) {
            EXPECT_TRUE(fill.APPEND());
            EXPECT_TRUE(fill.FIELDPUT("ID", std::string(id)));
        }
    }
    data::OpenArgs args;
    args.file = path;
    data::ABZTYPX file(args);
    ASSERT_TRUE(file.isOpen()) << file.STATUS();
    EXPECT_TRUE(file.isShared());
    // Order 0 is the record order, which is why the first row read is "2", the one appended first.
    EXPECT_EQ(file.ORDERNUMBER(), 0);
    EXPECT_EQ(rt::AllTrim(file.ID()), "2");
}

// Creates the empty clubs table before each test, so the servers opened in the tests find it in
// place. Tests fill it through addClubs and then open servers of their own.
class ClubsTable : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
    }

    // Records are numbered in the order of the names, and the VSCHL key is "K" plus the name, such
    // as "KBirke", which later tests seek. It returns void because ASSERT_TRUE can only be used in
    // a void function.
    void addClubs(std::initializer_list<const char*> names)
    {
        data::VE clubs(host);
        for (const char* name : names) {
            ASSERT_TRUE(clubs.APPEND());
            EXPECT_TRUE(clubs.VNAME(name));
            EXPECT_TRUE(clubs.VSUCHNAME(name));
            EXPECT_TRUE(clubs.VSCHL(std::string("K") + name));
            EXPECT_TRUE(clubs.UNLOCK());
        }
    }
};

TEST_F(ClubsTable, AddressFieldsAreStoredScrambledAndReadInClear)
{
    addClubs({"RV Lindenhof"});
    data::VE clubs(host);
    clubs.GOTOP();
    ASSERT_TRUE(clubs.RLOCK());
    const std::string koeln = "K\xf6ln";
    // The outer blanks are dropped before scrambling, so the place reads back as the bare name.
    ASSERT_TRUE(clubs.ORT("  " + koeln + " "));
    ASSERT_TRUE(clubs.PLZ(std::string(20, '5')));
    ASSERT_TRUE(clubs.STRASSE("   "));
    EXPECT_TRUE(clubs.UNLOCK());

    // FIELDGET returns the bytes as stored, while ORT() unscrambles them. The field is 29 wide,
    // and the padding after the scrambled text is plain blanks, so RTrim leaves exactly what
    // ENCODESTR gives.
    const std::string stored = dbs::asText(clubs.FIELDGET("ORT"));
    EXPECT_EQ(stored.size(), 29u);
    EXPECT_EQ(rt::RTrim(stored), data::ENCODESTR(koeln));
    EXPECT_NE(rt::RTrim(stored), koeln);
    EXPECT_EQ(clubs.ORT(), koeln);
    EXPECT_EQ(clubs.PLZ(), std::string(20, '5'));
    EXPECT_EQ(clubs.STRASSE(), "");
    // A field that is not scrambled comes back in its full width with its padding, unlike the
    // address fields, which read trimmed.
    EXPECT_EQ(clubs.VNAME().size(), 35u);
}

// A clubs table another program marked 852: a place typed with letters of that page goes in
// scrambled as that page's bytes ("Šumperk" reads back as "Šumperk" by the page), and one with
// a letter the page lacks is refused naming it and the page; the stored place stays.
TEST_F(ClubsTable, AnAddressGoesIntoATableMarked852ByThatPagesLetters)
{
    addClubs({"RV Lindenhof"});
    {
        std::ifstream in(dataFolder() / "VEREIN.DBF", std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // Byte 29 of the header holds the code page mark. It is changed while no server has the
        // table open, so the next one to open it reads the new mark.
        raw[29] = '\x64';  // as another program marks its table
        std::ofstream(dataFolder() / "VEREIN.DBF", std::ios::binary | std::ios::trunc) << raw;
    }
    data::VE clubs(host);
    clubs.GOTOP();
    ASSERT_EQ(clubs.textPage().marked, 852);
    ASSERT_TRUE(clubs.RLOCK());
    // The typed text is Windows-1252, where \x8A is "Š". ORT() returns bytes of the table's page,
    // so the comparison converts them with the server's own textPage().
    ASSERT_TRUE(clubs.ORT("\x8Aumperk M\xFChle")) << clubs.STATUS();
    EXPECT_EQ(rt::tableTextToUtf8(clubs.ORT(), clubs.textPage()), "\xC5\xA0umperk M\xC3\xBChle");
    EXPECT_FALSE(clubs.ORT("Mu\xF1oz"));
    // The message is Windows-1252 text: \x84 and \x93 are German quotation marks around the
    // refused letter \xF1, "ñ".
    EXPECT_NE(clubs.STATUS().find("\x84\xF1\x93"), std::string::npos) << clubs.STATUS();
    EXPECT_NE(clubs.STATUS().find("Codepage 852"), std::string::npos) << clubs.STATUS();
    EXPECT_EQ(rt::tableTextToUtf8(clubs.ORT(), clubs.textPage()), "\xC5\xA0umperk M\xC3\xBChle");
    EXPECT_TRUE(clubs.UNLOCK());
}

// A place whose scrambled form would lose its first character ("'" scrambles to a blank
// there) is refused, naming the field, and the stored place stays.
TEST_F(ClubsTable, AnAddressThatWouldNotReadBackIsRefused)
{
    addClubs({"RV Lindenhof"});
    data::VE clubs(host);
    clubs.GOTOP();
    ASSERT_TRUE(clubs.RLOCK());
    // A valid place is stored first, so that the check after the refusal can tell an untouched
    // field from one that was emptied or cut.
    ASSERT_TRUE(clubs.ORT("Telgte"));
    EXPECT_FALSE(clubs.ORT("'s-Hertogenbosch"));
    EXPECT_NE(clubs.STATUS().find("im Feld \"ORT\""), std::string::npos) << clubs.STATUS();
    EXPECT_EQ(clubs.statusKind(), rt::ErrorKind::Invalid);
    EXPECT_EQ(clubs.ORT(), "Telgte");
    EXPECT_TRUE(clubs.UNLOCK());
}

TEST_F(ClubsTable, KeyCountKeepsThePositionAndCountsTheScope)
{
    addClubs({"Adler", "Birke", "Buche", "Eiche"});
    data::VE clubs(host);
    EXPECT_EQ(clubs.ORDERNAME(), "NAM");
    // Record 3 is neither the first nor the last key, so a count that moved the record pointer
    // without restoring it would show.
    clubs.GOTO(3);
    EXPECT_EQ(clubs.KEYCOUNT(), 4u);
    EXPECT_EQ(clubs.RECNO(), 3u);

    // The same bound on both sides selects by prefix: "B" takes in Birke and Buche, hence the
    // count of 2.
    clubs.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("B")));
    clubs.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(std::string("B")));
    clubs.GOTOP();
    // Moves from Birke to Buche, so the position to be kept is not the one GOTOP would give.
    clubs.SKIP(1);
    const auto at = clubs.RECNO();
    EXPECT_EQ(clubs.KEYCOUNT(), 2u);
    EXPECT_EQ(clubs.RECNO(), at);

    // With no key in the scope GOTOP ends at eof, and counting has to give 0 and leave the server
    // there.
    clubs.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("X")));
    clubs.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(std::string("X")));
    clubs.GOTOP();
    EXPECT_EQ(clubs.KEYCOUNT(), 0u);
    EXPECT_TRUE(clubs.eof());
}

TEST_F(ClubsTable, DeleteUniqueBlanksTheRecordAndReturnsToTheFirstOfItsOrder)
{
    addClubs({"Adler", "Birke", "Eiche"});
    data::VE clubs(host);
    clubs.SETORDER(2);
    ASSERT_TRUE(clubs.SEEK(std::string("KBirke")));
    // Kept now because DELETEUNIQUE moves to another record, and the blanked row can no longer be
    // found by its key.
    const auto record = clubs.RECNO();
    ASSERT_TRUE(clubs.DELETEUNIQUE()) << clubs.STATUS();
    EXPECT_EQ(clubs.ORDERNUMBER(), 2);
    EXPECT_EQ(rt::AllTrim(clubs.VSCHL()), "KAdler");
    // The deleted row no longer counts among the keys, though its record stays in the table and
    // can still be reached by number below.
    EXPECT_EQ(clubs.KEYCOUNT(), 2u);

    clubs.GOTO(record);
    EXPECT_TRUE(clubs.deleted());
    EXPECT_EQ(rt::AllTrim(clubs.VNAME()), "");
    EXPECT_EQ(rt::AllTrim(clubs.VSCHL()), "");
}

TEST_F(ClubsTable, DeleteUniqueLeavesARecordLockedElsewhereAlone)
{
    addClubs({"Adler"});
    // A second server on the same table holds the record's lock, as another workstation would.
    data::VE other(host);
    other.GOTOP();
    ASSERT_TRUE(other.RLOCK());
    data::VE clubs(host);
    clubs.GOTOP();
    EXPECT_FALSE(clubs.DELETEUNIQUE());
    EXPECT_EQ(clubs.statusKind(), rt::ErrorKind::Locked);
    // Going to the record again makes the checks independent of where the refused call left the
    // server.
    clubs.GOTO(1);
    EXPECT_FALSE(clubs.deleted());
    EXPECT_EQ(rt::AllTrim(clubs.VNAME()), "Adler");
}

TEST_F(ServerTest, BlankRecordEmptiesEveryFieldTypeWithoutWriting)
{
    const dbs::TableLayout layout{"MIXED.DBF",
                                  {{"TEXT", 'C', 5, 0},
                                   {"NUM", 'N', 5, 1},
                                   {"DAY", 'D', 8, 0},
                                   {"NOTE", 'M', 10, 0},
                                   {"FLAG", 'L', 1, 0}},
                                  {}};
    const auto path = dataFolder() / "MIXED.DBF";
    ASSERT_TRUE(dbs::ensureTable(path, layout));
    dbs::DbServer mixed({path, false});
    ASSERT_TRUE(mixed.APPEND());
    // Every field first gets a value that differs from its blank form; otherwise a type that
    // BLANKRECORD passed over would go unnoticed.
    EXPECT_TRUE(mixed.FIELDPUT("TEXT", std::string("abc")));
    EXPECT_TRUE(mixed.FIELDPUT("NUM", 12.5));
    EXPECT_TRUE(mixed.FIELDPUT("DAY", *rt::Date::fromYmd(2020, 1, 2)));
    EXPECT_TRUE(mixed.FIELDPUT("NOTE", std::string("lang")));
    EXPECT_TRUE(mixed.FIELDPUT("FLAG", true));
    EXPECT_TRUE(mixed.COMMIT());

    EXPECT_TRUE(data::BLANKRECORD(mixed));
    // Blank differs by type: text keeps its width of 5 blanks, a number reads 0, a date is empty,
    // a memo is an empty text and a logical is false.
    EXPECT_EQ(dbs::asText(mixed.FIELDGET("TEXT")), "     ");
    EXPECT_EQ(dbs::asNumber(mixed.FIELDGET("NUM")), 0.0);
    EXPECT_TRUE(dbs::asDate(mixed.FIELDGET("DAY")).empty());
    EXPECT_EQ(dbs::asText(mixed.FIELDGET("NOTE")), "");
    EXPECT_FALSE(dbs::asLogical(mixed.FIELDGET("FLAG")));
}

}  // namespace
}  // namespace velm::test
