#include "shell/table_upgrade.h"

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/copy_fields.h"
#include "data/lock_retry.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/table_access.h"
#include "data/table_damage.h"
#include "data/table_hold.h"
#include "data/table_messages.h"
#include "data/tarchiv.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "platform/dbserver/field_definition.h"
#include "platform/dbserver/record_write.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/judges_tables.h"
#include "shell/table_look.h"
#include "data/table_rebuild.h"
#include "toolkit/message_boxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velm::shell {

using toolkit::Caption;
using toolkit::FRAGEBOX;
using toolkit::INFOBOX;
using toolkit::STOPBOX;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kReplacedBadgeType = "0000000225";

// Exams and results of the retired badge type 199 move to its successor; exams keep the old
// identifier in KFSA.
// ID (and, keeping the old identifier, KFSA) are the conversion's own values.
data::OwnFill badgeTypeConversion(bool keepOldId)
{
    std::vector<std::string> own{"ID"};
    if (keepOldId)
        own.emplace_back("KFSA");
    return {[keepOldId](const dbs::DbServer& old, dbs::DbServer& record) {
        if (!data::copyFieldsByName(old, record))
            return false;
        const dbs::TableText id = dbs::TableText::read(old, "ID");
        if (rt::Val(rt::AllTrim(id.text())) != 199)
            return true;
        if (keepOldId && !record.putCopiedField(record.FIELDPOS("KFSA"), id))
            return false;
        return record.FIELDPUT("ID", dbs::FieldValue(std::string(kReplacedBadgeType)));
    }, std::move(own)};
}

// The mark of an older layout: a field missing (`length` 0) or shorter than `length`.
struct LayoutMark {
    std::string_view field;
    int length = 0;
};

constexpr LayoutMark kShortCompanyNumber{"BTRNUM", 9};
constexpr LayoutMark kNoTwelfthGrade{"FELD12"};
constexpr LayoutMark kNoMinimumGrade{"NOTESP"};
constexpr LayoutMark kNoClubNumber{"VNUMMER"};
constexpr LayoutMark kShortClubNumber{"VNUMMER", 9};
constexpr LayoutMark kShortJudgeName{"NAME", 165};
constexpr LayoutMark kNoEmail{"EMAIL"};

bool shows(const TableLook& look, const LayoutMark& mark)
{
    if (mark.field.empty())
        return false;
    return mark.length == 0 ? look.lacks(mark.field) : look.shorterThan(mark.field, mark.length);
}

// The tables the upgrade tests, in its order, with the marks of their older layouts.
struct TestedTable {
    const dbs::TableLayout& (*layout)();
    bool perEvent;  // the active event's results table: its number goes before the name
    std::array<LayoutMark, 2> marks;
};

const std::array<TestedTable, 7> kTestedTables{{
    {&data::RICHTERDB::LAYOUT, false, {kShortJudgeName, kNoEmail}},
    {&data::VASTAMM::LAYOUT, false, {kShortCompanyNumber}},
    {&data::PRSTAMM::LAYOUT, false, {kNoTwelfthGrade}},
    {&data::ABZEICHENTYP::LAYOUT, false, {kNoMinimumGrade}},
    {&data::VASTAMMLOC::LAYOUT, false, {kShortCompanyNumber}},
    {&data::TARCHIV::LAYOUT, false, {kNoClubNumber, kShortClubNumber}},
    {&data::APR::LAYOUT, true, {kNoTwelfthGrade, kShortClubNumber}},
}};

std::string namesOf(const std::vector<fs::path>& files, std::string_view separator)
{
    std::string names;
    for (const auto& file : files)
        names += (names.empty() ? "" : std::string(separator)) + file.filename().string();
    return names;
}

// The caller's data host, through which the upgrade opens every table. The start holds the
// tables of an older layout back until their adaptation: this host lets the upgrade write the
// tables it adapts (once the user agreed, or for those adapted without a question), and
// refuses every other held table as the caller's host does, a damaged one among them.
class AdaptingHost : public data::DataHost {
public:
    explicit AdaptingHost(const data::DataHost& host) : host_(host) {}

    std::filesystem::path CDATAPATH() const override { return host_.CDATAPATH(); }
    std::filesystem::path startDataPath() const override { return host_.startDataPath(); }
    std::string CVANUMMER() const override { return host_.CVANUMMER(); }
    std::filesystem::path CAPPLPATH() const override { return host_.CAPPLPATH(); }
    std::string CLOCALE() const override { return host_.CLOCALE(); }
    std::optional<rt::Error> writeRefusal(const std::filesystem::path& table) const override
    {
        auto refusal = host_.writeRefusal(table);
        // Only the hold for the older layout alone is the upgrade's to lift.
        if (refusal && refusal->kind == rt::ErrorKind::ReadOnly && refusal->message == data::kOlderLayoutReason &&
            adapting(table))
            return std::nullopt;
        return refusal;
    }
    // A table the user lets the upgrade adapt has been asked for: its opens build what it lacks.
    data::SessionCheck sessionCheck(const fs::path& table) const override
    {
        if (adapting(table))
            return data::SessionCheck::LookedAt;
        return host_.sessionCheck(table);
    }
    std::optional<rt::Error> activeEventRefusal() const override { return host_.activeEventRefusal(); }
    bool firstNotice(const std::string& notice) const override { return host_.firstNotice(notice); }

    // The upgrade takes `table` in hand: its writes go in from now on.
    void adapt(const fs::path& table) { adapting_.push_back(table); }

private:
    bool adapting(const fs::path& table) const
    {
        return std::any_of(adapting_.begin(), adapting_.end(),
                           [&table](const fs::path& adapted) { return data::sameTableFile(adapted, table); });
    }

    const data::DataHost& host_;
    std::vector<fs::path> adapting_;
};

class Upgrade {
public:
    Upgrade(const ShellState& state, const data::DataHost& host, const std::vector<std::string>& named,
            const std::vector<AdaptedTable>& adaptedBefore, const std::vector<AdaptedTable>& repairedBefore,
            CatchUpProgress* catchUp)
        : state_(state), host_(host), named_(named), adapted_(adaptedBefore), repaired_(repairedBefore),
          catchUp_(catchUp)
    {}

    UpgradeRun run()
    {
        steps();
        UpgradeRun run{outcome_, {}, adapted_};
        // What is left in an older layout is read, not written, until a start adapts it: a
        // table the stop left, and a damaged one, which waits for its repair first.
        run.olderLayout = tablesInOlderLayout(host_.CDATAPATH(), state_._CVANUMMER);
        if (stop_) {
            std::vector<fs::path> held = run.olderLayout;
            std::erase_if(held, [this](const fs::path& table) { return leftDamaged(table); });
            std::string text = stop_->text;
            if (!held.empty())
                text += "\n\n" + std::string(kOlderLayoutHeldText) + "\n" + namesOf(held, "\n");
            if (!stop_->wayOn.empty())
                text += "\n\n" + stop_->wayOn;
            if (const std::string kept = keptTablesText(adapted_); !kept.empty())
                text += "\n\n" + kept;
            STOPBOX(text, stop_->caption);
        } else if (!adapted_.empty() || outcome_ == UpgradeOutcome::Upgraded) {
            std::string text(kUpgradeDoneText);
            if (const std::string kept = keptTablesText(adapted_); !kept.empty())
                text += "\n\n" + kept;
            if (!catchUpLeft_.empty())
                text += "\n\n" + catchUpLeft_;
            INFOBOX(text, std::string_view("Information"));
            if (outcome_ == UpgradeOutcome::Unchanged)
                run.outcome = UpgradeOutcome::Upgraded;
        } else if (!catchUpLeft_.empty()) {
            INFOBOX(catchUpLeft_, std::string_view("Information"));
        }
        run.catchUpLeft = !catchUpLeft_.empty();
        return run;
    }

private:
    // Where the run stopped: the box that says why, shown once at its end.
    struct Stop {
        std::string text;
        Caption caption;
        std::string wayOn{};  // below the tables left in their older layout
    };

    // One table the upgrade adapts: the layout it is rebuilt in, whether the user is asked
    // first, how its records are filled, and what follows its rebuild (false: stop).
    struct Step {
        fs::path table;
        const dbs::TableLayout* layout;
        bool asked;
        data::OwnFill fill;
        std::function<bool()> after;
    };

    void steps()
    {
        const fs::path folder = host_.CDATAPATH();
        const TableLook judges(folder / data::RICHTERDB::LAYOUT().fileName);
        const TableLook events(folder / data::VASTAMM::LAYOUT().fileName);
        const TableLook exams(folder / data::PRSTAMM::LAYOUT().fileName);
        const TableLook badgeTypes(folder / data::ABZEICHENTYP::LAYOUT().fileName);
        const TableLook active(folder / data::VASTAMMLOC::LAYOUT().fileName);
        const TableLook archive(folder / data::TARCHIV::LAYOUT().fileName);
        const bool withResults = data::isValidEventNumber(state_._CVANUMMER);
        const TableLook results(folder /
                                (withResults ? state_._CVANUMMER + data::APR::LAYOUT().fileName : ""));
        // A damaged table is named for what it is before any question, and never rebuilt.
        reportUnusable({&judges, &events, &exams, &badgeTypes, &active, &archive, withResults ? &results : nullptr});
        setAsideDamaged();

        std::vector<Step> steps;
        const auto add = [this, &steps](const TableLook& look, std::initializer_list<LayoutMark> marks,
                                        const dbs::TableLayout& layout, bool asked, data::OwnFill fill = {},
                                        std::function<bool()> after = {}) {
            if (std::any_of(marks.begin(), marks.end(), [&](const LayoutMark& mark) { return due(look, mark); }))
                steps.push_back({look.table(), &layout, asked, std::move(fill), std::move(after)});
        };
        // The judges and the active event are adapted without a question of their own; asked
        // once for the others, the answer holds for them too.
        add(judges, {kShortJudgeName, kNoEmail}, data::RICHTERDB::LAYOUT(), false, judgesMigrationFill(),
            [this, folder] { return judgesIndexBuilt(folder); });
        add(events, {kShortCompanyNumber}, data::VASTAMM::LAYOUT(), true);
        add(exams, {kNoTwelfthGrade}, data::PRSTAMM::LAYOUT(), true, badgeTypeConversion(true), [this] {
            data::PRSTAMM(host_).CLOSE();
            return true;
        });
        add(badgeTypes, {kNoMinimumGrade}, data::ABZEICHENTYP::LAYOUT(), true, {}, [this] {
            data::ABZEICHENTYP(host_).CLOSE();
            return true;
        });
        add(active, {kShortCompanyNumber}, data::VASTAMMLOC::LAYOUT(), false);
        add(archive, {kNoClubNumber, kShortClubNumber}, data::TARCHIV::LAYOUT(), true, {},
            [this] { return widenArchiveClubNumbers(); });
        if (withResults)
            add(results, {kNoTwelfthGrade, kShortClubNumber}, data::APR::LAYOUT(), true,
                due(results, kNoTwelfthGrade) ? badgeTypeConversion(false) : data::OwnFill(), [this] {
                    data::APR(host_).CLOSE();
                    return true;
                });
        if (!adapt(steps))
            return;

        if (withResults && !results.unusable() && !archive.unusable()) {
            auto updated = updateResultsAndArchive(host_, catchUp_);
            if (!updated)
                return fail(std::string(kUpgradeWriteFailedText) + "\r\n" + updated.error());
            if (updated->left())
                catchUpLeft_ = catchUpLeftText(*updated);
        }
    }

    // Asks once for every table to adapt, then adapts them in their order. False when the
    // upgrade has to stop.
    bool adapt(const std::vector<Step>& steps)
    {
        // Nothing is asked that could not be done.
        for (const Step& step : steps) {
            host_.adapt(step.table);
            if (!mayRebuild(step.table))
                return false;
        }
        if (std::any_of(steps.begin(), steps.end(), [](const Step& step) { return step.asked; }) &&
            !FRAGEBOX(questionText(steps), questionCaption(steps))) {
            stop_ = Stop{std::string(kUpgradeRefusedText), Caption(std::string_view("Stop !"))};
            outcome_ = UpgradeOutcome::Refused;
            return false;
        }
        for (const Step& step : steps) {
            if (!rebuild(step.table, *step.layout, step.fill))
                return false;
            if (step.after && !step.after())
                return false;
        }
        return true;
    }

    // The question names every table it adapts, and each field whose type changes.
    static std::string questionText(const std::vector<Step>& steps)
    {
        std::string tables;
        std::string changes;
        for (const Step& step : steps) {
            tables += "\n" + step.table.filename().string();
            for (const data::TypeChange& change : data::typeChanges(step.table, *step.layout))
                changes += "\n" + step.table.filename().string() + ", Feld " + change.field + ": bisher " +
                           data::fieldTypeName(change.from) + ", jetzt " + data::fieldTypeName(change.to);
        }
        std::string text = std::string(kUpgradeQuestion) + "\n\n" + std::string(kUpgradeTablesText) + tables;
        if (!changes.empty())
            text += "\n\n" + std::string(kUpgradeTypeChangesText) + changes;
        return text;
    }

    // The exams and the badge types are asked about without a caption of their own ("Frage");
    // the archive and the results with theirs.
    static Caption questionCaption(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
            if (step.asked && step.layout != &data::TARCHIV::LAYOUT() && step.layout != &data::APR::LAYOUT())
                return Caption();
        return Caption(kUpgradeParticipantsCaption);
    }

    // The adapted judges table gets its index tags over the records as migrated.
    bool judgesIndexBuilt(const fs::path& folder)
    {
        if (auto built = ensureJudgesTable(folder); !built) {
            fail(std::string(kUpgradeWriteFailedText) + "\r\n" + built.error());
            return false;
        }
        return true;
    }

    void reportUnusable(std::initializer_list<const TableLook*> looks)
    {
        std::string text;
        for (const TableLook* look : looks) {
            if (!look || !look->unusable())
                continue;
            outcome_ = UpgradeOutcome::Failed;
            // A table the caller has named to the user already is not named twice.
            if (std::find(named_.begin(), named_.end(), rt::Upper(look->table().filename().string())) ==
                named_.end())
                text += "\n" + look->problem();
        }
        if (!text.empty())
            STOPBOX(std::string(kUpgradeDamagedText) + text);
    }

    // The tables in an older layout that the one look for damage finds damaged: the start
    // found them so, and their repair was declined or could not be made. A rebuild would
    // carry over what the damage lets it read and replace the table the user chose to leave
    // as it is, so they are named before any question, with the way to their repair, and left
    // byte for byte; the other tables are adapted. The adaptation is offered again once the
    // table is repaired. A table the look cannot be taken of (its index held by another
    // station) is left to the rebuild's own guard.
    void setAsideDamaged()
    {
        std::string lines;
        for (const fs::path& table : tablesInOlderLayout(host_.CDATAPATH(), state_._CVANUMMER)) {
            const std::string name = table.filename().string();
            dbs::DbServer server(dbs::OpenSpec{.file = table, .readOnly = true});
            const auto damage = data::findDamage(server, name);
            server.CLOSE();
            if (!damage || !*damage)
                continue;
            damaged_.push_back(table);
            lines += "\n" + data::tableErrorLine(name, rt::Error{(*damage)->reason, rt::ErrorKind::Damaged});
        }
        if (lines.empty())
            return;
        outcome_ = UpgradeOutcome::Failed;
        STOPBOX(std::string(kUpgradeDamagedLeftText) + lines + "\n\n" + std::string(data::kOlderLayoutRepairWayText) + " " +
                std::string(kUpgradeAfterRepairText));
    }

    bool leftDamaged(const fs::path& table) const
    {
        return std::find(damaged_.begin(), damaged_.end(), table) != damaged_.end();
    }

    // Whether the table shows the mark and is to be rebuilt: not when it was set aside damaged.
    bool due(const TableLook& look, const LayoutMark& mark) const
    {
        return shows(look, mark) && !leftDamaged(look.table());
    }

    void fail(std::string text)
    {
        stop_ = Stop{std::move(text), Caption()};
        outcome_ = UpgradeOutcome::Failed;
    }

    // The guard of every whole-table write, asked before the rebuild: a table that cannot be
    // had for writing (write-protected, open at another station) stops the upgrade with the
    // reason and the way on.
    bool mayRebuild(const fs::path& table)
    {
        auto held = data::holdForWriting(host_, table);
        if (held)
            return true;
        const std::string name = table.filename().string();
        std::string text = data::tableErrorText(name, held.failure()) + " " + std::string(kUpgradeNotBegunText);
        if (held.is(rt::ErrorKind::InUse) || held.is(rt::ErrorKind::Locked))
            text += "\n" + std::string(kUpgradeCloseOtherStationsText);
        fail(std::move(text));
        return false;
    }

    // Rebuilds one table (its backups first, then the copy with the records a crash left
    // beyond its count, every value read back). False when the upgrade has to stop.
    bool rebuild(const fs::path& table, const dbs::TableLayout& layout, const data::OwnFill& fill)
    {
        if (!mayRebuild(table))
            return false;
        data::RebuildRequest request{table, &layout, fill.fill, {}};
        request.ownFields = fill.ownFields;
        auto rebuilt = data::rebuildTable(request);
        if (!rebuilt) {
            fail(rebuilt.error());
            // A value the layout cannot hold is the user's to mend; a character the new table's
            // code page lacks is named with its own way on.
            if (rebuilt.is(rt::ErrorKind::Invalid))
                stop_->wayOn = std::string(kUpgradeValueWayText);
            return false;
        }
        // A table repaired by this start is named with the backups of its files as found: they
        // give back what the user had, the adaptation's those of the repaired table.
        const auto repaired = std::find_if(repaired_.begin(), repaired_.end(), [&table](const AdaptedTable& done) {
            return data::sameTableFile(done.table, table) && !done.backups.empty();
        });
        if (repaired != repaired_.end())
            adapted_.push_back({table, repaired->backups, true});
        else
            adapted_.push_back({table, std::move(rebuilt->backups)});
        outcome_ = UpgradeOutcome::Upgraded;
        return true;
    }

    bool widenArchiveClubNumbers()
    {
        data::TARCHIV archive(host_);
        archive.SETORDER(0);
        data::SavePatience patience;  // persons another station holds are waited for once, not each
        for (archive.GOTOP(); !archive.eof(); archive.SKIP(1)) {
            const std::string widened = MAKEVNUMMER(rt::AllTrim(archive.VNUMMER()));
            if (archive.deleted() || rt::RTrim(widened) == rt::RTrim(archive.VNUMMER()) ||
                !patience.lockRecord(archive))
                continue;
            if (!archive.VNUMMER(widened) || !archive.COMMIT() || !archive.UNLOCK()) {
                fail(std::string(kUpgradeWriteFailedText) + "\r\n" + archive.failure().message);
                return false;
            }
        }
        archive.CLOSE();
        return true;
    }

    const ShellState& state_;
    AdaptingHost host_;
    const std::vector<std::string>& named_;
    std::vector<AdaptedTable> adapted_;
    const std::vector<AdaptedTable>& repaired_;
    CatchUpProgress* catchUp_;
    std::vector<fs::path> damaged_;  // in an older layout and damaged: left as they are
    std::optional<Stop> stop_;
    UpgradeOutcome outcome_ = UpgradeOutcome::Unchanged;
    std::string catchUpLeft_;  // what the catch-up left for the next start, said at the end
};

}  // namespace

std::string keptTablesText(const std::vector<AdaptedTable>& adapted)
{
    std::string lines;
    for (const auto& table : adapted)
        if (!table.backups.empty())
            lines += "\n" + table.table.filename().string() + ": " + namesOf(table.backups, ", ") +
                     (table.beforeRepair ? " (" + std::string(kBeforeRepairText) + ")" : "");
    if (lines.empty())
        return {};
    const fs::path folder = adapted.front().backups.empty() ? adapted.front().table.parent_path()
                                                            : adapted.front().backups.front().parent_path();
    return "Die Tabellen im bisherigen Aufbau sind im Ordner " + folder.string() + " gesichert:" + lines +
           "\nIst ein Wert falsch umgesetzt, k\xF6nnen Sie zur bisherigen Tabelle zur\xFC"
           "ckkehren: Beenden Sie Velm an allen Arbeitspl\xE4tzen und kopieren Sie ihre Sicherungen an die "
           "Stelle der Tabelle und ihrer Indexdatei (Name ohne die angeh\xE4ngte Nummer und \".bak\"). Velm "
           "bietet die Anpassung dann beim n\xE4"
           "chsten Start wieder an.";
}

std::vector<fs::path> tablesInOlderLayout(const fs::path& folder, std::string_view eventNumber)
{
    std::vector<fs::path> older;
    for (const TestedTable& tested : kTestedTables) {
        if (tested.perEvent && !data::isValidEventNumber(eventNumber))
            continue;
        const TableLook look(folder / ((tested.perEvent ? std::string(eventNumber) : std::string()) +
                                       tested.layout().fileName));
        if (std::any_of(tested.marks.begin(), tested.marks.end(),
                        [&look](const LayoutMark& mark) { return shows(look, mark); }))
            older.push_back(look.table());
    }
    return older;
}

std::string MAKEVNUMMER(std::string_view clubNumber)
{
    const double value = rt::Val(clubNumber);
    if (value <= 0 || value != std::floor(value))
        return std::string(clubNumber);
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", value);
    const std::string text = digits;
    if (text.size() != 7)
        return std::string(clubNumber);
    return text.substr(0, 5) + "10" + text.substr(5, 2);
}

UpgradeRun MODIFYTABLES(const ShellState& state, const data::DataHost& host,
                        const std::vector<std::string>& alreadyNamed, const std::vector<AdaptedTable>& adaptedBefore,
                        const std::vector<AdaptedTable>& repairedBefore, CatchUpProgress* catchUp)
{
    return Upgrade(state, host, alreadyNamed, adaptedBefore, repairedBefore, catchUp).run();
}

namespace {

// A result row as the read-only pass finds it.
struct ResultRow {
    std::uint32_t record = 0;
    long long running = 0;  // step of the record walk that meets the row (identifier offset)
    std::string id;         // TID without trailing blanks
    bool needsFix = false;  // no identifier yet, or a club number still to widen
    bool archived = false;  // the archive holds the identifier already
};

bool rowNeedsFix(const std::string& id, const std::string& clubNumber)
{
    return rt::AllTrim(id).empty() ||
           rt::RTrim(MAKEVNUMMER(rt::AllTrim(clubNumber))) != rt::RTrim(clubNumber);
}

// An empty row of the results table is no participant: a record that never received a
// participant's data (a station ended between its append and its fields, or another
// program left it). It holds nothing but perhaps the identifier an earlier pass gave it.
// The pass gives it no identifier and no archive person.
bool emptyRow(const data::APR& results)
{
    for (int position = 1; position <= results.FCOUNT(); ++position)
        if (rt::Upper(results.fieldInfo(position).name) != "TID" &&
            !dbs::isEmptyValue(results.FIELDGET(position)))
            return false;
    return true;
}

// Every visible result row with a participant in record order, read one record at a time
// in one run.
std::vector<ResultRow> walkResultRows(data::APR& results)
{
    std::vector<ResultRow> rows;
    dbs::DataServer::ReadRun run(results);
    long long running = 1;
    for (results.GOTOP(); !results.eof(); results.SKIP(1), ++running)
        if (!results.deleted() && !emptyRow(results))
            rows.push_back({results.RECNO(), running, rt::RTrim(results.TID()),
                            rowNeedsFix(results.TID(), results.VNUMMER()), false});
    return rows;
}

// Where a field lies in a stored record image (after the deletion flag).
struct FieldSlice {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// The slices of the named fields; nothing when a field is missing or the fields do not
// add up to the stored record length (then the images cannot be cut by the field list).
std::optional<std::vector<FieldSlice>> slicesOf(const dbs::DbServer& table,
                                                std::initializer_list<std::string_view> names)
{
    std::vector<FieldSlice> slices(names.size());
    std::vector<bool> found(names.size(), false);
    std::size_t offset = 1;
    for (int position = 1; position <= table.FCOUNT(); ++position) {
        const dbs::FieldInfo info = table.fieldInfo(position);
        std::size_t index = 0;
        for (const std::string_view name : names) {
            if (rt::Upper(info.name) == rt::Upper(name)) {
                slices[index] = {offset, static_cast<std::size_t>(info.length)};
                found[index] = true;
            }
            ++index;
        }
        offset += static_cast<std::size_t>(info.length);
    }
    if (offset != table.recordLength() || std::find(found.begin(), found.end(), false) != found.end())
        return std::nullopt;
    return slices;
}

// Whether a stored record image holds nothing but blanks outside the deletion flag and the
// identifier: the empty row of emptyRow() as it lies in the file.
bool emptyImage(std::string_view image, FieldSlice id)
{
    const auto blank = [](std::string_view part) {
        return part.find_first_not_of(' ') == std::string_view::npos;
    };
    return blank(image.substr(1, id.offset - 1)) && blank(image.substr(id.offset + id.length));
}

// Every visible result row with a participant in record order, read in blocks of whole
// records: the pass runs at every start, and a big event's results read one at a time cost
// more than all the rest. The rows are those the record walk keeps (with deleted records
// hidden the running number counts visible rows only, as the walk's steps do). Falls back
// to the walk when the records cannot be read in blocks.
std::vector<ResultRow> readResultRows(data::APR& results)
{
    constexpr std::uint32_t kBlock = 512;
    const auto slices = slicesOf(results, {"TID", "VNUMMER"});
    if (!slices)
        return walkResultRows(results);
    const FieldSlice tid = (*slices)[0];
    const FieldSlice clubNumber = (*slices)[1];
    const std::size_t length = results.recordLength();
    const std::uint32_t count = results.LASTREC();
    const bool deletedHidden = rt::settings().deletedHidden;
    std::vector<ResultRow> rows;
    std::string images;
    long long running = 1;
    for (std::uint32_t first = 1; first <= count; first += kBlock) {
        const std::uint32_t wanted = std::min(kBlock, count - first + 1);
        if (!results.readRecordImages(first, wanted, images) || images.size() != std::size_t(wanted) * length)
            return walkResultRows(results);
        for (std::uint32_t index = 0; index < wanted; ++index) {
            const std::string_view image(images.data() + std::size_t(index) * length, length);
            const bool deleted = image[0] == '*';
            if (!deleted && !emptyImage(image, tid)) {
                const std::string id = rt::RTrim(std::string(image.substr(tid.offset, tid.length)));
                const std::string number(image.substr(clubNumber.offset, clubNumber.length));
                rows.push_back({first + index, running, id, rowNeedsFix(id, number), false});
            }
            if (!deleted || !deletedHidden)
                ++running;
        }
    }
    return rows;
}

// Marks the rows whose identifier the archive holds. The identifiers are sought in ID order
// inside one read run, so the seeks walk the archive's ID tag once from front to back.
void markArchived(std::vector<ResultRow>& rows, data::TARCHIV& archive)
{
    std::vector<ResultRow*> byId;
    for (auto& row : rows)
        if (!row.needsFix)
            byId.push_back(&row);
    std::sort(byId.begin(), byId.end(), [](const ResultRow* a, const ResultRow* b) { return a->id < b->id; });
    dbs::DataServer::ReadRun run(archive);
    for (ResultRow* row : byId)
        row->archived = archive.SEEK(dbs::FieldValue(row->id)) && archive.FOUND();
}

}  // namespace

namespace {

// Persons taken into the archive under one table lock: the release waits for the disk once
// for all of them, and another station waits for the archive no longer than one batch takes.
constexpr std::size_t kCatchUpBatch = 2000;

// What mending a result row came to.
enum class Mend { Done, Held, Gone };

// Gives a result row its identifier when it has none and its club number in nine digits.
// Both are decided under the row's own lock, from the row as the lock reads it: another
// station's catch-up may have given the row an identifier since it was read, which is kept
// (a second one would archive the person twice). `id` gets the row's identifier. Held when
// another station holds the row (the next pass takes it), Gone when it was deleted there
// meanwhile; a refused write is the pass's failure.
rt::Result<Mend> mendResultRow(data::APR& results, data::TARCHIV& archive, const ResultRow& row, std::string& id)
{
    id = rt::RTrim(results.TID());
    if (!rowNeedsFix(id, results.VNUMMER()))
        return Mend::Done;  // mended meanwhile at another station: nothing to lock
    if (!results.RLOCK())
        return results.recordDeleted() ? Mend::Gone : Mend::Held;
    // The lock has read the row afresh.
    id = rt::RTrim(results.TID());
    const std::string clubNumber = MAKEVNUMMER(rt::AllTrim(results.VNUMMER()));
    const bool newId = rt::AllTrim(id).empty();
    const bool widen = rt::RTrim(clubNumber) != rt::RTrim(results.VNUMMER());
    if (newId) {
        // Drawn again while the archive holds the identifier already.
        id = data::MAKEUNIQUEID(row.running, [&archive](std::string_view candidate) {
            return archive.SEEK(dbs::FieldValue(std::string(candidate))) && archive.FOUND();
        });
        if (!results.TID(id))
            return results.failure();
    }
    if ((widen && !results.VNUMMER(clubNumber)) || ((newId || widen) && !results.COMMIT()) || !results.UNLOCK())
        return results.failure();
    return Mend::Done;
}

// A person of the results table to take into the archive.
struct Missing {
    std::uint32_t record = 0;
    std::string id;
};

// Takes one batch of persons into the archive under its table lock: each is looked up again
// under the lock (another station's start or save may have appended it meanwhile; two rows
// of one identifier give one person), then the missing ones are appended, so that no read of
// the index comes between the appends. The user's stop is asked between whole persons. The
// persons of the batch dealt with (found there, or taken), or the failure of a refused write
// (no half-made person stays). Nothing when another station holds the archive.
rt::Result<std::optional<std::size_t>> archiveBatch(data::APR& results, data::TARCHIV& archive,
                                                    std::vector<Missing> batch, CatchUpProgress* progress)
{
    if (!archive.FLOCK())
        return std::optional<std::size_t>();  // another station writes the archive; the next start catches up
    const std::size_t persons = batch.size();
    {
        // Sought in ID order, so that the seeks walk the archive's ID tag once.
        std::vector<const Missing*> byId;
        for (const Missing& person : batch)
            byId.push_back(&person);
        std::sort(byId.begin(), byId.end(), [](const Missing* a, const Missing* b) { return a->id < b->id; });
        std::set<const Missing*> there;
        const std::string* previous = nullptr;
        for (const Missing* person : byId) {
            if ((previous && *previous == person->id) ||
                (archive.SEEK(dbs::FieldValue(person->id)) && archive.FOUND()))
                there.insert(person);
            previous = &person->id;
        }
        std::erase_if(batch, [&there](const Missing& person) { return there.count(&person) > 0; });
    }
    // The search name comes from the letters the results table holds: one Windows-1252
    // lacks (another program's dotless i) goes in as its plain letter, and an archive
    // marked with a page the program does not convert (852) gets plain letters only.
    const auto searchName = [&results, &archive](const std::string& held) {
        return data::searchNameOfTableText(rt::AllTrim(held), results.textPage(), archive.textPage());
    };
    const data::FieldMatch fields(results, archive);
    std::size_t passed = 0;
    for (const Missing& person : batch) {
        if (progress && progress->stopped())
            break;
        if (!results.GOTO(person.record))
            break;  // the rest waits for the next pass
        ++passed;
        if (results.deleted())
            continue;  // another station took the participant out meanwhile
        bool appended = false;
        const bool written = (appended = archive.APPEND(false)) && fields.copy(results, archive) &&
                             archive.ID(person.id) &&
                             archive.SUCHNAME(searchName(results.NNAME()) + searchName(results.VNAME())) &&
                             archive.COMMIT();
        // A refusal leaves no half-made person; those written before it stay.
        if (!written)
            return dbs::abandonRecord(archive, archive.failure(), 0, appended);
    }
    // Releasing the table lock writes the batch and waits for the disk once.
    if (!archive.UNLOCK())
        return archive.failure();
    return std::optional<std::size_t>(persons - (batch.size() - passed));
}

}  // namespace

rt::Result<CatchUpEnd> updateResultsAndArchive(const data::DataHost& host, CatchUpProgress* progress)
{
    CatchUpEnd end;
    data::APR results(host);
    data::TARCHIV archive(host);
    if (!results.isOpen() || !archive.isOpen())
        return end;
    // A table found damaged, its repair declined, takes no writes until it is repaired: the
    // start has named it already, and the first start after the repair does this work.
    if (results.isDamaged() || archive.isDamaged())
        return end;
    results.SETORDER(0);
    archive.SETORDER(3);
    // A read-only pass finds the rows with work to do; at most starts that is none, and
    // nothing is locked or written.
    std::vector<ResultRow> rows = readResultRows(results);
    markArchived(rows, archive);
    std::erase_if(rows, [](const ResultRow& row) { return row.archived; });
    if (rows.empty())
        return end;
    end.due = rows.size();
    if (progress)
        progress->begin(rows.size());
    std::vector<Missing> batch;
    const auto userStopped = [&end, progress] {
        if (progress && progress->stopped())
            end.stop = CatchUpEnd::Stop::User;
        return end.stop == CatchUpEnd::Stop::User;
    };
    // False when the pass ends here (the user's stop, the archive held elsewhere).
    const auto writeBatch = [&]() -> rt::Result<bool> {
        auto taken = archiveBatch(results, archive, std::move(batch), progress);
        batch.clear();
        if (!taken)
            return taken.failure();
        if (!*taken) {
            end.stop = CatchUpEnd::Stop::ArchiveHeld;
            return false;
        }
        end.dealt += **taken;
        if (progress)
            progress->advance(end.dealt);
        return !userStopped();
    };
    for (const ResultRow& row : rows) {
        std::string id = row.id;
        // A row to mend is read again under its lock; the others as the read-only pass found
        // them (the batch reads each again to copy it).
        if (row.needsFix) {
            if (userStopped())
                break;
            if (!results.GOTO(row.record))
                continue;  // left for the next pass
            if (results.deleted()) {
                ++end.dealt;  // another station took the participant out meanwhile
                continue;
            }
            auto mended = mendResultRow(results, archive, row, id);
            if (!mended)
                return mended.failure();
            if (*mended == Mend::Held) {
                ++end.rowsHeld;
                continue;
            }
            if (*mended == Mend::Gone || (archive.SEEK(dbs::FieldValue(id)) && archive.FOUND())) {
                ++end.dealt;
                continue;
            }
        }
        batch.push_back({row.record, id});
        if (batch.size() < kCatchUpBatch)
            continue;
        auto goesOn = writeBatch();
        if (!goesOn)
            return goesOn.failure();
        if (!*goesOn)
            return end;
    }
    if (!batch.empty() && end.stop != CatchUpEnd::Stop::User)
        if (auto written = writeBatch(); !written)
            return written.failure();
    archive.CLOSE();
    results.CLOSE();
    return end;
}

std::string catchUpLeftText(const CatchUpEnd& end)
{
    std::string why;
    switch (end.stop) {
    case CatchUpEnd::Stop::User: why = "Sie haben sie mit \"Abbruch\" beendet."; break;
    case CatchUpEnd::Stop::ArchiveHeld:
        why = "Das Teilnehmerarchiv wird gerade an einem anderen Arbeitsplatz ge\xE4ndert.";
        break;
    case CatchUpEnd::Stop::None: break;
    }
    if (end.rowsHeld > 0)
        why += std::string(why.empty() ? "" : " ") + std::to_string(end.rowsHeld) +
               (end.rowsHeld == 1 ? " Teilnehmer wird" : " Teilnehmer werden") +
               " gerade an einem anderen Arbeitsplatz bearbeitet.";
    const std::size_t left = end.due - std::min(end.dealt, end.due);
    return "Velm hat " + std::to_string(std::min(end.dealt, end.due)) + " von " + std::to_string(end.due) +
           " Teilnehmern der aktiven Veranstaltung ins Teilnehmerarchiv \xFC" "bernommen. " + why +
           "\nDer n\xE4" "chste Start von Velm \xFC" "bernimmt die \xFC" "brigen " + std::to_string(left) + ".";
}

}  // namespace velm::shell
