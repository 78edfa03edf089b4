// Offsets and bytes in lower-case hexadecimal, as the dump's labels and the
// listing give them.
#pragma once

#include <cstdint>

namespace bytesmith {

inline constexpr char hex_digit_chars[] = "0123456789abcdef";

// The two digits of byte b. Returns the end.
inline char* write_hex_byte(char* o, unsigned char b) {
    o[0] = hex_digit_chars[b >> 4];
    o[1] = hex_digit_chars[b & 0xF];
    return o + 2;
}

// Digits an offset is written with: eight, and more from 4 GiB on, so that
// the offsets of a file line up and every one is read the same way.
inline int offset_digits(std::uint64_t offset) {
    int digits = 8;
    while (digits < 16 && (offset >> (4 * digits)) != 0) {
        ++digits;
    }
    return digits;
}

// Writes offset with offset_digits digits. Returns the end.
inline char* write_offset(char* o, std::uint64_t offset) {
    int digits = offset_digits(offset);
    for (int i = digits - 1; i >= 0; --i) {
        o[i] = hex_digit_chars[offset & 0xF];
        offset >>= 4;
    }
    return o + digits;
}

} // namespace bytesmith
