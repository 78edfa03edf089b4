// The window masks the number runs are found with, and the check of the
// layout of escapes in dumps: the vector lanes against the plain loop.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>

#include "common/window_masks.hpp"
#include "numeric/fixed_layout.hpp"
#include "numeric/number_runs.hpp"

namespace {

using namespace bytesmith;

template <std::size_t Size> void expect_the_plain_loops_masks(const unsigned char* p) {
    using runs::DecimalRunCharacter;
    using runs::HexRunCharacter;
    auto lanes = window_masks<Size, DecimalDigit, HexDigit, HexLetter, Is<' '>, Is<'-'>, Is<'\\'>,
                              Is<'x'>, Is<'0'>, DecimalRunCharacter, HexRunCharacter>(p);
    auto loop =
        window_masks_portable<Size, DecimalDigit, HexDigit, HexLetter, Is<' '>, Is<'-'>, Is<'\\'>,
                              Is<'x'>, Is<'0'>, DecimalRunCharacter, HexRunCharacter>(p);
    ASSERT_EQ(lanes, loop) << Size << " characters";
}

// Every class over windows of every size in use, on the characters at and
// beside the edges of the classes, high bytes among them: those that equal
// a class's characters but for the top bit, or bit 5, which the lanes fold.
TEST(WindowMasks, MatchThePlainLoop) {
    const char alphabet[] = {'\x1f', '!',    '/',    '0',    '9',    ':',    '@',    'A',
                             'F',    'G',    '`',    'a',    'f',    'g',    'w',    'x',
                             'y',    'X',    'W',    ' ',    '-',    ',',    '\\',   '|',
                             '\0',   '\n',   '\t',   '\x80', '\xa0', '\xad', '\xb0', '\xc1',
                             '\xd8', '\xdc', '\xe6', '\xf8', '\xff', '\x10', '\x0d', '\x7f'};
    std::mt19937_64 rng(21);
    for (int i = 0; i < 20000; ++i) {
        unsigned char window[window_bytes];
        for (unsigned char& c : window) {
            c = static_cast<unsigned char>(alphabet[rng() % sizeof alphabet]);
        }
        expect_the_plain_loops_masks<16>(window);
        expect_the_plain_loops_masks<32>(window);
        expect_the_plain_loops_masks<64>(window);
    }
}

// Windows in a fixed layout, with characters replaced here and there by
// ones that fit some other place of the layout, or none.
template <class Item> void expect_the_plain_loops_layout_masks(std::mt19937_64& rng) {
    const char others[] = {'\\', 'x', 'X', ' ', '0', '9',  'a',  'f',    'A',    'F',    'g',
                           'G',  '/', ':', '@', '`', '\0', '\n', '\xdc', '\xf8', '\xa0', '\xb0'};
    const char digits[] = "0123456789abcdefABCDEF";
    constexpr std::size_t stride = Layout<Item>::stride;
    for (int i = 0; i < 20000; ++i) {
        unsigned char window[window_bytes];
        for (std::size_t k = 0; k < window_bytes; ++k) {
            char c = Item::pattern[k % stride];
            c = c == '.' ? digits[rng() % 22] : c;
            window[k] =
                static_cast<unsigned char>(rng() % 16 == 0 ? others[rng() % sizeof others] : c);
        }
        ASSERT_EQ(layout_mask<Item>(window), layout_mask_portable<Item>(window));
    }
}

TEST(LayoutMask, MatchesThePlainLoop) {
    std::mt19937_64 rng(22);
    expect_the_plain_loops_layout_masks<ByteEscapes>(rng);
    expect_the_plain_loops_layout_masks<HexWords>(rng);
}

} // namespace
