// Checksums of output bytes: CRC-32, Adler-32 and the Internet checksum.
//
// A description may ask for the checksum of bytes that have already been
// written out, so the translator cannot always go back to them. Instead it
// folds every output byte once into a RunningSums, keeps copies of the sums
// at the offsets it may be asked about, and derives the checksum of the
// bytes between two copies from the copies alone. Bytes still at hand are
// summed directly with checksum().
//
// Nothing here allocates, fails or does I/O; the results are the same on
// every host, whatever its byte order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bytesmith {

enum class ChecksumKind {
    crc32,   // reflected polynomial 0xEDB88320, inverted before and after (zlib, gzip, PNG, ZIP)
    adler32, // zlib's: the byte sum plus one and the sum of those sums, modulo 65521
    inet,    // the Internet checksum: the ones' complement of the ones' complement sum of
             // big-endian 16-bit words, an odd last byte padded with a zero byte
};

// What the bytes of a stream have added up to since the sums started. A
// default-constructed RunningSums is the state of no bytes. The members are
// open so that the sums can be copied and compared freely; only fold() and
// fold_zeros() should change them.
struct RunningSums {
    // The CRC-32 register that the bytes leave when it starts at zero, with
    // no inversion: CRC-32 is affine in its start, so the inversions are
    // applied when a checksum is taken.
    std::uint32_t crc_register = 0;
    // Modulo 65521: the sum of the bytes, and the sum of that sum after
    // every byte. Adler-32's own sums start at one; that one is added when
    // a checksum is taken.
    std::uint32_t byte_sum = 0;
    std::uint32_t sum_of_byte_sums = 0;
    // Modulo 65535: the bytes weighed 256 at even offsets from the start
    // and 1 at odd ones, that is, the sum of the big-endian 16-bit words
    // that start at even offsets.
    std::uint32_t word_sum = 0;
    // The offset after the last byte that is not zero, or 0: an Internet
    // checksum must tell a range of zeros, whose sum is 0, from one whose
    // sum is a non-zero multiple of 65535, which ones' complement addition
    // makes 0xFFFF.
    std::uint64_t nonzero_end = 0;
    // The bytes folded, zeros from fold_zeros() among them.
    std::uint64_t length = 0;

    friend bool operator==(const RunningSums&, const RunningSums&) = default;
};

// Folds n bytes into the sums.
void fold(RunningSums& sums, const unsigned char* bytes, std::size_t n);

// Folds n zero bytes into the sums, in time logarithmic in n: padding and
// repeated zeros may run to gigabytes.
void fold_zeros(RunningSums& sums, std::uint64_t n);

// The checksum of the bytes folded between two states of the same stream,
// from taken no later than to. An Internet checksum's words start at the
// range's first byte, whatever its offset in the stream, and the checksum
// is a 16-bit value.
std::uint32_t checksum_between(ChecksumKind kind, const RunningSums& from, const RunningSums& to);

// The checksum of n bytes; the same as checksum_between() for a stream of
// just these bytes, but only the one checksum is computed.
std::uint32_t checksum(ChecksumKind kind, const unsigned char* bytes, std::size_t n);

} // namespace bytesmith
