#include "tournament/results/result_computation.h"

#include "data/tournament/competition_key.h"
#include "data/tournament/team_number.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"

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

}  // namespace

bool writeLocked(dbs::DbServer& table, std::uint32_t record, const char* field, const std::string& value,
                 data::SavePatience& patience)
{
    if (!table.GOTO(record) || !patience.lockRecord(table, record))
        return false;
    const bool written = table.FIELDPUT(field, dbs::FieldValue(value)) && table.COMMIT();
    (void)table.UNLOCK(record);  // committed (and checked) above, or the refusal is the answer
    return written;
}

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
    if (!starter_.isEmpty("AK"))
        return {"reitet au\xDF" "er Konkurrenz (AK)", false};
    const std::string mark = rt::Left(starter_.text("SBEREIT"), 1);
    if (!starter_.isEmpty("AUSGRUND") || mark == "\x12")
        return {"ausgeschieden" + (starter_.isEmpty("AUSGRUND") ? std::string()
                                                                : " (AUSGRUND \x84" + starter_.trimmed("AUSGRUND") + "\x93)"),
                false};
    if (mark == "-")
        return {"nicht startbereit", false};
    return {missingForResult(), true};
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
            markers_[starters.RECNO()] = {starter_.text("MASTREICH"), {}};
        }
        starters.SKIP();
    }
    // The dropped-result markers are settled in memory first; only members whose marker
    // changes are written, each under its own record lock.
    std::string text = teamTotal(lists);
    for (const auto& [record, marker] : markers_)
        if (rt::RTrim(marker.stored) != rt::RTrim(marker.wanted))
            writeOrShow(starters, record, "MASTREICH", marker.wanted);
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
        writeOrShow(starters, record, "MASTREICH", marker);
    }
}

void ResultComputation::writeOrShow(dbs::DbServer& table, std::uint32_t record, const char* field,
                                    const std::string& value)
{
    if (!writeLocked(table, record, field, value, lockPatience_) && table.statusKind() != rt::ErrorKind::Locked)
        sink_.stopBoxNr(table.failure().message, "", 0);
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
        // The team's row under whichever form of its number, and of the competition's number,
        // it was stored ("1 " or "01" of "5 " or "05"): a new row only for a team that has none.
        bool found = false;
        for (const std::string& form : data::tournament::competitionNumberForms(starter_.text("PRNUM"))) {
            teams->GOTOP();
            found = data::tournament::seekNumberForms(*teams, form + starter_.text("ABTEILUNG"), starter_.text("MANUM"))
                        .has_value();
            if (found)
                break;
        }
        bool writable = true;
        if (!found) {
            writable = teams->APPEND();
            if (writable) {
                writable = dbs::RecordWrite(*teams)
                               .put("PRNR", dbs::FieldValue(starter_.text("PRNUM")))
                               .put("ABTEILUNG", dbs::FieldValue(starter_.text("ABTEILUNG")))
                               .put("MANUM", dbs::FieldValue(starter_.text("MANUM")))
                               .commit()
                               .ok();
                // A file lock held for the run stays.
                (void)teams->UNLOCK(teams->RECNO());  // committed above, or refused and thrown away
            }
        }
        if (!writable || !lockPatience_.lockRecord(*teams)) {
            sink_.stopBoxNr(kTeamLockedText, kTeamLockedCaption, kTeamLockedNumber);
        } else {
            const std::string text = GETMANNSCHAFTERGEBNIS(teamKey);
            const std::uint32_t startersInRound = GETMANNSCHAFTSTARTS(teamKey);
            dbs::RecordWrite row(*teams);
            auto put = [&](const char* field, const std::string& value) { row.put(field, dbs::FieldValue(value)); };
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
                NMARECNO = teams->RECNO();
            }
            if (auto written = row.commit(); !written)
                sink_.stopBoxNr(written.error(), kTeamLockedCaption, kTeamLockedNumber);
            (void)teams->UNLOCK(teams->RECNO());  // committed above, or refused, thrown away and shown
        }
    }
    starters.GOTO(starterRecord);
    MAMFPLATZ();
}

void ResultComputation::MAMFPLATZ()
{
    const TeamTableUse use = teamTable();
    dbs::DbServer* teams = use.table;
    if (!teams || !teams->isOpen())
        return;
    struct Row {
        std::uint32_t record;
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
            rows.push_back({teams->RECNO(), dbs::asText(teams->FIELDGET("ERGVISUMME")), 0});
        teams->clearScope();
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].placing = i > 0 && rows[i].key == rows[i - 1].key ? rows[i - 1].placing
                                                                   : static_cast<std::uint32_t>(i + 1);
    for (const Row& row : rows) {
        const std::string placing = rt::RUNDSTRZERO(row.placing, 4);
        if (teams->GOTO(row.record) && dbs::asText(teams->FIELDGET("PLATZ")) != placing)
            writeOrShow(*teams, row.record, "PLATZ", placing);
    }
}

}  // namespace velm::tournament::results
