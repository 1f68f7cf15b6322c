#pragma once
// The wrappers of the federation lookup library Quorvel: its event interface and dispatch
// interface under the ProgID "Dunap.Quorvel", and the plain object of its second entry
// point "QuorvelDll.QuorvelDll". Every call goes through the platform's automation
// objects, which answer "not available" on this system; the wrappers hand that on.

#include "platform/win/automation.h"

#include <QObject>

#include <string>
#include <string_view>

namespace velm::exchange {

inline constexpr std::string_view kQuorvelProgId = "Dunap.Quorvel";
inline constexpr std::string_view kQuorvelDllProgId = "QuorvelDll.QuorvelDll";

// ICOM_EVENTS: the component's event interface: no functions, no properties.
class ICOM_EVENTS : public win::AutomationObject {
public:
    // An empty ProgID means "Dunap.Quorvel".
    explicit ICOM_EVENTS(std::string_view progId = {});
    static constexpr int kFunctions = 0;
    static constexpr int kProperties = 0;
};

// IFEICOM_INTERFACE: the dispatch interface; its 11 functions are the 7 of the standard
// dispatch interface and the four below, called by dispatch identifier.
class IFEICOM_INTERFACE : public win::AutomationObject {
public:
    explicit IFEICOM_INTERFACE(std::string_view progId = {});
    static constexpr int kFunctions = 11;
    static constexpr int kProperties = 0;

    rt::Status Initialize();
    rt::Status Initialize_2(std::string_view first, std::string_view second, std::string_view third);
    rt::Result<bool> GetHorse(std::string_view horse);
    rt::Result<bool> GetAthlete(std::string_view athlete);
};

// FEIDLL: the second entry point's object with its owner.
class FEIDLL {
public:
    explicit FEIDLL(QObject* owner);
    QObject* OOWNER() const { return owner_; }
    win::AutomationObject& OCOM() { return com_; }
    // Calls Initialize late-bound by name.
    rt::Result<win::AutomationValue> INITIALIZE();

private:
    QObject* owner_;
    win::AutomationObject com_;
};

}  // namespace velm::exchange
