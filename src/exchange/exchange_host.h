#pragma once
// What the exchange code needs of the main window, which it cannot see: the data folder
// and active event, the status window, the import tables, message boxes and the wait
// dialog. The main window registers itself as the reader's host at start-up; tests give
// a fake.

#include "data/data_host.h"
#include "data/dbinterface.h"

#include <string_view>

namespace velm::exchange {

class ExchangeHost {
public:
    virtual ~ExchangeHost() = default;

    // The data folder and the active event number (_CVANUMMER).
    virtual const data::DataHost& dataHost() const = 0;
    // The status window's line, shown for that many seconds.
    virtual void MSGSETINFO(std::string_view text, double seconds) = 0;
    // Takes the status window's line away at once (a step that stopped early).
    virtual void MSGENDINFO() {}
    // Fresh, empty scratch copies of the event and exam tables and the lookup servers.
    virtual data::DBINTERFACE OPENDBINTERFACE() = 0;
    virtual void INFOBOX(std::string_view text, std::string_view caption) = 0;
    // The wait dialog while a file is read: shown with a text, advanced, closed.
    virtual void beginWait(std::string_view /*text*/) {}
    virtual void stepWait() {}
    virtual void endWait() {}
    // Lets pending window events run, so the user interface stays responsive.
    virtual void processPendingEvents() {}
    // Age limits of the entry-file import's classes: youth riders and young riders.
    virtual int NAKLJR() const { return 19; }
    virtual int NAKLREI() const { return 22; }
};

}  // namespace velm::exchange
