#pragma once
// What the two XML readers of the exchange share: text from the parser as Windows-1252,
// the program's messages with their arguments filled in, and the UTF-8 check that runs
// before a file is parsed.

#include "platform/runtime/result.h"

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace velm::exchange {

inline constexpr const char* kNotUtf8Text =
    "Die Datei ist nicht in UTF-8 geschrieben (Zeile %1). Es wurde nichts \xFC" "bernommen; lassen Sie sich die "
    "Datei in UTF-8 geben (oder speichern Sie sie mit einem Texteditor in UTF-8) und lesen Sie sie dann erneut ein.";
inline constexpr const char* kWrongEncodingText =
    "Die Datei ist als \"%1\" gekennzeichnet; eingelesen wird nur UTF-8.";
inline constexpr const char* kMalformedText =
    "Die Datei ist keine g\xFCltige XML-Datei: %1 (Zeile %2, Spalte %3).";
inline constexpr const char* kOutsideEntityText =
    "Die Datei wird nicht eingelesen: der Verweis %1 holt Text, der nicht in der Datei steht (Zeile %2, "
    "Spalte %3). Es wurde nichts \xFC" "bernommen; lassen Sie sich die Datei ohne diesen Verweis geben.";

class ImportedLetters;

// The parser's text as the program's: a letter Windows-1252 lacks is taken as its plain
// letter ("Ł" as "L"), never as "?"; an import notes the change in `letters` to name it.
std::string fromQt(const QString& text);
std::string fromQt(QStringView text);
std::string fromQt(QStringView text, ImportedLetters* letters);
// The Windows-1252 pattern with %1, %2, ... replaced by the arguments.
std::string message(const char* pattern, std::initializer_list<QString> arguments);
// The line of the first byte that breaks UTF-8, or none when all are well-formed.
std::optional<long long> firstBadUtf8Line(std::string_view bytes);
// The malformed-file message of the reader's error, with its line and column.
std::string malformedMessage(const QXmlStreamReader& xml);
// A reference to the entity `name` as the document writes it: "%name;" for one the document
// type `dtd` declares as a parameter entity, "&name;" otherwise.
QString entityReference(QStringView dtd, QStringView name);
// The declared encoding's message when the document declares one other than UTF-8.
std::optional<std::string> wrongEncoding(const QXmlStreamReader& xml);

// Reads the document to its end: its declared encoding is checked at the start, each start
// element goes to `onStart` (a refusal ends the reading with it) and each end element to
// `onEnd`; a document the reader finds malformed gives the malformed-file message. The
// reader takes nothing but the document: an entity declared as another file's text is
// refused wherever it would stand (in an attribute or in an element's text), and so is a
// reference the reader cannot replace by text of the document, instead of reading as nothing.
template <class OnStart, class OnEnd>
rt::Status readElements(QXmlStreamReader& xml, OnStart&& onStart, OnEnd&& onEnd)
{
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartDocument) {
            if (auto wrong = wrongEncoding(xml))
                return rt::fail(rt::ErrorKind::Invalid, *wrong);
        } else if (token == QXmlStreamReader::DTD) {
            for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations())
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return rt::fail(rt::ErrorKind::Invalid,
                                    message(kOutsideEntityText, {entityReference(xml.text(), entity.name()),
                                                                 QString::number(xml.lineNumber()),
                                                                 QString::number(xml.columnNumber())}));
        } else if (token == QXmlStreamReader::StartElement) {
            if (rt::Status refused = onStart(); !refused.ok())
                return refused;
        } else if (token == QXmlStreamReader::EndElement) {
            onEnd();
        } else if (token == QXmlStreamReader::EntityReference) {
            return rt::fail(rt::ErrorKind::Invalid,
                            message(kOutsideEntityText, {"&" + xml.name().toString() + ";", QString::number(xml.lineNumber()),
                                                         QString::number(xml.columnNumber())}));
        }
    }
    if (xml.hasError())
        return rt::fail(rt::ErrorKind::Invalid, malformedMessage(xml));
    return {};
}

}  // namespace velm::exchange
