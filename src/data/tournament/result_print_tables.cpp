/*
 * Describes the wide result table and the smaller list helper table, together with their designer
 * frames. Neither layout has an index tag, and both frames set NORDER to 0. The field descriptions
 * of the result table are derived from its layout, with some fields left out and two changed,
 * while the list helper sets no descriptions of its own. Layouts, descriptions and frames are
 * created at the first call and stay the same objects from then on.
 */
#include "data/tournament/result_print_tables.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace velm::data::tournament {

// Nearly everything is text, including times, faults and points; the numbers are NENNER, STARTER
// and SAUS, and the one date field is GEBDDAT beside the text GEBDAT. Text compares character by
// character, so a bare "9" ranks above "10" until it is converted or padded. The numbered series
// are not uniform: ZEIT and ZEITFEHL run from 0 to 5, but FEHLER starts without a digit and goes
// on with FEHLER1 to FEHLER5. RICHTER6 and RICHTER7 stand far behind RICHTER1 to RICHTER5, so code
// must go by name, not by offset.
const dbs::TableLayout& resultPrintLayout()
{
    // Nothing here makes the file: the order of its fields is free, the servers find each
    // by name. The last three have no description; their widths are the fixture's.
    static const dbs::TableLayout layout{
        "Drkerg.dbf",
        {{"PRNUM", 'C', 2, 0},      {"ABTEILUNG", 'C', 1, 0},  {"KOPFNR", 'C', 4, 0},
         {"RUENUM", 'C', 4, 0},     {"PFSCHL", 'C', 10, 0},    {"PFNAM", 'C', 120, 0},
         {"PLATZGRP", 'C', 3, 0},   {"PLATZNUM", 'C', 3, 0},   {"ZUSATZPL", 'C', 2, 0},
         {"RPNR", 'C', 6, 0},       {"NAME", 'C', 32, 0},      {"TEAM", 'C', 3, 0},
         {"AKL", 'C', 3, 0},        {"VSCHL", 'C', 9, 0},      {"VNAME", 'C', 35, 0},
         {"MEISTER", 'C', 1, 0},    {"MANUM", 'C', 2, 0},      {"STECHEN", 'C', 1, 0},
         {"UMLAUF", 'C', 1, 0},     {"ZEIT0", 'C', 8, 0},      {"ZEIT1", 'C', 8, 0},
         {"ZEIT2", 'C', 8, 0},      {"ZEIT3", 'C', 8, 0},      {"ZEIT4", 'C', 8, 0},
         {"ZEIT5", 'C', 8, 0},      {"ZEITFEHL0", 'C', 8, 0},  {"ZEITFEHL1", 'C', 8, 0},
         {"ZEITFEHL2", 'C', 8, 0},  {"ZEITFEHL3", 'C', 8, 0},  {"ZEITFEHL4", 'C', 8, 0},
         {"ZEITFEHL5", 'C', 8, 0},  {"FEHLER", 'C', 8, 0},     {"FEHLER1", 'C', 8, 0},
         {"FEHLER2", 'C', 8, 0},    {"FEHLER3", 'C', 8, 0},    {"FEHLER4", 'C', 8, 0},
         {"FEHLER5", 'C', 8, 0},    {"DRE_H", 'C', 10, 0},     {"DRE_C", 'C', 10, 0},
         {"DRE_M", 'C', 10, 0},     {"DRE_B", 'C', 10, 0},     {"DRE_E", 'C', 10, 0},
         {"DRE_PH", 'C', 3, 0},     {"DRE_PC", 'C', 3, 0},     {"DRE_PM", 'C', 3, 0},
         {"DRE_PB", 'C', 3, 0},     {"DRE_PE", 'C', 3, 0},     {"AUS", 'C', 1, 0},
         {"GELDP", 'C', 6, 0},      {"STARTF", 'C', 1, 0},     {"STARTDS", 'C', 8, 0},
         {"STARTA", 'C', 8, 0},     {"ZIELA", 'C', 8, 0},      {"STARTB", 'C', 8, 0},
         {"ZIELB", 'C', 8, 0},      {"ZWANGSP", 'C', 8, 0},    {"STARTC", 'C', 8, 0},
         {"ZIELC", 'C', 8, 0},      {"STARTD", 'C', 8, 0},     {"ZIELD", 'C', 8, 0},
         {"VNR", 'C', 4, 0},        {"PRTEXT1", 'C', 70, 0},   {"PRTEXT2", 'C', 70, 0},
         {"PRTEXT3", 'C', 70, 0},   {"PRTEXT4", 'C', 70, 0},   {"STARTNUM", 'C', 3, 0},
         {"GRUPPE", 'C', 15, 0},    {"PAUSE", 'C', 3, 0},      {"PAUSZEIT", 'C', 5, 0},
         {"PFALTER", 'C', 2, 0},    {"SEX", 'C', 1, 0},        {"FARBE", 'C', 5, 0},
         {"ABZ", 'C', 120, 0},      {"VNAM", 'C', 15, 0},      {"MNAM", 'C', 15, 0},
         {"BNAME", 'C', 35, 0},     {"BPLZ", 'C', 5, 0},       {"BORT", 'C', 35, 0},
         {"ZNAME", 'C', 35, 0},     {"ZPLZ", 'C', 5, 0},       {"ZORT", 'C', 35, 0},
         {"ZUCHHER", 'C', 10, 0},   {"GRKLAPON", 'C', 1, 0},   {"FEINR", 'C', 11, 0},
         {"HLAND", 'C', 3, 0},      {"GESPANN", 'C', 3, 0},    {"WNGESPANN", 'C', 10, 0},
         {"PLZ", 'C', 5, 0},        {"ORT", 'C', 35, 0},       {"STRA", 'C', 35, 0},
         {"GEBDAT", 'C', 8, 0},     {"GEBDDAT", 'D', 8, 0},    {"LKLDRE", 'C', 1, 0},
         {"LKLSPR", 'C', 1, 0},     {"RSEX", 'C', 1, 0},       {"RPUNKTE", 'C', 10, 0},
         {"PPUNKTE", 'C', 10, 0},   {"VNUM", 'C', 4, 0},       {"VORT", 'C', 35, 0},
         {"RICHTER1", 'C', 165, 0}, {"RICHTER2", 'C', 165, 0}, {"RICHTER3", 'C', 165, 0},
         {"RICHTER4", 'C', 165, 0}, {"RICHTER5", 'C', 165, 0}, {"DATUM", 'C', 10, 0},
         {"MANAME", 'C', 35, 0},    {"MALEHR", 'C', 35, 0},    {"PRTEXT", 'C', 70, 0},
         {"STREICH", 'C', 1, 0},    {"NENNER", 'N', 3, 0},     {"STARTER", 'N', 3, 0},
         {"SAUS", 'N', 3, 0},       {"RESERVE1", 'C', 70, 0},  {"RESERVE2", 'C', 40, 0},
         {"RESERVE3", 'C', 40, 0},  {"RESERVE4", 'C', 40, 0},  {"RESERVE5", 'C', 40, 0},
         {"RESERVE6", 'C', 17, 0},  {"RESERVE7", 'C', 17, 0},  {"RESERVE8", 'C', 17, 0},
         {"RESERVE9", 'C', 17, 0},  {"RESERVE10", 'C', 17, 0}, {"ERGSPEZ", 'C', 8, 0},
         {"PLATZDRE", 'C', 3, 0},   {"PLATZGEL", 'C', 3, 0},   {"PLATZKEG", 'C', 3, 0},
         {"RICHTER6", 'C', 165, 0}, {"RICHTER7", 'C', 165, 0}, {"FLAGS", 'C', 10, 0},
         {"SPRYESNO", 'C', 1, 0},   {"AKTERG", 'C', 10, 0}},
        {},
    };
    return layout;
}

// Fields that share a name with the result table do not always share its width: PFNAM has 35
// characters here and 120 there, RPNR 7 here and 6 there. A value carried from one to the other
// may have to be cut or padded. PRNUM, KOPFNR and MEISTER agree in both.
const dbs::TableLayout& listHelperLayout()
{
    static const dbs::TableLayout layout{
        "LIPFLEG.DBF",
        {{"RTNAME", 'C', 35, 0},
         {"RPNR", 'C', 7, 0},
         {"PRNUM", 'C', 2, 0},
         {"PRABT", 'C', 1, 0},
         {"PRBEZ", 'C', 70, 0},
         {"KOPFNR", 'C', 4, 0},
         {"PFNAM", 'C', 35, 0},
         {"SBEREIT", 'C', 1, 0},
         {"SPLATZ", 'C', 4, 0},
         {"RES", 'C', 3, 0},
         {"ZEIT", 'C', 8, 0},
         {"SGELD", 'C', 1, 0},
         {"MEISTER", 'C', 1, 0},
         {"LATE", 'C', 1, 0},
         {"SPUR", 'C', 10, 0},
         {"RSTAT", 'C', 15, 0}},
        {},
    };
    return layout;
}

namespace {

// The fields read by name alone: no description, no field spec.
constexpr std::string_view kUndescribed[] = {"FLAGS", "SPRYESNO", "AKTERG"};

// Filters and corrects the descriptions in one pass. The rows keep the order of the layout, and
// the layout itself is not touched, so the fields left out here can still be reached by name in
// the table.
FieldSpecTable makeResultPrintSpecs()
{
    FieldSpecTable rows;
    for (const FieldSpecRow& row : describeFields(resultPrintLayout())) {
        // Tested before the row is copied, so an undescribed field leaves no gap or empty row. A
        // new field in the layout is described unless its name is added to this list.
        if (std::find(std::begin(kUndescribed), std::end(kUndescribed), row.field) != std::end(kUndescribed))
            continue;
        // The source row is const; the changes below go to the copy just appended, which is why
        // they use rows.back().
        rows.push_back(row);
        if (row.field == "RICHTER7") {
            // Name and caption lose the digit, but row.field stays RICHTER7, so the description
            // still belongs to that column. The other RICHTER fields keep what describeFields
            // gives them.
            rows.back().specName = "RICHTER";
            rows.back().caption = "Richter";
        } else if (row.field == "ERGSPEZ") {
            // Here the name changes to lower case and the class is set outright; the caption stays
            // as derived.
            rows.back().specName = "ergspez";
            rows.back().specClass = "TEMPERGSRV_ERGSPEZ";
        }
    }
    return rows;
}

// Matches the function address that the frame stores. The rows are built when this is first
// called, not when the frame is made.
const FieldSpecTable& resultPrintSpecs()
{
    static const FieldSpecTable rows = makeResultPrintSpecs();
    return rows;
}

}  // namespace

// The members are named in the order of their declaration, as designated initializers require; a
// new one has to be inserted at its place. Members not named keep their defaults, among them the
// index list, since the table has no tags.
const DesignerFrame& resultPrintFrame()
{
    static const DesignerFrame frame{.caption = "TempErgSrv",
                                     .fieldSpecs = &resultPrintSpecs,
                                     .NORDER = 0,
                                     .designFolder = "C:\\temp\\",
                                     .automaticLocks = true};
    return frame;
}

// Sets neither field descriptions nor an index list, so both stay at the defaults of
// DesignerFrame. A field of this table that needs a special description would need a function like
// resultPrintSpecs.
const DesignerFrame& listHelperFrame()
{
    static const DesignerFrame frame{
        .caption = "LiHelp", .NORDER = 0, .designFolder = "C:\\TEMP\\", .automaticLocks = true};
    return frame;
}

}  // namespace velm::data::tournament
