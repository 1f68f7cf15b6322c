#pragma once
// What the two XML readers of the exchange share: text from the parser as Windows-1252,
// the program's messages with their arguments filled in, and the UTF-8 check that runs
// before a file is parsed.

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace velm::exchange {

inline constexpr const char* kNotUtf8Text = "Die Datei ist nicht in UTF-8 geschrieben (Zeile %1).";
inline constexpr const char* kWrongEncodingText =
    "Die Datei ist als \"%1\" gekennzeichnet; eingelesen wird nur UTF-8.";
inline constexpr const char* kMalformedText = "Die Datei ist keine g\xFCltige XML-Datei: %1 (Zeile %2, Spalte %3).";

std::string fromQt(const QString& text);
std::string fromQt(QStringView text);
// The Windows-1252 pattern with %1, %2, ... replaced by the arguments.
std::string message(const char* pattern, std::initializer_list<QString> arguments);
// The line of the first byte that breaks UTF-8, or none when all are well-formed.
std::optional<long long> firstBadUtf8Line(std::string_view bytes);
// The malformed-file message of the reader's error, with its line and column.
std::string malformedMessage(const QXmlStreamReader& xml);
// The declared encoding's message when the document declares one other than UTF-8.
std::optional<std::string> wrongEncoding(const QXmlStreamReader& xml);

}  // namespace velm::exchange
