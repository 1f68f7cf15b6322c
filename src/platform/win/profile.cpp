#include "platform/win/profile.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/os_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace velm::win {
namespace {

namespace fs = std::filesystem;

// Case folding of Windows-1252 letters: ASCII, the accented capitals 0xC0..0xDE (except the
// multiplication sign 0xD7) and the capitals of 0x8A/0x8C/0x8E/0x9F.
unsigned char foldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trimTrailingBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value as it is written, so that a read gives it back whole: a value that begins or
// ends with a blank, or is itself enclosed in a pair of quotes, would lose them on reading;
// it is written enclosed in double quotes, which the reading drops again.
std::string storedValue(std::string_view value)
{
    const bool blankAtAnEnd = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool enclosed =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    if (blankAtAnEnd || enclosed)
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

// One line of an INI file as the profile functions see it.
struct ParsedLine {
    enum class Kind { Other, Section, Key, Comment };
    Kind kind = Kind::Other;
    std::string_view name;   // section or key name, blanks dropped
    std::string_view value;  // key value, blanks and enclosing quotes dropped
};

ParsedLine parseLine(std::string_view line)
{
    const std::string_view text = trimBlanks(line);
    ParsedLine parsed;
    if (text.empty())
        return parsed;
    if (text.front() == '[') {
        parsed.kind = ParsedLine::Kind::Section;
        std::string_view name = text.substr(1);
        if (const auto close = name.find(']'); close != std::string_view::npos)
            name = name.substr(0, close);
        parsed.name = trimBlanks(name);
        return parsed;
    }
    if (text.front() == ';') {
        parsed.kind = ParsedLine::Kind::Comment;
        return parsed;
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    parsed.kind = ParsedLine::Kind::Key;
    parsed.name = trimBlanks(text.substr(0, equals));
    std::string_view value = trimBlanks(text.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    parsed.value = value;
    return parsed;
}

// Whether `text` is well-formed UTF-8.
bool wellFormedUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        if (rt::decodeUtf8(text, pos) == 0xFFFD && text.substr(at, 3) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

// The lines of a file, each with its own line end: CR LF, LF and CR alone each end a line (a
// file saved with old Macintosh line ends is as readable as one saved on Windows), and a file
// is written back with the line ends it had, a line added with the file's first one (CR LF
// in a file that has none). A file that begins with the UTF-8 byte-order mark (an editor's
// "UTF-8") holds UTF-8 text: names and values are read as Windows-1252 and written as UTF-8,
// so that the file stays one encoding, and its mark stays in front of whatever line comes
// first; a value that is no UTF-8 (written into it by a program that did not know) is read
// as it is.
class IniLines {
public:
    static IniLines fromContent(std::string_view content)
    {
        IniLines lines;
        lines.utf8_ = content.starts_with(kByteOrderMark);
        if (lines.utf8_)
            content.remove_prefix(kByteOrderMark.size());
        while (!content.empty()) {
            const auto end = content.find_first_of("\r\n");
            if (end == std::string_view::npos) {
                lines.lines_.push_back({std::string(content), {}});
                break;
            }
            const bool crLf = content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n';
            const std::size_t endLength = crLf ? 2 : 1;
            lines.lines_.push_back({std::string(content.substr(0, end)), std::string(content.substr(end, endLength))});
            content.remove_prefix(end + endLength);
        }
        if (!lines.lines_.empty() && !lines.lines_.front().end.empty())
            lines.newLine_ = lines.lines_.front().end;
        return lines;
    }

    std::string toContent() const
    {
        std::string content = utf8_ ? std::string(kByteOrderMark) : std::string();
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            content += lines_[i].text;
            // The file's last line may have had no end; a line added after it gives it one.
            content += lines_[i].end.empty() && i + 1 < lines_.size() ? newLine_ : lines_[i].end;
        }
        return content;
    }

    std::size_t size() const { return lines_.size(); }

    // Program text (Windows-1252) as the file holds it, and back.
    std::string encoded(std::string_view text) const { return utf8_ ? rt::toUtf8(text) : std::string(text); }
    std::string decoded(std::string_view text) const
    {
        return utf8_ && wellFormedUtf8(text) ? rt::fromUtf8(text) : std::string(text);
    }
    ParsedLine parsed(std::size_t index) const { return parseLine(lines_[index].text); }

    // Index of the first header of the section, or size() when there is none.
    std::size_t findSection(std::string_view section) const
    {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const ParsedLine line = parsed(i);
            if (line.kind == ParsedLine::Kind::Section && equalsNoCase(line.name, section))
                return i;
        }
        return lines_.size();
    }

    // One past the last line of the section whose header is at `header`.
    std::size_t sectionEnd(std::size_t header) const
    {
        std::size_t i = header + 1;
        while (i < lines_.size() && parsed(i).kind != ParsedLine::Kind::Section)
            ++i;
        return i;
    }

    // Index of the first line of the key within the section, or size() when there is none.
    std::size_t findKey(std::size_t header, std::string_view key) const
    {
        const std::size_t end = sectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            const ParsedLine line = parsed(i);
            if (line.kind == ParsedLine::Kind::Key && equalsNoCase(line.name, key))
                return i;
        }
        return lines_.size();
    }

    std::optional<std::string> value(std::string_view section, std::string_view key) const
    {
        const std::size_t header = findSection(encoded(section));
        if (header == lines_.size())
            return std::nullopt;
        const std::size_t line = findKey(header, encoded(key));
        if (line == lines_.size())
            return std::nullopt;
        return decoded(parsed(line).value);
    }

    void setValue(std::string_view programSection, std::string_view programKey, std::string_view programValue)
    {
        const std::string section = encoded(programSection);
        const std::string key = encoded(programKey);
        const std::string value = encoded(programValue);
        const std::size_t header = findSection(section);
        if (header == lines_.size()) {
            lines_.push_back(added("[" + section + "]"));
            lines_.push_back(added(key + "=" + value));
            return;
        }
        const std::size_t existing = findKey(header, key);
        if (existing != lines_.size()) {
            // A line whose value stays is left as it is written; a changed one keeps the
            // spelling of the key as the file has it.
            std::string line = std::string(parsed(existing).name) + "=" + value;
            if (parseLine(line).value != parsed(existing).value)
                lines_[existing].text = std::move(line);
            return;
        }
        // A new key goes after the section's last key, so comments and blank lines that
        // separate the section from the next stay where they are.
        std::size_t insertAt = header + 1;
        const std::size_t end = sectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            if (parsed(i).kind == ParsedLine::Kind::Key)
                insertAt = i + 1;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), added(key + "=" + value));
    }

    void removeKey(std::string_view section, std::string_view key)
    {
        const std::size_t header = findSection(encoded(section));
        if (header == lines_.size())
            return;
        const std::size_t line = findKey(header, encoded(key));
        if (line != lines_.size())
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    }

    void removeSection(std::string_view section)
    {
        const std::size_t header = findSection(encoded(section));
        if (header == lines_.size())
            return;
        const std::size_t end = sectionEnd(header);
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(end));
    }

private:
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    struct Line {
        std::string text;
        std::string end;  // its line end as the file has it; empty for a last line without one
    };

    Line added(std::string text) const { return {std::move(text), newLine_}; }

    std::vector<Line> lines_;
    std::string newLine_ = "\r\n";  // the line end of lines added: the file's first
    bool utf8_ = false;
};

// The file's bytes, read through the OS gateway; the error says why they cannot be (missing
// file: NotFound).
rt::Result<std::string> readBytes(const fs::path& file)
{
    auto opened = rt::OsFile::open(file, rt::OpenMode::ReadOnly);
    if (!opened)
        return opened.failure();
    const auto size = opened->size();
    if (!size)
        return size.failure();
    std::string content(static_cast<std::size_t>(*size), '\0');
    if (auto read = opened->readExact(0, content.data(), content.size()); !read)
        return read.failure();
    return content;
}

std::optional<std::string> readContent(const fs::path& file)
{
    auto content = readBytes(file);
    if (!content)
        return std::nullopt;
    return std::move(*content);
}

IniLines loadLines(const fs::path& file)
{
    const auto content = readContent(resolveProfileFile(file));
    return content ? IniLines::fromContent(*content) : IniLines{};
}

// Names into a list of NUL-terminated names ending with one more NUL, within `bufferSize`.
std::vector<std::string> fitNameList(std::vector<std::string> names, std::size_t bufferSize)
{
    std::size_t used = 1;  // the final NUL
    std::size_t count = 0;
    for (const auto& name : names) {
        if (used + name.size() + 1 > bufferSize)
            break;
        used += name.size() + 1;
        ++count;
    }
    names.resize(count);
    return names;
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos || text.find('\0') != std::string_view::npos;
}

}  // namespace

std::optional<ProfileRefusal> unreadableProfileReason(const fs::path& file)
{
    const fs::path used = resolveProfileFile(file);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(used, error)))
        return std::nullopt;
    const auto read = readBytes(used);
    if (!read)
        return ProfileRefusal{"das Betriebssystem meldet \x84" + rt::reasonText(read.failure()) + "\x93", false,
                              read.is(rt::ErrorKind::ReadOnly)};
    const std::string& content = *read;
    const auto foreign = std::find_if(content.begin(), content.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n' && byte != '\f' && byte != 0x1A;
    });
    if (foreign == content.end())
        return std::nullopt;
    // An editor's "Unicode" saves two bytes a letter: a byte-order mark first, or a NUL
    // beside every ASCII letter.
    const bool utf16 = content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF") ||
                       (content.size() >= 2 && (content[0] == '\0') != (content[1] == '\0'));
    if (utf16)
        return ProfileRefusal{"sie ist als Unicode-Text (UTF-16) gespeichert; gelesen wird sie nur als ANSI-Text "
                              "(Windows-1252)",
                              true};
    char shown[8];
    std::snprintf(shown, sizeof shown, "%02X", static_cast<unsigned>(static_cast<unsigned char>(*foreign)));
    return ProfileRefusal{"sie enth\xE4lt Bytes, die in keinem Text stehen (das erste, 0x" + std::string(shown) +
                          ", an Stelle " + std::to_string(foreign - content.begin() + 1) + ")"};
}

fs::path resolveProfileFile(const fs::path& file)
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec)))
        return file;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string wanted = file.filename().string();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool same =
            name.size() == wanted.size() &&
            std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
                const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 0x20) : c; };
                return lower(a) == lower(b);
            });
        if (same)
            return file.parent_path() / name;
    }
    return file;
}

std::optional<std::string> readProfileValue(std::string_view section, std::string_view key,
                                            const fs::path& file)
{
    return loadLines(file).value(trimBlanks(section), trimBlanks(key));
}

std::string getPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const fs::path& file,
                                    std::size_t bufferSize)
{
    if (bufferSize == 0)
        return {};
    std::string result;
    if (auto value = readProfileValue(section, key, file))
        result = std::move(*value);
    else
        result = std::string(trimTrailingBlanks(defaultValue));
    if (result.size() > bufferSize - 1)
        result.resize(bufferSize - 1);
    return result;
}

std::int64_t getPrivateProfileInt(std::string_view section, std::string_view key, std::int64_t defaultValue,
                                  const fs::path& file)
{
    const auto value = readProfileValue(section, key, file);
    if (!value)
        return defaultValue;
    std::string_view text = *value;
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Accumulated as a negative number, so that the smallest 64-bit value fits.
    std::int64_t number = 0;
    bool clamped = false;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        if (number < (INT64_MIN + digit) / 10) {
            clamped = true;
            break;
        }
        number = number * 10 - digit;
    }
    if (clamped)
        return negative ? INT64_MIN : INT64_MAX;
    if (negative)
        return number;
    return number == INT64_MIN ? INT64_MAX : -number;
}

std::vector<std::string> getPrivateProfileKeys(std::string_view section, const fs::path& file,
                                               std::size_t bufferSize)
{
    const IniLines lines = loadLines(file);
    const std::size_t header = lines.findSection(lines.encoded(trimBlanks(section)));
    std::vector<std::string> names;
    if (header == lines.size())
        return names;
    const std::size_t end = lines.sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const ParsedLine line = lines.parsed(i);
        if (line.kind == ParsedLine::Kind::Key)
            names.push_back(lines.decoded(line.name));
    }
    return fitNameList(std::move(names), bufferSize);
}

std::vector<std::string> getPrivateProfileSections(const fs::path& file, std::size_t bufferSize)
{
    const IniLines lines = loadLines(file);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine line = lines.parsed(i);
        if (line.kind == ParsedLine::Kind::Section)
            names.push_back(lines.decoded(line.name));
    }
    return fitNameList(std::move(names), bufferSize);
}

bool writePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const fs::path& file)
{
    section = trimBlanks(section);
    if (hasLineBreak(section) || section.find(']') != std::string_view::npos)
        return false;
    if (key) {
        key = trimBlanks(*key);
        if (key->empty() || hasLineBreak(*key) || key->find('=') != std::string_view::npos ||
            key->front() == '[' || key->front() == ';')
            return false;
    }
    if (value && hasLineBreak(*value))
        return false;

    std::error_code ec;
    fs::path target = resolveProfileFile(file);
    if (fs::is_symlink(target, ec)) {
        target = fs::weakly_canonical(target, ec);
        if (ec)
            return false;
    }
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const auto lock = rt::FolderLock::acquire(folder);
    if (!lock)
        return false;

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0))
        return false;
    std::string oldContent;
    if (exists) {
        auto content = readContent(target);
        if (!content)
            return false;
        oldContent = std::move(*content);
    }

    IniLines lines = IniLines::fromContent(oldContent);
    if (!key)
        lines.removeSection(section);
    else if (!value)
        lines.removeKey(section, *key);
    else
        lines.setValue(section, *key, storedValue(*value));
    const std::string newContent = lines.toContent();
    if (exists && newContent == oldContent)
        return true;
    if (!exists && !key)
        return true;  // removing from a missing file leaves nothing to write
    if (!exists && !value)
        return true;
    return rt::replaceFile(target, newContent).ok();
}

}  // namespace velm::win
