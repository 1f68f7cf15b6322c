#pragma once
// The name of a parameterised test case made of words of its parameter: their letters and
// digits run together, then "_" and the case's index (so two cases with the same words stay
// apart).

#include <cctype>
#include <initializer_list>
#include <string>

namespace velm::test {

inline std::string caseName(std::initializer_list<const char*> parts, std::size_t index)
{
    std::string name;
    for (const char* part : parts)
        for (const char* c = part; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
    return name + "_" + std::to_string(index);
}

}  // namespace velm::test
