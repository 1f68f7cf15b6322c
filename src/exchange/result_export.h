#pragma once
// GENXML: the international federation's result document of one discipline of the current
// event. It reads the event, its competitions, starters, riders, horses and teams, collects
// the document as finished lines and writes them as one UTF-8 file with CR LF line ends.
//
// Display-free: boxes go through ResultExportSink; the tables come in opened by the caller
// (ResultExportTables), so the writer does not depend on how they were opened.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/date.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velm::exchange {

class ResultExportSink {
public:
    virtual ~ResultExportSink() = default;
    virtual void stopBox(const std::string& text, const std::string& caption) = 0;
    virtual void infoBox(const std::string& text) = 0;
};

// The tables the writer reads, positioned and ordered as it relies on.
struct ResultExportTables {
    dbs::DbServer& va;        // VA.DBF, the events
    dbs::DbServer& pr;        // PR.DBF, order 1: VNR+PRNR+ABTLG
    dbs::DbServer& pr1;       // PR1.DBF, order 1: VNR+PRNR+ABTLG
    dbs::DbServer& starters;  // event + "vapr.dbf" in result order: PRNUM+ABTEILUNG+ERGVISUMME
    dbs::DbServer& riders;    // event + "rt.dbf", ordered by RPNR
    dbs::DbServer& horses;    // event + "pf.dbf", ordered by KOPFNR
    dbs::DbServer& teams;     // event + "VAMS.DBF", order 1: MANUM
    // Opens event + "MS.DBF" (team results) shared with order 1 selected.
    std::function<std::unique_ptr<dbs::DbServer>()> openTeamResults;
};

// When the document is generated: local date and time and the offset from UTC in minutes.
struct GeneratedAt {
    rt::Date date;
    int hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;
    static GeneratedAt now();
};

struct ResultExportRequest {
    std::string kind;               // CEVTYP: "DRE", "JMP", "EV" or "A"
    std::string eventNumber;        // _CVANUMMER
    std::string version;            // NVERSION as text
    std::filesystem::path folder;   // where the file goes (OFSERG)
    std::vector<int> specialKinds;  // ASPEZIAL: the numeric kind of special kind 1, 2, ...
    std::string drivingEventCode;   // CEVENTCODE
    GeneratedAt generated = GeneratedAt::now();
};

// The "+hh:mm" / "-hh:mm" form of an offset from UTC.
std::string utcOffsetText(int minutes);

class GENXML {
public:
    GENXML(ResultExportTables tables, ResultExportSink& sink);
    ~GENXML();
    GENXML(const GENXML&) = delete;
    GENXML& operator=(const GENXML&) = delete;

    // Numbers the teams of each nation (XTNAT): the first team of a nation without
    // suffix, further teams "2", "3", ... in team number order; only changed suffixes are
    // written, each under a record lock.
    void NUMBERNATIONTEAMS();

    // Collects and writes the document of the request's kind. Returns the file written;
    // NotFound when there was nothing to export (the user was told), Invalid for a kind
    // this writer does not write, IO when the file could not be created or written (the
    // user was told with the path).
    rt::Result<std::filesystem::path> MAKEXML(const ResultExportRequest& request);

    // The collected lines of the last MAKEXML (ANSI text, without line ends).
    const std::vector<std::string>& lines() const { return AXMLRECORD; }

private:
    struct State;
    void EVENT();
    bool READVA();
    void GETPRFARRAY();
    bool COMPETITION();
    void RESULT();
    void GETATHLET();
    void GETHORSE();
    void RESTRESULT();
    void AUSNORM();
    std::string GETWC() const;
    bool ISMANNSCHAFT() const;
    // Jumping.
    void RESULTJMP();
    void ROUNDJMP(bool jumpOff, const std::string& number, std::string faults, std::string time);
    void ROUNDJMPOUT(bool jumpOff, const std::string& number);
    std::string AUSSTATUS() const;
    std::string AUSSTECHEN() const;
    void AUSROUND();
    // Teams.
    struct MemberRow {
        std::uint32_t record;
        std::string placing;
    };
    std::vector<MemberRow> TEAMGETMANRECORD();
    void TEAMJMP();
    rt::Status WRITEXML(const std::filesystem::path& file);

    // The numeric kind of the competition's special kind (SPEZIAL of PR1), 0 for none.
    int specialKind() const;
    bool twoPhase() const;
    void add(std::string line) { AXMLRECORD.push_back(std::move(line)); }
    std::string field(dbs::DbServer& table, const char* name) const;
    std::string trimmed(dbs::DbServer& table, const char* name) const;

    ResultExportTables tables_;
    ResultExportSink& sink_;
    std::unique_ptr<State> s_;
    std::vector<std::string> AXMLRECORD;
};

}  // namespace velm::exchange
