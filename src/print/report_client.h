#pragma once
// NREPORTCLIENT remote-controls a separate report writer's run time over DDE: it starts the
// run time, connects to its service and sends it macro commands in square brackets. This
// platform has no DDE, so the connection and every command report "not available" (a
// warning box, LHASANERROR TRUE). Values that would change a command's meaning ("[", "]",
// "(", ")", "'") are refused with a warning instead of being pasted into it. Nothing in the
// program creates a client. Texts are Windows-1252.

#include "platform/runtime/file_location.h"
#include "platform/runtime/value.h"
#include "platform/win/dde_client.h"

#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace velm::print {

class NREPORTCLIENT : public win::DdeClient {
public:
    // Starts the run time from its command line (empty: a "Kein Programm zum Starten
    // übergeben" box) and connects to its service.
    NREPORTCLIENT(QWidget* owner, std::string_view reportFile, std::string_view runtimeCommandLine = {});

    NREPORTCLIENT& APPMAX();
    NREPORTCLIENT& APPMIN();
    NREPORTCLIENT& HIDE();
    NREPORTCLIENT& RESTORE();
    NREPORTCLIENT& WINMAX();
    NREPORTCLIENT& WINMIN();
    NREPORTCLIENT& WINCLOSE();
    NREPORTCLIENT& FILECLOSE();
    NREPORTCLIENT& FILEEXIT();
    NREPORTCLIENT& CLOSE();
    NREPORTCLIENT& REPORTEXIT() { return FILEEXIT(); }
    NREPORTCLIENT& SHOW(int showState = 1)
    {
        (void)showState;
        return *this;
    }

    NREPORTCLIENT& FILEOPEN(std::string_view reportFile);
    NREPORTCLIENT& OPEN(std::string_view reportFile) { return FILEOPEN(reportFile); }
    NREPORTCLIENT& QUERY(std::string_view query);
    NREPORTCLIENT& SAVEA(std::string_view fileName);
    NREPORTCLIENT& SETTITLE(std::string_view title);
    NREPORTCLIENT& MOVE(std::string_view x, std::string_view y);
    NREPORTCLIENT& SIZE(std::string_view width, std::string_view height);
    NREPORTCLIENT& EXPORTFILEASCI(std::string_view fileName);
    NREPORTCLIENT& EXPORTFILERTF(std::string_view fileName);

    // Report-level commands (item CREPORT); each returns LHASANERROR.
    bool PASSPARM(const rt::Value& number, const rt::Value& value, std::string_view kind = "C");
    bool PREVIEW();
    bool PRINT(bool wait = true);

    const std::vector<rt::Value>& PARAMETERARRAY() const { return APARMARRAY; }
    void PARAMETERARRAY(std::vector<rt::Value> parameters);

    QWidget* OWNER = nullptr;
    bool LHASANERROR = false;
    std::string CREPORT;
    bool LOPEN = false;
    std::string CCOMMAND;
    std::vector<rt::Value> APARMARRAY;
    rt::FileSpec OREPORTFILE;

    // Names in the box texts and the service the client connects to.
    static constexpr std::string_view kRuntimeName = "Velm";
    static constexpr std::string_view kWriterName = "Report Writer";
    static constexpr std::string_view kServiceName = "RPTRUN";

protected:
    void clientError(int errorType) override;

private:
    NREPORTCLIENT& send(std::string command, std::string_view item = "JUNK");
    // False (after a warning box) when a value would change the command's meaning.
    bool acceptable(std::string_view value);
};

// A value as command text: a text trimmed, a number rounded to a whole number, anything
// else empty.
std::string NALLTRIM(const rt::Value& value);

// Starts a command line without a shell; an empty one shows "Kein Programm zum Starten
// übergeben". Returns FALSE in both cases.
bool RUNPROGRAM(std::string_view commandLine, int showStateIndex = 2);

}  // namespace velm::print
