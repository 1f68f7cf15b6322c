#pragma once
// What the data servers read from the main window: the data folder, the active event's
// number, the program folder and the locale code. The main window implements this; tests
// give a fake pointing at a temp folder. Servers take the values at the moment they open
// their table.

#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velm::data {

// Whether a check of the tables has looked at a table in this session (see
// DataHost::sessionCheck).
enum class SessionCheck {
    NoneRuns,  // the host runs no check of its tables (the tournament programs, the tools)
    LookedAt,  // a check of this session looked at it: its opens build what it lacks
    NotYet,    // the host checks its tables, and no check of this session has looked at this one
};

class DataHost {
public:
    virtual ~DataHost() = default;

    // CDATAPATH: the data folder as the main window holds it now. The badge program's
    // table servers create and open their tables here.
    virtual std::filesystem::path CDATAPATH() const = 0;
    // _CDATAPATH: the copy of the data folder made at program start; the judges, clubs and
    // regional-federation servers use it.
    virtual std::filesystem::path startDataPath() const = 0;
    // _CVANUMMER: the active event's number, blanks removed ("S" followed by nine digits).
    virtual std::string CVANUMMER() const = 0;
    // _CAPPLPATH: the program folder, where the localisation texts lie ("LOCALE.DBF").
    virtual std::filesystem::path CAPPLPATH() const;
    // _CLOCALE: the locale code that names the list catalogue ("EN" -> "ListdefEN.dbf");
    // empty unless set.
    virtual std::string CLOCALE() const { return {}; }
    // Why the program takes no writes into the table at `table` although the system would
    // (the start-up check left it in an older layout): its servers then open it for reading
    // only, as a table the system lets read but not write. None for every other table.
    virtual std::optional<rt::Error> writeRefusal(const std::filesystem::path& /*table*/) const
    {
        return std::nullopt;
    }
    // Whether a check of this session has looked at the table at `table`: an open of a table
    // no check has looked at builds nothing in it (no index file, no header mark) and reads
    // it with orders from its records, until a check has asked what the table needs. A host
    // that runs no check answers NoneRuns: its opens then leave unwritten only the tables
    // whose state calls for a question (see data/unasked_open.h).
    virtual SessionCheck sessionCheck(const std::filesystem::path& /*table*/) const
    {
        return SessionCheck::NoneRuns;
    }
    // Why nothing may be written into the active event any more: another station deleted it
    // since this station made it active. The commands that work in the active event refuse
    // with it, and so do the opens for writing of its results table, which is then not made
    // again either. None while the event is there (and for every host but the main window's).
    virtual std::optional<rt::Error> activeEventRefusal() const { return std::nullopt; }
    // Whether a window says `notice` (its box on a table it cannot write, named with the
    // window) for the first time: the main window remembers what its windows said until its
    // next start-up check, so that a window opened again does not say it again. Always true
    // without a main window.
    virtual bool firstNotice(const std::string& /*notice*/) const { return true; }
};

// A host with fixed values, for callers that open servers on a folder of their own (the
// event import's scratch copies) and for tests.
class FixedDataHost : public DataHost {
public:
    explicit FixedDataHost(std::filesystem::path folder, std::string eventNumber = {})
        : folder_(std::move(folder)), eventNumber_(std::move(eventNumber))
    {}

    std::filesystem::path CDATAPATH() const override { return folder_; }
    std::filesystem::path startDataPath() const override { return folder_; }
    std::string CVANUMMER() const override { return eventNumber_; }
    std::filesystem::path CAPPLPATH() const override
    {
        return programFolder_.empty() ? DataHost::CAPPLPATH() : programFolder_;
    }
    std::string CLOCALE() const override { return localeCode_; }

    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    void setEventNumber(std::string number) { eventNumber_ = std::move(number); }
    void setProgramFolder(std::filesystem::path folder) { programFolder_ = std::move(folder); }
    void setLocaleCode(std::string code) { localeCode_ = std::move(code); }

private:
    std::filesystem::path folder_;
    std::string eventNumber_;
    std::filesystem::path programFolder_;
    std::string localeCode_;
};

// The caller's host with the event `eventNumber` active in its place: for a look at the results
// table of an event before it is made active. Everything else is the caller's: its folders,
// the tables it holds back and the ones its checks have looked at.
class OtherEventHost : public DataHost {
public:
    OtherEventHost(const DataHost& host, std::string eventNumber) : host_(host), eventNumber_(std::move(eventNumber))
    {}

    std::filesystem::path CDATAPATH() const override { return host_.CDATAPATH(); }
    std::filesystem::path startDataPath() const override { return host_.startDataPath(); }
    std::string CVANUMMER() const override { return eventNumber_; }
    std::filesystem::path CAPPLPATH() const override { return host_.CAPPLPATH(); }
    std::string CLOCALE() const override { return host_.CLOCALE(); }
    std::optional<rt::Error> writeRefusal(const std::filesystem::path& table) const override
    {
        return host_.writeRefusal(table);
    }
    SessionCheck sessionCheck(const std::filesystem::path& table) const override { return host_.sessionCheck(table); }
    bool firstNotice(const std::string& notice) const override { return host_.firstNotice(notice); }

private:
    const DataHost& host_;
    std::string eventNumber_;
};

// The program's message for an event number that breaks the rule below.
extern const char* const kInvalidEventNumberMessage;

// The one rule for event numbers, program-wide: ten characters, an upper-case letter (the
// prefix, "S" for the program's own events) then nine upper-case letters or digits. The
// tournament tables' nine-character VNR is the nine characters after the prefix.
// Surrounding blanks are not accepted. Event numbers become file names, so nothing else
// may reach a path.
bool isValidEventNumber(std::string_view number);

// The number with surrounding blanks removed when it is valid, else the program's message.
rt::Result<std::string> checkedEventNumber(std::string_view number);

// The refusal of a command on an event whose stored number breaks the rule above (another
// program kept "s000000042" or "S12345"): it names the event and the number as stored, says
// what a number of Velm looks like and the way on. `refused` ends "kann nicht ... werden"
// ("aktiviert", "gesichert").
std::string storedEventNumberText(std::string_view stored, std::string_view eventName, std::string_view refused);

// Why nothing of the active event can be kept when its stored number breaks the rule above
// (another program wrote it into the active-event table): the number as stored and the way on.
std::string activeEventNumberText(std::string_view stored);

}  // namespace velm::data
