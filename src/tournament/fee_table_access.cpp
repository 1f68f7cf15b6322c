/*
 * Asks the data layer whether the event's tables can be used and turns a refusal into a toolkit
 * box, so that a command only has to test a bool. The combined check for a command is built from
 * the single ones and returns at the first table that fails, which keeps it to one box.
 */
#include "tournament/fee_table_access.h"

#include "data/tournament/tournament_access.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"
#include "tournament/fee_capture_host.h"

namespace velm::tournament {

void announceFeeTables(const FeeCaptureHost& host)
{
    toolkit::announceTableAccess(data::tournament::tableAccess("NENNGB", host.dataHost()), kCommandsRefusedText);
    // These two are probed by opening them for reading, and worthSaying decides which outcomes
    // reach the user.
    for (const char* className : {"GST", "PR"})
        if (const data::TableAccess read = data::tournament::openForReading(className, host.dataHost()).access;
            data::tournament::worthSaying(read))
            toolkit::announceTableAccess(read, kCommandsRefusedText);
}

bool refuseFeeTableWrite(const FeeCaptureHost& host, std::string_view className)
{
    return toolkit::refuseTableWrite(data::tournament::tableAccess(className, host.dataHost()));
}

bool refuseDamagedFeeTables(const FeeCaptureHost& host, std::initializer_list<std::string_view> classNames)
{
    if (auto sound = data::tournament::refuseDamagedTables(host.dataHost(), classNames); !sound) {
        toolkit::STOPBOX(sound.failure());
        return true;
    }
    return false;
}

bool refuseFeeTables(const FeeCaptureHost& host, std::initializer_list<FeeTableUse> uses)
{
    // Damage is looked for in the whole list first: with writes(A) and reads(B), a damaged B is
    // named even when A takes no writes.
    for (const FeeTableUse& use : uses)
        if (refuseDamagedFeeTables(host, {use.className}))
            return true;
    for (const FeeTableUse& use : uses) {
        const bool refused =
            use.writes ? refuseFeeTableWrite(host, use.className)
                       : toolkit::refuseTableRead(
                             data::tournament::openForReading(use.className, host.dataHost()).access);
        if (refused)
            return true;
    }
    return false;
}

}  // namespace velm::tournament
