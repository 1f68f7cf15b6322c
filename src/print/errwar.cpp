#include "print/errwar.h"

#include "platform/gui/message_box.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"

#include <QDateTime>
#include <chrono>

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

// Every line of the text ends in "\r\n": the engine's texts break their lines with a bare
// "\r", which a text editor shows as one run-on line.
std::string withWindowsLineEnds(std::string_view text)
{
    std::string lines;
    lines.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += c;
        }
    }
    return lines;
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
    std::string log = "Fehlercode : " + code.kind + "-" + code.module + "-" + code.number;
    log += "\r\nIn Methode:" + SERRMETHOD.value_or("");
    log += "\r\nFunktion:" + SERRFUNCTION.value_or("");
    log += "\r\nFehlertext:" + SERRTEXT.value_or("");
    if (SERRLOGTEXT && !rt::AllTrim(*SERRLOGTEXT).empty())
        log += "\r\nLogfile Text:\r\n" + *SERRLOGTEXT;

    if (!SLOGFILENAME || SLOGFILENAME->empty())
        return false;
    log = withWindowsLineEnds(log);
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
    const std::string text = *size > 0 ? "\r\n\r\n" + log : log;
    return file->writeAt(*size, text.data(), text.size()) && file->sync();
}

}  // namespace velm::print
