// Adler-32 for the running sums and for bytes at hand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "checksums/checksums.hpp"

namespace bytesmith {

// Folds n bytes into sums.byte_sum and sums.sum_of_byte_sums; the length
// is left to the caller.
void fold_adler32(RunningSums& sums, const unsigned char* bytes, std::size_t n);

// Folds n zero bytes into the same two sums.
void fold_adler32_zeros(RunningSums& sums, std::uint64_t n);

// The Adler-32 of the bytes folded between the two states.
std::uint32_t adler32_between(const RunningSums& from, const RunningSums& to);

} // namespace bytesmith
