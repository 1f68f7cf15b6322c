// What the result document would say that the tables do not: looked at for every
// competition of the document before a line of it is written. A competition whose FEI
// identifier gives no event, an event whose competitions carry different event codes, ready
// starters (turnouts) with a result field but no computed result, ready turnouts lacking a
// phase result, a division by performance out of step with the results, a team competition
// whose riders have results without their team's results or whose team results hold a team
// twice, a "DSG" competition without its test, a competition marked for the export without
// its details, and starters stored under another form of their competition's number ("05"
// while PR.DBF holds "5 ") each keep the file from being written, named with the way on.
// Starters out with a stored result have it taken away here, before the file, or keep the
// file back while another station holds them.

#include "exchange/result_export.h"
#include "data/lock_retry.h"
#include "data/tournament/competition_key.h"
#include "data/tournament/team_number.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"
#include "tournament/results/division_check.h"
#include "tournament/results/jumping_result.h"
#include "tournament/results/result_rule.h"
#include "tournament/results/setting_fields.h"

#include <cmath>
#include <map>
#include <set>

namespace velm::exchange {
namespace {

// The texts below are the ways on, added after the problems they answer. They are split after
// "\xFC" wherever an "f" follows, because a hex escape takes in all hex digits after it:
// "Pr\xFCfungen" in one piece would read as the escape \xFCf, too large for a char. Before an "r",
// as in "f\xFCr", no split is needed.
const char* const kEnterRidesAgain =
    "Bitte geben Sie diesen Startern im Turnierprogramm (oder mit einem dBase-Werkzeug, wenn kein Programm "
    "den Ordner benutzt) jede Zeit ohne Zeichen davor und Fehler nur zu einem Ritt mit Zeit ein (Fehler eines "
    "Ritts ohne Zeit leeren), rufen Sie \"Ergebnisse > Ergebnisse berechnen\x85\" auf und exportieren Sie dann.";
const char* const kAnswerTheJumpOff =
    "Bitte rufen Sie f\xFCr diese Pr\xFC"
    "fungen \"Ergebnisse > Ergebnisse berechnen\x85\" auf und geben Sie unter \"Stechen (J/N)\" J oder N ein; "
    "die Berechnung speichert es f\xFCr den Export. Exportieren Sie dann.";
const char* const kComputeFirst =
    "Bitte f\xFCr diese Pr\xFC"
    "fungen zuerst \"Ergebnisse > Ergebnisse berechnen\x85\" aufrufen und dann exportieren.";
const char* const kComputeInTheTournamentProgram =
    "Bitte die Ergebnisse dieser Vielseitigkeits- und Fahrpr\xFC"
    "fungen in der Ergebniserfassung des Turnierprogramms berechnen (\"Ergebnisse > Ergebnisse "
    "berechnen\x85\" von VelmTurnier berechnet nur Spring- und Dressurpr\xFC"
    "fungen) und dann exportieren.";
const char* const kComputeTeamsFirst =
    "Bitte f\xFCr diese Mannschaftspr\xFC"
    "fungen \"Ergebnisse > Ergebnisse berechnen\x85\" mit \"Mannschaft (M)\" aufrufen, damit die "
    "Mannschaftsergebnisse entstehen, und dann exportieren.";
const char* const kDivideAgain =
    "Bitte f\xFCr diese Pr\xFC"
    "fungen \"Ergebnisse > Teilung nach Leistung\x85\" erneut aufrufen, damit die Abteilungen den "
    "Ergebnissen folgen, und dann exportieren.";
const char* const kNumberFormsDiffer =
    "Bitte geben Sie diesen Startern im Turnierprogramm (oder mit einem dBase-Werkzeug, wenn kein Programm "
    "den Ordner benutzt) die Nummer, unter der ihre Pr\xFC"
    "fung in PR.DBF steht, und exportieren Sie dann.";
const char* const kSetTheDetails =
    "Bitte legen Sie die Angaben dieser Pr\xFC"
    "fungen (PR1.DBF) in der Pr\xFC"
    "fungsverwaltung des Turnierprogramms an oder leeren Sie ihr Feld FEI in PR.DBF (ein dBase-Werkzeug, "
    "wenn kein Programm den Ordner benutzt), und exportieren Sie dann.";
const char* const kSetTheTest =
    "Bitte geben Sie diesen Dressurpr\xFC"
    "fungen in der Pr\xFC"
    "fungsverwaltung des Turnierprogramms ihre Aufgabe (AUFGABE in PR1.DBF), die in AUFGABEN.DBF mit der "
    "Zahl ihrer Lektionen (ANZLEK) steht, und exportieren Sie dann.";
const char* const kFreeTheStarters =
    "Bitte exportieren Sie erneut, wenn die andere Station diese Starter freigegeben hat; ihr Ergebnis "
    "wird dann weggenommen, da sie ausgeschieden sind.";
const char* const kEnterRidersAndHorses =
    "Bitte legen Sie diese Reiter, Pferde und Mannschaften im Turnierprogramm (Nennungen) wieder an, oder nehmen Sie die "
    "Starter aus der Pr\xFC" "fung, und exportieren Sie dann.";
const char* const kCodesDiffer =
    "Bitte allen Pr\xFC"
    "fungen einer Veranstaltung denselben FEI_CODE in PR.DBF geben (die Pr\xFC"
    "fungsverwaltung des Turnierprogramms oder ein dBase-Werkzeug).";

// The result fields of a starter by kind, any of which shows that the starter has ridden,
// and how a message names them.
struct RiddenFields {
    // Compared with the kind of the request; riddenFieldsOf finds the row by it.
    const char* kind;
    std::vector<const char*> fields;
    // Goes into the message of uncomputedResults straight after "startbereite Starter", so it has
    // to continue that sentence.
    const char* named;
};
// A listed column may be absent from the table: uncomputedResults looks for its position first and
// skips it. A field counts when its number is above zero, so a clear round with 0 faults shows by
// its time. Driving ("A") has no row, since its turnouts are judged by unplacedTurnouts.
const RiddenFields kRiddenFields[] = {
    {"JMP",
     {"ZEIT1", "ZEIT2", "ZEIT3", "ZEIT4", "ZEIT5", "FEHLER", "FEHLER2", "FEHLER3", "FEHLER4", "FEHLER5",
      "ZEITFEHL1", "ZEITFEHL2", "ZEITFEHL3", "ZEITFEHL4", "ZEITFEHL5", "PLATZ", "TLPLATZ"},
     "mit Zeit, Fehlern oder Platz"},
    // ZEITn and ZEITFEHLn hold a freestyle's technical and artistic percentages.
    {"DRE",
     {"DRE_H", "DRE_C", "DRE_M", "DRE_B", "DRE_E", "ZEIT1", "ZEIT2", "ZEIT3", "ZEIT4", "ZEIT5", "ZEITFEHL1",
      "ZEITFEHL2", "ZEITFEHL3", "ZEITFEHL4", "ZEITFEHL5", "PLATZ", "TLPLATZ"},
     "mit Richterpunkten, Noten oder Platz"},
    {"EV", {"ERGSPEZ", "ZEIT1", "FEHLER", "ZEITFEHL1", "ZEITQS", "ZEITFQS", "PLATZ", "TLPLATZ"},
     "mit Dressur-, Gel\xE4nde- oder Springergebnis oder Platz"},
};

// The tables a discipline's lines read beyond those every export needs, each with the name
// of its file after the event number and what the file would lack without it.
struct NeededTable {
    const char* kind;
    // A pointer to a member, not a table: missingTable applies it to the tables of this export and
    // tests the result for null, so one static list serves whatever tables are open.
    dbs::DbServer* ResultExportTables::*table;
    const char* suffix;
    // Ends the sentence "ohne sie fehlten in der Datei ...", so it is a noun phrase without a full
    // stop.
    const char* lacking;
};
const NeededTable kNeededTables[] = {
    {"EV", &ResultExportTables::obstacleFaults, "VI.DBF",
     "die Hindernisfehler im Gel\xE4nde (Strafpunkte und Ausscheidungen)"},
    {"A", &ResultExportTables::turnouts, "vafa.dbf", "die Gespanne mit ihren Ergebnissen"},
};
const char* const kBringTheTable =
    "Bitte legen Sie die Tabelle im Turnierprogramm an oder kopieren Sie sie in den Datenordner, und "
    "exportieren Sie dann.";

// A driving turnout's phase results and placings in its combination row.
constexpr const char* kPhaseFields[] = {"DRE_B", "DRE_C", "DRE_E", "PLATZDRE", "PLATZGEL", "PLATZKEG"};

// The pointer leads into the static list and stays valid. Null means that the kind has no list,
// which uncomputedResults takes as nothing to check.
const RiddenFields* riddenFieldsOf(const std::string& kind)
{
    for (const RiddenFields& fields : kRiddenFields)
        if (kind == fields.kind)
            return &fields;
    return nullptr;
}

// The first character alone decides, so a padded or longer mark field reads the same. An empty
// field gives an empty text, which never equals the one-character mark.
bool ready(const std::string& mark)
{
    return rt::Left(mark, 1) == std::string(1, kReadyMark);
}

}  // namespace

// The part before the last "_" names the event, so it must not be empty. "ABC_05" passes; "ABC05"
// has no underscore and "_05" has it at position 0, so both are reported. What follows the
// underscore is not looked at. The competition must be the current record of PR.DBF.
std::string GENXML::feiIdProblem() const
{
    dbs::DbServer& pr = tables_.pr;
    const std::string feiId = field(pr, "FEI_ID");
    const std::size_t underscore = feiId.rfind('_');
    if (underscore != std::string::npos && underscore != 0)
        return {};
    const std::string stored = rt::AllTrim(feiId);
    return competitionName() + ": FEI_ID in PR.DBF " +
           (stored.empty() ? std::string("ist leer.") : "lautet \"" + stored + "\".");
}

// Concerns the document as a whole, not one competition, so documentProblems asks it once after
// its loop. The checks that use the turnouts return no problem when that table is null, which
// leaves it to this message to name the cause.
std::string GENXML::missingTable() const
{
    for (const NeededTable& needed : kNeededTables)
        if (s_->request.kind == needed.kind && !(tables_.*needed.table))
            return "Die Tabelle " + tableName(nullptr, needed.suffix) +
                   " ist nicht im Datenordner; ohne sie fehlten in der Datei " + needed.lacking + ".";
    return {};
}

// Tells whether one of the five judges has a mark above zero for the starter; the caller goes to
// the starter's record first. It stops at the first such mark and leaves the marks table wherever
// that search ended. A sheet holding nothing but zeros counts as not ridden.
bool GENXML::hasMarks()
{
    dbs::DbServer* marks = tables_.marks;
    if (!marks)
        return false;
    for (const JudgeSlot& slot : kFiveJudges) {
        if (!seekMarks(slot.letter))
            continue;
        // NOTE1 to NOTE48 are the marks of a test; NOTE49 and NOTE50 the penalties.
        for (int mark = 1; mark <= 48; ++mark)
            if (const int position = marks->FIELDPOS("NOTE" + std::to_string(mark));
                position > 0 && textNumber(dbs::asText(marks->FIELDGET(position))) > 0)
                return true;
    }
    return false;
}

// The column is optional: without AK nobody rides hors concours. Its position is asked first so
// that a missing column is not read. The content is not interpreted, merely whether there is some.
bool GENXML::horsConcours()
{
    dbs::DbServer& starters = tables_.starters;
    return starters.FIELDPOS("AK") > 0 && !rt::EmptyText(field(starters, "AK"));
}

// Returns record numbers rather than leaving the caller in the scope, because callers go to each
// starter and look into other tables while they work. The table is left without a scope and past
// its last starter, so a caller has to GOTO before reading a field. The competition must be
// current in PR.DBF.
std::vector<std::uint32_t> GENXML::competitionStarters()
{
    dbs::DbServer& starters = tables_.starters;
    // Number and division are joined with the blanks they are stored with. Number "5 " and
    // division "1" give "5 1"; trimmed, they would give "51" and point at another competition.
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    std::vector<std::uint32_t> records;
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    for (starters.GOTOP(); !starters.eof(); starters.SKIP())
        records.push_back(starters.RECNO());
    // A scope left standing would confine the next user of the starters table to this competition.
    starters.clearScope();
    return records;
}

// Counts the ready starters who show signs of a ride but have an empty ERGVISUMME. Turnouts take
// the other path at once, as their result is a placing. The checks run from the cheap field tests
// to the marks and rides, and a starter drops out at the first that clears him.
std::string GENXML::uncomputedResults()
{
    const State& s = *s_;
    if (s.request.kind == "A")
        return unplacedTurnouts();
    const RiddenFields* ridden = riddenFieldsOf(s.request.kind);
    if (!ridden)
        return {};
    dbs::DbServer& starters = tables_.starters;
    const std::vector<std::uint32_t> records = competitionStarters();
    std::string heads;  // the head numbers of the starters without a result, named
    int withoutResult = 0;
    for (const std::uint32_t record : records) {
        starters.GOTO(record);
        // A rider hors concours has no result to compute: the file leaves him out, named.
        if (!ready(field(starters, "SBEREIT")) || !rt::EmptyText(field(starters, "ERGVISUMME")) ||
            horsConcours())
            continue;
        // A dressage ride may show in the judges' marks alone, which lie in a table of their own,
        // so they are asked before the starter's own fields.
        bool rode = s.request.kind == "DRE" && hasMarks();
        for (const char* name : ridden->fields)
            rode = rode || (starters.FIELDPOS(name) > 0 && textNumber(field(starters, name)) > 0);
        if (!rode)
            continue;
        // A show-jumping starter whose rides the computation reads as none gets no result from
        // computing again: unreadRides names the fields that keep him from one.
        if (s.request.kind == "JMP" && !unreadRideFields(starters).empty())
            continue;
        ++withoutResult;
        heads += (heads.empty() ? "" : ", ") + trimmed(starters, "KOPFNR");
    }
    if (withoutResult == 0)
        return {};
    return competitionName() + ": " + std::to_string(withoutResult) + " startbereite Starter " + ridden->named +
           " ohne berechnetes Ergebnis (" + (withoutResult == 1 ? "Kopfnummer " : "Kopfnummern ") + heads +
           "; ERGVISUMME in " + tableName(&starters, "vapr.dbf") + " ist leer).";
}

// PR.DBF and PR1.DBF must stand on the competition, as the settings are read from their current
// records. Judging rides by other settings than the computation uses would report starters it can
// compute, or miss those it can't.
tournament::results::CompetitionSettings GENXML::storedJumpingSettings()
{
    // What "Ergebnisse berechnen" kept of the last run, read as its next form offers it.
    namespace results = tournament::results;
    return results::jumpingSettings(results::offeredJumpingSettings(tables_.pr, tables_.pr1));
}

// Whatever is not a clear yes gives false here, a no and an unreadable answer alike.
// jumpOffSettingProblem keeps the two apart and holds the file back for the unreadable one.
bool GENXML::jumpOffs()
{
    return tournament::results::yesNoAnswer(field(tables_.pr1, "STECHYN")) == tournament::results::YesNoAnswer::Yes;
}

// Names the fields of the current starter that keep his rides from being read, as pieces of text
// ready for the message. There are two causes: a time that does not begin with a digit, reported
// even where a result is stored, and figures of a starter for whom the computation would give no
// result. An empty list means neither applies.
std::vector<std::string> GENXML::unreadRideFields(dbs::DbServer& starters)
{
    namespace results = tournament::results;
    std::vector<std::string> unread;
    // Cuts blanks at the end and leaves the front alone, since a character before the time may be
    // the very fault to show. For a text of blanks the search gives npos, and npos + 1 wraps to 0,
    // so the quotes stay empty.
    auto quoted = [](std::string_view name, const std::string& text) {
        return std::string(name) + " \x84" + text.substr(0, text.find_last_not_of(' ') + 1) + "\x93";
    };
    // A starter the computation gives no result has every figure of his rides left unread,
    // a ride he is out of aside (the file carries his elimination); a special kind's mark (4, 9)
    // among them. Figures that faults, then time would read say so, for a run ranked by faults.
    const results::StarterFields starter(starters);
    const results::CompetitionSettings settings = storedJumpingSettings();
    // Both parts are needed. A starter whose rides do give a result but who has none stored is
    // merely not computed yet; he belongs to uncomputedResults, whose advice to compute helps him.
    const bool noResult =
        rt::EmptyText(field(starters, "ERGVISUMME")) && !results::ridesGiveResult(starter, settings);
    results::CompetitionSettings withTime = settings;
    // Set in a copy for a trial: if the same starter would get a result this way, the text says
    // that his figures count under that setting. The stored settings stay as they are and are read
    // again below.
    withTime.CFEHLERZEITYN = "J";
    const std::string unreadText =
        " ohne Zeit in ZEIT1" + std::string(settings.CFEHLERZEITYN != "J" && results::ridesGiveResult(starter, withTime)
                                                ? " (gez\xE4hlt nur mit \x84" "Fehler, dann Zeit\x93 J)"
                                                : "");
    // For these two kinds DRE_H belongs to the starter's figures. It is named when it is above
    // zero and AUSGRUND holds no reason, as a starter who is out is carried by his elimination.
    const int kind = static_cast<int>(settings.NSPEZIAL);
    if (noResult && (kind == 4 || kind == 9) && textNumber(field(starters, "AUSGRUND")) == 0)
        if (const std::string mark = field(starters, "DRE_H"); figure(mark) > rt::Decimal())
            unread.push_back(quoted("DRE_H", mark) + unreadText);
    for (int ride = 0; ride < 5; ++ride) {
        const results::RideFields& fields = results::kRides[ride];
        const std::string time = field(starters, fields.time);
        // Such a time is named with this reason alone: the step to the next ride below keeps it
        // from being listed again as a figure without a time, and leaves out the faults of the
        // same ride.
        if (!rt::EmptyText(time) && !results::startsWithDigit(time) && figure(time) > rt::Decimal()) {
            unread.push_back(quoted(fields.time, time) + " beginnt nicht mit einer Ziffer");
            continue;
        }
        // Rides 1 and 2 (index 0 and 1) are covered by AUSGRUND, rides 3 to 5 by STECHEN. With a
        // number in AUSGRUND alone, the first two are passed over and the figures of the other
        // three are still named.
        if (!noResult || textNumber(field(starters, ride < 2 ? "AUSGRUND" : "STECHEN")) > 0)
            continue;
        // Zero and empty fields are passed over, so a starter without a result and with no figures
        // at all gives an empty list and is not reported.
        for (const char* name : {fields.time, fields.faults, fields.timeFaults})
            if (const std::string text = field(starters, name); figure(text) > rt::Decimal())
                unread.push_back(quoted(name, text) + unreadText);
    }
    return unread;
}

// The counterpart of uncomputedResults for show jumping. That check leaves out a starter as soon
// as unreadRideFields names something, so nobody is listed under both, with two different ways on.
// A starter with a stored result can still appear here, because of a time that begins with
// something other than a digit.
std::string GENXML::unreadRides()
{
    if (s_->request.kind != "JMP")
        return {};
    dbs::DbServer& starters = tables_.starters;
    const std::vector<std::uint32_t> records = competitionStarters();
    std::string named;
    for (const std::uint32_t record : records) {
        starters.GOTO(record);
        if (!ready(field(starters, "SBEREIT")) || horsConcours())
            continue;
        const std::vector<std::string> unread = unreadRideFields(starters);
        if (unread.empty())
            continue;
        // Starters are parted by "; " and the fields of one starter by ", ", so that a head number
        // keeps its own fields: "Kopfnummer 12: ZEIT1 ..., FEHLER ...; Kopfnummer 15: ...".
        named += (named.empty() ? "" : "; ") + std::string("Kopfnummer ") + trimmed(starters, "KOPFNR") + ": ";
        for (std::size_t i = 0; i < unread.size(); ++i)
            named += (i == 0 ? "" : ", ") + unread[i];
    }
    if (named.empty())
        return {};
    return competitionName() + ": Starter mit Zeiten oder Fehlern, die die Berechnung und die Datei nicht als Ritt lesen (" +
           named + " in " + tableName(&starters, "vapr.dbf") + ").";
}

// Without this check an answer that is neither yes nor no would pass unnoticed, because jumpOffs
// reads it as no. The text is quoted as stored, trimmed, so that the user can recognise it.
std::string GENXML::jumpOffSettingProblem()
{
    if (s_->request.kind != "JMP")
        return {};
    const std::string stored = trimmed(tables_.pr1, "STECHYN");
    if (tournament::results::yesNoAnswer(stored) != tournament::results::YesNoAnswer::None)
        return {};
    return competitionName() + ": \x84Stechen (J/N)\x93 ist als \x84" + stored + "\x93 gespeichert (STECHYN in " +
           tableName(&tables_.pr1, "pr1.dbf") + "), weder J noch N.";
}

// A turnout's result is its overall placing, so PLATZ takes the part that ERGVISUMME has for
// riders. A ready turnout is counted when PLATZ is not above zero while at least one of its phase
// fields is. One without phase figures is taken as not having driven.
std::string GENXML::unplacedTurnouts()
{
    dbs::DbServer* turnouts = tables_.turnouts;
    if (!turnouts)
        return {};
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    turnouts->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    turnouts->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    int unplaced = 0;
    for (turnouts->GOTOP(); !turnouts->eof(); turnouts->SKIP()) {
        if (!ready(field(*turnouts, "SBEREIT")) || textNumber(field(*turnouts, "PLATZ")) > 0)
            continue;
        bool drove = false;
        for (const char* name : kPhaseFields)
            drove = drove || textNumber(field(*turnouts, name)) > 0;
        if (drove)
            ++unplaced;
    }
    turnouts->clearScope();
    if (unplaced == 0)
        return {};
    return competitionName() + ": " + std::to_string(unplaced) +
           " startbereite Gespanne mit Teilergebnissen ohne berechneten Gesamtplatz (PLATZ in " +
           tableName(turnouts, "vafa.dbf") + " ist leer).";
}

// Looks for gaps within a combination, where unplacedTurnouts looks at the total. A turnout that
// has a placing but lacks one phase is found here alone. Both checks raise the same flag in
// documentProblems, so their way on is given once.
std::string GENXML::turnoutsWithoutPhases()
{
    dbs::DbServer* turnouts = tables_.turnouts;
    dbs::DbServer* transfers = tables_.transfers;
    if (s_->request.kind != "A" || !turnouts || !transfers)
        return {};
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    // A competition without a row in the transfers table has no phases to compare, so there is
    // nothing to report.
    if (!transfers->SEEK(dbs::FieldValue(key)))
        return {};
    std::vector<std::map<std::string, std::string>> rows;
    turnouts->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    turnouts->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    // turnoutFields takes no argument and copies the row the table stands on, so it has to be
    // called inside the walk. The phases are looked at afterwards on the copies, when the scope is
    // gone.
    for (turnouts->GOTOP(); !turnouts->eof(); turnouts->SKIP())
        if (ready(field(*turnouts, "SBEREIT")))
            rows.push_back(turnoutFields());
    turnouts->clearScope();
    std::string named;
    for (const auto& row : rows) {
        // at() throws when a key is absent, so turnoutFields must supply RUENUM and RPNR for each
        // turnout, even where they are empty.
        const std::vector<int> missing = phasesWithoutResult(row, row.at("RUENUM"), row.at("RPNR"));
        if (missing.empty())
            continue;
        std::string fields;
        for (const int phase : missing)
            fields += (fields.empty() ? "" : ", ") + std::string(phaseResultField(phase));
        named += (named.empty() ? "" : "; ") + ("Gespann " + rt::AllTrim(row.at("RUENUM")) + ": " + fields);
    }
    if (named.empty())
        return {};
    return competitionName() + ": startbereite Gespanne ohne das Ergebnis einer Teilpr\xFC" "fung der Kombination ("
           + named + " leer in " + tableName(turnouts, "vafa.dbf") + ").";
}

// The other checks find starters by the exact key of the competition, so starters stored under
// another form are invisible to them and the competition merely looks smaller. This check searches
// by number form instead and lists the forms found.
std::string GENXML::startersUnderOtherNumbers()
{
    dbs::DbServer* table = s_->request.kind == "A" ? tables_.turnouts : &tables_.starters;
    if (!table)
        return {};
    const std::string prnr = field(tables_.pr, "PRNR");
    // Padded to one character because its first character is passed on below; an empty division
    // becomes a blank instead of an empty text.
    const std::string division = rt::PadR(field(tables_.pr, "ABTLG"), 1);
    const std::vector<std::string> forms = data::tournament::otherNumberFormsHeld(*table, prnr, division[0]);
    if (forms.empty())
        return {};
    std::string named;
    for (const std::string& form : forms)
        named += (named.empty() ? "\"" : ", \"") + form + "\"";
    return competitionName() + ": Starter unter PRNUM " + named + " in " +
           tableName(table, s_->request.kind == "A" ? "vafa.dbf" : "vapr.dbf") +
           ", die Pr\xFC" "fung steht in PR.DBF unter PRNR \"" + prnr + "\"; sie w\xFCrden nicht geschrieben.";
}

// Looks up rider, horses and, in a team competition, the team of each starter, and names whatever
// is not found. Unlike most checks here it takes in starters who are out as well as the ready
// ones, and makes no exception for riders hors concours.
std::string GENXML::startersWithoutRiderOrHorse()
{
    const bool driving = s_->request.kind == "A";
    dbs::DbServer* table = driving ? tables_.turnouts : &tables_.starters;
    if (!table)
        return {};
    dbs::DbServer& riders = tables_.riders;
    const std::string ridersFile = tableName(&riders, "rt.dbf");
    const std::string horsesFile = tableName(&tables_.horses, "pf.dbf");
    // The rows first: the lookups below move no table the scope stands on, but the horses'
    // seek may try several number forms.
    std::vector<std::map<std::string, std::string>> rows;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    table->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    table->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    for (table->GOTOP(); !table->eof(); table->SKIP()) {
        const std::string mark = rt::Left(field(*table, "SBEREIT"), 1);
        if (mark != std::string(1, kReadyMark) && mark != std::string(1, kOutMark))
            continue;
        std::map<std::string, std::string> row;
        for (const char* name : {"RPNR", "KOPFNR", "RUENUM", "MANUM", "KOPFNR1", "KOPFNR2", "KOPFNR3", "KOPFNR4",
                                 "KOPFNR5", "KOPFNR6"})
            if (table->FIELDPOS(name) > 0)
                row[name] = field(*table, name);
        rows.push_back(std::move(row));
    }
    table->clearScope();
    // A member of a team competition is written with his team's name from the teams table.
    const bool teams = trimmed(tables_.pr, "MAEI") == "M";
    const std::string teamsFile = tableName(&tables_.teams, "VAMS.DBF");
    std::string named;
    // Not const, because reading row["RPNR"] or row["MANUM"] adds an empty entry when the column
    // was absent. The head numbers are looked up with find instead, so that no such entries arise
    // for them.
    for (auto& row : rows) {
        std::string missing;
        const std::string rider = rt::AllTrim(row["RPNR"]);
        // An empty RPNR is reported without a seek. Otherwise the seek uses the text as stored,
        // blanks included, and the trimmed form is kept for the message.
        if (rider.empty() || !riders.SEEK(dbs::FieldValue(row["RPNR"])))
            missing = "Reiter " + (rider.empty() ? std::string("ohne RPNR") : rider) + " fehlt in " + ridersFile;
        for (const char* head : {"KOPFNR", "KOPFNR1", "KOPFNR2", "KOPFNR3", "KOPFNR4", "KOPFNR5", "KOPFNR6"}) {
            // For a rider an empty KOPFNR does go to the seek and is reported if no horse is
            // found. For a turnout an entry not above zero is an unused place: with KOPFNR1 and
            // KOPFNR2 filled and the others 0, two horses are looked up.
            const auto stored = row.find(head);
            // A turnout names its horses in KOPFNR1 .. KOPFNR6; an empty one has none there.
            if (stored == row.end() || (driving && !(textNumber(stored->second) > 0)) || seekHorse(stored->second))
                continue;
            missing += (missing.empty() ? "" : ", ") + ("Pferd " + rt::AllTrim(stored->second) + " fehlt in " +
                                                        horsesFile);
        }
        // Team number 0 means no team and is not looked up. The seek tries the forms a number can
        // be stored in, so a team is not reported merely for being written differently in the two
        // tables.
        if (const std::string team = rt::AllTrim(row["MANUM"]);
            teams && textNumber(team) > 0 && !data::tournament::seekNumberForms(tables_.teams, "", row["MANUM"]))
            missing += (missing.empty() ? "" : ", ") + ("Mannschaft " + team + " fehlt in " + teamsFile);
        if (missing.empty())
            continue;
        const std::string who = driving ? "Gespann " + rt::AllTrim(row["RUENUM"])
                                        : "Kopfnummer " + rt::AllTrim(row["KOPFNR"]);
        named += (named.empty() ? "" : "; ") + who + ": " + missing;
    }
    if (named.empty())
        return {};
    return competitionName() + ": Starter, deren Reiter, Pferd oder Mannschaft die Tabellen nicht enthalten (" + named +
           "); sie w\xFC" "rden ohne Namen geschrieben.";
}

// Hands the starters with their result, division and place to divisionOutOfStep and wraps its
// lines in one message. documentProblems calls it for divided competitions alone. Starters are
// passed on without regard to their SBEREIT mark.
std::string GENXML::divisionProblem()
{
    const bool driving = s_->request.kind == "A";
    dbs::DbServer* table = driving ? tables_.turnouts : &tables_.starters;
    if (!table)
        return {};
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    std::vector<tournament::results::DividedStarter> divided;
    table->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    table->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    for (table->GOTOP(); !table->eof(); table->SKIP()) {
        tournament::results::DividedStarter starter;
        // As the division ranks them: by the result key, a turnout by its placing.
        if (driving) {
            starter.name = "Gespann " + trimmed(*table, "RUENUM");
            const double place = textNumber(field(*table, "PLATZ"));
            // Leading zeros make the placings sort as text in the order of their numbers: 3
            // becomes "0003" and 12 becomes "0012", whereas plain "12" would come before "3". A
            // turnout without a placing gets an empty result.
            starter.result = place > 0 ? rt::StrZero(place, 4) : std::string();
        } else {
            starter.name = "Kopfnummer " + trimmed(*table, "KOPFNR");
            starter.result = tournament::results::resultKey(*table);
        }
        starter.division = static_cast<int>(textNumber(field(*table, "TEILABT")));
        starter.place = static_cast<int>(textNumber(field(*table, "TLPLATZ")));
        divided.push_back(std::move(starter));
    }
    table->clearScope();
    const std::vector<std::string> lines =
        tournament::results::divisionOutOfStep(divided, divisionsWritten());
    if (lines.empty())
        return {};
    return competitionName() + ": die Teilung nach Leistung passt nicht zu den Ergebnissen (" +
           tournament::results::joinedLines(lines) + ").";
}

// Compares the riders who have a result with the teams that have a row of results. If there are no
// team rows, each ready rider with a result counts; otherwise those count whose team has no row.
// With rows for teams 1 and 2, three riders of team 3 and one of team 0 give a count of 3 and the
// team "3".
std::string GENXML::missingTeamResults()
{
    const State& s = *s_;
    if ((s.request.kind != "JMP" && s.request.kind != "DRE") || trimmed(tables_.pr, "MAEI") != "M")
        return {};
    dbs::DbServer& starters = tables_.starters;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    // The teams that have their row in the team table.
    std::set<double> teamsWithRow;
    // No table of team results leaves the set empty, the same as a table without rows. The numbers
    // are truncated here and for the riders below, so that both sides compare as equal whole
    // numbers.
    if (auto rows = openTeamRows(key))
        for (; !rows->eof(); rows->SKIP())
            teamsWithRow.insert(std::trunc(textNumber(field(*rows, "MANUM"))));
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    int withResult = 0;
    // A set, so a team is named once however many of its riders count. It holds texts and sorts
    // them as such: "10" comes before "2".
    std::set<std::string> teamsWithout;
    for (starters.GOTOP(); !starters.eof(); starters.SKIP()) {
        if (!ready(field(starters, "SBEREIT")) || rt::EmptyText(field(starters, "ERGVISUMME")))
            continue;
        // A rider in no team (team number 0) is written as an individual once there are team
        // results; a rider whose team has none would be written without it.
        const double team = std::trunc(textNumber(field(starters, "MANUM")));
        if (teamsWithRow.empty() || (team > 0 && teamsWithRow.count(team) == 0)) {
            ++withResult;
            if (team > 0)
                teamsWithout.insert(wholeText(team));
        }
    }
    starters.clearScope();
    if (withResult == 0)
        return {};
    const std::string table = tableName(nullptr, "MS.DBF");
    if (teamsWithRow.empty())
        return competitionName() + ": " + std::to_string(withResult) +
               " Reiter mit Ergebnis, aber keine Mannschaftsergebnisse in " + table + ".";
    std::string teams;
    for (const std::string& team : teamsWithout)
        teams += (teams.empty() ? "" : ", ") + team;
    return competitionName() + ": " + std::to_string(withResult) + " Reiter mit Ergebnis, deren Mannschaft (" +
           teams + ") kein Mannschaftsergebnis in " + table + " hat.";
}

// Searches the whole table of team results for teams stored twice and keeps those of the current
// competition. It opens the table for itself, so no position held elsewhere is disturbed. Without
// the table there is nothing to report.
std::string GENXML::teamsInTwoRows()
{
    if (trimmed(tables_.pr, "MAEI") != "M" || !tables_.openTeamResults)
        return {};
    auto rows = tables_.openTeamResults();
    if (!rows || !rows->isOpen())
        return {};
    const auto number = data::tournament::storedCompetitionNumber(field(tables_.pr, "PRNR"));
    const std::string division = rt::PadR(field(tables_.pr, "ABTLG"), 1);
    std::string named;
    for (const data::tournament::TeamInTwoForms& team :
         data::tournament::teamsInTwoForms(*rows, "PRNR", "ABTEILUNG", true))
        if (data::tournament::storedCompetitionNumber(team.competition) == number && team.division == division)
            named += (named.empty() ? "" : "; ") +
                     data::tournament::teamInTwoFormsText(team, rows->filePath().filename().string());
    if (named.empty())
        return {};
    return competitionName() + ": " + named + ".";
}

// Walks the event's competitions in PR.DBF itself, because the rows of APREVENT point to a PR1
// record, which is just what these competitions lack. It sets the order of both tables to 1, and
// PR.DBF is left past the last competition, so a caller must go to its record again before using
// it.
std::vector<std::string> GENXML::competitionsWithoutDetails()
{
    std::vector<std::string> lines;
    dbs::DbServer& pr = tables_.pr;
    dbs::DbServer& pr1 = tables_.pr1;
    pr.SETORDER(1);
    pr1.SETORDER(1);
    pr.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(s_->eventKey));
    pr.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(s_->eventKey));
    for (pr.GOTOP(); !pr.eof(); pr.SKIP())
        if (trimmed(pr, "FEI") == "1" &&
            !data::tournament::seekNumberForms(pr1, s_->eventKey, field(pr, "PRNR"), field(pr, "ABTLG")))
            lines.push_back(competitionName() +
                            ": zum FEI-Export vorgesehen (FEI in PR.DBF ist \"1\"), aber ohne Angaben in "
                            "PR1.DBF; ihre Pr\xFC" "fungsart und Disziplin sind unbekannt.");
    pr.clearScope();
    return lines;
}

// Concerns dressage competitions with PRART "DSG". The test is good when it is named, found in the
// table of tests in capitals and has more than zero ANZLEK; a missing table of tests counts as not
// found.
std::string GENXML::unknownTest()
{
    const State& s = *s_;
    dbs::DbServer& pr1 = tables_.pr1;
    if (s.request.kind != "DRE" || rt::RTrim(field(pr1, "PRART")) != "DSG")
        return {};
    dbs::DbServer* sheets = tables_.testSheets;
    const std::string test = trimmed(pr1, "AUFGABE");
    if (!test.empty() && sheets && sheets->SEEK(dbs::FieldValue(rt::Upper(test))) && number(*sheets, "ANZLEK") > 0)
        return {};
    // Only a rider written with his marks needs the test.
    dbs::DbServer& starters = tables_.starters;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    bool written = false;
    // One ready starter with a result is enough, so the walk ends there. A competition without
    // such a starter does not keep the file back, even if its test is unknown.
    for (starters.GOTOP(); !starters.eof() && !written; starters.SKIP())
        written = ready(field(starters, "SBEREIT")) && !rt::EmptyText(field(starters, "ERGVISUMME"));
    starters.clearScope();
    if (!written)
        return {};
    const std::string sheetsFile = sheets ? sheets->filePath().filename().string() : std::string("AUFGABEN.DBF");
    if (test.empty())
        return competitionName() + ": die Pr\xFC" "fung schreibt die Noten der Richter (PRART \"DSG\"), "
               "aber ihre Aufgabe ist nicht gesetzt (AUFGABE in PR1.DBF ist leer).";
    return competitionName() + ": die Aufgabe \"" + test + "\" (AUFGABE in PR1.DBF) steht nicht in " + sheetsFile +
           " oder hat dort keine Lektionen (ANZLEK).";
}

// The one check here that changes data: it empties ERGVISUMME of starters marked as out. It first
// collects the records and then corrects them one by one, as each needs its own lock. What it
// returns names the starters it could not correct; those it did correct are told to the user at
// once.
std::string GENXML::correctOutWithResults()
{
    if (s_->request.kind == "A")
        return {};
    dbs::DbServer& starters = tables_.starters;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    std::vector<std::uint32_t> records;
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    for (starters.GOTOP(); !starters.eof(); starters.SKIP())
        if (rt::Left(field(starters, "SBEREIT"), 1) == std::string(1, kOutMark) &&
            !rt::EmptyText(field(starters, "ERGVISUMME")))
            records.push_back(starters.RECNO());
    starters.clearScope();
    std::string held;
    data::SavePatience patience;  // starters held elsewhere are waited for once, not each
    for (const std::uint32_t record : records) {
        if (!starters.GOTO(record))
            continue;
        const std::string head = field(starters, "KOPFNR");
        if (!patience.lockRecord(starters, record)) {
            held += (held.empty() ? "" : ", ") + ("Kopfnummer " + rt::AllTrim(head));
            continue;
        }
        // Read again under the lock: another station may have changed the starter meanwhile.
        if (rt::Left(field(starters, "SBEREIT"), 1) != std::string(1, kOutMark) ||
            rt::EmptyText(field(starters, "ERGVISUMME"))) {
            (void)starters.UNLOCK(record);  // nothing was written
            continue;
        }
        if (!starters.FIELDPUT("ERGVISUMME", dbs::FieldValue(std::string())) || !starters.COMMIT()) {
            // The message is fetched before the record is released, as a further call on the table
            // could replace the stored failure.
            const std::string failure = starters.failure().message;
            (void)starters.UNLOCK(record);  // the refused write is the answer, shown below
            held += (held.empty() ? "" : ", ") + ("Kopfnummer " + rt::AllTrim(head) + " (" + failure + ")");
            continue;
        }
        (void)starters.UNLOCK(record);  // committed (and checked) above
        // Shown after the lock is released, so that the starter is not held from other stations
        // while the box waits for an answer.
        sink_.infoBox("Die Kopfnummer " + head +
                      " ist ausgeschieden - hat aber noch ein eventuell falsch gespeichertes Ergebnis. "
                      "Dieses wird jetzt korrigiert. Sie sollten aber Ihren Ergebnisausdruck noch einmal "
                      "\xFC"
                      "berpr\xFC"
                      "fen und ggf. noch einmal drucken.");
    }
    if (held.empty())
        return {};
    return competitionName() + ": ausgeschiedene Starter mit einem gespeicherten Ergebnis, das nicht "
           "weggenommen werden kann, weil eine andere Station sie gerade bearbeitet (" + held + ").";
}

// Runs correctOutWithResults once for each competition of the document, although a divided one has
// several rows in APREVENT. An empty list means that no such result is left standing in the way.
// The advice to try again is added once, at the end.
std::vector<std::string> GENXML::outWithResults()
{
    State& s = *s_;
    std::vector<std::string> lines;
    std::set<std::uint32_t> corrected;
    for (const State::Row& row : s.APREVENT) {
        if (!corrected.insert(row.pr).second)
            continue;
        tables_.pr.GOTO(row.pr);
        tables_.pr1.GOTO(row.pr1);
        s.NABTLEIST = 0;
        if (const std::string line = correctOutWithResults(); !line.empty())
            lines.push_back(line);
    }
    if (!lines.empty())
        lines.push_back(kFreeTheStarters);
    return lines;
}

// Gathers what keeps the file back: first the problems, competition by competition, then those of
// the document as a whole, then one way on for each kind of problem found. An empty list means
// that these checks found nothing. The current records of PR.DBF and PR1.DBF are not restored.
std::vector<std::string> GENXML::documentProblems()
{
    State& s = *s_;
    dbs::DbServer& pr = tables_.pr;
    dbs::DbServer& pr1 = tables_.pr1;
    std::vector<std::string> lines;
    bool badId = false;
    bool uncomputed = false;
    bool teamsUncomputed = false;
    bool divisionsOld = false;
    bool formsDiffer = false;
    bool teamsDoubled = false;
    bool testUnknown = false;
    bool referencesMissing = false;
    bool jumpOffUnanswered = false;
    bool ridesUnread = false;
    std::set<std::uint32_t> seen;
    // The event codes of each event (the FEI identifier before its last "_"), by competition.
    std::map<std::string, std::map<std::string, std::string>> codes;
    // Every problem of every competition is named, not the first alone: one box says all that
    // keeps the file back, each with its way on below.
    struct Check {
        // Takes non-const members without arguments. feiIdProblem and missingTable are const and
        // would not fit this pointer type; they are called on their own below.
        std::string (GENXML::*problem)();
        // Points to one of the local flags above, which decides whether the way on is added. Two
        // checks may share a flag, as the two for uncomputed results do.
        bool* flagged;
        bool dividedOnly;
    };
    // The order here is the order of a competition's lines in the message. Starters under other
    // numbers come first, because the checks after them can't see those starters.
    const Check checks[] = {
        {&GENXML::startersUnderOtherNumbers, &formsDiffer, false},
        {&GENXML::jumpOffSettingProblem, &jumpOffUnanswered, false},
        {&GENXML::unreadRides, &ridesUnread, false},
        {&GENXML::uncomputedResults, &uncomputed, false},
        {&GENXML::turnoutsWithoutPhases, &uncomputed, false},
        {&GENXML::missingTeamResults, &teamsUncomputed, false},
        {&GENXML::teamsInTwoRows, &teamsDoubled, false},
        {&GENXML::unknownTest, &testUnknown, false},
        {&GENXML::divisionProblem, &divisionsOld, true},
        {&GENXML::startersWithoutRiderOrHorse, &referencesMissing, false},
    };
    for (const State::Row& row : s.APREVENT) {
        // A divided competition has a row per division; it is looked at once.
        if (!seen.insert(row.pr).second)
            continue;
        // Both tables are set on the competition before the checks, which read the current records
        // and take no argument. A check added to the list can rely on this, but must leave the two
        // tables where they stand for those after it.
        pr.GOTO(row.pr);
        pr1.GOTO(row.pr1);
        s.NABTLEIST = 0;
        if (const std::string problem = feiIdProblem(); !problem.empty()) {
            lines.push_back(problem);
            badId = true;
        } else if (!row.code.empty()) {
            // A code is noted when it is not empty and the identifier is sound, since the event is
            // taken from that identifier. emplace keeps the first competition for a code: with the
            // codes X, X and Y the message names the first competition with X and the one with Y.
            codes[row.eventId].emplace(row.code, competitionName());
        }
        for (const Check& check : checks) {
            // Looks at the first row of the competition, as its later rows were passed over above.
            if (check.dividedOnly && row.divisionId.empty())
                continue;
            if (const std::string problem = (this->*check.problem)(); !problem.empty()) {
                lines.push_back(problem);
                *check.flagged = true;
            }
        }
    }
    bool codesDiffer = false;
    for (const auto& [event, byCode] : codes) {
        // One code for the event is the rule, so a single entry is in order however many
        // competitions share it.
        if (byCode.size() < 2)
            continue;
        std::string line = "Veranstaltung " + event + ": die Pr\xFC" "fungen haben verschiedene FEI_CODE (";
        bool next = false;
        for (const auto& [code, competition] : byCode) {
            line += (next ? ", " : "") + competition + " \"" + code + "\"";
            next = true;
        }
        lines.push_back(line + ").");
        codesDiffer = true;
    }
    // With no competition in the document a missing table would keep nothing from being written,
    // so it is not asked for.
    const std::string missing = s.APREVENT.empty() ? std::string() : missingTable();
    if (!missing.empty())
        lines.push_back(missing);
    // Called after the loop because it changes the order and position of PR.DBF and PR1.DBF, which
    // the checks above depend on.
    const std::vector<std::string> withoutDetails = competitionsWithoutDetails();
    lines.insert(lines.end(), withoutDetails.begin(), withoutDetails.end());
    if (!missing.empty())
        lines.push_back(kBringTheTable);
    if (badId)
        lines.push_back(kFeiIdForm);
    if (!withoutDetails.empty())
        lines.push_back(kSetTheDetails);
    if (testUnknown)
        lines.push_back(kSetTheTest);
    if (referencesMissing)
        lines.push_back(kEnterRidersAndHorses);
    if (teamsDoubled)
        lines.push_back(data::tournament::kTeamInTwoFormsAdvice);

    if (formsDiffer)
        lines.push_back(kNumberFormsDiffer);
    if (jumpOffUnanswered)
        lines.push_back(kAnswerTheJumpOff);
    if (ridesUnread)
        lines.push_back(kEnterRidesAgain);
    // The way on depends on the kind: for eventing and driving the computation lies in the
    // tournament program, so pointing to this program's own menu would lead nowhere.
    if (uncomputed)
        lines.push_back(s.request.kind == "EV" || s.request.kind == "A" ? kComputeInTheTournamentProgram
                                                                        : kComputeFirst);
    if (teamsUncomputed)
        lines.push_back(kComputeTeamsFirst);
    if (divisionsOld)
        lines.push_back(kDivideAgain);
    if (codesDiffer)
        lines.push_back(kCodesDiffer);
    return lines;
}

}  // namespace velm::exchange
