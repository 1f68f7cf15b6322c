/*
 * Works out where the program and its log file live, appends messages and error reports to that
 * file, and looks up the versions of loaded modules. The LOGFILE constructor settles the log's
 * name, creates or opens the file and records in logToFile_ whether file logging can be used. No
 * open file is kept: each message or report opens it again through FOPENRETRY, which rides out
 * short sharing conflicts, and adds its text at the end. WINDLLVERSION stands apart from the log
 * and uses only the path and module-name helpers.
 */
#include "toolkit/log_file.h"

#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "toolkit/registry.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>
#include <vector>

namespace velm::toolkit {
namespace {

namespace fs = std::filesystem;

// The program's build version, which the program and its LangDunap module report.
constexpr std::uint32_t kBuildMajor = 2;
constexpr std::uint32_t kBuildMinor = 253;
constexpr std::uint32_t kBuildNumber = 0;
constexpr std::uint32_t kPlatformNt = 2;

// Paths may come in Windows or native style, so both separators count everywhere in this code.
constexpr std::string_view kSeparators = "\\/";

std::size_t lastSeparator(std::string_view path)
{
    return path.find_last_of(kSeparators);
}

// The position of the extension's dot: the last "." after the last separator. (A dot in a
// folder name, as in "/home/user/.local/Velm", is no extension.)
std::size_t extensionDot(std::string_view path)
{
    const auto dot = path.rfind('.');
    const auto separator = lastSeparator(path);
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator))
        return std::string_view::npos;
    return dot;
}

// The path with its extension replaced (or, without one, the extension appended).
std::string withExtension(std::string_view path, std::string_view extension)
{
    const auto dot = extensionDot(path);
    if (dot == std::string_view::npos)
        return std::string(path) + "." + std::string(extension);
    // Keeping dot + 1 characters retains the dot itself: "Velm.exe" with "log" becomes "Velm.log".
    return std::string(path.substr(0, dot + 1)) + std::string(extension);
}

// A failure that may pass when tried again: the file held by another program, a lock or
// a network error of a share.
bool isSharingOrNetworkError(const rt::Error& error)
{
    // FOPENRETRY tries again only for these kinds, and the LOGFILE constructor still counts on the
    // file after one of them.
    return error.kind == rt::ErrorKind::InUse || error.kind == rt::ErrorKind::Locked ||
           error.kind == rt::ErrorKind::IO;
}

fs::path nativePath(std::string_view fileName)
{
    return rt::resolveForWrite(rt::toNativePath(fileName));
}

// Appends the text at the end of the open file; the number of bytes written.
std::size_t appendText(rt::OsFile& file, std::string_view text)
{
    // The size is asked for on each call because it is the offset to write at. A result of 0
    // stands for failure, but an empty text gives 0 as well.
    const auto end = file.size();
    if (!end || !file.writeAt(*end, text.data(), text.size()))
        return 0;
    return text.size();
}

std::string typeName(std::uint32_t type)
{
    static const char* const names[] = {"NIL",  "LOGIC", "NUMERIC", "STRING",
                                        "DATE", "ARRAY", "OBJECT",  "SYMBOL"};
    // The code is an index into the table: 2 gives "NUMERIC", while 8 lies past the end and gives
    // "TYPE 8".
    if (type < std::size(names))
        return names[type];
    return "TYPE " + std::to_string(type);
}

std::string hex8(std::uint32_t value)
{
    // Eight hex digits and the terminator; a 32-bit value never needs more, and 255 comes out as
    // "000000FF".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string timeOfDay()
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(rt::now());
    // localtime_r fills this local struct instead of the static one that localtime shares between
    // callers.
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[9];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The module name without folder and extension, lower case, for comparing module names.
std::string moduleStem(std::string_view name)
{
    if (const auto cut = lastSeparator(name); cut != std::string_view::npos)
        name.remove_prefix(cut + 1);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    std::string stem = rt::Lower(name);
    // With this step "/usr/lib/libLangDunap.so" and "LangDunap.dll" both become "langdunap". A
    // module called just "lib" keeps its name, so the stem does not turn empty.
    if (stem.rfind("lib", 0) == 0 && stem.size() > 3)
        stem.erase(0, 3);
    return stem;
}

// The file of a loaded shared object whose name matches the module's, if any.
std::string findLoadedModule(const std::string& stem)
{
    // The callback is a plain C function pointer and cannot capture, so the wanted stem and the
    // result travel together through its void pointer.
    struct Search {
        std::string stem;
        std::string found;
    } search{stem, {}};
    ::dl_iterate_phdr(
        [](struct dl_phdr_info* info, std::size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            // The main program is listed with an empty name and has nothing to compare.
            if (info->dlpi_name == nullptr || *info->dlpi_name == '\0')
                return 0;
            if (moduleStem(info->dlpi_name) == s->stem) {
                s->found = info->dlpi_name;
                // A nonzero result stops dl_iterate_phdr, so the first match wins.
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

// The layout is shared with the module's DllGetVersion function, so the order and the 32-bit width
// of the fields must stay as they are.
struct DllVersionInfo {
    std::uint32_t cbSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformID;
};
using DllGetVersionFunction = std::int32_t (*)(DllVersionInfo*);

}  // namespace

std::string EXEPATH(bool whole)
{
    std::error_code ec;
    // With the error code passed in, a link that cannot be read gives an empty path instead of an
    // exception.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // A configured program folder replaces the real one, but the name of the running executable is
    // kept.
    if (!rt::settings().programFolder.empty())
        self = rt::settings().programFolder / self.filename();
    const std::string path = self.string();
    if (whole)
        return path;
    const auto cut = lastSeparator(path);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FILEFOLDER(std::string_view path)
{
    const auto cut = lastSeparator(path);
    // The separator at the end is kept, so a file name can be appended directly; a path without a
    // separator comes back whole.
    return std::string(cut == std::string_view::npos ? path : path.substr(0, cut + 1));
}

std::string WEBLOGFOLDER()
{
    CLASS_HKLM registry;
    std::string folder =
        registry.GETSTRING("SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters", "LogFileDirectory");
    if (folder.size() > 259)
        folder.resize(259);
    const std::string marker = "%SYSTEMROOT%";
    // The search runs on an upper-cased copy so that "%SystemRoot%" is found in any case. The
    // position is then used on the original text, which relies on both having the same length.
    if (const auto at = rt::Upper(folder).find(marker); !folder.empty() && at != std::string::npos) {
        const char* systemRoot = std::getenv("SystemRoot");
        // With the variable unset, "%SystemRoot%\System32\LogFiles" becomes
        // "c:\winnt\System32\LogFiles".
        const std::string root = systemRoot != nullptr && *systemRoot ? std::string(systemRoot).substr(0, 259)
                                                                      : std::string("c:\\winnt");
        folder = root + folder.substr(at + marker.size());
    }
    // Without a value there is no Windows system folder to take "\LogFiles" of.
    return folder;
}

rt::Result<rt::OsFile> FOPENRETRY(std::string_view fileName, FileOpenMode mode)
{
    const fs::path path = nativePath(fileName);
    // Attempts run from 0 to 9, so there are at most ten tries with nine pauses of at least a
    // millisecond between them.
    for (int attempt = 0;; ++attempt) {
        auto file = mode == FileOpenMode::Create ? rt::OsFile::create(path, true)
                                                 : rt::OsFile::open(path, rt::OpenMode::ReadWrite);
        // Success is tested first because failure() belongs to a failed result only. The last
        // attempt hands its error to the caller, and an error that waiting cannot cure ends the
        // loop at once.
        if (file || attempt == 9 || !isSharingOrNetworkError(file.failure()))
            return file;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// ---- LOGFILE ---------------------------------------------------------------------------

LOGFILE::LOGFILE(std::string_view fileName, bool webServer, bool append)
{
    const std::string program = EXEPATH(true);
    serverPath_ = FILEFOLDER(program);

    std::string base;
    // A name with a folder is taken as given, a bare name goes into the program's folder, and
    // without a name the program's own path is the base.
    if (!fileName.empty())
        base = fileName.find_first_of(kSeparators) != std::string_view::npos
                   ? std::string(fileName)
                   : serverPath_ + std::string(fileName);
    else
        base = program;

    if (webServer) {
        const auto separator = lastSeparator(base);
        // The name keeps its leading separator, because the folder it is joined to below is
        // expected to end without one: for the base "/opt/velm/trace.txt" the stem is "/trace",
        // and the folder "/var/log" gives "/var/log/trace.log".
        const std::string name = separator == std::string::npos ? "/" + base : base.substr(separator);
        const std::string stem =
            name.substr(0, extensionDot(name) == std::string::npos ? std::string::npos : extensionDot(name));
        std::string folder = WEBLOGFOLDER();
        // No web-server log folder: the log stays beside the base file instead of going to
        // the root folder of the drive.
        if (folder.empty())
            folder = separator == std::string::npos ? std::string(".") : base.substr(0, separator);
        fileName_ = folder + stem + ".log";
    } else {
        fileName_ = withExtension(base, "log");
    }
    append_ = append;

    std::error_code ec;
    auto file = [&] {
        if (fs::exists(nativePath(fileName_), ec)) {
            if (append_)
                return FOPENRETRY(fileName_, FileOpenMode::ReadWrite);
            // Without append, "Velm.log" is first copied to "Velm.bak", replacing the backup of
            // the run before, and only then created anew. The copy has to come before the create,
            // which starts the log afresh.
            if (backupName_.empty())
                backupName_ = withExtension(fileName_, "bak");
            fs::copy_file(nativePath(fileName_), nativePath(backupName_),
                          fs::copy_options::overwrite_existing, ec);
        }
        return FOPENRETRY(fileName_, FileOpenMode::Create);
    }();
    // A file that is merely busy now still counts as usable, since each message opens it again;
    // any other failure sends messages to stderr.
    logToFile_ = file || isSharingOrNetworkError(file.failure());
}

std::string LOGFILE::LOGPATH() const
{
    // Unlike FILEFOLDER, this cuts the separator off as well.
    const auto cut = lastSeparator(fileName_);
    return cut == std::string::npos ? fileName_ : fileName_.substr(0, cut);
}

bool LOGFILE::DEBUGMSG(std::string_view text)
{
    if (!logToFile_) {
        // An empty message is refused on stderr, while in the file it becomes an empty line.
        if (text.empty())
            return false;
        // The precision is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        return true;
    }
    auto file = FOPENRETRY(fileName_, FileOpenMode::ReadWrite);
    if (!file)
        return false;
    return appendText(*file, std::string(text) + "\r\n") > 0;
}

LOGFILE& LOGFILE::DUMPERROR(const ErrorRecord& error)
{
    // logToFile_ is not consulted here: the report tries the file in any case, has no stderr
    // fallback, and is dropped quietly when the file cannot be opened.
    auto file = FOPENRETRY(fileName_, FileOpenMode::ReadWrite);
    if (!file)
        return *this;

    // The report is gathered in memory first, so that it reaches the file in one append and not
    // line by line.
    std::vector<std::string> lines;
    auto add = [&](std::string_view label, const std::string& value) {
        lines.push_back(std::string(label) + value);
    };
    lines.push_back("***********************ERROR********************************");
    lines.push_back("Velm run time " + std::to_string(kBuildMajor) + "." + std::to_string(kBuildMinor));
    lines.push_back(rt::today().toText() + " " + timeOfDay());
    lines.push_back(" ");
    lines.push_back("Error Object created:");
    lines.push_back("--------------------");
    add("SubSystem       :", rt::AsString(error.SubSystem));
    add("SubCode         :", rt::AsString(error.SubCode));
    add("GenCode         :", "Allgemeiner Fehler " + std::to_string(error.GenCode));
    if (error.Stack && !error.Stack->empty()) {
        std::string_view stack = *error.Stack;
        bool first = true;
        while (!stack.empty()) {
            // The stack "A\r\nB" gives 'A' behind the Stack label and 'B' behind a blank label of
            // equal width. Without a further line end, substr takes the rest and the loop stops; a
            // line end at the very end adds no empty line.
            const auto end = stack.find("\r\n");
            const std::string_view line = stack.substr(0, end);
            add(first ? "Stack           :" : "                :", "'" + std::string(line) + "'");
            first = false;
            if (end == std::string_view::npos)
                break;
            stack.remove_prefix(end + 2);
        }
    }
    // For this sub code the same record fields are printed as exception data, mostly in hex. The
    // isNumber test must come first, since SubCode may hold another kind of value.
    if (error.SubCode.isNumber() && error.SubCode.number() == 5333) {
        add("ExceptionCode   :", hex8(error.OsCode));
        add("ExceptionFlags  :", hex8(error.ArgType));
        add("ExceptionAddress:", hex8(error.FuncPtr));
        add("ParamNumber     :", rt::AsString(error.ArgNum));
        add("ExceptionInfo   :", hex8(error.FuncSym));
    } else {
        add("OsCode          :", std::to_string(error.OsCode));
        add("ArgType         :", typeName(error.ArgType));
        add("FuncPtr         :", std::to_string(error.FuncPtr));
        add("ArgNum          :", rt::AsString(error.ArgNum));
        add("FuncSym         :", std::to_string(error.FuncSym));
    }
    add("Severity        :", rt::AsString(error.Severity));
    add("CanDefault      :", rt::AsString(error.CanDefault));
    add("CanRetry        :", rt::AsString(error.CanRetry));
    add("CanSubstitute   :", rt::AsString(error.CanSubstitute));
    add("Operation       :", rt::AsString(error.Operation));
    add("Description     :", rt::AsString(error.Description));
    add("FileName        :", rt::AsString(error.FileName));
    add("Tries           :", rt::AsString(error.Tries));
    add("FileHandle      :", rt::AsString(error.FileHandle));
    add("SubCodeText     :", rt::AsString(error.SubCodeText));
    add("Arg             :", rt::AsString(error.Arg));
    add("ArgTypeReq      :", typeName(error.ArgTypeReq));
    add("MaxSize         :", rt::AsString(error.MaxSize));
    add("SubstituteType  :", typeName(error.SubstituteType));
    add("CallFuncSym     :", rt::AsString(error.CallFuncSym));
    lines.push_back("--------------------");

    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    appendText(*file, text);
    return *this;
}

// ---- WINDLLVERSION ---------------------------------------------------------------------

WINDLLVERSION::WINDLLVERSION(std::string_view moduleName)
{
    DLL(moduleName);
}

const std::string& WINDLLVERSION::DLL(std::string_view moduleName)
{
    // The name is stored before any check, so it shows the requested module even when no version
    // is found; the version fields are written only once an answer is known.
    CDLLNAME = std::string(moduleName);
    const std::string stem = moduleStem(moduleName);
    if (stem.empty())
        return CDLLNAME;

    const bool program = stem == moduleStem(EXEPATH(false)) || stem == "velm";
    const std::string loaded = program ? std::string() : findLoadedModule(stem);
    // The program itself always answers with the built-in numbers, but LangDunap does so only
    // while it is loaded.
    if (program || (!loaded.empty() && stem == "langdunap")) {
        MAJORVERSION = kBuildMajor;
        MINORVERSION = kBuildMinor;
        BUILD = kBuildNumber;
        PLATFORMID = kPlatformNt;
        return CDLLNAME;
    }
    if (loaded.empty())
        return CDLLNAME;
    // RTLD_NOLOAD yields a handle only for a module already in memory, so asking for a version
    // never loads one. The handle still adds a reference, which the dlclose below must give back.
    void* handle = ::dlopen(loaded.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr)
        return CDLLNAME;
    if (auto query = reinterpret_cast<DllGetVersionFunction>(::dlsym(handle, "DllGetVersion"))) {
        // The first field tells the module how large the struct is, here five fields of four
        // bytes, or 20; it must be set before the call.
        DllVersionInfo info{sizeof(DllVersionInfo), 0, 0, 0, 0};
        // Zero means success; after any other result the version fields keep their values.
        if (query(&info) == 0) {
            MAJORVERSION = info.dwMajorVersion;
            MINORVERSION = info.dwMinorVersion;
            BUILD = info.dwBuildNumber;
            PLATFORMID = info.dwPlatformID;
        }
    }
    ::dlclose(handle);
    return CDLLNAME;
}

}  // namespace velm::toolkit
