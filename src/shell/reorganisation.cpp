#include "shell/reorganisation.h"

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/grade_text.h"
#include "data/landdb.h"
#include "data/lock_retry.h"
#include "data/prstamm.h"
#include "data/table_access.h"
#include "data/table_damage.h"
#include "data/table_messages.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "events/unchecked_command.h"
#include "exams/model/exam_definition.h"
#include "exams/model/stored_decisions.h"
#include "exams/model/stored_grades.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/station_event.h"
#include "shell/velm_shell_window.h"
#include "toolkit/message_boxes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace velm::shell {

using toolkit::FRAGEBOX;
using toolkit::INFOBOX;
using toolkit::STOPBOX;

namespace fs = std::filesystem;

namespace {

// The file of the table, opened once through its server (which creates it when missing). A
// table the start holds back is not opened here: its guard comes first.
template <typename Server>
fs::path tableOf(const data::DataHost& host)
{
    const auto path = data::TableServer::defaultTable(Server::DECL(), host);
    if (path && host.writeRefusal(*path))
        return *path;
    Server server(host);
    fs::path made = server.tablePath();
    server.CLOSE();
    return made;
}

std::vector<fs::path> tablesToPack(const data::DataHost& host, bool withResults)
{
    std::vector<fs::path> tables{tableOf<data::VASTAMM>(host)};
    if (withResults)
        tables.push_back(tableOf<data::APR>(host));
    tables.push_back(tableOf<data::PRSTAMM>(host));
    tables.push_back(tableOf<data::TARCHIV>(host));
    tables.push_back(tableOf<data::LANDDB>(host));
    tables.push_back(tableOf<data::ABZEICHENTYP>(host));
    return tables;
}

// Why tables could not be had for exclusive use, told apart by the kind of the refusal;
// every other kind is told as "could not be opened".
struct RefusalHeading {
    rt::ErrorKind kind;
    std::string_view text;
};
constexpr RefusalHeading kRefusalHeadings[] = {
    {rt::ErrorKind::InUse, "weil diese Tabellen gerade verwendet werden:"},
    {rt::ErrorKind::Locked, "weil diese Tabellen gerade verwendet werden:"},
    {rt::ErrorKind::Damaged,
     "weil diese Tabellen besch\xE4"
     "digt sind:"},
    {rt::ErrorKind::NotFound, "weil diese Tabellen nicht vorhanden sind:"},
    {rt::ErrorKind::ReadOnly,
     "weil diese Tabellen nur gelesen werden k\xF6nnen:"},
};
constexpr std::string_view kOtherRefusalHeading =
    "weil diese Tabellen nicht ge\xF6"
    "ffnet werden k\xF6nnen:";

std::string_view refusalHeading(rt::ErrorKind kind)
{
    for (const RefusalHeading& heading : kRefusalHeadings)
        if (heading.kind == kind)
            return heading.text;
    return kOtherRefusalHeading;
}

// Every table held for exclusive use, or the text that says which could not be had and why.
struct HeldTables {
    std::vector<dbs::ExclusiveTable> held;
    std::string refusal;  // empty when every table is held
    bool onlyInUse = true;
};

// The guard of one table to pack. A table the start holds back for its damage, or because
// another station held it during the check, is the reorganisation's to take in hand: it is
// held for exclusive use and checked whole before its pack, and a damaged one offered for
// repair. One held back for its older layout waits for its adaptation (see holdAll).
rt::Result<dbs::ExclusiveTable> holdToPack(const VELMSHELLWINDOW& window, const fs::path& table)
{
    if (const data::HeldTable* held = window.heldTables.find(table); held && !held->olderLayout)
        return dbs::ExclusiveTable::hold(table, dbs::HeldIndex::Open);
    return data::holdForWriting(window.dataHost(), table, dbs::HeldIndex::Open);
}

HeldTables holdAll(const VELMSHELLWINDOW& window, const std::vector<fs::path>& tables)
{
    HeldTables result;
    std::vector<std::pair<std::string_view, std::string>> refused;
    bool olderLayout = false;
    bool olderDamaged = false;
    const auto refuse = [&](const fs::path& table, const rt::Error& error) {
        if (error.kind != rt::ErrorKind::InUse && error.kind != rt::ErrorKind::Locked)
            result.onlyInUse = false;
        refused.emplace_back(refusalHeading(error.kind), data::tableErrorLine(table.filename().string(), error));
    };
    // Every table the start holds back for its older layout is named, packed or not: the
    // check the reorganisation ends with would take them in hand in its midst, and the way on
    // (the next start, which asks for their repair and adaptation) is the same for them all.
    // Nothing of them is opened.
    for (const data::HeldTable& held : window.heldTables.tables()) {
        if (!held.olderLayout)
            continue;
        olderLayout = true;
        olderDamaged = olderDamaged || !held.damage.empty();
        refuse(held.table, data::holdRefusal(held));
    }
    for (const fs::path& table : tables) {
        if (const data::HeldTable* older = window.heldTables.find(table); older && older->olderLayout)
            continue;
        auto held = holdToPack(window, table);
        if (held)
            result.held.push_back(std::move(held.value()));
        else
            refuse(table, held.failure());
    }
    if (refused.empty())
        return result;
    result.held.clear();
    std::string text = "Die Reorganisation wurde nicht begonnen,";
    std::string_view lastHeading;
    std::stable_sort(refused.begin(), refused.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [heading, line] : refused) {
        if (heading != lastHeading)
            text += (lastHeading.empty() ? " " : "\nund ") + std::string(heading);
        lastHeading = heading;
        text += "\n" + line;
    }
    if (result.onlyInUse)
        text +=
            "\nBitte schlie\xDF"
            "en Sie Velm an den anderen Arbeitspl\xE4tzen.";
    if (olderLayout)
        text += "\n" + std::string(olderDamaged ? kReorgAfterRepairAndAdaptationText : kReorgAfterAdaptationText);
    result.refusal = std::move(text);
    return result;
}

rt::Error damaged(const std::string& damage)
{
    return rt::Error{damage, rt::ErrorKind::Damaged};
}

// A held table that the check of the start-up finds damaged (its index out of step with its
// records among the damage) is offered for repair, as at start (its files are backed up
// first), and held again when repaired. Otherwise it is named in `failures` and not packed. False when the
// table is not to be packed; a declined repair adds the table's file name to `declined`.
bool repairedOrNamed(VELMSHELLWINDOW& window, dbs::ExclusiveTable& table, std::string& failures,
                     std::vector<std::string>& declined)
{
    const fs::path path = table.path();
    const std::string name = path.filename().string();
    auto checked = table.check();
    if (!checked) {
        failures += "\n" + data::tableErrorLine(name, checked.failure());
        return false;
    }
    // Checked whole now (or repaired below): what the start held it back for is settled.
    if (checked->sound()) {
        window.heldTables.releaseChecked(path);
        return true;
    }
    table.release();  // the repair takes the table for itself
    if (offerRepair(path, name, checked->damage)) {
        window.heldTables.releaseChecked(path);
        auto again = data::holdForWriting(window.dataHost(), path, dbs::HeldIndex::Open);
        auto rechecked = again ? again->check() : rt::Result<dbs::TableCheck>(again.failure());
        if (rechecked && rechecked->sound()) {
            table = std::move(again.value());
            return true;
        }
        failures += "\n" + data::tableErrorLine(name, rechecked ? damaged(rechecked->damage) : rechecked.failure());
        return false;
    }
    declined.push_back(name);
    failures += "\n" + data::tableErrorLine(name, damaged(checked->damage));
    return false;
}

// The exams of the active event as the result window reads them, each read once.
class ExamDefinitions {
public:
    explicit ExamDefinitions(const data::DataHost& host) : host_(host) {}

    const exams::ExamDefinition& of(const std::string& examNumber)
    {
        auto found = definitions_.find(examNumber);
        if (found == definitions_.end())
            found = definitions_.emplace(examNumber, exams::readExamDefinition(host_, examNumber)).first;
        return found->second;
    }
    // The tables an exam could not be read from, one line each, for the closing message.
    std::string unreadable() const
    {
        std::vector<std::string> lines;
        for (const auto& [number, definition] : definitions_)
            if (!definition.unreadable.empty() &&
                std::find(lines.begin(), lines.end(), definition.unreadable) == lines.end())
                lines.push_back(definition.unreadable);
        std::string text;
        for (const std::string& line : lines)
            text += "\n" + line + " (Durchschnitte nicht neu berechnet)";
        return text;
    }

private:
    const data::DataHost& host_;
    std::map<std::string, exams::ExamDefinition> definitions_;
};

// Normalises the grades of every results record and writes the average the result window
// computes from them; the records that could not be locked or written are counted into
// `failures` with the table's name. A participant whose stored pass flag the pass rule does
// not give his row is named in `decisions` (his name, as the table holds it, in `named`); the
// flag itself stays as stored.
void normaliseResults(const data::DataHost& host, std::string& failures, std::string& decisions, rt::HeldTexts& named)
{
    data::APR results(host);
    const std::string name = results.filePath().filename().string();
    // A table that does not open is named with why: a closed server reads as at its end, which
    // would normalise nothing and say nothing.
    if (!results.isOpen()) {
        failures += "\n" + data::tableErrorLine(name, results.statusError()) + " (Noten nicht normalisiert)";
        return;
    }
    ExamDefinitions examDefinitions(host);
    std::size_t refused = 0;
    rt::Error why{std::string(), rt::ErrorKind::Locked};
    data::SavePatience patience;  // participants another station holds are waited for once, not each
    for (results.GOTOP(); !results.eof(); results.SKIP(1)) {
        if (!patience.lockRecord(results)) {
            if (!results.recordDeleted()) {  // one deleted at another station since the walk read it is gone
                ++refused;
                why = results.statusError();
            }
            continue;
        }
        const exams::ExamDefinition& exam = examDefinitions.of(rt::AllTrim(results.PRNUM()));
        const bool written = FILLREORG(results, gradedInWholeNumbers(results.ID()) ? 0 : 1, exams::GradeModel(exam)) &&
                             FILLAVERAGE(results, exam) && results.COMMIT();
        if (!written) {
            ++refused;
            why = results.statusError();
            // The record stays as stored: what was written into it is thrown away.
            (void)results.discardPending();  // the failure is counted; a failed discard cannot add to it
        } else {
            // Every participant whose stored decision the rule does not give is named, whether
            // this run rewrote his grades or the minimums or the mark sequence changed before.
            const exams::GradeRecord after = exams::readGradeRecord(results);
            // The averages were written as the grades give them just now, so what is named is
            // the decision (the rule is the one the prints and the report file ask by).
            if (exams::StoredDifference difference = exams::storedDifference(exam, after); difference.named()) {
                const exams::DifferingRow row{rt::AllTrim(results.PRNUM()),
                                              rt::AllTrim(results.NNAME()) + ", " + rt::AllTrim(results.VNAME()),
                                              std::move(difference), results.textPage()};
                decisions += "\n" + exams::differenceLine(row);
                named.push_back({row.name, row.page});
            }
        }
        (void)results.UNLOCK();  // committed above, or thrown away: only the lock goes
    }
    if (refused > 0)
        failures += "\n" + data::tableErrorLine(name, why) + " (" + std::to_string(refused) +
                    " Datens\xE4tze nicht normalisiert)";
    failures += examDefinitions.unreadable();
    results.CLOSE();
}

}  // namespace

bool gradedInWholeNumbers(std::string_view badgeTypeId)
{
    const std::string id = rt::AllTrim(badgeTypeId);
    return id == "0000000193" || id == "0000000194" || id == "0000000195";
}

std::optional<std::string> normalisedGrade(std::string_view stored, int decimals, double highest)
{
    // Read as the result window reads it, so that a grade another program stored as "7,5"
    // is kept as the 7.5 the window shows and judges, and a text it counts as no grade
    // ("7.5.3", a marker) is not made into one.
    if (exams::gradeTextFault(stored, exams::PositionRole::Item, highest) != exams::EntryFault::None)
        return std::nullopt;
    const double value = data::gradeValue(stored);
    if (value > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, rt::Round(value, decimals));
        return text;
    }
    const std::string trimmed = rt::AllTrim(stored);
    if (trimmed == "true" || trimmed == "false")
        return std::string(stored);
    return std::string();  // 0 or a blank: no grade to keep
}

bool FILLAVERAGE(dbs::DbServer& results, const exams::ExamDefinition& exam)
{
    const exams::WindowReading reading = exams::readAsWindow(exam, exams::readGradeRecord(results));
    if (reading.averagePosition == 0)
        return true;
    const std::string field = "FELD" + std::to_string(reading.averagePosition);
    if (rt::AllTrim(dbs::asText(results.FIELDGET(field))) == reading.average)
        return true;
    return results.FIELDPUT(field, dbs::FieldValue(reading.average));
}

bool FILLREORG(dbs::DbServer& results, int decimals, const exams::GradeModel& layout)
{
    // An item shown as a check box reads as its box: another program's "0" says what "false"
    // says (an unticked box, printed and reported as such) and is kept as "false" is.
    const std::array<exams::StoredGrade, exams::kPositions> readings =
        exams::readStoredGrades(layout, exams::readGradeRecord(results));
    bool written = true;
    for (int position = 1; position <= 9; ++position) {
        if (readings[position - 1].kind == exams::StoredGradeKind::Item)
            continue;
        const std::string field = "FELD" + std::to_string(position);
        const std::string stored = dbs::asText(results.FIELDGET(field));
        const std::optional<std::string> grade = normalisedGrade(stored, decimals, layout.highestGrade());
        if (grade && rt::RTrim(*grade) != rt::RTrim(stored))
            written = results.FIELDPUT(field, dbs::FieldValue(*grade)) && written;
    }
    return written;
}

ReorgOutcome DOREORG(VELMSHELLWINDOW& window)
{
    if (!FRAGEBOX(kReorgQuestion, std::string_view("Frage")))
        return ReorgOutcome::Declined;
    // The check the reorganisation ends with builds the index tags the packs remove and looks
    // at what was written: when it could not run, nothing is begun (no table is created,
    // opened for the pack or written).
    if (const auto unchecked = scratchFolderRefusal()) {
        STOPBOX(reorgNotBegunText(*unchecked));
        return ReorgOutcome::TablesUnusable;
    }
    const data::DataHost& host = window.dataHost();
    const bool withResults = data::isValidEventNumber(window._CVANUMMER);
    const std::vector<fs::path> tables = tablesToPack(host, withResults);

    // Every table stays in exclusive use from this check until its own pack is done, so no
    // station can slip in between and leave the reorganisation half done.
    HeldTables held = holdAll(window, tables);
    if (!held.refusal.empty()) {
        STOPBOX(held.refusal);
        return held.onlyInUse ? ReorgOutcome::TablesInUse : ReorgOutcome::TablesUnusable;
    }

    std::string failures;
    std::string decisions;
    rt::HeldTexts named;  // the participants `decisions` names
    bool leftDamaged = false;
    std::vector<std::string> repairsDeclined;
    for (dbs::ExclusiveTable& table : held.held) {
        if (!repairedOrNamed(window, table, failures, repairsDeclined)) {
            leftDamaged = true;
            continue;
        }
        if (auto status = table.pack(); !status)
            failures += "\n" + data::tableErrorLine(table.path().filename().string(), status.failure());
        table.release();
    }
    if (withResults)
        normaliseResults(host, failures, decisions, named);
    // The check that follows does not ask again for a repair declined just now. A check that
    // stopped (a folder Velm cannot write, a data folder gone) or named what it found wrong is
    // followed by no word of success: its box ends the reorganisation.
    const CheckRun checked = checkTables(window, repairsDeclined);
    // A reorganisation that left a table as it was ends with that box alone: no word of
    // success follows a failure.
    const std::string decisionsText = decisions.empty() ? std::string() : "\n\n" + std::string(kReorgDecisionsIntro) +
                                                                       decisions + "\n" +
                                                                       std::string(kReorgDecisionsWayText);
    // A check that looked at nothing is said, with why, in the box that ends the reorganisation.
    const bool unchecked = checked.end == CheckEnd::Stopped && !checked.programEnds;
    if (!failures.empty())
        STOPBOX("Nicht alle Tabellen konnten reorganisiert werden:" + failures +
                (leftDamaged ? "\n" + std::string(data::kRepairWayText) : std::string()) +
                (unchecked ? "\n\n" + events::reorganisationUncheckedText(false, checked.stopReason) : std::string()) +
                decisionsText,
                std::nullopt, named);
    else if (checked.end == CheckEnd::Clean)
        INFOBOX(std::string(kReorgDone) + decisionsText, std::string_view("Information"), named);
    else if (unchecked)
        STOPBOX(events::reorganisationUncheckedText(true, checked.stopReason) + decisionsText, std::nullopt, named);
    else if (!decisions.empty())
        // What the office must look at stays said, without a word of success.
        INFOBOX(decisionsText.substr(2), std::string_view("Information"), named);
    // The check took the data folder's active event: one another station activated since this
    // station took its event is said, with the way back.
    tellEventLeft(window, "der Reorganisation");
    return ReorgOutcome::Done;
}

}  // namespace velm::shell
