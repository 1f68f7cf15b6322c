/*
 * Supplies what the servers of the import buffers, return debits and staff tables need to know
 * about their files: the record layout with its tags, the rows a new staff table starts with, and
 * the designer frame. Layout and frame are kept apart on purpose, since a description may list the
 * fields in another order, with other widths or without some of them. The descriptions are derived
 * from the layouts by field name and then adjusted row by row where they deviate. Everything is
 * built once, on first use, in function-local statics, and the frames refer to the description and
 * index functions by address. A renamed field therefore has to be followed through layout, key
 * expressions, name lists, adjustments and seed rows, which are all plain text that the compiler
 * cannot check.
 */
#include "data/tournament/payment_import_tables.h"

namespace velm::data::tournament {
namespace {

// Shared by RLS.DBF and TMPRLS.DBF, so the event's table and its scratch counterpart keep the same
// structure, 3 + 7 + 11 + 10 + 10 = 41 characters. A field changed here changes in both.
const std::vector<dbs::FieldDef>& returnDebitFields()
{
    static const std::vector<dbs::FieldDef> fields{{"SA", 'C', 3, 0},
                                                   {"RPNR", 'C', 7, 0},
                                                   {"BUKEY", 'C', 11, 0},
                                                   {"ZBKWET", 'C', 10, 0},
                                                   {"RLAST", 'C', 10, 0}};
    return fields;
}

// Stands in ST_VA_NAM of the default areas and of the sample persons alike. In the areas table
// that field leads the STNAM key, so the default rows sort together under this text and by ST_NAME
// within it.
constexpr const char* kAllEvents = "Alle Veranstaltungen";
constexpr const char* kSamplePlace = "Musterplatz/Einsatzort";

// Builds one person row from name and value pairs, which is why their order here need not be that
// of the record. The area's name goes into ST_NAME, while ST_AREA receives the sample place. All
// nine parameters have the same type, so two swapped arguments would still compile. Fields not
// named here, such as OP_GEBURT or the charges, get no value from the row. The callers pass string
// literals, so the views stay valid for the whole run.
SeedRow samplePerson(std::string_view id, std::string_view number, std::string_view areaId,
                     std::string_view area, std::string_view firstName, std::string_view name,
                     std::string_view postcode, std::string_view place, std::string_view street)
{
    return {{"ST_ID", areaId},      {"ST_NAME", area},         {"ST_VA_NAM", kAllEvents},
            {"OP_ID", id},          {"ST_AREA", kSamplePlace}, {"OP_VNAME", firstName},
            {"OP_NAME", name},      {"OP_PLZ", postcode},      {"OP_ORT", place},
            {"OP_STRASSE", street}, {"OP_PNR", number}};
}

}  // namespace

// In the record BUKEY2 stands before FREITEXT; feeImportSpecs lists them the other way round. The
// empty last member means that the table has no tag.
const dbs::TableLayout& feeImportLayout()
{
    static const dbs::TableLayout layout{
        "GIMP.DBF",
        {{"SA", 'C', 1, 0},
         {"RPNR", 'C', 7, 0},
         {"GEBART", 'C', 4, 0},
         {"ANZ", 'C', 2, 0},
         {"GEBSATZ", 'C', 10, 0},
         {"BUKEY", 'C', 11, 0},
         {"BUKEY2", 'C', 11, 0},
         {"FREITEXT", 'C', 40, 0}},
        {},
    };
    return layout;
}

// BEMERKUNG with 300 and PRUEFUNG with 396 characters are wider than 255, the most that the single
// length byte of a classic DBF field descriptor can express. They make up 696 of the record's 916
// characters.
const dbs::TableLayout& paymentImportLayout()
{
    static const dbs::TableLayout layout{
        "ZIMP.DBF",
        {{"SA", 'C', 1, 0},
         {"RPNR", 'C', 7, 0},
         {"NAME", 'C', 35, 0},
         {"PLZ", 'C', 5, 0},
         {"ORT", 'C', 35, 0},
         {"STRASSE", 'C', 35, 0},
         {"BLZ", 'C', 16, 0},
         {"BANKKONTO", 'C', 20, 0},
         {"ZAHLUNG", 'C', 10, 0},
         {"BEMERKUNG", 'C', 300, 0},
         {"BUKEY", 'C', 11, 0},
         {"KWETKEY", 'C', 1, 0},
         {"PRUEFUNG", 'C', 396, 0},
         {"VSCHL", 'C', 9, 0},
         {"VNAME", 'C', 35, 0}},
        {},
    };
    return layout;
}

const dbs::TableLayout& returnDebitLayout()
{
    static const dbs::TableLayout layout{"RLS.DBF", returnDebitFields(), {}};
    return layout;
}

const dbs::TableLayout& scratchReturnDebitLayout()
{
    static const dbs::TableLayout layout{"TMPRLS.DBF", returnDebitFields(), {}};
    return layout;
}

// The numeric width counts the decimal point and the decimals, so 10 with 2 leaves seven digits
// before the point: 9999999.99 is the largest charge that fits. Both key expressions are repeated
// in staffAreasIndexList and must match it.
const dbs::TableLayout& staffAreasLayout()
{
    static const dbs::TableLayout layout{
        "Staff.dbf",
        {{"ST_ID", 'C', 19, 0},
         {"ST_NAME", 'C', 70, 0},
         {"ST_VA_NAM", 'C', 100, 0},
         {"ST_AREA", 'C', 150, 0},
         {"CHARGE_HOU", 'N', 10, 2},
         {"CHARGE_DAY", 'N', 10, 2},
         {"CHARGE_DA1", 'N', 10, 2},
         {"CHARGE_KM", 'N', 10, 2},
         {"CHARGE_OVA", 'N', 10, 2}},
        {{"STNAM", "ST_VA_NAM+ST_NAME"}, {"STID", "ST_ID"}},
    };
    return layout;
}

// ST_ID has the same 19 characters as in the areas table, so a person's area id can be compared
// with it at full length. OP_PNR holds 7 characters, which the sample numbers such as F000001 fill
// completely.
const dbs::TableLayout& staffPersonsLayout()
{
    static const dbs::TableLayout layout{
        "Staffmain.dbf",
        {{"OP_ID", 'C', 19, 0},      {"ST_ID", 'C', 19, 0},      {"ST_NAME", 'C', 70, 0},
         {"ST_VA_NAM", 'C', 100, 0}, {"ST_AREA", 'C', 150, 0},   {"OP_PNR", 'C', 7, 0},
         {"OP_VNAME", 'C', 70, 0},   {"OP_NAME", 'C', 70, 0},    {"OP_GEBURT", 'D', 8, 0},
         {"OP_LAND", 'C', 70, 0},    {"OP_PLZ", 'C', 10, 0},     {"OP_ORT", 'C', 70, 0},
         {"OP_STRASSE", 'C', 70, 0}, {"OP_TELPRV", 'C', 20, 0},  {"OP_ANREDE", 'C', 70, 0},
         {"OP_ANSCHR", 'L', 1, 0},   {"OP_FIRMA", 'C', 100, 0},  {"OP_FPLZ", 'C', 10, 0},
         {"OP_FORT", 'C', 70, 0},    {"OP_FSTRASS", 'C', 70, 0}, {"OP_TELGES", 'C', 20, 0},
         {"OP_USEPRV", 'L', 1, 0},   {"OP_MWSTYN", 'L', 1, 0},   {"OP_MWST", 'N', 6, 2},
         {"OP_KMGELD", 'L', 1, 0},   {"OP_KM_CENT", 'N', 12, 0}, {"CHARGE_HOU", 'N', 10, 2},
         {"CHARGE_DAY", 'N', 10, 2}, {"CHARGE_DA1", 'N', 10, 2}, {"CHARGE_KM", 'N', 10, 2},
         {"CHARGE_OVA", 'N', 10, 2}, {"ANZ_HOU", 'N', 10, 2},    {"ANZ_DAY", 'N', 10, 2},
         {"ANZ_DAY1", 'N', 10, 2},   {"ANZ_KM", 'N', 10, 2},     {"FEI_ID", 'C', 15, 0}},
        {{"NAM", "OP_NAME+OP_VNAME"}, {"STID", "ST_ID"}, {"STPNR", "OP_PNR"}},
    };
    return layout;
}

// Close to the persons table but not equal to it. ST_VA_NAM is absent, ST_AREA has 100 characters
// instead of 150, and OP_KM with two decimals stands where the persons have the whole number
// OP_KM_CENT. A row therefore cannot be carried over by position, and an area text of more than
// 100 characters does not fit. The IDNAM key puts the area id before the person id, 19 + 19 = 38
// characters, so the staff of one area lie next to each other.
const dbs::TableLayout& eventStaffLayout()
{
    static const dbs::TableLayout layout{
        "stmem.dbf",
        {{"OP_ID", 'C', 19, 0},      {"ST_ID", 'C', 19, 0},      {"ST_NAME", 'C', 70, 0},
         {"ST_AREA", 'C', 100, 0},   {"OP_PNR", 'C', 7, 0},      {"OP_VNAME", 'C', 70, 0},
         {"OP_NAME", 'C', 70, 0},    {"OP_GEBURT", 'D', 8, 0},   {"OP_LAND", 'C', 70, 0},
         {"OP_PLZ", 'C', 10, 0},     {"OP_ORT", 'C', 70, 0},     {"OP_STRASSE", 'C', 70, 0},
         {"OP_ANREDE", 'C', 70, 0},  {"OP_TELPRV", 'C', 20, 0},  {"OP_FIRMA", 'C', 100, 0},
         {"OP_FPLZ", 'C', 10, 0},    {"OP_FORT", 'C', 70, 0},    {"OP_FSTRASS", 'C', 70, 0},
         {"OP_TELGES", 'C', 20, 0},  {"OP_USEPRV", 'L', 1, 0},   {"OP_MWSTYN", 'L', 1, 0},
         {"OP_MWST", 'N', 6, 2},     {"OP_KMGELD", 'L', 1, 0},   {"OP_KM", 'N', 10, 2},
         {"OP_ANSCHR", 'L', 1, 0},   {"CHARGE_HOU", 'N', 10, 2}, {"CHARGE_DAY", 'N', 10, 2},
         {"CHARGE_DA1", 'N', 10, 2}, {"CHARGE_KM", 'N', 10, 2},  {"CHARGE_OVA", 'N', 10, 2},
         {"ANZ_HOU", 'N', 10, 2},    {"ANZ_DAY", 'N', 10, 2},    {"ANZ_DAY1", 'N', 10, 2},
         {"ANZ_KM", 'N', 10, 2},     {"ISARCHIV", 'L', 1, 0},    {"BUKEY", 'C', 11, 0},
         {"FEI_ID", 'C', 15, 0},     {"GEB_ORDER", 'N', 10, 0}},
        {{"IDNAM", "ST_ID+OP_ID"}, {"STPNR", "OP_PNR"}},
    };
    return layout;
}

const dbs::TableLayout& staffFeeBookingsLayout()
{
    static const dbs::TableLayout layout{
        "FGB.DBF",
        {{"ANZAHL", 'N', 3, 0},
         {"BEMERKUNG", 'C', 70, 0},
         {"GEBART", 'C', 70, 0},
         {"GEBDM", 'N', 10, 2},
         {"GEBIDENT", 'C', 19, 0},
         {"GEBSUCH", 'C', 80, 0},
         {"RESDAT4", 'C', 20, 0},
         {"RPNR", 'C', 7, 0},
         {"ST_ID", 'C', 19, 0},
         {"GEBSCHL", 'C', 20, 0},
         {"ABZUG", 'N', 10, 2}},
        // The server selects order 1; the fixture's first tag is by person number.
        {{"RPNR", "RPNR"}},
    };
    return layout;
}

// The ids are padded with zeros to the full 19 characters, so sorting them as text equals sorting
// them as numbers: 9 comes before 10. The umlauts are written as the single byte E4 of the Windows
// ANSI code page. A hex escape takes in every hex digit that follows it, which works here because
// the next letters are t and r; before a digit or one of a to f the literal would have to be
// split.
const std::vector<SeedRow>& staffAreaDefaultRows()
{
    static const std::vector<SeedRow> rows{
        {{"ST_ID", "0000000000000000001"}, {"ST_NAME", "Schmied"}, {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000002"},
         {"ST_NAME", "Parcourhelfer/in Springen"},
         {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000003"},
         {"ST_NAME", "Parcourhelfer/in Dressur"},
         {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000004"}, {"ST_NAME", "Richter"}, {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000005"}, {"ST_NAME", "Parcourchef"}, {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000006"}, {"ST_NAME", "Meldestelle"}, {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000007"}, {"ST_NAME", "Schreiber/in Dressur"}, {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000008"},
         {"ST_NAME", "Protokolschreiber/in Springen"},
         {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000009"}, {"ST_NAME", "Sanit\xE4tsdienst"}, {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000010"}, {"ST_NAME", "Tierarzt/\xE4rztin"}, {"ST_VA_NAM", kAllEvents}},
        {{"ST_ID", "0000000000000000011"}, {"ST_NAME", "Humanarzt/\xE4rztin"}, {"ST_VA_NAM", kAllEvents}},
    };
    return rows;
}

// The area ids 1 to 5 point to the first five rows of staffAreaDefaultRows, and the area's name is
// repeated in each person. Renaming or renumbering one of those areas means changing both lists.
const std::vector<SeedRow>& staffPersonSampleRows()
{
    static const std::vector<SeedRow> rows{
        samplePerson("0000000000000000OP1", "F000001", "0000000000000000001", "Schmied", "Martin",
                     "Mustermann", "99999", "Musterhausen", "Mustergasse 99"),
        samplePerson("0000000000000000OP2", "F000002", "0000000000000000002", "Parcourhelfer/in Springen",
                     "Heinz", "Mustermann", "99998", "Musterhausen1", "Mustergasse 2"),
        samplePerson("0000000000000000OP3", "F000003", "0000000000000000003", "Parcourhelfer/in Dressur",
                     "Frieda", "Mustermann", "99997", "Musterhausen3", "Mustergasse 3"),
        samplePerson("0000000000000000OP4", "F000004", "0000000000000000004", "Richter", "Augustine",
                     "Mustermann4", "99995", "Musterhausen4", "Mustergasse 9"),
        samplePerson("0000000000000000OP5", "F000005", "0000000000000000005", "Parcourchef", "Hermann",
                     "Mustermann5", "99994", "Musterhausen5", "Mustergasse 5"),
    };
    return rows;
}

namespace {

// Gives a described field its own spec name, caption or whole class name.
void adjust(FieldSpecTable& rows, std::string_view field, const std::string& specName,
            const std::string& caption, const std::string& specClass = {})
{
    // Goes through all rows without stopping at the first match. A field name that matches none
    // changes nothing and gives no sign of it, so a misspelt name goes unnoticed.
    for (FieldSpecRow& row : rows)
        if (row.field == field) {
            // An empty spec name or caption means "keep what describeFields gave", which lets a
            // caller pass {} for the part it does not want to touch.
            if (!specName.empty())
                row.specName = specName;
            if (!caption.empty())
                row.caption = caption;
            // Unlike the two above, the class is assigned even when it is empty. A call that
            // leaves the argument out clears a class set earlier, so callers that want to keep it
            // must pass it again.
            row.specClass = specClass;
        }
}

// The name list sets the order of the rows, and the last argument replaces the layout's type and
// width for single fields: FREITEXT is described with 10 characters although the file holds 40.
const FieldSpecTable& feeImportSpecs()
{
    static const FieldSpecTable rows = describeFields(
        feeImportLayout(), "SA RPNR GEBART ANZ GEBSATZ BUKEY FREITEXT BUKEY2", {{"FREITEXT", 'C', 10, 0}});
    return rows;
}

// KWETKEY and PRUEFUNG come before BUKEY here and after it in the file. PRUEFUNG is described with
// 120 characters against 396 in the record.
const FieldSpecTable& paymentImportSpecs()
{
    static const FieldSpecTable rows = describeFields(
        paymentImportLayout(),
        "SA RPNR NAME PLZ ORT STRASSE BLZ BANKKONTO ZAHLUNG BEMERKUNG KWETKEY PRUEFUNG BUKEY VSCHL VNAME",
        {{"PRUEFUNG", 'C', 120, 0}});
    return rows;
}

const FieldSpecTable& staffAreasSpecs()
{
    static const FieldSpecTable rows = describeFields(
        staffAreasLayout(),
        "ST_ID ST_NAME ST_VA_NAM ST_AREA CHARGE_HOU CHARGE_DAY CHARGE_KM CHARGE_OVA CHARGE_DA1");
    return rows;
}

// The field names form one string made of adjacent literals, so each piece but the last needs its
// trailing blank; without it OP_NAME and OP_GEBURT would run together into one unknown name. The
// list names all 36 fields of the layout in an order of its own.
FieldSpecTable makeStaffPersonsSpecs()
{
    FieldSpecTable rows = describeFields(staffPersonsLayout(),
                                         "OP_ID ST_ID ST_NAME ST_VA_NAM ST_AREA OP_PNR OP_VNAME OP_NAME "
                                         "OP_GEBURT OP_PLZ OP_ORT OP_STRASSE OP_ANREDE "
                                         "OP_FIRMA OP_FPLZ OP_FORT OP_FSTRASS OP_USEPRV OP_MWSTYN OP_MWST "
                                         "OP_KMGELD OP_KM_CENT CHARGE_HOU CHARGE_DAY "
                                         "CHARGE_OVA CHARGE_KM OP_LAND CHARGE_DA1 OP_TELPRV OP_TELGES "
                                         "ANZ_HOU ANZ_DAY ANZ_DAY1 ANZ_KM OP_ANSCHR FEI_ID");
    // The counts are described by classes that say ANZAHL where the field says ANZ.
    adjust(rows, "ANZ_HOU", "ANZAHL_HOU", "Anzahl Hou");
    adjust(rows, "ANZ_DAY", "ANZAHL_DAY", "Anzahl Day");
    adjust(rows, "ANZ_DAY1", "ANZAHL_DA1", "Anzahl Da1");
    adjust(rows, "ANZ_KM", "ANZAHL_KM", "Anzahl Km");
    return rows;
}

const FieldSpecTable& staffPersonsSpecs()
{
    static const FieldSpecTable rows = makeStaffPersonsSpecs();
    return rows;
}

// Names 37 of the 38 fields; GEB_ORDER is left out and so gets no description. The steps after it
// build on each other: the loop gives every row its underscore class, the next one replaces eight
// of them, and the last two calls set single rows. ANZ_KM, for instance, goes from _STAFFCL_ANZ_KM
// to STAFFCL_ANZ_KM. Run earlier, the single calls would be overwritten by the loops.
FieldSpecTable makeEventStaffSpecs()
{
    FieldSpecTable rows = describeFields(eventStaffLayout(),
                                         "OP_ID ST_ID ST_NAME ST_AREA OP_PNR OP_VNAME OP_NAME OP_GEBURT "
                                         "OP_LAND OP_PLZ OP_ORT OP_STRASSE OP_ANREDE "
                                         "OP_FIRMA OP_FPLZ OP_FORT OP_FSTRASS OP_USEPRV OP_MWSTYN OP_MWST "
                                         "OP_KMGELD OP_KM CHARGE_HOU CHARGE_DAY "
                                         "CHARGE_KM CHARGE_OVA ANZ_HOU ANZ_DAY ANZ_DAY1 ANZ_KM CHARGE_DA1 "
                                         "OP_ANSCHR OP_TELPRV OP_TELGES ISARCHIV BUKEY "
                                         "FEI_ID",
                                         {{"ANZ_KM", 'N', 12, 2}, {"CHARGE_DA1", 'N', 12, 2}});
    // Most classes carry a leading underscore; eight do not.
    for (FieldSpecRow& row : rows)
        row.specClass = "_STAFFCL_" + row.field;
    for (const char* field :
         {"ANZ_KM", "CHARGE_DA1", "OP_ANSCHR", "OP_TELPRV", "OP_TELGES", "ISARCHIV", "BUKEY", "FEI_ID"})
        adjust(rows, field, {}, {}, std::string("STAFFCL_") + field);
    adjust(rows, "ANZ_DAY1", "ANZ_KM", "Anz Ova", "_STAFFCL_ANZ_KM");
    // Only the caption is new. The class is passed a second time because adjust would otherwise
    // empty it.
    adjust(rows, "OP_ANSCHR", {}, "OP Anschr", "STAFFCL_OP_ANSCHR");
    return rows;
}

const FieldSpecTable& eventStaffSpecs()
{
    static const FieldSpecTable rows = makeEventStaffSpecs();
    return rows;
}

// Names the X: folder, as the designFolder of staffAreasFrame does, where the persons' list names
// C:.
const IndexList& staffAreasIndexList()
{
    static const IndexList list{
        {"STAFF",
         "X:\\BX20\\Data\\",
         {{"STNAM", true, true, "ST_VA_NAM+ST_NAME", ""}, {"STID", true, true, "ST_ID", ""}}}};
    return list;
}

const IndexList& staffPersonsIndexList()
{
    // STPNR is built but not listed.
    static const IndexList list{
        {"STAFFMAIN.CDX",
         "C:\\BX20\\Data\\",
         {{"NAM", true, true, "OP_NAME+OP_VNAME", ""}, {"STID", true, true, "ST_ID", ""}}}};
    return list;
}

}  // namespace

// NORDER 0 is the natural record order in xBase terms, which suits a table whose layout has no
// tag; the frame accordingly names no index list.
const DesignerFrame& feeImportFrame()
{
    static const DesignerFrame frame{
        .caption = "Gimp", .fieldSpecs = &feeImportSpecs, .NORDER = 0, .designFolder = "C:\\TEMP\\"};
    return frame;
}

const DesignerFrame& paymentImportFrame()
{
    static const DesignerFrame frame{
        .caption = "zimp", .fieldSpecs = &paymentImportSpecs, .NORDER = 0, .designFolder = "C:\\TEMP\\"};
    return frame;
}

// The design name carries an event prefix before RLS.DBF, while the layout holds the bare ending.
// No field descriptions are attached, so fieldSpecs keeps its default.
const DesignerFrame& returnDebitFrame()
{
    static const DesignerFrame frame{
        .caption = "RLAST", .NORDER = 0, .designFolder = "C:\\BX20\\DATA\\", .designName = "V001RLS.DBF"};
    return frame;
}

const DesignerFrame& scratchReturnDebitFrame()
{
    // Derived from DbServer directly: the table layer's automatic locks stay on.
    static const DesignerFrame frame{
        .caption = "TempRlast", .NORDER = 0, .designFolder = "C:\\Temp\\", .automaticLocks = true};
    return frame;
}

const DesignerFrame& staffAreasFrame()
{
    static const DesignerFrame frame{.caption = "StaffDB",
                                     .fieldSpecs = &staffAreasSpecs,
                                     .indexList = &staffAreasIndexList,
                                     .designFolder = "X:\\BX20\\Data\\",
                                     .designName = "STAFF.DBF"};
    return frame;
}

const DesignerFrame& staffPersonsFrame()
{
    static const DesignerFrame frame{.caption = "StaffMainDB",
                                     .fieldSpecs = &staffPersonsSpecs,
                                     .indexList = &staffPersonsIndexList,
                                     .designName = "STAFFMAIN.DBF"};
    return frame;
}

// The layout has two tags, yet the frame names no index list and states order 0, so neither tag is
// selected through the frame itself.
const DesignerFrame& eventStaffFrame()
{
    static const DesignerFrame frame{.caption = "StaffCl",
                                     .fieldSpecs = &eventStaffSpecs,
                                     .NORDER = 0,
                                     .designFolder = "C:\\BX20\\DATA\\",
                                     .designName = "STMEM.DBF"};
    return frame;
}

}  // namespace velm::data::tournament
