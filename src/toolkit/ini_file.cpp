/*
 * Typed values are turned into text and go through the virtual GETSTRING and WRITESTRING, so the
 * subclass decides where they land. The path-based class works out its native file anew on each
 * call and keeps no file content in memory; its only state besides the path is a flag with the
 * outcome of the latest write. Its reads can write too, so that flag may change after a plain
 * read. The WIN.INI class overrides these primitives to answer from the defaults, and the
 * inherited helpers built on them follow along.
 */
#include "toolkit/ini_file.h"

#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "platform/win/profile.h"

#include <cstdint>

namespace velm::toolkit {
namespace {

std::string_view trimTrailingBlanks(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Dates take the form that Date::fromDtos reads in GETVALUE, so a date written by WRITEVALUE, or
// given as a default, can be read back.
std::string valueToText(const rt::Value& value)
{
    return value.isDate() ? value.date().toDtos() : rt::AsString(value);
}

}  // namespace

// ---- FABCONFIGFILEDUNAP ----------------------------------------------------------------

FABCONFIGFILEDUNAP& FABCONFIGFILEDUNAP::SETSTRING(std::string_view section, std::string_view key,
                                                  std::string_view value)
{
    return WRITESTRING(section, key, value);
}

std::string FABCONFIGFILEDUNAP::GETSTRINGUPPER(std::string_view section, std::string_view key,
                                               std::string_view defaultValue)
{
    return rt::Upper(GETSTRING(section, key, defaultValue));
}

rt::Value FABCONFIGFILEDUNAP::GETVALUE(std::string_view section, std::string_view key,
                                       const rt::Value& defaultValue, std::optional<rt::ValueKind> wanted)
{
    const rt::ValueKind kind = wanted.value_or(defaultValue.kind());
    // The default makes the same trip through text as a stored value: a logical true becomes
    // ".T.", and the Logical case below turns it back into true. The read, with any write-back of
    // the subclass, happens even when the wanted kind ends in NIL.
    const std::string text = GETSTRING(section, key, valueToText(defaultValue));
    switch (kind) {
    case rt::ValueKind::Text: return rt::Value(text);
    case rt::ValueKind::Date: return rt::Value(rt::Date::fromDtos(text).value_or(rt::Date{}));
    case rt::ValueKind::Logical: return rt::Value(rt::Upper(text) == ".T.");
    case rt::ValueKind::Number: return rt::Value(rt::Val(text));
    default: return rt::Value();
    }
}

FABCONFIGFILEDUNAP& FABCONFIGFILEDUNAP::SETVALUE(std::string_view section, std::string_view key,
                                                 const rt::Value& value)
{
    return WRITEVALUE(section, key, value);
}

FABCONFIGFILEDUNAP& FABCONFIGFILEDUNAP::WRITEVALUE(std::string_view section, std::string_view key,
                                                   const rt::Value& value)
{
    return WRITESTRING(section, key, valueToText(value));
}

// ---- FABINIFILEDUNAP -------------------------------------------------------------------

FABINIFILEDUNAP::FABINIFILEDUNAP(std::string_view filePath) : fullPath_(filePath) {}

std::string FABINIFILEDUNAP::FILENAME() const
{
    const auto cut = fullPath_.find_last_of("\\/:");
    return cut == std::string::npos ? fullPath_ : fullPath_.substr(cut + 1);
}

std::optional<std::filesystem::path> FABINIFILEDUNAP::nativeFile() const
{
    // An empty path has no separator either, so a default-constructed object also ends up without
    // a file.
    if (fullPath_.find_first_of("\\/") == std::string::npos)
        return std::nullopt;
    return rt::resolveForWrite(rt::toNativePath(fullPath_));
}

std::string FABINIFILEDUNAP::GETSTRING(std::string_view section, std::string_view key,
                                       std::string_view defaultValue)
{
    const auto file = nativeFile();
    const auto stored = file ? win::readProfileValue(section, key, *file) : std::nullopt;
    // A stored value keeps its trailing blanks here, so the write-back leaves them in the file;
    // only the returned text loses them. The default is trimmed first, so " " is stored as empty
    // text.
    std::string text = stored ? *stored : std::string(trimTrailingBlanks(defaultValue));
    // With the buffer of 2048, a default of 3000 characters is cut to 2047 and stored that way,
    // while a stored value of 3000 is returned as its first 2047 and skips the write, which also
    // leaves lastWriteOk_ untouched.
    const bool longerThanBuffer = text.size() > win::kProfileBufferSize - 1;
    if (longerThanBuffer)
        text.resize(win::kProfileBufferSize - 1);
    // The value read goes back into the file; a stored value too long for the buffer is
    // already there and must not be shortened.
    if (!(stored && longerThanBuffer))
        WRITESTRING(section, key, text);
    return std::string(trimTrailingBlanks(text));
}

std::int64_t FABINIFILEDUNAP::GETINT(std::string_view section, std::string_view key,
                                     std::int64_t defaultValue)
{
    const auto file = nativeFile();
    const std::int64_t value =
        file ? win::getPrivateProfileInt(section, key, defaultValue, *file) : defaultValue;
    // The integer alone cannot tell a stored value from the default, so a second read checks
    // whether the key exists.
    const bool present = file && win::readProfileValue(section, key, *file).has_value();
    // A missing key with the default -1 is not present, so "-1" is written below; the next read
    // finds it and returns here without a write.
    if (present && (value < 0 || value > std::int64_t{UINT32_MAX}))
        return value;  // kept as stored: rewriting it as an unsigned number would change it
    // A stored "12abc" reads as 12 and is replaced by "12".
    WRITEINT(section, key, value);
    return value;
}

std::vector<std::string> FABINIFILEDUNAP::GETENTRIES(std::string_view section)
{
    const auto file = nativeFile();
    return file ? win::getPrivateProfileKeys(section, *file) : std::vector<std::string>{};
}

std::vector<std::string> FABINIFILEDUNAP::GETSECTIONS()
{
    const auto file = nativeFile();
    return file ? win::getPrivateProfileSections(*file) : std::vector<std::string>{};
}

std::vector<std::pair<std::string, std::string>> FABINIFILEDUNAP::GETSECTION(std::string_view section)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // The key names are collected before the first GETSTRING, whose write-back can change the
    // file, so the loop runs over a fixed list.
    for (const auto& name : GETENTRIES(section)) {
        std::string value = GETSTRING(section, name);
        pairs.emplace_back(name, std::move(value));
    }
    return pairs;
}

FABINIFILEDUNAP& FABINIFILEDUNAP::WRITESTRING(std::string_view section, std::string_view key,
                                              std::string_view value)
{
    const auto file = nativeFile();
    noteWrite(file && win::writePrivateProfileString(section, key, value, *file));
    return *this;
}

FABINIFILEDUNAP& FABINIFILEDUNAP::WRITEINT(std::string_view section, std::string_view key, std::int64_t value)
{
    WRITESTRING(section, key, std::to_string(value));
    return *this;
}

FABINIFILEDUNAP& FABINIFILEDUNAP::SETINT(std::string_view section, std::string_view key, std::int64_t value)
{
    return WRITEINT(section, key, value);
}

FABINIFILEDUNAP& FABINIFILEDUNAP::DELETEENTRY(std::string_view section, std::string_view key)
{
    const auto file = nativeFile();
    noteWrite(file && win::writePrivateProfileString(section, key, std::nullopt, *file));
    return *this;
}

FABINIFILEDUNAP& FABINIFILEDUNAP::DELETESECTION(std::string_view section)
{
    const auto file = nativeFile();
    // Leaving out the key as well as the value removes the whole section, where DELETEENTRY still
    // names one key.
    noteWrite(file && win::writePrivateProfileString(section, std::nullopt, std::nullopt, *file));
    return *this;
}

// ---- FABWININIFILEDN -------------------------------------------------------------------

FABWININIFILEDN::FABWININIFILEDN() : FABINIFILEDUNAP("C:\\WINDOWS\\WIN.INI") {}

std::string FABWININIFILEDN::GETSTRING(std::string_view, std::string_view, std::string_view defaultValue)
{
    std::string text(trimTrailingBlanks(defaultValue));
    if (text.size() > win::kProfileBufferSize - 1)
        text.resize(win::kProfileBufferSize - 1);
    return text;
}

std::int64_t FABWININIFILEDN::GETINT(std::string_view, std::string_view, std::int64_t defaultValue)
{
    return defaultValue;
}

std::vector<std::string> FABWININIFILEDN::GETENTRIES(std::string_view)
{
    // GETSECTION is inherited and loops over this list, so it returns no pairs.
    return {};
}

std::vector<std::string> FABWININIFILEDN::GETSECTIONS()
{
    return {};
}

FABWININIFILEDN& FABWININIFILEDN::WRITESTRING(std::string_view, std::string_view, std::string_view)
{
    // SETSTRING, SETVALUE and WRITEVALUE are inherited and end here too, so they also report
    // failure through lastWriteSucceeded.
    noteWrite(false);
    return *this;
}

FABWININIFILEDN& FABWININIFILEDN::WRITEINT(std::string_view, std::string_view, std::int64_t)
{
    noteWrite(false);
    return *this;
}

FABWININIFILEDN& FABWININIFILEDN::DELETEENTRY(std::string_view, std::string_view)
{
    noteWrite(false);
    return *this;
}

FABWININIFILEDN& FABWININIFILEDN::DELETESECTION(std::string_view)
{
    noteWrite(false);
    return *this;
}

}  // namespace velm::toolkit
