/*
 * Shifts the characters of a text by the digits of one program-wide key, down to scramble and up
 * to unscramble, and finds beforehand the texts that would not survive the round trip. Both
 * directions run through shiftByKey. firstLostCharacter repeats its trimming, range test and
 * arithmetic without storing anything, so a change to one must be made in the other. A text
 * scrambled under one key reads wrongly under another, so the key has to be set before fields are
 * read or written.
 */
#include "data/scrambler.h"

#include "platform/runtime/strings.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace velm::data {
namespace {

constexpr std::size_t kKeyLength = 64;
constexpr int kFirstShifted = 14;
constexpr int kLastShifted = 128;

struct KeyHolder {
    std::mutex mutex;
    std::string key{kDefaultScramblerKey};
};

KeyHolder& keyHolder()
{
    static KeyHolder holder;
    return holder;
}

// direction -1 scrambles, +1 unscrambles.
std::string shiftByKey(std::string_view text, int direction)
{
    // One copy serves the whole text, so a key set meanwhile by another thread cannot split it
    // between two keys.
    const std::string key = scramblerKey();
    std::string result = rt::AllTrim(text);
    for (std::size_t i = 0; i < result.size() && i < key.size(); ++i) {
        // Plain char may be signed; without the cast a letter above 127 could turn negative and
        // miss the range test.
        const int code = static_cast<unsigned char>(result[i]);
        // With the default key, which begins 7 and 1, "AB" (65, 66) is stored as ":A" (58, 65),
        // and adding the same digits restores it.
        if (code >= kFirstShifted && code <= kLastShifted)
            result[i] = static_cast<char>(code + direction * (key[i] - '0'));
    }
    return result;
}

}  // namespace

std::string scramblerKey()
{
    auto& holder = keyHolder();
    std::lock_guard lock(holder.mutex);
    return holder.key;
}

rt::Status setScramblerKey(std::string_view key)
{
    // Digits alone are accepted because the shift is the character minus '0', which keeps each
    // shift between 0 and 9.
    const bool valid = key.size() == kKeyLength &&
                       std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!valid)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Der Schl\xFCssel der Feldverschl\xFCsselung muss aus 64 Ziffern bestehen.");
    auto& holder = keyHolder();
    std::lock_guard lock(holder.mutex);
    holder.key = std::string(key);
    return {};
}

namespace {

// The position (from 0) in the trimmed text of the first character that would not read back
// from its scrambled form, if any.
std::optional<std::size_t> firstLostCharacter(std::string_view plain)
{
    const std::string text = rt::AllTrim(plain);
    const std::string key = scramblerKey();
    for (std::size_t i = 0; i < text.size() && i < key.size(); ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        if (code < kFirstShifted || code > kLastShifted)
            continue;
        const int scrambled = code - (key[i] - '0');
        const bool end = i == 0 || i + 1 == text.size();
        // Under the default key "H!" becomes 65 and 32, and the trailing blank is trimmed on
        // reading, leaving "H". A blank arising inside the text is harmless. A code 15 shifted by
        // 7 gives 8, below the range, and would not be shifted back.
        if ((end && scrambled == ' ') || scrambled < kFirstShifted)
            return i;
    }
    return std::nullopt;
}

}  // namespace

bool unscramblesExactly(std::string_view plain)
{
    return !firstLostCharacter(plain);
}

// Expects a text in which a character is lost. One from the blank upwards can only be the first or
// last: 32 less 9 is 23, still in range, so only the blank test at the ends catches it.
std::string notUnscrambledText(std::string_view field, std::string_view plain)
{
    const std::string text = rt::AllTrim(plain);
    const std::size_t at = firstLostCharacter(plain).value_or(0);
    const char lost = at < text.size() ? text[at] : ' ';
    std::string which;
    if (static_cast<unsigned char>(lost) < ' ')
        which = "das Steuerzeichen an Stelle " + std::to_string(at + 1);
    else
        which = std::string(at == 0 ? "das erste" : "das letzte") + " Zeichen (" + std::string(1, lost) + ")";
    return "Der Wert \"" + text + "\" im Feld \"" + std::string(field) +
           "\" kann nicht gespeichert werden: Velm speichert dieses Feld verschl\xFCsselt, und dabei ginge " + which +
           " verloren; gelesen w\xFCrde ein anderer Text.\r\nBitte geben Sie den Wert ohne dieses Zeichen oder mit "
           "einem anderen an seiner Stelle ein. Es wurde nichts gespeichert.";
}

rt::Result<std::string> scrambledExactly(std::string_view field, std::string_view plain)
{
    if (!unscramblesExactly(plain))
        return rt::fail(rt::ErrorKind::Invalid, notUnscrambledText(field, plain));
    return ENCODESTR(plain);
}

std::string ENCODESTR(std::string_view plain)
{
    return shiftByKey(plain, -1);
}

std::string DECODESTR(std::string_view stored)
{
    return shiftByKey(stored, +1);
}

}  // namespace velm::data
