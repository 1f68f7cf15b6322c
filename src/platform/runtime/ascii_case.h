#pragma once
// Case of the names the table engine compares and stores (fields, tags, aliases, drivers):
// ASCII letters only, whatever the C locale says, so that a byte of Windows-1252 or code
// page 850 text is never changed. Text shown to users goes through Upper() of strings.h.

#include <cstddef>
#include <string>
#include <string_view>

namespace velm::rt {

constexpr char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = upperAscii(c);
    return out;
}

constexpr bool equalsNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

}  // namespace velm::rt
