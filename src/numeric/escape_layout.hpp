// Byte escapes as dumps write them: "\x41 \x42 \x43", each two
// hexadecimal digits and a blank, five characters apart.
//
// In that layout every escape of a window stands at a known place, so the
// window is checked against the layout as a whole, character by character,
// and the escapes are read from their places with no search for them. Where
// the processor has vector lanes (lanes.hpp) the check takes sixteen
// characters at a time; elsewhere a plain loop takes one. Both give the same
// masks, and the tests compare them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/char_class.hpp"
#include "common/lanes.hpp"
#include "common/window_masks.hpp"

namespace bytesmith {

constexpr std::size_t escape_stride = 5;

// The layout over a window that starts with an escape: the character each
// place must hold, and the places of the digits, which hold any
// hexadecimal digit.
struct EscapeLayout {
    unsigned char fixed[window_bytes];
    unsigned char digit[window_bytes]; // all ones at a digit, zero elsewhere
    unsigned char other[window_bytes]; // the opposite
    constexpr EscapeLayout() : fixed(), digit(), other() {
        for (std::size_t i = 0; i < window_bytes; ++i) {
            std::size_t place = i % escape_stride;
            fixed[i] = static_cast<unsigned char>("\\x00 "[place]);
            digit[i] = place == 2 || place == 3 ? 0xFF : 0;
            other[i] = static_cast<unsigned char>(~digit[i]);
        }
    }
};
inline constexpr EscapeLayout escape_layout;

// Bit i is set when p[i] fits the layout. The plain loop, kept on every
// platform as the reference for the tests.
inline std::uint64_t escape_layout_mask_portable(const unsigned char* p) {
    std::uint64_t fits = 0;
    for (std::size_t i = 0; i < window_bytes; ++i) {
        bool fit = escape_layout.digit[i] != 0 ? hex_digit_value(p[i]) >= 0
                                               : p[i] == escape_layout.fixed[i];
        fits |= std::uint64_t{fit} << i;
    }
    return fits;
}

inline std::uint64_t escape_layout_mask(const unsigned char* p) {
#if defined(BYTESMITH_HAS_LANES)
    std::uint64_t fits = 0;
    for (std::size_t i = 0; i < window_bytes; i += lane_count) {
        Lanes v = load_lanes(p + i);
        Lanes digit = both(HexDigit::holds(v), load_lanes(escape_layout.digit + i));
        Lanes fixed = both(equal(v, load_lanes(escape_layout.fixed + i)),
                           load_lanes(escape_layout.other + i));
        fits |= std::uint64_t{lane_mask(either(digit, fixed))} << i;
    }
    return fits;
#else
    return escape_layout_mask_portable(p);
#endif
}

} // namespace bytesmith
