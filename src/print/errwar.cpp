#include "print/errwar.h"

#include "platform/gui/message_box.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <vector>

namespace velm::print {

namespace {

struct ModuleRow {
    std::string_view code;
    std::string_view name;
};

// The modules that report through ERRWAR; searched from the first row.
constexpr ModuleRow kModules[] = {
    {"CCR", "Report Modul"},
};

struct KindText {
    std::string_view titlePrefix;
    std::string_view codeLabel;
    std::string_view textLabel;
    std::string_view missingText;
    std::uint32_t icon;
};

// What each kind letter puts into the box; any other letter gives no prefix, no text, no icon.
const KindText* kindText(char kind)
{
    static constexpr KindText kError{"Fehler : ", "Fehlercode: ", "Fehlerbeschreibung: ",
                                     "Keine Fehlerbeschreibung m\xF6glich", ERRWAR::kIconStop};
    static constexpr KindText kWarning{"Warnung: ", "Warnungcode: ", "Warnung: ",
                                       "Keine Warnungsbeschreibung m\xF6glich", ERRWAR::kIconExclamation};
    static constexpr KindText kNote{"Nachricht : ", "Hinweiscode: ", "Hinweis: ",
                                    "Keine Hinweisbeschreibung m\xF6glich", ERRWAR::kIconInformation};
    switch (kind) {
    case 'E': return &kError;
    case 'W': return &kWarning;
    case 'M': return &kNote;
    default: return nullptr;
    }
}

struct DecodedCode {
    std::string kind;
    std::string module;
    std::string number;
};

// Code parts as the box shows them: an unset or too short code is a warning of module "??".
DecodedCode decodeForBox(const OptionalText& code)
{
    if (!code || code->size() <= 2)
        return {"W", "??", "Unbekannt"};
    return {code->substr(0, 1), code->substr(1, 3), code->size() > 4 ? code->substr(4) : std::string()};
}

// Raw parts of the code, without the defaults of the box.
DecodedCode rawParts(const OptionalText& code)
{
    const std::string text = code.value_or("");
    auto part = [&](std::size_t from, std::size_t count) {
        return from < text.size() ? text.substr(from, count) : std::string();
    };
    return {part(0, 1), part(1, 3), part(4, std::string::npos)};
}

// The lines of a text that hold anything: the engine's texts break their lines with a
// bare "\r", others with "\r\n" or "\n", and leave empty lines between parts.
std::vector<std::string_view> filledLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The text on one line: its lines joined by a blank.
std::string oneLine(std::string_view text)
{
    std::string joined;
    for (const std::string_view line : filledLines(text))
        joined += (joined.empty() ? "" : " ") + std::string(line);
    return joined;
}

struct LogLine {
    std::string_view label;
    std::string value;
};

// The error text as the log gives it: the message on one line, and the template the
// engine's text names (its "Report: " line) as a line of its own.
void addErrorText(std::string_view text, std::vector<LogLine>& log)
{
    std::string message, report;
    for (const std::string_view line : filledLines(text)) {
        if (line.starts_with(kReportLinePrefix))
            report = line.substr(kReportLinePrefix.size());
        else
            message += (message.empty() ? "" : " ") + std::string(line);
    }
    log.push_back({"Fehlertext:", message});
    if (!report.empty())
        log.push_back({"Berichtsvorlage:", report});
}

gui::MsgIcon boxIcon(std::uint32_t style)
{
    switch (style & 0xF0u) {
    case ERRWAR::kIconStop: return gui::MsgIcon::Stop;
    case ERRWAR::kIconExclamation: return gui::MsgIcon::Warning;
    case ERRWAR::kIconInformation: return gui::MsgIcon::Information;
    default: return gui::MsgIcon::None;
    }
}

}  // namespace

std::string_view moduleName(std::string_view code)
{
    for (const ModuleRow& row : kModules)
        if (row.code == code)
            return row.name;
    return "unbekanntem Modul";
}

std::string GETERRORLOGFILEPATH()
{
    std::string folder = rt::FileSpec(win::applicationDataFolder() / "ErrorLog").fullPath();
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string GETCOMPNAME()
{
    std::string name = win::computerName();
    return name.empty() ? std::string("UNKNOWN") : name;
}

ERRWAR::ERRWAR(bool writeLog) : LWRITELOG(writeLog) {}

bool ERRWAR::logsThisError() const
{
    return LWRITELOG && SEWERRCODE && !SEWERRCODE->empty() && SEWERRCODE->front() == 'E';
}

ERRWAR& ERRWAR::GETMSGBOXELEMENTS()
{
    const DecodedCode code = decodeForBox(SEWERRCODE);
    const KindText* kind = kindText(code.kind.empty() ? '\0' : code.kind.front());
    STITLE =
        std::string(kind ? kind->titlePrefix : std::string_view()) + std::string(moduleName(code.module));

    std::string message;
    std::uint32_t icon = 0;
    if (kind) {
        const bool hasText = SERRTEXT && !SERRTEXT->empty();
        message = std::string(kind->codeLabel) + code.kind + "-" + code.module + "-" + code.number + "\r\n" +
                  std::string(kind->textLabel) + (hasText ? *SERRTEXT : std::string(kind->missingText));
        icon = kind->icon;
    }
    WMSGICON = icon + kTaskModal;
    if (logsThisError())
        message += "\r\n\r\nProtokoll : " + SLOGFILENAME.value_or("");
    if (SERRMETHOD)
        message += "\r\n\r\nIn Methode: " + *SERRMETHOD;
    if (SERRFUNCTION)
        message += "\r\nFunktion  : " + *SERRFUNCTION;
    SMESSAGE = message;
    return *this;
}

bool ERRWAR::SHOW()
{
    if (logsThisError()) {
        SLOGFILENAME = GETFILENAMEASDATETIMESTRING();
        WRITELOGFILE();
    }
    GETMSGBOXELEMENTS();
    gui::MessageBoxRequest box;
    box.caption = STITLE.value_or("");
    box.text = SMESSAGE.value_or("");
    box.icon = boxIcon(WMSGICON);
    gui::showMessageBox(box);
    return true;
}

std::string ERRWAR::GETFILENAMEASDATETIMESTRING() const
{
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(rt::now().time_since_epoch()).count();
    const QString stamp = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("MMddHHmmss"));
    return GETERRORLOGFILEPATH() + stamp.toStdString() + "_" + GETCOMPNAME() + ".ERR";
}

bool ERRWAR::WRITELOGFILE()
{
    const DecodedCode code = rawParts(SEWERRCODE);
    std::vector<LogLine> lines{{"Fehlercode : ", code.kind + "-" + code.module + "-" + code.number},
                               {"In Methode:", oneLine(SERRMETHOD.value_or(""))},
                               {"Funktion:", oneLine(SERRFUNCTION.value_or(""))}};
    addErrorText(SERRTEXT.value_or(""), lines);
    if (SERRLOGTEXT && !rt::AllTrim(*SERRLOGTEXT).empty())
        lines.push_back({"Logfile Text:", oneLine(*SERRLOGTEXT)});
    std::string log;
    for (const LogLine& line : lines)
        log += std::string(line.label) + line.value + "\r\n";

    if (!SLOGFILENAME || SLOGFILENAME->empty())
        return false;
    const rt::FileSpec target(*SLOGFILENAME);
    const std::filesystem::path native = target.nativePath();
    // The folder is made when the first log is written (with the application-data folder).
    if (!win::makeUserFolder(native.parent_path()))
        return false;
    auto file = rt::OsFile::create(native, false);
    if (!file)
        return false;
    auto size = file->size();
    if (!size)
        return false;
    // A log of the same name (two errors in one second) is extended, never replaced.
    const std::string text = *size > 0 ? "\r\n" + log : log;
    return file->writeAt(*size, text.data(), text.size()) && file->sync();
}

}  // namespace velm::print
