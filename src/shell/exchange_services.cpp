/*
 * Lets the exchange code use the main window's data, message window and wait dialog through a
 * ShellExchangeHost. Writing a report file makes a host for the calling window, while the event
 * file reader asks for a new host over the registered window. Each host keeps at most one wait
 * dialog, which beginWait opens, stepWait advances and endWait closes.
 */
#include "shell/exchange_services.h"

#include "events/exchange_file_reader.h"
#include "exchange/velm_xml.h"
#include "platform/gui/event_pump.h"
#include "shell/msg_wnd.h"
#include "shell/velm_shell_window.h"
#include "toolkit/message_boxes.h"
#include "toolkit/wait_dialogs.h"

namespace velm::shell {

ShellExchangeHost::ShellExchangeHost(VELMSHELLWINDOW& window) : window_(window) {}

ShellExchangeHost::~ShellExchangeHost()
{
    // Closes a wait dialog that is still open when the exchange is left early.
    endWait();
}

const data::DataHost& ShellExchangeHost::dataHost() const
{
    return window_.dataHost();
}

void ShellExchangeHost::MSGSETINFO(std::string_view text, double seconds)
{
    if (OMSGWND)
        OMSGWND->SETINFO(text, seconds);
}

void ShellExchangeHost::MSGENDINFO()
{
    if (OMSGWND)
        OMSGWND->ENDE();
}

data::DBINTERFACE ShellExchangeHost::OPENDBINTERFACE()
{
    return window_.OPENDBINTERFACE();
}

void ShellExchangeHost::INFOBOX(std::string_view text, std::string_view caption)
{
    if (caption.empty())
        toolkit::INFOBOX(text);
    else
        toolkit::INFOBOX(text, caption);
}

void ShellExchangeHost::beginWait(std::string_view text)
{
    // A second beginWait replaces the first dialog instead of leaving it on screen.
    endWait();
    wait_ = new toolkit::WARTE1(nullptr);
    wait_->SETTEXT(text, "", 1);
    wait_->SHOW();
    // Lets the dialog paint before the long work starts.
    gui::processPendingEvents();
}

void ShellExchangeHost::stepWait()
{
    if (wait_ && !wait_->hasEnded())
        wait_->DOPROGRESS();
}

void ShellExchangeHost::endWait()
{
    if (!wait_)
        return;
    // A dialog that has already ended is not ended twice, but is still deleted below.
    if (!wait_->hasEnded())
        wait_->ENDDIALOG();
    // Deleted from the event loop, since its own events may still be in progress.
    wait_->deleteLater();
    wait_ = nullptr;
}

void ShellExchangeHost::processPendingEvents()
{
    gui::processPendingEvents();
}

void installExchangeServices(ShellServices& services)
{
    services.reportFileWriter = [](VELMSHELLWINDOW& window, const rt::FileSpec& file) {
        ShellExchangeHost host(window);
        exchange::VELMXML writer(host);
        rt::Status written = writer.WRITEXML(file);
        writer.DESTROY();
        return written;
    };
    // The reader reaches the window registered as its host (none before start-up ends).
    static events::ExchangeFileReader reader([]() -> std::unique_ptr<exchange::ExchangeHost> {
        if (!OXMLPARSERHOST)
            return nullptr;
        return std::make_unique<ShellExchangeHost>(*OXMLPARSERHOST);
    });
    // The service keeps a plain pointer, so the reader is static and outlives this call.
    services.eventFileReader = &reader;
}

}  // namespace velm::shell
