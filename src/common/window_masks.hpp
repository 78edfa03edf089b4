// Sorting a window of 64 characters into classes at once.
//
// The readers of number runs look at a whole window of a line before they
// read anything in it: one 64-bit mask per class of characters (digits,
// blanks, a sign, ...), bit i for the character at i, tells where each
// number starts and ends, so that no branch depends on a number's length.
// Where the processor has vector lanes (lanes.hpp) each class is tested on
// sixteen characters at a time; elsewhere a plain loop tests one at a time.
// Both give the same masks, and the tests compare them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/char_class.hpp"
#include "common/lanes.hpp"

namespace bytesmith {

constexpr std::size_t window_bytes = 64;

// The classes. Each tests one character, the reference, and, where there
// are lanes, every lane of a vector the same way.

struct DecimalDigit {
    static bool holds(unsigned char c) { return is_digit(c); }
#if defined(BYTESMITH_HAS_LANES)
    // A range test as one unsigned comparison: c - '0' <= 9 wraps every
    // byte below '0' round to a large value.
    static Lanes holds(Lanes v) {
        return at_most(minus(v, splat('0')), splat(9));
    }
#endif
};

struct HexDigit {
    static bool holds(unsigned char c) { return hex_digit_value(c) >= 0; }
#if defined(BYTESMITH_HAS_LANES)
    // Setting bit 5 makes capital letters small ones, and takes no other
    // byte into 'a' to 'f'.
    static Lanes holds(Lanes v) {
        Lanes letter = at_most(minus(either(v, splat(0x20)), splat('a')), splat(5));
        return either(DecimalDigit::holds(v), letter);
    }
#endif
};

// 'x' or 'X', the letter of a hexadecimal prefix.
struct HexLetter {
    static bool holds(unsigned char c) { return (c | 0x20) == 'x'; }
#if defined(BYTESMITH_HAS_LANES)
    static Lanes holds(Lanes v) {
        return equal(either(v, splat(0x20)), splat('x'));
    }
#endif
};

template <unsigned char C> struct Is {
    static bool holds(unsigned char c) { return c == C; }
#if defined(BYTESMITH_HAS_LANES)
    static Lanes holds(Lanes v) {
        return equal(v, splat(C));
    }
#endif
};

// One mask for each class, in the order given, over the Size characters at
// p (16, 32, 48 or 64): bit i is set when p[i] belongs to the class, and the
// bits from Size on are clear. The plain loop, kept on every platform as the
// reference for the tests.
template <std::size_t Size, class... Classes>
std::array<std::uint64_t, sizeof...(Classes)> window_masks_portable(const unsigned char* p) {
    static_assert(Size % 16 == 0 && Size <= window_bytes);
    std::array<std::uint64_t, sizeof...(Classes)> masks{};
    for (std::size_t i = 0; i < Size; ++i) {
        std::size_t k = 0;
        ((masks[k++] |= std::uint64_t{Classes::holds(p[i])} << i), ...);
    }
    return masks;
}

template <std::size_t Size, class... Classes>
[[gnu::always_inline]] inline std::array<std::uint64_t, sizeof...(Classes)>
window_masks(const unsigned char* p) {
#if defined(BYTESMITH_HAS_LANES)
    static_assert(Size % lane_count == 0 && Size <= window_bytes);
    std::array<std::uint64_t, sizeof...(Classes)> masks{};
    for (std::size_t i = 0; i < Size; i += lane_count) {
        Lanes v = load_lanes(p + i);
        std::size_t k = 0;
        ((masks[k++] |= std::uint64_t{lane_mask(Classes::holds(v))} << i), ...);
    }
    return masks;
#else
    return window_masks_portable<Size, Classes...>(p);
#endif
}

} // namespace bytesmith
