// The running sums as a whole: every byte goes through the three
// checksums' folds, a block at a time.

#include "checksums/checksums.hpp"

#include <algorithm>

#include "checksums/adler32.hpp"
#include "checksums/crc32.hpp"
#include "checksums/internet_checksum.hpp"

namespace bytesmith {
namespace {

// Each checksum runs over a block before the next one does, so that each
// loop stays small; the second and third find the block in the cache. Of
// the sizes tried, 64 KiB was the fastest: the second-level cache holds it
// with room to spare.
constexpr std::size_t fold_block = 65536;

} // namespace

void fold(RunningSums& sums, const unsigned char* bytes, std::size_t n) {
    while (n > 0) {
        std::size_t block = std::min(n, fold_block);
        fold_crc32(sums, bytes, block);
        fold_adler32(sums, bytes, block);
        fold_internet_sum(sums, bytes, block);
        sums.length += block;
        bytes += block;
        n -= block;
    }
}

void fold_zeros(RunningSums& sums, std::uint64_t n) {
    fold_crc32_zeros(sums, n);
    fold_adler32_zeros(sums, n);
    sums.length += n;
}

std::uint32_t checksum_between(ChecksumKind kind, const RunningSums& from, const RunningSums& to) {
    switch (kind) {
    case ChecksumKind::crc32:
        return crc32_between(from, to);
    case ChecksumKind::adler32:
        return adler32_between(from, to);
    case ChecksumKind::inet:
        return internet_checksum_between(from, to);
    }
    return 0;
}

std::uint32_t checksum(ChecksumKind kind, const unsigned char* bytes, std::size_t n) {
    if (kind == ChecksumKind::crc32) {
        return crc32(bytes, n); // without carrying the start over the bytes afterwards
    }
    RunningSums sums;
    if (kind == ChecksumKind::adler32) {
        fold_adler32(sums, bytes, n);
    } else {
        fold_internet_sum(sums, bytes, n);
    }
    sums.length = n;
    return checksum_between(kind, RunningSums{}, sums);
}

} // namespace bytesmith
