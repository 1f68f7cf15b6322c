/*
 * Converts text from Qt's XML reader into the program's byte strings and builds the messages for
 * files that are refused. The fromQt overloads come down to one folding step, unless a letter
 * collector is passed, which then does the conversion itself. The UTF-8 check works on raw bytes
 * and needs no reader, whereas the encoding, entity and malformed-file helpers serve a reader that
 * is already under way.
 */
#include "exchange/xml_input.h"

#include "exchange/imported_letters.h"
#include "platform/runtime/plain_letters.h"

#include <QRegularExpression>

namespace velm::exchange {

std::string fromQt(const QString& text)
{
    return rt::foldFromUtf8(text.toUtf8().toStdString()).text;
}

std::string fromQt(QStringView text)
{
    return fromQt(text.toString());
}

std::string fromQt(QStringView text, ImportedLetters* letters)
{
    if (!letters)
        return fromQt(text);
    return letters->take(text.toString().toUtf8().toStdString());
}

std::string message(const char* pattern, std::initializer_list<QString> arguments)
{
    QString text = QString::fromLatin1(pattern);
    // Each arg call fills the lowest-numbered placeholder left, so the arguments must come in the
    // order %1, %2, %3.
    for (const QString& argument : arguments)
        text = text.arg(argument);
    return text.toLatin1().toStdString();
}

std::optional<long long> firstBadUtf8Line(std::string_view bytes)
{
    long long line = 1;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead == '\n')
            ++line;
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        // The lead byte's high bits give the sequence length: 0xC3 gives 2, while a stray
        // continuation byte such as 0x80 gives 0 and is refused.
        std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
        // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 lie beyond Unicode's
        // range. The length test also keeps the loop below inside the bytes.
        if (length == 0 || lead == 0xC0 || lead == 0xC1 || lead > 0xF4 || pos + length > bytes.size())
            return line;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(bytes[pos + i]) & 0xC0) != 0x80)
                return line;
        pos += length;
    }
    return std::nullopt;
}

std::string malformedMessage(const QXmlStreamReader& xml)
{
    return message(kMalformedText, {xml.errorString(), QString::number(xml.lineNumber()),
                                    QString::number(xml.columnNumber())});
}

QString entityReference(QStringView dtd, QStringView name)
{
    // "<!ENTITY % name ...": white space around the percent sign, as the grammar allows.
    const QRegularExpression parameter(QStringLiteral("<!ENTITY\\s+%\\s+") +
                                       QRegularExpression::escape(name.toString()) + QStringLiteral("[\\s>]"));
    // The name is escaped so that a dot in it matches only a dot, and the character required after
    // it keeps "ab" from passing for "a".
    const QString mark = parameter.match(dtd.toString()).hasMatch() ? QStringLiteral("%") : QStringLiteral("&");
    return mark + name.toString() + QStringLiteral(";");
}

std::optional<std::string> wrongEncoding(const QXmlStreamReader& xml)
{
    const QString encoding = xml.documentEncoding().toString();
    // A document that declares no encoding passes, as does "utf-8" in any case.
    if (encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return message(kWrongEncodingText, {encoding});
}

}  // namespace velm::exchange
