/*
 * Passes horse and athlete lookups to an automation component and turns its loosely typed answers
 * into statuses and booleans. IFEICOM_INTERFACE calls by number, FEIDLL by name; a failed call
 * hands its failure on to the caller.
 */
#include "exchange/entry_import_lookup.h"

namespace velm::exchange {
namespace {

std::string progIdOr(std::string_view progId)
{
    return std::string(progId.empty() ? kQuorvelProgId : progId);
}

rt::Result<bool> logical(const rt::Result<win::AutomationValue>& answer)
{
    if (!answer)
        return answer.failure();
    const auto* value = std::get_if<bool>(&*answer);
    // A successful call that answers something other than a bool yields false, not a failure.
    return value && *value;
}

rt::Status status(const rt::Result<win::AutomationValue>& answer)
{
    if (!answer)
        return answer.failure();
    return {};
}

}  // namespace

ICOM_EVENTS::ICOM_EVENTS(std::string_view progId) : win::AutomationObject(progIdOr(progId)) {}

IFEICOM_INTERFACE::IFEICOM_INTERFACE(std::string_view progId) : win::AutomationObject(progIdOr(progId)) {}

rt::Status IFEICOM_INTERFACE::Initialize()
{
    // The identifiers 1 to 4 used here must match the component's own numbering; a changed one
    // would address another function.
    return status(invoke(1, {}));
}

rt::Status IFEICOM_INTERFACE::Initialize_2(std::string_view first, std::string_view second,
                                           std::string_view third)
{
    return status(invoke(2, {std::string(first), std::string(second), std::string(third)}));
}

rt::Result<bool> IFEICOM_INTERFACE::GetHorse(std::string_view horse)
{
    return logical(invoke(3, {std::string(horse)}));
}

rt::Result<bool> IFEICOM_INTERFACE::GetAthlete(std::string_view athlete)
{
    return logical(invoke(4, {std::string(athlete)}));
}

// The owner is only stored for OOWNER and is not deleted here.
FEIDLL::FEIDLL(QObject* owner) : owner_(owner), com_(std::string(kQuorvelDllProgId)) {}

rt::Result<win::AutomationValue> FEIDLL::INITIALIZE()
{
    return com_.invoke("Initialize", {});
}

}  // namespace velm::exchange
