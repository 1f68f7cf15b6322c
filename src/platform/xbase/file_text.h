#pragma once
// Text read from a table or index file (a field or tag name, a tag's expression) that a
// message may quote. A damaged file holds any bytes there, and a message never shows them
// raw: only text of printable ASCII characters is quoted, anything else is named as
// unreadable by the caller.

#include <algorithm>
#include <string_view>

namespace velm::xbase {

inline bool isReadableFileText(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
}

}  // namespace velm::xbase
