// The Internet checksum from a weighted prefix sum.
//
// The ones' complement sum of 16-bit words is their sum modulo 65535, with
// 0xFFFF standing for a non-zero multiple of 65535; it is 0 only for words
// that are all zero. As 256 * 256 = 65536 is 1 modulo 65535, swapping the
// bytes of a word multiplies it by 256, and so does moving a range's start
// by one byte, which swaps the roles of high and low bytes: the word sum of
// the bytes from an odd offset is 256 times their share of the running
// sum, which weighs the bytes at even offsets as high bytes.

#include "checksums/internet_checksum.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/byte_order.hpp"

namespace bytesmith {
namespace {

constexpr std::uint32_t modulus = 65535;

// Bytes between reductions of the 64-bit sum: each 8-byte word adds less
// than 2^33.
constexpr std::size_t longest_unreduced_run = std::size_t{1} << 20;

// The sum modulo 65535 of n bytes taken as 16-bit words with the first
// byte low, that is, with the bytes at even offsets weighed 1 and those at
// odd offsets 256. Sets nonzero_end to the offset after the last byte that
// is not zero, if there is one.
std::uint32_t low_first_sum(const unsigned char* bytes, std::size_t n, std::size_t& nonzero_end) {
    std::uint64_t sum = 0;
    std::uint64_t last_nonzero_word = 0;
    std::size_t last_nonzero_offset = 0;
    auto add_word = [&](std::uint64_t word, std::size_t offset) {
        // An 8-byte word is its four 16-bit words as 2^16 is 1 modulo
        // 65535; so are its two 32-bit halves, which add without
        // overflowing the sum.
        sum += (word & 0xFFFFFFFF) + (word >> 32);
        if (word != 0) {
            last_nonzero_word = word;
            last_nonzero_offset = offset;
        }
    };
    std::size_t offset = 0;
    for (; n - offset >= 8; offset += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + offset, sizeof word);
        add_word(little_endian(word), offset);
    }
    if (offset < n) {
        // The last bytes padded with zeros, which add nothing.
        unsigned char last[8] = {};
        std::memcpy(last, bytes + offset, n - offset);
        std::uint64_t word;
        std::memcpy(&word, last, sizeof word);
        add_word(little_endian(word), offset);
    }
    if (last_nonzero_word != 0) {
        // The first byte is the least significant.
        auto top_byte = static_cast<std::size_t>(63 - std::countl_zero(last_nonzero_word)) / 8;
        nonzero_end = last_nonzero_offset + top_byte + 1;
    }
    return static_cast<std::uint32_t>(sum % modulus);
}

std::uint32_t times_256(std::uint32_t v) {
    return static_cast<std::uint32_t>(std::uint64_t{v} * 256 % modulus);
}

} // namespace

void fold_internet_sum(RunningSums& sums, const unsigned char* bytes, std::size_t n) {
    std::uint64_t offset = sums.length;
    while (n > 0) {
        std::size_t run = std::min(n, longest_unreduced_run);
        std::size_t nonzero_end = 0;
        std::uint32_t sum = low_first_sum(bytes, run, nonzero_end);
        if (nonzero_end != 0) {
            sums.nonzero_end = offset + nonzero_end;
        }
        // The running sum weighs bytes at even offsets 256.
        if (offset % 2 == 0) {
            sum = times_256(sum);
        }
        sums.word_sum = (sums.word_sum + sum) % modulus;
        offset += run;
        bytes += run;
        n -= run;
    }
}

std::uint32_t internet_checksum_between(const RunningSums& from, const RunningSums& to) {
    if (to.nonzero_end <= from.length) {
        return 0xFFFF; // the sum of zeros is zero
    }
    std::uint32_t sum = (to.word_sum + modulus - from.word_sum) % modulus;
    if (from.length % 2 != 0) {
        sum = times_256(sum);
    }
    if (sum == 0) {
        sum = 0xFFFF; // a non-zero multiple of 65535
    }
    return ~sum & 0xFFFF;
}

} // namespace bytesmith
