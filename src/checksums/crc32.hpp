// CRC-32 for the running sums and for bytes at hand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "checksums/checksums.hpp"

namespace bytesmith {

// Folds n bytes into sums.crc_register; the length is left to the caller.
void fold_crc32(RunningSums& sums, const unsigned char* bytes, std::size_t n);

// Folds n zero bytes into sums.crc_register.
void fold_crc32_zeros(RunningSums& sums, std::uint64_t n);

// The CRC-32 of the bytes folded between the two states.
std::uint32_t crc32_between(const RunningSums& from, const RunningSums& to);

// The CRC-32 of n bytes.
std::uint32_t crc32(const unsigned char* bytes, std::size_t n);

} // namespace bytesmith
