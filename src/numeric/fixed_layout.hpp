// Items of one fixed width, one blank apart: the byte escapes of dumps
// ("\x41 \x42 \x43") and tables of 32-bit words in hexadecimal
// ("0x0a1b2c3d 0x4164d839").
//
// In such a layout every item of a window stands at a known place, so the
// window is checked against the layout as a whole, character by character,
// and the items are read from their places with no search for them. Where
// the processor has vector lanes (lanes.hpp) the check takes sixteen
// characters at a time; elsewhere a plain loop takes one. Both give the same
// masks, and the tests compare them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/byte_order.hpp"
#include "common/char_class.hpp"
#include "common/lanes.hpp"
#include "common/window_masks.hpp"
#include "readers/eight_digits.hpp"
#include "readers/hex_digits.hpp"

namespace bytesmith {

// A byte escape of two digits and its blank: one byte whatever the type.
struct ByteEscapes {
    static constexpr char pattern[] = "\\x.. "; // '.' stands for a hexadecimal digit
    static int width(int) { return 1; }
    static std::uint64_t value(const unsigned char* item) {
        unsigned high = static_cast<unsigned char>(hex_digit_value(item[2]));
        unsigned low = static_cast<unsigned char>(hex_digit_value(item[3]));
        return (high << 4 | low) & 0xFF;
    }
};

// A hexadecimal number of eight digits and its blank, in the width of the
// type.
struct HexWords {
    static constexpr char pattern[] = "0x........ ";
    static int width(int type_width) { return type_width; }
    static std::uint64_t value(const unsigned char* item) {
        return hex_word_value(load_eight(item + 2));
    }
};

// The layout over a window that starts with an item: the character each
// place must hold, and the places of the digits, which hold any
// hexadecimal digit.
template <class Item> struct Layout {
    static constexpr std::size_t stride = sizeof Item::pattern - 1;
    static constexpr std::size_t per_window = window_bytes / stride; // whole items
    unsigned char fixed[window_bytes];
    unsigned char digit[window_bytes]; // all ones at a digit, zero elsewhere
    unsigned char other[window_bytes]; // the opposite
    constexpr Layout() : fixed(), digit(), other() {
        for (std::size_t i = 0; i < window_bytes; ++i) {
            char c = Item::pattern[i % stride];
            fixed[i] = c == '.' ? 0 : static_cast<unsigned char>(c);
            digit[i] = c == '.' ? 0xFF : 0;
            other[i] = static_cast<unsigned char>(~digit[i]);
        }
    }
};
template <class Item> inline constexpr Layout<Item> layout;

// Bit i is set when p[i] fits the layout. The plain loop, kept on every
// platform as the reference for the tests.
template <class Item> std::uint64_t layout_mask_portable(const unsigned char* p) {
    std::uint64_t fits = 0;
    for (std::size_t i = 0; i < window_bytes; ++i) {
        bool fit = layout<Item>.digit[i] != 0 ? hex_digit_value(p[i]) >= 0
                                               : p[i] == layout<Item>.fixed[i];
        fits |= std::uint64_t{fit} << i;
    }
    return fits;
}

template <class Item> std::uint64_t layout_mask(const unsigned char* p) {
#if defined(BYTESMITH_HAS_LANES)
    std::uint64_t fits = 0;
    for (std::size_t i = 0; i < window_bytes; i += lane_count) {
        Lanes v = load_lanes(p + i);
        Lanes digit = both(HexDigit::holds(v), load_lanes(layout<Item>.digit + i));
        Lanes fixed =
            both(equal(v, load_lanes(layout<Item>.fixed + i)), load_lanes(layout<Item>.other + i));
        fits |= std::uint64_t{lane_mask(either(digit, fixed))} << i;
    }
    return fits;
#else
    return layout_mask_portable<Item>(p);
#endif
}

} // namespace bytesmith
