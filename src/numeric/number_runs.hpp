// Runs of numbers, read a window at a time.
//
// Tables are long runs of numbers in one form under one type, one blank
// apart: decimal bytes, hexadecimal words, the byte escapes of a dump. Read
// item by item, each number costs a few branches on its form and length,
// and the varied lengths make them hard to predict. These readers sort a
// window of 64 characters into classes at once (window_masks.hpp), find
// where every number in it starts and ends from the masks, and convert each
// with no branch on its length; items of one fixed width, as byte escapes
// and 32-bit words are written, are read from their places after one check
// of the window against their layout (fixed_layout.hpp). A run ends at the
// first character that is not part of it: another kind of item, a number in
// another form, a blank other than the space, the end of the line. That
// character, and everything after it, is the item loop's again.
//
// Each reader reads from p, where a line's item starts, and may read a
// whole window past it: lines carry line_padding readable bytes after
// their end. It writes each item from *o on and returns the first character
// after the run, p itself when it reads nothing, and leaves *o after the
// bytes it wrote. A number takes eight bytes of room and advances by its
// width (see put_le).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/byte_order.hpp"
#include "common/char_class.hpp"
#include "common/window_masks.hpp"
#include "numeric/fixed_layout.hpp"
#include "readers/eight_digits.hpp"
#include "readers/hex_digits.hpp"

namespace bytesmith {
namespace runs {

using Cursor = const unsigned char*;

static_assert(window_bytes == 64, "one bit of a 64-bit mask for each character");

// The bits of m up to and including its lowest set bit; all bits when none
// is set.
inline std::uint64_t through_first(std::uint64_t m) {
    return m ^ (m - 1);
}

// Position of the first stop in a window, 64 when there is none.
inline unsigned first_stop(std::uint64_t stops) {
    return stops == 0 ? 64 : static_cast<unsigned>(std::countr_zero(stops));
}

// Position of the highest set bit of a non-zero mask.
inline unsigned highest_bit(std::uint64_t m) {
    return 63u - static_cast<unsigned>(std::countl_zero(m));
}

// Where runs of at least nine and of at least seventeen set bits of m
// start: bit i is set when bits i to i + 8, or i + 16, are all set. The
// first set bit of a run that long is its start.
struct LongRuns {
    std::uint64_t nine;
    std::uint64_t seventeen;
};

inline LongRuns long_runs(std::uint64_t m) {
    std::uint64_t r = m & (m >> 1); // two
    r &= r >> 2;                    // four
    r &= r >> 4;                    // eight
    return {r & (m >> 8), r & (r >> 8) & (m >> 16)};
}

// Writes the numbers whose digits start at the set bits of starts and end
// before those of ends, pairwise in order, each negated when Signed and
// negative has the bit of its first digit, in width bytes from o.
// value(q, n) converts the n digits at q.
template <bool Signed, class Value>
unsigned char* write_numbers(Cursor p, std::uint64_t starts, std::uint64_t ends,
                             std::uint64_t negative, int width, unsigned char* o, Value value) {
    while (ends != 0) {
        auto s = static_cast<unsigned>(std::countr_zero(starts));
        auto e = static_cast<unsigned>(std::countr_zero(ends));
        starts &= starts - 1;
        ends &= ends - 1;
        std::uint64_t v = value(p + s, e - s);
        if constexpr (Signed) {
            std::uint64_t minus = 0 - ((negative >> s) & 1); // all ones or zero
            v = (v ^ minus) - minus;
        }
        o = put_le(o, v, width);
    }
    return o;
}

// Numbers one blank apart, none negative, as tables are written: each
// starts right after the blank that ends the one before, so that only the
// ends need to be found.
template <class Value>
unsigned char* write_spaced_numbers(Cursor p, std::uint64_t starts, std::uint64_t ends, int width,
                                    unsigned char* o, Value value) {
    auto s = static_cast<unsigned>(std::countr_zero(starts));
    while (ends != 0) {
        auto e = static_cast<unsigned>(std::countr_zero(ends));
        ends &= ends - 1;
        o = put_le(o, value(p + s, e - s), width);
        s = e + 1;
    }
    return o;
}

// The same, choosing once for the window whether the numbers are one blank
// apart, whether any is negative and whether any has more than eight
// digits, which short_value, the cheaper conversion, cannot take.
template <class Short, class Long>
unsigned char* write_numbers(Cursor p, std::uint64_t starts, std::uint64_t ends,
                             std::uint64_t negative, bool long_numbers, int width, unsigned char* o,
                             Short short_value, Long long_value) {
    std::uint64_t last = std::uint64_t{1} << highest_bit(ends);
    bool spaced = (starts & (last - 1)) == ((starts & (0 - starts)) | ((ends ^ last) << 1));
    if (negative == 0 && spaced) {
        return long_numbers ? write_spaced_numbers(p, starts, ends, width, o, long_value)
                            : write_spaced_numbers(p, starts, ends, width, o, short_value);
    }
    if (negative == 0) {
        return long_numbers ? write_numbers<false>(p, starts, ends, 0, width, o, long_value)
                            : write_numbers<false>(p, starts, ends, 0, width, o, short_value);
    }
    return long_numbers ? write_numbers<true>(p, starts, ends, negative, width, o, long_value)
                        : write_numbers<true>(p, starts, ends, negative, width, o, short_value);
}

// What a window gives: where reading goes on, and whether the run may go on
// past the window, from next.
struct Step {
    Cursor next;
    bool more;
};

// The end of a window in which done holds the ends of the items read, and
// the first stop is at stop: the run ends at a stop inside the window, and
// goes on from the end of the last item read when the window ends first.
inline Step step_after(Cursor p, std::uint64_t done, unsigned stop) {
    if (stop < window_bytes) {
        return {p + stop, false};
    }
    return {p + highest_bit(done), true};
}

// Decimal numbers with an optional minus sign. A number with a leading zero
// and anything but a blank after it (octal, a prefix), and one of more
// than sixteen digits, are left to the general reader.
inline Step decimal_window(Cursor p, int width, unsigned char*& o) {
    auto [digit, blank, sign, zero] =
        window_masks<window_bytes, DecimalDigit, Is<' '>, Is<'-'>, Is<'0'>>(p);
    std::uint64_t starts = digit & ~(digit << 1);
    std::uint64_t ends = ~digit & (digit << 1);
    std::uint64_t minus = sign & (digit >> 1);
    LongRuns runs = long_runs(digit);
    std::uint64_t others = (starts & zero & ~(blank >> 1)) | runs.seventeen;
    std::uint64_t stops = ~(digit | blank | minus) | others | (minus & (others >> 1));
    std::uint64_t done = ends & through_first(stops);
    if (done == 0) {
        return {p, false};
    }
    o = write_numbers(p, starts, done, minus << 1, runs.nine != 0, width, o, eight_digits_value,
                      sixteen_digits_value);
    return step_after(p, done, first_stop(stops));
}

// Hexadecimal numbers after "0x" or "0X", with an optional minus sign. The
// prefix must follow a blank or the sign, or start the window. A number of
// more than sixteen digits, and one whose digits run into a second prefix
// letter (the general reader skips a repeated prefix), are left to the
// general reader.
inline Step hex_window(Cursor p, int width, unsigned char*& o) {
    auto [hex, blank, sign, letter, zero] =
        window_masks<window_bytes, HexDigit, Is<' '>, Is<'-'>, HexLetter, Is<'0'>>(p);
    std::uint64_t prefixes = zero & (letter >> 1) & (hex >> 2) & ((blank << 1) | (sign << 1) | 1);
    std::uint64_t minus = sign & (prefixes >> 1);
    std::uint64_t starts = prefixes << 2;
    std::uint64_t ends = ~hex & (hex << 1) & ~(prefixes << 1);
    // Every run of hexadecimal digits is a prefix's zero or its digits.
    std::uint64_t strays = hex & ~(hex << 1) & ~(prefixes | starts);
    LongRuns runs = long_runs(hex);
    std::uint64_t long_numbers = (runs.seventeen & starts) >> 2;
    std::uint64_t stops = ~(hex | blank | minus | (prefixes << 1)) | strays | long_numbers |
                          (minus & (long_numbers >> 1));
    std::uint64_t done = ends & through_first(stops);
    unsigned stop = first_stop(stops);
    if ((done & letter) != 0) {
        // The last number runs into a prefix letter, the stop: leave it, and
        // its sign, to the general reader.
        done &= ~(std::uint64_t{1} << stop);
        stop = highest_bit(prefixes & ((std::uint64_t{1} << stop) - 1));
        stop -= static_cast<unsigned>((minus << 1 >> stop) & 1);
    }
    if (done == 0) {
        return {p, false};
    }
    o = write_numbers(p, starts, done, minus << 3, runs.nine != 0, width, o, eight_hex_digits_value,
                      sixteen_hex_digits_value);
    return step_after(p, done, stop);
}

// Items in a fixed layout (fixed_layout.hpp), read by their places. A
// window whose first item does not fit reads nothing.
template <class Item> Step layout_window(Cursor p, int type_width, unsigned char*& o) {
    constexpr std::size_t stride = Layout<Item>::stride;
    constexpr std::size_t per_window = Layout<Item>::per_window;
    std::size_t fit = first_stop(~layout_mask<Item>(p));
    if (fit < stride - 1) {
        return {p, false};
    }
    // An item is read when it fits up to its blank and no digit follows
    // it: the blank, or the character that ends the run.
    std::size_t count = fit / stride;
    count += fit % stride == stride - 1 && hex_digit_value(p[fit]) < 0;
    count = count < per_window ? count : per_window;
    // Every place of the window is written, with no branch, and the items
    // read are kept. There is room: the line has at least stride - 1 more
    // characters, and the sink eight bytes for each.
    int width = Item::width(type_width);
    auto step = static_cast<std::size_t>(width);
    unsigned char* out = o; // a copy, which the stores cannot change
    for (std::size_t k = 0; k < per_window; ++k) {
        put_le(out + k * step, Item::value(p + stride * k), width);
    }
    o = out + count * step;
    std::size_t read = count * stride < fit ? count * stride : fit;
    return {p + read, count == per_window};
}

// Reads a run window by window.
template <class Window> Cursor read_run(Cursor p, Window window) {
    Step step{p, true};
    while (step.more) {
        step = window(step.next);
    }
    return step.next;
}

// The readers proper are called once for a whole run, so they stay out of
// line, and the item loop around them small.
[[gnu::noinline]] inline Cursor write_decimal_run(Cursor p, int width, unsigned char** o) {
    return read_run(p, [&](Cursor q) { return decimal_window(q, width, *o); });
}

// Hexadecimal words of eight digits, as tables of 32-bit words are
// written, are read by their places, numbers of other lengths by masks.
[[gnu::noinline]] inline Cursor write_hex_run(Cursor p, int width, unsigned char** o) {
    Cursor end = read_run(p, [&](Cursor q) { return layout_window<HexWords>(q, width, *o); });
    if (end != p) {
        return end;
    }
    return read_run(p, [&](Cursor q) { return hex_window(q, width, *o); });
}

constexpr std::size_t escape_stride = Layout<ByteEscapes>::stride;

[[gnu::noinline]] inline Cursor write_escape_run(Cursor p, unsigned char** o) {
    return read_run(p, [&](Cursor q) { return layout_window<ByteEscapes>(q, 1, *o); });
}

// The characters of runs, for a quick look ahead: a run stops at any other
// character, so these only need to hold everything it reads. ' ', '-' and
// the digits lie in 0x20 to 0x39, and one range test takes them all.
struct DecimalRunCharacter {
    static bool holds(unsigned char c) { return static_cast<unsigned char>(c - 0x20) <= 0x19; }
#if defined(BYTESMITH_HAS_LANES)
    static Lanes holds(Lanes v) {
        return at_most(minus(v, splat(0x20)), splat(0x19));
    }
#endif
};

// The same and the letters of hexadecimal numbers, in either case.
struct HexRunCharacter {
    static bool holds(unsigned char c) {
        return DecimalRunCharacter::holds(c) || HexDigit::holds(c) || HexLetter::holds(c);
    }
#if defined(BYTESMITH_HAS_LANES)
    static Lanes holds(Lanes v) {
        Lanes small = either(v, splat(0x20));
        Lanes letter = at_most(minus(small, splat('a')), splat(5));
        return either(either(DecimalRunCharacter::holds(v), letter), equal(small, splat('x')));
    }
#endif
};

// True when each of the Size characters at p belongs to the class.
template <std::size_t Size, class Class> [[gnu::always_inline]] inline bool only(Cursor p) {
    return window_masks<Size, Class>(p)[0] == (std::uint64_t{1} << Size) - 1;
}

// The run of numbers or byte escapes that starts at p, in the form of the
// first of them, as in a table; p itself when there is none. A window costs
// about as much as a few numbers read one by one, so a run is read only when
// the next 32 characters hold nothing but what it reads.
inline Cursor write_run(Cursor p, int width, unsigned char** o) {
    constexpr std::size_t look = 32;
    if (*p == '\\') {
        // Escapes come in runs in dumps only, five characters apart.
        bool run = p[1] == 'x' && p[escape_stride] == '\\' && p[escape_stride + 1] == 'x';
        return run ? write_escape_run(p, o) : p;
    }
    Cursor digits = p + (*p == '-');
    if (starts_hex_prefix(digits)) {
        return only<look, HexRunCharacter>(p) ? write_hex_run(p, width, o) : p;
    }
    return only<look, DecimalRunCharacter>(p) ? write_decimal_run(p, width, o) : p;
}

} // namespace runs

using runs::write_run;

} // namespace bytesmith
