// Adler-32 from prefix sums.
//
// Over a stream b[0], b[1], ..., the running sums at offset q are
// S1(q) = sum of b[i] and S2(q) = sum of b[i] * (q - i), for i < q, both
// modulo 65521. The Adler-32 of the n = q - p bytes from offset p has the
// sums A = 1 + sum of b[i] and B = n + sum of b[i] * (q - i), for p <= i < q:
// A = 1 + S1(q) - S1(p) and B = n + S2(q) - S2(p) - n * S1(p).

#include "checksums/adler32.hpp"

#include <algorithm>
#include <cstring>

#include "common/byte_order.hpp"

namespace bytesmith {
namespace {

constexpr std::uint32_t modulus = 65521;

// The most bytes that 32-bit sums starting below the modulus can take
// before they must be reduced: with every byte 255, the sum of sums grows
// to 255 n (n + 1) / 2 + (n + 1) (modulus - 1), which stays below 2^32 up
// to n = 5552. A multiple of eight, so that blocks keep whole words.
constexpr std::size_t longest_unreduced_run = 5552;
static_assert(255 * longest_unreduced_run * (longest_unreduced_run + 1) / 2 +
                      (longest_unreduced_run + 1) * (modulus - 1) <=
                  0xFFFFFFFFu,
              "the sums would overflow before they are reduced");
static_assert(longest_unreduced_run % 8 == 0);

std::uint32_t reduce(std::uint64_t v) {
    return static_cast<std::uint32_t>(v % modulus);
}

// Adds n bytes, no more than longest_unreduced_run, to sums below the
// modulus, without reducing them.
void add_run(std::uint32_t& s1, std::uint32_t& s2, const unsigned char* bytes, std::size_t n) {
    constexpr std::uint64_t even_bytes = 0x00FF00FF00FF00FF;
    for (; n >= 8; bytes += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        word = little_endian(word);
        // Eight bytes at once: s2 grows by 8 s1 and by the bytes weighed 8
        // for the first down to 1 for the last, s1 by their sum. The bytes
        // at even and odd offsets go into separate 16-bit lanes, and a
        // multiplication gathers each lane times its weight into the top
        // lane, where no sum exceeds 16 bits.
        std::uint64_t evens = word & even_bytes;
        std::uint64_t odds = (word >> 8) & even_bytes;
        auto sum = static_cast<std::uint32_t>(((evens + odds) * 0x0001000100010001) >> 48);
        auto weighed = static_cast<std::uint32_t>(
            (evens * 0x0008000600040002 + odds * 0x0007000500030001) >> 48);
        s2 += 8 * s1 + weighed;
        s1 += sum;
    }
    for (; n > 0; ++bytes, --n) {
        s1 += *bytes;
        s2 += s1;
    }
}

} // namespace

void fold_adler32(RunningSums& sums, const unsigned char* bytes, std::size_t n) {
    std::uint32_t s1 = sums.byte_sum;
    std::uint32_t s2 = sums.sum_of_byte_sums;
    while (n > 0) {
        std::size_t run = std::min(n, longest_unreduced_run);
        add_run(s1, s2, bytes, run);
        s1 %= modulus;
        s2 %= modulus;
        bytes += run;
        n -= run;
    }
    sums.byte_sum = s1;
    sums.sum_of_byte_sums = s2;
}

void fold_adler32_zeros(RunningSums& sums, std::uint64_t n) {
    // Each zero adds the byte sum, unchanged, to the sum of sums.
    sums.sum_of_byte_sums =
        reduce(sums.sum_of_byte_sums + std::uint64_t{reduce(n)} * sums.byte_sum);
}

std::uint32_t adler32_between(const RunningSums& from, const RunningSums& to) {
    std::uint32_t n = reduce(to.length - from.length);
    std::uint32_t a = reduce(1 + to.byte_sum + modulus - from.byte_sum);
    std::uint32_t b = reduce(n + to.sum_of_byte_sums + modulus - from.sum_of_byte_sums +
                             std::uint64_t{modulus - n} * from.byte_sum);
    return b << 16 | a;
}

} // namespace bytesmith
