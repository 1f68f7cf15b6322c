#pragma once
// Index key bytes of the CDX format: values encoded so that plain unsigned byte comparison
// (memcmp over the whole key) gives the value order.
//
//   Character  the text, cut or right-padded with blanks to the key length
//   Numeric    8 bytes: the IEEE double big-endian, sign bit flipped when >= 0, all bits
//              inverted when < 0; -0 is stored as +0
//   Date       8 bytes: the Julian day number as a Numeric key (empty date = day 0)
//   Logical    1 byte: 'T' or 'F'

#include "platform/xbase/expression.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm::xbase {

inline constexpr std::size_t kNumericKeyLength = 8;

// Key length of a value type; Character keys take `characterWidth` bytes.
std::size_t keyLengthFor(ValueType type, int characterWidth);

// The byte that fills the trimmed tail of a stored key: blank for Character, 0 otherwise.
unsigned char keyPadByte(ValueType type);

void encodeNumericKey(double value, unsigned char* out);         // 8 bytes
double decodeNumericKey(const unsigned char* key);               // 8 bytes
void encodeDateKey(std::int32_t julianDay, unsigned char* out);  // 8 bytes
std::int32_t decodeDateKey(const unsigned char* key);            // 8 bytes
void encodeCharacterKey(std::string_view text, std::size_t length, unsigned char* out);

// Encodes `value` into exactly `length` bytes (the tag's key length).
void encodeKey(const Value& value, std::size_t length, unsigned char* out);

// Decodes a key of `type` back into a value; Character text points into `key`.
Value decodeKey(ValueType type, const unsigned char* key, std::size_t length);

// The DESCEND() form of text: every byte b becomes (256 - b) mod 256, so the byte order of
// two texts of equal length is reversed. Applying it twice gives the original.
void descendBytes(const unsigned char* in, std::size_t length, unsigned char* out);
std::string descendText(std::string_view text);

}  // namespace velm::xbase
