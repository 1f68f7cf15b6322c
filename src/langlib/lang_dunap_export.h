#pragma once
// The one export of the LangDunap module, as the loader finds it by name. It answers the
// text of a number from the module's own table as a NUL-terminated Windows-1252 string
// that lives as long as the module stays loaded ("" when the table has no such text);
// the caller copies it before it unloads the module. It never fails.

#include <cstdint>

namespace velm::langlib {

using DunapLoadStrFunction = const char* (*)(std::int32_t number);
inline constexpr const char* kDunapLoadStrSymbol = "DunapLoadStrDLL";

}  // namespace velm::langlib
