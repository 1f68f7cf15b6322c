#include "shell/table_upgrade.h"

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/copy_fields.h"
#include "data/prstamm.h"
#include "data/tarchiv.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "shell/table_rebuild.h"
#include "toolkit/message_boxes.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace velm::shell {

using toolkit::Caption;
using toolkit::FRAGEBOX;
using toolkit::INFOBOX;
using toolkit::STOPBOX;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kReplacedBadgeType = "0000000225";

// The length of a field in the table's header; nothing when the table or field is missing.
std::optional<int> fieldLength(const fs::path& table, std::string_view field)
{
    const auto found = dbs::findFile(table);
    if (!found)
        return std::nullopt;
    dbs::DbServer server(dbs::OpenSpec{*found});
    const int position = server.FIELDPOS(field);
    if (position == 0)
        return std::nullopt;
    return server.fieldInfo(position).length;
}

bool hasTable(const fs::path& table)
{
    return dbs::findFile(table).has_value();
}

bool lacksField(const fs::path& table, std::string_view field)
{
    return hasTable(table) && !fieldLength(table, field);
}

bool shorterThanNine(const fs::path& table, std::string_view field)
{
    const auto length = fieldLength(table, field);
    return length && *length < 9;
}

// Exams and results of the retired badge type 199 move to its successor; exams keep the old
// identifier in KFSA.
RecordFill badgeTypeConversion(bool keepOldId)
{
    return [keepOldId](const dbs::DbServer& old, dbs::DbServer& record) {
        copyFieldsByName(old, record);
        const std::string id = dbs::asText(old.FIELDGET("ID"));
        if (rt::Val(rt::AllTrim(id)) != 199)
            return;
        if (keepOldId)
            record.FIELDPUT("KFSA", dbs::FieldValue(id));
        record.FIELDPUT("ID", dbs::FieldValue(std::string(kReplacedBadgeType)));
    };
}

class Upgrade {
public:
    Upgrade(const ShellState& state, const data::DataHost& host) : state_(state), host_(host) {}

    UpgradeOutcome run()
    {
        const fs::path folder = host_.CDATAPATH();
        const fs::path events = folder / data::VASTAMM::LAYOUT().fileName;
        if (shorterThanNine(events, "BTRNUM") && !rebuild(events, data::VASTAMM::LAYOUT(), std::nullopt))
            return outcome_;

        const fs::path exams = folder / data::PRSTAMM::LAYOUT().fileName;
        if (lacksField(exams, "FELD12")) {
            if (!rebuild(exams, data::PRSTAMM::LAYOUT(), std::string_view(), badgeTypeConversion(true)))
                return outcome_;
            data::PRSTAMM(host_).CLOSE();
        }

        const fs::path badgeTypes = folder / data::ABZEICHENTYP::LAYOUT().fileName;
        if (lacksField(badgeTypes, "NOTESP")) {
            if (!rebuild(badgeTypes, data::ABZEICHENTYP::LAYOUT(), std::string_view()))
                return outcome_;
            data::ABZEICHENTYP(host_).CLOSE();
        }

        const fs::path active = folder / data::VASTAMMLOC::LAYOUT().fileName;
        if (shorterThanNine(active, "BTRNUM") && !rebuildWithoutQuestion(active, data::VASTAMMLOC::LAYOUT()))
            return outcome_;

        const fs::path archive = folder / data::TARCHIV::LAYOUT().fileName;
        if (lacksField(archive, "VNUMMER") || shorterThanNine(archive, "VNUMMER")) {
            if (!rebuild(archive, data::TARCHIV::LAYOUT(), kUpgradeParticipantsCaption))
                return outcome_;
            widenArchiveClubNumbers();
        }

        if (data::isValidEventNumber(state_._CVANUMMER)) {
            const fs::path results = folder / (state_._CVANUMMER + data::APR::LAYOUT().fileName);
            const bool old = lacksField(results, "FELD12");
            if (old || shorterThanNine(results, "VNUMMER")) {
                if (!rebuild(results, data::APR::LAYOUT(), kUpgradeParticipantsCaption,
                             old ? badgeTypeConversion(false) : RecordFill()))
                    return outcome_;
                data::APR(host_).CLOSE();
            }
            updateResultsAndArchive(host_);
        }
        if (outcome_ == UpgradeOutcome::Upgraded)
            INFOBOX(kUpgradeDoneText, std::string_view("Information"));
        return outcome_;
    }

private:
    // Asks (a missing caption shows the default one), then rebuilds. False when the upgrade
    // has to stop.
    bool rebuild(const fs::path& table, const dbs::TableLayout& layout, std::optional<std::string_view> caption,
                 RecordFill fill = {})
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

    void widenArchiveClubNumbers()
    {
        data::TARCHIV archive(host_);
        archive.SETORDER(0);
        for (archive.GOTOP(); !archive.eof(); archive.SKIP(1)) {
            const std::string widened = MAKEVNUMMER(rt::AllTrim(archive.VNUMMER()));
            if (archive.deleted() || rt::RTrim(widened) == rt::RTrim(archive.VNUMMER()) || !archive.RLOCK())
                continue;
            archive.VNUMMER(widened);
            archive.COMMIT();
            archive.UNLOCK();
        }
        archive.CLOSE();
    }

    const ShellState& state_;
    const data::DataHost& host_;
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

UpgradeOutcome MODIFYTABLES(const ShellState& state, const data::DataHost& host)
{
    return Upgrade(state, host).run();
}

void updateResultsAndArchive(const data::DataHost& host)
{
    data::APR results(host);
    data::TARCHIV archive(host);
    if (!results.isOpen() || !archive.isOpen())
        return;
    results.SETORDER(0);
    archive.SETORDER(3);
    long long running = 1;
    for (results.GOTOP(); !results.eof(); results.SKIP(1), ++running) {
        if (results.deleted())
            continue;
        std::string id = rt::RTrim(results.TID());
        const std::string clubNumber = MAKEVNUMMER(rt::AllTrim(results.VNUMMER()));
        const bool newId = rt::AllTrim(id).empty();
        if (newId || rt::RTrim(clubNumber) != rt::RTrim(results.VNUMMER())) {
            if (!results.RLOCK())
                continue;  // another station edits it; the next pass catches up
            if (newId) {
                id = data::MAKEUNIQUEID(running);
                results.TID(id);
            }
            results.VNUMMER(clubNumber);
            results.COMMIT();
            results.UNLOCK();
        }
        if (archive.SEEK(dbs::FieldValue(id)) && archive.FOUND())
            continue;
        if (!archive.APPEND())
            continue;
        data::COPYFIELDS(results, archive);
        archive.ID(id);
        archive.SUCHNAME(data::MAKESUCHNAME(rt::AllTrim(results.NNAME()))
                         + data::MAKESUCHNAME(rt::AllTrim(results.VNAME())));
        archive.COMMIT();
        archive.UNLOCK();
    }
    archive.CLOSE();
    results.CLOSE();
}

}  // namespace velm::shell
