#include "tournament/result_commands.h"

#include "data/tournament/competition_key.h"
#include "data/tournament/repair_advice.h"
#include "data/tournament/team_number.h"
#include "data/tournament/tournament_access.h"
#include "data/tournament/tournament_server.h"
#include "exchange/result_export.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/search_term_dialogs.h"
#include "toolkit/wait_dialogs.h"
#include "tournament/ergteleist.h"
#include "tournament/fees/account_overview.h"
#include "tournament/result_forms.h"
#include "tournament/results/competition_kind.h"
#include "tournament/results/competition_run.h"
#include "tournament/results/division_list.h"
#include "tournament/results/jumping_result.h"
#include "tournament/results/kept_settings.h"
#include "tournament/results/mark_results.h"
#include "tournament/results/result_rule.h"
#include "tournament/results/setting_fields.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velm::tournament {
namespace {

// What the results commands need of a table that is not in the data folder, and the way on:
// they read the tournament program's tables and make none of them.
std::string missingTableAdvice(const std::filesystem::path& folder)
{
    return "Die Ergebnisbefehle lesen die Pr\xFC"
           "fungen, Starter, Reiter und Pferde der Veranstaltung aus den "
           "Tabellen des Turnierprogramms im Datenordner " +
           folder.string() + " und legen keine davon an. " + data::tournament::kTournamentTablesWay;
}

// Tells that a table cannot be opened (or not in the order needed), with the server's
// message: for a table that is not there what the command needs, for a damaged table what
// the user does about it.
void tableFailed(const char* className, const dbs::DbServer& server, const std::string& consequence = {})
{
    const std::string advice = server.statusKind() == rt::ErrorKind::NotFound
                                   ? missingTableAdvice(server.filePath().parent_path())
                                   : data::tournament::damageAdvice(server);
    const std::string repair = advice.empty() ? std::string() : "\r\n" + advice;
    toolkit::STOPBOX("Die Tabelle " + std::string(className) +
                     " kann nicht ge\xF6"
                     "ffnet werden.\r\n" +
                     server.STATUS() + repair + consequence);
}

std::unique_ptr<data::tournament::TournamentServer> openResultTable(const char* className,
                                                                    const data::DataHost& host)
{
    auto server =
        std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable(className), host);
    if (!server->isOpen()) {
        tableFailed(className, *server);
        return nullptr;
    }
    return server;
}

// The event's table of the class, open and given the one look for damage every check of a
// table takes, before the command asks anything: one that cannot be opened is named with the
// reason, and one that is damaged (its index out of step with its records among the damage) is refused with what is wrong and the way to repair it, so that nothing is
// computed, divided or exported from it.
std::unique_ptr<data::tournament::TournamentServer> openCheckedTable(const char* className,
                                                                     const data::DataHost& host)
{
    auto server = openResultTable(className, host);
    if (!server)
        return nullptr;
    if (auto sound = data::tournament::refuseDamagedTable(*server); !sound) {
        toolkit::STOPBOX(sound.failure());
        return nullptr;
    }
    return server;
}

// The team table the computation and the export write and read in team competitions, opened
// only when a competition needs it: looked at beforehand when it is in the folder.
bool teamTableServes(const data::DataHost& host)
{
    return !data::tournament::isInFolder(*data::tournament::findTable("MSERGEBNIS"), host) ||
           openCheckedTable("MSERGEBNIS", host) != nullptr;
}

// The competition the user names ("5", "5A"): its number, in two digits as the messages
// name it, and its division; once found, its PRNR as stored ("05", or "5 " as another
// program wrote it), under which its details and starters are sought.
struct Competition {
    int value = 0;
    std::string number;
    char division = ' ';
    std::string stored;

    std::string divisionText() const { return std::string(1, division); }
    // The key of its starters (PRNUM+ABTEILUNG) as stored.
    std::string startersKey() const { return stored + divisionText(); }
};

std::optional<Competition> askCompetition(QWidget* owner, const char* caption)
{
    toolkit::SUCHDLG dialog(owner);
    dialog.setCaption(caption);
    if (dialog.showModal() != 1 || rt::EmptyText(dialog.CSUCHE))
        return std::nullopt;
    const std::string typed = rt::Upper(rt::AllTrim(dialog.CSUCHE));
    const double number = rt::Val(typed);
    if (!(number >= 1 && number <= 99)) {
        toolkit::STOPBOX(
            "Bitte eine Pr\xFC"
            "fungsnummer von 1 bis 99 eingeben.");
        return std::nullopt;
    }
    const char last = typed.back();
    const char division = (last >= 'A' && last <= 'Z') ? last : ' ';
    return Competition{static_cast<int>(number), rt::StrZero(number, 2), division, {}};
}

// Puts the competitions table on the competition the user named, in whatever form its
// number is stored ("05", "5 ", " 5"), and notes that form; says so when the event has no
// such competition ("5", "5A" as typed, without the blank of an undivided one), and refuses
// one the event holds in two forms, naming both and what to do.
bool findCompetition(dbs::DbServer& pr, const data::DataHost& host, Competition& competition,
                     const char* consequence)
{
    auto found = data::tournament::seekCompetition(pr, host.CVANUMMER(), competition.value, competition.division);
    if (!found) {
        toolkit::STOPBOX(found.error() + "\r\n" + consequence, std::nullopt, rt::heldTexts(found.failure()));
        return false;
    }
    if (*found) {
        competition.stored = dbs::asText(pr.FIELDGET("PRNR"));
        return true;
    }
    toolkit::STOPBOX(
        "Die Pr\xFC"
        "fung " +
        competition.number + rt::AllTrim(competition.divisionText()) + " gibt es nicht.");
    return false;
}

// Puts the details table on the competition's record, in whatever form it is stored there;
// false (the user was told) when it holds the competition twice. Without a details record
// the table stands at its end.
bool findDetails(dbs::DbServer& pr1, const data::DataHost& host, const Competition& competition,
                 const char* consequence)
{
    auto found = data::tournament::seekCompetition(pr1, host.CVANUMMER(), competition.value, competition.division);
    if (!found) {
        toolkit::STOPBOX(found.error() + "\r\n" + consequence, std::nullopt, rt::heldTexts(found.failure()));
        return false;
    }
    return true;
}

// Whether the starters table (ordered by PRNUM+ABTEILUNG) holds the competition's starters
// under its stored number only: starters another program gave another form of it would be
// passed over, so the command is refused naming them.
bool startersUnderOneNumber(dbs::DbServer& starters, const Competition& competition, const char* consequence)
{
    const std::vector<std::string> others =
        data::tournament::otherNumberFormsHeld(starters, competition.stored, competition.division);
    if (others.empty())
        return true;
    toolkit::STOPBOX(data::tournament::otherNumberFormsText(competition.stored, competition.division,
                                                            starters.filePath().filename().string(), others) +
                     "\r\n" + consequence);
    return false;
}

// Whether the team results hold each team of the competition in one row: a team stored twice
// ("1 " beside "01", or under two forms of the competition's number) would be ranked twice,
// every later team a place too low, so the computation is refused before it writes, naming
// the rows and what to do. A table that does not open is the computation's to name.
bool teamsInOneRowEach(const results::TeamTableOpener& open, const Competition& competition, const char* consequence)
{
    const std::unique_ptr<dbs::DbServer> teams = open ? open() : nullptr;
    if (!teams || !teams->isOpen())
        return true;
    const std::string table = teams->filePath().filename().string();
    std::string named;
    for (const data::tournament::TeamInTwoForms& team :
         data::tournament::teamsInTwoForms(*teams, "PRNR", "ABTEILUNG", true))
        if (data::tournament::storedCompetitionNumber(team.competition) == competition.value &&
            rt::PadR(team.division, 1)[0] == competition.division)
            named += data::tournament::teamInTwoFormsText(team, table) + ".\r\n";
    if (named.empty())
        return true;
    toolkit::STOPBOX("Die Mannschaftsergebnisse f\xFChren Mannschaften dieser Pr\xFC" "fung in mehr als einer "
                     "Zeile; sie w\xFCrden doppelt platziert:\r\n" +
                     named + data::tournament::kTeamInTwoFormsAdvice + "\r\n" + consequence);
    return false;
}

std::string eventKeyOr(const data::DataHost& host)
{
    auto key = data::tournament::competitionEventKey(host.CVANUMMER());
    if (!key) {
        toolkit::STOPBOX(key.failure());
        return {};
    }
    return *key;
}

class BoxSink : public results::ResultSink {
public:
    void beep() override { QApplication::beep(); }
    void stopBoxNr(const std::string& text, const std::string& caption, int number) override
    {
        toolkit::STOPBOXNR(text, caption, number);
    }
};

// Boxes of the export, and WARTE1 while the file is written: its cancel button hidden,
// pending events processed at every line so the windows stay drawn.
class ExportBoxes : public exchange::ResultExportSink {
public:
    explicit ExportBoxes(QWidget* owner) : owner_(owner) {}
    void beginProgress(const std::string& first, const std::string& second, std::size_t steps) override
    {
        wait_ = std::make_unique<toolkit::WARTE1>(owner_);
        wait_->SETTEXT(first, second, static_cast<long long>(steps));
        wait_->HIDEABBRUCH();
        wait_->SHOW();
        gui::processPendingEvents();
    }
    void progress() override
    {
        if (!wait_)
            return;
        wait_->DOPROGRESS();
        gui::processPendingEvents();
    }
    void endProgress() override
    {
        if (wait_)
            wait_->ENDDIALOG();
        wait_.reset();
    }
    void stopBox(const std::string& text, const std::string& caption) override
    {
        toolkit::STOPBOX(text, caption.empty() ? std::nullopt : std::optional<std::string_view>(caption));
    }
    void infoBox(const std::string& text) override { toolkit::INFOBOX(text); }

private:
    QWidget* owner_;
    std::unique_ptr<toolkit::WARTE1> wait_;
};

// The tables of the export, each with the order the writer reads it in (none: as it opens).
// A required table stops the export when it cannot be opened or put in its order; an
// optional one may be missing from the folder (its lines are then written as for an empty
// table), but one that is there and cannot be opened or ordered stops the export too: read
// without its order, its scope would be ignored and another competition's rows written.
struct ExportTable {
    const char* alias;
    const char* className;
    int order;
    const char* tag;
    bool required;
};
constexpr ExportTable kExportTables[] = {
    {"VA", "VA", 0, nullptr, true},      {"PR", "PR", 1, nullptr, true},
    {"PR1", "PR1", 1, nullptr, true},    {"VPR", "VAPR", 0, "VIERG", true},
    {"VPRMA", "VAPR", 1, nullptr, true}, {"RT", "RT", 2, nullptr, true},
    {"PF", "PF", 1, nullptr, true},      {"MSSTAMM", "MSSTAMM", 1, nullptr, true},
    {"AUFG", "AUFG", 1, nullptr, false}, {"VAFORM", "VAFORM", 1, nullptr, false},
    {"VAOF", "VAOF", 1, nullptr, false}, {"VIHI", "VIHI", 0, "VNUMMER", false},
    {"VAFA", "VAFA", 1, nullptr, false}, {"PRXTP", "PRXTP", 1, nullptr, false},
};

using ExportServers = std::map<std::string, std::unique_ptr<data::tournament::TournamentServer>>;

// Opens the export's tables, each given the one look for damage every check takes before it
// is put in its order; nothing (the user was told) when one stops the export.
std::optional<ExportServers> openExportTables(const data::DataHost& host)
{
    ExportServers servers;
    for (const ExportTable& entry : kExportTables) {
        const data::tournament::TournamentTable& table = *data::tournament::findTable(entry.className);
        if (!entry.required && !data::tournament::isInFolder(table, host))
            continue;
        auto server = std::make_unique<data::tournament::TournamentServer>(table, host);
        if (server->isOpen())
            if (auto sound = data::tournament::refuseDamagedTable(*server); !sound) {
                toolkit::STOPBOX(sound.failure());
                return std::nullopt;
            }
        const bool ordered = server->isOpen() && (entry.tag     ? server->SETORDER(entry.tag)
                                                  : entry.order ? server->SETORDER(entry.order)
                                                                : true);
        if (!ordered) {
            tableFailed(entry.className, *server, "\r\nEs wurde keine Ergebnisdatei geschrieben.");
            return std::nullopt;
        }
        servers[entry.alias] = std::move(server);
    }
    if (!teamTableServes(host))
        return std::nullopt;
    return servers;
}

// The riders of a competition with a result (results::resultKey: none for a rider the rules
// give none), in result order (VIERG of a second work area on the starters file); a starters
// file without that order stops the division.
rt::Status rankStarters(const dbs::DbServer& starters, const std::string& scope,
                        results::RankedStarters& ranked)
{
    dbs::DbServer ranking(dbs::OpenSpec{starters.filePath()});
    if (!ranking.isOpen() || !ranking.SETORDER("VIERG"))
        return rt::fail(
            rt::ErrorKind::IO,
            "Die Starter k\xF6nnen nicht in Ergebnisfolge gelesen werden.\r\n" + ranking.STATUS());
    ranking.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(scope));
    ranking.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(scope));
    for (ranking.GOTOP(); !ranking.eof(); ranking.SKIP()) {
        if (results::resultKey(ranking).empty())
            continue;
        const std::string key = dbs::asText(ranking.FIELDGET("ERGVISUMME"));
        ranked.ARECNO0.push_back(ranking.RECNO());
        ranked.ASORTSTRING0.push_back(key);
        const std::string place = dbs::asText(ranking.FIELDGET("PLATZ"));
        ranked.APLATZ0.push_back(place);
        if (rt::Val(place) > 0)
            ranked.NPLAC1 += 1;
    }
    return {};
}

// The turnouts of a driving competition with a placing, best first: the driving starters
// table keeps no result key, so the placing is the key ("0001" before "0002"); equal
// placings keep their table order.
rt::Status rankTurnouts(dbs::DbServer& turnouts, const std::string& scope, results::RankedStarters& ranked)
{
    if (!turnouts.SETORDER(1))
        return rt::fail(rt::ErrorKind::IO,
                        "Die Gespanne k\xF6nnen nicht gelesen werden.\r\n" + turnouts.STATUS());
    turnouts.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(scope));
    turnouts.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(scope));
    struct Placed {
        std::uint32_t record;
        int place;
        std::string text;
    };
    std::vector<Placed> placed;
    for (turnouts.GOTOP(); !turnouts.eof(); turnouts.SKIP()) {
        const std::string place = dbs::asText(turnouts.FIELDGET("PLATZ"));
        if (rt::Val(place) > 0)
            placed.push_back({turnouts.RECNO(), static_cast<int>(rt::Val(place)), place});
    }
    turnouts.clearScope();
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.place < b.place; });
    for (const Placed& p : placed) {
        ranked.ARECNO0.push_back(p.record);
        ranked.ASORTSTRING0.push_back(rt::StrZero(p.place, 4));
        ranked.APLATZ0.push_back(p.text);
        ranked.NPLAC1 += 1;
    }
    return {};
}

// Why the results of a competition whose PRART is `prart` are not computed: its kind,
// named, is one no computation handles, or it has none.
std::string notComputedKind(const Competition& competition, const std::string& prart)
{
    const std::string number = competition.number + rt::AllTrim(competition.divisionText());
    const std::string code = rt::AllTrim(prart);
    const results::CompetitionKind kind = results::competitionKind(prart);
    std::string text;
    if (kind == results::CompetitionKind::None)
        text =
            "F\xFCr die Pr\xFC"
            "fung " +
            number +
            " ist keine Pr\xFC"
            "fungsart eingetragen (PRART in PR1.DBF).";
    else if (kind == results::CompetitionKind::Unknown)
        text =
            "Die Pr\xFC"
            "fung " +
            number +
            " hat die Pr\xFC"
            "fungsart \x84" +
            code + "\x93, die VelmTurnier nicht kennt.";
    else
        text =
            "Die Pr\xFC"
            "fung " +
            number + " ist eine " + results::kindName(kind) +
            " (Pr\xFC"
            "fungsart \x84" +
            code + "\x93).";
    return text +
           "\r\nIhre Ergebnisse berechnet VelmTurnier nur f\xFCr Spring- und Dressurpr\xFC"
           "fungen; "
           "es wurde nichts gespeichert.";
}

// The stored division's list into TKONTO made anew in the scratch folder, closed again before
// the report reads it.
rt::Status writeDivisionScratch(const results::PerformanceDivision& divided, dbs::DbServer& starters,
                                dbs::DbServer* riders, const results::DividedCompetition& competition)
{
    const std::filesystem::path folder = rt::scratchFolder();
    if (auto made = fees::MAKEDB2(folder); !made)
        return made;
    dbs::DbServer list(dbs::OpenSpec{folder / std::string(fees::kScratchAccountFile), false, false});
    if (!list.isOpen())
        return rt::fail(list.statusKind(), list.STATUS());
    auto written = results::writeDivisionList(divided, starters, riders, competition, list);
    return written ? rt::Status() : rt::Status(written.failure());
}

// After "Druck" has stored the division: its list in the preview, or why there is none.
void printDivision(QWidget* owner, const data::DataHost& host, const ListPrint& print,
                   const results::PerformanceDivision& divided, dbs::DbServer& starters,
                   const results::DividedCompetition& competition)
{
    const std::string notPrinted =
        "Die Teilung wurde gespeichert, ihre Liste kann nicht gedruckt werden:\r\n";
    if (rt::EmptyText(print.reportFolder) || !print.preview) {
        toolkit::STOPBOX(notPrinted + "Es ist kein Berichtsordner eingestellt.");
        return;
    }
    // The riders' names where the starters table does not hold them; a riders table that
    // cannot be read leaves them out.
    data::tournament::TournamentServer riders(*data::tournament::findTable("RT"), host);
    const bool ridersOrdered = riders.isOpen() && riders.SETORDER(2);
    if (auto written =
            writeDivisionScratch(divided, starters, ridersOrdered ? &riders : nullptr, competition);
        !written) {
        toolkit::STOPBOX(notPrinted + written.error());
        return;
    }
    const std::filesystem::path report =
        rt::toNativePath(print.reportFolder) / (std::string(kDivisionReport) + ".rpt");
    print.preview(owner, report.string());
}

}  // namespace

void ERGEBNISSEBERECHNEN(QWidget* owner, const data::DataHost& host)
{
    if (eventKeyOr(host).empty())
        return;
    // The tables are opened and looked at before anything is asked: one that cannot be
    // used is refused at once.
    auto starters = openCheckedTable("VAPR", host);
    if (!starters)
        return;
    auto pr = openCheckedTable("PR", host);
    auto pr1 = pr ? openCheckedTable("PR1", host) : nullptr;
    if (!pr || !pr1 || !teamTableServes(host))
        return;
    auto competition = askCompetition(owner,
                                      "Ergebnisse berechnen: Pr\xFC"
                                      "fung");
    const char* const nothingComputed = "Es wurde nichts berechnet.";
    if (!competition || !findCompetition(*pr, host, *competition, nothingComputed) ||
        !findDetails(*pr1, host, *competition, nothingComputed))
        return;
    const std::string prart = pr1->eof() ? std::string() : dbs::asText(pr1->FIELDGET("PRART"));
    // Without its order the scope would not hold: every competition's starters would be
    // computed with this competition's settings.
    if (!starters->SETORDER(1)) {
        tableFailed("VAPR", *starters);
        return;
    }
    if (!startersUnderOneNumber(*starters, *competition, nothingComputed))
        return;

    // The computation of the competition's kind, with its own settings; a kind no class
    // computes is refused before anything is written.
    results::CompetitionSettings settings;
    BoxSink sink;
    const results::TeamTableOpener teams = [&host] {
        auto table = std::make_unique<data::tournament::TournamentServer>(
            *data::tournament::findTable("MSERGEBNIS"), host);
        return std::unique_ptr<dbs::DbServer>(std::move(table));
    };
    std::unique_ptr<results::ResultComputation> result;
    std::vector<results::KeptSettings::Record> keptRecords;  // every setting of the form, in PR1 and PR
    switch (results::competitionKind(prart)) {
    case results::CompetitionKind::Jumping:
        if (!askJumpingSettings(owner, *pr, *pr1, settings, keptRecords))
            return;
        result = std::make_unique<results::SPRINGERGEBNIS>(settings, *starters, sink, teams);
        break;
    case results::CompetitionKind::Dressage:
        if (!askDressageSettings(owner, *pr, *pr1, settings, keptRecords))
            return;
        // One judge's mark, with its mark-based jump-off; or the marks of a panel.
        if (rt::Val(settings.CANZAHLRICHTER) == 1)
            result = std::make_unique<results::WNERGEBNIS>(settings, *starters, sink, teams);
        else
            result = std::make_unique<results::WNSERGEBNIS>(settings, *starters, sink, teams);
        break;
    default: toolkit::STOPBOX(notComputedKind(*competition, prart)); return;
    }
    if (rt::AllTrim(settings.CMAEI) == "M" && !teamsInOneRowEach(teams, *competition, nothingComputed))
        return;

    // The settings the run computes with are kept with it: the competition's records are
    // held from before the first starter is written until they are stored, the run's last
    // write under its locks; a refused run lets them go unchanged.
    results::KeptSettings kept(std::move(keptRecords));
    if (auto held = kept.hold(); !held) {
        const bool heldElsewhere = held.is(rt::ErrorKind::Locked);
        toolkit::STOPBOX("Die Einstellungen der Pr\xFC" "fung k\xF6nnen nicht mit den Ergebnissen gespeichert "
                         "werden:\r\n" +
                             held.error() + "\r\n" + nothingComputed +
                             (heldElsewhere ? " Bitte berechnen Sie erneut, wenn die andere Station die Pr\xFC" "fung "
                                              "freigegeben hat."
                                            : ""),
                         std::nullopt, rt::heldTexts(held.failure()));
        return;
    }

    const std::string scope = competition->startersKey();
    starters->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(scope));
    starters->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(scope));
    // A run that computed nobody (every starter held elsewhere) keeps nothing.
    const results::ComputationRun run =
        results::computeStarters(*result, *starters, [&kept](const results::ComputationRun& done) {
            return done.stored == 0 && done.skipped > 0 ? rt::Status() : kept.store();
        });
    // A refused run keeps nothing, and lets the competition go before it says so: another
    // station may save it while the box is open.
    kept.release();
    if (!run.written()) {
        toolkit::STOPBOX(results::refusedText(run), std::nullopt, rt::heldTexts(run.refusal.failure()));
        return;
    }
    if (run.stopped)
        return;  // the team table's box was shown; nothing was written
    if (run.stored == 0 && run.skipped > 0) {
        // Every starter stayed held elsewhere through the wait: nothing was computed.
        toolkit::STOPBOX("Die Starter der Pr\xFC" "fung werden gerade an einer anderen Station bearbeitet: "
                         "es wurde nichts berechnet.\r\nBitte berechnen Sie erneut, wenn die andere Station sie freigegeben hat.");
        return;
    }
    toolkit::INFOBOX(results::closingText(run));
}

std::string fewerStartersThanDivisionsText(std::size_t startersWithResult, int divisions)
{
    return "Die Pr\xFC" "fung hat weniger Starter mit Ergebnis (" + std::to_string(startersWithResult) +
           ") als Abteilungen (" + std::to_string(divisions) +
           "). Teilen Sie sie in weniger Abteilungen, oder berechnen Sie ihre Ergebnisse mit \x84" "Ergebnisse "
           "berechnen\x85\x93, sobald die Zeiten, Fehler oder Noten ihrer Starter erfasst sind.";
}

void TEILUNGNACHLEISTUNG(QWidget* owner, const data::DataHost& host, const ListPrint& print)
{
    if (eventKeyOr(host).empty())
        return;
    // Both starters tables the division may write (the riders' and, when the event has
    // one, the driving turnouts') and the competitions are opened and looked at before
    // anything is asked: one that cannot be used is refused at once.
    auto riders = openCheckedTable("VAPR", host);
    if (!riders)
        return;
    std::unique_ptr<data::tournament::TournamentServer> turnouts;
    if (data::tournament::isInFolder(*data::tournament::findTable("VAFA"), host)) {
        turnouts = openCheckedTable("VAFA", host);
        if (!turnouts)
            return;
    }
    auto pr = openCheckedTable("PR", host);
    auto pr1 = pr ? openCheckedTable("PR1", host) : nullptr;
    if (!pr || !pr1)
        return;
    auto competition = askCompetition(owner,
                                      "Teilung nach Leistung: Pr\xFC"
                                      "fung");
    const char* const nothingDivided = "Es wurde nichts geteilt.";
    if (!competition || !findCompetition(*pr, host, *competition, nothingDivided) ||
        !findDetails(*pr1, host, *competition, nothingDivided))
        return;
    results::RankedStarters ranked;
    ranked.CPRART = rt::AllTrim(dbs::asText(pr1->FIELDGET("PRART")));
    // A driving competition's starters are its turnouts (work area "VPF").
    const bool driving = results::isDrivingCompetition(ranked.CPRART);
    if (driving && !turnouts) {
        turnouts = openCheckedTable("VAFA", host);
        if (!turnouts)
            return;
    }
    dbs::DbServer& starters = driving ? *turnouts : *riders;
    // Ordered by PRNUM+ABTEILUNG, so that the scope holds the competition's starters only.
    if (!starters.SETORDER(1)) {
        tableFailed(driving ? "VAFA" : "VAPR", starters);
        return;
    }
    if (!startersUnderOneNumber(starters, *competition, nothingDivided))
        return;
    toolkit::SUCHDLG count(owner);
    count.setCaption("Anzahl der Abteilungen (2-6)");
    count.SETSUCHWERT(results::offeredDivisionCount(*pr1));
    if (count.showModal() != 1)
        return;
    const double divisions = rt::Val(count.CSUCHE);
    if (!(divisions >= 2 && divisions <= 6)) {
        toolkit::STOPBOX("Es sind nur 2 bis 6 Abteilungen m\xF6glich.");
        return;
    }
    ranked.NABTLEIST = static_cast<int>(divisions);
    const std::string scope = competition->startersKey();
    const rt::Status read =
        driving ? rankTurnouts(starters, scope, ranked) : rankStarters(starters, scope, ranked);
    if (!read) {
        toolkit::STOPBOX(read.failure());
        return;
    }
    if (ranked.ARECNO0.size() < static_cast<std::size_t>(ranked.NABTLEIST)) {
        toolkit::INFOBOX(fewerStartersThanDivisionsText(ranked.ARECNO0.size(), ranked.NABTLEIST));
        return;
    }
    // Only this competition's starters are presented when the division is stored.
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(scope));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(scope));
    // The number of divisions is kept in the competition's details with the division that
    // used it, so that the result file writes the divisions the lists show (a competition
    // without details keeps it nowhere).
    std::vector<results::KeptSettings::Record> keptRecords;
    if (!pr1->eof())
        keptRecords.push_back({pr1.get(), {results::keptDivisionCount(ranked.NABTLEIST)}});
    results::KeptSettings kept(std::move(keptRecords));
    ERGTELEIST dialog(owner, ranked, starters);
    dialog.keptWithDivision = &kept;
    if (dialog.showModal() != 1)
        return;
    const results::DividedCompetition divided{
        competition->stored, competition->divisionText(),
        {rt::AllTrim(dbs::asText(pr->FIELDGET("PRFBEZ"))), dbs::sourceOf(*pr)}};
    printDivision(owner, host, print, dialog.divisions(), starters, divided);
}

namespace {

// The export's closing text: where the file went, and the competitions it holds without a
// participant with what each lacks, so that a file short of some results is not taken for whole.
std::string writtenText(const std::filesystem::path& file, const exchange::GENXML& writer)
{
    std::string text = "Die Ergebnisse wurden in " + file.string() + " geschrieben.";
    const std::vector<std::string>& withoutParticipants = writer.competitionsWithoutParticipants();
    if (!withoutParticipants.empty())
        text += "\r\nOhne Teilnehmer:";
    for (const std::string& competition : withoutParticipants)
        text += "\r\n" + competition;
    for (const std::string& competition : writer.competitionsWithEventCode())
        text += "\r\n" + competition;
    if (const std::string riders = writer.horsConcoursNote(); !riders.empty())
        text += "\r\n" + riders;
    const std::string note = writer.readinessNote();
    if (!note.empty())
        text += "\r\n" + note;
    return text;
}

}  // namespace

void ERGEBNISEXPORT(QWidget* owner, const data::DataHost& host, const ExportSettings& settings)
{
    // The tables are opened and looked at before anything is asked: one that cannot be used
    // is refused at once, and no file is written from it.
    std::optional<ExportServers> tables = openExportTables(host);
    if (!tables)
        return;
    EditForm form(resultExportForm(), owner);
    form.set("KIND", "JMP");
    form.set("FOLDER", host.CDATAPATH().string());
    if (form.showModal() != 1)
        return;
    auto optional = [&](const char* alias) -> dbs::DbServer* {
        auto found = tables->find(alias);
        return found == tables->end() ? nullptr : found->second.get();
    };
    ExportBoxes boxes(owner);
    exchange::ResultExportTables exportTables{
        *tables->at("VA"),
        *tables->at("PR"),
        *tables->at("PR1"),
        *tables->at("VPR"),
        *tables->at("RT"),
        *tables->at("PF"),
        *tables->at("MSSTAMM"),
        [&host] {
            return std::unique_ptr<dbs::DbServer>(std::make_unique<data::tournament::TournamentServer>(
                *data::tournament::findTable("MSERGEBNIS"), host));
        }};
    exportTables.testSheets = optional("AUFG");
    exportTables.marks = optional("VAFORM");
    exportTables.officials = optional("VAOF");
    exportTables.obstacleFaults = optional("VIHI");
    exportTables.starterKeys = optional("VPRMA");
    exportTables.turnouts = optional("VAFA");
    exportTables.transfers = optional("PRXTP");
    exchange::GENXML writer(exportTables, boxes);
    if (auto numbered = writer.NUMBERNATIONTEAMS(); !numbered) {
        toolkit::STOPBOX(numbered.failure());
        return;
    }
    exchange::ResultExportRequest request;
    request.kind = rt::Upper(form.get("KIND"));
    request.eventNumber = host.CVANUMMER();
    request.version = settings.version;
    request.folder = form.get("FOLDER");
    request.drivingEventCode = form.get("EVENTCODE");
    request.specialKinds.assign(results::kSpecialKinds.begin(), results::kSpecialKinds.end());
    request.statusComplements = settings.statusComplements;
    request.withOfficials = true;
    if (auto file = writer.MAKEXML(request))
        toolkit::INFOBOX(writtenText(*file, writer));
}

}  // namespace velm::tournament
