#pragma once
// LOGFILE writes debug messages and dumps of run-time error records to a text log whose name
// follows from the program's own file name (or a name given), optionally in the web
// server's log folder, with a backup copy of an old log when a new one is started.
// WINDLLVERSION reads the version of a module that is already loaded in the process.
//
// Paths are program text: Windows-style ("C:\Prog\Velm.log") or native ("/opt/velm/Velm.log");
// both "\" and "/" separate folders. Each write opens the log, appends and closes it again,
// so several processes may write one log.

#include "platform/runtime/os_file.h"
#include "platform/runtime/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm::toolkit {

// The program's own file path ("whole" false: only the part after the last separator).
// With the run-time settings' program folder set, the program file lies there.
std::string EXEPATH(bool whole = true);
// The path up to and including its last separator; the path itself when it has none.
std::string FILEFOLDER(std::string_view path);
// The web server's log folder from the machine-wide registry value
// "SYSTEM\CurrentControlSet\Services\W3SVC\Parameters" "LogFileDirectory" (with
// "%SystemRoot%" replaced by the environment's SystemRoot, else "c:\winnt"); empty when there
// is none, as there is no Windows system folder to fall back on.
std::string WEBLOGFOLDER();

enum class FileOpenMode { ReadWrite, Create };
// Opens (or creates, truncating) the file, trying up to 10 times 1 ms apart while the
// failure is a sharing or network error.
rt::Result<rt::OsFile> FOPENRETRY(std::string_view fileName, FileOpenMode mode);

// The run time's error object as DUMPERROR writes it. Fields whose text form the dump shows
// are values; type fields hold value-type numbers (ValueKind); the three exception fields
// are numbers shown in hexadecimal for sub-code 5333.
struct ErrorRecord {
    rt::Value SubSystem;
    rt::Value SubCode;
    std::uint32_t GenCode = 0;
    std::optional<std::string> Stack;  // missing: the error object has no Stack member
    std::uint32_t OsCode = 0;
    std::uint32_t ArgType = 0;
    std::uint32_t FuncPtr = 0;
    rt::Value ArgNum;
    std::uint32_t FuncSym = 0;
    rt::Value Severity;
    rt::Value CanDefault;
    rt::Value CanRetry;
    rt::Value CanSubstitute;
    rt::Value Operation;
    rt::Value Description;
    rt::Value FileName;
    rt::Value Tries;
    rt::Value FileHandle;
    rt::Value SubCodeText;
    rt::Value Arg;
    std::uint32_t ArgTypeReq = 0;
    rt::Value MaxSize;
    std::uint32_t SubstituteType = 0;
    rt::Value CallFuncSym;
};

class LOGFILE {
public:
    // fileName: empty gives the program's own file name; a name without a folder lies in
    // the program's folder. The log is the name with its extension replaced by "log" (in
    // the web server's log folder when webServer is true). With append false an existing
    // log is copied to the backup name and started anew.
    explicit LOGFILE(std::string_view fileName = {}, bool webServer = false, bool append = true);

    const std::string& FNAME() const { return fileName_; }
    const std::string& FNAME(std::string_view name) { return fileName_ = std::string(name); }
    const std::string& BACKUPNAME() const { return backupName_; }
    const std::string& BACKUPNAME(std::string_view name) { return backupName_ = std::string(name); }
    const std::string& SERVERPATH() const { return serverPath_; }
    bool LOG2FILE() const { return logToFile_; }
    bool LOG2FILE(bool on) { return logToFile_ = on; }
    bool APPEND() const { return append_; }
    bool APPEND(bool on) { return append_ = on; }
    // The file name up to, not including, its last separator.
    std::string LOGPATH() const;

    // One line (text + CR LF) to the log, or to standard error when not logging to the file.
    // True when something was written.
    bool DEBUGMSG(std::string_view text);
    // Appends the error record to the log file (also when not logging to the file).
    LOGFILE& DUMPERROR(const ErrorRecord& error);

private:
    std::string fileName_;
    std::string backupName_;
    std::string serverPath_;
    bool logToFile_ = false;
    bool append_ = true;
};

class WINDLLVERSION {
public:
    explicit WINDLLVERSION(std::string_view moduleName = {});

    const std::string& DLL() const { return CDLLNAME; }
    // Stores the name and queries the version of the loaded module of that name: the
    // program itself and LangDunap answer with the program's build version; another loaded
    // module answers through its exported DllGetVersion. A module that is not loaded (or
    // cannot answer) leaves the version fields as they are.
    const std::string& DLL(std::string_view moduleName);
    bool ISWINNT() const { return PLATFORMID == 2; }

    std::uint32_t MAJORVERSION = 0;
    std::uint32_t MINORVERSION = 0;
    std::uint32_t BUILD = 0;
    std::uint32_t PLATFORMID = 0;

private:
    std::string CDLLNAME;
};

}  // namespace velm::toolkit
