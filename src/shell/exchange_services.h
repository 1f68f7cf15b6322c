#pragma once
// The event data exchange behind the main window: the report file of "Landesverband" ->
// "Rückmeldung" (DOLVDTA) and the reader of the regional federation's event files that
// the new-event dialog uses. Exchange code reaches the main window only through the host
// made here, over the window registered as the reader's host (OXMLPARSERHOST).

#include "exchange/exchange_host.h"

#include <QPointer>
#include <memory>

namespace velm::toolkit {
class WARTE1;
}

namespace velm::shell {

struct ShellServices;
class VELMSHELLWINDOW;

// The main window as the exchange code sees it.
class ShellExchangeHost : public exchange::ExchangeHost {
public:
    explicit ShellExchangeHost(VELMSHELLWINDOW& window);
    ~ShellExchangeHost() override;

    const data::DataHost& dataHost() const override;
    void MSGSETINFO(std::string_view text, double seconds) override;
    void MSGENDINFO() override;
    data::DBINTERFACE OPENDBINTERFACE() override;
    void INFOBOX(std::string_view text, std::string_view caption) override;
    void beginWait(std::string_view text) override;
    void stepWait() override;
    void endWait() override;
    void processPendingEvents() override;

private:
    VELMSHELLWINDOW& window_;
    QPointer<toolkit::WARTE1> wait_;
};

void installExchangeServices(ShellServices& services);

}  // namespace velm::shell
