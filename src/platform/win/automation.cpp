/*
 * Keeps the ProgID to complete the failure text: creation() builds the failure, and both forms of
 * invoke pass on that same failure without looking at the method or its arguments.
 */
#include "platform/win/automation.h"

namespace velm::win {

AutomationObject::AutomationObject(std::string progId) : progId_(std::move(progId)) {}

rt::Status AutomationObject::creation() const
{
    return rt::fail(rt::ErrorKind::NotFound, std::string(kAutomationUnavailableText) + progId_);
}

rt::Result<AutomationValue> AutomationObject::invoke(int, const std::vector<AutomationValue>&) const
{
    return creation().failure();
}

rt::Result<AutomationValue> AutomationObject::invoke(std::string_view,
                                                     const std::vector<AutomationValue>&) const
{
    return creation().failure();
}

}  // namespace velm::win
