/*
 * Describes the reference and localisation tables and works out the file name of a locale's list
 * catalogue. A layout states the fields and tags of the file itself, while a designer frame
 * carries the description shown to callers, whose widths may differ from the file's. Frames refer
 * to their field descriptions and index lists by function address, so those are built only when
 * somebody calls the function. Layouts, frames and rows are function-local statics shared by all
 * callers.
 */
#include "data/tournament/localisation_tables.h"

#include "platform/runtime/strings.h"

namespace velm::data::tournament {
namespace {

// Used by both the layout and listDefinitionFileName(), so the default name cannot drift apart
// between them.
constexpr const char* kBaseCatalogue = "Listdef.dbf";

// Compares plain ASCII ranges, so the result does not depend on the C locale, and a byte such as
// \xD6 is refused whether char is signed or not.
bool isLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The fields both horse keeper tables name, before the person number and the horse key.
std::vector<dbs::FieldDef> keeperFields()
{
    return {{"BTRHNUM", 'C', 10, 0}, {"BTRNAME", 'C', 35, 0},  {"BTRPLZ", 'C', 5, 0},
            {"BTRSTRA", 'C', 35, 0}, {"HAEMAIL", 'C', 60, 0},  {"HAMOBIL", 'C', 20, 0},
            {"HAORT", 'C', 35, 0},   {"HAPLZ", 'C', 5, 0},     {"HAPNR", 'C', 7, 0},
            {"HATEL", 'C', 20, 0},   {"HHAUSNUM", 'C', 10, 0}, {"HLANDL", 'C', 3, 0},
            {"HNAME", 'C', 35, 0},   {"HSTRA", 'C', 35, 0},    {"HVORNAME", 'C', 35, 0},
            {"ISOSCHL", 'C', 15, 0}, {"BTRNUM", 'C', 15, 0},   {"BTRORT", 'C', 35, 0}};
}

// Builds both keeper layouts from the 18 common fields. The per-event file ends up with 23 fields,
// the other with 22.
dbs::TableLayout makeKeeperLayout(const char* fileName, bool perEvent)
{
    std::vector<dbs::FieldDef> fields = keeperFields();
    // The order of these two fields differs between the files: PFSCHL is field 20 in lav.dbf but
    // field 19 in LAVES.dbf. Code that serves both tables must therefore go by field name, not by
    // number.
    if (perEvent)
        fields.insert(fields.end(), {{"RPNR", 'C', 7, 0}, {"PFSCHL", 'C', 10, 0}});
    else
        fields.insert(fields.end(), {{"PFSCHL", 'C', 10, 0}, {"RPNR", 'C', 7, 0}});
    fields.insert(fields.end(), {{"CHIPNUM1", 'C', 20, 0}, {"CHIPNUM2", 'C', 20, 0}});
    if (perEvent)
        fields.push_back({"UPD", 'C', 1, 0});
    return {fileName, std::move(fields), {{"PFSCHL", "PFSCHL"}}};
}

}  // namespace

// Tag order is independent of field order: VSCHL is the second field but the first tag, and so
// order 1.
const dbs::TableLayout& regionalFederationLayout()
{
    static const dbs::TableLayout layout{
        "LVBNUM.DBF",
        {{"KVSCHL", 'C', 2, 0}, {"VSCHL", 'C', 9, 0}, {"VBKURZ", 'C', 15, 0}, {"VBNAME", 'C', 35, 0}},
        {{"VSCHL", "VSCHL"}, {"KVSCHL", "KVSCHL"}},
    };
    return layout;
}

const dbs::TableLayout& breedingAssociationLayout()
{
    static const dbs::TableLayout layout{
        "DRZUCHT.DBF",
        {{"ZVCODE", 'C', 10, 0}, {"ZVKURZ", 'C', 20, 0}, {"RACODE", 'C', 3, 0}, {"ZVOUT", 'C', 1, 0}},
        {},
    };
    return layout;
}

// The IDC key joins fixed-width fields to 6 + 50 + 20 + 80 = 156 characters. A search value must
// pad each part to its field width, or the following parts stand at the wrong place.
const dbs::TableLayout& localisationTextLayout()
{
    static const dbs::TableLayout layout{
        "LOCALE.DBF",
        {{"LANG", 'C', 6, 0},
         {"CLASSNAME", 'C', 50, 0},
         {"CNT_TYP", 'C', 20, 0},
         {"SYMNAME", 'C', 80, 0},
         {"HELPCONT", 'C', 40, 0},
         {"SCAPTION", 'C', 300, 0},
         {"SDSR", 'C', 300, 0},
         {"TRRDY", 'C', 1, 0}},
        {{"IDC", "LANG+CLASSNAME+CNT_TYP+SYMNAME"}},
    };
    return layout;
}

// FIRTSNAM is spelled as in the FEICODE server's accessor; the two spellings have to change
// together.
const dbs::TableLayout& federationPersonCodeLayout()
{
    static const dbs::TableLayout layout{
        "FEIADD.DBF",
        {{"FEI_ID", 'C', 15, 0},
         {"FAMNAM", 'C', 35, 0},
         {"FIRTSNAM", 'C', 35, 0},
         {"VFAMNAM", 'C', 35, 0},
         {"ROLE", 'C', 3, 0},
         {"STATCODE", 'C', 20, 0},
         {"DISCODE", 'C', 10, 0},
         {"COUNTRY", 'C', 3, 0},
         {"CV_CODE", 'C', 5, 0},
         {"BIRTHCHAR", 'C', 23, 0},
         {"BIRTHDATE", 'D', 8, 0}},
        {},
    };
    return layout;
}

// The layout carries the default file name only; the name for another locale comes from
// listDefinitionFileName(). In the file GRUPPE and GRUNUM stand before HTML, whereas the field
// description lists HTML first.
const dbs::TableLayout& listDefinitionLayout()
{
    static const dbs::TableLayout layout{
        kBaseCatalogue,
        {{"TYP", 'C', 3, 0},
         {"DIS", 'C', 3, 0},
         {"FILENAM", 'C', 8, 0},
         {"KURZ", 'C', 40, 0},
         {"BEZEICH1", 'C', 70, 0},
         {"BEZEICH2", 'C', 70, 0},
         {"BEZEICH3", 'C', 70, 0},
         {"RES1", 'C', 35, 0},
         {"RES2", 'C', 35, 0},
         {"RES3", 'C', 35, 0},
         {"GRUPPE", 'C', 70, 0},
         {"GRUNUM", 'C', 3, 0},
         {"HTML", 'C', 10, 0},
         {"LIST_ID", 'C', 19, 0}},
        {},
    };
    return layout;
}

const dbs::TableLayout& messageLayout()
{
    static const dbs::TableLayout layout{
        "msg.dbf",
        {{"ID", 'C', 15, 0}, {"NCL", 'C', 15, 0}, {"NCONT", 'C', 250, 0}, {"DONTSHOW", 'L', 1, 0}},
        {},
    };
    return layout;
}

const dbs::TableLayout& missingFeiNumbersLayout()
{
    static const dbs::TableLayout layout{
        "NOFEI.dbf",
        {{"KOPFNR", 'C', 4, 0},
         {"PFNAME", 'C', 80, 0},
         {"FEI_NUMPF", 'C', 15, 0},
         {"RTNAME", 'C', 80, 0},
         {"FEI_NUMRT", 'C', 15, 0}},
        {},
    };
    return layout;
}

const dbs::TableLayout& eventHorseKeeperLayout()
{
    static const dbs::TableLayout layout = makeKeeperLayout("lav.dbf", true);
    return layout;
}

const dbs::TableLayout& horseKeeperLayout()
{
    static const dbs::TableLayout layout = makeKeeperLayout("LAVES.dbf", false);
    return layout;
}

// The names are single-byte ANSI text, with \xD6 for the capital O umlaut. The escape ends before
// the "s" because that is no hexadecimal digit; a letter from a to f there would be read as part
// of it.
const std::vector<SeedRow>& sampleNationRows()
{
    static const std::vector<SeedRow> rows{
        {{"NAT_CODE", "AUT"}, {"NAT_TXT", "\xD6sterreich"}},
        {{"NAT_CODE", "FRA"}, {"NAT_TXT", "Frankreich"}},
        {{"NAT_CODE", "GER"}, {"NAT_TXT", "Deutschland"}},
        {{"NAT_CODE", "NED"}, {"NAT_TXT", "Niederlande"}},
        {{"NAT_CODE", "SUI"}, {"NAT_TXT", "Schweiz"}},
    };
    return rows;
}

rt::Result<std::string> listDefinitionFileName(std::string_view localeCode)
{
    // Trimming comes before the check, so " EN " yields "ListdefEN.dbf", while the inner blank of
    // "E N" is refused.
    const std::string code = rt::AllTrim(localeCode);
    // Dots, colons and path separators fail here too, so the result is a bare file name without a
    // folder. An empty code passes the loop untouched and is handled below.
    for (const char c : code)
        if (!isLetterOrDigit(c))
            return rt::fail(
                rt::ErrorKind::Invalid,
                "Der Sprachcode \"" + code + "\" ist ung\xFCltig: erlaubt sind nur Buchstaben und Ziffern.");
    // The comparison is case-sensitive: only the upper-case "DE" selects the default catalogue.
    if (code.empty() || code == "DE")
        return std::string(kBaseCatalogue);
    return "Listdef" + code + ".dbf";
}

namespace {

// The override describes SYMNAME with 40 although the file stores 80, so storage widths must be
// taken from the layout. TRRDY is left out of the name list, and HELPCONT comes last although it
// is the fifth field of the file.
const FieldSpecTable& localisationTextSpecs()
{
    static const FieldSpecTable rows =
        describeFields(localisationTextLayout(), "LANG CLASSNAME CNT_TYP SYMNAME SCAPTION SDSR HELPCONT",
                       {{"SYMNAME", 'C', 40, 0}});
    return rows;
}

// HTML is 10 and GRUPPE 70 wide in the file; the overrides affect the description alone.
const FieldSpecTable& listDefinitionSpecs()
{
    static const FieldSpecTable rows =
        describeFields(listDefinitionLayout(),
                       "TYP DIS FILENAM KURZ BEZEICH1 BEZEICH2 BEZEICH3 RES1 RES2 RES3 HTML GRUPPE GRUNUM",
                       {{"HTML", 'C', 8, 0}, {"GRUPPE", 'C', 35, 0}});
    return rows;
}

// Repeats the tag names and keys of regionalFederationLayout(); a change to the tags there has to
// be made here as well.
const IndexList& regionalFederationIndexList()
{
    static const IndexList list{{"LVBNUM",
                                 "C:\\BX20\\Data\\",
                                 {{"VSCHL", true, true, "VSCHL", ""}, {"KVSCHL", true, true, "KVSCHL", ""}}}};
    return list;
}

const IndexList& localisationTextIndexList()
{
    // The designer's own folder; the listed key lacks SYMNAME, the tag built has it.
    static const IndexList list{
        {"LOCALE", "C:\\BX20\\", {{"IDC", true, true, "LANG+CLASSNAME+CNT_TYP", ""}}}};
    return list;
}

}  // namespace

// Members not named in the initialiser, NORDER among them, keep the defaults of DesignerFrame.
const DesignerFrame& regionalFederationFrame()
{
    static const DesignerFrame frame{.caption = "LVB", .indexList = &regionalFederationIndexList};
    return frame;
}

const DesignerFrame& localisationTextFrame()
{
    // Designated initialisers must follow the declaration order of DesignerFrame's members, so a
    // new entry cannot go just anywhere.
    static const DesignerFrame frame{.caption = "LocDB",
                                     .specClassPrefix = "LOCDB",
                                     .fieldSpecs = &localisationTextSpecs,
                                     .indexList = &localisationTextIndexList,
                                     .designFolder = "C:\\BX20\\"};
    return frame;
}

// NORDER 0 selects no order, which fits a layout without tags; the three frames below do the same
// for their tables.
const DesignerFrame& federationPersonCodeFrame()
{
    static const DesignerFrame frame{.caption = "FEICODE", .NORDER = 0, .automaticLocks = true};
    return frame;
}

const DesignerFrame& listDefinitionFrame()
{
    static const DesignerFrame frame{
        .caption = "Listendef", .fieldSpecs = &listDefinitionSpecs, .NORDER = 0, .automaticLocks = true};
    return frame;
}

const DesignerFrame& messageFrame()
{
    static const DesignerFrame frame{.caption = "MSGPIPE", .NORDER = 0, .automaticLocks = true};
    return frame;
}

const DesignerFrame& missingFeiNumbersFrame()
{
    static const DesignerFrame frame{
        .caption = "NO_FEI", .NORDER = 0, .designFolder = "C:\\temp\\", .automaticLocks = true};
    return frame;
}

}  // namespace velm::data::tournament
