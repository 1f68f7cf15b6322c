#include "shell/exchange_services.h"

#include "exchange/velm_xml.h"
#include "exchange/xml_parser.h"
#include "platform/gui/event_pump.h"
#include "shell/msg_wnd.h"
#include "shell/velm_shell_window.h"
#include "toolkit/message_boxes.h"
#include "toolkit/wait_dialogs.h"

namespace velm::shell {

ShellExchangeHost::ShellExchangeHost(VELMSHELLWINDOW& window) : window_(window) {}

ShellExchangeHost::~ShellExchangeHost()
{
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
    endWait();
    wait_ = new toolkit::WARTE1(nullptr);
    wait_->SETTEXT(text, "", 1);
    wait_->SHOW();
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
    if (!wait_->hasEnded())
        wait_->ENDDIALOG();
    wait_->deleteLater();
    wait_ = nullptr;
}

void ShellExchangeHost::processPendingEvents()
{
    gui::processPendingEvents();
}

rt::Result<std::string> ShellEventFileReader::readEventFile(const std::filesystem::path& file,
                                                            const NumberCheck& acceptNumber)
{
    if (!OXMLPARSERHOST)
        return rt::fail(rt::ErrorKind::Other, "");
    ShellExchangeHost host(*OXMLPARSERHOST);
    exchange::XMLPARSER reader(file, host, acceptNumber);
    const rt::Status read = reader.READDATA(2);
    reader.CLOSE();
    if (!read)
        return read.failure();
    return reader.CSNUMMER;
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
    static ShellEventFileReader reader;
    services.eventFileReader = &reader;
}

}  // namespace velm::shell
