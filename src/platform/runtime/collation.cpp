#include "platform/runtime/collation.h"

#include "platform/runtime/strings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velm::rt {

namespace {

// The base letters a lower-case Windows-1252 letter sorts as; nullptr for a plain letter or
// a character that is no letter.
const std::array<const char*, 256>& baseLetters()
{
    static const std::array<const char*, 256> table = [] {
        std::array<const char*, 256> t{};
        const auto set = [&](std::string_view bytes, const char* base) {
            for (char c : bytes)
                t[static_cast<unsigned char>(c)] = base;
        };
        set("\xE0\xE1\xE2\xE3\xE4\xE5", "a");
        set("\xE6", "ae");
        set("\xE7", "c");
        set("\xF0", "d");
        set("\xE8\xE9\xEA\xEB", "e");
        set("\x83", "f");
        set("\xEC\xED\xEE\xEF", "i");
        set("\xF1", "n");
        set("\xF2\xF3\xF4\xF5\xF6\xF8", "o");
        set("\x9C", "oe");
        set("\x9A", "s");
        set("\xDF", "ss");
        set("\xFE", "th");
        set("\xF9\xFA\xFB\xFC", "u");
        set("\xFD\xFF", "y");
        set("\x9E", "z");
        return t;
    }();
    return table;
}

// One element of a text's sort key: the letter or sign it ranks as, and the character it
// came from, which orders texts of the same letters (a plain letter before its accented
// forms, "ss" before "ß").
struct Element {
    std::uint16_t primary;
    std::uint8_t secondary;
};

// Letters rank after every sign and digit, in the order of the alphabet.
constexpr std::uint16_t kLetterRank = 0x100;

std::vector<Element> sortKey(std::string_view text)
{
    const std::string lower = Lower(text);
    std::vector<Element> key;
    key.reserve(lower.size() + 2);
    for (char c : lower) {
        const auto byte = static_cast<unsigned char>(c);
        if (const char* base = baseLetters()[byte]) {
            for (const char* letter = base; *letter; ++letter)
                key.push_back({static_cast<std::uint16_t>(kLetterRank + *letter), byte});
        } else if (byte >= 'a' && byte <= 'z') {
            key.push_back({static_cast<std::uint16_t>(kLetterRank + byte), byte});
        } else {
            key.push_back({byte, byte});
        }
    }
    return key;
}

template <typename Field>
int compareBy(const std::vector<Element>& left, const std::vector<Element>& right, Field field)
{
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int a = left[i].*field;
        const int b = right[i].*field;
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return 0;
}

}  // namespace

int collate(std::string_view left, std::string_view right)
{
    const std::vector<Element> a = sortKey(left);
    const std::vector<Element> b = sortKey(right);
    if (const int byLetters = compareBy(a, b, &Element::primary))
        return byLetters;
    return compareBy(a, b, &Element::secondary);
}

}  // namespace velm::rt
