// Hexadecimal digits sixteen at a time.
//
// The values of up to sixteen digits are gathered from two 64-bit words by
// shifts and masks, so that numbers of every length take the same path.
#pragma once

#include <bit>
#include <cstdint>

#include "common/char_class.hpp"
#include "common/window_masks.hpp"
#include "readers/eight_digits.hpp"

namespace bytesmith {

// True when p starts with the prefix of a hexadecimal number, "0x" or "0X".
inline bool starts_hex_prefix(const unsigned char* p) {
    return p[0] == '0' && HexLetter::holds(p[1]);
}

// Value of the eight characters of w as hexadecimal digits, the first one
// the most significant. Only the bytes that are digits give meaningful
// nibbles; zero bytes give zero ones, so the caller clears the others.
inline std::uint32_t hex_word_value(std::uint64_t w) {
    // '0'-'9' carry their value in the low nibble; letters, with bit 6 set,
    // need nine more. The last mask keeps the sums of other bytes from
    // spilling into the nibble beside them.
    std::uint64_t nibbles =
        ((w & 0x0F0F0F0F0F0F0F0Fu) + ((w >> 6) & 0x0101010101010101u) * 9) & 0x0F0F0F0F0F0F0F0Fu;
    std::uint64_t bytes = ((nibbles << 4) | (nibbles >> 8)) & 0x00FF00FF00FF00FFu;
    std::uint64_t halves = ((bytes << 8) | (bytes >> 16)) & 0x0000FFFF0000FFFFu;
    return static_cast<std::uint32_t>((halves << 16) | (halves >> 32));
}

// Value of the n hexadecimal digits at p, 1 to 8 of them, where eight
// characters may be read whatever follows the digits.
inline std::uint64_t eight_hex_digits_value(const unsigned char* p, unsigned n) {
    return hex_word_value(keep_first(load_eight(p), n)); // zero bytes read as zero digits
}

// Value of the n hexadecimal digits at p, 1 to 16 of them, where sixteen
// characters may be read.
inline std::uint64_t sixteen_hex_digits_value(const unsigned char* p, unsigned n) {
    std::uint64_t all =
        (std::uint64_t{hex_word_value(load_eight(p))} << 32) | hex_word_value(load_eight(p + 8));
    return all >> (64 - 4 * n);
}

// Reads the run of hexadecimal digits at p where sixteen characters may be
// read whatever the limit, as on a line with its padding. The value wraps
// modulo 2 to the 64th as it would digit by digit. Returns the first
// character after the run.
inline const unsigned char* read_hex_padded(const unsigned char* p, std::uint64_t* value) {
    auto n = static_cast<unsigned>(std::countr_zero(~window_masks<16, HexDigit>(p)[0])); // 0 to 16
    std::uint64_t v = n == 0 ? 0 : sixteen_hex_digits_value(p, n);
    if (n == 16) {
        return read_hex_digits(p + 16, v, value);
    }
    *value = v;
    return p + n;
}

} // namespace bytesmith
