#include "shell/reorganisation.h"

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/landdb.h"
#include "data/prstamm.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/velm_shell_window.h"
#include "toolkit/message_boxes.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace velm::shell {

using toolkit::FRAGEBOX;
using toolkit::INFOBOX;
using toolkit::STOPBOX;

namespace fs = std::filesystem;

namespace {

// Opens the table once through its server (which creates it when missing) and gives its file.
template <typename Server>
fs::path tableOf(const data::DataHost& host)
{
    Server server(host);
    fs::path path = server.tablePath();
    server.CLOSE();
    return path;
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

// The tables that cannot be had for exclusive use right now, with the reason.
std::vector<std::string> tablesInUse(const std::vector<fs::path>& tables)
{
    std::vector<std::string> inUse;
    std::vector<std::unique_ptr<dbs::DbServer>> held;
    for (const fs::path& table : tables) {
        dbs::OpenSpec spec{dbs::existingOrGiven(table)};
        spec.shared = false;
        auto server = std::make_unique<dbs::DbServer>(spec);
        if (!server->isOpen())
            inUse.push_back(table.filename().string() + ": " + server->STATUS());
        else
            held.push_back(std::move(server));
    }
    return inUse;
}

void normaliseResults(const data::DataHost& host)
{
    data::APR results(host);
    for (results.GOTOP(); !results.eof(); results.SKIP(1)) {
        if (!results.RLOCK())
            continue;
        FILLREORG(results, gradedInWholeNumbers(results.ID()) ? 0 : 1);
        results.COMMIT();
        results.UNLOCK();
    }
    results.CLOSE();
}

}  // namespace

bool gradedInWholeNumbers(std::string_view badgeTypeId)
{
    const std::string id = rt::AllTrim(badgeTypeId);
    return id == "0000000193" || id == "0000000194" || id == "0000000195";
}

std::string normalisedGrade(std::string_view stored, int decimals)
{
    const double value = rt::Val(stored);
    if (value > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, rt::Round(value, decimals));
        return text;
    }
    const std::string trimmed = rt::AllTrim(stored);
    if (trimmed == "true" || trimmed == "false")
        return std::string(stored);
    return {};
}

void FILLREORG(dbs::DbServer& results, int decimals)
{
    for (int position = 1; position <= 9; ++position) {
        const std::string field = "FELD" + std::to_string(position);
        const std::string stored = dbs::asText(results.FIELDGET(field));
        const std::string grade = normalisedGrade(stored, decimals);
        if (rt::RTrim(grade) != rt::RTrim(stored))
            results.FIELDPUT(field, dbs::FieldValue(grade));
    }
}

ReorgOutcome DOREORG(VELMSHELLWINDOW& window)
{
    if (!FRAGEBOX(kReorgQuestion, std::string_view("Frage")))
        return ReorgOutcome::Declined;
    const data::DataHost& host = window.dataHost();
    const bool withResults = data::isValidEventNumber(window._CVANUMMER);
    const std::vector<fs::path> tables = tablesToPack(host, withResults);

    const std::vector<std::string> inUse = tablesInUse(tables);
    if (!inUse.empty()) {
        std::string text = "Die Reorganisation wurde nicht begonnen, weil diese Tabellen gerade "
                           "verwendet werden:";
        for (const std::string& table : inUse)
            text += "\n" + table;
        text += "\nBitte schlie\xDF" "en Sie Velm an den anderen Arbeitspl\xE4tzen.";
        STOPBOX(text);
        return ReorgOutcome::TablesInUse;
    }

    std::string failures;
    for (const fs::path& table : tables)
        if (auto status = dbs::packTable(table); !status)
            failures += "\n" + table.filename().string() + ": " + status.error();
    if (withResults)
        normaliseResults(host);
    runStartupCheck(window);
    if (!failures.empty())
        STOPBOX("Nicht alle Tabellen konnten reorganisiert werden:" + failures);
    INFOBOX(kReorgDone, std::string_view("Information"));
    return ReorgOutcome::Done;
}

}  // namespace velm::shell
