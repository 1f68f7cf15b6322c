#pragma once
// Reading a text of the main program's own string table by number.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm::langlib {

// A loaded text holds at most this many characters (the size of the original's buffer
// less its terminating zero); longer texts are cut.
inline constexpr std::size_t kMaxLoadedTextLength = 1023;

// The text cut to kMaxLoadedTextLength.
std::string limitLoadedText(std::string_view text);

// The text of `number` from the main program's own table (the module's texts plus the
// month names 3001-3012), or the empty string when the table has no such text. Never fails.
std::string DUNAPLOADSTRDLL(std::uint32_t number);

}  // namespace velm::langlib
