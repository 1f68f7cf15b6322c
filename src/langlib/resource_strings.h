#pragma once
// The run time's resource-string loader: a text by number from a named module, with the
// caller's default text whenever the module or the number cannot be found.
//
// Module names are the Windows names the program uses ("LANGDUNAP.DLL"). Each known name
// maps to a fixed file in the program folder, which is opened by its absolute path, never
// through the library search path; a name that is not known loads nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velm::langlib {

// The module name under which callers read the tournament texts.
inline constexpr std::string_view kLangDllName = "LANGDUNAP.DLL";

// The file that a module name stands for, in the program folder of the run-time settings;
// nullopt for a name the program does not know. Names compare without regard to case,
// and a name without an extension means the ".DLL" of that name.
std::optional<std::filesystem::path> moduleFileFor(std::string_view moduleName);

// The text of `number` from the module, or `defaultText` when the module file is missing,
// cannot be loaded, lacks the export, or has no text of that number.
std::string loadResourceString(std::string_view defaultText, std::uint32_t number,
                               std::string_view moduleName = kLangDllName);

}  // namespace velm::langlib
