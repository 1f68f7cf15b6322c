/*
 * Describes a scratch table whose rows carry an exam, a participant, the event, the judges and the
 * club side by side, so that a report can read one flat row. LAYOUT gives the stored columns, the
 * field specs give the view the report templates were designed with, and DECL joins both. The
 * table has no tags and is declared to be created anew, unlike the exam table, which is created
 * only if missing.
 */
#include "data/qmptemp.h"

namespace velm::data {

const dbs::TableLayout& QMPTEMP::LAYOUT()
{
    // The columns number 61: 5 before the FELD group, 12 FELD, 28 from RPNR to GEBORT, 12 HEAD and
    // 4 at the end. GEBURT is a text of ten characters, whereas DATUM is a real date field.
    static const dbs::TableLayout layout = [] {
        dbs::TableLayout l;
        l.fileName = "TMPAPR.DBF";
        l.fields = {{"VANUM", 'C', 10, 0},
                    {"PRNUM", 'C', 3, 0},
                    {"ID", 'C', 10, 0},
                    {"STARTNUM", 'C', 3, 0},
                    {"NOFOL", 'C', 6, 0}};
        for (int n = 1; n <= 12; ++n)
            l.fields.push_back({"FELD" + std::to_string(n), 'C', 20, 0});
        l.fields.insert(l.fields.end(),
                        {{"RPNR", 'C', 7, 0},      {"VNAME", 'C', 60, 0},    {"NNAME", 'C', 60, 0},
                         {"SUCHNAME", 'C', 60, 0}, {"SEX", 'C', 1, 0},       {"ARISTO", 'C', 60, 0},
                         {"ACADEMIC", 'C', 60, 0}, {"GEBURT", 'C', 10, 0},   {"TELEFON", 'C', 20, 0},
                         {"MOBIL", 'C', 20, 0},    {"EMAIL", 'C', 70, 0},    {"STRASSE", 'C', 60, 0},
                         {"PLZ", 'C', 10, 0},      {"ORT", 'C', 60, 0},      {"LAND", 'C', 3, 0},
                         {"ANREDE", 'C', 20, 0},   {"PFERD", 'C', 40, 0},    {"BESTANDEN", 'L', 1, 0},
                         {"DATUM", 'D', 8, 0},     {"DATISO", 'C', 10, 0},   {"ZEIT", 'C', 8, 0},
                         {"PRFBEZ", 'C', 60, 0},   {"VANAME", 'C', 60, 0},   {"VAORT", 'C', 60, 0},
                         {"RICHTER1", 'C', 60, 0}, {"RICHTER2", 'C', 60, 0}, {"RICHTER3", 'C', 60, 0},
                         {"GEBORT", 'C', 60, 0}});
        // HEAD1 to HEAD12 have the 50 characters of the exam table's FELD columns; this table's
        // own FELD columns have only 20.
        for (int n = 1; n <= 12; ++n)
            l.fields.push_back({"HEAD" + std::to_string(n), 'C', 50, 0});
        l.fields.insert(
            l.fields.end(),
            {{"KURZ", 'C', 20, 0}, {"DRUBEZ", 'C', 50, 0}, {"VNUMMER", 'C', 9, 0}, {"VEREIN", 'C', 60, 0}});
        return l;
    }();
    return layout;
}

namespace {

// Every field but GEBORT, in the order the report templates were designed with; the
// labels, headings, print name and club key have specs of other widths than the fields.
const FieldSpecTable& qmptempFieldSpecs()
{
    static const FieldSpecTable specs = [] {
        // Specs can be narrower or wider than the column: HEAD1 is stored with 50 and described
        // with 20, but FELD10 is stored with 20 and described with 50. A spec width therefore
        // doesn't tell how much text a column holds. Nor does its place give the field number:
        // RPNR is the 15th spec but the 18th column, as FELD10 to FELD12 come later in the list.
        std::vector<SpecOverride> overrides{{"DRUBEZ", 'C', 20}, {"VNUMMER", 'C', 7}};
        overrideRange(overrides, "FELD", 1, 9, 'C', 8);
        overrideRange(overrides, "FELD", 10, 12, 'C', 50);
        overrideRange(overrides, "HEAD", 1, 9, 'C', 20);
        overrideRange(overrides, "HEAD", 10, 12, 'C', 10);
        return describeFields(
            QMPTEMP::LAYOUT(),
            "VANUM PRNUM ID STARTNUM NOFOL FELD1 FELD2 FELD3 FELD4 FELD5 FELD6 FELD7 FELD8 "
            "FELD9 RPNR VNAME NNAME SUCHNAME SEX ARISTO ACADEMIC GEBURT TELEFON MOBIL EMAIL "
            "STRASSE PLZ ORT LAND ANREDE PFERD BESTANDEN DATUM DATISO ZEIT PRFBEZ VANAME VAORT "
            "RICHTER1 RICHTER2 HEAD1 HEAD2 HEAD3 HEAD4 HEAD5 HEAD6 HEAD7 HEAD8 HEAD9 KURZ DRUBEZ "
            "VNUMMER VEREIN RICHTER3 FELD10 FELD11 FELD12 HEAD10 HEAD11 HEAD12",
            overrides);
    }();
    return specs;
}

}  // namespace

const ServerDecl& QMPTEMP::DECL()
{
    // The values are positional and must keep the member order of ServerDecl; `false` and `0` are
    // the perEvent and NORDER that PRSTAMM::DECL sets by name.
    static const ServerDecl decl{"QMPTEMP",      "QmpTemp", &LAYOUT, ServerBase::Plain, FolderSource::Scratch,
                                 Creation::Anew, false,     0,       &qmptempFieldSpecs};
    return decl;
}

}  // namespace velm::data
