// The fixture layouts of tables this program only opens: a table made from each holds the
// fields and orders its users rely on.

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/ascii_case.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velm::data::tournament {
namespace {

// Creates tables from their fixture layouts in a temporary folder and checks that fields, orders
// and positions are those other code relies on. Each check names a table class; open() looks it
// up, writes the file, and hands back a server whose structure is then compared with the lists in
// the tests. Some lists name just the fields or orders that matter, while
// NamesEveryFieldItsServerDeclares demands the complete set.
constexpr const char* kFixtureLayoutsEvent = "S000000001";

// A length of 0 means that the length is not checked, only name and type. {"PFERD", "BORT", 'C',
// 0} accepts a character field of any length, {"PFERD", "PFSCHL", 'C', 10} only one of ten.
struct FixedField {
    const char* table;
    const char* field;
    char type;
    int length;
};

// The order number is the tag's place in the index, counted from 1, because users select by
// number. Inserting a tag ahead of another in a layout therefore breaks its users even if every
// key is still there.
struct FixedOrder {
    const char* table;
    int order;
    const char* key;
};

class FixtureTable : public ::testing::Test {
protected:
    // The reference is valid only until the next call, which replaces server_. The lists call this
    // repeatedly for the same class, and the previous server is still open while createFromLayout
    // runs, so that call has to succeed even when the table exists and is held by this process.
    dbs::DbServer& open(const char* className)
    {
        const TournamentTable* table = findTable(className);
        EXPECT_NE(table, nullptr) << className;
        EXPECT_TRUE(table->fixtureLayout) << className;
        EXPECT_TRUE(createFromLayout(*table, folder_.path(), kFixtureLayoutsEvent));
        server_ = std::make_unique<dbs::DbServer>(
            dbs::OpenSpec{*pathIn(*table, folder_.path(), kFixtureLayoutsEvent), true, true});
        EXPECT_TRUE(server_->isOpen()) << server_->STATUS();
        return *server_;
    }

    // Declared before server_ on purpose of lifetime: members are destroyed in reverse order, so
    // the table is closed before its folder goes.
    test::TempDir folder_;
    std::unique_ptr<dbs::DbServer> server_;
};

TEST_F(FixtureTable, HoldsTheFieldsItsUsersReadByName)
{
    const FixedField fields[] = {
        {"PFERD", "CRY", 'C', 1},
        {"PFERD", "PFSCHL", 'C', 10},
        {"PFERD", "ISOSCHL", 'C', 15},
        {"PFERD", "BORT", 'C', 0},
        {"PFERD", "BPLZ", 'C', 0},
        {"PFERD", "ZORT", 'C', 0},
        {"PFERD", "ZPLZ", 'C', 0},
        {"REITER", "CRY", 'C', 1},
        {"REITER", "RPNR", 'C', 7},
        {"REITER", "PRUEF", 'C', 198},
        {"REITER", "STEUERART", 'N', 0},
        {"REITER", "STRA", 'C', 0},
        {"REITER", "PLZ", 'C', 0},
        {"REITER", "ORT", 'C', 0},
        {"REITER", "BLZ", 'C', 0},
        {"REITER", "KONTO", 'C', 0},
        {"REITER", "NAME", 'C', 0},
        {"PF", "KOPFNR", 'C', 4},
        {"PF", "PFSCHL", 'C', 10},
        {"PF", "ISOSCHL", 'C', 15},
        {"PF", "ERFOLGE", 'C', 1100},
        {"PF", "CRY", 'C', 1},
        {"PF", "LUPDATE", 'D', 8},
        {"MSERGEBNIS", "PRNR", 'C', 2},
        {"MSERGEBNIS", "ABTEILUNG", 'C', 1},
        {"MSERGEBNIS", "MANUM", 'C', 2},
        {"MSERGEBNIS", "ERGVISUMME", 'C', 81},
        {"MSERGEBNIS", "PLATZ", 'C', 4},
        {"MSERGEBNIS", "NUMSTART", 'C', 2},
        {"MSSTAMM", "MANUM", 'C', 2},
        {"MSSTAMM", "NATCODE", 'C', 0},
        {"MSSTAMM", "XTNAT", 'C', 0},
        {"PR1", "VNR", 'C', 9},
        {"PR1", "PRNR", 'C', 2},
        {"PR1", "ABTLG", 'C', 1},
        {"PR1", "PRART", 'C', 3},
        {"PR1", "DATUM", 'C', 10},
        {"PR1", "AUFGABE", 'C', 0},
        {"VAVI", "PRNUM", 'C', 2},
        {"VAVI", "RUENUM", 'C', 4},
        {"VAVI", "FEHLPOS", 'C', 7},
        {"VAFA", "RUENUM", 'C', 4},
        {"VAFA", "RPNR", 'C', 7},
        {"VAFA", "SBEREIT", 'C', 1},
        {"VAFA", "KOPFNR6", 'C', 0},
        {"VAFA", "PLATZ", 'C', 0},
        {"VAFA", "GEWINN", 'C', 0},
        {"VAFA", "DRE_E", 'C', 0},
        {"BANKEN", "BLZ", 'C', 0},
        {"BANKEN", "KBZ", 'C', 0},
        {"BANKEN", "ORT", 'C', 0},
        {"KONTO", "SCHECKNUM", 'C', 40},
        {"KONTO", "RPNR", 'C', 7},
        {"KONTO", "SOLL", 'N', 0},
        {"KONTO", "IST", 'N', 0},
        {"KONTO", "DATUM", 'D', 8},
        {"AUFG", "AUFGABE", 'C', 0},
        {"AUFG", "ANZRI", 'C', 0},
        {"AUFG", "FEI", 'C', 0},
        {"AUFG", "FEIKUER", 'C', 0},
        {"AUFG", "ANZLEK", 'N', 0},
        {"AUFG", "ENDEA", 'N', 0},
        {"AUFG", "FAKTOR60", 'N', 0},
    };
    for (const FixedField& f : fields) {
        SCOPED_TRACE(std::string(f.table) + "." + f.field);
        dbs::DbServer& server = open(f.table);
        // Positions start at 1, so 0 stands for "not found". Names are compared exactly, including
        // case.
        int position = 0;
        for (int i = 1; i <= server.FCOUNT(); ++i)
            if (server.fieldInfo(i).name == f.field)
                position = i;
        // Leaves the whole test at the first missing field, as fieldInfo would otherwise be asked
        // for position 0; a wrong type or length is reported and the loop goes on.
        ASSERT_GT(position, 0);
        EXPECT_EQ(server.fieldInfo(position).type, f.type);
        if (f.length > 0) {
            EXPECT_EQ(server.fieldInfo(position).length, f.length);
        }
    }
}

TEST_F(FixtureTable, HasTheOrdersItsUsersSelectByNumber)
{
    // The same key can stand at different numbers: PFSCHL is order 3 of PF but order 1 of PFERD.
    const FixedOrder orders[] = {
        {"PF", 1, "KOPFNR"},
        {"PF", 3, "PFSCHL"},
        {"PF", 6, "ISOSCHL"},
        {"MSERGEBNIS", 1, "PRNR+ABTEILUNG+MANUM"},
        {"MSERGEBNIS", 4, "PRNR+ABTEILUNG+ERGVISUMME"},
        {"MSSTAMM", 1, "MANUM"},
        {"PR1", 1, "VNR+PRNR+ABTLG"},
        {"VAFO", 1, "PRNUM+ABTEILUNG+KOPFNR+RICHTER"},
        {"VAFORM", 1, "PRNUM+ABTEILUNG+KOPFNR+RICHTER"},
        {"VAVI", 1, "PRNUM+ABTEILUNG+KOPFNR+HIART+HINUMMER"},
        {"VAVI", 2, "PRNUM+ABTEILUNG+HIART+HINUMMER"},
        {"VAVI", 3, "PRNUM+ABTEILUNG+RUENUM+HIART+HINUMMER"},
        {"VAFA", 1, "PRNUM+ABTEILUNG+RUENUM+RPNR"},
        {"PFERD", 1, "PFSCHL"},
        {"PFERD", 3, "ISOSCHL"},
        {"REITER", 2, "RPNR"},
        {"BANKEN", 1, "BLZ"},
        {"KONTO", 1, "SCHECKNUM"},
        {"AUFG", 1, "UPPER(AUFGABE)"},
    };
    for (const FixedOrder& o : orders) {
        SCOPED_TRACE(std::string(o.table) + " order " + std::to_string(o.order));
        dbs::DbServer& server = open(o.table);
        ASSERT_TRUE(server.SETORDER(o.order));
        // Case is ignored because the spelling of a key expression's field and function names does
        // not change what it means in xBase.
        EXPECT_TRUE(rt::equalsNoCaseAscii(server.ORDERKEY(), o.key)) << server.ORDERKEY();
    }
}

// Every field the server of a table nobody here creates names stands in its fixture.
TEST_F(FixtureTable, NamesEveryFieldItsServerDeclares)
{
    // Each string is a list of field names separated by blanks. Their sequence is not checked, so
    // PREIS22 may stand last in KONST.
    const std::pair<const char*, const char*> declared[] = {
        {"KONST",
         "SUMME PREIS1 PREIS2 PREIS3 PREIS4 PREIS5 PREIS6 PREIS7 PREIS8 PREIS9 PREIS10 PREIS11 PREIS12 "
         "PREIS13 PREIS14 PREIS15 KAT VI NENNGRUPPE PREIS16 PREIS17 PREIS18 PREIS19 PREIS20 PREIS21 "
         "PREIS23 PREIS24 PREIS25 PREIS22"},
        {"SOPREIS",
         "SUMME PRUEF VANUM PREIS1 PREIS2 PREIS3 PREIS4 PREIS5 PREIS6 PREIS7 PREIS8 PREIS9 PREIS10 "
         "PREIS11 PREIS12 PREIS13 PREIS14 PREIS15 PREIS16 PREIS17 PREIS18 PREIS19 PREIS20 PREIS21 "
         "PREIS22 PREIS23 PREIS24 PREIS25 TABVERSION SACHPREIS1 SACHPREIS2 SACHPREIS3 SACHPREIS4 "
         "SACHPREIS5 ABTEILUNG"},
        {"TMP", "DATEN1 DATEN2"},
        {"RBTXT", "STICHWORT SUCHSTICH TEXT1 BLOB1 BLOB2"},
        {"ZUG", "ZUCHHER ZUCHTGEB USER1 USER2 USER3 VERSION"},
        {"ZST", "RESDAT1 RESDAT2 RESDAT3 RESDAT4 ZAART ZAIDENT ZASCHL ZASUCH"},
        {"LKLIST", "KOPFNR PFNAM PFNAM2 RPNR RPNRLK NAME NAMEALT STRA PLZ ORT VSCHL VEREIN RWECHSEL"},
        {"RINFO", "ERFOLGE BEMERKUNG BILD RPNR"},
        {"PINFO", "BILD PFSCHL ISOSCHL FEI_NR VK_INFO"},
    };
    for (const auto& [className, names] : declared) {
        SCOPED_TRACE(className);
        dbs::DbServer& server = open(className);
        std::istringstream words(names);
        int count = 0;
        for (std::string name; words >> name; ++count)
            EXPECT_GT(server.FIELDPOS(name), 0) << name;
        // Together with the lookups above this rules out extra fields: if all names are found and
        // the counts agree, the table holds just these. TMP, for example, must have exactly DATEN1
        // and DATEN2. A name listed twice would upset the count.
        EXPECT_EQ(server.FCOUNT(), count);
    }
}

// A server that selects order 1 after opening finds a tag there in a table made from its
// layout.
TEST_F(FixtureTable, EveryServerThatSelectsOrderOneFindsATag)
{
    // Walks the full table list instead of naming classes, so a newly added fixture table with the
    // selectsOrder1 flag is covered without a change here.
    for (const TournamentTable& table : tournamentTables()) {
        if (!table.fixtureLayout || !table.flags.selectsOrder1)
            continue;
        SCOPED_TRACE(table.className);
        dbs::DbServer& server = open(table.className);
        EXPECT_TRUE(server.SETORDER(1));
    }
}

// The export reads the n marks of a judge as fields 4 to n + 3.
TEST_F(FixtureTable, MarksStandByNumberFromPlaceFour)
{
    for (const char* className : {"VAFO", "VAFORM"}) {
        SCOPED_TRACE(className);
        dbs::DbServer& server = open(className);
        const char* leading[] = {"PRNUM", "ABTEILUNG", "KOPFNR"};
        // The three key fields must stay in front: a field inserted among them would shift every
        // mark by one.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(server.fieldInfo(i).name, leading[i - 1]);
        // NOTE1 is field 4 and NOTE60 field 63, so the table needs at least 63 fields, and those
        // after the marks are free to change.
        for (int mark = 1; mark <= 60; ++mark)
            EXPECT_EQ(server.fieldInfo(mark + 3).name, "NOTE" + std::to_string(mark));
    }
}

}  // namespace
}  // namespace velm::data::tournament
