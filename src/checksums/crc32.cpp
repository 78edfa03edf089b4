// CRC-32 in the reflected representation that zlib uses: bit 31 of a
// register holds the coefficient of x^0 and bit 0 that of x^31, and a byte
// enters least significant bit first.
//
// The register after a message is the message times x^32 modulo the
// polynomial, plus the start register times x^(8n) for n bytes: a
// register can be carried over n zero bytes, and the bytes between two
// registers of a stream separated, by multiplying with x^(8n), which takes
// a handful of multiplications by the powers x^(2^k) tabled below.

#include "checksums/crc32.hpp"

#include <array>
#include <cstring>

#include "common/byte_order.hpp"

namespace bytesmith {
namespace {

constexpr std::uint32_t polynomial = 0xEDB88320;
constexpr std::uint32_t inversion = 0xFFFFFFFF;

// a times b modulo the polynomial.
constexpr std::uint32_t multiply(std::uint32_t a, std::uint32_t b) {
    std::uint32_t product = 0;
    // The coefficients of a from x^0 up, with b multiplied by x for each.
    for (std::uint32_t bit = 0x80000000; bit != 0; bit >>= 1) {
        if ((a & bit) != 0) {
            product ^= b;
        }
        b = (b & 1) != 0 ? (b >> 1) ^ polynomial : b >> 1;
    }
    return product;
}

// Entry k is x^(2^k) modulo the polynomial: x^(8n) for any 64-bit n is
// the product of entries 3 to 66.
constexpr int power_count = 67;
constexpr std::array<std::uint32_t, power_count> powers_of_x = [] {
    std::array<std::uint32_t, power_count> powers{};
    powers[0] = 0x40000000; // x
    for (int k = 1; k < power_count; ++k) {
        powers[k] = multiply(powers[k - 1], powers[k - 1]);
    }
    return powers;
}();

// register times x^(8n).
std::uint32_t shift(std::uint32_t reg, std::uint64_t n) {
    for (int k = 3; n != 0; ++k, n >>= 1) {
        if ((n & 1) != 0) {
            reg = multiply(reg, powers_of_x[k]);
        }
    }
    return reg;
}

// Slicing by sixteen: table k gives the register that a byte leaves after
// k more zero bytes, so that sixteen bytes are folded with sixteen
// independent look-ups instead of a chain of dependent ones.
constexpr int slices = 16;
using SliceTables = std::array<std::array<std::uint32_t, 256>, slices>;
constexpr SliceTables slice_tables = [] {
    SliceTables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t reg = byte;
        for (int bit = 0; bit < 8; ++bit) {
            reg = (reg & 1) != 0 ? (reg >> 1) ^ polynomial : reg >> 1;
        }
        tables[0][byte] = reg;
    }
    for (int k = 1; k < slices; ++k) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            std::uint32_t previous = tables[k - 1][byte];
            tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}();

// The eight bytes at p with the first one least significant, as the
// register's low byte is the one that meets the next byte.
std::uint64_t load_word(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return little_endian(word);
}

// The register contribution of eight bytes followed by `after` more bytes.
std::uint32_t look_up(std::uint64_t word, int after) {
    const auto& t = slice_tables;
    return t[after + 7][word & 0xFF] ^ t[after + 6][(word >> 8) & 0xFF] ^
           t[after + 5][(word >> 16) & 0xFF] ^ t[after + 4][(word >> 24) & 0xFF] ^
           t[after + 3][(word >> 32) & 0xFF] ^ t[after + 2][(word >> 40) & 0xFF] ^
           t[after + 1][(word >> 48) & 0xFF] ^ t[after][word >> 56];
}

std::uint32_t update(std::uint32_t reg, const unsigned char* bytes, std::size_t n) {
    for (; n >= 16; bytes += 16, n -= 16) {
        reg = look_up(load_word(bytes) ^ reg, 8) ^ look_up(load_word(bytes + 8), 0);
    }
    for (; n > 0; ++bytes, --n) {
        reg = (reg >> 8) ^ slice_tables[0][(reg ^ *bytes) & 0xFF];
    }
    return reg;
}

} // namespace

void fold_crc32(RunningSums& sums, const unsigned char* bytes, std::size_t n) {
    sums.crc_register = update(sums.crc_register, bytes, n);
}

void fold_crc32_zeros(RunningSums& sums, std::uint64_t n) {
    sums.crc_register = shift(sums.crc_register, n);
}

std::uint32_t crc32_between(const RunningSums& from, const RunningSums& to) {
    // The register that the range's bytes leave from zero, with the
    // inverted start carried over them, and the final inversion.
    std::uint32_t start = from.crc_register ^ inversion;
    return to.crc_register ^ shift(start, to.length - from.length) ^ inversion;
}

std::uint32_t crc32(const unsigned char* bytes, std::size_t n) {
    return update(inversion, bytes, n) ^ inversion;
}

} // namespace bytesmith
