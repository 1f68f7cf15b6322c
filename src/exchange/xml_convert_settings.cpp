// The converter's settings file and its three profile functions.
#include "exchange/xml_convert_settings.h"

#include "exchange/xml_convert.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/strings.h"
#include "platform/win/profile.h"
#include "platform/win/user_folders.h"

namespace velm::exchange {

namespace {

// Bounds only the buffered reading in GETINISTRING; the unbuffered one takes the whole rest of the
// line.
constexpr std::size_t kValueBuffer = 255;

// Upper-cases both sides, so "[xmlconvert]" in the file matches the section name XMLConvert.
bool contains(std::string_view line, std::string_view what)
{
    return rt::Upper(line).find(rt::Upper(what)) != std::string::npos;
}

}  // namespace

std::filesystem::path settingsFile(std::string_view fileName)
{
    const std::filesystem::path name{std::string(fileName)};
    // A name with a folder part stays as given: "sub/a.ini" is unchanged, while "a.ini" goes under
    // the application-data folder.
    return name.has_parent_path() ? name : win::applicationDataFolder() / name;
}

rt::Status storeSetting(std::string_view section, std::string_view key, std::string_view fileName,
                        std::string_view value)
{
    const std::filesystem::path file = settingsFile(fileName);
    const std::string failed = "The settings cannot be written to " + rt::FileSpec(file).shownPath();
    // The application-data folder of a fresh account is made here; a folder named by the
    // caller is the caller's.
    if (file.parent_path() == win::applicationDataFolder())
        if (auto made = win::makeUserFolder(file.parent_path()); !made)
            return failedBecause(made.failure(), failed);
    // Comes after the folder step, since the file cannot be created in a folder that does not
    // exist.
    if (!win::writePrivateProfileString(section, key, value, file))
        return rt::fail(rt::ErrorKind::IO, failed + ".");
    return {};
}

bool PUTINISTRING(std::string_view section, std::string_view key, std::string_view fileName,
                  std::string_view value)
{
    return storeSetting(section, key, fileName, value).ok();
}

std::string GETINISTRING(std::string_view section, std::string_view key, std::string_view fileName,
                         bool unbuffered)
{
    if (unbuffered)
        return GETUNBUFFEREDINISTRING(section, key, fileName);
    return rt::AllTrim(win::getPrivateProfileString(section, key, "", settingsFile(fileName), kValueBuffer));
}

std::string GETUNBUFFEREDINISTRING(std::string_view section, std::string_view key, std::string_view fileName)
{
    auto file = rt::OsFile::open(win::resolveProfileFile(settingsFile(fileName)), rt::OpenMode::ReadOnly);
    // A file that cannot be opened, sized or read gives the same empty string as a missing key.
    if (!file)
        return {};
    auto size = file.value().size();
    if (!size)
        return {};
    std::string text(static_cast<std::size_t>(size.value()), '\0');
    if (!file.value().readExact(0, text.data(), text.size()))
        return {};
    const std::string sectionMark = "[" + std::string(section) + "]";
    const std::string keyMark = std::string(key) + "=";
    bool inSection = false;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then passes the size
        // and ends the loop.
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Moved on before the section test, because the continue below would otherwise read the
        // same line for ever.
        start = end + 1;
        if (!inSection) {
            inSection = contains(line, sectionMark);
            continue;
        }
        // No blank may stand before the equals sign: for Mode, "Mode=a=b" gives "a=b", but "Mode
        // =a" is passed over.
        if (contains(line, keyMark))
            return std::string(line.substr(line.find('=') + 1));
        // A bracket among the first five characters ends the section: "  [Next]" has it at index 2
        // and stops the search, "Path=[x]" has it at index 5 and does not.
        if (line.substr(0, 5).find('[') != std::string_view::npos)
            break;
    }
    return {};
}

}  // namespace velm::exchange
