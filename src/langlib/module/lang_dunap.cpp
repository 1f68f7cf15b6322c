// The LangDunap module: the string table of the tournament modules and its one export.
// Nothing links against it; the resource-string loader opens it by path and looks the
// export up by name.

#include "langlib/lang_dunap_export.h"
#include "langlib/string_table.h"

#include <cstdint>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) const char* DunapLoadStrDLL(std::int32_t number)
{
    if (number < 0)
        return "";
    const auto text = velm::langlib::langDunapTable().text(static_cast<std::uint32_t>(number));
    // Table texts are NUL-terminated in memory; an absent text is the empty view.
    return text.empty() ? "" : text.data();
}

// The loader's function-pointer type must match the export.
static_assert(std::is_same_v<decltype(&DunapLoadStrDLL), velm::langlib::DunapLoadStrFunction>);
