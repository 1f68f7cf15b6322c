#include "data/unasked_open.h"

#include "data/table_messages.h"
#include "data/table_hold.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"

namespace velm::data {

UnaskedOpen unaskedOpen(const std::filesystem::path& table, const dbs::TableLayout& layout, const DataHost* host)
{
    // The private scratch folder holds the program's own working copies of this session (the
    // event import's copies, made without their index): no other program's table, and no check's.
    if (sameTableFile(table, rt::scratchFolder() / table.filename()))
        return {};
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
