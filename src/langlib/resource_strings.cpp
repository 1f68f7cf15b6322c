/*
 * Fetches a numbered text from a shared object that is opened for one call and closed again at its
 * end. The module name is normalised and compared with a fixed table, so the caller's string never
 * becomes part of the path that is opened. Each check guards the next step, and a step that fails
 * returns the caller's default text as a new string.
 */
#include "langlib/resource_strings.h"

#include "langlib/lang_dunap_export.h"
#include "langlib/load_string.h"
#include "platform/runtime/settings.h"

#include <dlfcn.h>
#include <array>
#include <cctype>
#include <limits>

namespace velm::langlib {
namespace {

struct KnownModule {
    std::string_view name;  // upper case, as Windows names it
    std::string_view file;  // the file in the program folder
};

constexpr std::array<KnownModule, 1> kKnownModules{{
    {"LANGDUNAP.DLL", "LangDunap.so"},
}};

// "langdunap" becomes "LANGDUNAP.DLL"; a name that already holds a dot gets no suffix.
std::string normalisedModuleName(std::string_view name)
{
    std::string upper;
    upper.reserve(name.size() + 4);
    for (char c : name)
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (upper.find('.') == std::string::npos)
        upper += ".DLL";
    return upper;
}

// A module opened by path for the length of one look-up.
class OpenedModule {
public:
    explicit OpenedModule(const std::filesystem::path& file)
        : handle_(::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
    {}
    ~OpenedModule()
    {
        if (handle_)
            ::dlclose(handle_);
    }
    OpenedModule(const OpenedModule&) = delete;
    OpenedModule& operator=(const OpenedModule&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    void* symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

private:
    void* handle_;
};

}  // namespace

std::optional<std::filesystem::path> moduleFileFor(std::string_view moduleName)
{
    const std::string wanted = normalisedModuleName(moduleName);
    for (const auto& known : kKnownModules)
        if (known.name == wanted)
            return rt::settings().programFolder / known.file;
    return std::nullopt;
}

std::string loadResourceString(std::string_view defaultText, std::uint32_t number,
                               std::string_view moduleName)
{
    const auto file = moduleFileFor(moduleName);
    std::error_code ec;
    // dlopen searches the library path for a name without a slash, which an empty program folder
    // would yield, hence the test for an absolute path. With ec, a file system error counts as no
    // file instead of throwing.
    if (!file || !file->is_absolute() || !std::filesystem::is_regular_file(*file, ec))
        return std::string(defaultText);
    // The export takes a signed number: 2147483648 would arrive there as -2147483648.
    if (number > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return std::string(defaultText);

    OpenedModule module(*file);
    auto* load = reinterpret_cast<DunapLoadStrFunction>(module.symbol(kDunapLoadStrSymbol));
    if (!load)
        return std::string(defaultText);
    const char* text = load(static_cast<std::int32_t>(number));
    if (text == nullptr || *text == '\0')
        return std::string(defaultText);
    // The text may lie in the module's memory, so the result is built before the destructor of
    // module closes it.
    return limitLoadedText(text);
}

}  // namespace velm::langlib
