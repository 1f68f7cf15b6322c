#include "shell/table_upgrade.h"

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/copy_fields.h"
#include "data/prstamm.h"
#include "data/tarchiv.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "platform/dbserver/field_definition.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/table_look.h"
#include "shell/table_rebuild.h"
#include "toolkit/message_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::shell {

using toolkit::Caption;
using toolkit::FRAGEBOX;
using toolkit::INFOBOX;
using toolkit::STOPBOX;
using toolkit::STOPBOXFAILURE;
using toolkit::STOPBOXSERVER;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kReplacedBadgeType = "0000000225";

// Exams and results of the retired badge type 199 move to its successor; exams keep the old
// identifier in KFSA.
RecordFill badgeTypeConversion(bool keepOldId)
{
    return [keepOldId](const dbs::DbServer& old, dbs::DbServer& record) {
        if (!copyFieldsByName(old, record))
            return false;
        const std::string id = dbs::asText(old.FIELDGET("ID"));
        if (rt::Val(rt::AllTrim(id)) != 199)
            return true;
        if (keepOldId && !record.FIELDPUT("KFSA", dbs::FieldValue(id)))
            return false;
        return record.FIELDPUT("ID", dbs::FieldValue(std::string(kReplacedBadgeType)));
    };
}

class Upgrade {
public:
    Upgrade(const ShellState& state, const data::DataHost& host, const std::vector<std::string>& named)
        : state_(state), host_(host), named_(named)
    {}

    UpgradeOutcome run()
    {
        const fs::path folder = host_.CDATAPATH();
        const TableLook events(folder / data::VASTAMM::LAYOUT().fileName);
        const TableLook exams(folder / data::PRSTAMM::LAYOUT().fileName);
        const TableLook badgeTypes(folder / data::ABZEICHENTYP::LAYOUT().fileName);
        const TableLook active(folder / data::VASTAMMLOC::LAYOUT().fileName);
        const TableLook archive(folder / data::TARCHIV::LAYOUT().fileName);
        const bool withResults = data::isValidEventNumber(state_._CVANUMMER);
        const TableLook results(folder /
                                (withResults ? state_._CVANUMMER + data::APR::LAYOUT().fileName : ""));
        // A damaged table is named for what it is before any question, and never rebuilt.
        reportUnusable({&events, &exams, &badgeTypes, &active, &archive, withResults ? &results : nullptr});

        if (events.shorterThan("BTRNUM", 9) &&
            !rebuild(events.table(), data::VASTAMM::LAYOUT(), std::nullopt))
            return outcome_;

        if (exams.lacks("FELD12")) {
            if (!rebuild(exams.table(), data::PRSTAMM::LAYOUT(), std::string_view(),
                         badgeTypeConversion(true)))
                return outcome_;
            data::PRSTAMM(host_).CLOSE();
        }

        if (badgeTypes.lacks("NOTESP")) {
            if (!rebuild(badgeTypes.table(), data::ABZEICHENTYP::LAYOUT(), std::string_view()))
                return outcome_;
            data::ABZEICHENTYP(host_).CLOSE();
        }

        if (active.shorterThan("BTRNUM", 9) &&
            !rebuildWithoutQuestion(active.table(), data::VASTAMMLOC::LAYOUT()))
            return outcome_;

        if (archive.lacks("VNUMMER") || archive.shorterThan("VNUMMER", 9)) {
            if (!rebuild(archive.table(), data::TARCHIV::LAYOUT(), kUpgradeParticipantsCaption))
                return outcome_;
            if (!widenArchiveClubNumbers())
                return outcome_;
        }

        if (withResults) {
            const bool old = results.lacks("FELD12");
            if (old || results.shorterThan("VNUMMER", 9)) {
                if (!rebuild(results.table(), data::APR::LAYOUT(), kUpgradeParticipantsCaption,
                             old ? badgeTypeConversion(false) : RecordFill()))
                    return outcome_;
                data::APR(host_).CLOSE();
            }
            if (!results.unusable() && !archive.unusable())
                if (auto updated = updateResultsAndArchive(host_); !updated) {
                    STOPBOXFAILURE(updated.failure(), kUpgradeWriteFailedText);
                    outcome_ = UpgradeOutcome::Failed;
                    return outcome_;
                }
        }
        if (outcome_ == UpgradeOutcome::Upgraded)
            INFOBOX(kUpgradeDoneText, std::string_view("Information"));
        return outcome_;
    }

private:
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

    // Asks (a missing caption shows the default one), then rebuilds. False when the upgrade
    // has to stop.
    bool rebuild(const fs::path& table, const dbs::TableLayout& layout,
                 std::optional<std::string_view> caption, RecordFill fill = {})
    {
        if (!FRAGEBOX(kUpgradeQuestion, caption ? Caption(*caption) : Caption())) {
            STOPBOX(kUpgradeRefusedText, std::string_view("Stop !"));
            outcome_ = UpgradeOutcome::Refused;
            return false;
        }
        return rebuildWithoutQuestion(table, layout, std::move(fill));
    }

    bool rebuildWithoutQuestion(const fs::path& table, const dbs::TableLayout& layout, RecordFill fill = {})
    {
        auto rebuilt = rebuildTable(RebuildRequest{table, &layout, std::move(fill), {}});
        if (!rebuilt) {
            STOPBOX(rebuilt.error());
            outcome_ = UpgradeOutcome::Failed;
            return false;
        }
        outcome_ = UpgradeOutcome::Upgraded;
        return true;
    }

    bool widenArchiveClubNumbers()
    {
        data::TARCHIV archive(host_);
        archive.SETORDER(0);
        for (archive.GOTOP(); !archive.eof(); archive.SKIP(1)) {
            const std::string widened = MAKEVNUMMER(rt::AllTrim(archive.VNUMMER()));
            if (archive.deleted() || rt::RTrim(widened) == rt::RTrim(archive.VNUMMER()) || !archive.RLOCK())
                continue;
            if (!archive.VNUMMER(widened) || !archive.COMMIT() || !archive.UNLOCK()) {
                STOPBOXSERVER(archive, kUpgradeWriteFailedText);
                outcome_ = UpgradeOutcome::Failed;
                return false;
            }
        }
        archive.CLOSE();
        return true;
    }

    const ShellState& state_;
    const data::DataHost& host_;
    const std::vector<std::string>& named_;
    UpgradeOutcome outcome_ = UpgradeOutcome::Unchanged;
};

}  // namespace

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

UpgradeOutcome MODIFYTABLES(const ShellState& state, const data::DataHost& host,
                            const std::vector<std::string>& alreadyNamed)
{
    return Upgrade(state, host, alreadyNamed).run();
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

rt::Status updateResultsAndArchive(const data::DataHost& host)
{
    data::APR results(host);
    data::TARCHIV archive(host);
    if (!results.isOpen() || !archive.isOpen())
        return {};
    // A table found damaged, its repair declined, takes no writes until it is repaired: the
    // start has named it already, and the first start after the repair does this work.
    if (results.isDamaged() || archive.isDamaged())
        return {};
    results.SETORDER(0);
    archive.SETORDER(3);
    // A read-only pass finds the rows with work to do; at most starts that is none, and
    // nothing is locked or written.
    std::vector<ResultRow> rows = readResultRows(results);
    markArchived(rows, archive);
    for (const ResultRow& row : rows) {
        if (row.archived || !results.GOTO(row.record) || results.deleted())
            continue;
        std::string id = rt::RTrim(results.TID());
        const std::string clubNumber = MAKEVNUMMER(rt::AllTrim(results.VNUMMER()));
        const bool newId = rt::AllTrim(id).empty();
        if (newId || rt::RTrim(clubNumber) != rt::RTrim(results.VNUMMER())) {
            if (!results.RLOCK())
                continue;  // another station edits it; the next pass catches up
            if (newId) {
                // Drawn again while the archive holds the identifier already.
                id = data::MAKEUNIQUEID(row.running, [&archive](std::string_view candidate) {
                    return archive.SEEK(dbs::FieldValue(std::string(candidate))) && archive.FOUND();
                });
                if (!results.TID(id))
                    return results.failure();
            }
            if (!results.VNUMMER(clubNumber) || !results.COMMIT() || !results.UNLOCK())
                return results.failure();
        }
        if (archive.SEEK(dbs::FieldValue(id)) && archive.FOUND())
            continue;
        if (!archive.APPEND() || !data::COPYFIELDS(results, archive) || !archive.ID(id) ||
            !archive.SUCHNAME(data::MAKESUCHNAME(rt::AllTrim(results.NNAME())) +
                              data::MAKESUCHNAME(rt::AllTrim(results.VNAME()))) ||
            !archive.COMMIT() || !archive.UNLOCK())
            return archive.failure();
    }
    archive.CLOSE();
    results.CLOSE();
    return {};
}

}  // namespace velm::shell
