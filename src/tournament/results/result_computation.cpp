#include "tournament/results/result_computation.h"

#include "data/tournament/competition_key.h"
#include "data/tournament/team_number.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"
#include "tournament/results/result_rule.h"

#include <algorithm>

namespace velm::tournament::results {
namespace {

constexpr const char* kTeamLockedText =
    "Das Mannschaftsergebnis wird gerade von einer anderen Station bearbeitet";
constexpr const char* kTeamLockedCaption = "Bitte wiederholen !!";
constexpr int kTeamLockedNumber = 1016;

// The round codes and the first position of each round's slot in MASTREICH.
constexpr const char* kRoundCodes[5] = {"1U", "2U", "1S", "2S", "3S"};

std::string two(std::uint32_t number)
{
    return rt::RUNDSTRZERO(number, 2);
}

std::string trimmedField(const dbs::DbServer& table, const char* field)
{
    return rt::AllTrim(dbs::asText(table.FIELDGET(field)));
}

// The current row as the run's messages name it: a starter by his head number, a team row
// by its team number.
std::string rowName(const dbs::DbServer& table)
{
    if (table.FIELDPOS("KOPFNR") > 0)
        return "Kopfnummer " + trimmedField(table, "KOPFNR");
    return "Mannschaft " + trimmedField(table, "MANUM");
}

// The current row with the fields that place it: its competition, division and team, and
// for a ranked team row its key, so that a row another station renumbered or computed anew
// meanwhile is not written under what was read.
data::TakenRow takenRow(const dbs::DbServer& table, std::initializer_list<const char*> fields)
{
    data::TakenRow row{table.RECNO(), {}};
    for (const char* field : fields)
        row.fields.push_back({field, dbs::asText(table.FIELDGET(field))});
    return row;
}

data::TakenRow takenMember(const dbs::DbServer& starters)
{
    return takenRow(starters, {"PRNUM", "ABTEILUNG", "MANUM"});
}

}  // namespace

ResultComputation::ResultComputation(const CompetitionSettings& settings, dbs::DbServer& starters,
                                     ResultSink& sink, TeamTableOpener openTeamTable)
    : settings_(settings), starter_(starters), sink_(sink), openTeamTable_(std::move(openTeamTable))
{
    const double teamSize = rt::Val(settings.CSTREICH);
    NMASTARTER = teamSize == 0 ? 3u : static_cast<std::uint32_t>(teamSize - 1);
    LMANNSCHAFT = settings.CMAEI == "M";
}

std::string ResultComputation::entry(double faults, double time) const
{
    return piece8(faults) + piece8(time) + rt::RUNDSTRZERO(starter_.server().RECNO(), 8);
}

std::string ResultComputation::noResultEntry() const
{
    return std::string(kNines) + kNines + rt::RUNDSTRZERO(starter_.server().RECNO(), 8);
}

bool ResultComputation::hasResult(const std::string& entry)
{
    return timeFigure(entry) < kCeiling;
}

double ResultComputation::faultsFigure(const std::string& entry)
{
    return rt::Val(entry.substr(0, 8));
}

double ResultComputation::timeFigure(const std::string& entry)
{
    return rt::Val(entry.substr(8, 8));
}

std::uint32_t ResultComputation::recordOf(const std::string& entry)
{
    return static_cast<std::uint32_t>(rt::Val(entry.substr(16, 8)));
}

std::string ResultComputation::teamKeyOfCurrent() const
{
    // "1 " and "01" are one team: its members are those of every form of its number.
    return starter_.text("PRNUM") + starter_.text("ABTEILUNG") +
           data::tournament::teamNumberKey(starter_.text("MANUM"));
}

NoResult ResultComputation::noResultReason() const
{
    const ResultBar bar = resultBar(starter_.server());
    if (bar == ResultBar::HorsConcours)
        return {"reitet au\xDF" "er Konkurrenz (AK)", false};
    if (!starter_.isEmpty("AUSGRUND") || bar == ResultBar::Out)
        return {"ausgeschieden" + (starter_.isEmpty("AUSGRUND") ? std::string()
                                                                : " (AUSGRUND \x84" + starter_.trimmed("AUSGRUND") + "\x93)"),
                false};
    if (bar == ResultBar::NotReady)
        return {"nicht startbereit", false};
    return {missingForResult(), true};
}

void ResultComputation::refused(const rt::Error& failure, const std::string& caption, int number)
{
    if (!written_) {
        sink_.stopBoxNr(failure.message, caption, number);
        return;
    }
    if (refusal_.ok())
        refusal_ = failure;
}

bool ResultComputation::starterFieldsTaken()
{
    rt::Status taken = starter_.takeRefusal();
    if (taken)
        return true;
    refused(dbs::discardAfterFailure(starter_.server(), taken.failure()));
    return false;
}

bool ResultComputation::commitStarter()
{
    if (!starterFieldsTaken())
        return false;
    dbs::DbServer& starters = starter_.server();
    if (starters.COMMIT())
        return true;
    refused(dbs::discardAfterFailure(starters, starters.failure()));
    return false;
}

void ResultComputation::emptyResult() const
{
    starter_.put("ERGVISUMME", {});
    starter_.put("PLATZ", {});
    starter_.put("GEWINN", {});
}

std::string ResultComputation::GETMANNSCHAFTERGEBNIS(const std::string& teamKey)
{
    key_.reset();
    NUMLAUF = 0;
    dbs::DbServer& starters = starter_.server();
    RoundLists lists(teamRoundCount());
    const std::uint32_t last = starters.LASTREC();
    std::uint32_t visited = 0;
    starters.GOTOP();
    while (!starters.eof() && visited < last) {
        ++visited;
        if (teamKeyOfCurrent() == teamKey) {
            if (!starter_.isEmpty("ERGVISUMME"))
                for (int round = 1; round <= teamRoundCount(); ++round)
                    lists[round - 1].push_back(GETMANNSCHAFTUMLAUF(round));
            markers_[starters.RECNO()] = {takenMember(starters), starter_.text("MASTREICH"), {}};
        }
        starters.SKIP();
    }
    // The dropped-result markers are settled in memory first; only members whose marker
    // changes are written, each under its own record lock.
    std::string text = teamTotal(lists);
    for (const auto& [record, marker] : markers_)
        if (rt::RTrim(marker.stored) != rt::RTrim(marker.wanted))
            writeRow(starters, marker.row, "MASTREICH", marker.wanted);
    markers_.clear();
    return text;
}

void ResultComputation::SETZESTREICH(const std::vector<std::string>& entries, const std::string& roundCode,
                                     int slot)
{
    dbs::DbServer& starters = starter_.server();
    for (std::size_t i = NMASTARTER; i < entries.size(); ++i) {
        if (!hasResult(entries[i]))
            continue;
        const std::uint32_t record = recordOf(entries[i]);
        auto pending = markers_.find(record);
        if (pending != markers_.end()) {
            std::string& marker = pending->second.wanted;
            marker = rt::PadR(marker, 10);
            marker.replace(static_cast<std::size_t>(slot - 1), 2, roundCode);
            continue;
        }
        if (!starters.GOTO(record))
            continue;
        std::string marker = rt::PadR(starter_.text("MASTREICH"), 10);
        marker.replace(static_cast<std::size_t>(slot - 1), 2, roundCode);
        writeRow(starters, takenMember(starters), "MASTREICH", marker);
    }
}

void ResultComputation::writeRow(dbs::DbServer& table, const data::TakenRow& row, const char* field,
                                 const std::string& value)
{
    if (writesStopped())
        return;
    const bool heldBefore = table.isLocked(row.record);
    const data::RowFound found = data::lockAgain(table, row, lockPatience_);
    if (!found.same()) {
        // Held elsewhere past the patience, or changed or deleted meanwhile: the row keeps
        // its value. Any other refusal of the lock or the read is one of the table.
        if (found.found == data::RowAgain::Failed)
            refused(table.failure());
        return;
    }
    if (written_)
        written_->remember(table, rowName(table), !heldBefore);
    if (!table.FIELDPUT(field, dbs::FieldValue(value)) || !table.COMMIT())
        refused(dbs::discardAfterFailure(table, table.failure()));
    if (!written_ && !heldBefore)
        (void)table.UNLOCK(row.record);  // committed (and checked) above, or thrown away and noted
}

std::uint32_t ResultComputation::GETMANNSCHAFTSTARTS(const std::string& teamKey)
{
    NMATEILNEHMER = 0;
    std::uint32_t count = 0;
    dbs::DbServer& starters = starter_.server();
    const std::uint32_t last = starters.LASTREC();
    std::uint32_t visited = 0;
    starters.GOTOP();
    while (!starters.eof() && visited < last) {
        ++visited;
        if (teamKeyOfCurrent() == teamKey) {
            if (starter_.text("SBEREIT") != "-")
                ++NMATEILNEHMER;
            if (NUMLAUF != 0 && !starter_.isEmpty("ERGVISUMME") && startedInDecidingRound())
                ++count;
        }
        starters.SKIP();
    }
    return count;
}

ResultComputation::TeamTableUse ResultComputation::teamTable() const
{
    TeamTableUse use;
    if (heldTeams_) {
        heldTeams_->clearScope();
        heldTeams_->SETORDER(1);
        use.table = heldTeams_;
        return use;
    }
    use.owned = openTeamTable_ ? openTeamTable_() : nullptr;
    use.table = use.owned.get();
    return use;
}

void ResultComputation::teamTableNotOpened(const dbs::DbServer* teams)
{
    if (teamTableFailed_)
        return;
    teamTableFailed_ = true;
    sink_.stopBoxNr(
        "Die Mannschaftsergebnisse k\xF6nnen nicht ge\xF6"
        "ffnet werden" +
            (teams ? ": " + teams->STATUS() : std::string()),
        {}, 0);
}

void ResultComputation::RECHNEMANNSCHAFT()
{
    if (rt::Val(starter_.text("MANUM")) == 0)
        return;
    // The starter's own fields reach the table before his team reads its members: a refused
    // write stops here, before any team row is touched.
    if (writesStopped() || !commitStarter())
        return;
    dbs::DbServer& starters = starter_.server();
    const std::string teamKey = teamKeyOfCurrent();
    const std::uint32_t starterRecord = starters.RECNO();
    {
        const TeamTableUse use = teamTable();
        dbs::DbServer* teams = use.table;
        if (!teams || !teams->isOpen()) {
            teamTableNotOpened(teams);
            return;
        }
        writeTeamRow(*teams, teamKey);
    }
    starters.GOTO(starterRecord);
    MAMFPLATZ();
}

void ResultComputation::writeTeamRow(dbs::DbServer& teams, const std::string& teamKey)
{
    // The team's row under whichever form of its number, and of the competition's number,
    // it was stored ("1 " or "01" of "5 " or "05"): a new row only for a team that has none.
    bool found = false;
    for (const std::string& form : data::tournament::competitionNumberForms(starter_.text("PRNUM"))) {
        teams.GOTOP();
        found = data::tournament::seekNumberForms(teams, form + starter_.text("ABTEILUNG"), starter_.text("MANUM"))
                    .has_value();
        if (found)
            break;
    }
    if (!found) {
        // A run keeps the locks of the rows it wrote until it ends.
        bool appended = teams.APPEND(written_ == nullptr);
        if (appended) {
            if (written_)
                written_->rememberAppended(teams, rowName(teams), !teams.fileLocked());
            auto written = dbs::RecordWrite(teams)
                               .put("PRNR", dbs::FieldValue(starter_.text("PRNUM")))
                               .put("ABTEILUNG", dbs::FieldValue(starter_.text("ABTEILUNG")))
                               .put("MANUM", dbs::FieldValue(starter_.text("MANUM")))
                               .commit();
            if (!written) {
                refused(written.failure(), kTeamLockedCaption, kTeamLockedNumber);
                return;
            }
            // A file lock held for the run stays, and so does the lock a run keeps.
            if (!written_)
                (void)teams.UNLOCK(teams.RECNO());  // committed above
        } else if (teams.statusKind() != rt::ErrorKind::Locked) {
            refused(teams.failure(), kTeamLockedCaption, kTeamLockedNumber);
            return;
        } else {
            sink_.stopBoxNr(kTeamLockedText, kTeamLockedCaption, kTeamLockedNumber);
            return;
        }
    }
    // The row is identified again under its lock: one another station held past the patience,
    // or gave another team or competition or deleted while the lock was waited for, is not
    // written, and the user repeats the computation.
    const data::TakenRow row = takenRow(teams, {"PRNR", "ABTEILUNG", "MANUM"});
    const bool heldBefore = teams.isLocked(row.record);
    const data::RowFound again = data::lockAgain(teams, row, lockPatience_);
    if (again.found == data::RowAgain::Failed) {
        refused(teams.failure(), kTeamLockedCaption, kTeamLockedNumber);
        return;
    }
    if (!again.same()) {
        sink_.stopBoxNr(kTeamLockedText, kTeamLockedCaption, kTeamLockedNumber);
        return;
    }
    if (written_)
        written_->remember(teams, rowName(teams), !heldBefore);
    const std::string text = GETMANNSCHAFTERGEBNIS(teamKey);
    const std::uint32_t startersInRound = GETMANNSCHAFTSTARTS(teamKey);
    if (writesStopped() || !teams.GOTO(row.record))
        return;  // a member's marker was refused: the run puts back what it wrote
    dbs::RecordWrite written(teams);
    auto put = [&](const char* field, const std::string& value) { written.put(field, dbs::FieldValue(value)); };
    put("NUMSTART", two(startersInRound));
    put("ANZSTART", two(NMASTARTER));
    put("ANZTEIL", two(NMATEILNEHMER));
    if (text.empty()) {
        for (const char* field : {"ERGVISUMME", "ERGEBNIS", "PLATZ", "UMLAUF"})
            put(field, {});
    } else {
        applyStartsDigit(startersInRound);
        put("UMLAUF", kRoundCodes[NUMLAUF - 1]);
        put("ERGVISUMME", key_.text());
        put("ERGEBNIS", text);
        NMARECNO = teams.RECNO();
    }
    if (auto committed = written.commit(); !committed)
        refused(committed.failure(), kTeamLockedCaption, kTeamLockedNumber);
    if (!written_ && !heldBefore)
        (void)teams.UNLOCK(row.record);  // committed above, or refused, thrown away and shown
}

void ResultComputation::MAMFPLATZ()
{
    if (writesStopped())
        return;
    const TeamTableUse use = teamTable();
    dbs::DbServer* teams = use.table;
    if (!teams || !teams->isOpen())
        return;
    struct Row {
        data::TakenRow taken;
        std::string key;
        std::uint32_t placing;
    };
    // The computed teams of the competition under every form of its number, ranked together by
    // their result key: one team, one place.
    std::vector<Row> rows;
    teams->SETORDER(4);
    for (const std::string& form : data::tournament::competitionNumberForms(starter_.text("PRNUM"))) {
        const std::string prefix = form + starter_.text("ABTEILUNG") + "9";
        teams->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(prefix));
        teams->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(prefix));
        for (teams->GOTOP(); !teams->eof(); teams->SKIP())
            rows.push_back({takenRow(*teams, {"PRNR", "ABTEILUNG", "MANUM", "ERGVISUMME"}),
                            dbs::asText(teams->FIELDGET("ERGVISUMME")), 0});
        teams->clearScope();
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].placing = i > 0 && rows[i].key == rows[i - 1].key ? rows[i - 1].placing
                                                                   : static_cast<std::uint32_t>(i + 1);
    // A row another station holds, renumbered or computed anew meanwhile keeps its placing.
    for (const Row& row : rows) {
        const std::string placing = rt::RUNDSTRZERO(row.placing, 4);
        if (teams->GOTO(row.taken.record) && dbs::asText(teams->FIELDGET("PLATZ")) != placing)
            writeRow(*teams, row.taken, "PLATZ", placing);
    }
}

}  // namespace velm::tournament::results
