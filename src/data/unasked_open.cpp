#include "data/unasked_open.h"

#include "data/table_messages.h"
#include "platform/dbserver/table_files.h"

namespace velm::data {

UnaskedOpen unaskedOpen(const std::filesystem::path& table, const dbs::TableLayout& layout, const DataHost* host)
{
    const auto build = dbs::unaskedBuild(table, layout);
    if (!build)
        return {};
    const SessionCheck check = host ? host->sessionCheck(table) : SessionCheck::NoneRuns;
    if (check == SessionCheck::LookedAt)
        return {};
    if (build->olderLayout)
        return {false, notLookedAtOlderRefusal()};
    if (check == SessionCheck::NotYet)
        return {false, notLookedAtRefusal()};
    if (build->indexMarked)
        return {false, std::nullopt};
    return {};
}

}  // namespace velm::data
