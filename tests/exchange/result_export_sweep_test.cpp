// The result file against the tables, for every kind of competition (jumping, dressage with
// three and five judges, eventing, driving, teams, divisions) and every result field a
// starter can carry (times, faults, judges' points, marks, placings, divisions, team rows),
// computed or not: one case each. The file holds each rider who rode with the result the
// tables hold, or it is not written and the box names the competition and the way on.

#include "result_export_fixture.h"
#include "support/lock_let_go.h"

namespace velm::exchange {
namespace {

using namespace test;
using namespace std::chrono_literals;

// `details` may be empty, as for most jumping cases: competition() then takes PRNR from `pr` and
// sets PRART to SPS.
struct Competition {
    Row pr;
    Row details;
};

// Rows of the tables beside the starters.
enum class Table { Marks, TeamResults, Turnouts, Transfers, Competitions };
// The row is stored as given, apart from the event number that addExtra() puts into a Competitions
// row, so the case itself must bring the competition, division and other key fields.
struct Extra {
    Table table;
    Row row;
};

// What every case of a kind stands on: the event's discipline fields, competition 5 and its
// placed starter (head number 1, rider 100001), with the rows that starter needs.
struct Kind {
    // Matches Case::kind through kindOf() and goes to the export as the kind of the request.
    const char* code;
    // Begins with the angle bracket and ends with a blank, so counting it finds opening tags only,
    // and no longer element name that starts the same.
    const char* element;  // the discipline event element of the file
    // Empty for jumping, whose fields event() sets by itself.
    Row disciplines;      // VA's fields of the discipline
    Competition five;
    // Holds neither KOPFNR nor RPNR; the test adds both, and a case may override single fields
    // through Case::placed.
    Row placed;
    // Stays empty for the other kinds. In driving the results and the placing stand here, while
    // the starter itself brings only RUENUM, the number that ties the two together.
    Row placedTurnout;  // driving: the placed starter's turnout in the combination
};

// Jumping comes first because kindOf() falls back on the first entry. The placed starter has the
// better result than the second starter most cases add: in dressage 15 + 16 + 15.5 = 46.5 points
// against 14 + 14 + 14 = 42, in eventing 40 + 0 = 40 penalties against 45 + 4 = 49. Keep that
// order when changing a value here, or the places stored in the cases no longer fit the results.
const Kind kKinds[] = {
    {"JMP", "<JumpingEvent ", {},
     {{{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "CSI3*"}}, {}},
     {{"ZEIT1", "60"}, {"FEHLER", "0"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}}, {}},
    {"DRE", "<DressageEvent ", {{"ID_DRE", "2026_CDI_0042_D"}, {"NF_DRE", "GER"}, {"CODE_DRE", "CDI3*"}},
     {{{"PRNR", "05"}, {"FEI_ID", "2026_CDI_0042_D_01"}, {"FEI_CODE", "CDI3*"}},
      {{"PRART", "DSG"}, {"ANZRI", "3"}, {"MAXPKT1", "20"}, {"AUFGABE", "Kurz"}}},
     {{"DRE_H", "15"}, {"DRE_C", "16"}, {"DRE_M", "15.5"}, {"XGLOBINFO", "  1  1  1"}, {"ERGVISUMME", "1"},
      {"PLATZ", "  1"}},
     {}},
    {"EV", "<EventingEvent ", {{"ID_EV", "2026_CCI_0042_E"}, {"NF_EV", "GER"}, {"CODE_EV", "CCI3*"}},
     {{{"PRNR", "05"}, {"FEI_ID", "2026_CCI_0042_E_01"}, {"FEI_CODE", "CCI3*"}}, {{"PRART", "VI"}}},
     {{"ERGSPEZ", "40"}, {"ZEIT1", "75"}, {"FEHLER", "0"}, {"ERGVISUMME", "1"}, {"PLATZ", "  1"}}, {}},
    {"A", "<DrivingEvent ", {{"ID_CAI2", "2026_CAI_0042_A"}, {"CODE_CAI2", "CAI2*-Four"}},
     {{{"PRNR", "05"}, {"FEI_ID", "2026_CAI_0042_A_01"}, {"FEI_CODE", "CAI2*"}}, {{"PRART", "FV"}}},
     {{"RUENUM", "0101"}},
     {{"KOPFNR1", "0001"}, {"DRE_B", "45"}, {"PLATZDRE", "1"}, {"PLATZ", "1"}}},
};

// Compares the text, not the pointers, since the code of a case and that of a kind are separate
// literals. An unknown code gives the jumping entry. The reference points into kKinds and stays
// valid.
const Kind& kindOf(std::string_view code)
{
    for (const Kind& kind : kKinds)
        if (code == kind.code)
            return kind;
    return kKinds[0];
}

// Cases are written by position, so the order of these members is part of every case: a new member
// belongs at the end with a default, or the values after it shift into the wrong fields. A case
// with `refused` filled expects no file; with it empty, the file must be written, and `written`,
// `absent` and `participations` describe it.
struct Case {
    // Also the source of the test's name, from which everything but letters and digits is dropped.
    // Two names that differ only in blanks or punctuation would collide.
    const char* name;
    // One of the codes in kKinds; another would run as jumping without notice.
    const char* kind;
    // Stored after competition 5 in this order. Their starters must name the number in PRNUM,
    // because entry() puts in 05 otherwise.
    std::vector<Competition> competitions = {};  // beside competition 5
    // Merged field by field over Kind::placed or Kind::placedTurnout: TEILABT "1" with TLPLATZ "
    // 1" puts him into division 1 and leaves his result as it was.
    Row placed = {};                             // changes to the placed starter (driving: its turnout)
    // Appended after the placed starter, so index 0 becomes record 2 of the starters' table;
    // `held` counts on that.
    std::vector<Row> starters = {};
    std::vector<Extra> extra = {};
    // The search for a piece starts where the one before it ended, so two equal pieces stand for
    // two places in the file, as in the divided driving case with rank 1 in either division.
    std::vector<std::string> written = {};  // pieces the file holds, in this order
    std::vector<std::string> absent = {};   // pieces it (or the refusal) must not hold
    // Looked for in any order, all in the one box.
    std::vector<std::string> refused = {};  // pieces of the refusal when no file may be written
    // Left at -1, the file must only hold more than none.
    int participations = -1;                // how many participations the file holds, where it matters
    // Merged over a default row with a single phase; the other kinds have no such row.
    Row combination = {};                   // driving: changes to competition 5's transfer row
    // -1 locks nothing; 0 is the first of `starters`, record 2 of the table.
    int held = -1;                          // the starter (index in `starters`) another station holds
    // Has an effect only together with `held`.
    bool letGo = false;                     // the held starter is let go after a second, during the wait
};

// A starter row for `head`, by default of competition 5 and rider 100002. PRNUM and RPNR are kept
// when the caller gives them; the head number comes from the argument in any case. entry("0002",
// {}) is thus a starter without any result, whom starter() then marks ready.
Row entry(const char* head, Row fields)
{
    fields.try_emplace("PRNUM", "05");
    fields["KOPFNR"] = head;
    fields.try_emplace("RPNR", "100002");
    return fields;
}

// The horse line of head number n and the line after it.
std::string after(int head, const std::string& next)
{
    // Horse 2's ISO key is no national id: it is written without one.
    return "HeadNumber=\"" + std::to_string(head) + "\"" + (head == 2 ? "" : " NFID=\"DE4310\"") + "/>\r\n" + next;
}

// `slot` goes into RICHTER and the notes into NOTE1, NOTE2 and on. In the decimal comma case the
// notes "7,5" and "8", "7" and "8,5", "7" and "8" add up to 15.5 + 15.5 + 15 = 46.0. Reading that
// stopped at the comma would give 15 + 15 + 15 = 45, the value that case forbids.
Extra marks(const char* competition, const char* head, const char* slot, std::vector<const char*> notes)
{
    Row row{{"PRNUM", competition}, {"ABTEILUNG", " "}, {"KOPFNR", head}, {"RICHTER", slot}};
    // The index starts at 0, the field names at 1.
    for (std::size_t i = 0; i < notes.size(); ++i)
        row["NOTE" + std::to_string(i + 1)] = notes[i];
    return {Table::Marks, row};
}

// A turnout row of competition 5, ready unless `fields` brings SBEREIT. The cases give `back` and
// `rider` the same values as the starter's RUENUM and RPNR, so that the two rows belong together.
// Rows of a phase competition are built in the case itself, because PRNUM is fixed here.
Extra turnout(const char* back, const char* rider, Row fields)
{
    fields["PRNUM"] = "05";
    fields["ABTEILUNG"] = " ";
    fields["RUENUM"] = back;
    fields["RPNR"] = rider;
    // Kept when given: \x12 is a turnout out of the combination, a blank one that the file leaves
    // out.
    fields.try_emplace("SBEREIT", "\x11");
    return {Table::Turnouts, fields};
}

// A team in first place with three starters. That number matters: with NUMSTART 02 a team is
// written eliminated, so the case for it builds its row by hand. `team` is stored as given, which
// lets "01" and "1 " stand side by side.
Extra teamResult(const char* competition, const char* team)
{
    return {Table::TeamResults,
            {{"PRNR", competition}, {"ABTEILUNG", " "}, {"MANUM", team}, {"ERGVISUMME", "9A"}, {"PLATZ", "0001"},
             {"NUMSTART", "03"}}};
}

// The sentence for one uncomputed starter, head number 0002 of competition 5; a case with another
// number or count spells it out. `fields` is one of kJumping, kDressage and kEventing, which say
// what may have been found beside the empty ERGVISUMME.
std::string uncomputed(const char* fields)
{
    return std::string("Pr\xFC" "fung 5: 1 startbereite Starter ") + fields +
           " ohne berechnetes Ergebnis (Kopfnummer 0002; ERGVISUMME in S000000001vapr.dbf ist leer).";
}

// Expected where running the computation helps, and listed under `absent` for rides that the
// computation would pass over every time.
const std::string kComputeFirst =
    "Bitte f\xFCr diese Pr\xFC"
    "fungen zuerst \"Ergebnisse > Ergebnisse berechnen\x85\" aufrufen";
// `fields` names the field, its stored text in quotation marks and the reason, for instance ZEIT1
// with " 71.2", which does not begin with a digit. The text is quoted with its blank, since the
// blank is what is wrong with it and could not be seen otherwise.
std::string unread(const char* fields)
{
    return std::string("Pr\xFC" "fung 5: Starter mit Zeiten oder Fehlern, die die Berechnung und die Datei nicht als "
                       "Ritt lesen (Kopfnummer 0002: ") + fields + " in S000000001vapr.dbf).";
}

// The way on for unread() rides: the entry has to be corrected, as another computation would read
// it no differently.
const std::string kEnterRidesAgain = "jede Zeit ohne Zeichen davor und Fehler nur zu einem Ritt mit Zeit ein";
// For eventing and driving, whose results are not computed by the menu entry that kComputeFirst
// names.
const std::string kComputeElsewhere = "in der Ergebniserfassung des Turnierprogramms berechnen";
// For a division that no longer agrees with the results; the box names the starter or turnout in
// front of it.
const std::string kDivideAgain = "\"Ergebnisse > Teilung nach Leistung\x85\" erneut aufrufen";
// What uncomputed() names for each kind. Driving has none, because its sentence speaks of Gespanne
// and of PLATZ in the turnout table.
const char* const kJumping = "mit Zeit, Fehlern oder Platz";
const char* const kDressage = "mit Richterpunkten, Noten oder Platz";
const char* const kEventing = "mit Dressur-, Gel\xE4nde- oder Springergebnis oder Platz";
// Competition 8, run by teams through MAEI "M". Its riders join a team through MANUM, and
// teamResult("08", ...) gives that team its row; leaving out either one is a case of its own.
const Competition kTeams{
    {{"PRNR", "08"}, {"FEI_ID", "2026_CI_0042_S_04"}, {"FEI_CODE", "CSI3*"}, {"MAEI", "M"}}, {}};
// Replaces the single phase of the default row: ZIEL1 to ZIEL3 name competitions 31, 32 and 33,
// whose results stand in DRE_B, DRE_C and DRE_E of the turnout. A turnout row under PRNUM 32 thus
// speaks of the second phase. With 50, out and 4 the total is 54; with "7,5", 100.2 and 3 it is
// 110.7.
const Row kThreePhases{{"ZIEL1", "31"}, {"ZIEL2", "32"}, {"ZIEL3", "33"}};
// Three judges at 14 of the 20 points in MAXPKT1 make 42 of 60, the 70.000 the file must show.
// That is second place, behind the placed starter's 46.5.
const Row kComputedDressage{{"DRE_H", "14"}, {"DRE_C", "14"}, {"DRE_M", "14"}, {"XGLOBINFO", "  2  2  2"},
                            {"ERGVISUMME", "2"}, {"PLATZ", "  2"}};
// A dressage competition of five judges, with a test sheet of two marks.
Competition fiveJudges(const char* number, const char* part, const char* kind)
{
    // `number` is the stored PRNR and `part` the end of the FEI id, so 06 can carry _02. `kind`
    // goes into PRART: DSG has a marks block in the file, DS has none, and Points must come out
    // right for both.
    return {{{"PRNR", number}, {"FEI_ID", std::string("2026_CDI_0042_D_") + part}, {"FEI_CODE", "CDI3*"}},
            {{"PRART", kind}, {"ANZRI", "5"}, {"MAXPKT1", "20"}, {"AUFGABE", "Kurz"}}};
}
// Gives all five judges the same 15 points, so the two competitions differ only in their marks: 8
// + 8 from two judges is 32 in competition 6, 6 + 6 from one is 12 in competition 7. The 12 shows
// that nothing of the first sum is carried over. Place 1 fits both, as each has a single starter.
Row fivePoints(const char* competition, const char* rider)
{
    return {{"PRNUM", competition}, {"RPNR", rider}, {"DRE_E", "15"}, {"DRE_H", "15"}, {"DRE_C", "15"},
            {"DRE_M", "15"}, {"DRE_B", "15"}, {"ERGVISUMME", "1"}, {"PLATZ", "  1"}};
}

// Every case builds on competition 5 with its placed starter, so an expected file has something in
// it even when the starter under test is left out; a count of 1 then means the placed one alone.
// For the same reason a refusal shows that one bad starter holds back the good results too.
std::vector<Case> cases()
{
    // In the jumping rows a ready starter with nothing entered becomes WD, one with a ride but an
    // empty ERGVISUMME keeps the file back, and one with ERGVISUMME is written with his result.
    // ERGVISUMME sorts as text, digits before letters: "90" comes before "9A", so in the case of
    // the corrected result head 3 moves ahead of head 1, though division 1 still has them as 2 and
    // 1.
    std::vector<Case> all{
        // Jumping.
        {"not ready, with a time", "JMP", {}, {},
         {entry("0002", {{"SBEREIT", "-"}, {"ZEIT1", "71.2"}, {"FEHLER", "0"}})}, {}, {}, {"HeadNumber=\"2\""}, {}},
        {"ready without a time", "JMP", {}, {}, {entry("0002", {})}, {}, {after(2, "<Position Status=\"WD\" />")}},
        {"ready with a time, not computed", "JMP", {}, {}, {entry("0002", {{"ZEIT1", "71.2"}, {"FEHLER", "4"}})}, {},
         {}, {}, {uncomputed(kJumping), kComputeFirst}},
        {"ready with a placing, not computed", "JMP", {}, {}, {entry("0002", {{"PLATZ", "  2"}})}, {}, {}, {},
         {uncomputed(kJumping)}},
        // Rides the computation reads as none give no result however often it runs: the
        // fields are named with the way that works, not "compute first".
        {"ready with a jump-off time alone", "JMP", {}, {}, {entry("0002", {{"ZEIT3", "40.1"}})}, {}, {},
         {kComputeFirst}, {unread("ZEIT3 \x84" "40.1\x93 ohne Zeit in ZEIT1"), kEnterRidesAgain}},
        {"ready with faults alone", "JMP", {}, {}, {entry("0002", {{"FEHLER", "4"}})}, {}, {}, {kComputeFirst},
         {unread("FEHLER \x84" "4\x93 ohne Zeit in ZEIT1"), kEnterRidesAgain}},
        {"ready with a time after a blank", "JMP", {}, {}, {entry("0002", {{"ZEIT1", " 71.2"}, {"FEHLER", "4"}})}, {},
         {}, {kComputeFirst}, {unread("ZEIT1 \x84 71.2\x93 beginnt nicht mit einer Ziffer"), kEnterRidesAgain}},
        {"computed, a jump-off time after a blank", "JMP", {{{{"PRNR", "06"}, {"FEI_ID", "2026_CI_0042_S_03"}, {"FEI_CODE", "CSI3*"}}, {{"STECHYN", "J"}}}},
         {}, {entry("0002", {{"PRNUM", "06"}, {"ZEIT1", "71.2"}, {"FEHLER", "0"}, {"ZEIT3", " 40.1"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}})},
         {}, {}, {},
         {"Pr\xFC" "fung 6: Starter mit Zeiten oder Fehlern, die die Berechnung und die Datei nicht als Ritt lesen "
          "(Kopfnummer 0002: ZEIT3 \x84 40.1\x93 beginnt nicht mit einer Ziffer in S000000001vapr.dbf)."}},
        // The jump-offs the computation ran with are the ones written; a stored answer that is
        // neither J nor N is named.
        {"jump-off setting stored as 1", "JMP", {{{{"PRNR", "06"}, {"FEI_ID", "2026_CI_0042_S_03"}, {"FEI_CODE", "CSI3*"}}, {{"STECHYN", "1"}}}},
         {}, {entry("0002", {{"PRNUM", "06"}, {"ZEIT1", "71.2"}, {"FEHLER", "0"}, {"ZEIT3", "40.1"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}})},
         {}, {}, {},
         {"Pr\xFC" "fung 6: \x84Stechen (J/N)\x93 ist als \x84" "1\x93 gespeichert (STECHYN in ",
          "unter \"Stechen (J/N)\" J oder N ein"}},
        // Every problem of every competition in one box: the answer stored as "1", a time after
        // a blank in the same competition, a starter of another competition not computed.
        {"jump-off setting stored as 1 beside a time after a blank and another competition not computed", "JMP",
         {{{{"PRNR", "06"}, {"FEI_ID", "2026_CI_0042_S_03"}, {"FEI_CODE", "CSI3*"}}, {{"STECHYN", "1"}}}},
         {},
         {entry("0002", {{"PRNUM", "06"}, {"ZEIT1", " 71.2"}, {"FEHLER", "4"}}),
          entry("0003", {{"RPNR", "100003"}, {"ZEIT1", "71.2"}, {"FEHLER", "4"}})},
         {}, {}, {},
         {"Pr\xFC" "fung 5: 1 startbereite Starter mit Zeit, Fehlern oder Platz ohne berechnetes Ergebnis "
          "(Kopfnummer 0003; ERGVISUMME in S000000001vapr.dbf ist leer).",
          "Pr\xFC" "fung 6: \x84Stechen (J/N)\x93 ist als \x84" "1\x93 gespeichert (STECHYN in ",
          "Pr\xFC" "fung 6: Starter mit Zeiten oder Fehlern, die die Berechnung und die Datei nicht als Ritt lesen "
          "(Kopfnummer 0002: ZEIT1 \x84 71.2\x93 beginnt nicht mit einer Ziffer in S000000001vapr.dbf).",
          "unter \"Stechen (J/N)\" J oder N ein", kEnterRidesAgain, kComputeFirst}},
        {"jump-off setting J", "JMP", {{{{"PRNR", "06"}, {"FEI_ID", "2026_CI_0042_S_03"}, {"FEI_CODE", "CSI3*"}}, {{"STECHYN", "j"}}}},
         {}, {entry("0002", {{"PRNUM", "06"}, {"ZEIT1", "71.2"}, {"FEHLER", "0"}, {"ZEIT3", "40.1"}, {"FEHLER3", "4"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}})},
         {}, {"<JumpOff Number=\"1\">\r\n<Result TotalFaults=\"4\" Time=\"40.1\"/>"}},
        {"computed and placed", "JMP", {}, {},
         {entry("0002", {{"ZEIT1", "71.2"}, {"FEHLER", "4"}, {"ERGVISUMME", "9B"}, {"PLATZ", "  2"}})}, {},
         {after(2, "<Position Status=\"R\" Rank=\"2\"/>"),
          "<Round Number=\"1\">\r\n<Result TotalFaults=\"4\" Time=\"71.2\"/>"},
         {"Status=\"WD\""}},
        {"computed, eliminated", "JMP", {}, {}, {entry("0002", {{"AUSGRUND", "1"}, {"ERGVISUMME", "9Z"}})}, {},
         {"<Round Number=\"1\">\r\n<Result  Status=\"EL\"/>"}, {"Status=\"WD\""}},
        {"retired, not computed", "JMP", {}, {}, {entry("0002", {{"AUSGRUND", "2"}})}, {},
         {after(2, "<Position Status=\"RET\" />")}},
        {"out-marked", "JMP", {}, {}, {entry("0002", {{"SBEREIT", "\x12"}})}, {},
         {after(2, "<Position Status=\"EL\" />")}},
        // A rider hors concours has no result to compute: he is left out, never "WD".
        {"hors concours with a time and faults", "JMP", {}, {},
         {entry("0002", {{"AK", "X"}, {"ZEIT1", "71.2"}, {"FEHLER", "4"}})}, {}, {}, {"HeadNumber=\"2\""}, {}, 1},
        {"team competition, a member hors concours with a time", "JMP", {kTeams}, {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "01"}, {"ZEIT1", "70"}, {"FEHLER", "0"}, {"ERGVISUMME", "9A"}}),
          entry("0003", {{"PRNUM", "08"}, {"RPNR", "100003"}, {"MANUM", "01"}, {"AK", "X"}, {"ZEIT1", "72"}})},
         {teamResult("08", "01")}, {"NFID=\"100002\"/>\r\n<Horse FEIID=\"104AB2\""}, {"NFID=\"100003\""}, {}, 2},
        {"FEI id empty in a later competition", "JMP", {{{{"PRNR", "07"}, {"FEI_CODE", "CSI3*"}}, {}}}, {},
         {entry("0002", {{"PRNUM", "07"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}})}, {}, {}, {},
         {"Pr\xFC" "fung 7: FEI_ID in PR.DBF ist leer."}},
        {"code empty beside the event's code", "JMP", {{{{"PRNR", "04"}, {"FEI_ID", "2026_CI_0042_S_02"}}, {}}}, {},
         {entry("0002", {{"PRNUM", "04"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}})}, {},
         {"<JumpingEvent FEIID= \"2026_CI_0042_S\" Code=\"CSI3*\"", "<Competition FEIID=\"2026_CI_0042_S_01\"",
          "<Competition FEIID=\"2026_CI_0042_S_02\"", "</JumpingEvent>"},
         {"Code=\"\""}},
        {"two codes in one event", "JMP",
         {{{{"PRNR", "04"}, {"FEI_ID", "2026_CI_0042_S_02"}, {"FEI_CODE", "CSI2*"}}, {}}}, {}, {}, {}, {}, {},
         {"Veranstaltung 2026_CI_0042_S: die Pr\xFC" "fungen haben verschiedene FEI_CODE (Pr\xFC"
          "fung 4 \"CSI2*\", Pr\xFC" "fung 5 \"CSI3*\")."}},
        // Divisions by performance: each starter with a result in its division, in the order
        // of the results; a division older than the results keeps the file back.
        {"divided by the division by performance alone", "JMP", {}, {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", {{"ERGVISUMME", "9B"}, {"PLATZ", "  2"}, {"TEILABT", "2"}, {"TLPLATZ", "  1"}}),
          entry("0003", {{"ERGVISUMME", "9C"}, {"PLATZ", "  3"}, {"TEILABT", "1"}, {"TLPLATZ", "  2"}})},
         {},
         {"<Competition FEIID=\"2026_CI_0042_S_01_01\"", after(1, "<Position Status=\"R\" Rank=\"1\"/>"),
          after(3, "<Position Status=\"R\" Rank=\"2\"/>"), "<Competition FEIID=\"2026_CI_0042_S_01_02\"",
          after(2, "<Position Status=\"R\" Rank=\"1\"/>")},
         {}, {}, 3},
        {"divided, a starter with a result in no division", "JMP", {}, {},
         {entry("0002", {{"ERGVISUMME", "9B"}, {"PLATZ", "  2"}, {"TEILABT", "2"}, {"TLPLATZ", "  1"}}),
          entry("0003", {{"ERGVISUMME", "9C"}, {"PLATZ", "  3"}, {"TEILABT", "2"}, {"TLPLATZ", "  2"}})},
         {}, {}, {},
         {"Pr\xFC" "fung 5: die Teilung nach Leistung passt nicht zu den Ergebnissen (Kopfnummer 0001: Ergebnis "
          "ohne Abteilung).",
          kDivideAgain}},
        {"divided, a result corrected since", "JMP", {}, {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", {{"ERGVISUMME", "9B"}, {"PLATZ", "  2"}, {"TEILABT", "2"}, {"TLPLATZ", "  1"}}),
          entry("0003", {{"ERGVISUMME", "90"}, {"PLATZ", "  1"}, {"TEILABT", "1"}, {"TLPLATZ", "  2"}})},
         {}, {}, {},
         {"Kopfnummer 0003: Platz 2 in Abteilung 1, nach dem Ergebnis Platz 1; Kopfnummer 0001: Platz 1 in "
          "Abteilung 1, nach dem Ergebnis Platz 2",
          kDivideAgain}},
        {"divided, a place left without a result", "JMP", {}, {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", {{"ERGVISUMME", "9B"}, {"PLATZ", "  2"}, {"TEILABT", "2"}, {"TLPLATZ", "  1"}}),
          entry("0003", {{"SBEREIT", "-"}, {"TEILABT", "1"}, {"TLPLATZ", "  2"}})},
         {}, {}, {}, {"Kopfnummer 0003: Platz in Abteilung 1 ohne Ergebnis", kDivideAgain}},
        // Teams.
        {"team competition without team results, riders without a result", "JMP", {kTeams}, {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "01"}})}, {},
         {"<Competition FEIID=\"2026_CI_0042_S_04\"",
          "<Horse FEIID=\"104AB2\" Name=\"Horse &lt;2&gt;\"/>\r\n<Position Status=\"WD\" />"}},
        {"team competition without team results, riders with results", "JMP", {kTeams}, {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "01"}, {"ERGVISUMME", "9A"}})}, {}, {}, {},
         {"Pr\xFC" "fung 8: 1 Reiter mit Ergebnis, aber keine Mannschaftsergebnisse in S000000001MS.DBF.",
          "\"Ergebnisse > Ergebnisse berechnen\x85\" mit \"Mannschaft (M)\" aufrufen"}},
        {"team competition, an individual beside the teams", "JMP", {kTeams}, {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "01"}, {"ZEIT1", "70"}, {"FEHLER", "0"}, {"ERGVISUMME", "9A"}}),
          entry("0003", {{"PRNUM", "08"}, {"RPNR", "100003"}, {"ZEIT1", "72"}, {"FEHLER", "4"}, {"ERGVISUMME", "9B"},
                         {"PLATZ", "  2"}})},
         {teamResult("08", "01")},
         {"<Competition FEIID=\"2026_CI_0042_S_04\"", "NFID=\"100002\"/>\r\n<Horse FEIID=\"104AB2\"",
          "NFID=\"100003\"/>\r\n<Horse FEIID=\"104AB3\""},
         {}, {}, 3},
        {"team competition, a rider whose team has no team result", "JMP", {kTeams}, {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "01"}, {"ERGVISUMME", "9A"}}),
          entry("0003", {{"PRNUM", "08"}, {"RPNR", "100003"}, {"MANUM", "02"}, {"ERGVISUMME", "9B"}})},
         {teamResult("08", "01")}, {}, {},
         {"Pr\xFC" "fung 8: 1 Reiter mit Ergebnis, deren Mannschaft (2) kein Mannschaftsergebnis in "
          "S000000001MS.DBF hat."}},
        // Dressage.
        {"dressage, judges' points, not computed", "DRE", {}, {}, {entry("0002", {{"DRE_H", "14"}})}, {}, {}, {},
         {uncomputed(kDressage), kComputeFirst}},
        {"dressage, freestyle percentages, not computed", "DRE", {}, {}, {entry("0002", {{"ZEIT1", "70.500"}})}, {},
         {}, {}, {uncomputed(kDressage)}},
        {"dressage, marks alone, not computed", "DRE", {}, {}, {entry("0002", {})}, {marks("05", "0002", "H", {"7"})},
         {}, {}, {uncomputed(kDressage)}},
        {"dressage, a placing, not computed", "DRE", {}, {}, {entry("0002", {{"PLATZ", "  2"}})}, {}, {}, {},
         {uncomputed(kDressage)}},
        {"dressage, computed and placed", "DRE", {}, {}, {entry("0002", kComputedDressage)}, {},
         {after(2, "<Position Status=\"R\" Rank=\"2\"/>"), "<Total Score=\"70.000\""}, {"Status=\"WD\""}},
        {"dressage, divided, each starter with his place in his division", "DRE", {},
         {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", [] {
              // Copies the constant before changing it, since the other dressage cases use it as
              // it stands.
              Row divided = kComputedDressage;
              // Division 2 and first place there, while PLATZ stays 2: the file must show rank 1,
              // and rank 2 nowhere.
              divided["TEILABT"] = "2";
              divided["TLPLATZ"] = "  1";
              return divided;
          }())},
         {},
         {"<Competition FEIID=\"2026_CDI_0042_D_01_01\"", after(1, "<Position Status=\"R\" Rank=\"1\"/>"),
          "<Competition FEIID=\"2026_CDI_0042_D_01_02\"", after(2, "<Position Status=\"R\" Rank=\"1\"/>")},
         {"<Position Status=\"R\" Rank=\"2\"/>"}, {}, 2},
        {"dressage, hors concours with judges' points and marks", "DRE", {}, {},
         {entry("0002", {{"AK", "X"}, {"DRE_H", "14"}})}, {marks("05", "0002", "H", {"7"})}, {},
         {"HeadNumber=\"2\""}, {}, 1},
        {"dressage, ready without a mark", "DRE", {}, {}, {entry("0002", {})}, {},
         {after(2, "<Position Status=\"WD\" />")}},
        // Marks with a decimal comma count as the grades do: 7,5 is 7.5.
        {"dressage, marks with a decimal comma", "DRE", {}, {}, {entry("0002", kComputedDressage)},
         {marks("05", "0002", "H", {"7,5", "8"}), marks("05", "0002", "C", {"7", "8,5"}),
          marks("05", "0002", "M", {"7", "8"})},
         {"<Mark Position=\"H\" Total=\"7,5   \"/>", "Points=\"46.0\"/>"}, {"Points=\"45\""}},
        // Five judges after another five-judge competition: Points are each rider's own marks,
        // in a competition without a marks block (PRART DS) as well.
        {"dressage, five judges after another", "DRE", {fiveJudges("06", "02", "DSG"), fiveJudges("07", "03", "DS")},
         {},
         {entry("0002", fivePoints("06", "100002")), entry("0003", fivePoints("07", "100003"))},
         {marks("06", "0002", "E", {"8", "8"}), marks("06", "0002", "H", {"8", "8"}),
          marks("07", "0003", "E", {"6", "6"})},
         {"<Competition FEIID=\"2026_CDI_0042_D_02\"", "Points=\"32\"/>", "<Competition FEIID=\"2026_CDI_0042_D_03\"",
          "Points=\"12\"/>"},
         {}, {}, 3},
        // Eventing: its results come from the tournament program's result entry.
        {"eventing, dressage penalties, not computed", "EV", {}, {}, {entry("0002", {{"ERGSPEZ", "45"}})}, {}, {}, {},
         {uncomputed(kEventing), kComputeElsewhere}},
        {"eventing, cross-country time, not computed", "EV", {}, {}, {entry("0002", {{"ZEITQS", "300"}})}, {}, {},
         {}, {uncomputed(kEventing)}},
        {"eventing, computed and placed", "EV", {}, {},
         {entry("0002", {{"ERGSPEZ", "45"}, {"ZEIT1", "80"}, {"FEHLER", "4"}, {"ERGVISUMME", "2"}, {"PLATZ", "  2"}})},
         {}, {"<Total Penalty=\"49.0\"/>\r\n<Position Status=\"R\" Rank=\"2\"/>"}},
        {"eventing, divided, each starter with his place in his division", "EV", {},
         {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", {{"ERGSPEZ", "45"}, {"ZEIT1", "80"}, {"FEHLER", "4"}, {"ERGVISUMME", "2"}, {"PLATZ", "  2"},
                         {"TEILABT", "2"}, {"TLPLATZ", "  1"}})},
         {},
         {"<Competition FEIID=\"2026_CCI_0042_E_01_01\"", "<Position Status=\"R\" Rank=\"1\"/>",
          "<Competition FEIID=\"2026_CCI_0042_E_01_02\"",
          "<Total Penalty=\"49.0\"/>\r\n<Position Status=\"R\" Rank=\"1\"/>"},
         {"<Position Status=\"R\" Rank=\"2\"/>"}, {}, 2},
        {"eventing, out-marked", "EV", {}, {}, {entry("0002", {{"SBEREIT", "\x12"}})}, {},
         {"<Position Status=\"EL\" Complement=\"\"/>"}},
        // Driving: a turnout in the combination; its phases' rows tell who was out where.
        {"driving, phase results without a placing", "A", {}, {}, {entry("0002", {{"RUENUM", "0102"}})},
         {turnout("0102", "100002", {{"DRE_B", "50"}, {"PLATZDRE", "2"}})}, {}, {},
         {"Pr\xFC" "fung 5: 1 startbereite Gespanne mit Teilergebnissen ohne berechneten Gesamtplatz (PLATZ in "
          "S000000001vafa.dbf ist leer).",
          kComputeElsewhere}},
        {"driving, computed and placed", "A", {}, {}, {entry("0002", {{"RUENUM", "0102"}})},
         {turnout("0102", "100002", {{"DRE_B", "50"}, {"PLATZDRE", "2"}, {"PLATZ", "2"}})},
         {"<Athlete FEIID=\"10054321\"", "<Position Status=\"R\" Rank=\"2\"/>",
          "<PhaseResult Time=\"50\" Position=\"2\" Status=\"R\"/>"},
         {}, {}, 2},
        {"driving, out of the combination with no phase out", "A", {}, {}, {entry("0002", {{"RUENUM", "0102"}})},
         {turnout("0102", "100002", {{"SBEREIT", "\x12"}, {"DRE_B", "50"}, {"PLATZDRE", "2"}})},
         {"<Athlete FEIID=\"10054321\"",
          "<Position Status=\"EL\"/>\r\n<PhaseList>\r\n<PhaseResult Time=\"50\" Position=\"2\" Status=\"R\"/>\r\n"
          "<PhaseResult/>\r\n<PhaseResult/>\r\n"},
         {}, {}, 2},
        {"driving, a blank mark", "A", {}, {}, {entry("0002", {{"RUENUM", "0102"}})},
         {turnout("0102", "100002", {{"SBEREIT", " "}, {"DRE_B", "50"}})}, {}, {"<Athlete FEIID=\"10054321\""}, {}, 1},
        {"driving, no turnout row", "A", {}, {}, {entry("0002", {{"RUENUM", "0102"}})}, {}, {},
         {"<Athlete FEIID=\"10054321\""}, {}, 1},
        // Each turnout with its place in its division (TLPLATZ), never the overall one: the
        // second division's only turnout is its first.
        {"driving, divided, each turnout in its division", "A", {}, {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", {{"RUENUM", "0102"}})},
         {turnout("0102", "100002", {{"DRE_B", "50"}, {"PLATZ", "2"}, {"TEILABT", "2"}, {"TLPLATZ", "  1"}})},
         {"<Competition FEIID=\"2026_CAI_0042_A_01_01\"", "<Athlete FEIID=\"10012345\"",
          "<Position Status=\"R\" Rank=\"1\"/>", "<Competition FEIID=\"2026_CAI_0042_A_01_02\"",
          "<Athlete FEIID=\"10054321\"", "<Position Status=\"R\" Rank=\"1\"/>"},
         {"<Position Status=\"R\" Rank=\"2\"/>"}, {}, 2},
        {"driving, divided, a placed turnout in no division", "A", {}, {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", {{"RUENUM", "0102"}}), entry("0003", {{"RUENUM", "0103"}, {"RPNR", "100003"}})},
         {turnout("0102", "100002", {{"DRE_B", "50"}, {"PLATZ", "2"}, {"TEILABT", "2"}, {"TLPLATZ", "  1"}}),
          turnout("0103", "100003", {{"DRE_B", "55"}, {"PLATZ", "3"}})},
         {}, {}, {"Gespann 0103: Ergebnis ohne Abteilung", kDivideAgain}},
        // A combination of three phases: a ready turnout is written with each phase's result;
        // one that lacks a phase it is not out of keeps the file back, never "R" with zeros.
        {"driving, a placed turnout without its phases", "A", {},
         {{"DRE_B", "45"}, {"DRE_C", "100.2"}, {"DRE_E", "3"}},
         {entry("0002", {{"RUENUM", "0102"}})}, {turnout("0102", "100002", {{"KOPFNR1", "0002"}, {"PLATZ", "2"}})}, {},
         {}, {"Pr\xFC" "fung 5: startbereite Gespanne ohne das Ergebnis einer Teilpr\xFC" "fung der Kombination "
              "(Gespann 0102: DRE_B, DRE_C, DRE_E leer in S000000001vafa.dbf).", kComputeElsewhere},
         -1, kThreePhases},
        {"driving, a placed turnout without one phase", "A", {},
         {{"DRE_B", "45"}, {"DRE_C", "100.2"}, {"DRE_E", "3"}},
         {entry("0002", {{"RUENUM", "0102"}})},
         {turnout("0102", "100002", {{"DRE_B", "50"}, {"DRE_E", "4"}, {"PLATZ", "2"}})}, {}, {},
         {"(Gespann 0102: DRE_C leer in S000000001vafa.dbf)."}, -1, kThreePhases},
        // A phase's placing without its result is no result: the file would send time 0.
        {"driving, a phase placed without its result", "A", {},
         {{"DRE_B", "45"}, {"DRE_C", "100.2"}, {"DRE_E", "3"}},
         {entry("0002", {{"RUENUM", "0102"}})},
         {turnout("0102", "100002", {{"DRE_B", "50"}, {"PLATZGEL", "3"}, {"DRE_E", "4"}, {"PLATZ", "2"}})}, {}, {},
         {"(Gespann 0102: DRE_C leer in S000000001vafa.dbf)."}, -1, kThreePhases},
        {"driving, out of a phase without its result", "A", {},
         {{"DRE_B", "45"}, {"DRE_C", "100.2"}, {"DRE_E", "3"}},
         {entry("0002", {{"RUENUM", "0102"}})},
         {turnout("0102", "100002", {{"KOPFNR1", "0002"}, {"DRE_B", "50"}, {"DRE_E", "4"}, {"PLATZ", "2"}}),
          {Table::Turnouts, {{"PRNUM", "32"}, {"ABTEILUNG", " "}, {"RUENUM", "0102"}, {"RPNR", "100002"},
                             {"SBEREIT", "\x12"}, {"KOPFNR1", "0002"}}}},
         {"<Athlete FEIID=\"10054321\"", "<Position Status=\"EL\" Rank=\"2\"/>",
          "<PhaseResult Time=\"50\" Status=\"R\"/>\r\n<PhaseResult Status=\"EL\"/>\r\n"
          "<PhaseResult Time=\"4\" Status=\"R\"/>",
          "<Total TotalTime=\"54\"/>"},
         {}, {}, -1, kThreePhases},
        // Every number read from a text takes the decimal comma as the grades do.
        {"driving, phase results with a decimal comma", "A", {},
         {{"DRE_B", "7,5"}, {"DRE_C", "100.2"}, {"DRE_E", "3"}, {"GEWINN", "12,50"}}, {}, {},
         {"<PrizeMoney Value=\"12.50\"/>",
          "<PhaseResult Time=\"7.5\" Position=\"1\" Status=\"R\"/>\r\n"
          "<PhaseResult Time=\"100.2\" Status=\"R\"/>\r\n"
          "<PhaseResult Time=\"3\" Status=\"R\"/>",
          "<Total TotalTime=\"110.7\"/>"},
         {"Time=\"7\""}, {}, 1, kThreePhases},
        {"driving, a phase result with a decimal comma, not placed", "A", {}, {},
         {entry("0002", {{"RUENUM", "0102"}})}, {turnout("0102", "100002", {{"DRE_B", "0,5"}})}, {}, {},
         {"1 startbereite Gespanne mit Teilergebnissen ohne berechneten Gesamtplatz"}},
        {"jumping, a time with a decimal comma", "JMP", {}, {},
         {entry("0002", {{"ZEIT1", "71,25"}, {"FEHLER", "4"}, {"ERGVISUMME", "9B"}, {"PLATZ", "  2"}})}, {},
         {"<Result TotalFaults=\"4\" Time=\"71.25\"/>"}},
        {"eventing, results with a decimal comma", "EV", {}, {},
         {entry("0002", {{"ERGSPEZ", "45,3"}, {"ZEIT1", "80"}, {"FEHLER", "4"}, {"ERGVISUMME", "2"}, {"PLATZ", "  2"}})},
         {}, {"<Total Penalty=\"49.3\"/>"}},
        // Teams: a team number another program stored as "1 " beside the entry's "01" is one
        // team; a team the team results hold in two rows keeps the file back, naming both.
        {"team number in two forms, one team row", "JMP", {kTeams}, {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "1 "}, {"ZEIT1", "70"}, {"FEHLER", "0"}, {"ERGVISUMME", "9A"}}),
          entry("0003", {{"PRNUM", "08"}, {"RPNR", "100003"}, {"MANUM", "01"}, {"ZEIT1", "72"}, {"FEHLER", "4"},
                         {"ERGVISUMME", "9B"}})},
         {teamResult("08", "01")},
         {"<Horse FEIID=\"104AB2\" Name=\"Horse &lt;2&gt;\"/>\r\n<Team Name=\"GER01\"/>\r\n"
          "<Position Status=\"R\" Rank=\"1\"/>",
          "<Horse FEIID=\"104AB3\" Name=\"Horse &lt;3&gt;\"/>\r\n<Team Name=\"GER01\"/>\r\n"
          "<Position Status=\"R\" Rank=\"1\"/>",
          "<TeamParticipation>\r\n<Team Name=\"GER01\" NF=\"GER\"/>", "</ParticipationList>"},
         {}, {}, 3},
        {"team number in two rows of the team results", "JMP", {kTeams}, {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "1 "}, {"ZEIT1", "70"}, {"FEHLER", "0"}, {"ERGVISUMME", "9A"}}),
          entry("0003", {{"PRNUM", "08"}, {"RPNR", "100003"}, {"MANUM", "01"}, {"ZEIT1", "72"}, {"FEHLER", "4"},
                         {"ERGVISUMME", "9B"}})},
         {teamResult("08", "01"), teamResult("08", "1 ")}, {}, {},
         {"Pr\xFC" "fung 8: Mannschaft 1 der Pr\xFC" "fung 8 steht in S000000001MS.DBF unter MANUM \"01\" (Satz 1), "
          "\"1 \" (Satz 2).",
          "l\xF6schen Sie dort ihre Zeilen bis auf eine"}},
        // A team member out, or ready without a result, is "EL" or "WD" with his team, never
        // with its place.
        {"team members out and without a result", "JMP", {kTeams}, {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "01"}, {"ZEIT1", "70"}, {"FEHLER", "0"}, {"ERGVISUMME", "9A"}}),
          entry("0003", {{"PRNUM", "08"}, {"RPNR", "100003"}, {"MANUM", "01"}, {"SBEREIT", "\x12"}}),
          entry("0004", {{"PRNUM", "08"}, {"RPNR", "100003"}, {"MANUM", "01"}})},
         {teamResult("08", "01")},
         {"<Horse FEIID=\"104AB4\" Name=\"Horse &lt;4&gt;\"/>\r\n<Team Name=\"GER01\"/>\r\n"
          "<Position Status=\"WD\" />",
          "<Horse FEIID=\"104AB2\" Name=\"Horse &lt;2&gt;\"/>\r\n<Team Name=\"GER01\"/>\r\n"
          "<Position Status=\"R\" Rank=\"1\"/>",
          "<Horse FEIID=\"104AB3\" Name=\"Horse &lt;3&gt;\"/>\r\n<Team Name=\"GER01\"/>\r\n"
          "<Position Status=\"EL\" />",
          "<TeamParticipation>"},
         {}, {}, 4},
        // A team the file writes eliminated (fewer than three starters) gives its members no team
        // rank: each is ranked by his own place.
        {"members of a team written eliminated", "JMP", {kTeams}, {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "01"}, {"ZEIT1", "70"}, {"FEHLER", "4"}, {"ERGVISUMME", "9A"},
                         {"PLATZ", "  2"}}),
          entry("0003", {{"PRNUM", "08"}, {"RPNR", "100003"}, {"MANUM", "01"}, {"ZEIT1", "72"}, {"FEHLER", "8"},
                         {"ERGVISUMME", "9B"}, {"PLATZ", "  3"}})},
         {{Table::TeamResults,
           {{"PRNR", "08"}, {"ABTEILUNG", " "}, {"MANUM", "01"}, {"ERGVISUMME", "9A"}, {"PLATZ", "0001"},
            {"NUMSTART", "02"}}}},
         {"<Horse FEIID=\"104AB2\" Name=\"Horse &lt;2&gt;\"/>\r\n<Team Name=\"GER01\"/>\r\n"
          "<Position Status=\"R\" Rank=\"2\"/>",
          "<Horse FEIID=\"104AB3\" Name=\"Horse &lt;3&gt;\"/>\r\n<Team Name=\"GER01\"/>\r\n"
          "<Position Status=\"R\" Rank=\"3\"/>",
          "<Team Name=\"GER01\" NF=\"GER\"/>\r\n<Position Status=\"el\"/>"},
         {"Rank=\"1\"/>\r\n<PrizeMoney", "<Team Name=\"GER01\"/>\r\n<Position Status=\"R\" Rank=\"1\"/>"}, {}, 3},
        {"dressage team, a team number stored as 1 blank", "DRE",
         {{{{"PRNR", "08"}, {"FEI_ID", "2026_CDI_0042_D_04"}, {"FEI_CODE", "CDI3*"}, {"MAEI", "M"}},
           {{"PRART", "DS"}, {"ANZRI", "3"}, {"MAXPKT1", "20"}}}},
         {},
         {entry("0002", {{"PRNUM", "08"}, {"MANUM", "1 "}, {"DRE_H", "15"}, {"DRE_C", "15"}, {"DRE_M", "15"},
                         {"XGLOBINFO", "  1  1  1"}, {"ERGVISUMME", "1"}})},
         {teamResult("08", "1 ")},
         {"<Team Name=\"GER01\" NF=\"GER\"/>\r\n<Position Status=\"R\" Rank=\"1\"/>\r\n<Total Score=\"75.000\"/>"}},
        // A starter out with a stored result has it taken away before the file; one another
        // station holds keeps the file back, named, and nothing is written into the starters.
        {"out with a result", "JMP", {}, {}, {entry("0002", {{"SBEREIT", "\x12"}, {"ERGVISUMME", "9B"}})}, {},
         {after(2, "<Position Status=\"EL\" />")}},
        {"out with a result, held by another station", "JMP", {}, {},
         {entry("0002", {{"SBEREIT", "\x12"}, {"ERGVISUMME", "9B"}})}, {}, {}, {},
         {"Pr\xFC" "fung 5: ausgeschiedene Starter mit einem gespeicherten Ergebnis, das nicht weggenommen werden kann, "
          "weil eine andere Station sie gerade bearbeitet (Kopfnummer 0002).",
          "wenn die andere Station diese Starter freigegeben hat"},
         -1, {}, 0},
        // Held for a second only: the export waits for the starter and takes the result away.
        {"out with a result, held by another station for a second", "JMP", {}, {},
         {entry("0002", {{"SBEREIT", "\x12"}, {"ERGVISUMME", "9B"}})}, {},
         {after(2, "<Position Status=\"EL\" />")}, {}, {}, -1, {}, 0, true},
        // A competition marked for the export without its details, as an entry import whose
        // details append another station refused leaves it, keeps the file back.
        {"marked for the export without details", "JMP", {}, {}, {},
         {{Table::Competitions, {{"PRNR", "07"}, {"ABTLG", " "}, {"FEI", "1"}, {"FEI_ID", "2026_CI_0042_S_03"}}}}, {},
         {}, {"Pr\xFC" "fung 7: zum FEI-Export vorgesehen (FEI in PR.DBF ist \"1\"), aber ohne Angaben in PR1.DBF",
              "leeren Sie ihr Feld FEI in PR.DBF"}},
        // Divided by "Teilung nach Leistung" is divided with one division left as with two.
        {"divided, one division left", "JMP", {}, {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", {{"ERGVISUMME", "9B"}, {"PLATZ", "  2"}, {"TEILABT", "1"}, {"TLPLATZ", "  2"}})}, {},
         {"<Competition FEIID=\"2026_CI_0042_S_01_01\"", after(1, "<Position Status=\"R\" Rank=\"1\"/>"),
          after(2, "<Position Status=\"R\" Rank=\"2\"/>")},
         {"<Competition FEIID=\"2026_CI_0042_S_01\""}, {}, 2},
        {"divided, one division left, a starter in none", "JMP", {}, {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", {{"ERGVISUMME", "9B"}, {"PLATZ", "  2"}})}, {}, {}, {},
         {"Kopfnummer 0002: Ergebnis ohne Abteilung", kDivideAgain}},
        // A starter left in a division above the number the file writes (ABTLEIST 2, division 3
        // of an earlier division into three) would stand in none of them: the file is refused,
        // naming him. A turnout out without a placing in such a division is written in the
        // first, as one in none.
        {"divided into two, a starter with a result in division 3", "JMP",
         {{{{"PRNR", "06"}, {"FEI_ID", "2026_CI_0042_S_02"}, {"FEI_CODE", "CSI3*"}}, {{"ABTLEIST", "2"}}}}, {},
         {entry("0002", {{"PRNUM", "06"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}, {"TEILABT", "1"}, {"TLPLATZ", "  1"}}),
          entry("0003", {{"PRNUM", "06"}, {"RPNR", "100003"}, {"ERGVISUMME", "9B"}, {"PLATZ", "  2"}, {"TEILABT", "3"},
                         {"TLPLATZ", "  1"}})},
         {}, {}, {},
         {"Pr\xFC" "fung 6: die Teilung nach Leistung passt nicht zu den Ergebnissen (Kopfnummer 0003: Ergebnis in "
          "Abteilung 3, die Pr\xFC" "fung hat 2 Abteilungen).",
          kDivideAgain}},
        {"driving, divided in two, a turnout out in division 3", "A", {}, {{"TEILABT", "1"}, {"TLPLATZ", "  1"}},
         {entry("0002", {{"RUENUM", "0102"}}), entry("0003", {{"RUENUM", "0103"}, {"RPNR", "100003"}})},
         {turnout("0102", "100002", {{"DRE_B", "50"}, {"PLATZ", "2"}, {"TEILABT", "2"}, {"TLPLATZ", "  1"}}),
          turnout("0103", "100003", {{"SBEREIT", "\x12"}, {"TEILABT", "3"}})},
         {"<Competition FEIID=\"2026_CAI_0042_A_01_01\"", "<Athlete FEIID=\"10012345\"",
          "<Athlete FEIID=\"10099999\"", "<Position Status=\"EL\"/>", "<Competition FEIID=\"2026_CAI_0042_A_01_02\"",
          "<Athlete FEIID=\"10054321\""},
         {"_01_03"}, {}, 3},
        // Look-ups reach every form the tables hold: marks under "5 " and head number "2   " for
        // the starter of "05" and "0002", the horse "0002" for head number "2   ".
        {"dressage, marks under another form of the numbers", "DRE", {}, {},
         {entry("2   ", kComputedDressage)},
         {marks("5 ", "2   ", "H", {"7", "8"}), marks("5 ", "0002", "C", {"7", "8"}), marks("05", "2   ", "M", {"7", "8"})},
         {"Name=\"Horse &lt;2&gt;\" HeadNumber=\"2\"", "<Mark Position=\"H\" Total=\"7", "Points=\"45\"/>"},
         {"HeadNumber=\"0\""}},
        // Another program stores single-digit numbers as "6 ": the details, the team
        // competition PRIMPORT names and the phases of a combination are found in whatever form
        // they stand; starters under another form than their competition keep the file back.
        {"stored as 6 blank, its details as 06", "JMP",
         {{{{"PRNR", "6 "}, {"FEI_ID", "2026_CI_0042_S_02"}, {"FEI_CODE", "CSI3*"}}, {{"PRNR", "06"}}}}, {},
         {entry("0002", {{"PRNUM", "6 "}, {"ZEIT1", "70"}, {"FEHLER", "0"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}})},
         {}, {"<Competition FEIID=\"2026_CI_0042_S_02\"", after(2, "<Position Status=\"R\" Rank=\"1\"/>")}, {},
         {}, 2},
        {"stored as 6 blank, a starter under 06", "JMP",
         {{{{"PRNR", "6 "}, {"FEI_ID", "2026_CI_0042_S_02"}, {"FEI_CODE", "CSI3*"}}, {}}}, {},
         {entry("0002", {{"PRNUM", "6 "}, {"ZEIT1", "70"}, {"FEHLER", "0"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}}),
          entry("0003", {{"PRNUM", "06"}, {"ZEIT1", "72"}, {"FEHLER", "0"}, {"ERGVISUMME", "9B"}, {"PLATZ", "  2"}})},
         {}, {}, {},
         {"Pr\xFC" "fung 6: Starter unter PRNUM \"06\" in S000000001vapr.dbf, die Pr\xFC"
          "fung steht in PR.DBF unter PRNR \"6 \"; sie w\xFCrden nicht geschrieben.",
          "die Nummer, unter der ihre Pr\xFC" "fung in PR.DBF steht"}},
        {"eventing, the team competition stored as 7 blank, named 07 by PRIMPORT", "EV",
         {{{{"PRNR", "6 "}, {"FEI_ID", "2026_CCI_0042_E_02"}, {"FEI_CODE", "CCI3*"}, {"PRIMPORT", "07 "}},
           {{"PRART", "VI"}}},
          {{{"PRNR", "7 "}, {"FEI_ID", "2026_CCI_0042_E_03"}, {"MAEI", "M"}, {"FEI", " "}}, {{"PRART", "VI"}}}},
         {},
         {entry("0002", {{"PRNUM", "6 "}, {"ERGSPEZ", "45"}, {"ZEIT1", "80"}, {"FEHLER", "4"}, {"ERGVISUMME", "2"},
                         {"PLATZ", "  2"}}),
          entry("0002", {{"PRNUM", "7 "}, {"MANUM", "01"}})},
         {teamResult("7 ", "01")},
         {"<Competition FEIID=\"2026_CCI_0042_E_02\" NFID=\"6\"", "Team=\"true\"",
          "<Team Name=\"GER01\"/>", "<TeamParticipation>"}},
        {"driving, a phase competition stored as 2 blank, named 02 by the combination", "A",
         {{{{"PRNR", "6 "}, {"FEI_ID", "2026_CAI_0042_A_02"}, {"FEI_CODE", "CAI2*"}}, {{"PRART", "FV"}}}}, {},
         {entry("0002", {{"PRNUM", "6 "}, {"RUENUM", "0102"}})},
         {{Table::Transfers, {{"PRNR", "6 "}, {"ABTEILUNG", " "}, {"ZIEL1", "02"}, {"ZIEL1ABT", " "}}},
          {Table::Turnouts, {{"PRNUM", "6 "}, {"ABTEILUNG", " "}, {"RUENUM", "0102"}, {"RPNR", "100002"},
                             {"SBEREIT", "\x11"}, {"KOPFNR1", "0002"}, {"DRE_B", "50"}, {"PLATZ", "1"}}},
          {Table::Turnouts, {{"PRNUM", "2 "}, {"ABTEILUNG", " "}, {"RUENUM", "0102"}, {"RPNR", "100002"},
                             {"SBEREIT", "\x11"}, {"KOPFNR1", "0002"}, {"GEWINN", "30"}}}},
         {"<Competition FEIID=\"2026_CAI_0042_A_02\"", "<Participation PhaseNo=\"1\"/>",
          "<PrizeMoney Value=\"30\"/>"}},
    };
    return all;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the bytes of the struct instead of the name.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Joins the fixture with the case as parameter. SetUp() runs anew for each case, so no row or box
// of one reaches the next.
class ResultExportSweep : public ResultExport, public ::testing::WithParamInterface<Case> {
protected:
    // Fills the sheet through FIELDPUT directly, because add() passes text only and ANZLEK and
    // ENDEA are given as numbers. The name must equal AUFGABE in the competition's details.
    void testSheet(const char* name, double marks)
    {
        ASSERT_TRUE(testSheets_->APPEND());
        EXPECT_TRUE(testSheets_->FIELDPUT("AUFGABE", dbs::FieldValue(std::string(name))));
        // Two for "Kurz", as many as the notes marks() gets for a judge who filled in the whole
        // sheet.
        EXPECT_TRUE(testSheets_->FIELDPUT("ANZLEK", dbs::FieldValue(marks)));
        EXPECT_TRUE(testSheets_->FIELDPUT("ENDEA", dbs::FieldValue(0.0)));
        EXPECT_TRUE(testSheets_->COMMIT());
        EXPECT_TRUE(testSheets_->UNLOCK());
    }

    // Appends through the server the export will read from, except for team results, which the
    // fixture does not keep open.
    void addExtra(const Extra& extra)
    {
        switch (extra.table) {
        case Table::Marks: add(*marks_, extra.row); break;
        case Table::Turnouts: add(*turnouts_, extra.row); break;
        // Opens the table for this one row. Both temporaries live to the end of the statement, so
        // the server is gone again before the export opens its own.
        case Table::TeamResults: add(*tables().openTeamResults(), extra.row); break;
        case Table::Transfers: add(*transfers_, extra.row); break;
        // Writes PR alone, unlike competition(), which adds PR1 as well; the absent details are
        // what the case is about.
        case Table::Competitions: {
            Row row = extra.row;
            // The number without its letter, as competition() stores it; in the form VA holds, the
            // row would not belong to the event.
            row["VNR"] = "000000001";
            add(*pr_, row);
            break;
        }
        }
    }
};

// Fills the tables in a fixed order, exports once and checks one of two outcomes. The order
// matters where a row is found by its position: the placed starter has to be record 1 of the
// starters, and the lock needs the record number of a starter already stored. All rows are in
// before the writer runs.
TEST_P(ResultExportSweep, TheFileHoldsEachRiderWhoRodeAsTheTablesSayOrIsNotWritten)
{
    const Case& c = GetParam();
    const Kind& kind = kindOf(c.kind);
    // Driving keeps its results in a turnout row, so it needs a combination and a turnout that the
    // other kinds do not have.
    const bool driving = std::string_view(c.kind) == "A";
    // The other disciplines pass an empty ID_JMP, so the event carries the id of the tested
    // discipline only; jumping keeps the defaults of event().
    if (std::string_view(c.kind) == "JMP")
        event();
    else
        event("", kind.disciplines);
    // Every dressage competition here that has an AUFGABE names "Kurz", so one sheet serves them
    // all.
    if (std::string_view(c.kind) == "DRE")
        testSheet("Kurz", 2);
    competition(kind.five.pr, kind.five.details);
    // `this->` is needed because the loop variable hides the method of the same name.
    for (const Competition& competition : c.competitions)
        this->competition(competition.pr, competition.details);
    Row placed = entry("0001", kind.placed);
    // entry() has put in 100002, its default for the starters of a case; the placed one is 100001.
    placed["RPNR"] = "100001";
    Row placedTurnout = kind.placedTurnout;
    // Changes go where the kind keeps its result: TEILABT and TLPLATZ belong to the turnout in
    // driving and to the starter otherwise.
    for (const auto& [name, value] : c.placed)
        (driving ? placedTurnout : placed)[name] = value;
    starter(placed);
    if (driving) {
        // One phase, competition 32, unless the case overrides it. No case stores a competition 32
        // in PR; at most a turnout row stands under that number.
        Row combination{{"PRNR", "05"}, {"ABTEILUNG", " "}, {"ZIEL1", "32"}, {"ZIEL1ABT", " "}};
        for (const auto& [name, value] : c.combination)
            combination[name] = value;
        add(*transfers_, combination);
        // Back number 0101 is the RUENUM of the placed starter, which links the two rows.
        addExtra(turnout("0101", "100001", placedTurnout));
    }
    for (const Row& row : c.starters)
        starter(row);
    for (const Extra& extra : c.extra)
        addExtra(extra);
    // Another station edits a starter while the export runs.
    dbs::DbServer station(dbs::OpenSpec{data_ / "S000000001vapr.dbf"});
    if (c.held >= 0) {
        // Records count from 1 and the placed starter is the first, so index 0 is record 2: head
        // number 0002 in both cases that hold a starter.
        ASSERT_TRUE(station.RLOCK(static_cast<std::uint32_t>(c.held) + 2)) << station.STATUS();
    }

    ResultExportRequest r = request(kind.code);
    r.drivingEventCode = "CAI2*";
    GENXML writer(tables(), boxes_);
    std::optional<velm::test::LockLetGo> waiting;
    // Set up before MAKEXML, because the call does not return until its wait is over. With `letGo`
    // the lock is released after 1000 ms and the export goes on to take the result away; without
    // it no delay is given, and the starter is still held when the export stops waiting.
    if (c.held >= 0)
        waiting.emplace([&station] { EXPECT_TRUE(station.UNLOCK()); }, c.letGo ? std::optional(1000ms) : std::nullopt);
    auto file = writer.MAKEXML(r);
    if (waiting) {
        // Shows that the file or the refusal came after a real wait and not from a first failed
        // attempt.
        EXPECT_TRUE(waiting->waited()) << "the export waits for the held starter";
        // Ended before the checks below. Its function holds a reference to `station`, which is
        // declared earlier and so outlives it on every path, a failed ASSERT included.
        waiting.reset();
    }
    if (!c.refused.empty()) {
        ASSERT_FALSE(file);
        EXPECT_TRUE(file.is(rt::ErrorKind::Invalid));
        // Not even a partly written file may be left behind.
        EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
        // One box however many problems were found; an ASSERT, since the next lines read stops[0].
        ASSERT_EQ(boxes_.stops.size(), 1u);
        // rfind from position 0 can match only at the start, so this is a prefix test. The leading
        // ": " is what RecordingBoxes puts after a caption, which is empty here.
        EXPECT_EQ(boxes_.stops[0].rfind(": Die Ergebnisdatei wird nicht geschrieben:", 0), 0u) << boxes_.stops[0];
        // The pieces may stand anywhere and in any order, so a case names only the sentences it is
        // about.
        for (const std::string& piece : c.refused)
            EXPECT_NE(boxes_.stops[0].find(piece), std::string::npos) << piece << "\nin\n" << boxes_.stops[0];
        // For a refusal the forbidden text is looked for in the box, for example the advice to
        // compute first where computing does not help.
        for (const std::string& piece : c.absent)
            EXPECT_EQ(boxes_.stops[0].find(piece), std::string::npos) << piece << "\nin\n" << boxes_.stops[0];
        return;
    }
    // Adds the text of the box to the failure, which tells why a case was refused when it should
    // not have been. It must be an ASSERT: *file is read next.
    ASSERT_TRUE(file) << file.error() << (boxes_.stops.empty() ? "" : "\n" + boxes_.stops[0]);
    // The message is only built when the check fails, so stops[0] is not touched while the list is
    // empty.
    EXPECT_TRUE(boxes_.stops.empty()) << boxes_.stops[0];
    const int participations = participationsIn(*file);
    // A case that leaves the count open still demands one participation, so an empty list cannot
    // pass.
    if (c.participations >= 0)
        EXPECT_EQ(participations, c.participations);
    else
        EXPECT_GT(participations, 0);
    const std::string written = readFile(*file);
    // `at` moves past each match, so the pieces must follow one another in the file. The case of
    // the team members asks for head 4, then 2, then 3, and fails if all are there in another
    // order. The ASSERT stops at the first missing piece, as there is no position to go on from.
    std::size_t at = 0;
    for (const std::string& piece : c.written) {
        const std::size_t found = written.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\nin\n" << written;
        at = found + piece.size();
    }
    // Searched from the start of the file, wherever the expected pieces were found.
    for (const std::string& piece : c.absent)
        EXPECT_EQ(written.find(piece), std::string::npos) << piece << "\nin\n" << written;
    // One discipline event element per event.
    std::size_t events = 0;
    // Competitions and divisions of one discipline share a single event element, so a file with
    // competitions 5, 6 and 7 must still count 1. Searching on from found + 1 keeps the same match
    // from being counted twice.
    for (std::size_t found = written.find(kind.element); found != std::string::npos;
         found = written.find(kind.element, found + 1))
        ++events;
    EXPECT_EQ(events, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultExportSweep, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, so "ready
                             // without a time" becomes readywithoutatime.
                             std::string name;
                             // The cast in the loop is needed because isalnum() is undefined for a
                             // negative char.
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

}  // namespace
}  // namespace velm::exchange
