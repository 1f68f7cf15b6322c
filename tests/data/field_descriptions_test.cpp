// The field specs the table servers describe their fields with: the labels the
// field-information members answer with, the field lists against the tables the servers
// really create, the index lists, and which servers have field-information members.

#include "data/abzeichentyp.h"
#include "data/abztypx.h"
#include "data/apr.h"
#include "data/landdb.h"
#include "data/lvb1.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/qmptemp.h"
#include "data/richterdb.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "data/ve.h"
#include "platform/dbserver/table_files.h"
#include "server_fixture.h"

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>

namespace velm::data {
// Checks the field descriptions in three ways: static assertions settle which servers have
// GETFIELDINFO members, tables of cases compare the labels those members return, and the last test
// compares FIELDDESC with the columns of opened tables. InfoCase and AgreementCase carry a
// callable that builds the server from the fixture's host, so one loop can serve different server
// classes. This printer makes a failed label comparison show all four parts. GoogleTest finds
// PrintTo by argument-dependent lookup, so the namespace it stands in matters.
void PrintTo(const HyperLabel& label, std::ostream* out)
{
    *out << "{" << label.name << ", \"" << label.caption << "\", \"" << label.description << "\", \""
         << label.helpContext << "\"}";
}
}  // namespace velm::data

namespace velm::test {
namespace {

using data::HyperLabel;
using data::TableServer;

// Whether a server class has the field-information member of a field.
#define HAS_FIELD_INFO(SERVER, FIELD) \
    ([]<typename S>() {               \
        return requires(const S& s)   \
        {                             \
            s.GETFIELDINFO##FIELD();  \
        };                            \
    }.template operator()<SERVER>())

// The servers that declare field information answer for every described field; the others
// have no such members, nor do fields a server does not describe.
static_assert(HAS_FIELD_INFO(data::NOTFOL, FEL10));
static_assert(HAS_FIELD_INFO(data::VASTAMMLOC, VAART));
static_assert(HAS_FIELD_INFO(data::QMPTEMP, HEAD12));
// QMPTEMP stands on both sides, with HEAD12 and without GEBORT, so the answer belongs to the field
// and not to the class. The requires-expression sits in a lambda template; that is why a missing
// member gives false here instead of a compile error.
static_assert(!HAS_FIELD_INFO(data::QMPTEMP, GEBORT));
static_assert(!HAS_FIELD_INFO(data::VASTAMM, WEB));
// LANDDB and ABZTYPX still describe their fields through FIELDDESC, as a test further down checks.
// Only the members for single fields are absent.
static_assert(!HAS_FIELD_INFO(data::LANDDB, LAND));
static_assert(!HAS_FIELD_INFO(data::LVB1, VSCHL));
static_assert(!HAS_FIELD_INFO(data::ABZTYPX, ID));
static_assert(!HAS_FIELD_INFO(data::RICHTERDB, VERSION));

// One label check. The callable hides which server class and member it asks, and `what` names the
// case when it fails.
struct InfoCase {
    const char* what;
    std::function<HyperLabel(const data::DataHost&)> info;
    HyperLabel expected;
};

// Server has to be named by the caller, since it cannot be deduced from the opaque Member type;
// Member is deduced from the argument.
template <typename Server, typename Member>
std::function<HyperLabel(const data::DataHost&)> infoOf(Member member)
{
    // Each call builds a temporary server that lives until the member has answered. The label is
    // returned by value.
    return [member](const data::DataHost& host) { return (Server(host).*member)(); };
}

TEST_F(ServerTest, FieldInformationAnswersSymbolCaptionAndHelpContext)
{
    // In most rows the caption is the symbol in lower case with a capital at each word, and an
    // underscore becomes a blank: WAHL_DRSP gives "Wahl Drsp". The help context joins the server's
    // caption and the symbol, as in "PrStamm_VANUM". FELD10 of NOTFOL departs from both: it keeps
    // its symbol but shares caption and help context with FEL10.
    const std::vector<InfoCase> cases = {
        {"NOTFOL ID", infoOf<data::NOTFOL>(&data::NOTFOL::GETFIELDINFOID), {"ID", "Id", "", "NotFol_ID"}},
        {"NOTFOL XML12",
         infoOf<data::NOTFOL>(&data::NOTFOL::GETFIELDINFOXML12),
         {"XML12", "Xml12", "", "NotFol_XML12"}},
        {"NOTFOL WAHL_DRSP",
         infoOf<data::NOTFOL>(&data::NOTFOL::GETFIELDINFOWAHL_DRSP),
         {"WAHL_DRSP", "Wahl Drsp", "", "NotFol_WAHL_DRSP"}},
        {"NOTFOL FELD9",
         infoOf<data::NOTFOL>(&data::NOTFOL::GETFIELDINFOFELD9),
         {"FELD9", "Feld9", "", "NotFol_FELD9"}},
        {"NOTFOL FELD10",
         infoOf<data::NOTFOL>(&data::NOTFOL::GETFIELDINFOFELD10),
         {"FELD10", "Fel10", "", "NotFol_FEL10"}},
        {"NOTFOL FEL10",
         infoOf<data::NOTFOL>(&data::NOTFOL::GETFIELDINFOFEL10),
         {"FEL10", "Fel10", "", "NotFol_FEL10"}},
        {"NOTFOL FELD11",
         infoOf<data::NOTFOL>(&data::NOTFOL::GETFIELDINFOFELD11),
         {"FELD11", "Feld11", "", "NotFol_FELD11"}},
        {"PRSTAMM VANUM",
         infoOf<data::PRSTAMM>(&data::PRSTAMM::GETFIELDINFOVANUM),
         {"VANUM", "Vanum", "", "PrStamm_VANUM"}},
        {"PRSTAMM RIRPNR1",
         infoOf<data::PRSTAMM>(&data::PRSTAMM::GETFIELDINFORIRPNR1),
         {"RIRPNR1", "Rirpnr1", "", "PrStamm_RIRPNR1"}},
        {"PRSTAMM DATUM",
         infoOf<data::PRSTAMM>(&data::PRSTAMM::GETFIELDINFODATUM),
         {"DATUM", "Datum", "", "PrStamm_DATUM"}},
        {"APR VANUM", infoOf<data::APR>(&data::APR::GETFIELDINFOVANUM), {"VANUM", "Vanum", "", "APR_VANUM"}},
        {"APR SCHLUESSEL, not in the table",
         infoOf<data::APR>(&data::APR::GETFIELDINFOSCHLUESSEL),
         {"SCHLUESSEL", "Schluessel", "", "APR_SCHLUESSEL"}},
        {"APR BESTANDEN",
         infoOf<data::APR>(&data::APR::GETFIELDINFOBESTANDEN),
         {"BESTANDEN", "Bestanden", "", "APR_BESTANDEN"}},
        {"ABZEICHENTYP NOTEMIN",
         infoOf<data::ABZEICHENTYP>(&data::ABZEICHENTYP::GETFIELDINFONOTEMIN),
         {"NOTEMIN", "Notemin", "", "Abzeichentyp_NOTEMIN"}},
        {"TARCHIV RPNR",
         infoOf<data::TARCHIV>(&data::TARCHIV::GETFIELDINFORPNR),
         {"RPNR", "Rpnr", "", "TArchiv_RPNR"}},
        {"VASTAMM LHAUSNUM, not in the table",
         infoOf<data::VASTAMM>(&data::VASTAMM::GETFIELDINFOLHAUSNUM),
         {"LHAUSNUM", "Lhausnum", "", "VaStamm_LHAUSNUM"}},
        {"VASTAMMLOC VAART, no read/write pair",
         infoOf<data::VASTAMMLOC>(&data::VASTAMMLOC::GETFIELDINFOVAART),
         {"VAART", "Vaart", "", "VaStammLoc_VAART"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.info(host), c.expected) << c.what;

    // QMPTEMP is built without a host, so it cannot go through infoOf, which passes one to the
    // constructor.
    data::QMPTEMP scratch;
    EXPECT_EQ(scratch.GETFIELDINFOHEAD12(), (HyperLabel{"HEAD12", "Head12", "", "QmpTemp_HEAD12"}));
}

// Symbol and name stay FELD10, while the spec's class name and help context use FEL10. The
// neighbours on both sides are checked too, so a shifted list fails as well.
TEST_F(ServerTest, MarkSequenceFieldListBindsFeld10ToItsShortenedSpec)
{
    data::NOTFOL marks(host);
    const auto descs = marks.FIELDDESC();
    // The count is asserted first because the fixed positions below would otherwise index past the
    // end of a shorter list. Positions count from 0: FELD10 at 20 is the 21st field.
    ASSERT_EQ(descs.size(), 26u);
    EXPECT_EQ(descs.front().name, "ID");
    EXPECT_EQ(descs[19].name, "WAHL_DRSP");
    const auto& feld10 = descs[20];
    EXPECT_EQ(feld10.symbol, "FELD10");
    EXPECT_EQ(feld10.name, "FELD10");
    EXPECT_EQ(feld10.spec.className, "NOTFOL_FEL10");
    // The caption in the spec is "FelD10", while GETFIELDINFOFELD10 answers "Fel10". The two texts
    // are checked separately, so changing one to match the other fails a test.
    EXPECT_EQ(feld10.spec.label, (HyperLabel{"FELD10", "FelD10", "", "NotFol_FEL10"}));
    EXPECT_EQ(feld10.spec.length, 10);
    EXPECT_EQ(descs[21].spec.className, "NOTFOL_FELD11");
    EXPECT_EQ(descs.back().name, "XML12");
}

// Takes one server opened on the host and one built without arguments. Both must list complete
// specs although neither has GETFIELDINFO members.
TEST_F(ServerTest, ServersWithoutFieldInformationStillDescribeTheirFields)
{
    data::LANDDB countries(host);
    const auto descs = countries.FIELDDESC();
    ASSERT_EQ(descs.size(), 4u);
    EXPECT_EQ(descs[1].spec.className, "LANDDB_LANDSUCH");
    EXPECT_EQ(descs[1].spec.label, (HyperLabel{"LANDSUCH", "Landsuch", "", "LandDB_LANDSUCH"}));
    EXPECT_EQ(descs[1].spec.length, 35);

    data::ABZTYPX import;  // never created: the descriptions do not need the table
    const auto importDescs = import.FIELDDESC();
    ASSERT_EQ(importDescs.size(), 10u);
    EXPECT_EQ(importDescs[2].spec.label.helpContext, "Abztypx_SCHLUESSEL");
}

TEST_F(ServerTest, DataFieldsOfAServerCarryItsFieldSpecs)
{
    // What a data-aware form bound to the server checks a value with.
    data::NOTFOL marks(host);
    // describeField fills the spec through its argument and tells by its result whether the name
    // is known. The assertion stops the test before an unfilled spec would be compared.
    dbs::FieldSpec spec;
    ASSERT_TRUE(marks.describeField("feld10", spec));  // names without regard to case
    EXPECT_EQ(spec.label, (HyperLabel{"FELD10", "FelD10", "", "NotFol_FEL10"}));
    EXPECT_EQ(spec.type, 'C');
    EXPECT_EQ(spec.length, 10);
    EXPECT_FALSE(marks.describeField("NOSUCH", spec));
}

// A server's own label, its index list and the badge base's instance values.
TEST_F(ServerTest, ServerLabelsAndIndexLists)
{
    data::PRSTAMM exams(host);
    EXPECT_EQ(exams.HYPERLABEL(), (HyperLabel{"PRSTAMM", "PrStamm", "", "PrStamm"}));
    EXPECT_FALSE(exams.LPACK);
    EXPECT_EQ(exams.CDATENPFAD, "");
    const auto list = exams.INDEXLIST();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileName, "APRSTAMM.CDX");
    EXPECT_EQ(list[0].folder, "C:\\BX20\\Data\\");
    ASSERT_EQ(list[0].orders.size(), 3u);
    EXPECT_EQ(list[0].orders[0].tag, "VANSK");
    // An order's tag and its key expression are separate texts. The tag VANSK is also what
    // ORDERNAME reports below.
    EXPECT_EQ(list[0].orders[0].key, "VANUM+SCHLUESSEL+KURZ");
    EXPECT_EQ(list[0].orders[2].tag, "VANK");
    // The server still stands in the order its table was created with.
    EXPECT_EQ(exams.ORDERNAME(), "VANSK");

    data::LANDDB countries(host);
    const auto landList = countries.INDEXLIST();
    ASSERT_EQ(landList.size(), 1u);
    // This name has no extension, whereas the one of PRSTAMM ends in ".CDX". Code that uses the
    // list has to cope with both forms.
    EXPECT_EQ(landList[0].fileName, "LAND");
    ASSERT_EQ(landList[0].orders.size(), 1u);
    EXPECT_EQ(landList[0].orders[0].key, "_FIELD->LANDSUCH");

    data::NOTFOL marks(host);
    EXPECT_EQ(marks.HYPERLABEL(), (HyperLabel{"NOTFOL", "NotFol", "", "NotFol"}));
    // A server may have no index list at all, so callers must not take the first element without
    // looking.
    EXPECT_TRUE(marks.INDEXLIST().empty());
    EXPECT_TRUE(data::VASTAMM(host).INDEXLIST().empty());
}

// Every server's described fields against the table it opens: the same type and decimals,
// the same length except where the server describes a field with another width, and
// every described field present except the few described on purpose without one.
struct AgreementCase {
    // Also the prefix of the expected spec class names, so it must be spelled exactly as they are:
    // "APR" leads to "APR_VANUM".
    const char* server;
    // Returns the base class, which lets the loop treat all servers alike, however each one is
    // constructed.
    std::function<std::unique_ptr<TableServer>(const data::DataHost&)> open;
    // Compared as a whole set: a listed field that does have a column fails the test just as an
    // unlisted one without a column does.
    std::set<std::string> notInTable;
    std::map<std::string, int> otherLengths;  // described length where it differs
    // A negative value skips the count check.
    int describedCount;
};

// Has the signature of AgreementCase::open, so an instance can stand in the case table without a
// lambda.
template <typename Server>
std::unique_ptr<TableServer> openWithHost(const data::DataHost& host)
{
    return std::make_unique<Server>(host);
}

TEST_F(ServerTest, FieldSpecsAgreeWithTheCreatedTables)
{
    // These three tables are created from their servers' own layouts before the loop. The other
    // cases do nothing but open the server.
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "RICHTER.DBF", data::RICHTERDB::LAYOUT()));
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "Abztypx.dbf", data::ABZTYPX::LAYOUT()));
    const auto folder = dataFolder();

    std::map<std::string, int> prstammLengths{{"NOFOL", 2}};
    std::map<std::string, int> qmptempLengths{{"DRUBEZ", 20}, {"VNUMMER", 7}};
    // The widths change at the tenth field. PRSTAMM describes FELD9 with 8 and FELD10 with 10;
    // QMPTEMP describes FELD9 with 8 and FELD10 with 50, but HEAD9 with 20 and HEAD10 with 10.
    for (int n = 1; n <= 12; ++n) {
        const std::string feld = "FELD" + std::to_string(n);
        const std::string head = "HEAD" + std::to_string(n);
        prstammLengths[feld] = n <= 9 ? 8 : 10;
        qmptempLengths[feld] = n <= 9 ? 8 : 50;
        qmptempLengths[head] = n <= 9 ? 20 : 10;
    }
    // For APR only FELD10 to FELD12 differ among the numbered fields. FELD1 to FELD9 have no entry
    // and must match the table's width.
    std::map<std::string, int> aprLengths{{"VNAME", 40},  {"NNAME", 40}, {"ARISTO", 40}, {"ACADEMIC", 40},
                                          {"ANREDE", 60}, {"TID", 20},   {"VNUMMER", 7}, {"FELD10", 10},
                                          {"FELD11", 10}, {"FELD12", 10}};

    const std::vector<AgreementCase> cases = {
        {"ABZEICHENTYP", openWithHost<data::ABZEICHENTYP>, {}, {}, 14},
        {"NOTFOL", openWithHost<data::NOTFOL>, {}, {}, 26},
        {"VASTAMM",
         openWithHost<data::VASTAMM>,
         {"LHAUSNUM", "LWEB"},
         {{"VAART", 20}, {"VANUM", 20}, {"BEGINN", 8}, {"ENDE", 8}},
         66},
        {"VASTAMMLOC", openWithHost<data::VASTAMMLOC>, {}, {}, 65},
        {"PRSTAMM", openWithHost<data::PRSTAMM>, {}, prstammLengths, 25},
        {"APR", openWithHost<data::APR>, {"SCHLUESSEL"}, aprLengths, 41},
        {"TARCHIV", openWithHost<data::TARCHIV>, {}, {}, 20},
        {"QMPTEMP",
         [](const data::DataHost&) { return std::make_unique<data::QMPTEMP>(); },
         {},
         qmptempLengths,
         60},
        {"LANDDB", openWithHost<data::LANDDB>, {}, {}, 4},
        {"LVB1", openWithHost<data::LVB1>, {}, {}, 4},
        {"ABZTYPX",
         [folder](const data::DataHost&) {
             // ABZTYPX gets the path of the table made above and ignores the host, so the lambda
             // carries its own copy of the folder.
             return std::make_unique<data::ABZTYPX>(data::OpenArgs{folder / "Abztypx.dbf", {}, {}});
         },
         {},
         {},
         10},
        {"RICHTERDB", openWithHost<data::RICHTERDB>, {}, {}, -1},
        {"VE", openWithHost<data::VE>, {}, {}, -1},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        const auto server = c.open(host);
        // A failed assertion leaves the whole test, so the servers after this one are not looked
        // at in that run.
        ASSERT_TRUE(server->isOpen()) << server->STATUS();
        std::map<std::string, dbs::FieldInfo> table;
        // Field positions count from 1, so FCOUNT itself is the last valid one.
        for (int position = 1; position <= server->FCOUNT(); ++position) {
            const auto info = server->fieldInfo(position);
            table[info.name] = info;
        }
        const auto descs = server->FIELDDESC();
        if (c.describedCount >= 0) {
            EXPECT_EQ(static_cast<int>(descs.size()), c.describedCount);
        }
        // Fields without a column are collected and not reported at once, because some cases
        // expect them.
        std::set<std::string> missing;
        for (const auto& desc : descs) {
            SCOPED_TRACE(desc.name);
            EXPECT_EQ(desc.symbol, desc.name);
            // Only the mark sequences' FELD10 has a shortened spec name.
            const std::string specName =
                std::string(c.server) == "NOTFOL" && desc.name == "FELD10" ? "FEL10" : desc.name;
            // The class name starts with the server's name in this table and the help context with
            // the caption it declares: "PRSTAMM_VANUM" against "PrStamm_VANUM".
            EXPECT_EQ(desc.spec.className, std::string(c.server) + "_" + specName);
            EXPECT_EQ(desc.spec.label.helpContext, std::string(server->decl().caption) + "_" + specName);
            // Field names compare without case: the judges' "Ri" is stored as RI.
            std::string stored = desc.name;
            // The cast to unsigned char is needed because toupper is undefined for negative char
            // values other than EOF.
            for (auto& ch : stored)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            const auto field = table.find(stored);
            if (field == table.end()) {
                // Without a column there is no type, width or decimals to compare, so the
                // remaining checks are skipped.
                missing.insert(desc.name);
                continue;
            }
            EXPECT_EQ(desc.spec.type, field->second.type);
            EXPECT_EQ(desc.spec.decimals, field->second.decimals);
            const auto other = c.otherLengths.find(desc.name);
            // An entry in otherLengths replaces the table's width as the expected value: VAART of
            // VASTAMM must be described with 20 whatever its column holds. Type and decimals have
            // no such exception.
            EXPECT_EQ(desc.spec.length, other == c.otherLengths.end() ? field->second.length : other->second);
        }
        EXPECT_EQ(missing, c.notInTable);
    }
}

}  // namespace
}  // namespace velm::test
