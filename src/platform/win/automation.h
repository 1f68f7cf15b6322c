#pragma once
// OLE automation objects as the program's lookup-library wrappers expect them: created on
// a ProgID, methods invoked late-bound by dispatch identifier or by name. This platform
// has no COM: no object can be created, every creation and every call answers "not
// available" (kind NotFound) and no call reaches anything.

#include "platform/runtime/result.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velm::win {

// An automation argument or result: nothing, a logical, a number or a text (BSTR).
using AutomationValue = std::variant<std::monostate, bool, double, std::string>;

inline constexpr std::string_view kAutomationUnavailableText =
    "Die Automatisierungskomponente ist auf diesem System nicht verf\xFC"
    "gbar: ";

class AutomationObject {
public:
    // OLEAUTOOBJECT / OLEAUTOOBJECTEX: the object of the ProgID; never created here.
    explicit AutomationObject(std::string progId);

    const std::string& progId() const { return progId_; }
    // Whether the object was created (never on this platform), and why not.
    bool created() const { return false; }
    rt::Status creation() const;

    // A method call by dispatch identifier, or late-bound by name.
    rt::Result<AutomationValue> invoke(int dispatchId, const std::vector<AutomationValue>& arguments) const;
    rt::Result<AutomationValue> invoke(std::string_view method,
                                       const std::vector<AutomationValue>& arguments) const;

private:
    std::string progId_;
};

}  // namespace velm::win
