/*
 * Turns expression results into index key bytes whose plain unsigned byte order is the order of
 * the values, and back again. encodeKey and decodeKey choose by value type; dates travel as
 * numbers, text is padded with blanks. The descending helpers transform bytes so that the same
 * comparison runs backwards.
 */
#include "platform/xbase/key_encoding.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velm::xbase {

std::size_t keyLengthFor(ValueType type, int characterWidth)
{
    switch (type) {
    case ValueType::Character: return characterWidth > 0 ? static_cast<std::size_t>(characterWidth) : 0;
    case ValueType::Numeric:
    case ValueType::Date: return kNumericKeyLength;
    case ValueType::Logical: return 1;
    }
    return 0;
}

// Matches the fill that encodeKey uses behind a short value of the type.
unsigned char keyPadByte(ValueType type)
{
    return type == ValueType::Character ? ' ' : 0;
}

// Positive numbers get their sign bit set, so they sort above negatives; negatives are inverted
// whole, so a larger magnitude sorts lower. 1.0 goes from 3FF0... to BFF0..., -1.0 from BFF0... to
// 400F..., and 0 becomes 8000....
void encodeNumericKey(double value, unsigned char* out)
{
    if (value == 0.0)
        value = 0.0;  // -0 sorts with +0
    auto bits = std::bit_cast<std::uint64_t>(value);
    if (bits & (std::uint64_t{1} << 63))
        bits = ~bits;
    else
        bits ^= std::uint64_t{1} << 63;
    // Highest byte first, so that a bytewise comparison meets the sign and exponent before the
    // fraction.
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<unsigned char>(bits & 0xFF);
        bits >>= 8;
    }
}

double decodeNumericKey(const unsigned char* key)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | key[i];
    // A set top bit marks a number that was not negative, the reverse of the usual sign bit.
    if (bits & (std::uint64_t{1} << 63))
        bits ^= std::uint64_t{1} << 63;
    else
        bits = ~bits;
    return std::bit_cast<double>(bits);
}

void encodeDateKey(std::int32_t julianDay, unsigned char* out)
{
    encodeNumericKey(static_cast<double>(julianDay), out);
}

std::int32_t decodeDateKey(const unsigned char* key)
{
    const double day = decodeNumericKey(key);
    // Written as a negated comparison so that NaN is caught too; the cast would be undefined for
    // it and for values outside the range. Such keys read as the empty date.
    if (!(day >= 0.0) || day > 2147483647.0)
        return 0;
    return static_cast<std::int32_t>(day);
}

// Texts that agree in their first `length` bytes get the same key, and trailing blanks leave no
// trace: "AB" and "AB " are equal at length 5.
void encodeCharacterKey(std::string_view text, std::size_t length, unsigned char* out)
{
    const std::size_t copied = std::min(text.size(), length);
    std::memcpy(out, text.data(), copied);
    std::memset(out + copied, ' ', length - copied);
}

void encodeKey(const Value& value, std::size_t length, unsigned char* out)
{
    unsigned char fixed[kNumericKeyLength];
    switch (value.type) {
    case ValueType::Character: encodeCharacterKey(value.text, length, out); return;
    case ValueType::Numeric: encodeNumericKey(value.number, fixed); break;
    case ValueType::Date: encodeDateKey(value.julian, fixed); break;
    case ValueType::Logical:
        fixed[0] = value.logical ? 'T' : 'F';
        std::memset(fixed + 1, 0, sizeof fixed - 1);
        break;
    }
    // A caller with a wrong key length still gets exactly `length` bytes.
    const std::size_t copied = std::min(length, keyLengthFor(value.type, 0));
    std::memcpy(out, fixed, copied);
    std::memset(out + copied, 0, length - copied);
}

// Character text points into `key` and keeps its padding, so the key bytes must outlive the
// result. A numeric or date key that is too short gives 0.
Value decodeKey(ValueType type, const unsigned char* key, std::size_t length)
{
    Value value;
    value.type = type;
    switch (type) {
    case ValueType::Character:
        value.text = std::string_view(reinterpret_cast<const char*>(key), length);
        break;
    case ValueType::Numeric:
        if (length >= kNumericKeyLength)
            value.number = decodeNumericKey(key);
        break;
    case ValueType::Date:
        if (length >= kNumericKeyLength)
            value.julian = decodeDateKey(key);
        break;
    case ValueType::Logical: value.logical = length >= 1 && key[0] == 'T'; break;
    }
    return value;
}

// Reverses the order of bytes 1 to 255: 'A' (65) becomes 191 and 'B' (66) becomes 190. Zero stays
// zero, because 256 wraps in the cast. Applying it twice restores the input, and `in` and `out`
// may be the same buffer.
void descendBytes(const unsigned char* in, std::size_t length, unsigned char* out)
{
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<unsigned char>(256 - in[i]);
}

std::string descendText(std::string_view text)
{
    std::string result(text.size(), '\0');
    descendBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                 reinterpret_cast<unsigned char*>(result.data()));
    return result;
}

}  // namespace velm::xbase
