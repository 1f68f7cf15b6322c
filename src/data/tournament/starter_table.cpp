/*
 * Describes the starter table as static data and opens it through one small server class. One
 * field list and one tag list are the source: the layout is made from both, the field specs from
 * the layout, and the index list from the tags. The designer frame refers to the specs and the
 * index list by function pointer, so they are made only when somebody calls them. Each description
 * is built on the first call and then shared by reference for the rest of the run.
 */
#include "data/tournament/starter_table.h"

namespace velm::data::tournament {
namespace {

// One row of the field list. It carries no type or decimals because makeStarterLayout gives every
// field type 'C' with 0 decimals.
struct TextField {
    const char* name;
    int length;
};

// The fields in file order, as the entry import's create list gives them; all text.
constexpr TextField kStarterFields[] = {
    {"PRNUM", 2},      {"ABTEILUNG", 1},  {"KOPFNR", 4},      {"RUENUM", 4},      {"PFSCHL", 10},
    {"PFWECHSEL", 10}, {"PFNAM", 30},     {"STARTNAM", 35},   {"STARTNUM", 3},    {"LISTABT", 1},
    {"GRKLAPON", 1},   {"GRCMPON", 3},    {"RPNR", 7},        {"NAME", 32},       {"TEAM", 3},
    {"AKL", 3},        {"VSCHL", 9},      {"VNAME", 35},      {"STECHEN", 1},     {"UMLAUF", 1},
    {"ZEIT1", 8},      {"ZEIT2", 8},      {"ZEIT3", 8},       {"ZEITFEHL1", 8},   {"ZEITFEHL2", 8},
    {"ZEITFEHL3", 8},  {"FEHLER", 8},     {"DRE_H", 10},      {"DRE_C", 10},      {"DRE_M", 10},
    {"DRE_B", 10},     {"DRE_E", 10},     {"DRE_K", 10},      {"DRE_F", 10},      {"SBEREIT", 1},
    {"STEXT", 70},     {"DSQTEXT", 70},   {"STARTDS", 8},     {"STARTA", 8},      {"ZIELA", 8},
    {"STARTB", 8},     {"ZIELB", 8},      {"ZWANGSP", 8},     {"STARTC", 8},      {"ZIELC", 8},
    {"STARTD", 8},     {"ZIELD", 8},      {"GEWINN", 6},      {"PLATZ", 3},       {"ZEITW1", 8},
    {"ZEITRB", 8},     {"ZEITW2", 8},     {"ZEITQS", 8},      {"ZEITFW1", 5},     {"ZEITFRB", 5},
    {"ZEITFW2", 5},    {"ZEITFQS", 5},    {"ERGVISUMME", 81}, {"MEISTER", 1},     {"SPURBREITE", 3},
    {"FEHLER2", 8},    {"FEHLER3", 8},    {"ZEIT4", 8},       {"ZEIT5", 8},       {"ZEIT6", 8},
    {"ZEIT7", 8},      {"ZEITFEHL4", 8},  {"ZEITFEHL5", 8},   {"ZEITFEHL6", 8},   {"ZEITFEHL7", 8},
    {"FEHLER4", 8},    {"FEHLER5", 8},    {"RESERVE1", 3},    {"RWECHSEL", 1},    {"RWDMSOLL", 10},
    {"RWDMIST", 10},   {"PWECHSEL", 1},   {"PWDMSOLL", 10},   {"PWDMIST", 10},    {"SGELD", 10},
    {"NGELD", 10},     {"AK", 1},         {"TEILABT", 1},     {"TLPLATZ", 3},     {"ZUSATZPL", 2},
    {"AUSGRUND", 1},   {"RPNRORIG", 7},   {"MANUM", 2},       {"IDCODE", 19},     {"MAPLATZ", 3},
    {"MAERG1", 10},    {"MAERG2", 10},    {"MAERG3", 10},     {"MASTREICH", 10},  {"MSPLATZ", 1},
    {"MMPLATZ", 2},    {"MUMLAUF", 5},    {"ERGSPEZ", 8},     {"ERGAUSPKT", 40},  {"LENTRY", 1},
    {"PTKOPFNR", 4},   {"PSTARTNAM", 35}, {"NTST", 1},        {"NTSTDMSOLL", 10}, {"NTSTDMIST", 10},
    {"NTSTGEB", 4},    {"GEWINN2", 6},    {"FIRST", 1},       {"KWETKEY", 10},    {"GEWBART", 5},
    {"GAST", 1},       {"XINFO", 15},     {"KOCHAR", 5},      {"XGLOBINFO", 80},  {"FEI_UELN", 15},
};

// The tags in the order the users select them by number.
const std::vector<dbs::TagDef>& starterTags()
{
    // Each key joins fixed-width text, so the parts compare from left to right by position:
    // VNUMMER is 2+1+4+7 = 14 characters, and its first three select one PRNUM and ABTEILUNG. LEFT
    // cuts the 35-character names to 33, which makes SNUM 2+1+1+3+33+33 = 73 characters. A changed
    // field width therefore changes the keys too.
    static const std::vector<dbs::TagDef> tags{
        {"VNUMMER", "PRNUM+ABTEILUNG+KOPFNR+RPNR"},
        {"VPNAME", "PRNUM+ABTEILUNG+SBEREIT+LEFT(STARTNAM,33)+LEFT(PSTARTNAM,33)"},
        {"VRNR", "PRNUM+ABTEILUNG+RPNR"},
        {"SNUM", "PRNUM+ABTEILUNG+SBEREIT+STARTNUM+LEFT(STARTNAM,33)+LEFT(PSTARTNAM,33)"},
        {"VPFNAM", "PRNUM+ABTEILUNG+PFNAM"},
        {"VPFSCHL", "PFSCHL+RPNR"},
        {"VRPNUM", "RPNR"},
        {"IDCODE", "MANUM+PRNUM+ABTEILUNG+KOPFNR"},
        {"VPRKO", "PRNUM+KOPFNR+RPNR"},
        {"VIERG", "PRNUM+ABTEILUNG+ERGVISUMME"},
        {"VRPORIG", "RPNRORIG+PRNUM+ABTEILUNG"},
        {"RPNUMPR", "RPNR+PRNUM+ABTEILUNG"},
    };
    return tags;
}

// The described fields in the field description's order: every field but DRE_K, DRE_F,
// DSQTEXT, ZEIT6, ZEIT7, ZEITFEHL6, ZEITFEHL7 and the six after KWETKEY; KWETKEY before
// FIRST.
constexpr const char* kDescribedFields =
    "PRNUM ABTEILUNG KOPFNR RUENUM PFSCHL PFWECHSEL PFNAM STARTNAM STARTNUM LISTABT GRKLAPON GRCMPON RPNR "
    "NAME TEAM AKL VSCHL VNAME STECHEN UMLAUF ZEIT1 ZEIT2 ZEIT3 ZEITFEHL1 ZEITFEHL2 ZEITFEHL3 FEHLER DRE_H "
    "DRE_C DRE_M DRE_B DRE_E SBEREIT STEXT "
    "STARTDS STARTA ZIELA STARTB ZIELB ZWANGSP STARTC ZIELC STARTD ZIELD GEWINN PLATZ ZEITW1 ZEITRB ZEITW2 "
    "ZEITQS ZEITFW1 ZEITFRB ZEITFW2 ZEITFQS ERGVISUMME MEISTER SPURBREITE FEHLER2 FEHLER3 ZEIT4 ZEIT5 "
    "ZEITFEHL4 ZEITFEHL5 FEHLER4 FEHLER5 RESERVE1 RWECHSEL RWDMSOLL RWDMIST "
    "PWECHSEL PWDMSOLL PWDMIST SGELD NGELD AK TEILABT TLPLATZ ZUSATZPL AUSGRUND RPNRORIG MANUM IDCODE "
    "MAPLATZ MAERG1 MAERG2 MAERG3 MASTREICH MSPLATZ MMPLATZ MUMLAUF ERGSPEZ ERGAUSPKT LENTRY PTKOPFNR "
    "PSTARTNAM NTST NTSTDMSOLL NTSTDMIST NTSTGEB GEWINN2 KWETKEY FIRST";

// The described widths that differ from the file's; they describe, they do not limit.
const std::vector<SpecOverride> kDescribedWidths{
    {"RPNR", 'C', 6, 0},
    {"RPNRORIG", 'C', 6, 0},
    {"KWETKEY", 'C', 9, 0},
};

// The three classes named without the leading underscore.
constexpr const char* kPlainClasses[] = {"GEWINN2", "KWETKEY", "FIRST"};

dbs::TableLayout makeStarterLayout()
{
    std::vector<dbs::FieldDef> fields;
    // The list order becomes the field order of the record: KOPFNR follows PRNUM (2) and ABTEILUNG
    // (1), so its text starts after 3 characters. A field inserted in the middle moves all those
    // behind it, and existing files would no longer match.
    for (const TextField& field : kStarterFields)
        fields.push_back({field.name, 'C', field.length, 0});
    return {"vapr.dbf", std::move(fields), starterTags()};
}

// Reads kDescribedWidths, a vector filled during this file's static initialisation, so the first
// call must not come from another file's static initialiser.
FieldSpecTable makeStarterFieldSpecs()
{
    // The overrides change the description alone: RPNR stays 7 characters wide in the layout while
    // its spec says 6, and KWETKEY 10 against 9.
    FieldSpecTable specs = describeFields(starterLayout(), kDescribedFields, kDescribedWidths);
    // Replaces the class name in the rows of kPlainClasses, giving for example "VAPR_GEWINN2"; the
    // other rows keep what describeFields set. A name that matches no row is passed over silently.
    for (FieldSpecRow& row : specs)
        for (const char* field : kPlainClasses)
            if (row.field == field)
                row.specClass = std::string("VAPR_") + field;
    return specs;
}

}  // namespace

const dbs::TableLayout& starterLayout()
{
    // Initialised once even when several threads call at the same time; the reference stays valid
    // until the program ends.
    static const dbs::TableLayout layout = makeStarterLayout();
    return layout;
}

const FieldSpecTable& starterFieldSpecs()
{
    static const FieldSpecTable specs = makeStarterFieldSpecs();
    return specs;
}

const IndexList& starterIndexList()
{
    static const IndexList list = [] {
        IndexListEntry entry{"8064VAPR", "C:\\BX20\\Winprg\\Data\\", {}};
        // Taking the orders from starterTags keeps their names, keys and sequence the same as in
        // the layout, so a new tag is entered in one place.
        for (const auto& tag : starterTags())
            entry.orders.push_back({tag.name, true, true, tag.key, {}});
        return IndexList{entry};
    }();
    return list;
}

const DesignerFrame& starterFrame()
{
    // The two addresses are stored without calling the functions, so asking for the frame builds
    // neither the specs nor the index list.
    static const DesignerFrame frame{
        .caption = "VAPR",
        .specClassPrefix = "_VAPR",
        .fieldSpecs = &starterFieldSpecs,
        .indexList = &starterIndexList,
        .NORDER = 1,
        .designFolder = "C:\\BX20\\Winprg\\Data\\",
        .designName = "8064vapr.dbf",
        .preinitOnlyWithoutFile = true,
    };
    return frame;
}

// The result of findTable is dereferenced at once, so the table list must hold an entry under
// exactly "VAPR"; everything else is done by the base class.
VAPR::VAPR(const DataHost& host, const OpenArgs& args) : TournamentServer(*findTable("VAPR"), host, args) {}

}  // namespace velm::data::tournament
