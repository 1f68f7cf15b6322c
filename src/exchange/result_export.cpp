#include "exchange/result_export.h"

#include "data/lock_retry.h"
#include "data/tournament/competition_key.h"
#include "data/tournament/tournament_table.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velm::exchange {
namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
constexpr const char* kHorseSport =
    "<HorseSport xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"http://www.fei.org/Result\">";

const std::string kNothing = "Es gibt nichts zu exportieren: ";
// What the user sets for the export, said beside the texts that name what is missing.
const std::string kReadinessNote =
    "Startbereit ist ein Starter, dessen Feld SBEREIT das Zeichen Chr(17) enth\xE4lt, ausgeschieden "
    "einer mit Chr(18); ein leeres Feld oder \"-\" z\xE4hlt nicht. SBEREIT setzt die "
    "Ergebniserfassung des Turnierprogramms, die in diesem System nicht enthalten ist.";
const std::string kParticipation = "<Participation>";

const Discipline* exportDisciplineOf(const std::string& kind)
{
    for (const Discipline& d : kDisciplines)
        if (kind == d.kind)
            return &d;
    return nullptr;
}

// The codes the event's driving events have, each with its field, and how one is chosen: the
// box that refuses a code names those there are.
std::string drivingCodesText(dbs::DbServer& va)
{
    std::string codes;
    for (const char* slot : {"CAI1", "CAI2", "CAI3", "CAIW"}) {
        const std::string name = "CODE_" + std::string(slot);
        const std::string code = rt::RTrim(dbs::asText(va.FIELDGET(name)));
        if (!rt::EmptyText(code))
            codes += (codes.empty() ? "" : ", ") + ("\"" + code + "\" (" + name + ")");
    }
    if (codes.empty())
        return "Sie hat keine: CODE_CAI1, CODE_CAI2, CODE_CAI3 und CODE_CAIW in VA.DBF sind leer. Bitte tragen Sie "
               "den Code der Fahrveranstaltung in den Veranstaltungsdaten des Turnierprogramms ein und exportieren "
               "Sie dann.";
    return "Sie hat " + codes +
           " in VA.DBF. Bitte geben Sie unter \"Fahrveranstaltung (Code)\" einen davon ein; es z\xE4hlen seine ersten "
           "f\xFCnf Zeichen.";
}

}  // namespace

std::string utcOffsetText(int minutes)
{
    const char sign = minutes < 0 ? '-' : '+';
    const int magnitude = std::abs(minutes);
    return sign + rt::StrZero(magnitude / 60, 2) + ":" + rt::StrZero(magnitude % 60, 2);
}

std::vector<StatusComplement> statusComplementsFrom(
    const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<StatusComplement> rows;
    for (const auto& [key, value] : entries) {
        const std::string reason = rt::AllTrim(key);
        const std::size_t bar = value.find('|');
        if (reason.empty() || reason.size() > 9 || reason.find_first_not_of("0123456789") != std::string::npos ||
            bar == std::string::npos)
            continue;
        rows.push_back({value.substr(0, bar), rt::AllTrim(value.substr(bar + 1)), std::stoi(reason)});
    }
    return rows;
}

GeneratedAt GeneratedAt::now()
{
    const QDateTime now = QDateTime::currentDateTime();
    GeneratedAt at;
    const QDate day = now.date();
    at.date = rt::Date::fromYmd(day.year(), day.month(), day.day()).value_or(rt::Date());
    at.hour = now.time().hour();
    at.minute = now.time().minute();
    at.second = now.time().second();
    at.utcOffsetMinutes = now.offsetFromUtc() / 60;
    return at;
}

GENXML::GENXML(ResultExportTables tables, ResultExportSink& sink)
    : tables_(std::move(tables)), sink_(sink), s_(std::make_unique<State>())
{}

GENXML::~GENXML() = default;

int GENXML::specialKind() const
{
    const int special = static_cast<int>(textNumber(field(tables_.pr1, "SPEZIAL")));
    const std::vector<int>& kinds = s_->request.specialKinds;
    return special >= 1 && special <= static_cast<int>(kinds.size())
               ? kinds[static_cast<std::size_t>(special - 1)]
               : 0;
}

bool GENXML::twoPhase() const
{
    return s_->LTWOPHASE;
}

std::string GENXML::field(dbs::DbServer& table, const char* name) const
{
    return dbs::asText(table.FIELDGET(name));
}

std::string GENXML::trimmed(dbs::DbServer& table, const char* name) const
{
    return rt::AllTrim(field(table, name));
}

double GENXML::number(dbs::DbServer& table, const char* name) const
{
    const dbs::FieldValue value = table.FIELDGET(name);
    return std::holds_alternative<double>(value) ? dbs::asNumber(value) : textNumber(dbs::asText(value));
}

rt::Status GENXML::NUMBERNATIONTEAMS()
{
    dbs::DbServer& teams = tables_.teams;
    struct Team {
        std::string nation;
        double number;
        std::uint32_t record;
        std::string suffix;
    };
    std::vector<Team> rows;
    for (teams.GOTOP(); !teams.eof(); teams.SKIP())
        rows.push_back({trimmed(teams, "NATCODE"), textNumber(field(teams, "MANUM")), teams.RECNO(),
                        trimmed(teams, "XTNAT")});
    std::stable_sort(rows.begin(), rows.end(), [](const Team& a, const Team& b) {
        return a.nation != b.nation ? a.nation < b.nation : a.number < b.number;
    });
    int count = 0;
    data::SavePatience patience;  // teams held elsewhere are waited for once, not each
    for (std::size_t i = 0; i < rows.size(); ++i) {
        count = (i > 0 && rows[i].nation == rows[i - 1].nation) ? count + 1 : 1;
        const std::string suffix = count == 1 ? std::string() : std::to_string(count);
        if (suffix == rows[i].suffix)
            continue;
        if (!teams.GOTO(rows[i].record) || !patience.lockRecord(teams, rows[i].record))
            continue;  // another station still holds the team: it keeps its suffix
        if (!teams.FIELDPUT("XTNAT", dbs::FieldValue(suffix)) || !teams.COMMIT()) {
            const rt::Error failure = teams.failure();
            (void)teams.UNLOCK(rows[i].record);  // frees the lock; the refused write is the answer
            return failure;
        }
        (void)teams.UNLOCK(rows[i].record);  // the write was committed (and checked) above
    }
    return {};
}

rt::Status GENXML::startDocument(const ResultExportRequest& request)
{
    AXMLRECORD.clear();
    *s_ = State{};
    s_->request = request;
    s_->discipline = exportDisciplineOf(request.kind);
    if (!s_->discipline) {
        const std::string text = "Der Ergebnisexport kennt die Disziplin \"" + request.kind + "\" nicht.";
        sink_.stopBox(text, {});
        return rt::fail(rt::ErrorKind::Invalid, text);
    }
    auto key = data::tournament::competitionEventKey(request.eventNumber);
    if (!key) {
        sink_.stopBox(key.error(), {});
        return key.failure();
    }
    s_->eventKey = *key;
    if (const std::string missing = READVA(); !missing.empty()) {
        const std::string text = kNothing + missing;
        sink_.infoBox(text);
        return rt::fail(rt::ErrorKind::NotFound, text);
    }
    return {};
}

rt::Result<std::filesystem::path> GENXML::MAKEXML(const ResultExportRequest& request)
{
    if (auto started = startDocument(request); !started)
        return started.failure();
    GETPRFARRAY();
    // What the tables cannot say keeps the whole file back: a file short of a competition,
    // or saying "WD" for a rider who rode, would be taken for the results.
    const std::vector<std::string> problems = documentProblems();
    if (s_->APREVENT.empty() && problems.empty()) {
        const std::string text = kNothing +
                                 "keine Pr\xFC"
                                 "fung ist zum FEI-Export vorgesehen.\r\nVorgesehen ist eine Pr\xFC"
                                 "fung der Veranstaltung, deren Feld FEI in PR.DBF \"1\" enth\xE4lt und "
                                 "deren Pr\xFC"
                                 "fungsart (PRART in PR1.DBF) mit \"" +
                                 s_->discipline->code +
                                 "\" beginnt, dem Code dieser Disziplin. Beides setzt die "
                                 "Pr\xFC"
                                 "fungsverwaltung des Turnierprogramms (oder ein dBase-Werkzeug).";
        sink_.infoBox(text);
        return rt::fail(rt::ErrorKind::NotFound, text);
    }
    const std::string fileName = resultFileName(s_->CIDEVENT);
    if (fileName.empty()) {
        const std::string text = kNothing + "die FEI-ID der Veranstaltung ergibt keinen Dateinamen.";
        sink_.infoBox(text);
        return rt::fail(rt::ErrorKind::NotFound, text);
    }
    // A starter out with a stored result has it taken away before the file is written, once
    // nothing else keeps the file back; one another station holds keeps it back. Nothing is
    // written into the starters after this.
    const std::vector<std::string> refused = problems.empty() ? outWithResults() : problems;
    if (!refused.empty()) {
        std::string text = "Die Ergebnisdatei wird nicht geschrieben:";
        for (const std::string& line : refused)
            text += "\r\n" + line;
        sink_.stopBox(text, {});
        return rt::fail(rt::ErrorKind::Invalid, text);
    }
    GETPRFARRAY();  // the check moved the tables; the list is made again as the file reads it
    EVENT();
    if (request.withOfficials)
        OFFICIAL();
    const std::size_t headLines = AXMLRECORD.size();
    COMPETITION();
    if (AXMLRECORD.size() == headLines) {
        // The first competition's federation id was refused: nothing to write.
        return rt::fail(rt::ErrorKind::NotFound, "Fehlerhafte oder fehlende FEI-ID");
    }
    if (std::find(AXMLRECORD.begin() + static_cast<std::ptrdiff_t>(headLines), AXMLRECORD.end(),
                  kParticipation) == AXMLRECORD.end()) {
        // A file without a participant would be taken for the results: it is not written.
        std::string text = kNothing + "keine Pr\xFC" "fung hat einen Teilnehmer f\xFCr die Ergebnisdatei.";
        for (const std::string& competition : s_->withoutParticipants)
            text += "\r\n" + competition;
        if (const std::string riders = horsConcoursNote(); !riders.empty())
            text += "\r\n" + riders;
        if (const std::string note = readinessNote(); !note.empty())
            text += "\r\n" + note;
        sink_.infoBox(text);
        return rt::fail(rt::ErrorKind::NotFound, text);
    }
    if (s_->eventOpen) {
        add("</Competitions>");
        add(s_->discipline->stop);
    }
    add("</Show>");
    add("</EventResult>");
    add("</HorseSport>");
    const std::filesystem::path file = request.folder / fileName;
    if (auto status = WRITEXML(file); !status)
        return status.failure();
    return file;
}

rt::Result<std::vector<std::string>> GENXML::officialsBlock(const ResultExportRequest& request)
{
    if (auto started = startDocument(request); !started)
        return started.failure();
    OFFICIAL();
    return AXMLRECORD;
}

std::string GENXML::READVA()
{
    State& s = *s_;
    dbs::DbServer& va = tables_.va;
    // VA keys its events by the full event number ("S000000001"), unlike PR and PR1.
    const std::string& event = s.request.eventNumber;
    va.GOTOP();
    while (!va.eof() && trimmed(va, "VNR") != event)
        va.SKIP();
    if (va.eof())
        return "die Veranstaltung " + event + " steht nicht in VA.DBF.";
    s.CCURRENCY = field(va, "CURRENCY");
    // The first day is kept as eight digits; a text in another form is named rather than
    // exported as no day at all.
    const std::string firstDay = field(va, "BEGINN");
    const std::optional<rt::Date> begin = rt::Date::fromDtos(rt::RTrim(firstDay));
    if (!begin)
        return "die Veranstaltung " + event + " hat keinen lesbaren Beginn (BEGINN in VA.DBF ist \x84" +
               rt::AllTrim(firstDay) + "\x93, kein Datum der Form JJJJMMTT).";
    s.DBEGINN = *begin;
    const double days = textNumber(field(va, "DAUER"));
    s.DENDE = days > 0 ? s.DBEGINN.addDays(static_cast<int>(days) - 1) : s.DBEGINN;
    s.CSHOW_ID = trimmed(va, "SHOW_ID");
    s.CVEN_NAME = trimmed(va, "VEN_NAME");
    s.CVEN_LAND = trimmed(va, "VEN_LAND");
    std::string suffix = s.discipline->suffix;
    if (s.request.kind == "A") {
        // The first driving event whose code begins with the event code asked for.
        suffix.clear();
        for (const char* slot : {"CAI1", "CAI2", "CAI3", "CAIW"}) {
            const std::string code = field(va, ("CODE_" + std::string(slot)).c_str());
            if (!rt::EmptyText(s.request.drivingEventCode) &&
                rt::Left(code, 5) == rt::Left(rt::PadR(s.request.drivingEventCode, 5), 5)) {
                suffix = slot;
                break;
            }
        }
        if (suffix.empty())
            return "keine Fahrveranstaltung der Veranstaltung " + event + " hat den Code \"" +
                   s.request.drivingEventCode + "\". " + drivingCodesText(va);
    }
    const std::string idField = "ID_" + suffix;
    s.CIDEVENT = trimmed(va, idField.c_str());
    s.CIDENTCODE = trimmed(va, ("IDENT_" + suffix).c_str());
    s.CNF = trimmed(va, ("NF_" + suffix).c_str());
    s.CCOUNTRY = s.CNF;
    if (s.CIDEVENT.empty())
        return "die Veranstaltung " + event + " hat keine FEI-ID f\xFCr diese Disziplin (" + idField +
               " in VA.DBF ist leer).";
    return {};
}

void GENXML::EVENT()
{
    const State& s = *s_;
    const GeneratedAt& at = s.request.generated;
    add(kHeader);
    add(kHorseSport);
    add("<Generated Date= \"" + XMLDATE(at.date) + "T" + rt::StrZero(at.hour, 2) + ":" +
        rt::StrZero(at.minute, 2) + ":" + rt::StrZero(at.second, 2) + utcOffsetText(at.utcOffsetMinutes) +
        "\" Software=\"DAVAZADO\"" + " SoftwareVersion=" + xmlValue(s.request.version) +
        " Organization=" + xmlValue("NF-" + s.CNF) + " />");
    add("<EventResult>");
    add("<Show FEIID= " + xmlValue(s.CSHOW_ID) + " StartDate=\"" + XMLDATE(s.DBEGINN) + "\" EndDate=\"" +
        XMLDATE(s.DENDE) + "\" NF=" + xmlValue(s.CNF) + ">");
    add("<Venue Name=" + xmlValue(s.CVEN_NAME, tables_.va.textPage()) + " Country=" + xmlValue(s.CVEN_LAND) +
        " />");
}

void GENXML::GETPRFARRAY()
{
    State& s = *s_;
    dbs::DbServer& pr = tables_.pr;
    dbs::DbServer& pr1 = tables_.pr1;
    // The list is made afresh: the officials block builds it again after MAKEXML did.
    s.APREVENT.clear();
    pr.SETORDER(1);
    pr1.SETORDER(1);
    pr.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(s.eventKey));
    pr.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(s.eventKey));
    for (pr.GOTOP(); !pr.eof(); pr.SKIP()) {
        if (trimmed(pr, "FEI") != "1")
            continue;
        // The details as PR1.DBF stores the number, which may differ from PR.DBF's form.
        if (!data::tournament::seekNumberForms(pr1, s.eventKey, field(pr, "PRNR"), field(pr, "ABTLG")))
            continue;
        if (rt::Left(field(pr1, "PRART"), 2) != s.discipline->code)
            continue;
        const std::string feiId = trimmed(pr, "FEI_ID");
        const std::size_t underscore = feiId.rfind('_');
        const std::string eventId =
            underscore == std::string::npos || underscore == 0 ? std::string() : feiId.substr(0, underscore);
        const std::string code = trimmed(pr, "FEI_CODE");
        int divisions = static_cast<int>(textNumber(field(pr1, "ABTLEIST")));
        if (divisions <= 0)
            divisions = divisionsOfStarters();
        if (divisions > 0) {
            for (int n = 1; n <= divisions; ++n)
                s.APREVENT.push_back(
                    {field(pr, "PRNR"), pr.RECNO(), pr1.RECNO(), feiId + "_0" + std::to_string(n), eventId, code});
        } else {
            s.APREVENT.push_back(
                {field(pr, "FEI_ID") + field(pr, "PRNR"), pr.RECNO(), pr1.RECNO(), {}, eventId, code});
        }
    }
    pr.clearScope();
    // Each event is written once: a competition of an event without an event code of its own
    // takes the code its event's other competitions carry (when they carry one).
    std::map<std::string, std::set<std::string>> eventCodes;
    for (const State::Row& row : s.APREVENT)
        if (!row.code.empty())
            eventCodes[row.eventId].insert(row.code);
    for (State::Row& row : s.APREVENT)
        if (row.code.empty() && !row.eventId.empty())
            if (const auto codes = eventCodes.find(row.eventId);
                codes != eventCodes.end() && codes->second.size() == 1) {
                row.code = *codes->second.begin();
                row.codeFromEvent = true;
            }
    // By event code, event, then FEI_ID and number (a divided competition by its number).
    std::stable_sort(s.APREVENT.begin(), s.APREVENT.end(), [](const State::Row& a, const State::Row& b) {
        return std::tie(a.code, a.eventId, a.key) < std::tie(b.code, b.eventId, b.key);
    });
}

int GENXML::divisionsOfStarters() const
{
    // The division by performance stores each starter's division (TEILABT) and place in it
    // (TLPLATZ) but not the number of divisions in PR1.DBF: the export takes it from the
    // starters, so that a divided competition is reported by its divisions.
    // A driving competition divides its turnouts.
    dbs::DbServer* starters = s_->request.kind == "A" ? tables_.turnouts : &tables_.starters;
    if (!starters)
        return 0;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    starters->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    int divisions = 0;
    for (starters->GOTOP(); !starters->eof(); starters->SKIP())
        if (!rt::EmptyText(field(*starters, "TLPLATZ")))
            divisions = std::max(divisions, static_cast<int>(textNumber(field(*starters, "TEILABT"))));
    starters->clearScope();
    // Divided is divided, with one division left as with two: its starters are written in it,
    // one without a division is named by the check before the file.
    return divisions;
}

int GENXML::divisionsWritten() const
{
    const std::uint32_t competition = tables_.pr.RECNO();
    return static_cast<int>(std::count_if(
        s_->APREVENT.begin(), s_->APREVENT.end(),
        [&](const State::Row& row) { return row.pr == competition && !row.divisionId.empty(); }));
}

const std::vector<std::string>& GENXML::competitionsWithoutParticipants() const
{
    return s_->withoutParticipants;
}

std::string GENXML::horsConcoursNote() const
{
    if (s_->horsConcours.empty())
        return {};
    std::string text =
        "Au\xDF"
        "er Konkurrenz geritten und nicht in der Datei (ohne Ergebnis und Platz, AK in " +
        tableName(&tables_.starters, "vapr.dbf") + "):";
    for (const std::string& rider : s_->horsConcours)
        text += "\r\n" + rider;
    return text;
}

std::vector<std::string> GENXML::competitionsWithEventCode() const
{
    std::vector<std::string> lines;
    for (const auto& [record, line] : s_->codeFromEvent)
        lines.push_back(line);
    return lines;
}

std::string GENXML::readinessNote() const
{
    return s_->readinessLacking ? kReadinessNote : std::string();
}

std::string GENXML::competitionName() const
{
    dbs::DbServer& pr = tables_.pr;
    std::string name = "Pr\xFC" "fung " + wholeText(textNumber(field(pr, "PRNR")));
    if (const std::string part = trimmed(pr, "ABTLG"); !part.empty())
        name += "/" + part;
    if (s_->NABTLEIST > 0)
        name += " Abteilung " + std::to_string(s_->NABTLEIST);
    return name;
}

std::string GENXML::tableName(const dbs::DbServer* table, const char* suffix) const
{
    return table ? table->filePath().filename().string() : s_->request.eventNumber + suffix;
}

bool GENXML::ISMANNSCHAFT()
{
    if (rt::EmptyText(s_->CTEAMCOMPNO))
        return false;
    dbs::DbServer& pr = tables_.pr;
    const std::uint32_t keep = pr.RECNO();
    const std::string reference = rt::PadR(s_->CTEAMCOMPNO, 3);
    const std::string division = reference.substr(2, 1);
    const auto stored = data::tournament::seekNumberForms(pr, s_->eventKey, reference.substr(0, 2), division);
    const bool team = stored && trimmed(pr, "MAEI") == "M";
    if (stored)
        s_->CTEAMCOMPNO = *stored + division;
    pr.GOTO(keep);
    return team;
}

bool GENXML::COMPETITION()
{
    State& s = *s_;
    dbs::DbServer& pr = tables_.pr;
    dbs::DbServer& pr1 = tables_.pr1;
    std::string lastCode;
    std::string lastEvent;
    for (const State::Row& row : s.APREVENT) {
        pr.GOTO(row.pr);
        pr1.GOTO(row.pr1);
        const std::string feiId = field(pr, "FEI_ID");
        if (row.eventId.empty())
            return false;  // refused before the document was begun (documentProblems)
        if (!s.eventOpen || row.code != lastCode || row.eventId != lastEvent) {
            if (s.eventOpen) {
                add("</Competitions>");
                add(s.discipline->stop);
            }
            lastCode = row.code;
            lastEvent = row.eventId;
            add(s.discipline->start + xmlValue(row.eventId) + " Code=" + xmlValue(row.code) +
                " NF=" + xmlValue(s.CCOUNTRY) + " StartDate=\"" + XMLDATE(s.DBEGINN) + "\" EndDate=\"" +
                XMLDATE(s.DENDE) + "\">");
            add("<Competitions>");
            s.eventOpen = true;
        }
        if (row.codeFromEvent && (s.codeFromEvent.empty() || s.codeFromEvent.back().first != row.pr))
            s.codeFromEvent.emplace_back(row.pr, competitionName() + ": FEI_CODE in PR.DBF ist leer, geschrieben mit \"" +
                                                     row.code + "\" der Veranstaltung " + row.eventId);
        s.LAUFGABENOTOK = false;
        s.LSJBEFOREXC = CHARATPOS(field(pr1, "XINFO"), 27) == "X";
        s.CTEAMCOMPNO = field(pr, "PRIMPORT");
        s.LEVENTINGTEAM = ISMANNSCHAFT();
        s.LTWOPHASE = trimmed(pr1, "FEIKUER") == "X";
        s.LMAEI = trimmed(pr, "MAEI") == "M";
        s.AMAGEWINN.clear();
        s.AMARESULT.clear();
        s.teamPrizesStarted = s.LMAEI;
        if (s.LMAEI) {
            s.AMAGEWINN.push_back({"XX", {}, {}, {}});
            s.AMARESULT.push_back({"XX", {}});
        }
        const std::string name =
            rt::EmptyText(field(pr, "RNAME")) ? trimmed(pr, "PRFBEZ") : trimmed(pr, "RNAME");
        std::string id = rt::AllTrim(feiId);
        s.NABTLEIST = 0;
        if (!row.divisionId.empty()) {
            id = row.divisionId;
            s.NABTLEIST = static_cast<int>(textNumber(rt::Right(row.divisionId, 2)));
        }
        const std::string number = wholeText(textNumber(field(pr, "PRNR")));
        std::string line = "<Competition FEIID=" + xmlValue(id) + " NFID=" + xmlValue(number) +
                           " ScheduleCompetitionNr=" + xmlValue(number) +
                           " Rule=" + xmlValue(trimmed(pr, "RULE")) +
                           " Name=" + xmlValue(name, pr.textPage()) +
                           " Team=" + xmlValue(s.LMAEI || s.LEVENTINGTEAM ? "true" : "false");
        if (s.request.kind == "EV")
            line += " SJBeforeXC=" + xmlValue(s.LSJBEFOREXC ? "true" : "false");
        add(line + ">");
        add("<Description>");
        add("<Prizes Currency=" + xmlValue(rt::AllTrim(s.CCURRENCY)) + "/>");
        if (!s.LMAEI && !s.LEVENTINGTEAM)
            JURY();
        add("</Description>");
        const std::size_t listStart = AXMLRECORD.size();
        s.missing.clear();
        s.missingReadiness = false;
        RESULT();
        if (std::find(AXMLRECORD.begin() + static_cast<std::ptrdiff_t>(listStart), AXMLRECORD.end(),
                      kParticipation) == AXMLRECORD.end()) {
            s.withoutParticipants.push_back(competitionName() + ": " + s.missing);
            s.readinessLacking = s.readinessLacking || s.missingReadiness;
        }
        add("</Competition>");
        s.AMAGEWINN.clear();
        s.AMARESULT.clear();
        s.teamPrizesStarted = false;
        s.NABTLEIST = 0;
    }
    return true;
}

void GENXML::RESULT()
{
    State& s = *s_;
    const std::string& kind = s.request.kind;
    if (kind == "A") {
        RESULTDRV(false);
        RESULTDRV(true);
        return;
    }
    dbs::DbServer& pr = tables_.pr;
    dbs::DbServer& pr1 = tables_.pr1;
    dbs::DbServer& starters = tables_.starters;
    for (JudgeFigures& judge : s.judges)
        judge.penaltyPoints.clear();
    const std::string key = field(pr, "PRNR") + field(pr, "ABTLG");
    s.LDSG = rt::RTrim(field(pr1, "PRART")) == "DSG";
    s.LSTARTZEIT = rt::ZEITZUSEKUNDEN(rt::AllTrim(field(pr1, "SABSTAND"))) > 0;
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    // The competition's test sheet; one without a test stands on none, never on the sheet of
    // the competition before.
    if (tables_.testSheets) {
        if (!rt::EmptyText(field(pr1, "AUFGABE")))
            tables_.testSheets->SEEK(dbs::FieldValue(rt::Upper(trimmed(pr1, "AUFGABE"))));
        else if (tables_.testSheets->GOBOTTOM())
            tables_.testSheets->SKIP();
    }
    // The records in result order, read once: the correction below changes a result key
    // and with it the record's place in the order.
    std::vector<std::uint32_t> records;
    for (starters.GOTOP(); !starters.eof(); starters.SKIP())
        records.push_back(starters.RECNO());
    add("<ParticipationList>");
    // What the list lacks should it stay without a participation.
    const std::string startersFile = tableName(&starters, "vapr.dbf");
    if (records.empty())
        s.missing = "keine Starter in " + startersFile;
    else if (s.LMAEI)
        s.missing = "kein startbereiter oder ausgeschiedener Reiter einer Mannschaft (" +
                    tableName(nullptr, "MS.DBF") + ", SBEREIT in " + startersFile + ")";
    else
        s.missing = std::string(s.NABTLEIST > 0 ? "kein Starter dieser Abteilung" : "kein Starter") +
                    " ist startbereit oder ausgeschieden (SBEREIT in " + startersFile + ")";
    s.missingReadiness = !records.empty();

    auto hasResult = [&] { return !rt::EmptyText(field(starters, "ERGVISUMME")); };
    auto mark = [&] {
        const std::string m = field(starters, "SBEREIT");
        return m.empty() ? ' ' : m[0];
    };
    auto inThisDivision = [&] {
        return s.NABTLEIST <= 0 || static_cast<int>(textNumber(field(starters, "TEILABT"))) == s.NABTLEIST;
    };
    auto participation = [&] {
        add("<Participation>");
        if (s.LDSG && !s.LMAEI && s.LSTARTZEIT)
            add("<Start Number=" + xmlValue(wholeText(textNumber(field(starters, "STARTNUM")))) +
                " Time=" + xmlValue(field(starters, "STARTDS")) + "/>");
        GETATHLET();
        GETHORSE();
        RESTRESULT();
        RESULTFORKIND();
        add("</Participation>");
    };

    // A team competition writes its members in team order. A rider in no team row (an
    // individual in a team competition, or every rider while there are no team results) is
    // written after them as in an individual competition: riders with a result whose team
    // has no team result keep the file back before it is begun (documentProblems).
    // A starter out, or ready without a result, did not ride to a placing: "EL" or "WD" with
    // the reason stored, a team member with his team but never with its place. (A starter out
    // with a stored result had it taken away by the check before the file, or the file was
    // refused; the writing reads the starters only.)
    auto ridden = [&] { return mark() == kReadyMark && hasResult(); };
    auto notRidden = [&](bool member) {
        add("<Participation>");
        GETATHLET();
        GETHORSE();
        if (kind == "EV") {
            if (s.LEVENTINGTEAM)
                RESTRESULT();
            AUSEV();
        } else {
            if (member)
                prizeAndTeam();
            AUSNORM();
            if (kind == "JMP")
                AUSROUND();
        }
        add("</Participation>");
    };
    // A rider hors concours rode without a placing and has no result ("Ergebnisse berechnen"
    // gives him none): the document leaves him out and the closing text names him.
    auto leaveOut = [&] {
        s.horsConcours.push_back(competitionName() + ": Kopfnummer " + trimmed(starters, "KOPFNR"));
    };
    const std::vector<MemberRow> members = s.LMAEI ? TEAMGETMANRECORD() : std::vector<MemberRow>();
    std::set<std::uint32_t> written;
    for (const MemberRow& member : members) {
        starters.GOTO(member.record);
        written.insert(member.record);
        if (ridden()) {
            // A member of a team the file writes eliminated is ranked by his own place, never
            // by his team's.
            if (!member.teamEliminated)
                s.CMANPLATZ = wholeText(std::fabs(textNumber(member.placing)));
            if (inThisDivision())
                participation();
            s.CMANPLATZ.clear();
        } else if (s.NABTLEIST <= 1) {
            if (horsConcours())
                leaveOut();
            else
                notRidden(true);
        }
    }
    std::erase_if(records, [&](std::uint32_t record) { return written.count(record) > 0; });
    for (const std::uint32_t record : records) {
        starters.GOTO(record);
        if (ridden() && inThisDivision())
            participation();
    }
    for (const std::uint32_t record : records) {
        starters.GOTO(record);
        if (ridden() || (mark() != kOutMark && mark() != kReadyMark) || s.NABTLEIST > 1)
            continue;
        if (horsConcours())
            leaveOut();
        else
            notRidden(false);
    }
    if (s.LMAEI) {
        if (kind == "DRE")
            TEAMDRE();
        else if (kind == "JMP")
            TEAMJMP();
    } else if (s.LEVENTINGTEAM && kind == "EV") {
        TEAMEV();
    }
    starters.clearScope();
    add("</ParticipationList>");
}

void GENXML::RESULTFORKIND()
{
    const std::string& kind = s_->request.kind;
    if (kind == "DRE") {
        if (s_->request.fourCollectiveMarks)
            RESULTDRE4COLLMARKS();
        else
            RESULTDRE();
    } else if (kind == "JMP") {
        RESULTJMP();
    } else if (kind == "EV") {
        RESULTEV();
    }
}

bool GENXML::seekHorse(const std::string& head)
{
    // "12  " in the starters finds the horse stored as "0012", and the other way round.
    return data::tournament::seekKeyNumberForms(tables_.horses, "", head, 4).has_value();
}

void GENXML::GETATHLET()
{
    dbs::DbServer& riders = tables_.riders;
    const bool found = riders.SEEK(dbs::FieldValue(field(tables_.starters, "RPNR")));
    auto value = [&](const char* name) { return found ? trimmed(riders, name) : std::string(); };
    const SplitName name = SPLITNAME(found ? field(riders, "NAME") : std::string());
    add("<Athlete FEIID=" + xmlValue(value("FEINR")) + " FirstName=" +
        xmlValue(name.first, riders.textPage()) + " FamilyName=" + xmlValue(name.family, riders.textPage()) +
        " CompetingFor=" + xmlValue(value("FEINAT")) + " NFID=" + xmlValue(value("RPNR")) + "/>");
}

void GENXML::GETHORSE()
{
    dbs::DbServer& horses = tables_.horses;
    const bool found = seekHorse(field(tables_.starters, "KOPFNR"));
    auto value = [&](const char* name) { return found ? trimmed(horses, name) : std::string(); };
    std::string line =
        "<Horse FEIID=" + xmlValue(value("FEINR2")) + " Name=" + xmlValue(value("PFNAM"), horses.textPage());
    if (!s_->LMAEI) {
        line += " HeadNumber=" + xmlValue(wholeText(textNumber(value("KOPFNR"))));
        const std::string iso = found ? field(horses, "ISOSCHL") : std::string();
        if (rt::Left(iso, 3) != "XXC")
            line += " NFID=" + xmlValue(rt::AllTrim(iso));
    }
    add(line + "/>");
}

std::string GENXML::GETWC() const
{
    const std::string flags = rt::AllTrim(field(tables_.riders, "WNOM"));
    const std::string& kind = s_->request.kind;
    std::string flag;
    if (kind == "DRE")
        flag = CHARATPOS(flags, 1);
    else if (kind == "JMP")
        flag = CHARATPOS(flags, 2);
    else if (kind == "EV" || kind == "A")
        flag = flags.empty() ? std::string() : flags.substr(flags.size() - 1);
    else
        return {};
    return flag == "1" ? "TRUE" : "FALSE";
}

void GENXML::RESTRESULT()
{
    State& s = *s_;
    dbs::DbServer& starters = tables_.starters;
    prizeAndTeam();
    if (trimmed(tables_.pr, "WCUP") == "1")
        add("<Complement IsWNominated=" + xmlValue(GETWC()) + "/>");
    if (s.request.kind != "EV") {
        std::string rank = s.CMANPLATZ;
        if (rank.empty())
            rank = rt::AllTrim(
                rt::Str(textNumber(field(starters, s.NABTLEIST > 0 ? "TLPLATZ" : "PLATZ")), 4, 0));
        add("<Position Status=\"R\" Rank=" + xmlValue(rank) + "/>");
    }
}

void GENXML::prizeAndTeam()
{
    State& s = *s_;
    dbs::DbServer& starters = tables_.starters;
    const rt::Decimal prize = figure(field(starters, "GEWINN"));
    if (prize.sign() > 0)
        add("<PrizeMoney Value=" + xmlValue(rt::AllTrim(prize.toFixed(12, 2))) + "/>");
    auto teamLine = [&](const std::string& team) {
        // The team under whichever form of its number the teams table stores it.
        dbs::DbServer& teams = tables_.teams;
        if (!data::tournament::seekNumberForms(teams, "", team))
            return;
        add("<Team Name=" +
            xmlValue(rt::AllTrim(field(teams, "NATCODE") + trimmed(teams, "MANUM")), teams.textPage()) +
            "/>");
        if (!s.teamPrizesStarted) {
            // An eventing competition that feeds a team competition starts its rows here.
            s.AMAGEWINN.push_back({"XX", {}, {}, {}});
            s.AMARESULT.push_back({"XX", {}});
            s.teamPrizesStarted = true;
        }
        auto row = std::find_if(s.AMAGEWINN.begin(), s.AMAGEWINN.end(),
                                [&](const State::TeamPrize& p) { return p.number == team; });
        if (row != s.AMAGEWINN.end())
            row->sum = row->sum + prize;
        else
            s.AMAGEWINN.push_back({team, prize, field(teams, "NATCODE"), trimmed(teams, "MANUM")});
    };
    if (s.LMAEI)
        teamLine(rt::RUNDSTRZERO(textNumber(field(starters, "MANUM")), 2));
    else if (s.LEVENTINGTEAM && ISINMANNSCHAFT(field(starters, "KOPFNR")))
        teamLine(rt::RUNDSTRZERO(textNumber(field(*tables_.starterKeys, "MANUM")), 2));
}

void GENXML::AUSNORM()
{
    dbs::DbServer& starters = tables_.starters;
    std::string status = eliminationStatus(trimmed(starters, "AUSGRUND"));
    if (status.empty())
        status = rt::Left(field(starters, "SBEREIT"), 1) == std::string(1, kReadyMark) ? "WD" : "EL";
    add("<Position Status=" + xmlValue(status) + " />");
    if (trimmed(tables_.pr, "WCUP") == "1")
        add("<Complement IsWNominated=" + xmlValue(GETWC()) + "/>");
}

rt::Status GENXML::WRITEXML(const std::filesystem::path& file)
{
    const std::string shown = file.string();
    const std::filesystem::path target = rt::resolveForWrite(file);
    // A file that may not be written is refused before the export is built.
    if (auto allowed = rt::mayReplace(target); !allowed) {
        const std::string text =
            "Die Datei " + shown + " kann nicht geschrieben werden: " + rt::reasonOrMessage(allowed.failure()) + ".";
        sink_.stopBox(text, {});
        return rt::failAs(allowed.failure(), text);
    }
    sink_.beginProgress("Speichere XML...", "Export von Daten..", AXMLRECORD.size());
    std::string bytes;
    for (const std::string& line : AXMLRECORD) {
        sink_.progress();
        bytes += line + "\r\n";  // UTF-8 already (xmlValue)
    }
    sink_.endProgress();
    // The file is written whole beside its target and then takes its name, so that a failed
    // write leaves a file that was there as it was.
    if (auto written = rt::replaceFile(target, bytes); !written) {
        const std::string text =
            "Die Datei " + shown + " kann nicht geschrieben werden: " + rt::reasonOrMessage(written.failure()) + ".";
        sink_.stopBox(text, {});
        return rt::fail(rt::ErrorKind::IO, text);
    }
    return {};
}

}  // namespace velm::exchange
