#pragma once
// The field scrambler: some address, telephone and bank fields are stored shifted by a
// key of digits, so that a person who opens a table file with another tool does not read
// them at a glance. This is storage encoding, not protection: anyone with the program, or
// with a little patience, reads the fields back. Do not rely on it to keep data secret.
//
// Each character of the trimmed text whose Windows-1252 code lies from 14 to 128 is
// shifted by the key digit of its position (1 to 64; later positions are not shifted).
// Every program that shares a data folder must use the same key.

#include "platform/runtime/result.h"

#include <string>
#include <string_view>

namespace velm::data {

// The key the program uses unless its settings name another one.
inline constexpr std::string_view kDefaultScramblerKey =
    "7182818284590452353602874713526624977572470936999595749669676277";

// The key in use: 64 decimal digits.
std::string scramblerKey();
// Sets the key from the program's settings; anything but 64 decimal digits is refused
// and the key stays as it was.
rt::Status setScramblerKey(std::string_view key);

// Scrambles a text before it is written into a field: trims blanks at both ends, then
// shifts each character down by its position's key digit.
std::string ENCODESTR(std::string_view plain);
// Unscrambles a stored field value: trims blanks at both ends (a fixed-width field pads
// with them), then shifts each character up by its position's key digit.
std::string DECODESTR(std::string_view stored);

// Whether DECODESTR gives back exactly the trimmed text from what ENCODESTR stores. It does
// not when the first or last character scrambles to a blank, which the unscrambler trims
// before it shifts ("'s-Hertogenbosch" with the key digit 7 at position 1: every character
// after it then reads shifted by the wrong digit), nor when a control character scrambles
// below the shifted range. Other programs read the stored form, so it offers no other way
// to keep such a text: it is refused before anything is written.
bool unscramblesExactly(std::string_view plain);
// The refusal of such a text in the field the user knows as `field`, with the character
// that would be lost and the way on.
std::string notUnscrambledText(std::string_view field, std::string_view plain);
// The scrambled text, or the refusal above (kind Invalid).
rt::Result<std::string> scrambledExactly(std::string_view field, std::string_view plain);

}  // namespace velm::data
