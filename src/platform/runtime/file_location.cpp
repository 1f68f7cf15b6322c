/*
 * Turns Windows-style path text into OS paths and edits that text part by part. toNativePath works
 * on the text and leaves letter case alone; findExisting and resolveForWrite then walk the result
 * from its root, matching each component against the folder's entries. FileSpec stores one string,
 * windowsPath_, and cuts its parts out anew on each call, so there is no second copy to keep in
 * step. Its setters rebuild the string from those parts, while its file operations first map the
 * text and look the file up on disk.
 */
#include "platform/runtime/file_location.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"

#include <cctype>
#include <system_error>
#include <vector>

namespace velm::rt {
namespace fs = std::filesystem;
namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool isDriveLetter(std::string_view text)
{
    // The cast matters because isalpha is undefined for negative values, which bytes above 0x7F
    // become where char is signed.
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

bool isShare(std::string_view text)
{
    return text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1]);
}

bool isNativeRooted(std::string_view text)
{
    // "//server/x" begins with "/" too, but counts as a share, so the two tests exclude each
    // other.
    return !text.empty() && text[0] == '/' && !isShare(text);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::vector<std::string_view> splitComponents(std::string_view text)
{
    // The parts are views into `text`, which must outlive them; toNativePath also uses their
    // addresses to compute an offset.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // Running one step past the end closes the last part. Empty parts are dropped, so "\a\\b\"
        // gives "a" and "b".
        if (i == text.size() || isSeparator(text[i])) {
            if (i > start)
                parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 0;
        // Refuses a stray continuation byte, a sequence cut off by the end, and the lead bytes
        // 0xC0 and 0xC1, which could encode ASCII in two bytes. A lone Windows-1252 "ü" (0xFC)
        // gets length 0 and fails here.
        if (length == 0 || i + length > text.size() || (length == 2 && c < 0xC2))
            return false;
        for (int k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// The key under which a file name is compared without regard to case: the name in
// Windows-1252 upper case when the page holds it, otherwise the name itself (exact).
struct NameKey {
    bool folded = false;
    std::string text;
    bool operator==(const NameKey&) const = default;
};

NameKey nameKey(const std::string& utf8Name)
{
    const std::string ansi = fromUtf8(utf8Name);
    // A name that survives the round trip fits the page and may be folded. The flag is part of the
    // comparison, so a folded key does not equal an exact one with the same bytes.
    if (toUtf8(ansi) == utf8Name)
        return {true, Upper(ansi)};
    return {false, utf8Name};
}

bool existsNoThrow(const fs::path& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing. An error counts as missing.
    return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

// The entry of `folder` whose name matches `component` without regard to case; the exact
// name when it exists.
std::optional<fs::path> matchInFolder(const fs::path& folder, const fs::path& component)
{
    // Trying the exact name first gives it precedence and spares reading the folder.
    const fs::path exact = folder / component;
    if (existsNoThrow(exact))
        return exact;
    const NameKey wanted = nameKey(component.string());
    std::optional<std::string> best;
    std::error_code ec;
    // A relative path starts with an empty folder, which is listed as "."; the result is still
    // built on `folder`, so it stays relative.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Directory order is unspecified; keeping the smallest name makes the choice the same on
        // each run.
        if (nameKey(name) == wanted && (!best || name < *best))
            best = name;
    }
    if (!best)
        return std::nullopt;
    return folder / *best;
}

// Walks `path` component by component; stops at the first component that has no match.
// Returns the resolved prefix and the index of the first unresolved component.
std::pair<fs::path, std::size_t> resolvePrefix(const fs::path& path, const std::vector<fs::path>& components)
{
    fs::path current = path.root_path();
    std::size_t i = 0;
    for (; i < components.size(); ++i) {
        const fs::path& part = components[i];
        // Taken over without a lookup, since these are steps rather than names to match.
        if (part == "." || part == "..") {
            current /= part;
            continue;
        }
        auto match = matchInFolder(current, part);
        if (!match)
            break;
        current = std::move(*match);
    }
    // An index equal to components.size() means the whole path was resolved; both callers test for
    // this.
    return {current, i};
}

std::vector<fs::path> componentsOf(const fs::path& path)
{
    std::vector<fs::path> parts;
    for (const auto& part : path.relative_path()) {
        // Iterating a path with a trailing slash yields an empty last element, which would
        // otherwise be looked up as a name.
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

// Length of the part of a Windows-style text that "one folder up" never removes: the
// drive, the root separator, or "\\server\share\".
std::size_t rootLength(std::string_view text)
{
    if (isShare(text)) {
        std::size_t pos = 2;
        // Skips the server, then the share, each with its separator: for "\\server\share\dir\" pos
        // goes 2, 9, 15.
        for (int part = 0; part < 2 && pos < text.size(); ++part) {
            while (pos < text.size() && !isSeparator(text[pos]))
                ++pos;
            if (pos < text.size())
                ++pos;
        }
        return pos;
    }
    std::size_t pos = isDriveLetter(text) ? 2 : 0;
    if (pos < text.size() && isSeparator(text[pos]))
        ++pos;
    return pos;
}

char separatorStyle(std::string_view text)
{
    const bool slash = text.find('/') != std::string_view::npos;
    const bool backslash = text.find('\\') != std::string_view::npos;
    // Mixed text, or text without a separator, gets the backslash.
    return slash && !backslash ? '/' : '\\';
}

}  // namespace

std::string pathBelow(std::string_view folder, std::string_view relative)
{
    const char separator = separatorStyle(folder);
    std::string joined(folder);
    // An empty folder gets no separator, which would turn the relative path into a rooted one.
    if (!joined.empty() && !isSeparator(joined.back()))
        joined += separator;
    for (const char c : relative)
        joined += isSeparator(c) ? separator : c;
    return joined;
}

fs::path toNativePath(std::string_view windowsPath)
{
    if (windowsPath.empty())
        return {};

    const bool native = isNativeRooted(windowsPath);
    fs::path result;
    std::string_view rest = windowsPath;
    if (native) {
        result = "/";
    } else if (isShare(windowsPath)) {
        result = "/";
        rest.remove_prefix(2);
    } else if (isDriveLetter(windowsPath)) {
        const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(windowsPath[0])));
        rest.remove_prefix(2);
        auto parts = splitComponents(rest);
        // The whole first component must match: "C:\Temporary\x" becomes "/Temporary/x".
        if (drive == 'C' && !parts.empty() && equalsIgnoringAsciiCase(parts[0], "temp")) {
            result = scratchFolder();
            // Cuts through the end of the matched part: "\Temp\x.dbf" loses 1 + 4 characters and
            // leaves "\x.dbf" to append below the scratch folder.
            rest.remove_prefix(static_cast<std::size_t>(parts[0].data() - rest.data()) + parts[0].size());
        } else {
            result = "/";
        }
    } else if (isSeparator(windowsPath[0])) {
        result = "/";
    }

    for (std::string_view part : splitComponents(rest)) {
        // Decided per component, because a native folder in UTF-8 may be followed by names the
        // program appended in Windows-1252.
        if (native && isValidUtf8(part))
            result /= std::string(part);
        else
            result /= toUtf8(part);
    }
    return result;
}

std::optional<fs::path> findExisting(const fs::path& path)
{
    if (path.empty())
        return std::nullopt;
    if (existsNoThrow(path))
        return path;
    const auto components = componentsOf(path);
    auto [resolved, next] = resolvePrefix(path, components);
    // A partly resolved path is no find; resolveForWrite is the one that uses such a prefix.
    if (next < components.size())
        return std::nullopt;
    return resolved;
}

fs::path resolveForWrite(const fs::path& path)
{
    if (path.empty() || existsNoThrow(path))
        return path;
    const auto components = componentsOf(path);
    auto [resolved, next] = resolvePrefix(path, components);
    // With only "/DATA" present, "/data/new/x.dbf" stops at index 1 and becomes "/DATA/new/x.dbf".
    // Nothing is created here.
    for (; next < components.size(); ++next)
        resolved /= components[next];
    return resolved;
}

FileSpec::FileSpec(std::string_view windowsPath) : windowsPath_(windowsPath) {}

FileSpec::FileSpec(const fs::path& nativePath) : windowsPath_(fromUtf8(nativePath.string())) {}

std::string FileSpec::drive() const
{
    return isDriveLetter(windowsPath_) ? windowsPath_.substr(0, 2) : std::string();
}

std::string FileSpec::path() const
{
    const std::size_t start = drive().size();
    std::size_t end = windowsPath_.find_last_of("\\/");
    if (end == std::string::npos || end < start)
        return {};
    // For "C:\Temp\x.dbf" start is 2 and end is 7, so six characters, "\Temp\", are returned.
    return windowsPath_.substr(start, end + 1 - start);
}

namespace {

std::string_view nameOf(std::string_view full)
{
    // Without a separator the name begins after the drive: "C:x.dbf" gives "x.dbf".
    std::size_t start = isDriveLetter(full) ? 2 : 0;
    const std::size_t sep = full.find_last_of("\\/");
    if (sep != std::string_view::npos && sep + 1 > start)
        start = sep + 1;
    return full.substr(start);
}

std::size_t extensionDot(std::string_view name)
{
    if (name == "." || name == "..")
        return std::string_view::npos;
    // The last dot counts, even a leading one: ".profile" is all extension with an empty file
    // name.
    return name.rfind('.');
}

}  // namespace

std::string FileSpec::fileName() const
{
    const std::string_view name = nameOf(windowsPath_);
    // Without a dot the count is npos, and substr returns the whole name.
    return std::string(name.substr(0, extensionDot(name)));
}

std::string FileSpec::extension() const
{
    const std::string_view name = nameOf(windowsPath_);
    const std::size_t dot = extensionDot(name);
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

void FileSpec::setFileName(std::string_view name)
{
    const bool hasExtension = extensionDot(name) != std::string_view::npos;
    // The right side is built completely from the old text before the assignment replaces it.
    windowsPath_ = drive() + path() + std::string(name) + (hasExtension ? std::string() : extension());
}

void FileSpec::setExtension(std::string_view ext)
{
    std::string dotted;
    if (!ext.empty() && ext.front() != '.')
        dotted = '.';
    dotted += ext;
    windowsPath_ = drive() + path() + fileName() + dotted;
}

void FileSpec::setPath(std::string_view newPath)
{
    std::string folder(newPath);
    // A bare "D:" stays as it is, since a separator would turn the drive's current folder into its
    // root.
    if (!folder.empty() && !isSeparator(folder.back()) && !(folder.size() == 2 && isDriveLetter(folder)))
        folder += separatorStyle(folder);
    // "\DATA" has no root of its own and keeps the present drive, whereas "/data" is native and
    // drops it.
    const bool ownRoot = isDriveLetter(folder) || isShare(folder) || isNativeRooted(folder);
    windowsPath_ = (ownRoot ? std::string() : drive()) + folder + fileName() + extension();
}

void FileSpec::setFullPath(std::string_view windowsPath)
{
    windowsPath_ = std::string(windowsPath);
}

std::string FileSpec::fullPath() const
{
    return windowsPath_;
}

fs::path FileSpec::nativePath() const
{
    const fs::path native = toNativePath(windowsPath_);
    if (auto found = findExisting(native))
        return *found;
    return resolveForWrite(native);
}

std::string FileSpec::shownPath() const
{
    std::string shown = fromUtf8(nativePath().string());
    // Mapping drops trailing separators, so whether a folder was meant has to be read from the
    // original text.
    const bool folder = !windowsPath_.empty() && (windowsPath_.back() == '\\' || windowsPath_.back() == '/');
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    if (folder && shown != "/")
        shown += '/';
    return shown;
}

bool FileSpec::exists() const
{
    return find().has_value();
}

std::optional<fs::path> FileSpec::find() const
{
    return findExisting(toNativePath(windowsPath_));
}

bool FileSpec::remove() const
{
    const auto found = find();
    if (!found)
        return false;
    std::error_code ec;
    // fs::remove would also delete an empty folder, hence the check. A link to a folder is not
    // itself a folder and can be removed.
    if (fs::is_directory(fs::symlink_status(*found, ec)))
        return false;
    return fs::remove(*found, ec) && !ec;
}

bool FileSpec::copyTo(const FileSpec& target, bool overwrite) const
{
    const auto source = find();
    if (!source)
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(*source, ec))
        return false;
    // Resolving the target first makes the copy land on an existing file whose name differs in
    // case instead of beside it.
    const fs::path destination = target.nativePath();
    // Stops a file from being copied onto itself under another spelling or link. An error, such as
    // for a missing destination, is not a failure here and is cleared below.
    if (fs::equivalent(*source, destination, ec))
        return false;
    // With `none`, copy_file reports an existing destination as an error, so the result is false.
    const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    ec.clear();
    return fs::copy_file(*source, destination, options, ec) && !ec;
}

FileSpec FileSpec::parentFolder() const
{
    const std::string folder = drive() + path();
    const std::size_t root = rootLength(folder);
    const char sep = separatorStyle(folder);

    // The folder's own last component, without its trailing separator.
    std::size_t end = folder.size();
    while (end > root && isSeparator(folder[end - 1]))
        --end;
    if (end <= root) {
        // The root (or a share's root) stays; a bare name's folder is the current one.
        return FileSpec(folder.empty() ? std::string("..").append(1, sep) : folder);
    }
    std::size_t start = end;
    while (start > root && !isSeparator(folder[start - 1]))
        --start;
    const std::string_view last(folder.data() + start, end - start);
    // Cutting off ".." would lead down instead of up, so another one is added: "..\" becomes
    // "..\..\".
    if (last == "..")
        return FileSpec(folder.substr(0, end).append(1, sep).append("..").append(1, sep));
    if (last == ".")
        return FileSpec(folder.substr(0, start).append("..").append(1, sep));
    if (start == root && root == 0)
        return FileSpec(std::string(".").append(1, sep));  // "DATA\" -> ".\"
    // For "C:\Velm\Prog\" root is 3, end 12 and start 8, which leaves "C:\Velm\".
    return FileSpec(folder.substr(0, start));
}

}  // namespace velm::rt
