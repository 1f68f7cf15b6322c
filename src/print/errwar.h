#pragma once
// ERRWAR turns a coded error, warning or note into a message box: it decodes the code
// (kind letter, three-letter module code, number), names the module, composes title, text
// and icon, and shows the box. An error is also written to a log file in the user's
// error-log folder when logging is on. A print job keeps one ERRWAR and refills it for
// each failure. Texts are Windows-1252.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm::print {

// A text field that may be unset (no text at all) as distinct from an empty text.
using OptionalText = std::optional<std::string>;

// How an error text of the report engine names the template it concerns: a line of its
// own that starts with these words, followed by the template's path.
inline constexpr std::string_view kReportLinePrefix = "Report: ";

class ERRWAR {
public:
    explicit ERRWAR(bool writeLog = true);

    // The code: position 1 the kind ("E", "W", "M"), 2 to 4 the module, 5 on the number.
    OptionalText SEWERRCODE;
    OptionalText SERRTEXT;
    OptionalText SERRMETHOD;
    OptionalText SERRFUNCTION;
    OptionalText SERRLOGTEXT;
    OptionalText STITLE;
    OptionalText SMESSAGE;
    std::uint32_t WMSGICON = 0;
    bool LWRITELOG = true;
    OptionalText SLOGFILENAME;

    // The two property names of SEWERRCODE.
    const OptionalText& SERRCODE() const { return SEWERRCODE; }
    void SERRCODE(std::string_view code) { SEWERRCODE = std::string(code); }
    void ERRCODE(std::string_view code) { SEWERRCODE = std::string(code); }

    // Writes the log of an error (logging on), composes the box and shows it.
    bool SHOW();
    // Composes STITLE, SMESSAGE and WMSGICON afresh from the other fields.
    ERRWAR& GETMSGBOXELEMENTS();
    // Full name of a new log file: log folder + MMDDhhmmss + "_" + computer name + ".ERR".
    std::string GETFILENAMEASDATETIMESTRING() const;
    // Writes the log text of the current error at the end of SLOGFILENAME (a log of the
    // same name is extended, never replaced, an empty line between entries): one labelled
    // line per item, each ended; false when it could not be written.
    bool WRITELOGFILE();

    // Box icons (Windows style flags) that GETMSGBOXELEMENTS composes.
    static constexpr std::uint32_t kIconStop = 16;
    static constexpr std::uint32_t kIconExclamation = 48;
    static constexpr std::uint32_t kIconInformation = 64;
    static constexpr std::uint32_t kTaskModal = 0x2000;

private:
    bool logsThisError() const;
};

// The name of a module code from the module table; "unbekanntem Modul" for any other.
std::string_view moduleName(std::string_view code);

// The error-log folder, ending with a separator: the user's application-data folder +
// "ErrorLog". The folder is made when the first log is written.
std::string GETERRORLOGFILEPATH();
// The computer's name, "UNKNOWN" when the system cannot tell it.
std::string GETCOMPNAME();

}  // namespace velm::print
