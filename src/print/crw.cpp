/*
 * Drives the report engine's PE calls for one print job per CRW object and turns their failures
 * into reports. The constructor opens the engine if needed and then the job; the table and formula
 * methods act on that job through SIJOB, until CLOSE or the destructor ends it. The process shares
 * one engine flag and one list of open jobs, and the engine closes once that list is empty. When
 * IERRFLAG allows it, a failure passes through DOERROR to SETERRWARVARIABLES, which fills OERRWAR
 * and queues a copy in reports_ for takeReports or showFirstReport.
 */
#include "print/crw.h"

#include "platform/gui/standard_dialogs.h"
#include "platform/report/pe_calls.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"
#include "print/error_texts.h"

#include <algorithm>

namespace velm::print {

using namespace report;

// The state is built on the first call and shared by the whole process. AJOBLIST holds no list
// until a constructor or openFreshJob makes one, so code that reads it tests for that first.
EngineUse& engineUse()
{
    static EngineUse use;
    return use;
}

namespace {

void forgetJob(JobNumber job)
{
    EngineUse& engine = engineUse();
    if (!engine.AJOBLIST)
        return;
    auto found = std::find(engine.AJOBLIST->begin(), engine.AJOBLIST->end(), job);
    if (found != engine.AJOBLIST->end())
        engine.AJOBLIST->erase(found);
}

// The engine closes with the last job of the process.
void closeEngineWhenUnused()
{
    EngineUse& engine = engineUse();
    // A list that was never made counts as empty. Clearing the flag lets the next constructor open
    // the engine again.
    if (engine.LENGINEOPEN && (!engine.AJOBLIST || engine.AJOBLIST->empty())) {
        PECloseEngine();
        engine.LENGINEOPEN = false;
    }
}

}  // namespace

// A blank folder or C:\EXPORT, in any letter case, is replaced by the user's documents folder,
// which gets a closing slash if it has none. Another folder comes back trimmed but otherwise as
// given, so "C:\EXPORT\" with its trailing backslash is not replaced, and callers can't count on a
// closing separator.
std::string exportFolder(std::string_view folder)
{
    const std::string trimmed = rt::AllTrim(folder);
    if (!trimmed.empty() && rt::Upper(trimmed) != "C:\\EXPORT")
        return trimmed;
    std::string documents = rt::FileSpec(win::documentsFolder()).fullPath();
    if (!documents.empty() && documents.back() != '/' && documents.back() != '\\')
        documents += '/';
    return documents;
}

CRW::CRW(std::optional<std::string> reportFile, std::optional<int> errorMode, const void* connection,
         QWidget* dialogOwner)
{
    // No mode gives 1, the modes 0 to 2 are kept, and a value out of range such as 5 or -1 becomes
    // 0, which makes DOERROR record nothing.
    IERRFLAG = !errorMode ? 1 : (*errorMode >= 0 && *errorMode <= 2 ? *errorMode : 0);

    if (!reportFile) {
        gui::FileDialogRequest request;
        request.owner = dialogOwner;
        request.filters = {{"", "*.RPT"}};
        const gui::FileDialogAnswer answer = gui::openFileDialog(request);
        if (answer.accepted && !answer.path.empty())
            reportFile = answer.path;
    }
    // Reached without a file when the dialog was cancelled. The object then exists with no job,
    // and the engine has not been touched.
    if (!reportFile) {
        DOERROR("CRW:Init", "-", "W", "Interner Fehler: CRW:Init wurde ohne Parameter aufgerufen");
        return;
    }
    SREPORTFILE = *reportFile;

    EngineUse& engine = engineUse();
    if (!engine.AJOBLIST)
        engine.AJOBLIST.emplace();
    if (!engine.LENGINEOPEN) {
        if (PEOpenEngine() == 1)
            engine.LENGINEOPEN = true;
        else
            DOERROR("CRW:Init", "PEOpenEngine", "E");
    }
    // A failed logon is reported but does not stop the job from being opened. The report brings
    // its own text, so the engine is not asked for an error code.
    if (connection && PELogonSQLServerWithPrivateInfo("PDSODBC.DLL", connection) != 1)
        DOERROR("CRW:Init", "PELogonSQLServerWithPrivateInfo()", "W",
                "ODBC Handle f\xFCr Report ist ung\xFCltig");
    if (engine.LENGINEOPEN) {
        SIJOB = PEOpenPrintJob(SREPORTFILE);
        if (SIJOB == 0) {
            DOERROR("CRW:Init", "PEOpenPrintJob", "E");
        } else {
            // Listing the job keeps the engine open for it; LINITOK is what later allows the
            // destructor to close it.
            engine.AJOBLIST->push_back(SIJOB);
            LINITOK = true;
        }
    }
}

CRW::~CRW()
{
    // A job still open is closed, and the engine with the last job; the base class's own
    // CLOSE runs here, whatever a subclass made of it.
    if (!jobClosed_ && LINITOK) {
        // The number must still be listed, so a job already taken off the list is not closed a
        // second time.
        const auto& jobs = engineUse().AJOBLIST;
        if (jobs && std::find(jobs->begin(), jobs->end(), SIJOB) != jobs->end())
            CRW::CLOSE();
    }
}

// Cancels a job that has not reached Completed, then closes it. If the close fails, the job stays
// listed and jobClosed_ stays unset: the engine remains open and the destructor tries once more.
bool CRW::CLOSE()
{
    GETJOBSTATUS();
    if (SIJOBSTATUS < pe_status::Completed)
        PECancelPrintJob(SIJOB);
    bool closed = false;
    if (PEClosePrintJob(SIJOB)) {
        forgetJob(SIJOB);
        closed = true;
        jobClosed_ = true;
    } else {
        DOERROR("CRW:Close", "PEClosePrintJob", "W");
    }
    closeEngineWhenUnused();
    return closed;
}

// Opens a second job on the same report file, independent of SIJOB. The caller must hand a
// non-zero result to closeFreshJob, or its list entry keeps the engine open.
JobNumber CRW::openFreshJob(const std::string& method)
{
    const JobNumber fresh = PEOpenPrintJob(SREPORTFILE);
    if (fresh == 0) {
        DOERROR(method, "PEOpenPrintJob", "W", "", fresh);
        return 0;
    }
    // Listed with the open jobs while it runs: the wrapper's own job closed meanwhile (its
    // preview ended while the print was laid out) leaves the engine open under it.
    EngineUse& engine = engineUse();
    if (!engine.AJOBLIST)
        engine.AJOBLIST.emplace();
    engine.AJOBLIST->push_back(fresh);
    return fresh;
}

bool CRW::closeFreshJob(JobNumber fresh, const std::string& method)
{
    // The failure is reported before the engine may close, because the report asks the engine for
    // the job's error. Unlike CLOSE, this takes the job off the list even when closing failed.
    const bool closed = PEClosePrintJob(fresh);
    if (!closed)
        DOERROR(method, "PEClosePrintJob", "W", "", fresh);
    forgetJob(fresh);
    closeEngineWhenUnused();
    return closed;
}

void CRW::ODS(std::string_view text) const
{
    // The trace goes nowhere.
    (void)("CrwJob (" + std::to_string(SIJOB) + ") -->" + std::string(text));
}

std::vector<CrwReport> CRW::takeReports()
{
    return std::exchange(reports_, {});
}

// Empties the queue but shows just the oldest report; later ones are dropped. OERRWAR is filled
// again first, since it holds whatever was reported last.
bool CRW::showFirstReport()
{
    const std::vector<CrwReport> reports = takeReports();
    if (reports.empty())
        return false;
    OERRWAR.SERRCODE(reports.front().code);
    OERRWAR.SERRMETHOD = reports.front().method;
    OERRWAR.SERRFUNCTION = reports.front().function;
    OERRWAR.SERRTEXT = reports.front().text;
    OERRWAR.SHOW();
    return true;
}

// ---- Error reports -------------------------------------------------------------------

bool CRW::DOERROR(std::optional<std::string> method, std::optional<std::string> function,
                  std::optional<std::string> kind, std::optional<std::string> text,
                  std::optional<JobNumber> job)
{
    // The return value is true even when nothing is recorded, so it says nothing about the
    // outcome. Without a text the engine is asked for one, and without a job number SIJOB is used.
    if (IERRFLAG == 1 || IERRFLAG == 2)
        SETERRWARVARIABLES(method.value_or("Unbekannte Methode"), function.value_or("Unbekannte Funktion"),
                           kind.value_or(""), text.value_or(""), job.value_or(SIJOB));
    return true;
}

bool CRW::SETERRWARVARIABLES(std::string method, std::string function, std::optional<std::string> kind,
                             std::string text, JobNumber job)
{
    // The engine's texts are looked up before the reporter is filled, so that a failure of
    // the lookup (reported itself) leaves the reporter holding this report.
    bool result = true;
    const std::string letter = kind.value_or("W");
    std::string code = letter + "CCR-";
    // A caller's own text gives a code without a number, such as "WCCR-". An empty text means the
    // engine failed: its error number, say 512, gives "WCCR512" and is kept in ILASTERROR.
    if (text.empty()) {
        const int engineCode = PEGetErrorCode(job);
        code = letter + "CCR" + std::to_string(engineCode);
        ILASTERROR = engineCode;
        // Cancelling is not treated as an error: no report is queued and OERRWAR keeps its
        // previous text, though its method, function and code are still replaced below.
        if (engineCode == report::pe_error::Cancelled) {
            result = false;
        } else if (engineCode == 0) {
            // The engine names no error, so the job's status text stands in for one.
            GETJOBSTATUS();
            text = SJOBSTATUS;
        } else {
            // While the engine's own text is being looked up, a failure of that lookup is
            // recorded without looking it up again.
            const std::string detail = lookingUpErrorText_ ? std::string() : GETPEERRORTEXT(job);
            // The template is named as the user finds it on this system, not in the
            // program's form with its backslashes.
            text = GETERRORTEXT(engineCode) + "\r(" + detail + ")\r\r" + std::string(kReportLinePrefix) +
                   rt::FileSpec(SREPORTFILE).shownPath();
        }
    }
    OERRWAR.SERRMETHOD = method;
    OERRWAR.SERRFUNCTION = function;
    OERRWAR.SERRCODE(code);
    if (result)
        OERRWAR.SERRTEXT = text;
    if (result)
        reports_.push_back({code, method, function, text});
    return result;
}

std::string CRW::GETERRORTEXT(int code) const
{
    return std::string(print::GETERRORTEXT(code));
}

std::string CRW::GETPEERRORTEXT(JobNumber job)
{
    // The flag breaks a loop: a failure in here calls DOERROR, which would otherwise come back for
    // the engine's text again. There is no early return, so the flag is cleared on both the
    // failing and the successful path.
    lookingUpErrorText_ = true;
    std::string text;
    TextHandle handle = 0;
    std::int16_t length = 0;
    if (!PEGetErrorText(job, handle, length)) {
        DOERROR("CRW:GetPeErrorText", "PEGetErrorText", "W");
    } else {
        std::string buffer(static_cast<std::size_t>(std::max<std::int16_t>(length, 0)) + 1, '\0');
        if (!PEGetHandleString(handle, buffer.data(), length))
            DOERROR("CRW:GetPeErrorText", "PEGetHandleString", "E");
        else
            text = buffer.c_str();
    }
    lookingUpErrorText_ = false;
    return text;
}

std::string CRW::handleText(TextHandle handle, std::int16_t length, const std::string& method)
{
    // One byte more than the reported length leaves room for the terminator: 11 characters get 12
    // bytes, and a zero or negative length gets 1. The returned text ends at the first null byte.
    std::string buffer(static_cast<std::size_t>(std::max<std::int16_t>(length, 0)) + 1, '\0');
    if (!PEGetHandleString(handle, buffer.data(), length)) {
        DOERROR(method, "PEGetHandleString", "E");
        return {};
    }
    return buffer.c_str();
}

// ---- Tables and formulas -------------------------------------------------------------

int CRW::GETNTABLES()
{
    const int count = PEGetNTables(SIJOB);
    if (count == -1)
        DOERROR("CRW:GetNTables", "PEGetNTables", "W");
    return count;
}

std::string CRW::GETTABLES()
{
    // A count of -1 (already reported) or 0 skips the loop and gives an empty string. The engine
    // numbers tables from 0, hence i - 1. A location that can't be read leaves a gap between the
    // separators, as in "a, , c".
    const int count = GETNTABLES();
    std::string tables;
    for (int i = 1; i <= count; ++i) {
        tables += GETNTHTABLELOCATION(i - 1);
        if (i < count)
            tables += ", ";
    }
    return tables;
}

std::string CRW::GETNTHTABLELOCATION(int table)
{
    TableLocation location;
    if (!PEGetNthTableLocation(SIJOB, static_cast<std::int16_t>(table), location)) {
        DOERROR("CRW:GetNthTableLocation", "PEGetNthTableLocation", "W");
        return {};
    }
    return location.location;
}

bool CRW::SETNTHTABLELOCATION(std::optional<std::string> location, int table)
{
    if (!location) {
        DOERROR("CRW:SetNthTableLocation", "-", "W",
                "Interner Fehler: Die Methode SetNthTableLocation wurde mit falschen Parametern aufgerufen");
        return false;
    }
    // The location record holds at most 255 characters; a longer location is refused.
    if (location->size() > 255) {
        DOERROR("CRW:SetNthTableLocation", "-", "W",
                "Interner Fehler: Die Methode SetNthTableLocation wurde mit falschen Parametern aufgerufen");
        return false;
    }
    const bool answer =
        PESetNthTableLocation(SIJOB, static_cast<std::int16_t>(table), TableLocation{*location});
    if (!answer)
        DOERROR("CRW:SetNthTableLocation", "PESetNthTableLocation", "W");
    return answer;
}

std::string CRW::GETNTHTABLETYPE(int table)
{
    TableType type;
    if (!PEGetNthTableType(SIJOB, static_cast<std::int16_t>(table), type)) {
        DOERROR("CRW:GetNthTableType", "PEGetNthTableType", "W");
        return {};
    }
    return type.descriptiveName;
}

// An empty result can mean a refused name, a failed read or an empty formula; the two failures
// differ from the last by the report they leave.
std::string CRW::GETFORMULA(std::string_view name)
{
    if (name.empty()) {
        DOERROR("CRW:GetFormula", "-", "W",
                "Interner Fehler: Die Methode CRW:GetFormula wurde mit NIL Parameter aufgerufen");
        return {};
    }
    TextHandle handle = 0;
    std::int16_t length = 0;
    if (!PEGetFormula(SIJOB, name, handle, length)) {
        DOERROR("CRW:GetFormula", "PEGetFormula", "W");
        return {};
    }
    return handleText(handle, length, "CRW:GetFormula");
}

bool CRW::SETFORMULA(std::string_view name, std::string_view text)
{
    if (name.empty() || text.empty()) {
        DOERROR("CRW:SetFormula", "-", "W",
                "Interner Fehler: Die Methode CRW:SetFormula wurde mit NIL Parametern aufgerufen");
        return false;
    }
    // The old text is fetched before it is overwritten, because the engine checks a formula only
    // once it is set. If the check fails, the old text is put back and the method returns false.
    const std::string old = GETFORMULA(name);
    if (!PESetFormula(SIJOB, name, text)) {
        DOERROR("CRW:SetFormula (1)", "PESetFormula", "W");
        return false;
    }
    if (PECheckFormula(SIJOB, name))
        return true;
    const std::string formula = "@" + std::string(name) + " " + std::string(text);
    // Reported before the old text is restored, so the error code is read before another formula
    // call is made on the job. The "@" appears in the message only; the engine gets the bare name.
    DOERROR("CRW:SetFormula (2)", "PECheckFormula: " + formula, "W");
    if (!PESetFormula(SIJOB, name, old))
        DOERROR("CRW:SetFormula (3)", "PESetFormula: " + formula, "W");
    return false;
}

std::string CRW::GETSELECTIONFORMULA()
{
    TextHandle handle = 0;
    std::int16_t length = 0;
    if (!PEGetSelectionFormula(SIJOB, handle, length)) {
        DOERROR("CRW:GetSelectionFormula", "PEGetSelectionFormula", "W");
        return {};
    }
    return handleText(handle, length, "CRW:GetSelectionFormula");
}

std::string CRW::reportTitle()
{
    TextHandle handle = 0;
    std::int16_t length = 0;
    // A title that can't be fetched gives an empty string without a report; a failure to read its
    // text through the handle is reported.
    if (!PEGetReportTitle(SIJOB, handle, length))
        return {};
    return handleText(handle, length, "CRW:GetReportTitle");
}

// An empty text is passed on to the engine, unlike in SETFORMULA. Any answer other than 1 counts
// as failure, and the report carries the rejected formula.
bool CRW::SETSELECTIONFORMULA(std::string_view text)
{
    const std::int16_t answer = PESetSelectionFormula(SIJOB, text);
    if (answer != 1)
        DOERROR("CRW:SetSelectionFormula", "PESetSelectionFormula: " + std::string(text), "W");
    return answer == 1;
}

}  // namespace velm::print
